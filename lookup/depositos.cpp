// Deposits, fiscal periods, tasks and dispatches of ModGlobalConsultas.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Q;
using consultas::Recorta;

namespace {

// Finds the deposit for a user, checks a deposit against a business unit, and reads fiscal
// periods, task permissions and dispatch data. The recordsets open through AbreOFalla, which
// raises an error when one did not open, so that a false result means no row and not a failed
// read. PuedeModificarImporte is the exception: it works in Pasos steps and answers false unless a
// row says otherwise.
bool AbreOFalla(const std::string& sql, Recordset& rs) {
  const bool fila = consultas::Abre(sql, rs);
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(errnum::ObjectClosed, "No se pudo leer: " + sql, "ModGlobal");
  return fila;
}

}  // namespace

std::string ModGlobalConsultas::ObtieneDepositoUsuario(std::string_view Usuario, bool Diferencia,
                                                       std::string& Motivo,
                                                       bool& ModificaDiferencias) {
  const std::string centro = Recorta(ModGlobal::Cfg("DEPOSITO_CENTRODISTRIBUCION"));
  const std::string defecto = Recorta(ModGlobal::Cfg("DepositoDefault"));
  const std::string deUsuario = gUtil().NuloATexto(gDB().DatosTabla(
      "TA_USUARIOS", Usuario, "IDDEPOSITO", "NOMBRE", DB_Dll::kTexto, {}, true, false));
  std::string unidad = gUtil().NuloATexto(gDB().DatosTabla(
      "TA_USUARIOS", Usuario, "UNEGOCIO", "NOMBRE", DB_Dll::kTexto, {}, true, false));
  // The user's own unit comes first; the general setting is used only when that is blank.
  if (Recorta(unidad).empty()) unidad = ModGlobal::Cfg("UNEGOCIO");

  std::string candidato;
  Recordset rs;
  // A unit whose associated deposit is not Null (an empty text too) names
  // the deposit, the motive and the changes flag; its deposits are not walked.
  if (AbreOFalla("Select * from v_ta_unidadnegocio  with(nolock)  where codigo = " +
                     Q(gUtil().CompletaCodigo(unidad, 4)) +
                     " and (not depositosasociados is null or depositosasociados <> '')",
                 rs)) {
    // An empty text is possible here, and the return at the end then falls back to the user's
    // deposit.
    candidato = gUtil().NuloATexto(rs(Diferencia ? "IDDEPOSITODIF" : "DEPOSITOSASOCIADOS").Value());
    Motivo = gUtil().NuloATexto(rs("MOTIVOPARADIFERENCIAS").Value());
    const Variant modifica = rs("MODIFICADIFERENCIAS").Value();
    // The flag handed back is the opposite of the stored one: a stored true gives false, while
    // Null or an empty text gives true.
    ModificaDiferencias =
        modifica.IsNull() || modifica.ComoTexto().empty() ? true : !modifica.ComoBooleano();
    gDB().CierraRecordset(rs);
  } else if (AbreOFalla("Select * from @admin_v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = " +
                            Q(unidad) + " ORDER BY IDDEPOSITO",
                        rs)) {
    bool vistoDefecto = false;
    // Rows come in IDDEPOSITO order, and the walk ends at the distribution centre or the user's
    // deposit, whichever is met first. The default is only remembered, since a later row may still
    // match. Without a match, `candidato` is left holding the last row's deposit.
    for (; !rs.Eof(); rs.MoveNext()) {
      candidato = gUtil().NuloATexto(rs("IdDeposito").Value());
      const std::string c = Recorta(candidato);
      if (IgualesSinCaso(c, centro)) {
        candidato = centro;
        break;
      }
      if (IgualesSinCaso(c, Recorta(deUsuario))) {
        candidato = deUsuario;
        break;
      }
      if (IgualesSinCaso(c, defecto)) vistoDefecto = true;
    }
    // A default seen during the walk replaces any candidate but the distribution centre. With rows
    // 0001 (default), 0002 and 0003 and no other match, the walk ends on 0003 and the result is
    // 0001. A default listed after the row that ended the walk was not seen and does not count.
    if (!IgualesSinCaso(Recorta(candidato), centro) &&
        !IgualesSinCaso(Recorta(candidato), defecto) && !defecto.empty() && vistoDefecto)
      candidato = defecto;
  }
  return !candidato.empty() ? candidato : deUsuario;
}

