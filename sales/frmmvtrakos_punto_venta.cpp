// The point of sale of this computer: the set-up of a point of a group
// working against a central server, the electronic point of sale and the
// start parameter of the suite.
#include <functional>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;

namespace {

// Settles which point of sale this computer works as, in two flows that meet in the stored
// settings and the form's members. ConfiguraPuntoDeVenta reads the stored point or asks for it,
// rebuilds the voucher types around a new one and then connects to the central server.
// ProcesaParametroInicio finds the electronic point first and only then prepares the screen for
// the start parameter, so a missing point stops the opening early. The callback held here is
// shared by the whole program and not by one form; it is run when that electronic point is
// missing.
std::function<void()> gFinInmediato;

// The error box of the set-up (the central connection's included): the
// utility library's, given the error only.
int ReportaSinRutina(const ErrorInfo& e, int botones, const std::string&) {
  return gUtil().TratamientoError(e, {}, botones);
}

}  // namespace

// The last callback given replaces the one before. An empty function is accepted and clears it,
// which is why ProcesaParametroInicio tests it before the call.
void FrmMvTrakos::FijaFinInmediato(std::function<void()> fin) { gFinInmediato = std::move(fin); }

// Answers whether a central server is configured, not whether a code was found: hay turns true
// before TPVCodigo is read. Without a server TPVCodigo keeps the value it had.
bool FrmMvTrakos::LeeCodigoTPV() {
  bool hay = false;
  Pasos::SaltandoFallos("LeeCodigoTPV")([&] {
    if (CfgRecortado("TPV_SERVER").empty()) return;
    hay = true;
    TPVCodigo = CfgRecortado("TPV_CODIGO");
    // Without a code of its own the point goes by its number: with TPV_CODIGO blank and
    // TPV_SUCURSAL "0003", TPVCodigo becomes "0003". That is why ConfiguraPuntoDeVenta calls this
    // method again once it has stored a new point.
    if (TPVCodigo.empty()) TPVCodigo = CfgRecortado("TPV_SUCURSAL");
  });
  return hay;
}

// Builds the text of one INSERT and runs nothing; AgregaTiposPorDefecto puts its own condition in
// front and sends it. The branches settle DEBEHABER, ES, Letras and signo, and the other fixed
// values are the same for every type. For example, NC of TRAKOS gives H, E, ABX and -1, while ND,
// which no branch names, falls to D, S, ABX and 1.
std::string FrmMvTrakos::SqlAltaTipoComprobante(std::string_view codigo,
                                                std::string_view descripcion,
                                                std::string_view punto, std::string_view sistema) {
  // The trimmed upper-case copy serves the comparisons only; the row is stored with codigo as it
  // was passed.
  const std::string c = Mayusculas(Recorta(codigo));
  std::string dh, es, letras, signo;
  if (IgualesSinCaso(sistema, "TRAKOS")) {
    if (c == "NC") {
      dh = "H", es = "E", letras = "ABX", signo = "-1";
    } else if (c == "NCFP") {
      dh = "H", es = "E", letras = "X", signo = "-1";
    } else if (c == "TK" || c == "FP" || c == "CBFP") {
      dh = "D", es = "S", letras = "X", signo = "1";
    } else if (c == "TKFC") {
      dh = "D", es = "S", letras = "AB", signo = "1";
    } else {
      dh = "D", es = "S", letras = "ABX", signo = "1";
    }
  } else if (c == "CC") {
    // Any system other than TRAKOS reaches these branches, so CC is matched here although its
    // default entry belongs to CONTABLE. It is the one type stored with an empty ES.
    dh = "D", es = "", letras = "X", signo = "-1";
  } else if (c == "NCC") {
    dh = "D", es = "S", letras = "ABX", signo = "-1";
  } else if (c == "NCCP") {
    dh = "D", es = "S", letras = "X", signo = "-1";
  } else if (c == "PGFP" || c == "FPC") {
    dh = "H", es = "E", letras = "X", signo = "1";
  } else {
    // Codes not named above, such as FCC, NDC, PG and NCPE, end here. PGFP and FPC differ from
    // them only in the letter, X alone in place of ABX.
    dh = "H", es = "E", letras = "ABX", signo = "1";
  }
  // Passing the point through a number turns "0003" into 3 and keeps free text out of the three
  // unquoted point columns.
  const std::string n = std::to_string(gUtil().TextoALargo(punto));
  std::string sql =
      "INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,"
      "ModificaNumeracion,Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,B_NRO_DESDE,"
      "B_NRO_HASTA,X_ULTIMO_NRO,X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,B_SUC_DEFAULT,X_SUC_DEFAULT,"
      "signo,TALONARIO,UNEGOCIO ) ";
  // The values must keep the order of the column list. After Letras come three groups of 1, 1,
  // 99999999, one each for A, B and X (last number, start and end of the range), then the point
  // three times, the sign, talonario 0 and a null business unit.
  sql += " VALUES(" + DB_Dll::SQLValue(std::string(codigo)) + "," +
         DB_Dll::SQLValue(std::string(descripcion)) + "," + DB_Dll::SQLValue(std::string(sistema)) +
         "," + DB_Dll::SQLValue(dh) + "," + DB_Dll::SQLValue(es) + ",0,0," +
         DB_Dll::SQLValue(letras) + ",1,1,99999999,1,1,99999999,1,1,99999999," + n + "," + n + "," +
         n + "," + signo + ",0,NULL)";
  return sql;
}

