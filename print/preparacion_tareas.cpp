// Task rows of a prepared voucher ("TA"): one per task line, or, when one
// task is asked for and the voucher has no line of it, one per entry of that
// task's diary. A line with an additional text prints it below its
// description (a short RTF fragment, as the report forms expect).
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "print/impresion_p.h"
#include "print/preparacion_impresion.h"
#include "session/mod_global.h"

using namespace impresion_p;

void PreparacionImpresion::EscribeTarea(const std::map<std::string, Variant>& r, bool diario) {
  const std::string d = Recorta(T(ValorDe(r, "Descripcion")));
  const std::string x = T(ValorDe(r, diario ? "Observaciones" : "descripcionadicional"));
  const std::string descripcion =
      gUtil().LimpiaTexto(Recorta(x)).empty() ? d : "{\\rtf1\\ansi\\deff0 " + d + "\r\n" + " " + x;
  std::string horas = "      ";
  if (!(tc_ == "OT" && noMostrarImportesOT_)) {
    // A line without minutes is a task of no time ("00:00"), not a lost line.
    const Variant minutos = ValorDe(r, diario ? "Minutos" : "Horas");
    int32_t h = 0, resto = 0;
    horas = ModGlobal::MinutosAHoras(minutos.IsNull() || minutos.IsEmpty() ? Variant(0) : minutos,
                                     h, resto, false);
  }
  const auto importe = [&](const char* c) {
    return diario ? std::string("0") : ModGlobal::FmtMoneda(T(ValorDe(r, c)), -1, false);
  };
  Ejecuta(Clave()
              .Texto("Tipo", "TA")
              .Texto("Columna1", Recorta(T(ValorDe(r, "IDTAREA"))))
              .Texto("Columna2", descripcion)
              .Texto("Columna3", " ")
              .Texto("Columna4", horas)
              .Texto("Columna5", importe("ValorHora"))
              .Texto("Columna6", importe("Total"))
              .Texto("Columna7", importe("valorHora_S_Iva"))
              .Insert("AUX_MV_CPTE"),
          "ArmaTareas");
}

void PreparacionImpresion::ArmaTareas() {
  const std::string tarea = p_.IdTarea;
  const auto lineas = FilasDe(
      "SELECT * FROM V_MV_CPTETAREAS  " + filtro_ +
      (Recorta(tarea).empty() ? std::string() : " and idtarea = " + Q(tarea)) + " ORDER BY ID ");
  const std::string t = Recorta(tc_);
  tituloSeccion_ = (IgualesSinCaso(t, "PR") || IgualesSinCaso(t, "OT"))
                       ? "Detalles de Tareas a Realizar"
                       : "Detalles de Tareas Realizadas";
  if (!lineas.empty()) {
    ArmaTituloSeccion();
    for (const auto& r : lineas) Intenta([&] { EscribeTarea(r, false); });
    return;
  }
  if (Recorta(tarea).empty()) return;
  const auto diario = FilasDe("SELECT * FROM V_MV_DIARIOS " + filtro_ +
                              " and idtarea = " + Q(tarea) + " ORDER BY ID ");
  ArmaTituloSeccion();
  for (const auto& r : diario) Intenta([&] { EscribeTarea(r, true); });
}
