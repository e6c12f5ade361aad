// The delete script of a voucher being changed, the record of its electronic
// authorisation, and the annulment of a stored voucher.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/script_transaccion.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/cls_totales.h"
#include "voucher/comprobante.h"

using namespace save_p;

// The key comes from the screen, not from a parameter: SUCURSAL 0001, NUMERO 00000012 and LETRA A
// select IDCOMPROBANTE 000100000012A. The screen must therefore still show the voucher that is
// being replaced.
void EscritoresVenta::SqlEliminaCpte(std::string& SqlTemp) const {
  const std::string T = Q(estado_.TipoComprobante);
  const std::string I =
      Q(Recorta(estado_.Campo("SUCURSAL") + estado_.Campo("NUMERO") + estado_.Campo("LETRA")));
  const std::string donde = " WHERE TC = " + T + " AND IDCOMPROBANTE = " + I;
  std::string script;
  // Stock rows go only when a delivery note is being changed; otherwise the script starts with
  // just the line break.
  if (estado_.EsModificacionRemito) script = "DELETE V_MV_STOCK" + donde;
  script += "\r\n";
  // The header row is deleted last, after the rows that hang from the same key.
  for (const char* tabla : {"V_MV_CPTE_OBSERV", "V_MV_CPTETAREAS", "V_MV_CPTEINSUMOS", "V_MV_CPTE"})
    script += std::string("DELETE ") + tabla + donde + "\r\n";
  // The deletes go in front because the batch inserts rows under the same key; run after those
  // inserts they would remove the new voucher.
  SqlTemp = script + SqlTemp;
}

bool EscritoresVenta::GrabaElectronica(std::string& SqleFC) {
  if (Recorta(SqleFC).empty()) return true;
  DB_Dll& db = gDB();
  // Read before the run, so it tells whether the statements started inside a transaction, whatever
  // a failure then does to it.
  const bool enTransaccion = EnTransaccion();
  // The run works on a copy, so SqleFC still holds the text that the error record stores.
  std::string texto = SqleFC;
  db.EjecutaConsultaSQL(texto);
  bool bien = true;
  // A failure can show in the connection's error list or in the last execution's error, so both
  // are looked at. When the list has entries, its first one gives the number and description that
  // are recorded and shown.
  if (db.gCnn.Errors.Count() > 0 || db.ErrorUltimaEjecucion().Number != 0) {
    bien = false;
    ErrorInfo error = db.ErrorUltimaEjecucion();
    if (db.gCnn.Errors.Count() > 0) {
      error.Number = db.gCnn.Errors.Item(0).NativeError;
      error.Description = db.gCnn.Errors.Item(0).Description;
    }
    // Inside the save's transaction the record would be undone with the
    // rollback: the save records the failure after it.
    if (!enTransaccion) {
      std::string proceso;
      ModGlobal::RegistraErrorAuxErr(SqleFC, proceso, static_cast<int32_t>(error.Number),
                                     error.Description);
    }
    Prompt().MsgBox(error.Description, msg::OKOnly | msg::Critical, "Aviso al operador");
  }
  // Emptied after a failure too, so a second call finds nothing to run and returns true; the false
  // of this call is the only sign the save gets.
  SqleFC.clear();
  return bien;
}

std::string EscritoresVenta::SqlAnulaAsiento(std::string_view Nombre, TipoImporte Importe,
                                             std::string_view Donde) {
  // The prefix takes 11 of the 50 characters, which leaves 39 for the name. The length is counted
  // in UTF-8 characters, so an accented letter is not cut in half.
  std::string nombre = Recorta("Anulado ** " + Recorta(Nombre));
  if (Utf8Largo(nombre) > 50) nombre = Recorta(Utf8Izquierda(nombre, 50));
  // The amount survives only in this text, since the UPDATE sets the numeric columns to 0. The
  // literal is split after the escapes because the A of "Anulado" is a hexadecimal digit and would
  // otherwise be read as part of the last escape.
  const std::string detalle = Recorta(
      "\xC3\xBF\xC3\xBF"
      "Anulado ** Importe (" +
      Importe.Texto() + ") ** ");
  // Donde is appended as it stands, so it must bring its leading space and its WHERE; without a
  // condition the UPDATE would reach the whole table.
  return "UPDATE MV_ASIENTOS SET Importe = 0, CABIMPORTE = 0, LIVA_ImpNetoGrav = 0, "
         "LIVA_ImpNetoNGrav = 0, LIVA_EXENTO = 0, LIVA_ImpIVA = 0, LIVA_ImpIVA2 = 0, "
         "LIVA_ImpIVA3 = 0, LIVA_ImpIVA4 = 0, LIVA_ImpIVARec = 0, LIVA_Ret_Perc = 0, "
         "LIVA_Ret_IBtos = 0, LIVA_Ret_Ganancias = 0, LIVA_TOTAL = 0, CabNombre = " +
         Q(nombre) + ", DETALLE = " + Q(detalle) + std::string(Donde);
}