void FrmMvTrakos::ConfiguraPuntoDeVenta() {
  Pasos p("", ReportaSinRutina);
  bool hay = false;
  p([&] { hay = LeeCodigoTPV(); });
  // Without a central server the whole set-up is skipped, the question for the point included.
  if (!hay || !p) return;
  std::string punto;
  p([&] { punto = CfgRecortado("TPV_SUCURSAL"); });
  if (punto.empty()) {
    // First set-up. Only a positive whole number is a point of sale: a
    // cancelled question stores the empty point, any other answer stores
    // nothing, and the question comes back at the next opening (the
    // clean-up must never run for a point that reads as 0).
    std::string respuesta;
    p([&] {
      respuesta = Recorta(
          Prompt().InputBox("Ingrese el Punto de Venta: ", "Configuración de Punto de Venta", ""));
    });
    // The order of the tests matters: std::stol runs only on a whole number of at most four
    // characters, so it cannot overflow. "12345" fails on its length and "0000" on the last test.
    const bool valido = EsEntero(respuesta) && respuesta.size() <= 4 && std::stol(respuesta) > 0;
    if (!valido) {
      if (respuesta.empty()) {
        p([&] { ModGlobal::GrabaCfg("TPV_SUCURSAL", Variant(""), "", false, "DATOS", true); });
      } else {
        p([&] {
          Prompt().MsgBox(
              "El punto de venta debe ser un número entre 1 y 9999. No se guardó "
              "ningún punto de venta; se volverá a pedir al abrir la pantalla.",
              msg::Exclamation, "Configuración de Punto de Venta");
        });
      }
    } else {
      // The point is stored with four digits, so an answer of 7 becomes "0007".
      punto = Ceros(std::stol(respuesta), 4);
      p([&] { ModGlobal::GrabaCfg("TPV_SUCURSAL", Variant(punto), "", false, "DATOS", true); });
      p([&] {
        if (!PEnControladorFiscal || !Servicios.ObtieneNumeroFiscalHasar) return;
        // delImpresor goes in with the typed point and is read back after the call, as the service
        // may put the printer's own point there. The typed point is already stored by then.
        std::string delImpresor = punto, numero;
        Servicios.ObtieneNumeroFiscalHasar(FNTC(), "A", delImpresor, numero);
        // The printer's point replaces the typed one only when it is a point.
        if (EsEntero(delImpresor) && std::stol(Recorta(delImpresor)) > 0) {
          punto = Ceros(std::stol(Recorta(delImpresor)), 4);
          ModGlobal::GrabaCfg("TPV_SUCURSAL", Variant(punto), "", false, "DATOS", true);
        }
      });
      // The point's code follows the point just stored (the save writes it).
      p([&] { LeeCodigoTPV(); });
      // The number is taken only now because the printer may have changed punto; the clean-up and
      // the defaults must both work on the final point.
      const long n = std::stol(punto);
      p([&] { EliminaTiposOtrosPuntos(punto, n); });
      // The operator may refuse the removal above and the defaults are still added, since each is
      // looked up by code and point together.
      p([&] { AgregaTiposPorDefecto(n); });
    }
    if (!p) return;
  }
  // A cancelled or refused answer also arrives here, with punto still empty: the box is emptied
  // and the central connection is still considered. A stored "12" is shown as "0012", and a value
  // that is not a whole number is shown as it stands.
  p([&] { Campo("sucursal").SetText(EsEntero(punto) ? Ceros(std::stol(punto), 4) : punto); });
  p([&] {
    // Only the word NO, in any case, leads to the connection; an empty setting does not.
    if (Mayusculas(CfgRecortado("TPV_PORINTERNET")) == "NO") ConectaServidorCentral();
  });
}

