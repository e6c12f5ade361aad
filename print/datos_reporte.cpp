// The query of a report, built from the definition's declared tables and
// the run's selection, and the rows it returns.
#include "print/datos_reporte.h"

#include <cctype>

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// Turns a report definition into one SELECT and keeps its rows in memory. Consulta first asks the
// database for the columns of every declared table, then Texto writes the statement from those
// lists, so a definition's column name is only compared and the database's own spelling goes into
// the SQL. Lee uses the same Consulta for the statement and for the column index, which is what
// keeps a value's position in the row equal to its position in the SELECT. Valor and TieneColumna
// then answer from memory without touching the connection.
constexpr long kErrorDatos = 20503;

std::string Mayus(std::string_view s) { return MayusculasUtf8(s); }

// Admits only characters that cannot close the brackets the name is put between. A dot is refused
// too, so "dbo.Ventas" fails while "Ventas 2" passes. Bytes from 0x80 up are let through for
// accented letters in UTF-8.
bool NombreSeguro(std::string_view n) {
  if (n.empty()) return false;
  for (unsigned char c : n)
    if (!(std::isalnum(c) || c >= 0x80 || c == '_' || c == '-' || c == ' ' || c == '$' || c == '#'))
      return false;
  return true;
}

struct Tabla {
  std::string nombre;  // as declared
  std::string alias;
  std::vector<std::string> columnas;  // as the database names them
};

// Keeps a reference to the definition, which must therefore outlive it. The order of tablas_ is
// that of DefinicionReporte::Tablas(): the main table first, then one per join.
class Consulta {
 public:
  Consulta(const DefinicionReporte& d, Connection& cnn) : d_(d) {
    const auto nombres = d.Tablas();
    for (size_t i = 0; i < nombres.size(); ++i) {
      if (!NombreSeguro(nombres[i]))
        throw ErrorEjecucion(kErrorDatos,
                             "Nombre de tabla inválido en el formulario: " + nombres[i]);
      Tabla t{nombres[i], "t" + std::to_string(i), {}};
      Recordset rs;
      // The condition is never true, so no rows come back, yet the recordset still describes the
      // columns.
      rs.Open("SELECT * FROM [" + t.nombre + "] WHERE 1 = 0", cnn);
      for (long c = 0; c < rs.FieldCount(); ++c) t.columnas.push_back(rs.Fields(c).Name());
      rs.Close();
      tablas_.push_back(std::move(t));
    }
  }

  const Tabla& TablaDe(const std::string& nombre, const std::string& contexto) const {
    for (const Tabla& t : tablas_)
      if (IgualesSinCaso(t.nombre, nombre)) return t;
    throw ErrorEjecucion(kErrorDatos, contexto + " nombra la tabla " + nombre +
                                          ", que el formulario " + d_.Archivo + " no lee");
  }

  // Finds the column without regard to case and returns it qualified by alias: "total" of the main
  // table becomes t0.[Total] if the database spells it so. The context opens the error message, so
  // the user learns which part of the report named it.
  std::string Columna(const FormulaReporte::Columna& c, const std::string& contexto) const {
    const Tabla& t = TablaDe(c.Tabla, contexto);
    for (const std::string& col : t.columnas)
      if (IgualesSinCaso(col, c.Nombre)) return t.alias + ".[" + col + "]";
    throw ErrorEjecucion(kErrorDatos, contexto + " nombra la columna " + c.Nombre +
                                          ", que la tabla " + t.nombre + " no tiene");
  }

