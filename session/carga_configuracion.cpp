// The settings load: copies the settings table and the signed-in user's row
// into the session globals (globales.h) once the main connection is open.
//
// Every key is read with ModGlobal::Cfg, which gives " " for a key without
// a row. The conversions, per key as listed below:
//   SI          true when the value as read is "SI" in any case (" SI" is false);
//   SI trimmed  true when the trimmed value is "SI" in any case;
//   not NO      true when the trimmed value is not empty and the value as
//               read is not "NO" in any case (so " NO" is true);
//   text        the value trimmed; raw: as read;
//   whole       the leading number, rounded to a 16-bit integer;
//   amount      the trimmed value read as an amount;
//   colour      the value read as an amount, as a 32-bit whole number.
// Every failing step is skipped and its global keeps its previous value; the
// failure goes to the error log. The confidentiality setting that cannot be
// read restricts: the administrators' synonyms stay closed.
#include <cstdlib>
#include <ctime>
#include <functional>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::EnteroCorto;
using texto_sesion::Recorta;

namespace {

bool Si(std::string_view clave) { return IgualesSinCaso(ModGlobal::Cfg(clave), "SI"); }
bool SiRecortado(std::string_view clave) {
  return IgualesSinCaso(Recorta(ModGlobal::Cfg(clave)), "SI");
}
bool NoEsNo(std::string_view clave) {
  return !Recorta(ModGlobal::Cfg(clave)).empty() && !IgualesSinCaso(ModGlobal::Cfg(clave), "NO");
}
std::string Texto(std::string_view clave) { return Recorta(ModGlobal::Cfg(clave)); }
int16_t Entero(std::string_view clave) { return EnteroCorto(ModGlobal::Cfg(clave)); }
TipoImporte Importe(std::string_view clave) {
  return gUtil().TextoAMoneda(Recorta(ModGlobal::Cfg(clave)));
}
int32_t Color(std::string_view clave) {
  const int64_t v =
      gUtil().TextoAMoneda(ModGlobal::Cfg(clave)).Redondea(0).Raw() / TipoImporte::kEscala;
  if (v < INT32_MIN || v > INT32_MAX) throw ErrorEjecucion(errnum::Overflow, "Desbordamiento");
  return static_cast<int32_t>(v);
}

}  // namespace

std::vector<std::string>& ModGlobal::ProgramasDeVentas() {
  static std::vector<std::string> programas = {"pdv", "RM512qt", "V_MV_TRAKOS"};
  return programas;
}

void ModGlobal::CargaConfiguracion(std::string_view CarpetaPrograma) {
  Pasos p = PasosAnotados("CargaConfiguracion", ArchivoLogErrores());
  p([] { std::srand(static_cast<unsigned>(std::time(nullptr))); });
  gTablaConfiguracion = "ta_configuracion";
  p([] { gMostrarStockEnConsultas = Si("MostrarStockenConsultas"); });
  p([] { gTituloClientes = Texto("TituloClientes"); });
  p([] { gTituloProveedores = Texto("TituloProveedores"); });
  p([] { gExigeClaveConsultaLike = Si("EXIGECLAVECONSULTALIKEARTICULOS"); });
  p([] { gUsaConsultaLike = Si("UsaConsultaLike"); });
  p([] { gCantidadDecimales = Cfg("CantidadDecimales"); });
  p([] {
    bool leida = false;
    const std::string valor = CfgLeida("SS_CONFIDENCIALIDAD", leida);
    gConfidencialidad = !leida || IgualesSinCaso(valor, "SI");
    if (!leida)
      throw ErrorEjecucion(errnum::ObjectClosed,
                           "No se pudo leer SS_CONFIDENCIALIDAD: se aplica la confidencialidad",
                           "CargaConfiguracion");
  });
  p([] {
    bool deVentas = false;
    for (const std::string& nombre : ProgramasDeVentas())
      deVentas = deVentas || IgualesSinCaso(nombre, NombrePrograma());
    if (deVentas && texto_sesion::ValorNumerico(Cfg("CantidadDecimalesTrakos")) > 0)
      gCantidadDecimales = Cfg("CantidadDecimalesTrakos");
  });
  p([] { gUsaMultiplesMonedas = Si("UsaMultilesMonedas"); });
  p([] { gUsaFacturaProforma = Si("UsaFacturaProforma"); });
  p([] { gUsaStockUdKg = Si("USA_STK_STOCK_UDKG"); });
  p([] {
    Recordset rs;
    gDB().AbrirRecordset("Select * from ta_usuarios  with(nolock)  where Nombre = " +
                             DB_Dll::SQLValue(gUsuarioActual),
                         rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      gUnidadNegocio = gUtil().NuloATexto(rs("UNegocio").Value());
      const Variant proforma = rs("verproforma").Value();
      if (gUsaFacturaProforma && !proforma.IsNull()) gUsaFacturaProforma = proforma.ComoBooleano();
    }
    gDB().CierraRecordset(rs);
  });
  if (gUnidadNegocio.empty()) gUnidadNegocio = "   1";
  p([] { gUnidadM3 = Texto("UNIDADDEMEDIDA_M3"); });
  p([] { gUnidadBL = Texto("UNIDADDEMEDIDA_BL"); });
  p([] { gUnidadKG = Texto("UNIDADDEMEDIDA_KG"); });
  p([] { gPeriodo = Entero("PERIODO"); });
  p([] { gRazonSocialPorUneg = SiRecortado("RazonSocialPorUneg"); });
  p([] { gColorFondo = Color("CFondo"); });
  p([] { gColorLetra = Color("CLetra"); });
  if (gColorFondo == 0) gColorFondo = 16776960;  // cyan
  p([] { gModificaCPrecioV = NoEsNo("V_ModificaCPrecio"); });
  p([] { gMaderera = NoEsNo("MADERERA"); });
  const std::pair<std::string*, const char*> maderas[] = {
      {&gMadTiras, "MAD_TIRAS"}, {&gMadP2, "MAD_P2"},       {&gMadML, "MAD_ML"},
      {&gMadM2, "MAD_M2"},       {&gMadHojas, "MAD_HOJAS"}, {&gMadML_P2, "MAD_ML_P2"},
      {&gMadM2_P2, "MAD_M2_P2"}, {&gMadML_M2, "MAD_ML_M2"}};
  // Each pair taken whole: Debian's clang (14) refuses a lambda that
  // captures a structured binding, and the fuzz build uses it.
  for (const auto& par : maderas) p([&] { *par.first = Texto(par.second); });
  p([] { gMaxDto = Importe("MaxDto"); });
  p([] { gMaxDtoProforma = Importe("MaxDtoProforma"); });
  p([] { gPideClaveStockNeg = NoEsNo("PideClave_StockNeg"); });
  p([] { gPideClaveMarkUpBase = NoEsNo("PideClave_MarkUpBase"); });
  p([] { gPideClaveLimiteCredito = NoEsNo("PideClave_LimiteCredito"); });
  p([] { gBloqueoActivo = Si("SS_BloqueoActivo"); });
  p([] { gUtilizarFechaDia = Si("UTILIZARFECHADIA"); });
  p([] { gLoteAutomaticoIng = Si("AsignacionAutomaticaDeLoteING"); });
  p([] { gLoteAutomaticoIngOP = Si("AsignacionAutomaticaDeLoteINGOP"); });
  p([] { gCondIvaEmpresa = Entero("CONDIVAEMPRESA"); });
  p([] {
    if (gCondIvaEmpresa == 0) gCondIvaEmpresa = Entero("CONDIVA");
  });
  if (gCondIvaEmpresa == 0) gCondIvaEmpresa = 1;
}