std::string EscritoresVenta::SqlReabreOrigenes(std::string_view TC, std::string_view SucNroLetra) {
  const std::string id(SucNroLetra);
  const std::string t = Q(Ajusta(TC, 4)), k = Q(id);
  // Slices the 13-character key: 000100000012A gives 0001, 00000012 and A. A key that is too short
  // gives an empty literal instead of the exception substr throws past the end.
  const auto parte = [&](size_t desde, size_t largo) {
    return Q(id.size() > desde ? id.substr(desde, largo) : std::string());
  };
  // An origin is reached by either of two paths: a row of MV_APLICACION that names it, or the
  // TCORIGEN and COMPROBANTEORIGEN of the voucher's own header. Rows that are not finished, NULL
  // included, are left untouched.
  return "UPDATE V_MV_CPTE SET FINALIZADA = 0, FECHAFINALIZACION = NULL WHERE TC IN ('RM', 'NP', "
         "'PR') AND COALESCE(FINALIZADA, 0) <> 0 AND (EXISTS (SELECT 1 FROM MV_APLICACION a "
         "WHERE a.TC = " +
         t + " AND a.SUCURSAL = " + parte(0, 4) + " AND a.NUMERO = " + parte(4, 8) +
         " AND a.LETRA = " + parte(12, 1) +
         " AND a.TCO_ORIGEN = V_MV_CPTE.TC AND a.IDCOMPROBANTE_ORIGEN = V_MV_CPTE.IDCOMPROBANTE) "
         "OR EXISTS (SELECT 1 FROM V_MV_CPTE h WHERE h.TC = " +
         t + " AND h.IDCOMPROBANTE = " + k +
         " AND h.TCORIGEN = V_MV_CPTE.TC AND h.COMPROBANTEORIGEN = V_MV_CPTE.IDCOMPROBANTE))";
}

