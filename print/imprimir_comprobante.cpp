// The print run of a prepared voucher: the kind of voucher (accounting,
// stock), the company formulas, the printer settings and copies of its
// type, the report form and record selection of each kind, then the run of
// the report per copy to its destination, the kitchen printer, or the
// kitchen stations of an order.
//
// Literals inside the record selection are written by the quoting routine
// (an apostrophe doubled), which the report engine reads back whole, so a
// computer or user name with an apostrophe still selects its own rows.
#include <algorithm>
#include <array>
#include <cmath>

#include "data/db_dll.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "print/cls_reportes.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "print/mod_imprime_en_comandera.h"
#include "print/preparacion_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// Letter case is ignored but blanks are not trimmed here, so callers that compare a setting or an
// option trim it first.
bool Es(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

// True when v equals one of the listed texts, ignoring case. Most of the branching on voucher
// types below goes through it.
bool EnLista(std::string_view v, std::initializer_list<const char*> l) {
  for (const char* x : l)
    if (IgualesSinCaso(v, x)) return true;
  return false;
}

// The report connection text without its password: the engine reads through
// the program's own connection and never needs it.
std::string ConexionReporte() {
  std::string r;
  size_t i = 0;
  const std::string& c = gCadenaODBC;
  // The bound includes c.size(), so the piece after the last ";" is read even when the text has no
  // closing ";". After that piece i is size + 1 and the loop ends.
  while (i <= c.size()) {
    size_t j = c.find(';', i);
    if (j == std::string::npos) j = c.size();
    const std::string parte = c.substr(i, j - i);
    // The test looks at the first four characters of the trimmed piece. "DSN=x;PWD=y;;UID=z" gives
    // "DSN=x;UID=z": the password piece and the empty one are dropped and the rest keep their
    // order.
    if (!IgualesSinCaso(Recorta(parte).substr(0, 4), "PWD=") && !Recorta(parte).empty())
      r += (r.empty() ? "" : ";") + parte;
    i = j + 1;
  }
  return r;
}

// A printer text "name|port" applied to the engine; a text without "|" is
// a printer name with no port.
void AplicaImpresora(ClsReportes& r, const std::string& texto) {
  // "Cocina|LPT1" gives the name "Cocina" and the port "LPT1". Without a bar, substr up to npos
  // takes the whole text as the name. The name is also set as the driver, and an empty port
  // overwrites whatever port an earlier call left in the shared report object.
  const std::string t = Recorta(texto);
  const size_t barra = t.find('|');
  const std::string nombre = Recorta(t.substr(0, barra));
  const std::string puerto =
      barra == std::string::npos ? std::string() : Recorta(t.substr(barra + 1));
  r.NombreImpresora = nombre;
  r.DriverImpresora = nombre;
  r.PuertoImpresora = puerto;
}

bool EsProgramaDiferido() {
  return Es(NombrePrograma(), ModGlobalImpresion::kProgramaImpresionDiferida);
}

// The whole number of an id text (the selection writes it unquoted).
// The voucher a stored voucher refers to, named as the tax authority asks a
// note to name the voucher it corrects: type, point of sale-number, letter
// ("FC 0001-00000002 B"). An association typed on the sales screen is
// stored with the screen's placeholder ("...") or nothing as its type: the
// type is then that of the one stored voucher of the key (none when no
// voucher or several types have it; the key alone is printed).
std::string ComprobanteAsociado(const std::string& tc, const std::string& id) {
  // Reads the origin type and key of the voucher and turns them into one printable text. An
  // unknown voucher or an empty origin key gives an empty text, and the caller still adds the
  // formula with that empty value.
  const LectorComprobantes lector(FilasDeConexion(gDB().gCnn));
  const auto c =
      lector.LeeUno("SELECT TCORIGEN, COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = " + Q(tc) +
                    " AND IDCOMPROBANTE = " + Q(id));
  if (!c) return {};
  const std::string clave = Recorta(c->Texto("COMPROBANTEORIGEN"));
  if (clave.empty()) return {};
  // A 13-character key splits as 4 + 8 + 1: "000100000002B" becomes "0001-00000002 B". A key of
  // another length is printed unchanged.
  const std::string numero =
      clave.size() == 13 ? clave.substr(0, 4) + "-" + clave.substr(4, 8) + " " + clave.substr(12)
                         : clave;
  std::string tipo = Recorta(c->Texto("TCORIGEN"));
  // npos here means that no character other than a dot was found, which covers both the empty type
  // and the "..." placeholder.
  if (tipo.find_first_not_of('.') == std::string::npos) {
    // The voucher itself is left out of the search, because a note can carry the same key as the
    // voucher it refers to and would otherwise count as a second type.
    const auto guardados =
        lector.Lee("SELECT DISTINCT TC FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + Q(clave) +
                   " AND NOT (TC = " + Q(tc) + " AND IDCOMPROBANTE = " + Q(id) + ")");
    tipo = guardados.size() == 1 ? Recorta(guardados[0].Texto("TC")) : std::string();
  }
  return tipo.empty() ? numero : tipo + " " + numero;
}

// The result is joined straight into a comparison such as "IDCOMPLEMENTO = ", so an empty number
// becomes "0" to keep the selection well formed.
std::string Complemento(const std::string& t) {
  const std::string n = Entero(t);
  return n.empty() ? std::string("0") : n;
}

}  // namespace

