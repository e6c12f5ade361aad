// pdv-impresoras: the local printer files of the program folder, which the
// program only reads. One record per computer and user ("CAJA1|ana"; this
// computer and user by default):
//
//   pdv-impresoras fiscal MODELO PUERTO [--clave C] [--parametro N] [--largo-cliente N]
//                         [--largo-linea N] [--codigo-en-descripcion] [--varias-lineas]
//   pdv-impresoras comandera NOMBRE PUERTO [--clave C] [--empresa TEXTO] [--domicilio TEXTO]
//                         [--pie TEXTO] [--imprime empresa,domicilio,comprobante,cliente,pie]
//                         [--dos-lineas]
//   pdv-impresoras quita fiscal|comandera [NOMBRE] [--clave C]
//   pdv-impresoras lista
//
// A new record of a key (and, for kitchen printers, of a name) replaces the
// old one; the file is written whole through a temporary file. The program
// folder is $PDV_HOME or the folder of this program; the whole path of the
// file written goes to standard output. Exit status 0 when done, 2 for a
// wrong command line, 1 when the file cannot be written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/rutas.h"
#include "print/archivos_impresoras.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"

namespace {

// The usage: on standard error after a wrong call (status 2), on standard
// output when asked for with --help (status 0).
int Uso(bool pedida = false) {
  std::fputs(
      "uso: pdv-impresoras fiscal MODELO PUERTO [--clave C] [--parametro N] [--largo-cliente N]\n"
      "                           [--largo-linea N] [--codigo-en-descripcion] [--varias-lineas]\n"
      "     pdv-impresoras comandera NOMBRE PUERTO [--clave C] [--empresa T] [--domicilio T] "
      "[--pie T]\n"
      "                           [--imprime empresa,domicilio,comprobante,cliente,pie] "
      "[--dos-lineas]\n"
      "     pdv-impresoras quita fiscal|comandera [NOMBRE] [--clave C]\n"
      "     pdv-impresoras lista\n"
      "     pdv-impresoras --help\n",
      pedida ? stdout : stderr);
  return pedida ? 0 : 2;
}

std::vector<std::string> Registros(const std::string& ruta, size_t largo) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string b = ss.str();
  std::vector<std::string> r;
  for (size_t n = 0; n + largo <= b.size(); n += largo) r.push_back(b.substr(n, largo));
  return r;
}

