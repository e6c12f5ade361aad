// Printing an accounting entry: the print job (report layout, record
// selection, named values, destination) handed to the report layer's
// runner, which the report layer installs with ast::FijaImpresorAsientos.
#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

// Describes the printing of an accounting entry as a job and passes it to a replaceable runner.
// DatosImpresionAsiento fills the job without running its query, so it can be used without
// printing; ImprimeAsiento builds the same job and gives it to the runner. The runner sits in one
// function-local static shared by all callers and starts empty, so FijaImpresorAsientos has to
// install one before the first print.
ImpresorAsientos& Impresor() {
  static ImpresorAsientos impresor;
  return impresor;
}

// A value between single quotes for the report engine's formulas.
std::string Citado(const Variant& v) { return DB_Dll::SQLValue(v, "'"); }

}  // namespace

TrabajoImpresionAsiento ast::DatosImpresionAsiento(std::string_view TC, std::string_view Sucursal,
                                                   std::string_view Numero, std::string_view Letra,
                                                   std::string_view MesOperativo,
                                                   std::string_view NroAsiento,
                                                   const Variant& Periodo, bool PorCentroCosto,
                                                   bool Pantalla, bool Formato80mm) {
  TrabajoImpresionAsiento t;
  // Null, empty and zero periods all count as no period; the selection then rests on the voucher
  // identity alone, and the month and entry number are ignored.
  const bool conPeriodo = NumeroDe(Periodo) != 0;
  const std::string voucher =
      "{MV_ASIENTOS.TC} = " + Citado(Variant(Recorta(TC))) +
      " AND {MV_ASIENTOS.SUCURSAL} = " + Citado(Variant(Recorta(Sucursal))) +
      " AND {MV_ASIENTOS.NUMERO} = " + Citado(Variant(Recorta(Numero))) +
      " AND {MV_ASIENTOS.LETRA} = " + Citado(Variant(Recorta(Letra)));
  // The month and the entry number go in as numbers, whatever text they came in.
  const std::string mes = NumeroSql(ast_p::Numero(MesOperativo));
  // The ast_p:: qualifier is required because the parameter Numero hides the helper of that name.
  const std::string asiento = NumeroSql(ast_p::Numero(NroAsiento));
  // This filter is in the report engine's syntax and SentenciaFilas below repeats its conditions
  // in SQL, so a change to one belongs in the other too.
  t.FormulaSeleccion = conPeriodo ? "{MV_ASIENTOS.PERIODO} = " + Citado(Periodo) + " AND " +
                                        voucher + " AND {MV_ASIENTOS.MES_OPERATIVO} = " + mes +
                                        " AND {MV_ASIENTOS.NUMERO ASIENTO} = " + asiento
                                  : voucher;
  t.Pantalla = Pantalla;
  // Cost-centre printing takes precedence over the 80 mm layout, and is the one case that names a
  // second report.
  if (PorCentroCosto) {
    t.Reporte = "AsientoCCosto";
    t.SegundoReporte = "AsientoSueldosCC";
  } else {
    t.Reporte = Formato80mm ? "Asientos_80mm" : "Asientos";
  }
  // Doubling the apostrophes keeps the company name inside its quoted literal: D'Oro becomes
  // 'D''Oro'.
  t.Formulas = {"EMPRESA = '" + gUtil().Reemplaza(Cfg("NOMBRE"), "'", "''") + "'",
                "ENQUEMONEDA = '1'"};
  t.SentenciaFilas = "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = " + Q(Ajusta(TC)) +
                     " AND SUCURSAL = " + Q(Recorta(Sucursal)) +
                     " AND NUMERO = " + Q(Recorta(Numero)) + " AND LETRA = " + Q(Recorta(Letra));
  if (conPeriodo)
    t.SentenciaFilas += " AND PERIODO = " + NumeroSql(NumeroDe(Periodo)) +
                        " AND MES_OPERATIVO = " + mes + " AND [NUMERO ASIENTO] = " + asiento;
  // Added last because the optional period conditions must come before the ordering.
  t.SentenciaFilas += " ORDER BY SECUENCIA";
  return t;
}

void ast::ImprimeAsiento(std::string_view TC, std::string_view Sucursal, std::string_view Numero,
                         std::string_view Letra, std::string_view MesOperativo,
                         std::string_view NroAsiento, const Variant& Periodo, bool PorCentroCosto,
                         bool Pantalla, bool Formato80mm) {
  // The job is built before the runner is checked, since the error text names its report.
  const TrabajoImpresionAsiento t =
      DatosImpresionAsiento(TC, Sucursal, Numero, Letra, MesOperativo, NroAsiento, Periodo,
                            PorCentroCosto, Pantalla, Formato80mm);
  if (!Impresor())
    throw ErrorEjecucion(
        5, "No hay un generador de reportes para imprimir el asiento " + t.Reporte + ".");
  Impresor()(t);
}

// Hands back the previous runner so the caller can restore it later; installing an empty one makes
// ImprimeAsiento throw.
ImpresorAsientos ast::FijaImpresorAsientos(ImpresorAsientos impresor) {
  ImpresorAsientos anterior = std::move(Impresor());
  Impresor() = std::move(impresor);
  return anterior;
}
