#include "sync/carga_tabla.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/connection.h"
#include "data/fecha_sql.h"
#include "data/sqlite_backend.h"
#include "data/tipo_declarado.h"
#include "data/transaccion_grabacion.h"
#include "platform/encoding.h"
#include "platform/tipo_importe.h"

namespace fs = std::filesystem;

namespace CargaTabla {

namespace {

constexpr const char* kRutina = "CargaTabla";
constexpr std::string_view kSeparador = "+\xA6";

struct Columna {
  std::string nombre;
  TipoDeclarado::Conversion conversion = TipoDeclarado::Texto;
  long largo = 0;  // characters of a text column (0: no limit)
  bool admiteNulos = true;
  bool identidad = false;
  Variant defecto;  // Empty when the column has no plain default
};

// A plain default ("0", "'1'", "(21)") as a value; Empty otherwise.
Variant Defecto(std::string d) {
  while (d.size() >= 2 && d.front() == '(' && d.back() == ')') d = d.substr(1, d.size() - 2);
  if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'')
    return Variant(d.substr(1, d.size() - 2));
  if (d.empty()) return {};
  char* fin = nullptr;
  const double v = std::strtod(d.c_str(), &fin);
  if (fin && *fin == '\0') {
    if (d.find('.') == std::string::npos) return Variant(static_cast<long long>(v));
    return Variant(v);
  }
  return {};
}

bool LeeEntero(std::string_view s, long long& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return true;
  // "12.0000" as SQL Server writes a whole number of a decimal column
  double d = 0;
  const auto r2 = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r2.ec == std::errc() && r2.ptr == s.data() + s.size() &&
      d == static_cast<double>(static_cast<long long>(d))) {
    v = static_cast<long long>(d);
    return true;
  }
  return false;
}

// A number of an amount column. "inf", "nan" and their kin read as numbers
// to from_chars, and a finite value past the money type's range (about
// 9,2e14 either way) cannot be summed or shown by the program: the article
// it came with could no longer be sold. Those are refused as well, by
// `fueraDeRango`, so the package is refused before any table is touched.
bool LeeDoble(std::string_view s, double& v, bool& fueraDeRango) {
  fueraDeRango = false;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range && r.ptr == s.data() + s.size()) {
    fueraDeRango = true;
    return false;
  }
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  constexpr double kLimite = 9223372036854775808.0 / TipoImporte::kEscala;  // 2^63 raw units
  if (std::fabs(v) >= kLimite) {
    fueraDeRango = true;
    return false;
  }
  return true;
}

// The code page of the file, when it is not the package's.
std::string OtraPagina(const std::string& c) {
  if (c.size() >= 3 && c.compare(0, 3, "\xEF\xBB\xBF") == 0) return "UTF-8";
  if (c.size() >= 2 && (c.compare(0, 2, "\xFF\xFE") == 0 || c.compare(0, 2, "\xFE\xFF") == 0))
    return "UTF-16";
  if (c.find('\0') != std::string::npos) return "UTF-16";
  if (c.find("+\xC2\xA6") != std::string::npos) return "UTF-8";
  bool alto = false;
  for (unsigned char ch : c)
    if (ch >= 0x80) {
      alto = true;
      break;
    }
  if (alto && EsUtf8Valido(c)) return "UTF-8";
  return {};
}

Resultado FallaMotor(Connection& cnn, const std::string& texto) {
  std::string detalle;
  if (cnn.Motor() && cnn.Motor()->Errores().Count() > 0)
    detalle = cnn.Motor()->Errores()(0).Description;
  return Resultado::Falla(kRutina, texto + (detalle.empty() ? "." : ": " + detalle));
}

}  // namespace

std::string TablaDestino(Connection& cnn, const std::string& tabla) {
  Backend* m = cnn.Motor();
  if (m == nullptr || dynamic_cast<SqliteBackend*>(m) == nullptr) return tabla;
  std::vector<InfoTabla> tablas;
  if (!m->Tablas(tablas)) return tabla;
  for (const InfoTabla& t : tablas)
    if (IgualesSinCaso(t.nombre, tabla)) {
      if (t.esVista && IgualesSinCaso(tabla, "V_MA_PRECIOS")) return "VT_MA_PRECIOS_ARTICULOS";
      return t.nombre;
    }
  return tabla;
}

