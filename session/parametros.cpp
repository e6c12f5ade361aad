// The parameter line of the suite and the two small list readers: how the
// programs of the suite pass their connection to one another on the command
// line, and the "|"-separated and separated lists of values.
//
// The line is a run of fields "@name=value;". A reader finds the first
// occurrence of the name (any case) that starts a field, or else the first
// occurrence anywhere, takes the text up to the next ";",
// trims it and drops the "=" that joins name and value. So that any value
// survives the trip, a writer escapes the three things the reading would
// lose: "%" as "%25", ";" as "%3B", and blanks at either end as "%20"; the
// reader undoes exactly those. Values without them are written as they are,
// so the other programs of the suite read our lines as before. A "=" inside
// a value needs no escape: only the one after the name is dropped.
#include <cctype>
#include <cstring>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::PosicionSinCaso;
using texto_sesion::Recorta;

namespace {

int DigitoHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes ValorParaLinea: "%25", "%3B" and "%20" (hexadecimal in any case);
// any other "%" is kept as it came (lines written by other programs).
std::string DecodificaValor(std::string_view v) {
  std::string r;
  r.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '%' && i + 2 < v.size()) {
      const int a = DigitoHex(v[i + 1]), b = DigitoHex(v[i + 2]);
      const int c = a < 0 || b < 0 ? -1 : a * 16 + b;
      if (c == '%' || c == ';' || c == ' ') {
        r.push_back(static_cast<char>(c));
        i += 2;
        continue;
      }
    }
    r.push_back(v[i]);
  }
  return r;
}

// The value as read: trimmed, without the "=" after the name, decoded.
std::string LimpiaValor(std::string_view crudo) {
  std::string v = Recorta(crudo);
  if (!v.empty() && v.front() == '=') v = Recorta(std::string_view(v).substr(1));
  return DecodificaValor(v);
}

}  // namespace

std::string ModGlobal::ValorParaLinea(std::string_view Valor) {
  const size_t primero = Valor.find_first_not_of(' ');
  const size_t ultimo = Valor.find_last_not_of(' ');
  std::string r;
  for (size_t i = 0; i < Valor.size(); ++i) {
    const char c = Valor[i];
    if (c == '%') {
      r += "%25";
    } else if (c == ';') {
      r += "%3B";
    } else if (c == ' ' && (primero == std::string_view::npos || i < primero || i > ultimo)) {
      r += "%20";
    } else {
      r.push_back(c);
    }
  }
  return r;
}

namespace {

// Where the field `Campo` is named: the first occurrence that starts a field
// (at the start of the line or after a ";", blanks aside), so that a value
// holding another field's name (a user "ana@cajas.com") is not taken for
// it; when none starts a field, the first occurrence anywhere, as lines
// were always read.
size_t PosicionCampo(std::string_view Linea, std::string_view Campo) {
  const size_t primera = PosicionSinCaso(Linea, Campo);
  for (size_t pos = primera; pos != std::string_view::npos;
       pos = PosicionSinCaso(Linea, Campo, pos + 1)) {
    const size_t antes = pos == 0 ? std::string_view::npos : Linea.find_last_not_of(' ', pos - 1);
    if (antes == std::string_view::npos || Linea[antes] == ';') return pos;
  }
  return primera;
}

}  // namespace

bool ModGlobal::LeeCampoParametro(std::string_view Linea, std::string_view Campo,
                                  std::string& Valor) {
  const size_t pos = PosicionCampo(Linea, Campo);
  if (pos == std::string_view::npos) return false;
  const size_t desde = pos + Campo.size();
  const size_t fin = Linea.find(';', pos);
  if (fin != std::string_view::npos) {
    Valor = LimpiaValor(Linea.substr(desde, fin - desde));
  } else if (IgualesSinCaso(Campo, "@ParametroAdicional")) {
    // The extra parameter keeps as many characters as its name has.
    Valor = LimpiaValor(Linea.substr(desde, 19));
  }
  return true;
}

void ModGlobal::OcultaClaveEnArgumentos(int argc, char** argv) {
  static constexpr std::string_view kCampo = "@password";
  bool sigue = false;  // the value goes on at the start of the next argument
  for (int i = 1; i < argc; ++i) {
    char* a = argv[i];
    const size_t n = std::strlen(a);
    size_t k = 0;
    auto blanquea = [&] {
      while (k < n && a[k] != ';') a[k++] = '*';
      sigue = k == n;
    };
    if (sigue) blanquea();
    while (k < n) {
      if (n - k >= kCampo.size() &&
          IgualesSinCaso(std::string_view(a + k, kCampo.size()), kCampo)) {
        k += kCampo.size();
        while (k < n && (a[k] == ' ' || a[k] == '=')) ++k;
        blanquea();
      } else {
        ++k;
      }
    }
  }
}

std::string ModGlobal::ArmaParametrosConexion(std::string_view Servidor, std::string_view Base,
                                              std::string_view Usuario) {
  return "@server=" + ValorParaLinea(Servidor) + "; @dbname=" + ValorParaLinea(Base) +
         "; @usuario=" + ValorParaLinea(Usuario) + "; @Password=; @ParametroAdicional=; @Caja=;" +
         kMarcaFinConexion;
}

std::string ModGlobal::ArmaLineaPrograma(std::string_view Servidor, std::string_view Base,
                                         std::string_view Usuario,
                                         std::string_view ParametroAdicional,
                                         std::string_view UsuarioLogeado, std::string_view Caja) {
  return " ; @server=" + ValorParaLinea(Servidor) + "; @dbname=" + ValorParaLinea(Base) +
         "; @usuario=" + ValorParaLinea(Usuario) +
         "; @Password=; @ParametroAdicional=" + ValorParaLinea(ParametroAdicional) + "; " +
         kMarcaFinConexion + " ; @UsuarioLogeado = " + ValorParaLinea(UsuarioLogeado) +
         "; @Caja=" + ValorParaLinea(Caja) + ";";
}

std::string ModGlobal::ExtraeValorParametro(std::string_view Lista, std::string_view Item) {
  const size_t pos = PosicionSinCaso(Lista, Item);
  if (pos == std::string_view::npos) return {};
  const size_t fin = Lista.find('|', pos);
  if (fin == std::string_view::npos)
    throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válido", "ModGlobal");
  const size_t desde = pos + Item.size();
  return Recorta(gUtil().QuitaCaracteres(Lista.substr(desde, fin - desde), "="));
}

std::string ModGlobal::ObtieneElemento(std::string_view Texto, int32_t Numero,
                                       std::string_view Separador) {
  std::string resto = Recorta(Texto);
  if (resto.empty()) return {};
  if (Separador.empty()) return Numero == 1 ? resto : std::string();
  int32_t cuenta = 0;
  for (;;) {
    const size_t pos = PosicionSinCaso(resto, Separador);
    if (pos == std::string::npos) {
      ++cuenta;
      return cuenta == Numero ? resto : std::string();
    }
    std::string elemento = Recorta(std::string_view(resto).substr(0, pos));
    ++cuenta;
    if (cuenta == Numero) return elemento;
    resto = Recorta(std::string_view(resto).substr(pos + Separador.size()));
    if (resto.empty()) return elemento;
  }
}