// Composes the whole list first and runs it once at the end. The name, total, account and seller
// come from the screen and the last totalling, so both must still hold the voucher being annulled;
// the origin and the rate are read from its stored header.
bool EscritoresVenta::AnulaComprobanteGrabado(std::string_view TC, std::string_view SucNroLetra,
                                              bool RevierteSaldos,
                                              const std::vector<std::string>& ConElComprobante) {
  const std::string T4 = Q(Ajusta(TC, 4));
  const std::string id(SucNroLetra);
  const std::string S = Q(id.substr(0, 4));
  const std::string N_ = Q(id.size() > 4 ? id.substr(4, 8) : std::string());
  const std::string L = Q(id.size() > 12 ? id.substr(12, 1) : std::string());
  const std::string clave = " WHERE TC = " + T4 + " AND SUCURSAL = " + S + " AND NUMERO = " + N_ +
                            " AND LETRA = " + L + " ";
  std::vector<std::string> s{""};

  Agrega(s, "UPDATE V_MV_CPTE SET ANULADA = 1  WHERE TC = " + T4 + " AND IDCOMPROBANTE = " + Q(id));
  Agrega(s, SqlAnulaAsiento(estado_.Campo("Nombre"), totales_.mTotal, clave));

  // What the save moved besides: the trip it created (found through its link,
  // before the links go), the reservations it holds (given back to the order
  // it took them from) and the balances.
  Agrega(s,
         "DELETE MV_VIAJES WHERE TC = 'VJ' AND IDCOMPROBANTE IN (SELECT IDCOMPROBANTE_ORIGEN "
         "FROM MV_APLICACION WHERE TC = 'VJ' AND TCO_ORIGEN = " +
             T4 + " AND IDCOMPROBANTE = " + Q(id) + ")");
  // These defaults hold when the header row is not found: no origin, so the reservations are
  // deleted, and a rate of 1.
  std::string tcOrigen, cpteOrigen;
  TipoImporte cotizacion(1);
  if (const auto anulado = LectorComprobantes(FilasDeSesion())
                               .LeeUno("SELECT TCORIGEN, COMPROBANTEORIGEN, MONEDA, COTIZACION "
                                       "FROM V_MV_CPTE WHERE TC = " +
                                       T4 + " AND IDCOMPROBANTE = " + Q(id))) {
    tcOrigen = anulado->TcOrigen;
    cpteOrigen = anulado->ComprobanteOrigen;
    // The balances moved by its pesos: they go back by the same pesos.
    const std::string moneda = Recorta(anulado->Moneda);
    // A blank currency or code 1 keeps the rate at 1, whatever COTIZACION the row holds.
    if (!moneda.empty() && moneda != "1") cotizacion = anulado->Cotizacion;
  }
  const std::string reservas = " WHERE TC = " + T4 + " AND IDCOMPROBANTE = " + Q(id);
  // Reservations taken from an order are relabelled with the order's key rather than deleted, so
  // the goods stay reserved for it.
  if (Iguales(tcOrigen, "NP") && !cpteOrigen.empty()) {
    Agrega(s, "UPDATE V_MV_RESERVAS SET TC = 'NP', IDCOMPROBANTE = " + Q(cpteOrigen) + reservas);
  } else {
    Agrega(s, "DELETE V_MV_RESERVAS" + reservas);
  }
  if (RevierteSaldos && SaldosDesdeCentral()) {
    const std::string C = estado_.Campo("cuenta");
    const std::string vendedor = Recorta(estado_.Campo("idvendedor"));
    const std::string Sv = vendedor.empty() ? std::string() : Ajusta(vendedor, 4);
    ClsCmnCptes cmn;
    const int16_t signo = cmn.ObtieneSignoComprobante(TC, true);
    // The opposite of what the save moved: with sign 1, a total of 1000 and 400 collected, the
    // save added 1000 and took off 400, so here 1000 is taken off and 400 added. Total and
    // collected amount are converted separately, as in the save, so the cents agree.
    Acumula(s, C, Sv, -(EnPesos(totales_.mTotal, cotizacion) * static_cast<double>(signo)));
    if (totales_.mTotalCobrado != TipoImporte(0))
      Acumula(s, C, Sv, EnPesos(totales_.mTotalCobrado, cotizacion));
  }

  // Must stay ahead of the next delete, because it finds the origins through those rows of
  // MV_APLICACION.
  Agrega(s, SqlReabreOrigenes(TC, id));
  Agrega(s, "DELETE MV_APLICACION" + clave);
  // The link ActualizaViaje writes has the voucher in its origin columns, so it goes here; the
  // trip's own delete reads that link and has to come earlier.
  Agrega(s, "DELETE MV_APLICACION WHERE TCO_ORIGEN = " + T4 + " AND SUCURSAL_ORIGEN = " + S +
                " AND NUMERO_ORIGEN = " + N_ + " AND LETRA_ORIGEN = " + L + " ");
  Agrega(s, "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE TC = " + T4 + " AND IDCOMPROBANTE = " + Q(id));
  if (Iguales(Recorta(TC), "NC"))
    Agrega(s, "UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = " + Q(id));
  if (Iguales(Recorta(TC), "FC"))
    Agrega(s, "UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= " + Q(id));
  // The bond cheque books the voucher billed are pending again.
  Agrega(s, "UPDATE V_MV_BONOS SET TC = NULL, IDCOMPROBANTE = NULL WHERE TC = " + T4 +
                " AND IDCOMPROBANTE = " + Q(id));
  // Applies only when the screen's type is NCPE and the stored voucher is an ND: the credit note
  // named by the AP_ fields becomes unreconciled again, and the entry rows that name it as origin
  // are deleted.
  if (Iguales(Recorta(estado_.lblTC), "NCPE") && Iguales(Recorta(TC), "ND")) {
    const std::string& as = estado_.Campo("AP_Sucursal");
    const std::string& an = estado_.Campo("AP_Numero");
    const std::string& al = estado_.Campo("AP_Letra");
    Agrega(s, "UPDATE MV_ASIENTOS SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = " + Q(as) +
                  " AND NUMERO = " + Q(an) + " AND LETRA = " + Q(al));
    Agrega(s, "DELETE MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE' AND CPTE_ORIGEN = " + Q(as + an + al));
  }
  for (const std::string& sentencia : ConElComprobante) Agrega(s, sentencia);

  bool fallo = false;
  long nativo = 0;
  std::string script, mensaje;
  // Up to here the database has only been read; this call runs the list, and the flag it raises
  // alone decides the result.
  GActualizarDatoScript(gDB(), s, fallo, nativo, false, false, script, mensaje, true);
  return !fallo;
}