// The SQL uses n and the questions show punto, so both must stand for the same point. Nothing is
// deleted unless both questions are answered Yes.
void FrmMvTrakos::EliminaTiposOtrosPuntos(const std::string& punto, long n) {
  // One condition serves the search and the DELETE, so the question is asked only when there is
  // something to remove. CC is named by its code because its system is neither of the two listed.
  // Types of other systems stay, and so does a row with a null X_SUC_DEFAULT, since <> does not
  // match null.
  const std::string condicion = " WHERE X_SUC_DEFAULT<>" + std::to_string(n) +
                                " AND (SISTEMA='TRAKOS' OR SISTEMA='COMPRAS' OR CODIGO='CC')";
  Recordset rs;
  gDB().AbrirRecordset("SELECT * FROM V_TA_CPTE" + condicion, rs, nullptr, ad::OpenForwardOnly,
                       ad::LockReadOnly);
  const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
  // Closed before the questions, so that no recordset stays open while the operator decides.
  gDB().CierraRecordset(rs);
  if (!hay) return;
  const int r1 = Prompt().MsgBox(
      "Se eliminará toda la configuración de comprobantes que no sea del punto de venta " + punto +
          " \r\n\r\n¿Confirma?",
      msg::YesNo | msg::Question, "ATENCIÓN");
  if (r1 != msg::Yes) return;
  const int r2 = Prompt().MsgBox(
      "Si el Punto de Venta " + punto +
          " es incorrecto o tiene dudas sobre este proceso seleccioné NO, y consulte al servicio "
          "de soporte o al administrador del sistema\r\n\r\n¿Confirma la eliminación?",
      msg::YesNo | msg::Question, "ATENCIÓN");
  if (r2 != msg::Yes) return;
  gDB().EjecutaConsultaSQL("DELETE  FROM V_TA_CPTE" + condicion);
}

