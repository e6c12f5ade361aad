#include "articles/codigos_articulo.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/texto_comun.h"

namespace {

struct Tabla {
  const char* nombre;  // as the schema names it
  const char* clave;
  bool ajusta;  // the new code is fitted to 4 characters
};

const Tabla* BuscaTabla(std::string_view t) {
  static const Tabla tablas[] = {
      {"V_TA_TIPOARTICULO", "IdTipo", false},
      {"V_TA_RUBROS", "IdRubro", true},
      {"V_TA_UNIDAD", "IdUnidad", true},
  };
  for (const auto& x : tablas)
    if (IgualesSinCaso(t, x.nombre)) return &x;
  return nullptr;
}

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "'"); }

std::string Tres(long n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, '0') + s;
}

bool SoloDigitos(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A highest code read as a number where the next one is counted from it: a
// code that is no number ends the search with the conversion error.
long Numero(const std::string& texto, std::string_view tabla) {
  const std::string n = Recorta(texto, kEspacios);
  if (!SoloDigitos(n) || n.size() > 9)
    throw ErrorEjecucion(13,
                         "No coinciden los tipos: el codigo \"" + texto + "\" de la tabla " +
                             std::string(tabla) + " no es un numero.",
                         "ElCodigo");
  return std::stol(n);
}

}  // namespace

std::string CodigosArticulo::CodigoNuevo(std::string_view tabla, const std::string& clave) {
  auto maximo = [&](char c) -> std::optional<std::string> {
    Recordset rs = cnn_.Execute("SELECT MAX(" + clave + ") AS Maximo FROM " + std::string(tabla) +
                                " WHERE SUBSTRING(" + clave + ", 1, 1) = " + Q(std::string(1, c)));
    if (rs.Eof()) return std::nullopt;
    const Variant& v = rs.Fields("Maximo").Value();
    if (v.IsNull() || v.ComoTexto().empty()) return std::nullopt;
    return v.ComoTexto();
  };
  // Blank-led codes, only when some exist.
  if (auto h = maximo(' ')) {
    const std::string n = Recorta(*h, kEspacios);
    if (SoloDigitos(n)) {
      const long sig = std::stol(n) + 1;
      if (sig < 1000) return " " + Tres(sig);
    }
  }
  for (char d = '1'; d <= '9'; ++d) {
    auto h = maximo(d);
    if (!h) return std::string(1, d) + "000";
    const std::string sig = std::to_string(Numero(*h, tabla) + 1);
    if (sig[0] != d || sig.size() > 4) continue;
    return std::string(1, d) + Tres(std::stol(sig.substr(1)));
  }
  for (const char* letras : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
    for (const char* l = letras; *l; ++l) {
      auto h = maximo(*l);
      if (!h) return std::string(1, *l) + "001";
      const long sig = Numero(h->substr(1), tabla) + 1;
      if (sig < 1000) return std::string(1, *l) + Tres(sig);
    }
  }
  throw ErrorEjecucion(0, "No quedan codigos libres en la tabla " + std::string(tabla) + ".",
                       "ElCodigo");
}

std::string CodigosArticulo::ElCodigo(std::string_view tabla, std::string& descripcion) {
  ClsUtiles u;
  descripcion = u.QuitaCaracteres(descripcion, "'", "\"", ",");
  if (IgualesSinCaso(tabla, "v_ta_familias")) return Familia(tabla, descripcion);
  if (IgualesSinCaso(tabla, "Color")) return ColorOTalle("COLOR", descripcion);
  if (IgualesSinCaso(tabla, "Talle")) return ColorOTalle("TALLE", descripcion);
  if (IgualesSinCaso(tabla, "Sexo")) return Sexo(descripcion);
  const Tabla* t = BuscaTabla(tabla);
  if (t == nullptr) return {};
  if (Recorta(descripcion, kEspacios).empty()) return {};
  Recordset rs = cnn_.Execute("SELECT " + std::string(t->clave) + " AS Codigo FROM " +
                              std::string(tabla) + " WHERE descripcion = " + Q(descripcion));
  if (!rs.Eof()) return rs.Fields("Codigo").Value().ComoTexto();
  std::string codigo = CodigoNuevo(tabla, t->clave);
  if (t->ajusta) codigo = u.CompletaCodigo(codigo, 4);
  cnn_.Execute("INSERT INTO " + std::string(tabla) + " (" + t->clave + ", descripcion) VALUES (" +
               Q(codigo) + ", " + Q(descripcion) + ")");
  return codigo;
}

