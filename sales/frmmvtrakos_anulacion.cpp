// Removal of a registered voucher whose identity the operator types again on
// a fiscal-printer screen, and the small control trails of the form.
#include <fstream>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/script_transaccion.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "save/escritores_venta.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;

namespace {

// The script's variable values pass through here, so quoting is left to DB_Dll::SQLValue; a value
// joined on without it would enter the SQL as bare text.
std::string V(std::string_view t) { return DB_Dll::SQLValue(std::string(t)); }

}  // namespace

// Only builds the text of the removal, one statement after another with a carriage return between
// them; AnulacionCompleta runs it. The one query made here is a read, done while the voucher's
// rows still exist.
std::string FrmMvTrakos::ScriptAnulacion(std::string_view TC, std::string_view sucursal,
                                         std::string_view Numero, std::string_view letra) {
  // Branch, number and letter are joined as they come, without trimming or padding: "0001",
  // "00000123" and "A" give "000100000123A". The caller must pass them as stored, or the deletes
  // by IDCOMPROBANTE match nothing.
  const std::string id = std::string(sucursal) + std::string(Numero) + std::string(letra);
  const std::string cr = "\r";
  std::string script;
  // A collection (CBCT) that settled the voucher goes first.
  Recordset rs;
  gDB().AbrirRecordset(
      "SELECT * FROM MV_APLICACION WHERE TCO_ORIGEN = " +
          V(gUtil().CompletaCodigo(Recorta(TC), 4)) + " AND SUCURSAL_ORIGEN = " + V(sucursal) +
          " AND NUMERO_ORIGEN = " + V(Numero) + " AND LETRA_ORIGEN = " + V(letra) + " ",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // State is tested before Eof so that a recordset that did not open is not read. Without a row,
  // or when the first row's TC is not CBCT, this whole block stays out of the script.
  if (rs.State() != ad::StateClosed && !rs.Eof() &&
      IgualesSinCaso(Recorta(rs("TC").Value().ComoTexto()), "CBCT")) {
    // Copied out because the later statements need the collection's own key, which differs from
    // the voucher's, and the recordset is closed after the block.
    const std::string s = rs("sucursal").Value().ComoTexto(), n = rs("Numero").Value().ComoTexto(),
                      l = rs("letra").Value().ComoTexto();
    script += "DELETE MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = " + V(s) +
              " AND NUMERO = " + V(n) + " AND LETRA = " + V(l) + cr;
    script += "DELETE MV_APLICACION WHERE TC = " + V(rs("TC").Value().ComoTexto()) +
              " AND SUCURSAL = " + V(s) + " AND NUMERO = " + V(n) + " AND LETRA = " + V(l) + cr;
    // Matches on the origin columns, so it removes the applications made to the voucher whatever
    // voucher made them.
    script += "DELETE MV_APLICACION WHERE TCO_ORIGEN = " + V(Recorta(TC)) +
              " AND SUCURSAL_ORIGEN = " + V(Recorta(sucursal)) +
              " AND NUMERO_ORIGEN = " + V(Recorta(Numero)) +
              " AND LETRA_ORIGEN = " + V(Recorta(letra)) + cr;
    // The collection's own header and the record of its number go too.
    script += "DELETE V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = " + V(s + n + l) + cr;
    script += "DELETE V_MV_CTROL_CPTE WHERE TC = 'CBCT' AND SUCURSAL = " + V(s) +
              " AND NUMERO = " + V(n) + " AND LETRA = " + V(l) + cr;
  }
  gDB().CierraRecordset(rs);

  // Two forms of the same key: some tables hold the joined identity, others the separate parts.
  // The first form also limits the deletes to IdComplemento 0; rows with another complement stay.
  const std::string porId =
      " WHERE TC = " + V(TC) + " AND IDCOMPROBANTE = " + V(id) + " AND IdComplemento = 0";
  const std::string porPartes = " WHERE TC = " + V(TC) + " AND SUCURSAL = " + V(sucursal) +
                                " AND NUMERO = " + V(Numero) + " AND LETRA = " + V(letra);
  script += "DELETE V_MV_STOCK" + porId + cr;
  // The origins the voucher finished are pending again.
  script += EscritoresVenta::SqlReabreOrigenes(TC, id) + cr;
  script += "DELETE V_MV_CPTEINSUMOS" + porId + cr;
  script += "DELETE V_MV_CPTETAREAS" + porId + cr;
  // Only the observations of type OC are deleted; other types stay.
  script += "DELETE V_MV_CPTE_OBSERV" + porId + " AND TIPO_OBS = 'OC'" + cr;
  script += "DELETE V_MV_CPTE" + porId + cr;
  // MV_APLICACION links two vouchers, so it is cleared twice: here where this one is the origin,
  // and in the next statement where it is the one applied.
  script += "DELETE MV_APLICACION WHERE TCO_ORIGEN = " + V(TC) +
            " AND SUCURSAL_ORIGEN = " + V(sucursal) + " AND NUMERO_ORIGEN = " + V(Numero) +
            " AND LETRA_ORIGEN = " + V(letra) + cr;
  script += "DELETE MV_APLICACION" + porPartes + cr;
  script += "DELETE MV_ASIENTOS" + porPartes + cr;
  script += "DELETE V_MV_CTROL_CPTE" + porPartes + cr;
  // Has no IdComplemento condition, unlike the deletes built on porId.
  script += "DELETE V_MV_RESERVAS WHERE TC = " + V(TC) + " AND IDCOMPROBANTE=" + V(id) + cr;

  // Trimmed and in capitals only to choose the branch below, so "nc " takes the NC one; the
  // statements still use TC as it was passed.
  const std::string tipo = Mayusculas(Recorta(TC));
  // The bond cheque books the voucher billed are pending again.
  script += "UPDATE V_MV_BONOS SET TC = NULL, IDCOMPROBANTE = NULL WHERE TC = " + V(TC) +
            " AND IDCOMPROBANTE = " + V(id) + cr;
  if (tipo == "NC") {
    script += "UPDATE V_MV_BONOS_DETALLE SET IDNC=NULL WHERE IDNC = " + V(id) + cr;
  } else if (tipo == "FC") {
    script += "UPDATE V_MV_MUTUALES SET FACTURA=NULL WHERE FACTURA= " + V(id) + cr;
  } else if (tipo == "ND" && IgualesSinCaso(Recorta(Ctrl("lblTC").Caption()), "NCPE")) {
    // The NCPE voucher's key comes from the screen's AP_ boxes, not from the arguments, so they
    // must still show it when the script is built.
    const std::string s = TextoCampo("AP_Sucursal"), n = TextoCampo("AP_Numero"),
                      l = TextoCampo("AP_Letra");
    script += "UPDATE MV_ASIENTOS SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = " + V(s) +
              " AND NUMERO = " + V(n) + " AND LETRA = " + V(l) + cr;
    // Takes out the entries that name the NCPE as their origin, by its joined key. As the last
    // possible statement it needs no carriage return.
    script += "DELETE MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE' AND CPTE_ORIGEN = " + V(s + n + l);
  }
  return script;
}

// Returns true when the script call leaves fallo false. The two trail calls around it do not
// affect the result.
bool FrmMvTrakos::AnulacionCompleta(std::string_view TC, std::string_view sucursal,
                                    std::string_view Numero, std::string_view letra) {
  DB_Dll& db = gDB();
  const std::string id = std::string(sucursal) + std::string(Numero) + std::string(letra);
  // Registered before the script is built or run, so the attempt is reported even if the removal
  // then fails.
  RegistraAbmCpte(db, TC, id, "0", false, false, true, NombrePrograma());
  std::string proceso = "Inicia Anulacion Automatica";
  RegistraErrorAuxErr(db, std::string(TC) + " " + id, proceso, 0, "");
  const std::string script = ScriptAnulacion(TC, sucursal, Numero, letra);
  bool fallo = false;
  long nativo = 0;
  gActualizarDatosScript2(db, script, fallo, nativo);
  proceso = "Eliminacion Automatica";
  // The full script text is logged whether or not it failed, because fallo is looked at only in
  // the return.
  RegistraErrorAuxErr(db, script, proceso, 0, "");
  return !fallo;
}

void FrmMvTrakos::ControlCptes(const std::string& Mensaje) {
  try {
    // Append mode keeps the earlier lines, and binary mode writes "\r\n" as it stands, where
    // Windows text mode would double the carriage return. The content is plain tab-separated text
    // in spite of the extension.
    std::ofstream f(RutaEnCarpetaPrograma("CtCpteER.xls"), std::ios::app | std::ios::binary);
    if (!f) return;
    f << gDB().gUsuario << '\t' << TextoCampo("FECHA") << '\t' << FNTC() << '\t'
      << TextoCampo("SUCURSAL") << '\t' << TextoCampo("NUMERO") << '\t' << TextoCampo("LETRA")
      << '\t' << TotalComprobante << '\t' << Fecha::Ahora().TextoFechaHora() << '\t' << Mensaje
      << "\r\n";
  } catch (...) {
    // A trail that cannot be written gets no line.
  }
}

void FrmMvTrakos::RegistraEventosVsC(const std::string& Mensaje) {
  try {
    std::ofstream f(RutaEnCarpetaPrograma("EVENTVSC.LOG"), std::ios::app | std::ios::binary);
    if (!f) return;
    const Fecha ahora = Fecha::Ahora();
    // Keeps the first five characters of the time, "14:35" from a text such as "14:35:20". No
    // separator is written before the program name or before Mensaje, so a caller that wants a
    // space there must bring it.
    f << ahora.TextoFechaCorta() << " " << ahora.TextoHora().substr(0, 5) << NombrePrograma()
      << gUtil().CompletaCodigo(TipoCpteActual, 4) << " " << ClaveCpteActual << Mensaje << "\r\n";
  } catch (...) {
  }
}
