// The local printer file "Printers.Fis" (this computer's fiscal printer) and
// the print settings of a voucher type (TA_CONFIG_IMP_CPTE): what the fiscal
// printer, the sales screen and the printing of vouchers read about which
// printer prints what on this computer.
#include <fstream>
#include <iterator>
#include <string>

#include "data/db_dll.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "session/texto_sesion_p.h"

using namespace texto_sesion;

RegImpresoraFiscal gImpresoraFiscal;

namespace {

constexpr const char* kArchivoImpresoras = "Printers.Fis";

// The fields of the record with their byte offsets and widths, in order.
struct CampoRegistro {
  std::string RegImpresoraFiscal::*campo;
  size_t desde, ancho;
};
constexpr CampoRegistro kCampos[] = {
    {&RegImpresoraFiscal::Clave, 0, 254},
    {&RegImpresoraFiscal::Modelo, 254, 150},
    {&RegImpresoraFiscal::Libre1, 404, 150},
    {&RegImpresoraFiscal::Puerto, 554, 5},
    {&RegImpresoraFiscal::ParametroModelo, 559, 5},
    {&RegImpresoraFiscal::Libre2, 564, 3},
    {&RegImpresoraFiscal::Libre3, 567, 1},
    {&RegImpresoraFiscal::Libre4, 568, 1},
    {&RegImpresoraFiscal::Libre5, 569, 1},
    {&RegImpresoraFiscal::Libre6, 570, 3},
    {&RegImpresoraFiscal::Libre7, 573, 1},
    {&RegImpresoraFiscal::LargoDatosCliente, 574, 3},
    {&RegImpresoraFiscal::LargoLineaTexto, 577, 3},
    {&RegImpresoraFiscal::CodigoEnDescripcion, 580, 1},
    {&RegImpresoraFiscal::TextoEnVariasLineas, 581, 1},
    {&RegImpresoraFiscal::Libre8, 582, 1},
    {&RegImpresoraFiscal::Libre9, 583, 2},
};

// The key this computer and user look for: "PC|user", outer blanks removed.
std::string ClaveEquipo() {
  const ClsSistema sistema;
  return Recorta(sistema.NombrePC() + "|" + sistema.NombreUsuario());
}

std::string RutaImpresoras() {
  return BuscaSinCaso(UneRuta(CarpetaPrograma(), kArchivoImpresoras));
}

// A 16-bit count read as CInt of Val: the leading number
// rounded half to even; an overflow reaches the routine's error block.
int16_t Cuenta16(const std::string& texto) { return EnteroCorto(texto); }

}  // namespace

RegImpresoraFiscal RegImpresoraFiscal::DesdeBytes(std::string_view bytes) {
  RegImpresoraFiscal r;
  std::string relleno(bytes.substr(0, std::min(bytes.size(), kLargo)));
  relleno.resize(kLargo, ' ');
  for (const CampoRegistro& c : kCampos)
    r.*c.campo = Cp1252AUtf8(std::string_view(relleno).substr(c.desde, c.ancho));
  return r;
}

std::string RegImpresoraFiscal::Bytes() const {
  std::string salida;
  salida.reserve(kLargo);
  for (const CampoRegistro& c : kCampos) {
    std::string campo = Utf8ACp1252(this->*c.campo);
    campo.resize(c.ancho, ' ');
    salida += campo;
  }
  return salida;
}

std::string ModGlobal::LimpiaCadenaFija(const Variant& Valor) {
  std::string texto = Valor.ComoTexto();
  std::string limpio;
  limpio.reserve(texto.size());
  for (char c : texto) {
    const auto b = static_cast<unsigned char>(c);
    if (b != 0 && b != 10) limpio += c;
  }
  // Character 255 of the fixed-length texts: "ÿ" once the record is UTF-8,
  // or a stray Windows-1252 byte.
  limpio = gUtil().Reemplaza(limpio, "\xC3\xBF", "");
  limpio = gUtil().Reemplaza(limpio, "\xFF", "");
  return Recorta(limpio);
}