std::string CodigosArticulo::Familia(std::string_view tabla, std::string& descripcion) {
  // The levels of the path, first level first; level n has codes of 2n
  // characters and a new code below a known parent begins with the parent's.
  std::vector<std::string> niveles;
  if (!descripcion.empty()) {
    size_t desde = 0;
    for (;;) {
      const size_t hasta = descripcion.find(kSeparadorFamilia, desde);
      niveles.push_back(descripcion.substr(
          desde, hasta == std::string::npos ? std::string::npos : hasta - desde));
      if (hasta == std::string::npos) break;
      desde = hasta + kSeparadorFamilia.size();
    }
  }
  const std::string nombre(tabla);
  std::string padre, resultado;
  for (size_t i = 0; i < niveles.size(); ++i) {
    const std::string elemento = Recorta(niveles[i], kEspacios);
    descripcion = elemento;
    if (elemento.empty()) continue;
    const size_t largo = 2 * (i + 1);
    const std::string L = std::to_string(largo);
    Recordset rs = cnn_.Execute("SELECT IdFamilia AS Codigo FROM " + nombre +
                                " WHERE Descripcion = " + Q(elemento) +
                                " AND LEN(LTRIM(RTRIM(IdFamilia))) = " + L);
    if (!rs.Eof()) {
      resultado = padre = rs.Fields("Codigo").Value().ComoTexto();
      continue;
    }
    Recordset mx =
        cnn_.Execute("SELECT MAX(Idfamilia) AS Maximo FROM " + nombre + " WHERE " +
                     (padre.empty() ? std::string()
                                    : "SUBSTRING(idfamilia, 1, " +
                                          std::to_string(Recorta(padre, kEspacios).size()) +
                                          ") = " + Q(Recorta(padre, kEspacios)) + " AND ") +
                     "LEN(LTRIM(RTRIM(Idfamilia))) = " + L);
    const Variant h = mx.Eof() ? Variant::Nulo() : mx.Fields("Maximo").Value();
    const std::string alto = h.IsNull() ? std::string() : Recorta(h.ComoTexto(), kEspacios);
    const std::string base = Recorta(padre, kEspacios);
    std::string codigo;
    if (alto.empty()) {
      codigo = base.empty() ? std::string(largo - 1, '0') + "1" : base + "01";
    } else {
      // Below a parent, what follows the parent's code counts as 0 when it
      // is no number; a first level's highest code must be one.
      const std::string cola = alto.substr(std::min(alto.size(), base.size()));
      const long n = base.empty()
                         ? Numero(alto, nombre) + 1
                         : (SoloDigitos(cola) && cola.size() <= 9 ? std::stol(cola) : 0) + 1;
      const std::string num = std::to_string(n);
      const size_t ancho = largo - base.size();
      if (num.size() > ancho)
        throw ErrorEjecucion(0,
                             "No quedan codigos libres para la familia \"" + elemento +
                                 "\" en la tabla " + nombre + ".",
                             "ElCodigo");
      codigo = base + std::string(ancho - num.size(), '0') + num;
    }
    cnn_.Execute("INSERT INTO " + nombre + " (idfamilia, descripcion) VALUES (" + Q(codigo) + ", " +
                 Q(elemento) + ")");
    resultado = padre = codigo;
  }
  return resultado;
}

std::string CodigosArticulo::ColorOTalle(const std::string& clase, std::string& descripcion) {
  // Colours and sizes are rows of the settings table: key "<kind>_ART_" and
  // the description, value the description, Descripcion its number fitted
  // to 25 characters (blank-padded numbers sort as their values).
  const std::string d = Recorta(descripcion, kEspacios);
  if (d.empty()) return {};
  const std::string prefijo = clase + "_ART_";
  Recordset rs =
      cnn_.Execute("SELECT Descripcion AS Numero FROM TA_CONFIGURACION WHERE VALOR = " + Q(d) +
                   " AND CLAVE LIKE " + Q(prefijo + "%"));
  if (!rs.Eof()) return rs.Fields("Numero").Value().ComoTexto();
  ClsUtiles u;
  // The highest number stored, without its first character (the numbers are
  // fitted with blanks on the left); one that is no number ends the call.
  Recordset mx =
      cnn_.Execute("SELECT MAX(Descripcion) AS Maximo FROM TA_CONFIGURACION WHERE CLAVE LIKE " +
                   Q(prefijo + "%"));
  const Variant h = mx.Eof() ? Variant::Nulo() : mx.Fields("Maximo").Value();
  const std::string alto = h.IsNull() ? std::string() : h.ComoTexto();
  const long mayor = alto.empty() ? 0 : Numero(alto.substr(1), "TA_CONFIGURACION");
  const std::string numero = u.CompletaCodigo(std::to_string(mayor + 1), 25);
  cnn_.Execute("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES ('DATOS', " +
               Q(prefijo + d) + ", " + Q(d) + ", " + Q(numero) + ")");
  return numero;
}

bool CodigosArticulo::Existe(std::string_view tabla, std::string_view codigo) {
  const Tabla* t = BuscaTabla(tabla);
  if (t == nullptr) return false;
  Recordset rs = cnn_.Execute("SELECT 1 AS x FROM " + std::string(tabla) + " WHERE LTRIM(RTRIM(" +
                              t->clave + ")) = " + Q(Recorta(codigo, kEspacios)));
  return !rs.Eof();
}

std::string CodigosArticulo::Descripcion(std::string_view tabla, std::string_view codigo) {
  const Tabla* t = BuscaTabla(tabla);
  if (t == nullptr) return {};
  Recordset rs =
      cnn_.Execute("SELECT descripcion AS d FROM " + std::string(tabla) + " WHERE LTRIM(RTRIM(" +
                   t->clave + ")) = " + Q(Recorta(codigo, kEspacios)));
  return rs.Eof() ? std::string() : rs.Fields("d").Value().ComoTexto();
}

std::string CodigosArticulo::Sexo(std::string_view descripcion) {
  const std::string d = MayusculasUtf8(descripcion);
  for (const char* m : {"M", "MASCULINO", "MAN", "MEN"})
    if (d == m) return "M";
  for (const char* f : {"F", "FEMENINO", "FEMALE", ""})
    if (d == f) return "F";
  for (const char* x : {"D", "DERECHO", "DERECHA"})
    if (d == x) return "D";
  for (const char* x : {"I", "IZQUIERDO", "IZQUIERDA"})
    if (d == x) return "I";
  return "U";
}