// Sends all the default types as one script. Each INSERT has its own test on code and point, so a
// second run adds only what is missing and leaves existing rows as they are.
void FrmMvTrakos::AgregaTiposPorDefecto(long n) {
  struct Tipo {
    const char* codigo;
    const char* descripcion;
    const char* sistema;
  };
  // The system decides which half of SqlAltaTipoComprobante a code goes through, so a new entry
  // needs the right one: NCCP under COMPRAS gets D, S, X and -1, but under TRAKOS it would get D,
  // S, ABX and 1.
  static const Tipo kTipos[] = {
      {"CBFP", "COBRANZA PROFORMA", "TRAKOS"},
      {"NCFP", "NOTA DE CRÉDITO PROFORMA", "TRAKOS"},
      {"PGFP", "PAGO PROFORMA", "COMPRAS"},
      {"NCCP", "NOTA DE CRÉDITO PROFORMA DE COMPRAS ", "COMPRAS"},
      {"NCPE", "NOTA DE CRÉDITO PENDIENTE", "COMPRAS"},
      {"FC", "FACTURA DE VENTA", "TRAKOS"},
      {"TK", "TICKET", "TRAKOS"},
      {"TKFC", "TICKET FACTURA", "TRAKOS"},
      {"FP", "FACTURA PROFORMA", "TRAKOS"},
      {"ND", "NOTA DE DÉBITO", "TRAKOS"},
      {"NC", "NOTA DE CRÉDITO", "TRAKOS"},
      {"FCC", "FACTURA DE COMPRA", "COMPRAS"},
      {"FPC", "FACTURA PROFORMA DE COMPRA", "COMPRAS"},
      {"NCC", "NOTA DE CRÉDITO DE COMPRA", "COMPRAS"},
      {"NDC", "NOTA DE DÉBITO DE COMPRA", "COMPRAS"},
      {"PG", "PAGOS", "COMPRAS"},
      {"CB", "COBRANZA", "TRAKOS"},
      {"CC", "COBRANZA", "CONTABLE"},
      {"CBCT", "COBRANZA CONTADO", "TRAKOS"},
  };
  const std::string punto = std::to_string(n);
  std::string script;
  for (const Tipo& t : kTipos) {
    if (!script.empty()) script += "\r\n";
    script += " IF NOT EXISTS(SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO = " +
              DB_Dll::SQLValue(std::string(t.codigo)) + " AND X_SUC_DEFAULT=" + punto + ") " +
              SqlAltaTipoComprobante(t.codigo, t.descripcion, punto, t.sistema);
  }
  DB_Dll& db = gDB();
  db.EjecutaConsultaSQL(script);
  if (db.gCnn.Errors.Count() > 0) Prompt().MsgBox(db.gCnn.Errors(0).Description);
}

void FrmMvTrakos::ConectaServidorCentral() {
  DB_Dll& central = ConexionCentral();
  // An open connection is closed and its flag lowered before the values change, so the flag tested
  // after the opening speaks of the new attempt alone.
  if (central.gOpenFlag) {
    central.gCnn.Close();
    central.gOpenFlag = false;
  }
  // The connection takes the stored values as they are (the password
  // included); the password is never shown or logged.
  central.gServidor = ModGlobal::Cfg("TPV_SERVER");
  central.gDBName = ModGlobal::Cfg("TPV_DBNAME");
  central.gUsuario = ModGlobal::Cfg("TPV_USUARIO");
  central.gUserPassWord = ModGlobal::Cfg("TPV_PASSWORD");
  central.OpenServerADODB(false, ad::UseClient, "", true, false);
  if (central.gOpenFlag) {
    central.gCnn.DefaultDatabase(central.gDBName);
  } else {
    Prompt().MsgBox(
        "No se pudo conectar al servidor central, se encuentra trabajando en modo local.",
        msg::Critical, "Aviso al operador!");
  }
}

