// The look-up mask routines of ModGlobalConsultas; the file itself is
// RegMascaraConsulta's (mascara_consulta.h).
#include "lookup/anchos_columnas.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Recorta;

// Shared by the routines below: ArmaCamposConsulta leaves here the last record it looked at,
// matching or not, and the two appending routines a record they hand to the file.
RegMascaraConsulta ModGlobalConsultas::gMascaraConsulta;

void ModGlobalConsultas::InstalaEnLaSesion() {
  // The paths are read when the lambda runs, not when it is registered, so they may still be unset
  // at this point.
  ModGlobal::FijaCreaMascarasConsultas([] { CreaMascarasConsultas(); });
}

void ModGlobalConsultas::CreaMascarasConsultas() {
  const std::vector<RegMascaraConsulta> registros = RegMascaraConsulta::PorDefecto();
  std::string ruta = gConsultas().gRutaMascaraConsultas;
  if (ruta.empty()) ruta = gParametrosConsultas.gRutaMascaraConsultas;
  // The defaults are appended, not merged: on a file that already has them a second set follows
  // the first, and the earlier records go on being served.
  if (!RegMascaraConsulta::Agrega(ruta, registros))
    throw ErrorEjecucion(errnum::PathNotFound, "No se pudo crear el archivo " + ruta, "ModGlobal");
  gMascaraConsulta = registros.back();
}

void ModGlobalConsultas::AgregaMascaraTropa(std::string_view Tabla) {
  struct Tropa {
    const char* tabla;
    const char* nombre;
    const char* campos;
    const char* anchos;
  };
  // Each entry pairs its columns with as many widths, 7 with 7 and 9 with 9, so a column added or
  // removed needs the same change in the widths.
  static constexpr Tropa kTropas[] = {
      {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
       "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
      {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
       "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
  };
  const std::string ruta = RutaEnCarpetaPrograma("CONSULTAS.QDL");
  for (const Tropa& t : kTropas) {
    // The two names differ, so at most one entry matches; the record then keeps the caller's
    // spelling of the table, which later searches ignore.
    if (!IgualesSinCaso(Tabla, t.tabla)) continue;
    gMascaraConsulta = {t.nombre, std::string(Tabla), t.campos, ""};
    // The widths are written only after the record is in the file, so a failed append leaves no
    // widths line for a missing mask.
    if (!RegMascaraConsulta::Agrega(ruta, {gMascaraConsulta})) return;
    GrabaMascaraLargos(Tabla, t.anchos);
  }
}

bool ModGlobalConsultas::GrabaMascaraLargos(std::string_view Tabla, std::string_view Anchos) {
  return AnchosColumnas::Graba(AnchosColumnas::Ruta(), Tabla, Anchos);
}

void ModGlobalConsultas::ArmaCamposConsulta(std::string_view Tabla, std::string& Campos,
                                            std::string& CampoClave) {
  CampoClave.clear();
  const bool esStk = IgualesSinCaso(Recorta(Tabla), "STK_MA_ARTICULOS");
  const bool esArticulos = esStk || IgualesSinCaso(Recorta(Tabla), "V_MA_ARTICULOS");
  bool porArticulos = false;
  bool tomado = false;
  for (const RegMascaraConsulta& r :
       RegMascaraConsulta::LeeArchivo(gConsultas().gRutaMascaraConsultas)) {
    // Copied because `r` ends with the loop, while the column list is built from the buffer
    // afterwards.
    gMascaraConsulta = r;
    const std::string tabla = r.TablaLimpia();
    if (IgualesSinCaso(tabla, Recorta(Tabla))) {
      tomado = true;
    } else if (esStk && IgualesSinCaso(tabla, "V_MA_ARTICULOS")) {
      // For the stock table the first record of either name wins; only the article one sets
      // porArticulos and so gets the deposit columns added below.
      tomado = porArticulos = true;
    }
    if (tomado) break;
  }
  if (tomado) {
    std::string c;
    if (esArticulos) {
      c = gUtil().ValorATexto(gMascaraConsulta.Campos);
      // The closing bar goes before the replacement, or it would become a prefix with no column:
      // "|A|B|" turns into ",V_MA_ARTICULOS.A,V_MA_ARTICULOS.B", and the key is then
      // "V_MA_ARTICULOS.A".
      if (!c.empty() && c.back() == '|') c.pop_back();
      c = Recorta(gUtil().Reemplaza(c, "|", esStk ? ",STK_MA_ARTICULOS." : ",V_MA_ARTICULOS."));
    } else {
      c = Recorta(gUtil().Reemplaza(gMascaraConsulta.Campos, "|", ","));
    }
    if (!c.empty() && c.front() == ',') c.erase(0, 1);
    if (!c.empty() && c.back() == ',') c.pop_back();
    // With a single column there is no comma, and substr up to npos takes the whole list as key.
    const size_t coma = c.find(',');
    CampoClave = c.substr(0, coma);
    if (porArticulos) c += gMostrarStockEnConsultas ? ",Deposito,Stock,PuntoPedido" : ",Deposito";
    Campos = c;
  }
  // Without a record Campos still holds what the caller passed in; only a blank one becomes "*".
  if (Recorta(Campos).empty()) Campos.assign(1, '*');
}
