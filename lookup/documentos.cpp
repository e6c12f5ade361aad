// Document types and the CUIT check of ModGlobalConsultas.
#include <array>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Recorta;

namespace {

// Recognises CUIT and CUIL document types, checks the numbers and finds the name and CUIT to use
// for a business unit. A type is known by its description, not its code: Normaliza trims and
// upper-cases it, and it must then equal one of these spellings exactly. ValidaCuit joins the two
// checks, testing the number only when the type calls for it.
constexpr std::array<const char*, 4> kCuit{"CUIT.", "CUIT", "C.U.I.T.", "C.U.I.T"};
constexpr std::array<const char*, 4> kCuil{"CUIL.", "CUIL", "C.U.I.L.", "C.U.I.L"};

bool EnLista(const std::string& d, const std::array<const char*, 4>& lista) {
  for (const char* x : lista)
    if (d == x) return true;
  return false;
}

std::string Normaliza(const Variant& v) { return Recorta(MayusculasUtf8(v.ComoTexto())); }

}  // namespace

bool ModGlobalConsultas::EsTipoDocCuit(std::string_view TipoDoc) {
  const std::string d = Normaliza(
      gDB().DatosTabla("TA_TIPODOCUMENTO", TipoDoc, "Descripcion", "Codigo", DB_Dll::kTexto, {}, true,
                       false));
  return EnLista(d, kCuit) || EnLista(d, kCuil);
}

bool ModGlobalConsultas::CuitValido(std::string_view Cuit) {
  const std::string copia = gUtil().QuitaCaracteres(gUtil().QuitaCaracteres(Cuit, "-", "/", "."), " ");
  // Exactly eleven digits: two of kind, eight of number and the check digit.
  if (copia.size() != 11) return false;
  static constexpr int kPesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
  int suma = 0;
  for (size_t i = 0; i < copia.size(); ++i) {
    if (copia[i] < '0' || copia[i] > '9') return false;
    // Each digit is multiplied by its weight and the total must be a multiple of 11: 20-00000000-1
    // gives 2*5 + 1*1 = 11 and passes, while the same number ending in 2 gives 12 and fails.
    suma += (copia[i] - '0') * kPesos[i];
  }
  return suma % 11 == 0;
}

bool ModGlobalConsultas::ValidaCuit(std::string_view Cuit, std::string_view TipoDoc) {
  // Numbers of other document types are accepted without a check.
  if (!EsTipoDocCuit(TipoDoc)) return true;
  return CuitValido(Cuit);
}

std::string ModGlobalConsultas::ObtieneTipoDocCuit() {
  Recordset rs;
  std::string codigo;
  consultas::Abre("SELECT * FROM TA_TIPODOCUMENTO", rs);
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(errnum::ObjectClosed, "No se pudo leer TA_TIPODOCUMENTO", "ModGlobal");
  for (; !rs.Eof(); rs.MoveNext()) {
    // Only the CUIT spellings count here, so a CUIL row is passed over; with no match the code
    // stays empty.
    if (EnLista(Normaliza(rs("Descripcion").Value()), kCuit)) {
      codigo = Recorta(gUtil().NuloATexto(rs("Codigo").Value()));
      break;
    }
  }
  gDB().CierraRecordset(rs);
  return codigo;
}

void ModGlobalConsultas::ObtieneRazonSocialCuit(std::string_view UnidadNegocio,
                                                std::string& RazonSocial, std::string& Cuit) {
  if (!UnidadNegocio.empty()) {
    Recordset rs;
    if (gDB().ExisteEnTabla("v_ta_unidadNegocio", gUtil().CompletaCodigo(UnidadNegocio, 4), "codigo",
                            &rs, DB_Dll::kTexto, {}, true)) {
      RazonSocial = gUtil().NuloATexto(rs("razon_social").Value());
      Cuit = gUtil().NuloATexto(rs("CUIT").Value());
      // Dropping the name makes both values come from the settings below, so a unit's name is
      // never paired with the general CUIT.
      if (Cuit.empty()) RazonSocial.clear();
    }
  }
  if (RazonSocial.empty()) RazonSocial = ModGlobal::Cfg("NOMBRE");
  if (Cuit.empty()) Cuit = ModGlobal::Cfg("cuit");
}
