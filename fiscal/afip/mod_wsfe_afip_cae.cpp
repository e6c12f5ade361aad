// Electronic-invoicing module: the CAE request of a stored voucher and the
// statements that record the answer. See mod_wsfe_afip.h.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/cae_pendientes.h"
#include "fiscal/afip/frmstatuspeticionrentas.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/avisos/msgboxtemporal.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/comprobante.h"

namespace {

bool SoloDigitos(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// An answer's field as the operator reads it: quoted, cut to a short head.
std::string Citado(std::string_view t) {
  constexpr size_t kMaximo = 60;
  std::string r(t.substr(0, kMaximo));
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return "\"" + r + (t.size() > kMaximo ? "...\"" : "\"");
}

TipoImporte Abs(TipoImporte v) { return v < 0 ? -v : v; }
TipoImporte R2(TipoImporte v) { return v.Redondea(2); }
std::string Q(const std::string& t) { return DB_Dll::SQLValue(t); }
std::string Decimal(TipoImporte v) { return DB_Dll::SQLValue(Variant(v), "@"); }
std::string Bare(long v) { return DB_Dll::SQLValue(Variant(v), ""); }

std::string Yyyymmdd(const std::optional<Fecha>& f) {
  if (!f) return {};
  char t[48];
  std::snprintf(t, sizeof t, "%04d%02d%02d", f->Anio(), f->Mes(), f->Dia());
  return t;
}

// The stored voucher as the request reads it, through the one voucher reader.
struct Cpte {
  Comprobante c;
  std::string fecha, fechaEstFin;  // yyyymmdd
};

std::optional<Cpte> LeeCpte(const std::string& tc, const std::string& id) {
  const LectorComprobantes lector(FilasDeSesion());
  auto c =
      lector.LeeUno("SELECT * FROM V_MV_CPTE WHERE TC=" + Q(tc) + " AND IDCOMPROBANTE=" + Q(id));
  if (!c) return std::nullopt;
  // The lines tell what is untaxed only through the buyer's boxes.
  if (c->ExentoIvaArticulos || c->ExentoIvaServicios) lector.LeeLineas(*c);
  Cpte r;
  r.fecha = Yyyymmdd(c->FechaComprobante);
  r.fechaEstFin = Yyyymmdd(c->FechaVencimiento);
  r.c = std::move(*c);
  return r;
}

// The last approval, kept for the message of a record that cannot be stored
// and for its line in the log of approvals still to be recorded.
struct Aprobacion {
  std::string tc, idComprobante, cae, vencimiento;
  CaePendientes::Entrada entrada;
};
Aprobacion& UltimaAprobacion() {
  static Aprobacion a;
  return a;
}

// The voucher a credit or debit note refers to, as the request names it.
struct Asociado {
  std::string tc, clave;
  std::string fecha;  // yyyymmdd; "" when it is not stored
};

// The note's associated voucher: its key and type as stored. An association
// typed in the sales screen's boxes is stored with the screen's placeholder
// ("...") or nothing as its type: the type is then that of the voucher stored
// under the key that a note may refer to (invoice, ticket invoice, ticket,
// in that order), else an invoice, which is what the boxes name (their picker
// lists invoices only). The date is the stored voucher's, when there is one.
Asociado AsociadoDe(const Comprobante& nota) {
  Asociado a{Recorta(nota.TcOrigen), Recorta(nota.ComprobanteOrigen), {}};
  if (a.clave.empty()) return a;
  const bool tipeado = a.tc.find_first_not_of('.') == std::string::npos;
  // By type and key: the voucher table's own key, whatever the shop's history.
  const LectorComprobantes lector(FilasDeSesion());
  const std::vector<Comprobante> guardados =
      lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC IN (" +
                 (tipeado ? std::string("'FC', 'TKFC', 'TK'") : Q(a.tc)) +
                 ") AND IDCOMPROBANTE=" + Q(a.clave));
  const auto guardado = [&](const std::string& tc) -> const Comprobante* {
    for (const Comprobante& g : guardados)
      if (IgualesSinCaso(Recorta(g.Clave.TC), tc)) return &g;
    return nullptr;
  };
  const Comprobante* origen = nullptr;
  if (tipeado) {
    a.tc = "FC";
    for (const char* tc : {"FC", "TKFC", "TK"})
      if ((origen = guardado(tc)) != nullptr) {
        a.tc = tc;
        break;
      }
  } else {
    origen = guardado(a.tc);
  }
  if (origen) a.fecha = Yyyymmdd(origen->FechaComprobante);
  return a;
}

// Whether eight digits are a day of the calendar (yyyymmdd).
bool FechaReal(const std::string& t) {
  if (t.size() != 8 || !SoloDigitos(t)) return false;
  const std::chrono::year_month_day d{
      std::chrono::year{std::stoi(t.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(std::stoi(t.substr(4, 2)))},
      std::chrono::day{static_cast<unsigned>(std::stoi(t.substr(6, 2)))}};
  return d.ok();
}

// The voucher ("TC key") whose electronic record already holds `cae`,
// other than the voucher `tc` `clave` itself; "" when none; nothing when the
// records could not be read (the data layer told the operator).
std::optional<std::string> CaeRegistradoEn(const std::string& cae, const std::string& tc,
                                           const std::string& clave) {
  Recordset rs;
  gDB().AbrirRecordset("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE_ELECTRONICOS WHERE CAE=" + Q(cae) +
                           " AND NOT (TC=" + Q(tc) + " AND IDCOMPROBANTE=" + Q(clave) + ")",
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.State() == ad::StateClosed) return std::nullopt;
  std::string otro;
  if (!rs.Eof())
    otro = Recorta(gUtil().NuloATexto(rs("TC").Value())) + " " +
           Recorta(gUtil().NuloATexto(rs("IDCOMPROBANTE").Value()));
  gDB().CierraRecordset(rs);
  return otro;
}

// Why an approval cannot be recorded as the voucher's: a CAE or due date
// not in the authority's form, a CAE of zeros, a due date that is no day or
// comes before the voucher's date (`fecha`, yyyymmdd), a CAE that an other
// voucher already holds. "" when it can. `quien` opens the text
// ("AFIP aprobó el comprobante ...").
std::string MotivoNoRegistrable(const std::string& quien, const std::string& cae,
                                const std::string& vencimiento, const std::string& fecha,
                                const std::string& tc, const std::string& clave) {
  if (cae.size() != 14 || !SoloDigitos(cae) || vencimiento.size() != 8 || !SoloDigitos(vencimiento))
    return quien + " con un CAE " + Citado(cae) + " y un vencimiento " + Citado(vencimiento) +
           " que no son válidos (se esperan 14 y 8 dígitos): el comprobante no se guardó.";
  // The authority numbers no CAE 0: all zeros is a placeholder, not an approval.
  if (cae.find_first_not_of('0') == std::string::npos)
    return quien + " con un CAE " + Citado(cae) +
           " que no es válido (todo ceros): el comprobante no se guardó.";
  if (!FechaReal(vencimiento))
    return quien + " con un vencimiento de CAE " + Citado(vencimiento) +
           " que no es una fecha: el comprobante no se guardó.";
  // A CAE that expired before the voucher was issued never covered it (both
  // yyyymmdd, so the texts compare as the dates do).
  if (fecha.size() == 8 && vencimiento < fecha)
    return quien + " con un vencimiento de CAE " + Citado(vencimiento) +
           " anterior a la fecha del comprobante " + Citado(fecha) +
           ": el comprobante no se guardó.";
  const std::optional<std::string> otro = CaeRegistradoEn(cae, tc, clave);
  if (!otro)
    return quien + " con el CAE " + cae +
           ", y no se pudo comprobar que no esté registrado en otro comprobante: el comprobante "
           "no se guardó.";
  if (!otro->empty())
    return quien + " con el CAE " + cae + ", que ya está registrado en el comprobante " + *otro +
           ": el comprobante no se guardó.";
  return {};
}

// "(punto de venta 3, tipo 6, número 2)".
std::string NombraCpte(long puntoVenta, long tipo, long numero) {
  return "(punto de venta " + std::to_string(puntoVenta) + ", tipo " + std::to_string(tipo) +
         ", número " + std::to_string(numero) + ")";
}

// The error log's line of an answer that was not taken.
void AnotaRespuestaNoTomada(const std::string& motivo) {
  AnotaFallo(ErrorInfo{5, motivo, "AFIP"}, "SolicitaCAE",
             UneRuta(CarpetaPrograma(), kArchivoLogErrores));
}

long NumeroDe(const std::string& digitos) {
  long n = 0;
  for (char c : digitos)
    if (std::isdigit(static_cast<unsigned char>(c))) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

bool ModWSFE_Afip::SolicitaCAE(std::string& TC, std::string& IdComprobante, std::string& Sentencias,
                               std::string& Mensaje, TipoImporte Neto1, TipoImporte Neto2,
                               TipoImporte Neto3, bool EsFacturaCredito, bool PagaEnSuMoneda) {
  Sentencias.clear();
  const std::string clave = Recorta(IdComprobante);
  if (clave.size() != 13 || !SoloDigitos(clave.substr(0, 12)) ||
      !std::isalpha(static_cast<unsigned char>(clave[12]))) {
    Mensaje = "El comprobante " + clave +
              " no tiene la forma de un comprobante electrónico "
              "(punto de venta, número y letra).";
    return false;
  }
  if (!gWSFEv1) {
    Mensaje = "No se preparó la conexión con AFIP: vuelva a numerar el comprobante.";
    return false;
  }
  const std::string pvTexto = clave.substr(0, 4), numTexto = clave.substr(4, 8);
  const std::string letra = clave.substr(12, 1);
  const int puntoVenta = static_cast<int>(NumeroDe(pvTexto));
  const long numero = NumeroDe(numTexto);

  bool abandonado = false;
  Pasos p("", [&](const ErrorInfo& e, int botones, const std::string& rutina) {
    const int r = gUtil().TratamientoError(e, rutina, botones);
    if (r != msg::Retry && r != msg::Ignore) {
      abandonado = true;
      if (HayStatusPeticionRentas()) frmStatusPeticionRentas().Descarga();
    }
    return r;
  });

  // 1. Concept: products, or services when the installation says so.
  int concepto = 1;
  p([&] {
    if (!IgualesSinCaso(ModGlobal::Cfg("NOUSASERVICIOS"), "SI") &&
        !Recorta(ModGlobal::Cfg("SAT_Servidor")).empty())
      concepto = 2;
  });

  // 2. The stored voucher, its codes and the account's CBU or alias.
  std::optional<Cpte> c;
  p([&] { c = LeeCpte(TC, clave); });
  if (abandonado) return false;
  if (!c) {
    Mensaje = "No se encontró el comprobante " + TC + " " + clave + " para pedir su CAE.";
    return false;
  }
  int tipoDoc = 0, codigo = 0;
  std::string cbu, alias;
  p([&] {
    tipoDoc = TipoDocumentoAfip(c->c.DocumentoTipo);
    codigo = CodigoCpteAfip(c->c.Clave.TC, clave.substr(12, 1), EsFacturaCredito);
  });
  p([&] {
    Recordset rs;
    gDB().AbrirRecordset("SELECT ALIAS, CBU FROM MA_CUENTASADIC WHERE CODIGO=" + Q(c->c.Cuenta), rs,
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      cbu = Recorta(gUtil().NuloATexto(rs("CBU").Value()));
      alias = Recorta(gUtil().NuloATexto(rs("ALIAS").Value()));
    }
    gDB().CierraRecordset(rs);
    if (cbu.empty() && alias.empty()) cbu = Recorta(ModGlobal::Cfg("CBU"));
  });
  if (abandonado) return false;
  if (codigo == 0) {
    Mensaje =
        "El tipo y letra de comprobante no es compatible con facturación electrónica, "
        "verifique los datos!!!";
    return false;
  }

  // 3. Document number: digits only. A receiver without a document (a
  // number that reads as zero) is the authority's final consumer without
  // one: document type 99, number 0.
  std::string nroDoc = gUtil().QuitaCaracteres(c->c.DocumentoNumero, "-");
  if (gUtil().TextoADoble(nroDoc) == 0) {
    tipoDoc = 99;
    nroDoc = "0";
  }

  // 4. Amounts, as absolute values (a credit note stores them negative),
  // rounded to cents. Letter C declares its whole net as taxed, with the
  // other taxes apart, so that the parts still add up to the total.
  const bool letraC = IgualesSinCaso(letra, "C");
  const TipoImporte otros =
      R2(Abs(c->c.ImpuestosInternos) + Abs(c->c.RetGan) + Abs(c->c.RetIbr) + Abs(c->c.RetIva));
  const TipoImporte total = R2(Abs(c->c.Importe));
  // The net without VAT is the exempt lines' (articles, tasks and concepts
  // marked exempt) and, when the buyer's boxes say it pays no VAT on
  // articles or tasks, those lines' too. The first are exempt operations
  // (ImpOpEx); the others are untaxed only for this buyer, not exempt by
  // what they are: not taxed (ImpTotConc). A line of other concepts keeps
  // no mark of its own, so its share stays exempt.
  TipoImporte noGravado{};
  TipoImporte exento = letraC ? TipoImporte() : R2(Abs(c->c.NetoNoGravado));
  if (!letraC) {
    TipoImporte porComprador;
    if (c->c.ExentoIvaArticulos)
      for (const LineaArticuloComprobante& l : c->c.Articulos)
        if (!l.Exento)
          porComprador += TipoImporte::FromDouble(
              TipoImporte::FromDouble(l.PrecioSinIva.ToDouble() * (1.0 - l.PorcDto / 100.0))
                  .ToDouble() *
              l.Cantidad);
    if (c->c.ExentoIvaServicios)
      for (const LineaServicioComprobante& l : c->c.Servicios)
        if (!l.Exento)  // Horas holds minutes
          porComprador += TipoImporte::FromDouble(l.ValorHoraSinIva.ToDouble() * l.Horas / 60.0);
    noGravado = std::min(R2(Abs(porComprador)), exento);
    exento -= noGravado;
  }
  const TipoImporte neto = letraC ? R2(total - otros) : R2(Abs(c->c.NetoGravado));

  // 5. Service and due dates.
  std::string servDesde, servHasta, vtoPago;
  if (concepto == 2) {
    servDesde = servHasta = c->fecha;
    vtoPago = c->fechaEstFin;
  }
  if (IgualesSinCaso(c->c.Clave.TC, "FC") && EsFacturaCredito) vtoPago = c->fechaEstFin;

  // 6. The associated voucher of a credit or debit note.
  std::string tipoAsoc;
  Asociado asociado;
  if (IgualesSinCaso(c->c.Clave.TC, "NC") || IgualesSinCaso(c->c.Clave.TC, "ND")) {
    p([&] { asociado = AsociadoDe(c->c); });
    if (abandonado) return false;
    const std::string& origen = asociado.clave;
    const std::string letraOrigen = origen.size() >= 13 ? origen.substr(12, 1) : std::string();
    if (EsFacturaCredito) {
      // The credit invoice it refers to, by the origin's letter.
      if (IgualesSinCaso(asociado.tc, "FC")) {
        if (IgualesSinCaso(letraOrigen, "A")) tipoAsoc = "201";
        if (IgualesSinCaso(letraOrigen, "B")) tipoAsoc = "206";
        if (IgualesSinCaso(letraOrigen, "C")) tipoAsoc = "211";
      }
    } else if (IgualesSinCaso(asociado.tc, "FC") || IgualesSinCaso(asociado.tc, "TKFC")) {
      if (IgualesSinCaso(letraOrigen, "A")) tipoAsoc = "1";
      if (IgualesSinCaso(letraOrigen, "B")) tipoAsoc = "6";
      if (IgualesSinCaso(letraOrigen, "C")) tipoAsoc = "11";
      if (IgualesSinCaso(letraOrigen, "M")) tipoAsoc = "51";
    } else if (IgualesSinCaso(asociado.tc, "TK")) {
      if (IgualesSinCaso(letraOrigen, "C") || IgualesSinCaso(letraOrigen, "X")) tipoAsoc = "83";
    }
  }
  const bool mandaAsociado =
      (IgualesSinCaso(TC, "NC") || IgualesSinCaso(TC, "ND")) && !tipoAsoc.empty();

  // 7. VAT rows, amounts as absolute values: every rate the authority
  // defines, sent in this order (27, 21, 10.5, 5, 2.5 and 0 %).
  struct Alicuota {
    double tasa;
    int id;
    TipoImporte importe, base, neto;
  };
  Alicuota alicuotas[] = {{27, 6, {}, {}, {}}, {21, 5, {}, {}, {}},  {10.5, 4, {}, {}, {}},
                          {5, 8, {}, {}, {}},  {2.5, 9, {}, {}, {}}, {0, 3, {}, {}, {}}};
  constexpr int kCero = 5;  // the 0 % row
  const TipoImporte netos[3] = {Abs(Neto1), Abs(Neto2), Abs(Neto3)};
  std::string tasaAjena;
  for (int s = 0; s < 3 && !letraC; ++s) {
    const TipoImporte tasa = c->c.Iva[s].Alicuota;
    const TipoImporte importe = Abs(c->c.Iva[s].Importe);
    bool conocida = false;
    for (Alicuota& a : alicuotas)
      if (tasa == TipoImporte::FromDouble(a.tasa)) {
        conocida = true;
        // An empty slot reads as rate 0 with nothing on it.
        if (a.tasa == 0 && netos[s] <= 0) break;
        a.importe = importe;
        a.base =
            a.tasa > 0 ? TipoImporte::FromDouble(importe.ToDouble() * 100.0 / a.tasa) : netos[s];
        a.neto = netos[s];
      }
    if (!conocida && (importe > 0 || netos[s] > 0) && tasaAjena.empty()) tasaAjena = tasa.Texto();
  }
  if (!tasaAjena.empty()) {
    Mensaje = "El comprobante lleva IVA al " + tasaAjena +
              " %, una alícuota que AFIP no admite (0; 2,5; 5; 10,5; 21 y 27 %): corrija la "
              "alícuota de sus artículos y vuelva a grabar. No se pidió el CAE.";
    return false;
  }
  for (Alicuota& a : alicuotas) {
    a.importe = a.importe.Redondea(2);
    a.base = a.base.Redondea(3);
  }
  const auto diferencia = [&] {
    TipoImporte suma;
    for (const Alicuota& a : alicuotas) suma += a.base;
    return neto - suma;
  };
  const TipoImporte milesima = TipoImporte::FromTexto("0.001");
  if (Abs(diferencia()) != milesima) {
    // Each rate's net to the cent, half away from zero, before the rest
    // goes to one of them: taken to three decimals and then each to two
    // half to even, nets of four decimals (109,4732 and 0,7951, adding up to
    // 110,27) both went up (109,48 and 0,80) and the request was refused.
    const auto alCentavo = [](TipoImporte x) {
      const int64_t r = x.Raw(), m = r < 0 ? -r : r, centavos = (m + 50) / 100 * 100;
      return TipoImporte::FromRaw(r < 0 ? -centavos : centavos);
    };
    for (Alicuota& a : alicuotas) a.base = alCentavo(a.neto);
    TipoImporte d = diferencia();
    // A taxed net that no rate carries while the voucher's parts still add up
    // to its total is taxed at 0 % (the arithmetic books no slot for it).
    TipoImporte ivaTotal;
    for (const Alicuota& a : alicuotas) ivaTotal += a.importe;
    const TipoImporte centavo = TipoImporte::FromTexto("0.01"), redondeo = TipoImporte(1);
    if (!letraC && d > redondeo && alicuotas[kCero].base <= 0 &&
        Abs(total - (exento + noGravado + neto + otros + ivaTotal)) < centavo) {
      alicuotas[kCero].base = d;
      d = diferencia();
    }
    // A difference of cents is the rounding of the rates' nets: the first
    // rate present takes it, 21 % first. A larger one is no rounding: the
    // request's check refuses it.
    if (Abs(d) != milesima && Abs(d) <= redondeo) {
      for (int i : {1, 0, 2, 3, 4, 5})
        if (alicuotas[i].base > 0) {
          alicuotas[i].base += d;
          break;
        }
    }
  }
  for (Alicuota& a : alicuotas) {
    a.importe = a.importe.Redondea(2);
    a.base = a.base.Redondea(2);
  }

  // 8. The status window.
  p([&] {
    frmStatusPeticionRentas().lblMensaje.SetCaption("Obteniendo CAE");
    frmStatusPeticionRentas().Show(false);
    frmStatusPeticionRentas().Refresh();
  });

  // 9. Currency.
  std::string moneda = "PES";
  TipoImporte cotizacion = TipoImporte(1);
  if (c->c.Moneda == "2" || c->c.Moneda == "3") {
    moneda = c->c.Moneda == "2" ? "DOL" : "060";
    // The stored rate whole (the printed QR carries the same figure), 0
    // included: the authority refuses it, and the save fails with its
    // answer, rather than declaring the voucher's currency at one peso. A
    // rate never written is a run-time error.
    p([&] {
      if (c->c.CotizacionNula) throw ErrorEjecucion(94, "Uso no válido de Null");
      cotizacion = c->c.Cotizacion;
    });
    if (abandonado) return false;
  }

  CaePendientes pendientes(ArchivoPendientes());
  CaePendientes::Entrada entrada;
  entrada.cuit = gCuitWSFE;
  entrada.tc = TC;
  entrada.idComprobante = clave;
  entrada.tipoCpte = codigo;
  entrada.puntoVenta = puntoVenta;
  entrada.numero = numero;
  entrada.tipoDoc = tipoDoc;
  entrada.nroDoc = nroDoc;
  entrada.total = total.Texto();
  entrada.fecha = c->fecha;
  const auto anota = [&](const char* estado) {
    entrada.estado = estado;
    return pendientes.Anota(entrada);
  };
  const auto cierraVentana = [] {
    if (HayStatusPeticionRentas()) frmStatusPeticionRentas().Descarga();
  };

  std::string cae, vencimiento, resultado, reproceso, error;
  bool recuperado = false;

  // 10. An approval of this very number that never reached the database:
  // the authority's copy is taken when it is this voucher.
  for (const CaePendientes::Entrada& e : pendientes.Abiertas()) {
    if (e.cuit != gCuitWSFE || e.tipoCpte != codigo || e.puntoVenta != puntoVenta ||
        e.numero != numero || ExisteCpteElectronico(e.tc, e.idComprobante))
      continue;
    std::optional<WSFEv1::Autorizado> a = gWSFEv1->CompConsultar(codigo, puntoVenta, numero);
    if (!a && TicketRechazado(*gWSFEv1)) {
      if (!RenuevaTicket()) {
        cierraVentana();
        Mensaje = gMensajeErrorAfip;
        return false;
      }
      a = gWSFEv1->CompConsultar(codigo, puntoVenta, numero);
      if (!a && TicketRechazado(*gWSFEv1)) {
        cierraVentana();
        Mensaje = TicketRechazadoOtraVez(*gWSFEv1);
        return false;
      }
    }
    if (!a) {
      cierraVentana();
      Mensaje = "No se pudo consultar en AFIP el comprobante " + clave +
                ", cuya autorización quedó pendiente: " + gWSFEv1->Excepcion;
      return false;
    }
    if (!a->existe) break;
    // An answer about another voucher says nothing of this one: the request
    // stays open, to be asked again.
    if (a->puntoVenta != puntoVenta || a->tipoCpte != codigo || a->numero != numero) {
      const std::string motivo =
          "AFIP respondió la consulta del comprobante " + clave + " " +
          NombraCpte(puntoVenta, codigo, numero) + " con otro comprobante " +
          NombraCpte(a->puntoVenta, a->tipoCpte, a->numero) +
          ": el comprobante no se guardó. Vuelva a grabarlo con el mismo número.";
      cierraVentana();
      AnotaRespuestaNoTomada(motivo);
      Mensaje = motivo;
      return false;
    }
    const bool mismo = a->tipoDoc == tipoDoc && NumeroDe(a->nroDoc) == NumeroDe(nroDoc) &&
                       std::fabs(a->total - total.ToDouble()) < 0.005 && a->fecha == c->fecha &&
                       a->resultado == "A";
    if (!mismo) {
      CaePendientes::Entrada descartada = e;
      descartada.estado = "DESCARTADO";
      (void)pendientes.Anota(descartada);
      cierraVentana();
      Mensaje = "AFIP ya autorizó el número " + numTexto +
                " de este tipo de comprobante para "
                "otro comprobante que no quedó registrado (documento " +
                a->nroDoc + ", total " + TipoImporte::FromDouble(a->total).Texto() + ", fecha " +
                a->fecha + ", CAE " + a->cae +
                ").\r\nAnúlelo con una nota de crédito y vuelva a numerar este "
                "comprobante.";
      return false;
    }
    cae = a->cae;
    vencimiento = a->vencimiento;
    resultado = "A";
    recuperado = true;
    const std::string motivo = MotivoNoRegistrable("AFIP tiene autorizado el comprobante " + clave,
                                                   cae, vencimiento, c->fecha, TC, clave);
    if (!motivo.empty()) {
      cierraVentana();
      AnotaRespuestaNoTomada(motivo);
      Mensaje = motivo;
      return false;
    }
    break;
  }

  // 11. The request.
  if (!recuperado) {
    bool autorizado = false, sinAnotar = false;
    std::string descuadre;
    // No request leaves before its line is on disk: an answer lost on the
    // way is found again from that line.
    const auto envia = [&] {
      if (!anota("ENVIADO")) {
        sinAnotar = true;
        return;
      }
      autorizado = gWSFEv1->Autorizar(puntoVenta, codigo);
    };
    p([&] {
      WSFEv1& ws = *gWSFEv1;
      ws.Reset();
      ws.AgregaFactura(concepto, tipoDoc, gUtil().TextoADoble(nroDoc), static_cast<double>(numero),
                       static_cast<double>(numero), c->fecha, total.ToDouble(),
                       noGravado.ToDouble(), neto.ToDouble(), otros.ToDouble(), servDesde,
                       servHasta, vtoPago, moneda, cotizacion.ToDouble());
      ws.FijaCondicionIVAReceptor(CondicionIVAReceptor(c->c.CondicionIva));
      ws.FijaExento(exento.ToDouble());
      ws.FijaMismaMonedaExtranjera(PagaEnSuMoneda);
      if (EsFacturaCredito) {
        if (!cbu.empty()) {
          ws.AgregaOpcional(2101, cbu);
        } else {
          ws.AgregaOpcional(2102, alias);
        }
      }
      // The associated voucher is this shop's own: its issuer is the
      // request's own CUIT.
      if (mandaAsociado)
        ws.AgregaCompAsoc(tipoAsoc, gUtil().TextoALargo(asociado.clave.substr(0, 4)),
                          gUtil().TextoALargo(asociado.clave.substr(4, 8)), gCuitWSFE,
                          asociado.fecha);
      // Other taxes in detail, as the service requires whenever they are declared.
      const std::pair<TipoImporte, std::pair<int, const char*>> tributos[] = {
          {Abs(c->c.ImpuestosInternos), {4, "Impuestos internos"}},
          {Abs(c->c.RetIbr), {7, "Percepcion de Ingresos Brutos"}},
          {Abs(c->c.RetIva), {6, "Percepcion de IVA"}},
          {Abs(c->c.RetGan), {9, "Otras percepciones"}}};
      // Each goes with the base it was worked out on, the taxed net, or on a
      // voucher without one the exempt and untaxed net, and the rate that
      // base gives it (BaseImp x Alic / 100 = Importe, as the service checks).
      const TipoImporte baseTributos = neto > 0 ? neto : exento + noGravado;
      for (const auto& [importe, tipo] : tributos) {
        const TipoImporte i = R2(importe);
        if (i <= 0) continue;
        const double base = baseTributos.ToDouble();
        ws.AgregaTributo(tipo.first, tipo.second, base, base > 0 ? i.ToDouble() * 100.0 / base : 0,
                         i.ToDouble());
      }
      for (const Alicuota& a : alicuotas)
        if (a.importe > 0 || a.base > 0)
          ws.AgregaIVA(a.id, a.base.ToDouble(), a.importe.ToDouble());
      // A request that does not add up is refused here, before its line
      // goes to the log: nothing was sent.
      descuadre = ws.Descuadre(codigo);
      if (descuadre.empty()) envia();
    });
    // The service refused the request's access ticket, so it did not process
    // the request: the ticket is renewed and the same request sent once
    // more. Any other failure is never sent again here (the CAE may have
    // been granted).
    bool renovado = false;
    if (!abandonado && !sinAnotar && !autorizado && !gWSFEv1->Incierto() &&
        TicketRechazado(*gWSFEv1)) {
      (void)anota("RECHAZADO");
      if (!RenuevaTicket()) {
        cierraVentana();
        Mensaje = gMensajeErrorAfip;
        return false;
      }
      renovado = true;
      p(envia);
    }
    if (abandonado) return false;
    if (!descuadre.empty()) {
      cierraVentana();
      Mensaje = "Los importes del comprobante " + clave + " no cuadran para AFIP: " + descuadre +
                " No se pidió el CAE.";
      return false;
    }
    if (sinAnotar) {
      cierraVentana();
      Mensaje = "No se pudo anotar el pedido de CAE del comprobante " + clave + " en " +
                (pendientes.Archivo().empty() ? std::string("la carpeta log del programa")
                                              : pendientes.Archivo()) +
                " (disco lleno o archivo protegido): el pedido no se envió a AFIP. Corrija "
                "el problema y vuelva a grabar.";
      return false;
    }
    WSFEv1& ws = *gWSFEv1;
    try {
      RegistraExcepcion(ws);
    } catch (const ErrorEjecucion&) {
      // The exchange's outcome matters more than its log line.
    }
    if (autorizado) {
      ws.AutorizarRespuesta(0, cae, vencimiento, resultado, reproceso);
      const WSFEv1::Identidad id = ws.AutorizarRespuestaIdentidad();
      std::string motivo;
      if (id.puntoVenta != puntoVenta || id.tipoCpte != codigo || id.desde != numero ||
          id.hasta != numero) {
        // The answer is another voucher's: whatever it says of ours is
        // unknown, so the request stays open to be asked again.
        motivo = "AFIP respondió por otro comprobante " +
                 NombraCpte(id.puntoVenta, id.tipoCpte, id.desde != numero ? id.desde : id.hasta) +
                 " y no por el " + clave + " " + NombraCpte(puntoVenta, codigo, numero) +
                 ": el comprobante no se guardó.";
        Mensaje = motivo + "\r\nNo se sabe si AFIP autorizó el comprobante " + clave +
                  ": quedó anotado para revisarlo. Vuelva a grabarlo con el mismo número; si "
                  "AFIP lo había autorizado se tomará esa autorización.";
      } else if (resultado == "A") {
        motivo = MotivoNoRegistrable("AFIP aprobó el comprobante " + clave, cae, vencimiento,
                                     c->fecha, TC, clave);
        Mensaje = motivo;
      }
      if (!motivo.empty()) {
        // An approval that cannot be recorded as it came: the operator and
        // the error log read why; the request stays open in the log (ENVIADO).
        AnotaRespuestaNoTomada(motivo);
        resultado = "?";
        cae.clear();
        vencimiento.clear();
      } else if (resultado != "A") {
        // What the authority answered, whatever it carried.
        std::string respuesta = ws.AutorizarRespuestaObs(0);
        for (const std::string& e : ws.Errores) respuesta += (respuesta.empty() ? "" : "\r\n") + e;
        error = respuesta.empty()
                    ? "AFIP rechazó el comprobante " + clave + " sin observaciones (resultado " +
                          Citado(resultado) +
                          (cae.empty() ? std::string() : ", CAE " + Citado(cae)) + ")."
                    : respuesta;
        error += "\r\ncbu " + cbu;
        Mensaje = error;
        MsgBoxTemporal::MuestraMensajeTemporal(error, "Aviso al operador", 10);
        cae.clear();
        vencimiento.clear();
        (void)anota("RECHAZADO");
      }
    } else {
      error = ws.ErrorDesc();
      MsgBoxTemporal::MuestraMensajeTemporal(error, "Aviso al operador", 10);
      Mensaje =
          renovado && !ws.Incierto() && TicketRechazado(ws) ? TicketRechazadoOtraVez(ws) : error;
      if (ws.Incierto()) {
        Mensaje += "\r\nNo se sabe si AFIP autorizó el comprobante " + clave +
                   ": quedó anotado para revisarlo. Vuelva a grabarlo con el mismo número; si "
                   "AFIP lo había autorizado se tomará esa autorización.";
      } else {
        (void)anota("RECHAZADO");
      }
    }
  }

  // 12. What the answer means, and the statements that record an approval.
  error.clear();
  if (resultado != "A") {
    error = "CODIGO DE ERROR: \r\nERROR NO ESPECIFICADO";
    if (Mensaje.empty()) Mensaje = error;
  }
  if (!vencimiento.empty() && !IgualesSinCaso(vencimiento, "NULL") && !cae.empty() &&
      !IgualesSinCaso(cae, "NULL")) {
    std::string cuit = gCuitWSFE, pv = pvTexto, caeCopia = cae,
                codigoTexto = std::to_string(codigo);
    const std::string barra = CodigoBarraCAE(cuit, pv, caeCopia, vencimiento, codigoTexto);
    const bool servicios = Abs(c->c.ImporteServicios) > 0;
    const std::string cbuAlias = !cbu.empty() ? cbu : alias;
    Sentencias =
        "INSERT INTO V_MV_CPTE_ELECTRONICOS "
        "(IdRequerimiento,CantReg,Presta_Serv, TC, IdComprobante, Tipo_Doc, Nro_Doc,   Tipo_Cpte "
        ", Punto_Vta  ,Cpte_Desde,Cpte_Hasta,Imp_Total,Imp_NoGrav,Imp_NetoGrav,Imp_"
        "ImpuestoLiquidado,Imp_Impuestos_Rni,Imp_OPExentas,Fh_Serv_Desde,Fh_Serv_Hasta,Fh_Vto,"
        "Fecha_Cpte,Resultado,Motivo,CAE,Error, VtoCAE, CodigoBarraCAE) VALUES (" +
        Q(cae) + "," + Bare(1) + "," + Bare(servicios ? 1 : 0) + "," + Q(TC) + "," + Q(clave) +
        "," + Bare(tipoDoc) + "," + Q(nroDoc) + "," + Bare(codigo) + "," +
        DB_Dll::SQLValue(pvTexto, "") + "," + Q(numTexto) + "," + Q(numTexto) + "," +
        Decimal(total) + "," + Decimal(noGravado) + "," + Decimal(neto) + "," + Decimal(otros) +
        "," + Decimal(TipoImporte()) + "," +
        Decimal(letraC ? R2(Abs(c->c.NetoNoGravado)) : exento) + "," + Q(servDesde) + "," +
        Q(servHasta) + "," + Q(vtoPago) + "," + Q(c->fecha) + "," + Q(resultado) + "," + Q("") +
        "," + Q(cae) + "," + Q(error) + "," + Q(vencimiento) + "," + Q(barra) + ")" + "\r\n" +
        "UPDATE MV_ASIENTOS SET NROCAI=" + Q(cae) + ", FHVTOCAI=" + Q(vencimiento) +
        " WHERE TC=" + Q(TC) + " AND SUCURSAL=" + Q(pvTexto) + " AND NUMERO=" + Q(numTexto) +
        " AND LETRA=" + Q(letra) + " " + "\r\n" + "UPDATE V_MV_CPTE SET CBU_ALIAS=" + Q(cbuAlias) +
        ", CodCpteAfip=" + Q(std::to_string(codigo)) + " WHERE TC=" + Q(TC) +
        " AND idcomprobante =" + Q(clave) + " ";
  } else {
    error = "No se pudo obtener el CAE";
    if (Mensaje.empty()) Mensaje = error;
  }
  cierraVentana();
  if (!error.empty()) {
    Sentencias.clear();
    return false;
  }
  // Kept until the record is in the database; see the top of mod_wsfe_afip.h.
  // When this line cannot be written the request's line (ENVIADO) still
  // keeps the voucher open; a failed commit writes it again
  // (ConservaAprobacion) and says so when it cannot.
  entrada.cae = cae;
  entrada.vencimiento = vencimiento;
  entrada.estado = "APROBADO";
  (void)pendientes.Anota(entrada);
  UltimaAprobacion() = {TC, clave, cae, vencimiento, entrada};
  return true;
}

bool ModWSFE_Afip::GrabaRegistroElectronico(std::string& Sentencias, std::string& Mensaje) {
  if (Recorta(Sentencias).empty()) return true;
  DB_Dll& db = gDB();
  const bool corrio = db.EjecutaConsultaSQL(Sentencias);
  if (corrio && db.gCnn.Errors.Count() == 0) return true;
  const std::string causa = db.gCnn.Errors.Count() > 0 ? db.gCnn.Errors(0).Description
                                                       : db.ErrorUltimaEjecucion().Description;
  const Aprobacion& a = UltimaAprobacion();
  Mensaje = "AFIP autorizó el comprobante " + a.tc + " " + a.idComprobante + " (CAE " + a.cae +
            ", vencimiento " + a.vencimiento + ") pero no se pudo guardar su registro: " + causa;
  std::string conservada;
  (void)ConservaAprobacion(conservada);
  Mensaje += "\r\n" + conservada;
  return false;
}

bool ModWSFE_Afip::ConservaAprobacion(std::string& Mensaje) {
  const Aprobacion& a = UltimaAprobacion();
  const std::string archivo = ArchivoPendientes();
  CaePendientes::Entrada e = a.entrada;
  e.estado = "APROBADO";
  if (!a.cae.empty() && CaePendientes(archivo).Anota(e)) {
    Mensaje = "La autorización quedó anotada en " + archivo +
              ". Vuelva a grabar el comprobante con el mismo número para tomarla.";
    return true;
  }
  Mensaje = "ATENCION: la autorización de AFIP NO se pudo anotar en " +
            (archivo.empty() ? std::string("la carpeta log del programa") : archivo) +
            ". Anote el CAE " + a.cae + " (vencimiento " + a.vencimiento + ") del comprobante " +
            a.tc + " " + a.idComprobante + " y comuníquese con su departamento de sistemas.";
  return false;
}
