// The checks before a save, the task lines of a voucher and its discount
// with VAT.
#include <cmath>

#include "data/db_dll.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/regional.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace save_p;
namespace S = ColServicios;

namespace {

// A setting as the operator knows it: as stored, "" when missing.
std::string Valor(std::string_view clave) {
  const std::string v = ModGlobal::Cfg(clave);
  return Recorta(v).empty() ? std::string() : v;
}

// A time as typed in a task line: a time of day, "h:mm" or a number of hours.
bool EsTiempo(const std::string& texto) {
  const std::string t = Recorta(texto);
  // Blank is accepted as no time given. Dates and plain numbers are settled here, so only texts
  // with a colon can still pass below.
  if (t.empty() || Fecha::EsFecha(t) || TipoImporte::TryFromTexto(t)) return true;
  const size_t dos = t.find(':');
  if (dos == std::string::npos) return false;
  const std::string h = t.substr(0, dos), m = t.substr(dos + 1);
  const auto digitos = [](const std::string& x) {
    return !x.empty() && x.find_first_not_of("0123456789") == std::string::npos;
  };
  // Only digits are asked for, with no range: "120:30" passes, while "8:" fails for its empty
  // minutes.
  return digitos(h) && digitos(m);
}

}  // namespace

// Each failed check overwrites the message of the one before, so the operator is told the last
// failure. With both the depot and the stock reason missing from their tables, the reason is
// named.
bool EscritoresVenta::ValidacionesPrevias(std::string& Mensaje) {
  Mensaje.clear();
  if (Recorta(estado_.Campo("IDDEPOSITO")).empty() && Cfg("DEPOSITODEFAULT").empty())
    Mensaje = "Debe configurar el Deposito por Omision";
  if (Cfg("MOTIVOSTOCKDEFAULT").empty()) Mensaje = "Debe configurar el Motivo de Stock por Omision";
  std::string motivo;
  bool modifica = false;
  // The user's own depot is looked up only when the default one is not in the table; either is
  // enough to pass.
  if (!BuscaRegistro(gDB(), "V_TA_DEPOSITO", Cfg("DEPOSITODEFAULT"), "IdDeposito") &&
      ModGlobalConsultas::ObtieneDepositoUsuario(gUsuarioActual, false, motivo, modifica).empty()) {
    Mensaje = "Debe dar de Alta el Deposito " + Valor("DepositoDefault") + " Desde Tablas";
  }
  if (!BuscaRegistro(gDB(), "V_TA_MOTIVOSTOCK", Cfg("MotivoStockDefault"), "IdMotivoStock"))
    Mensaje =
        "Debe dar de Alta el Motivo de Stock " + Valor("MotivoStockDefault") + " Desde Tablas";
  return Mensaje.empty();
}

// Builds one statement per task row: the fields are gathered through AgregaCampoValor and
// ArmaSentenciaSQL turns them into a list entry. A row's checks all run before its first field is
// gathered, so a refused row leaves no half-filled set, though entries of earlier rows are already
// in the list.
void EscritoresVenta::Actualiza_Tareas(std::vector<std::string>& ListaDeSentencias,
                                       std::string_view TC, std::string_view SucNroLetra,
                                       const TablaCeldas& Servicios) {
  for (int fila = 1; fila < Servicios.Rows(); ++fila) {
    const auto celda = [&](int col) -> const std::string& {
      return Servicios.TextMatrix(fila, col);
    };
    if (celda(S::IdTarea).empty()) continue;
    // A number cell that is no number would be stored as 0: it is refused.
    for (int col : {S::ValorHora, S::Total, S::ImporteSinIVA, S::TasaIVA}) {
      if (!Recorta(celda(col)).empty() && !TipoImporte::TryFromTexto(celda(col))) {
        throw ErrorEjecucion(errnum::TypeMismatch, "La tarea de la línea " + std::to_string(fila) +
                                                       " tiene un número inválido: '" + celda(col) +
                                                       "'");
      }
    }
    const double minutos = ModGlobal::HorasAMinutos(celda(S::HorasEstimadas), "HHHH", "MM", false);
    // The sign is tested on the converted minutes because EsTiempo accepts any number, a negative
    // one included.
    if (minutos < 0 || !EsTiempo(celda(S::HorasEstimadas))) {
      throw ErrorEjecucion(errnum::TypeMismatch, "Las horas de la tarea de la línea " +
                                                     std::to_string(fila) + " no son válidas: '" +
                                                     celda(S::HorasEstimadas) + "'");
    }
    const TipoImporte tasa = gUtil().TextoAMoneda(celda(S::TasaIVA));
    AgregaCampoValor("TC", Ajusta(TC, 4), "'", true);
    AgregaCampoValor("IdComprobante", SucNroLetra, "'", false);
    AgregaCampoValor("IdComplemento", "0", "'", false);
    AgregaCampoValor("IdTarea", Ajusta(celda(S::IdTarea), 4), "'", false);
    // Texts of a task line lose their apostrophes.
    AgregaCampoValor("Descripcion", gUtil().QuitaCaracteres(Recorta(celda(S::Descripcion)), "'"),
                     "'", false);
    AgregaCampoValor("DescripcionAdicional",
                     gUtil().QuitaCaracteres(Recorta(celda(S::ObservAdic)), "'"), "'", false);
    // The Horas column receives the converted minutes, not the text typed in the cell.
    AgregaCampoValor("Horas", TextoNumeroSql(minutos), "@", false);
    AgregaCampoValor("ValorHora", celda(S::ValorHora), "@", false);
    AgregaCampoValor("ValorHora_S_IVA", celda(S::ImporteSinIVA), "@", false);
    AgregaCampoValor("Total", celda(S::Total), "@", false);
    // The sign is dropped, so a mark held as -1 is stored as 1.
    AgregaCampoValor("Exento", TextoNumeroSql(std::fabs(ValorNumerico(celda(S::Exento)))), "'",
                     false);
    // A rate other than 0, such as 10.5, is stored as the line's own; with 0 the general rate of
    // the screen takes its place.
    AgregaCampoValor(
        "AlicIVA",
        tasa != TipoImporte(0) ? tasa.Texto() : Regional::TextoDoble(estado_.AlicIvaGeneral), "@",
        false);
    // The sequence is the grid row, so skipped rows leave gaps: tasks in rows 1 and 3 are stored
    // as 1 and 3.
    AgregaCampoValor("Secuencia", std::to_string(fila), "@", false);
    ArmaSentenciaSQL(gCamposSQL, ListaDeSentencias, "V_MV_CPTETAREAS", false);
  }
}

// The discount is what the parts with their taxes exceed the total by. With goods of 100, their
// VAT of 21, nothing else and a total of 108.90, it gives 12.10; with a total of 121 it gives 0.
TipoImporte EscritoresVenta::fnImpDtoConIVA() const {
  const clsTotales& t = totales_;
  // The other concepts carry their VAT as the printer prints them (a card
  // surcharge among them, which the discount does not reach).
  return t.mRepuestosSinIVA + t.mServiciosSinIVA + t.mOtrosSinIVA + t.mImporteIVAInsumos +
         t.mImporteIVAOtros + t.mImpuestoInterno - t.mImpuestoITC + t.mPercepcionIVA +
         t.mPercepcionIBrutos - t.mTotal;
}