std::string Limpio(const std::string& s) { return ModGlobal::LimpiaCadenaFija(Variant(s)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Uso();
  const std::string orden = argv[1];
  if (argc == 2 && (orden == "--help" || orden == "-h")) return Uso(true);
  std::vector<std::string> pos;
  std::string clave = ModGlobalImpresion::ClavePCUsuario(), empresa, domicilio, pie, imprime,
              parametro, largoCliente, largoLinea;
  bool dosLineas = false, codigo = false, varias = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const auto valor = [&](std::string& destino) {
      if (i + 1 >= argc) return false;
      destino = argv[++i];
      return true;
    };
    if (a == "--clave"           ? !valor(clave)
        : a == "--empresa"       ? !valor(empresa)
        : a == "--domicilio"     ? !valor(domicilio)
        : a == "--pie"           ? !valor(pie)
        : a == "--imprime"       ? !valor(imprime)
        : a == "--parametro"     ? !valor(parametro)
        : a == "--largo-cliente" ? !valor(largoCliente)
        : a == "--largo-linea"   ? !valor(largoLinea)
                                 : false)
      return Uso();
    if (a == "--dos-lineas")
      dosLineas = true;
    else if (a == "--codigo-en-descripcion")
      codigo = true;
    else if (a == "--varias-lineas")
      varias = true;
    else if (a.rfind("--", 0) != 0)
      pos.push_back(a);
  }
  const std::string fiscal =
      UneRuta(CarpetaPrograma(), ModGlobalImpresion::kArchivoImpresoraFiscal);
  const std::string comanderas = UneRuta(CarpetaPrograma(), ModGlobalImpresion::kArchivoComanderas);
  const auto escribe = [](const std::string& ruta, const std::vector<std::string>& r) {
    if (EscribeRegistrosImpresoras(ruta, r)) {
      // The file the program reads is the one in its program folder: the
      // whole path tells where that is ($PDV_HOME or beside this program).
      std::error_code ec;
      const std::filesystem::path absoluta = std::filesystem::absolute(ruta, ec);
      std::printf("Escrito %s\n", (ec ? ruta : absoluta.lexically_normal().string()).c_str());
      return 0;
    }
    std::fprintf(stderr, "No se pudo escribir %s\n", ruta.c_str());
    return 1;
  };
  const auto tiene = [&](const char* que) {
    return ("," + imprime + ",").find("," + std::string(que) + ",") != std::string::npos;
  };

  if (orden == "fiscal" && pos.size() == 2) {
    RegImpresoraFiscal r;
    r.Clave = clave;
    r.Modelo = pos[0];
    r.Puerto = pos[1];
    r.ParametroModelo = parametro;
    r.LargoDatosCliente = largoCliente;
    r.LargoLineaTexto = largoLinea;
    r.CodigoEnDescripcion = codigo ? "S" : "N";
    r.TextoEnVariasLineas = varias ? "S" : "N";
    std::vector<std::string> todos;
    for (const std::string& b : Registros(BuscaSinCaso(fiscal), RegImpresoraFiscal::kLargo))
      if (!IgualesSinCaso(Limpio(RegImpresoraFiscal::DesdeBytes(b).Clave), clave))
        todos.push_back(b);
    todos.push_back(r.Bytes());
    return escribe(BuscaSinCaso(fiscal), todos);
  }
  if (orden == "comandera" && pos.size() == 2) {
    RegComandera r;
    r.Clave = clave;
    r.NombreComandera = pos[0];
    r.Puerto = pos[1];
    r.Empresa = empresa;
    r.Domicilio = domicilio;
    r.Pie = pie;
    r.ImprimeEmpresa = tiene("empresa") ? "S" : "N";
    r.ImprimeDomicilio = tiene("domicilio") ? "S" : "N";
    r.ImprimeComprobante = tiene("comprobante") ? "S" : "N";
    r.ImprimeCliente = tiene("cliente") ? "S" : "N";
    r.ImprimePie = tiene("pie") ? "S" : "N";
    r.DetalleEnDosLineas = dosLineas ? "S" : "N";
    std::vector<std::string> todos;
    for (const std::string& b : Registros(BuscaSinCaso(comanderas), RegComandera::kLargo)) {
      const RegComandera x = RegComandera::DesdeBytes(b);
      if (!(IgualesSinCaso(Limpio(x.Clave), clave) &&
            IgualesSinCaso(Limpio(x.NombreComandera), pos[0])))
        todos.push_back(b);
    }
    todos.push_back(r.Bytes());
    return escribe(BuscaSinCaso(comanderas), todos);
  }
  if (orden == "quita" && !pos.empty()) {
    const bool esFiscal = pos[0] == "fiscal";
    const std::string ruta = BuscaSinCaso(esFiscal ? fiscal : comanderas);
    std::vector<std::string> todos;
    for (const std::string& b :
         Registros(ruta, esFiscal ? RegImpresoraFiscal::kLargo : RegComandera::kLargo)) {
      const std::string k =
          esFiscal ? RegImpresoraFiscal::DesdeBytes(b).Clave : RegComandera::DesdeBytes(b).Clave;
      const bool esa =
          IgualesSinCaso(Limpio(k), clave) &&
          (esFiscal || pos.size() < 2 ||
           IgualesSinCaso(Limpio(RegComandera::DesdeBytes(b).NombreComandera), pos[1]));
      if (!esa) todos.push_back(b);
    }
    return escribe(ruta, todos);
  }
  if (orden == "lista") {
    for (const std::string& b : Registros(BuscaSinCaso(fiscal), RegImpresoraFiscal::kLargo)) {
      const RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes(b);
      std::printf("fiscal     %-30s %-20s %s\n", Limpio(r.Clave).c_str(), Limpio(r.Modelo).c_str(),
                  Limpio(r.Puerto).c_str());
    }
    for (const std::string& b : Registros(BuscaSinCaso(comanderas), RegComandera::kLargo)) {
      const RegComandera r = RegComandera::DesdeBytes(b);
      std::printf("comandera  %-30s %-20s %s\n", Limpio(r.Clave).c_str(),
                  Limpio(r.NombreComandera).c_str(), Limpio(r.Puerto).c_str());
    }
    return 0;
  }
  return Uso();
}