// Returns false in one case only: electronic invoicing is on and no point was found. A parameter
// that matches neither form below changes nothing and still returns true.
bool FrmMvTrakos::ProcesaParametroInicio() {
  // Electronic point of sale (the value "SI" exactly, any case, not trimmed).
  if (Mayusculas(ModGlobal::Cfg("USAFCELECTRONICA")) == "SI") {
    // The sources are tried from the narrowest to the widest: the setting under this computer's
    // name, the general one, and last the PDV of the business unit, which counts only when the
    // unit's Usaefc is true.
    PuntoVentaElectronico = CfgRecortado("PV_eFactura_" + gEquipo().NombrePC());
    if (PuntoVentaElectronico.empty()) PuntoVentaElectronico = CfgRecortado("PV_eFactura");
    if (PuntoVentaElectronico.empty() &&
        ModGlobal::TextoABooleano(
            gDB().DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "Usaefc", "Codigo").ComoTexto(),
            false)) {
      PuntoVentaElectronico =
          gDB().DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "PDV", "Codigo").ComoTexto();
    }
    // The PDV comes from the table untrimmed, hence the trimming here. "3" becomes "0003"; a value
    // that is not a whole number is kept as it is.
    if (!Recorta(PuntoVentaElectronico).empty()) {
      if (EsEntero(PuntoVentaElectronico))
        PuntoVentaElectronico = Ceros(std::stol(Recorta(PuntoVentaElectronico)), 4);
      PuntoVentaAsignado = PuntoVentaElectronico;
    } else {
      Prompt().MsgBox(
          "FACTURACIÓN ELECTRÓNICA\r\nFalta configurar el punto de venta para la pc actual, "
          "verifique los datos desde configuración del sistema, solapa Facturación Electrónica - "
          "Web Service - On Line",
          msg::Information, "Aviso al Usuario");
      if (gFinInmediato) gFinInmediato();
      return false;
    }
  }
  const std::string parametro = gParametroAdicional;
  const size_t barra = parametro.find('|');
  Control& tc = Ctrl("CmbTC");
  if (ContieneSinCaso(parametro, "ModificacionPedidos|")) {
    EsModificacionPedidos = ListaSoloPedidos = true;
    tc.Clear();
    tc.AddItem(EntradaTipo("Nota de Pedidos", "NP"));
    tc.SetListIndex(0);
    // The key after the bar is cut into 4, 8 and 1 characters: "000100001234X" gives 0001,
    // 00001234 and X. The size tests are needed because substr throws when it starts past the end;
    // a short key leaves the later boxes empty.
    const std::string id = barra == std::string::npos ? "" : parametro.substr(barra + 1);
    Campo("sucursal").SetText(id.substr(0, std::min<size_t>(4, id.size())));
    Campo("numero").SetText(id.size() > 4 ? id.substr(4, 8) : "");
    Campo("letra").SetText(id.size() > 12 ? id.substr(12, 1) : "");
    CampoValida(Campo("Letra"));
  } else if (ContieneSinCaso(parametro, "RM|NP")) {
    tc.Clear();
    tc.AddItem(EntradaTipo("Remito", "RM"));
    tc.SetListIndex(0);
    Ctrl("lblTC").SetCaption("NP");
    // The first bar is the one inside "RM|NP", so the key starts three places after it: in
    // "RM|NP000100001234X" the bar is at 2 and the key at 5.
    const std::string resto = barra == std::string::npos || barra + 3 > parametro.size()
                                  ? ""
                                  : parametro.substr(barra + 3);
    Campo("ap_sucursal").SetText(resto.substr(0, std::min<size_t>(4, resto.size())));
    Campo("ap_numero").SetText(resto.size() > 4 ? resto.substr(4, 8) : "");
    Campo("ap_letra").SetText(resto.size() > 12 ? resto.substr(12, 1) : "");
    // Whatever follows the 13 characters of the key goes to this box, which is locked even when it
    // is left empty.
    Ctrl("txtReparto").SetText(resto.size() > 13 ? resto.substr(13) : "").SetEnabled(false);
    const std::string pedido = resto.substr(0, std::min<size_t>(13, resto.size()));
    if (Servicios.AsignarDatosComprobante) Servicios.AsignarDatosComprobante(*this, "NP", pedido);
    // The stored order's header is assigned after the service has run, so it has the last word on
    // anything both of them set.
    if (const std::optional<Comprobante> guardado = LeeComprobanteGuardado(
            "SELECT * FROM V_MV_CPTE WHERE TC='NP' AND IDCOMPROBANTE=" + DB_Dll::SQLValue(pedido)))
      AsignaDatosEncabezadoCpte(*guardado);
    AsignaIvaDesdeViaje();
    CargadoDesdePedido = true;
  }
  return true;
}