void ModGlobal::LeeImpresoraFiscal(bool& Encontrado) {
  // Every failure is passed over: an unreadable file means "no printer for
  // this computer", and the caller decides what that means. A missing file is
  // created empty, where the shop finds the file to fill in.
  try {
    const std::string ruta = RutaImpresoras();
    { std::ofstream crea(ruta, std::ios::binary | std::ios::app); }
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo) return;
    const std::string contenido((std::istreambuf_iterator<char>(archivo)),
                                std::istreambuf_iterator<char>());
    const std::string buscada = ClaveEquipo();
    const size_t registros = contenido.size() / RegImpresoraFiscal::kLargo;
    for (size_t i = 0; i < registros; ++i) {
      gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes(std::string_view(contenido).substr(
          i * RegImpresoraFiscal::kLargo, RegImpresoraFiscal::kLargo));
      if (!IgualesSinCaso(LimpiaCadenaFija(gImpresoraFiscal.Clave), buscada)) continue;
      if (LimpiaCadenaFija(gImpresoraFiscal.Modelo).empty()) continue;
      Encontrado = true;
      return;
    }
  } catch (const std::exception&) {
  }
}

void ModGlobal::ObtieneImpresoraComprobante(std::string_view TC, std::string_view Letra,
                                            std::string& Impresora, int16_t& Copias,
                                            int16_t& Lineas, std::string& DestinoDefault,
                                            std::string_view ClaveUsuario) {
  Pasos p("ObtieneImpresoraComprobante", &ModGlobal::InformaError);
  Recordset rs;
  const std::string clave =
      Recorta(ClaveUsuario).empty() ? ClaveEquipo() : std::string(ClaveUsuario);
  const std::string tipo = " WHERE TC = " + DB_Dll::SQLValue(std::string(TC)) +
                           " AND LETRA = " + DB_Dll::SQLValue(std::string(Letra));
  p([&] {
    gDB().AbrirRecordset("SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock) " + tipo +
                             " AND USUARIO = " + DB_Dll::SQLValue(clave),
                         rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  });
  p([&] {
    if (rs.State() != ad::StateClosed && !rs.Eof()) return;
    gDB().AbrirRecordset(
        "SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock) " + tipo + " AND USUARIO IS NULL", rs,
        nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  });
  p([&] {
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      Impresora = Recorta(gUtil().NuloATexto(rs("impresora").Value()));
      Copias = Cuenta16(gUtil().NuloATexto(rs("CantCopias").Value()));
      Lineas = Cuenta16(gUtil().NuloATexto(rs("CantLineas").Value()));
      DestinoDefault = Recorta(gUtil().NuloATexto(rs("DestinoDefault").Value()));
    } else {
      Impresora.clear();
      Copias = 0;
    }
  });
  gDB().CierraRecordset(rs);
}

std::string ModGlobal::DispositivoDePuerto(std::string_view Puerto) {
  const std::string numero = Recorta(gUtil().ReemplazaMarca(Puerto, "COM", ""));
  const bool digitos = !numero.empty() && numero.size() <= 9 &&
                       numero.find_first_not_of("0123456789") == std::string::npos;
  if (!digitos || std::stol(numero) < 1)
    throw ErrorEjecucion(8002, "Número de puerto no válido: " + Recorta(Puerto));
  const std::string n = std::to_string(std::stol(numero));
  const std::string configurado = Recorta(gIni().LeeValor(kArchivoIni, "Puertos", "COM" + n, ""));
  if (!configurado.empty()) return configurado;
  return "/dev/ttyS" + std::to_string(std::stol(n) - 1);
}

bool ModGlobal::ConfiguraImpresionCpte(std::string_view TC, std::string_view Letra) {
  bool encontrado = false;
  LeeImpresoraFiscal(encontrado);
  return true;
}
