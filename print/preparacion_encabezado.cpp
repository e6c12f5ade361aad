// Header, footer and amount in words of a prepared voucher: the header
// observation ("EN") in a row of its own and on every row of the voucher,
// the footer observation ("PP") in a row of its own, and the total in words
// on every row. Texts keep their apostrophes (the quoting routine doubles them).
#include "print/impresion_p.h"
#include "print/preparacion_impresion.h"

using namespace impresion_p;

std::string PreparacionImpresion::PrimeraObservacion(const char* tipo, bool& hay) {
  const auto filas = FilasDe("SELECT * FROM V_MV_CPTE_Observ " + filtro_ +
                             " AND Tipo_Obs = " + Q(tipo) + " ORDER BY ID");
  hay = !filas.empty();
  return hay ? T(ValorDe(filas[0], "Observacion")) : std::string();
}

void PreparacionImpresion::ArmaEncabezado() {
  if (!Recorta(p_.IdTarea).empty()) return;
  bool hay = false;
  const std::string texto = PrimeraObservacion("EN", hay);
  Ejecuta(Clave().Texto("Tipo", "").Texto("Encabezado", hay ? texto : ".").Insert("Aux_MV_Cpte"),
          "ArmaEncabezado");
}

void PreparacionImpresion::ArmaPieDePagina() {
  if (!Recorta(p_.IdTarea).empty()) return;
  bool hay = false;
  const std::string texto = PrimeraObservacion("PP", hay);
  if (!hay) return;
  Ejecuta(Clave().Texto("Tipo", "").Texto("PieDePagina", texto).Insert("Aux_MV_Cpte"),
          "ArmaPieDePagina");
}

void PreparacionImpresion::ArmaImporteEnLetras() {
  Ejecuta("UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = " + Q(" " + importeLetras_) + CondicionFilas(),
          "ArmaImporteEnLetras");
}

void PreparacionImpresion::ActualizaEncabezado() {
  if (!Recorta(p_.IdTarea).empty()) return;
  bool hay = false;
  const std::string texto = PrimeraObservacion("EN", hay);
  Ejecuta("UPDATE Aux_MV_Cpte SET Encabezado=" + Q(hay ? texto : ".") + CondicionFilas(),
          "ActualizaEncabezado");
}