namespace {

Resultado Procesa(Connection& cnn, const std::string& tablaPedida, const fs::path& archivo,
                  bool cargar, long long* filasCargadas) {
  if (filasCargadas) *filasCargadas = 0;
  const std::string nombreArchivo = archivo.filename().string();
  Backend* m = cnn.Motor();
  if (m == nullptr || cnn.State() != ad::StateOpen)
    return Resultado::Falla(kRutina, "La conexión con la base de datos está cerrada.");

  // The file is read whole or not at all: a read cut short (no memory, a
  // disk error) would otherwise load the table short and report it loaded.
  std::string contenido;
  {
    std::ifstream f(archivo, std::ios::binary);
    if (!f) return Resultado::Falla(kRutina, "No se encontró el archivo " + nombreArchivo + ".");
    std::error_code ec;
    const uintmax_t tamano = fs::file_size(archivo, ec);
    bool entero = !ec;
    try {
      if (entero) {
        contenido.resize(static_cast<size_t>(tamano));
        f.read(contenido.data(), static_cast<std::streamsize>(tamano));
        entero = static_cast<uintmax_t>(f.gcount()) == tamano &&
                 f.peek() == std::ifstream::traits_type::eof();
      }
    } catch (const std::exception&) {
      entero = false;
    }
    if (!entero)
      return Resultado::Falla(kRutina, "No se pudo leer entero el archivo " + nombreArchivo +
                                           ": la tabla " + tablaPedida + " conserva sus filas.");
  }
  if (const std::string otra = OtraPagina(contenido); !otra.empty())
    return Resultado::Falla(kRutina, "El archivo " + nombreArchivo + " está escrito en " + otra +
                                         " y no en la página de códigos 1252 de los paquetes: "
                                         "la tabla " +
                                         tablaPedida + " conserva sus filas.");

  const std::string tabla = TablaDestino(cnn, tablaPedida);
  std::vector<InfoColumna> info;
  if (!m->Columnas(tabla, info) || info.empty())
    return Resultado::Falla(kRutina, "La tabla " + tablaPedida + " no existe en la base local.");
  std::vector<Columna> columnas;
  for (const InfoColumna& i : info) {
    Columna c;
    c.nombre = i.nombre;
    InfoCampo campo;
    c.conversion = TipoDeclarado::Interpretar(i.tipoDeclarado, campo);
    if (c.conversion == TipoDeclarado::Texto || c.conversion == TipoDeclarado::TextoFijo)
      c.largo = campo.DefinedSize > 0 && campo.DefinedSize < 1000000 ? campo.DefinedSize : 0;
    c.admiteNulos = i.admiteNulos && !i.clavePrimaria;
    c.identidad = i.identidad;
    if (i.tieneDefecto) c.defecto = Defecto(i.defecto);
    columnas.push_back(std::move(c));
  }

  std::string sql = "INSERT INTO [" + tabla + "] (";
  bool primero = true;
  for (const Columna& c : columnas) {
    if (c.identidad) continue;
    sql += (primero ? "[" : ", [") + c.nombre + "]";
    primero = false;
  }
  sql += ") VALUES (";
  primero = true;
  for (const Columna& c : columnas) {
    if (c.identidad) continue;
    sql += primero ? "?" : ", ?";
    primero = false;
  }
  sql += ")";

  std::unique_ptr<TransaccionGrabacion> guarda;
  if (cargar) {
    try {
      guarda = std::make_unique<TransaccionGrabacion>(cnn);
    } catch (const ErrorEjecucion& e) {
      return Resultado::Falla(
          kRutina, "No se pudo empezar la carga de " + tablaPedida + ": " + e.Info().Description);
    }
  }
  const bool sqlite = dynamic_cast<SqliteBackend*>(m) != nullptr;
  long long n = 0;
  if (cargar && sqlite && !m->EjecutarPropio("PRAGMA defer_foreign_keys = ON", {}, &n))
    return FallaMotor(cnn, "No se pudo preparar la carga de " + tablaPedida);
  if (cargar && !m->EjecutarPropio("DELETE FROM [" + tabla + "]", {}, &n))
    return FallaMotor(cnn, "No se pudo vaciar la tabla " + tablaPedida +
                               " (conserva sus filas, no se cargó " + nombreArchivo + ")");

  std::vector<Variant> valores;
  valores.reserve(columnas.size());
  long long numero = 0, cargadas = 0;
  std::string fecha;
  std::string_view resto(contenido);
  auto falla = [&](const std::string& que) {
    return Resultado::Falla(kRutina, nombreArchivo + ", línea " + std::to_string(numero) + ": " +
                                         que + ". La tabla " + tablaPedida +
                                         " conserva sus filas.");
  };
  while (!resto.empty()) {
    const size_t fin = resto.find('\n');
    std::string_view linea = resto.substr(0, fin);
    resto = fin == std::string_view::npos ? std::string_view() : resto.substr(fin + 1);
    ++numero;
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    if (linea.empty() && resto.empty()) break;  // the last line's end
    valores.clear();
    size_t campo = 0, desde = 0;
    while (true) {
      const size_t sep = linea.find(kSeparador, desde);
      const std::string_view v =
          linea.substr(desde, sep == std::string_view::npos ? std::string_view::npos : sep - desde);
      if (campo >= columnas.size()) {
        size_t total = campo + 1;
        for (size_t p = sep; p != std::string_view::npos; p = linea.find(kSeparador, p + 2))
          ++total;
        return falla("trae " + std::to_string(total) + " campos y la tabla tiene " +
                     std::to_string(columnas.size()) + " columnas");
      }
      const Columna& c = columnas[campo];
      if (!c.identidad) {
        if (v.empty()) {
          if (!c.defecto.IsEmpty())
            valores.push_back(c.defecto);
          else if (c.admiteNulos)
            valores.push_back(Variant::Nulo());
          else if (c.conversion == TipoDeclarado::Texto || c.conversion == TipoDeclarado::TextoFijo)
            valores.push_back(Variant(std::string()));
          else
            return falla("la columna " + c.nombre + " no admite un valor vacío");
        } else {
          switch (c.conversion) {
            case TipoDeclarado::Entero: {
              long long x = 0;
              if (!LeeEntero(v, x))
                return falla("\"" + Cp1252AUtf8(v) + "\" no es un número entero para la columna " +
                             c.nombre);
              valores.push_back(Variant(x));
              break;
            }
            case TipoDeclarado::Booleano: {
              long long x = 0;
              if (IgualesSinCaso(v, "true"))
                x = 1;
              else if (IgualesSinCaso(v, "false"))
                x = 0;
              else if (!LeeEntero(v, x))
                return falla("\"" + Cp1252AUtf8(v) +
                             "\" no es un valor de sí o no para la columna " + c.nombre);
              valores.push_back(Variant(x != 0 ? 1LL : 0LL));
              break;
            }
            case TipoDeclarado::Importe:
            case TipoDeclarado::Doble: {
              double x = 0;
              bool fueraDeRango = false;
              if (!LeeDoble(v, x, fueraDeRango))
                return falla("\"" + Cp1252AUtf8(v) + "\" " +
                             (fueraDeRango ? "excede los importes que maneja el sistema"
                                           : "no es un número") +
                             " para la columna " + c.nombre);
              valores.push_back(Variant(x));
              break;
            }
            case TipoDeclarado::FechaHora: {
              PartesFecha p;
              if (!FechaSql::Leer(v, p))
                return falla("\"" + Cp1252AUtf8(v) + "\" no es una fecha para la columna " +
                             c.nombre);
              valores.push_back(Variant(FechaSql::Iso(p)));
              break;
            }
            default: {
              std::string texto = Cp1252AUtf8(v);
              if (c.largo > 0 && static_cast<long>(Utf8Largo(texto)) > c.largo)
                return falla("el texto de la columna " + c.nombre + " tiene más de " +
                             std::to_string(c.largo) + " caracteres");
              valores.push_back(Variant(std::move(texto)));
            }
          }
        }
      }
      ++campo;
      if (sep == std::string_view::npos) break;
      desde = sep + kSeparador.size();
    }
    if (campo != columnas.size())
      return falla("trae " + std::to_string(campo) + " campos y la tabla tiene " +
                   std::to_string(columnas.size()) + " columnas");
    if (cargar && !m->EjecutarPropio(sql, valores, &n)) {
      std::string detalle = m->Errores().Count() > 0 ? m->Errores()(0).Description : "";
      return falla("la base no aceptó la fila" +
                   (detalle.empty() ? std::string() : " (" + detalle + ")"));
    }
    ++cargadas;
  }
  if (cargar && !guarda->Confirma())
    return Resultado::Falla(kRutina, "No se pudo confirmar la carga de " + tablaPedida + ": " +
                                         guarda->Error().Description +
                                         ". La tabla conserva sus filas.");
  if (filasCargadas) *filasCargadas = cargadas;
  return Resultado::Ok();
}

}  // namespace

Resultado Carga(Connection& cnn, const std::string& tabla, const fs::path& archivo,
                long long* filas) {
  return Procesa(cnn, tabla, archivo, true, filas);
}

Resultado Comprueba(Connection& cnn, const std::string& tabla, const fs::path& archivo,
                    long long* filas) {
  return Procesa(cnn, tabla, archivo, false, filas);
}

}  // namespace CargaTabla