bool ModGlobalConsultas::ValidaDepositoUnidadNegocio(std::string_view UnidadNegocio,
                                                     std::string_view Deposito) {
  Recordset rs;
  if (!AbreOFalla("Select * from v_ta_deposito  with(nolock)  where iddeposito = " +
                      Q(gUtil().CompletaCodigo(Deposito, 4)),
                  rs))
    return false;
  const std::string unidad = Recorta(gUtil().NuloATexto(rs("UnidadNegocio").Value()));
  gDB().CierraRecordset(rs);
  // A deposit without a unit is valid for every unit; an unknown deposit has already returned
  // false above.
  return unidad.empty() || IgualesSinCaso(unidad, Recorta(UnidadNegocio));
}

int16_t ModGlobalConsultas::ObtienePeriodoEjercicio(std::string_view FechaTexto) {
  const std::optional<Fecha> f = Fecha::Lee(FechaTexto);
  // Text that is not a date stops here, before any query, so 0 is left to mean that no fiscal year
  // covers the date.
  if (!f) throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "ModGlobal");
  const std::string d = f->TextoFecha();
  Recordset rs;
  int16_t periodo = 0;
  // Both limits are inclusive, so a year's first and last days belong to it. No order is asked
  // for, so if two years overlapped, whichever row came first would decide.
  if (AbreOFalla("Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= " + Q(d) +
                     " and [FECHA HASTA] >= " + Q(d),
                 rs)) {
    const Variant v = rs("Periodo").Value();
    if (v.IsNull()) {
      // A year without its period cannot number anything: the caller's error
      // handling deals with it.
      gDB().CierraRecordset(rs);
      throw ErrorEjecucion(94, "Uso no válido de Null", "ModGlobal");
    }
    periodo = static_cast<int16_t>(gUtil().TextoAEntero(v.ComoTexto()));
  }
  gDB().CierraRecordset(rs);
  return periodo;
}

bool ModGlobalConsultas::PuedeModificarImporte(std::string_view Tarea) {
  Pasos p("PuedeModificarImporte", ModGlobal::InformaError);
  bool puede = false;
  Recordset rs;
  bool fila = false;
  p([&] {
    std::string sql = "SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = " +
                      Q(gUtil().CompletaCodigo(Recorta(Tarea), 4));
    gDB().AbrirRecordset(sql, rs, &gDB().gCnn, 0, 1, -1, true);
    // A recordset just opened stands at Bof only when it is empty. `fila` starts false, so the
    // next step reads the column only after a row was really found.
    fila = rs.State() == ad::StateOpen && !rs.Bof();
  });
  p([&] {
    if (fila) puede = rs("modificavalor").Value().ComoBooleano();
  });
  p([&] { gDB().CierraRecordset(rs); });
  return puede;
}

void ModGlobalConsultas::ObtieneDatosDespacho(std::string_view Lote, std::string& ControladoPor,
                                              std::string& Origen) {
  Recordset rs;
  // SQL Server ignores trailing blanks when comparing with "=", so the blank added to the lot does
  // not prevent a match.
  if (AbreOFalla(
          " select * from stk_despachos where ltrim(rtrim(NroLote)) = " + Q(Recorta(Lote) + " "),
          rs)) {
    // A blank value leaves what the caller passed in `ControladoPor`, as does a lot that is not
    // found.
    const std::string controlado = Recorta(gUtil().NuloATexto(rs("ControladoPor").Value()));
    if (!controlado.empty()) ControladoPor = controlado;
    // Descripcion decides whether `Origen` is replaced, but the text written is IdOrigen.
    if (!Recorta(gUtil().NuloATexto(rs("Descripcion").Value())).empty())
      Origen = Recorta(gUtil().NuloATexto(rs("IdOrigen").Value()));
  }
  gDB().CierraRecordset(rs);
}