// Short entry for printing one voucher with the settings of its type. The destination -1 leaves
// the choice to the type's default, the empty option asks for the full set of copies, and the
// locals only serve the reference parameters, so what the run writes into them is dropped.
void ModGlobalImpresion::ImprimeComprobante(std::string_view TC, std::string_view IdComprobante) {
  std::vector<std::string> orden(1), adicionales(1);
  std::string seleccion;
  int16_t destino = -1;
  bool contable = false;
  ImprimirComprobante(std::string(TC), std::string(IdComprobante), "0", "", orden, seleccion,
                      adicionales, destino, false, "", "", contable, false);
}

// Works in a fixed order: classify the voucher, collect the formulas, read printer and copies,
// choose form and selection, hand the formulas to the report object, then print. CamposOrden,
// FormulaSeleccion, Destino and EsContable are changed in the caller's variables, so a caller that
// reuses them for another voucher must reset them first.
void ModGlobalImpresion::ImprimirComprobante(
    std::string TC, std::string IdComprobante, std::string IdComplemento, std::string Reporte,
    std::vector<std::string>& CamposOrden, std::string& FormulaSeleccion,
    std::vector<std::string>& FormulasAdicionales, int16_t& Destino, bool TodosLosComprobantes,
    std::string Fecha, std::string Opcion, bool& EsContable, bool UnaCopia) {
  // A cancelled preparation ends here, before the shared report object is touched.
  if (PreparacionCancelada(Ajusta4(TC), Recorta(IdComprobante))) return;
  Pasos p("ImprimirComprobante", ModGlobal::InformaError);
  ClsReportes& rep = gReportes();
  // Several kinds write to CamposOrden[0], so the list needs at least one entry.
  if (CamposOrden.empty()) CamposOrden.resize(1);

  std::vector<std::string> formulas(1);
  // Writes into the last slot and opens a new blank one, so the list always ends with an empty
  // entry. Adding a formula by other means would break that layout.
  const auto agrega = [&](std::string f) {
    formulas.back() = std::move(f);
    formulas.emplace_back();
  };
  // Narrows the selection the caller passed instead of replacing it: " AND " goes in only when
  // there is already some text. The kinds that need a fresh selection assign or clear
  // FormulaSeleccion directly.
  const auto anexa = [&](const std::string& t) {
    FormulaSeleccion += (Recorta(FormulaSeleccion).empty() ? "" : " AND ") + t;
  };
  std::array<std::string, 4> archivos;
  std::string letra, impresora, destinoDefecto, unegocio, razonSocial, cuit;
  std::string textoDireccion, textoLocalidad, textoCodigoPostal, textoTelefono;
  int16_t copias = 0, lineas = 0;
  bool esElectronica = false, esStock = false;
  // Reporte is overwritten with a file name once the form is chosen. This copy keeps what the
  // caller asked for, which the copy loop needs to recognise withholding and customer stock
  // reports.
  const std::string reporteSolicitado = Reporte;
  const std::string id = Recorta(IdComprobante);
  // The trimmed type picks the branch, while tc4 is the form written into most of the selection
  // literals that compare a stored type.
  const std::string tc = Recorta(TC);
  const std::string tc4 = Ajusta4(TC);
  const std::string usuario = ClavePCUsuario();

  // Accounting and stock vouchers.
  p([&] {
    // The flag is only ever raised here, never lowered, so a caller that passes true gets the
    // accounting print whatever the type is.
    if (!FilasDe("SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO=" + Q(TC) + " AND SISTEMA='CONTABLE'")
             .empty() ||
        Es(TC, "NCPE") || Es(TC, "RN"))
      EsContable = true;
  });
  p([&] {
    esStock =
        !FilasDe("SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO=" + Q(TC) + " AND SISTEMA='STOCK'")
             .empty();
  });
  if (!p) return;
  // Accounting vouchers are printed whole by ObtieneAsientoCpte. None of the formulas, copies or
  // destinations below apply to them.
  if (EsContable) {
    p([&] {
      ObtieneAsientoCpte(TC, IdComprobante, Fecha,
                         Es(Recorta(Opcion), "Asientos con Centro de Costo"));
    });
    return;
  }

  // Company of the voucher's business unit, and the currency of its amounts.
  std::string moneda;
  p([&] {
    // Only these types have their business unit and currency read. For the others, and when no row
    // is found, both stay empty and the company is looked up with an empty unit.
    if (EnLista(TC, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK",
                     "TKFC", "CB", "CBFP", "CBCT", "OPG", "PG", "REC"})) {
      const auto c = LectorComprobantes(FilasDeConexion(gDB().gCnn))
                         .LeeUno("Select UNegocio, Moneda from v_mv_cpte WHERE TC = " + Q(TC) +
                                 " AND IDCOMPROBANTE = " + Q(IdComprobante));
      if (c) {
        unegocio = c->Texto("UNegocio");
        moneda = c->Moneda;
      }
    }
    ModGlobalConsultas::ObtieneRazonSocialCuit(unegocio, razonSocial, cuit);
  });
  // Company formulas and the texts of the electronic header.
  const auto cfg = [](const char* clave) { return ModGlobal::Cfg(clave); };
  p([&] {
    // The address texts are built for every kind but added as formulas only outside IR and stock
    // vouchers. They live outside this step because the T3 and LQ prints pass them again as
    // arguments of the report call.
    textoDireccion = "Direccion = '" + cfg("CALLE") + " " + cfg("NUMERO") + "  " + cfg("PISO") +
                     " " + cfg("Departamento") + "'";
    textoLocalidad = "Localidad= '" + cfg("LOCALIDAD") + "'";
    textoCodigoPostal = "CodigoPostal= '" + cfg("CPOSTAL") + "'";
    textoTelefono = "Telefono= 'Telefono:" + Recorta(cfg("TELEFONO")) + "'";
    if (!Es(TC, "IR") && !esStock) {
      agrega("NombreEmpresa = '" + razonSocial + "'");
      agrega(textoDireccion);
      agrega(textoLocalidad);
      agrega(textoCodigoPostal);
      agrega(textoTelefono);
    }
  });
  p([&] {
    // Reporte still holds the name the caller asked for at this point, since the form is chosen
    // later. Moving this step below that choice would make the comparison with these names fail.
    if (!EnLista(Recorta(Reporte), {"STK5", "STK7", "RMC", "STK5CLIENTE"}) && !Es(TC, "T3") &&
        !Es(TC, "IR") && !esStock) {
      const std::string condicion =
          T(gDB().DatosTabla("TA_CONDIVA", Recorta(cfg("CONDIVA")), "DESCRIPCION", "Codigo",
                             DB_Dll::kTexto, {}, true, false));
      agrega("Condicion IVA= 'IVA:" + condicion + "'");
      agrega("CUIT= 'CUIT:" + cuit + "'");
      const std::string iibb = Recorta(cfg("NROINGRESOSBRUTOS"));
      const std::string inicio = Recorta(cfg("INICIOACTIVIDADES"));
      // These two lines are added only when their setting has a value, so a form never shows the
      // label alone.
      if (!iibb.empty()) agrega("IngresosBrutos= 'Ingresos Brutos: " + iibb + "'");
      if (!inicio.empty()) agrega("InicioActividades= 'Inicio de Actividades: " + inicio + "'");
    }
  });
  // The caller's own formulas come after the company's. Stock vouchers take neither.
  if (!esStock)
    for (const std::string& f : FormulasAdicionales) agrega(f);
  // The letter is the 13th character of the key: "B" in "000100000002B". A shorter key has none,
  // and the form name then ends in the bare hyphen.
  letra = IdComprobante.size() >= 13 ? IdComprobante.substr(12, 1) : std::string();

  // Printer, copies and default destination of the type.
  p([&] {
    // PEC borrows the printer settings of PE, the order it is a ticket of. One call fills printer,
    // copies, lines and default destination.
    ModGlobal::ObtieneImpresoraComprobante(Es(TC, "PEC") ? "PE" : TC, letra, impresora, copias,
                                           lineas, destinoDefecto);
  });
  p([&] {
    if (!FilasDe("SELECT ID FROM V_MV_CPTE_ELECTRONICOS WHERE TC=" + Q(TC) +
                 " AND IDCOMPROBANTE=" + Q(IdComprobante))
             .empty()) {
      // For an electronic voucher the general setting replaces the copies configured for the type.
      // The value is rounded to a whole number, and zero becomes one copy so the voucher still
      // comes out.
      const double n = gUtil().TextoAMoneda(cfg("copias_efactura")).ToDouble();
      copias = static_cast<int16_t>(std::nearbyint(n));
      if (copias == 0) copias = 1;
      esElectronica = true;
      // Plain and electronic vouchers share this setting; the fiscal printer
      // never prints a voucher the authority numbered: the setting's printer
      // prints it on its form, with its CAE.
      if (IgualesSinCaso(destinoDefecto.substr(0, std::min<size_t>(destinoDefecto.size(), 19)),
                         "Controlador Fiscal:"))
        destinoDefecto = "Impresora";
    }
  });
  // This comes after both sources of the copy count, so a request for a single copy wins over the
  // type's setting and the electronic one.
  if (UnaCopia) copias = 1;

  // Report, sort field and selection of each kind.
  p([&] {
    // This test is separate from the chain of kinds that follows. A stock type that the chain also
    // names goes on to add its own conditions and to replace the form chosen here.
    if (esStock) {
      anexa(" {V_MV_STOCK.TC} = " + Q(TC));
      if (!TodosLosComprobantes) anexa("{V_MV_STOCK.IDCOMPROBANTE} = " + Q(id) + " ");
      CamposOrden[0].clear();
      Reporte = NombreReporte("STK5", "", archivos, "");
    }
    const std::string tipoLetra = TC + "-" + letra;
    const std::string idComp = Complemento(IdComplemento);
    if (EnLista(tc, {"OT", "PR", "RM", "FC", "FCE", "NC", "NCFP", "ND", "FP", "NP", "GF", "TK",
                     "TKFC", "REC"})) {
      anexa(" {V_MV_CPTE.TC} = " + Q(tc4));
      if (!TodosLosComprobantes)
        anexa("{V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " AND {V_MV_CPTE.IDCOMPLEMENTO} = " +
              idComp + " AND {Aux_MV_CPte.USUARIO} = " + Q(usuario));
      // Must be read before the next line replaces Reporte with the name of the form file.
      const bool ot2 = Es(Recorta(Reporte), "OT2");
      Reporte = NombreReporte(tipoLetra, "", archivos, id);
      if (ot2) {
        const auto dos = [](std::string& a) {
          // Swaps the four characters of the extension for "2.rpt": "OT-X.rpt" becomes
          // "OT-X2.rpt". A text too short to have an extension becomes empty, which the copy loop
          // treats as a missing form.
          a = a.size() >= 4 ? a.substr(0, a.size() - 4) + "2.rpt" : std::string();
        };
        dos(Reporte);
        for (std::string& a : archivos) dos(a);
      }
    } else if (Es(tc, "OP")) {
      anexa(" {V_MV_CPTE.TC} = " + Q(tc4));
      if (!TodosLosComprobantes) anexa("{V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " ");
      CamposOrden[0] = "+{V_Mv_CpteInsumos.Id}";
      Reporte = NombreReporte(tipoLetra, "", archivos, "");
    } else if (Es(tc, "PE")) {
      // PE adds no condition of its own: the report runs with the selection the caller passed.
      CamposOrden[0].clear();
      Reporte = NombreReporte("ParteConsumoPE", "", archivos, "");
    } else if (Es(tc, "IR")) {
      anexa(" {V_MV_STOCK.TC} = 'IR'");
      if (!TodosLosComprobantes) anexa("{V_MV_STOCK.IDCOMPROBANTE} = " + Q(id) + " ");
      CamposOrden[0].clear();
      Reporte = NombreReporte("IR-OC", "", archivos, "");
    } else if (EnLista(tc, {"PEC", "PECO", "PEBA", "PEBR"})) {
      if (Es(tc, "PEC")) {
        // Setting Destino here overrides the caller's destination and also keeps the lookup for -1
        // further down from running.
        if (Es(destinoDefecto, "Impresora")) {
          Destino = ClsReportes::DestinoImpresora;
          rep.Destino = ClsReportes::DestinoImpresora;
        } else {
          rep.Destino = ClsReportes::DestinoPantalla;
        }
      }
      // The four ticket types are views of one stored order, so the selection always asks for type
      // 'PE'. The type only decides which form is used.
      anexa("{V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " AND {V_MV_CPTE.TC} = 'PE'");
      const char* nombre = Es(tc, "PEC")    ? "COMANDA"
                           : Es(tc, "PECO") ? "COMANDA_COCINA"
                           : Es(tc, "PEBA") ? "COMANDA_BAR"
                                            : "COMANDA_BAR2";
      Reporte = NombreReporte(nombre, "", archivos, "");
    } else if (Es(tc, "T3")) {
      // T3 and LQ print the work order behind them: the selection names 'OT', not the type
      // received, and replaces whatever the caller passed. Their form name carries the user key,
      // or "X" when there is none.
      if (!TodosLosComprobantes)
        FormulaSeleccion =
            "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " )";
      Reporte = NombreReporte("RP_MV_3ros", gClavePCUsuario.empty() ? "X" : gClavePCUsuario,
                              archivos, "");
    } else if (Es(tc, "LQ")) {
      FormulaSeleccion = "{V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " AND {V_MV_CPTE.TC} = 'OT'";
      Reporte = NombreReporte("RP_Liq_Com", gClavePCUsuario.empty() ? "X" : gClavePCUsuario,
                              archivos, "");
    } else if (EnLista(tc, {"STK5", "STK7"})) {
      // The customer variant keeps the report name it came with, and the copy loop later prints it
      // by that name.
      if (!Es(Reporte, "STK5CLIENTE")) Reporte = NombreReporte(tipoLetra, "", archivos, "");
    } else if (Es(tc, "OPG") || Es(tc, "PG") || Es(tc, "PGFP")) {
      const bool retencion = EnLista(Reporte, {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS"});
      // Payments start from an empty selection. Withholding reports and OPG then filter the stored
      // voucher table, and the remaining payments filter the user's rows in the aux table and use
      // the LiqOPG form. A withholding report skips the user condition.
      FormulaSeleccion.clear();
      if (retencion || Es(tc, "OPG")) {
        anexa("{V_MV_CPTE.TC} = " + Q(tc4));
        if (!TodosLosComprobantes)
          anexa(" {V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) +
                (retencion ? std::string() : " and {AUX_MV_CPTE.USUARIO} = " + Q(gClavePCUsuario)));
        if (!retencion)
          Reporte = NombreReporte(tipoLetra, "", archivos, "");
        else if (!Es(tc, "OPG"))
          Reporte = NombreReporte(Reporte, "", archivos, "");
      } else {
        anexa("{AUX_MV_CPTE.TC} = " + Q(tc4));
        anexa("{AUX_MV_CPTE.USUARIO} = " + Q(gClavePCUsuario));
        if (!TodosLosComprobantes)
          anexa(" {AUX_MV_CPTE.IDCOMPROBANTE} = " + Q(id) +
                " AND {AUX_MV_CPTE.IDCOMPLEMENTO} = " + idComp);
        Reporte = NombreReporte("LiqOPG", "", archivos, "");
      }
    } else if (EnLista(tc, {"CB", "CBCT", "CBFP"})) {
      anexa(" {AUX_MV_CPTE.TC} = " + Q(tc4));
      anexa(" {AUX_MV_CPTE.IDCOMPROBANTE} = " + Q(id) +
            " AND {AUX_MV_CPTE.IDCOMPLEMENTO} = " + idComp);
      anexa(" {AUX_MV_CPTE.USUARIO} = " + Q(gClavePCUsuario));
      // Drops all the sort fields received and leaves one blank entry, which keeps CamposOrden[0]
      // valid.
      CamposOrden.assign(1, std::string());
      Reporte = NombreReporte(tipoLetra, "", archivos, "");
    } else if (Es(tc, "AutOt")) {
      // Selects work orders, although the type received is AutOt.
      anexa(" {V_MV_CPTE.TC} = " + Q(Ajusta4("OT")));
      if (!TodosLosComprobantes)
        anexa("{V_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " AND {V_MV_CPTE.IDCOMPLEMENTO} = " +
              idComp + " AND {Aux_MV_CPte.USUARIO} = " + Q(usuario));
      CamposOrden[0] = "+{Aux_Mv_Cpte.ID}";
      Reporte = NombreReporte("AutOT", "", archivos, "");
      // Every copy uses the same form, so the four slots are filled alike.
      archivos.fill(Reporte);
    } else if (EnLista(tc,
                       {"RMC", "OC", "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC", "LQCO"})) {
      anexa("{C_MV_CPTE.IDCOMPROBANTE} = " + Q(id) + " AND {C_MV_CPTE.TC} = " + Q(tc));
      Reporte = NombreReporte(tipoLetra, "", archivos, "");
    }
  });
  // Without a form and a selection nothing can be printed, so a failed step ends the run here.
  if (!p) return;

  // Payment footer of invoices.
  if (Es(TC, "FC") || Es(TC, "FP")) {
    p([&] {
      TipoImporte efectivo, tarjeta;
      std::string dEfectivo, dTarjeta;
      // Fills both amounts and their descriptions. A card amount of zero leaves only its figure
      // out of the footer; the description is still written.
      ObtieneMediosPagoCpte(TC, IdComprobante, efectivo, tarjeta, dEfectivo, dTarjeta);
      // Plain amounts: no thousands separator, only the decimals that are not zero.
      const auto importe = [](TipoImporte v) { return Variant(v).ComoTexto(); };
      agrega("PieDePagina = 'Su pago: " + dEfectivo + " " + importe(efectivo) + " " + dTarjeta +
             " " + (tarjeta.EsCero() ? std::string() : importe(tarjeta)) + "'");
    });
  }
  // The voucher it refers to, for the association line of the forms.
  p([&] { agrega("CpteAsociado = '" + ComprobanteAsociado(TC, IdComprobante) + "'"); });
  // The sign before the total: "$", or the name of a foreign currency.
  p([&] {
    // A voucher in the local currency gets no "Moneda" formula. A foreign one without a known name
    // prints "Moneda " and its code, so the total is not read as local money.
    if (!MonedaExtranjera(moneda)) return;
    const std::string nombre = NombreMoneda(moneda);
    agrega("Moneda = '" + (nombre.empty() ? "Moneda " + Recorta(moneda) : nombre) + "'");
  });
  // The list is handed over once, complete. A formula added to it after this call would not be
  // part of it.
  rep.AsignaFormulas(formulas, false);
  // -1 means the caller left the destination open, so the type's setting decides. A setting that
  // is none of these texts ends up as 0.
  if (Destino == -1) {
    if (Es(destinoDefecto, "Pantalla") || Es(destinoDefecto, "Ninguno"))
      Destino = ClsReportes::DestinoPantalla;
    else if (Es(destinoDefecto, "Impresora"))
      Destino = ClsReportes::DestinoImpresora;
    else if (Es(destinoDefecto, "E-M@ail"))
      Destino = ClsReportes::DestinoCorreo;
    if (Destino == -1) Destino = 0;
  }
  rep.Destino = Destino;
  if (rep.Destino == ClsReportes::DestinoImpresora) AplicaImpresora(rep, impresora);
  if (copias == 0) copias = 1;
  const std::string conexion = ConexionReporte();

  const auto falta = [](const std::string& archivo) {
    Prompt().MsgBox("No se encuentra el Formulario " + archivo, msg::OKOnly | msg::Information,
                    "Atención");
  };
  // A blank name counts as missing, so a slot that NombreReporte left empty leads to the message
  // in falta and not to a report call.
  const auto existe = [](const std::string& a) {
    return !Recorta(a).empty() && ModGlobal::ExisteArchivo(a);
  };

  // Kitchen stations of an order: each station prints the order's lines of
  // its families and business units on its own printer.
  const auto estaciones = [&](const std::string& archivo, const std::string& leyenda) {
    // Each row is one station: VALOR holds its printer and VALORAUX its filter, written as
    // "families|units" with commas inside each half.
    std::vector<std::map<std::string, Variant>> filas;
    p([&] {
      filas = FilasDe("SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'");
    });
    for (const auto& est : filas) {
      p([&] {
        const std::string aux = Recorta(T(ValorDe(est, "VALORAUX")));
        const size_t barra = aux.find('|');
        // A filter without a bar is not a station's. The return leaves only this row's step, and
        // the loop goes on with the next station.
        if (aux.empty() || barra == std::string::npos) return;
        // Turns "A,B" into "column = A or column = B", passing each code through Ajusta4 and
        // quoting it. Blank entries are skipped, so an empty half gives an empty text.
        const auto clausulas = [&](const std::string& lista, const char* columna) {
          std::string r;
          size_t i = 0;
          while (i <= lista.size()) {
            size_t j = lista.find(',', i);
            if (j == std::string::npos) j = lista.size();
            const std::string c = Recorta(lista.substr(i, j - i));
            if (!c.empty())
              r += (r.empty() ? "" : " or ") + std::string(" ") + columna + "=" + Q(Ajusta4(c));
            i = j + 1;
          }
          return r;
        };
        const std::string familias = clausulas(aux.substr(0, barra), "c.idrubro");
        const std::string unidades = clausulas(aux.substr(barra + 1), "a.unegocio");
        // Each half gets its own parentheses because " and " binds tighter than " or ". For
        // "A,B|U" the condition reads (family A or family B) and (unit U). With one half empty
        // only the other filters.
        std::string condicion = familias.empty() ? std::string() : " (" + familias + ") ";
        if (!unidades.empty())
          condicion =
              condicion.empty() ? " (" + unidades + ") " : condicion + " and (" + unidades + ") ";
        // A filter with both halves empty would match every line of the order, so the station is
        // skipped.
        if (Recorta(condicion).empty()) return;
        const auto lineasEstacion = FilasDe(
            "SELECT a.TC,a.IDCOMPROBANTE,a.unegocio,b.IDARTICULO,b.descripcion, c.idrubro "
            " from V_MV_Cpte a LEFT JOIN V_MV_CpteInsumos b on a.TC=b.TC and a.IDCOMPROBANTE = "
            "b.IDCOMPROBANTE "
            "and a.IDCOMPLEMENTO = b.IDCOMPLEMENTO  LEFT JOIN V_MA_ARTICULOS c ON "
            "b.IDARTICULO=c.IDARTICULO "
            "WHERE a.TC=" +
            Q(TC) + " and a.IDCOMPROBANTE=" + Q(IdComprobante) + "  and " + condicion);
        std::string articulos;
        for (const auto& l : lineasEstacion)
          articulos += (articulos.empty() ? "" : " or ") +
                       std::string(" {AUX_MV_CPTE.IDARTICULO}=") +
                       Q(Recorta(T(ValorDe(l, "IDARTICULO")))) + " ";
        // The order has nothing for this station, so its printer gets no ticket.
        if (articulos.empty()) return;
        // This changes the printer of the shared report object and does not restore it. The copy
        // loop applies the type's printer again at the start of each copy.
        AplicaImpresora(rep, T(ValorDe(est, "VALOR")));
        rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion + " and (" + articulos + ") ",
                           conexion, "", "", "", "Encabezado = '" + leyenda + "'");
      });
      if (!p) return;
    }
  };

  // Every way out from here on goes through this call, so the print job is closed also when no
  // report was run.
  const auto fin = [&] { p([&] { rep.FinalizaImpresion(30); }); };
  if (Es(destinoDefecto, "Selectivo")) return fin();
  if (Es(destinoDefecto, "Controlador Fiscal:") && !EsProgramaDiferido()) return fin();
  // Looks for "Comandera" anywhere in the setting: removing it shortens the text only when it was
  // there. The whole setting is passed on to the kitchen printer routine.
  if (gUtil().ReemplazaMarca(destinoDefecto, "Comandera", "").size() != destinoDefecto.size()) {
    p([&] {
      // Any type starting with "PE" is sent as "PE". The two flags then tell the kitchen ticket
      // (PECO) and the bar tickets (PEBA, PEBR) apart.
      const bool pe = tc.size() >= 2 && Es(tc.substr(0, 2), "PE");
      ModImprimeEnComandera::ImprimeEnComandera(pe ? "PE" : TC, IdComprobante, destinoDefecto,
                                                Es(tc, "PECO"), Es(tc, "PEBA") || Es(tc, "PEBR"));
    });
    return fin();
  }

  const bool todos = Recorta(Opcion).empty() || Es(Recorta(Opcion), "Todos");
  if (todos) {
    std::string leyenda, anterior;
    int indice = 0;
    const int16_t total = copias;
    for (int copia = 1; copia <= total && p; ++copia) {
      bool rutea = false;
      // Needed on each pass, because the kitchen stations of the previous copy leave their own
      // printer set.
      if (rep.Destino == ClsReportes::DestinoImpresora) AplicaImpresora(rep, impresora);
      // Copies 1 to 4 take archivos[0] to archivos[3], and from the fifth on the last form is
      // repeated.
      indice = std::min(indice + 1, 4);
      const std::string archivo = archivos[static_cast<size_t>(indice - 1)];
      p([&] {
        if (Es(TC, "T3") || Es(TC, "LQ")) {
          if (!existe(archivo)) return falta(archivo);
          rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion,
                             "Empresa='" + ModGlobal::Cfg("Nombre") + "'", textoDireccion,
                             textoLocalidad, textoCodigoPostal, textoTelefono);
          return;
        }
        if (!existe(archivo)) return falta(archivo);
        // On screen, a copy that uses the same form as the previous one would open an identical
        // window, so it is skipped. On paper each copy is printed.
        if (rep.Destino == ClsReportes::DestinoPantalla && !Recorta(anterior).empty() &&
            Es(anterior, archivo))
          return;
        if (EnLista(TC, {"RMC", "OC", "FCC", "NCCP", "NCC", "LNCC", "NDC", "LNDC", "FPC"})) {
          // Purchase vouchers name two subreports, for the series and for the observations.
          rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion, "", "", "", "", "",
                             "RP_CPTESER", "", "RP_CpteObs");
        } else if (EnLista(reporteSolicitado,
                           {"RETIGAN", "RETIBR", "RETIVA", "RETSUSS", "STK5CLIENTE"})) {
          rep.ImprimeReporte(Reporte, CamposOrden, FormulaSeleccion, conexion);
        } else if ((Es(tc, "OPG") || Es(tc, "PG")) &&
                   Es(ModGlobal::Cfg("ImpresionPagosConSubReporte"), "SI")) {
          rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion, "", "", "", "", "",
                             "OPGSR");
        } else if (Es(tc, "OPG") || Es(tc, "PG")) {
          rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion);
        } else if (Es(TC, "OP")) {
          rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion, "", "", "", "", "",
                             "opSub");
        } else {
          // The legend is declared outside the loop, so copies after the third keep "TRIPLICADO".
          if (copia == 1)
            leyenda = "ORIGINAL";
          else if (copia == 2)
            leyenda = "DUPLICADO";
          else if (copia == 3)
            leyenda = "TRIPLICADO";
          // Electronic forms reuse formula names for other contents: Localidad carries the gross
          // income number, Direccion the start of activities and CodigoPostal the copy legend. The
          // form must be read with this mapping in mind.
          if (esElectronica) {
            const auto s = [&](const char* c) { return Recorta(ModGlobal::Cfg(c)); };
            // The address on one line and the phone on the next, each whole.
            const std::string encabezado = s("CALLE") + " " + s("NUMERO") + " (" + s("CPOSTAL") +
                                           ") " + s("Localidad") + " - " + s("PROVINCIA") +
                                           "\nTel: " + s("TELEFONO");
            rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion,
                               "NombreEmpresa='" + razonSocial + "'",
                               "Localidad='Ingresos Brutos: " + s("NROINGRESOSBRUTOS") + "'",
                               "Direccion='Inicio de Actividades: " + s("INICIOACTIVIDADES") + "'",
                               "Encabezado='" + encabezado + "'", "CodigoPostal='" + leyenda + "'");
          } else {
            rep.ImprimeReporte(archivo, CamposOrden, FormulaSeleccion, conexion, "", "", "",
                               "Encabezado = '" + leyenda + "'");
            // Only NP orders go on to the kitchen stations. The flag defers that call until this
            // step has ended, because estaciones runs steps of its own.
            rutea = Es(TC, "NP");
          }
        }
      });
      if (rutea && p) estaciones(archivo, leyenda);
      // Remembered also when the form was missing or skipped, so the comparison is always with the
      // copy just before.
      anterior = archivo;
    }
  } else {
    p([&] {
      // Here the option itself is the path of the form, so it is what gets checked and named in
      // the message.
      if (!existe(Opcion)) return falta(Opcion);
      if (Es(TC, "T3") || Es(TC, "LQ")) {
        rep.ImprimeReporte(Opcion, CamposOrden, FormulaSeleccion, conexion,
                           "Empresa='" + ModGlobal::Cfg("Nombre") + "'", textoDireccion,
                           textoLocalidad, textoCodigoPostal, textoTelefono);
      } else if (EnLista(TC, {"RMC", "OC", "FCC", "NCC", "LNCC", "LNDC", "NDC", "FPC"})) {
        rep.ImprimeReporte(Opcion, CamposOrden, FormulaSeleccion, conexion, "", "", "", "", "",
                           "RP_CPTESER", "", "RP_CpteObs");
      } else if (EnLista(Reporte, {"RETIGAN", "RETIBR", "RETIVA", "STK5CLIENTE"})) {
        rep.ImprimeReporte(Reporte, CamposOrden, FormulaSeleccion, conexion);
      } else {
        rep.ImprimeReporte(Opcion, CamposOrden, FormulaSeleccion, conexion);
      }
    });
  }
  fin();
}