  std::string Texto(const FormulaReporte& seleccion, const std::vector<OrdenDefinicion>& orden,
                    const std::map<std::string, std::string>& formulas,
                    const std::vector<std::pair<std::string, Variant>>& enlace) const {
    std::string sql = "SELECT ";
    size_t n = 0;
    for (const Tabla& t : tablas_)
      for (const std::string& c : t.columnas) {
        // Numbering runs on across tables: if t0 has 3 columns, the first of t1 is [c3]. Lee
        // counts in this same nested order, so both loops must change together.
        sql += std::string(n == 0 ? "" : ", ") + t.alias + ".[" + c + "] AS [c" +
               std::to_string(n) + "]";
        ++n;
      }
    // Keeps the SELECT well formed when no table gave any column.
    if (n == 0) sql += "1 AS [c0]";
    sql += " FROM [" + tablas_[0].nombre + "] " + tablas_[0].alias;
    for (size_t i = 0; i < d_.Uniones.size(); ++i) {
      const UnionDefinicion& u = d_.Uniones[i];
      // Join i belongs to table i + 1 because position 0 is the main table.
      const Tabla& t = tablas_[i + 1];
      const Tabla& con = TablaDe(u.Con, "Una unión");
      sql += std::string(u.Interna ? " INNER JOIN [" : " LEFT JOIN [") + t.nombre + "] " + t.alias +
             " ON ";
      for (size_t k = 0; k < u.Campos.size(); ++k)
        sql += std::string(k ? " AND " : "") + Columna({t.nombre, u.Campos[k].first}, "Una unión") +
               " = " + Columna({con.nombre, u.Campos[k].second}, "Una unión");
    }
    std::string donde = seleccion.ComoSql(
        [&](const FormulaReporte::Columna& c) { return Columna(c, "La fórmula de selección"); },
        [&](const std::string& nombre) {
          // The map's keys must be in upper case for this lookup. A formula the run does not
          // supply counts as an empty text, not as an error.
          auto it = formulas.find(Mayus(nombre));
          return it == formulas.end() ? Variant(std::string()) : Variant(it->second);
        });
    for (const auto& [columna, valor] : enlace) {
      const std::string c = Columna({tablas_[0].nombre, columna}, "El enlace del subreporte");
      const std::string v = valor.IsNull() || valor.IsEmpty() ? std::string()
                            : valor.EsNumero()                ? DB_Dll::SQLValue(valor, "@")
                                               : DB_Dll::SQLValue(Variant(valor.ComoTexto()), "'");
      // A null or empty link value needs IS NULL, since an equality with NULL matches no row.
      const std::string condicion = v.empty() ? c + " IS NULL" : c + " = " + v;
      // The parentheses keep an OR inside the selection from escaping the link: "a OR b" with link
      // x becomes "(a OR b) AND x".
      donde = donde.empty() ? condicion : "(" + donde + ") AND " + condicion;
    }
    if (!donde.empty()) sql += " WHERE " + donde;
    std::string ordenar;
    const auto agrega = [&](const OrdenDefinicion& o, const char* contexto) {
      ordenar += std::string(ordenar.empty() ? "" : ", ") + Columna(o.Columna, contexto) +
                 (o.Descendente ? " DESC" : "");
    };
    // The run's fields go first and so outrank the definition's, which only break ties.
    for (const OrdenDefinicion& o : orden) agrega(o, "El orden del reporte");
    for (const OrdenDefinicion& o : d_.Orden) agrega(o, "El orden del formulario");
    if (!ordenar.empty()) sql += " ORDER BY " + ordenar;
    return sql;
  }

  const std::vector<Tabla>& Tablas() const { return tablas_; }

 private:
  const DefinicionReporte& d_;
  std::vector<Tabla> tablas_;
};

}  // namespace

std::string DatosReporte::Sentencia(const DefinicionReporte& definicion,
                                    const FormulaReporte& seleccion,
                                    const std::vector<OrdenDefinicion>& orden, Connection& conexion,
                                    const std::map<std::string, std::string>& formulas,
                                    const std::vector<std::pair<std::string, Variant>>& enlace) {
  return Consulta(definicion, conexion).Texto(seleccion, orden, formulas, enlace);
}

DatosReporte DatosReporte::Lee(const DefinicionReporte& definicion, const FormulaReporte& seleccion,
                               const std::vector<OrdenDefinicion>& orden, Connection& conexion,
                               const std::map<std::string, std::string>& formulas,
                               const std::vector<std::pair<std::string, Variant>>& enlace) {
  const Consulta consulta(definicion, conexion);
  const std::string sql = consulta.Texto(seleccion, orden, formulas, enlace);
  DatosReporte r;
  // Created before any row is read, so TieneColumna also answers for a report with no rows.
  r.indices_ = std::make_shared<std::map<std::string, size_t>>();
  size_t n = 0;
  for (const Tabla& t : consulta.Tablas())
    for (const std::string& c : t.columnas) r.indices_->emplace(Mayus(t.nombre + "." + c), n++);
  Recordset rs;
  rs.Open(sql, conexion);
  const long campos = rs.FieldCount();
  while (!rs.Eof()) {
    std::vector<Variant> fila;
    fila.reserve(static_cast<size_t>(campos));
    for (long c = 0; c < campos; ++c) fila.push_back(rs.Fields(c).Value());
    r.filas_.push_back(std::move(fila));
    rs.MoveNext();
  }
  rs.Close();
  return r;
}

bool DatosReporte::TieneColumna(const FormulaReporte::Columna& columna) const {
  return indices_ && indices_->count(Mayus(columna.Tabla + "." + columna.Nombre));
}

// Gives Empty for a row past the end, an unknown column or an object that Lee did not fill, so
// callers need no check beforehand.
Variant DatosReporte::Valor(size_t fila, const FormulaReporte::Columna& columna) const {
  if (!indices_ || fila >= filas_.size()) return Variant();
  auto it = indices_->find(Mayus(columna.Tabla + "." + columna.Nombre));
  if (it == indices_->end() || it->second >= filas_[fila].size()) return Variant();
  return filas_[fila][it->second];
}
