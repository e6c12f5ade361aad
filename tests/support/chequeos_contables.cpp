// The accountant's checks; see chequeos_contables.h.
#include "support/chequeos_contables.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "data/recordset.h"
#include "platform/error_info.h"
#include "platform/fecha.h"

namespace {

// Amounts are kept to four decimals and shown to two: a difference of a
// cent's half is a fault of money, one of 0.0001 a fault of a quantity.
constexpr double kCentavo = 0.005;
// Totals may differ by one whole cent, since netos, taxes and subtotals are rounded apart. The
// extra 1e-6 absorbs the binary error of doubles, so 100.01 against 100.00 passes and 100.02 is a
// fault.
constexpr double kRedondeoTotal = 0.01 + 1e-6;
// Quantities are summed as doubles, so they are compared with this slack and not with ==. Ten
// additions of 0.1 do not give exactly 1, but they stay far inside it.
constexpr double kCantidad = 0.0001;
// Half of the fourth decimal, tighter than kCantidad: a stored balance that drifted by 0.0001 from
// its movements is already a fault in SaldosGuardados.
constexpr double kSaldoGuardado = 0.00005;

// Trims every kind of white space at both ends, tabs and line breaks included, while Codigo drops
// trailing spaces only. Works on its own copy of the text.
std::string Recortado(std::string s) {
  // isspace is defined only for values of an unsigned char (and EOF), so each char is cast first;
  // where char is signed, a byte of an accented letter would otherwise arrive as a negative
  // number.
  const auto blanco = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blanco(static_cast<unsigned char>(s.back()))) s.pop_back();
  // A text of blanks only is already empty after the loop above, so i stays at 0 and substr(0)
  // gives "". The bound test in the next loop keeps the empty text from being indexed.
  size_t i = 0;
  while (i < s.size() && blanco(static_cast<unsigned char>(s[i]))) ++i;
  // For " A1 " the first loop left " A1" and i is now 1, so the result is "A1". Blanks inside the
  // text stay.
  return s.substr(i);
}

// A code as the database compares it: without regard to case, trailing
// blanks ignored, leading ones kept.
std::string Codigo(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Folds byte by byte, which is enough for codes of plain letters and digits; a letter stored in
  // several bytes is not folded as one letter. Both sides of each lookup must go through the same
  // folding or they do not meet.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Prints four decimals, 1234.5 as "1234.5000", because the same function shows money and
// quantities: with two decimals a quantity fault of 0.0002 would read as two equal numbers.
std::string Importe(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// Reads the stored rows of one query.
class Filas {
 public:
  // The query runs in the constructor, so the usual loop is for (Filas f(cnn, sql); f.Hay();
  // f.Siguiente()). Whatever Execute throws leaves the loop header and ends in the catch of Corre
  // when a check is running.
  Filas(Connection& cnn, std::string_view sql) : rs_(cnn.Execute(sql)) {}
  // The state is tested before Eof, so a recordset that came back closed reads as one without
  // rows.
  bool Hay() const { return rs_.State() == ad::StateOpen && !rs_.Eof(); }
  void Siguiente() { rs_.MoveNext(); }
  // Doble, Entero and Marca turn Null into 0 or false. A caller that must tell a missing value
  // from a zero, as Pendientes does with CANTIDADAFACTURAR, has to ask here first.
  bool Nulo(const char* c) { return rs_(c).Value().IsNull(); }
  // A code or text, trimmed of blanks at both ends ("" for Null).
  std::string Texto(const char* c) {
    const Variant& v = rs_(c).Value();
    return v.IsNull() ? std::string() : Recortado(v.ComoTexto());
  }
  // A code as compared (see Codigo), or nullopt for Null.
  std::optional<std::string> Clave(const char* c) {
    // Keeps leading blanks, unlike Codigo(Texto(c)), which trims both ends: for " a1 " this gives
    // " A1" and the other "A1". Null stays apart from an empty code, so the balances can group
    // them separately.
    const Variant& v = rs_(c).Value();
    if (v.IsNull()) return std::nullopt;
    return Codigo(v.ComoTexto());
  }
  // Null counts as 0, so a missing amount adds nothing to a sum.
  double Doble(const char* c) {
    const Variant& v = rs_(c).Value();
    return v.IsNull() ? 0.0 : v.ComoDoble();
  }
  // Null reads as 0. For a complement column this is what makes a voucher stored with Null meet
  // the key built with complement 0.
  long long Entero(const char* c) {
    const Variant& v = rs_(c).Value();
    return v.IsNull() ? 0 : static_cast<long long>(v.ComoEntero());
  }
  // A Null mark is read as not set, the same reading the queries take with COALESCE(ANULADO, 0) =
  // 0.
  bool Marca(const char* c) {
    const Variant& v = rs_(c).Value();
    return !v.IsNull() && v.ComoBooleano();
  }
  // A column as stored, not trimmed: a code compared exactly.
  std::string Crudo(const char* c) {
    // Case and blanks are left as they are, so two codes that Codigo would make equal may differ
    // here. Cuentas relies on this to compare accounts exactly.
    const Variant& v = rs_(c).Value();
    return v.IsNull() ? std::string() : v.ComoTexto();
  }
  // A date column that is not Null.
  Fecha DiaDe(const char* c) { return rs_(c).Value().ComoFecha(); }
  // The day of a date column ("dd/mm/yyyy"), "" for Null.
  std::string Dia(const char* c) {
    // Drops the time of day, so an entry of the morning and one of the evening give the same text.
    // Caja matches entries to till records by this text, and CuentaCorriente compares due dates
    // with it.
    const Variant& v = rs_(c).Value();
    return v.IsNull() ? std::string() : v.ComoFecha().TextoFecha();
  }

 private:
  // Holds the open query and its current row; the readers above look at that row, so they are
  // valid only after Hay() has returned true.
  Recordset rs_;
};

// A voucher's key: type, point of sale + number + letter, complement.
using ClaveCpte = std::tuple<std::string, std::string, long long>;

// The complement is shown only when it is not 0: {FC, 000100000045A, 0} gives "FC 000100000045A"
// and complement 2 gives "FC 000100000045A/2".
std::string Nombre(const ClaveCpte& k) {
  std::string r = std::get<0>(k) + " " + std::get<1>(k);
  if (std::get<2>(k) != 0) r += "/" + std::to_string(std::get<2>(k));
  return r;
}

// A number as stored ("00000045"): its value, or nullopt when it is no number.
std::optional<long long> NumeroDe(const std::string& texto) {
  const std::string t = Recortado(texto);
  // The limit of 12 digits replaces an overflow test: the largest value, 999999999999, fits a long
  // long with room to spare. An empty or blank text is no number and does not become 0.
  if (t.empty() || t.size() > 12) return std::nullopt;
  long long n = 0;
  for (char c : t) {
    // Signs, points and letters are rejected too, so "-5" and "12A" give nullopt and not a partial
    // value.
    if (c < '0' || c > '9') return std::nullopt;
    // Leading zeros vanish by themselves: "045" goes 0, 4, 45. This lets numbers stored with
    // different padding be compared as values.
    n = n * 10 + (c - '0');
  }
  return n;
}

// The stored sales vouchers' headers, as several checks need them.
struct Cabecera {
  // The defaults describe a header with no marks and no amount.
  bool anulada = false;
  bool finalizada = false;
  double importe = 0;
};

// Reads every header into a map for lookups by key. Codes pass through Codigo, so lines, stock,
// entries and applications find their header in spite of case or trailing blanks. Of two rows with
// the same normalised key, the later one read stays.
std::map<ClaveCpte, Cabecera> Cabeceras(Connection& cnn) {
  std::map<ClaveCpte, Cabecera> r;
  for (Filas f(
           cnn,
           "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA, FINALIZADA, IMPORTE FROM V_MV_CPTE");
       f.Hay(); f.Siguiente())
    r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), f.Entero("IDCOMPLEMENTO")}] = {
        f.Marca("ANULADA"), f.Marca("FINALIZADA"), f.Doble("IMPORTE")};
  return r;
}

// Lets a check tell a lost header from a type that stores none: if no header of a type exists, a
// row of that type without one is not a fault. Huerfanos, Aplicaciones, Cobranzas and SaldosMayor
// depend on this distinction.
std::set<std::string> TiposConCabecera(const std::map<ClaveCpte, Cabecera>& cabeceras) {
  std::set<std::string> r;
  for (const auto& [k, c] : cabeceras) r.insert(std::get<0>(k));
  return r;
}

// The stock direction of each voucher type ("S" takes, "E" adds), from its talonarios.
std::map<std::string, std::string> SentidoStock(Connection& cnn) {
  std::map<std::string, std::string> r;
  // The order matters because emplace keeps the first value: when talonarios of one type disagree,
  // the first in TALONARIO order that says S or E decides.
  for (Filas f(cnn, "SELECT CODIGO, ES FROM V_TA_CPTE ORDER BY CODIGO, TALONARIO"); f.Hay();
       f.Siguiente()) {
    const std::string es = Codigo(f.Texto("ES"));
    // Any other mark, blank included, leaves the type out of the map unless another of its
    // talonarios has S or E; StockRenglones then compares sizes without a sign.
    if (es == "S" || es == "E") r.emplace(Codigo(f.Texto("CODIGO")), es);
  }
  return r;
}

// Runs one check, turning a query that cannot be read into a fault of it.
CifraChequeo Corre(const char* clave, const char* descripcion,
                   const std::function<void(CifraChequeo&)>& cuerpo) {
  // The body fills this object in place, so when it throws halfway the rows counted and the faults
  // found until then are kept.
  CifraChequeo c;
  c.clave = clave;
  c.descripcion = descripcion;
  try {
    cuerpo(c);
  } catch (const ErrorEjecucion& e) {
    // Tabla prints "no corrio" in place of the counts when this is false. Falla still adds one, so
    // a check that could not read its data never passes as zero faults.
    c.corrio = false;
    c.Falla(std::string("no se pudo leer la base: ") + e.what());
  } catch (const std::exception& e) {
    c.corrio = false;
    c.Falla(std::string("no se pudo completar: ") + e.what());
  }
  return c;
}

// A stock row as the balances read it.
struct FilaStock {
  // Optional, so that Null and an empty code remain two different parts of a balance key.
  std::optional<std::string> articulo, deposito, lote, serie, unidad, unidadBase;
  double cantidad = 0;
  // The quantity in the article's own unit, when the row has it. Null must not become 0 here, or
  // EnUnidadDelArticulo would count the movement as nothing.
  std::optional<double> cantidadUD;
};

// The rows both stock checks add up, read in one place so that Stock and SaldosGuardados start
// from the same movements. Annulled rows are left out, and a Null ANULADO counts as not annulled.
std::vector<FilaStock> FilasStock(Connection& cnn) {
  std::vector<FilaStock> r;
  for (Filas f(
           cnn,
           "SELECT IDARTICULO, IdDeposito, NroLote, NroSerie, IdUnidad, IdUnidadBase, CANTIDAD, "
           "CantidadUD FROM V_MV_STOCK WHERE COALESCE(ANULADO, 0) = 0");
       f.Hay(); f.Siguiente()) {
    FilaStock s;
    s.articulo = f.Clave("IDARTICULO");
    s.deposito = f.Clave("IdDeposito");
    s.lote = f.Clave("NroLote");
    s.serie = f.Clave("NroSerie");
    s.unidad = f.Clave("IdUnidad");
    s.unidadBase = f.Clave("IdUnidadBase");
    s.cantidad = f.Doble("CANTIDAD");
    // Doble would give 0 for Null, so the value is copied only when there is one.
    if (!f.Nulo("CantidadUD")) s.cantidadUD = f.Doble("CantidadUD");
    r.push_back(std::move(s));
  }
  return r;
}

// The unit a stock row counts in and its quantity there: a row moved in
// another unit whose quantity in the article's own unit is known counts in
// the article's unit.
std::pair<std::optional<std::string>, double> EnUnidadDelArticulo(
    const FilaStock& s, const std::map<std::string, std::optional<std::string>>& unidades) {
  // Stays empty when the row has no article, the article is not in the table or its unit is Null;
  // no conversion is made in those cases.
  std::optional<std::string> propia;
  if (s.articulo) {
    const auto u = unidades.find(*s.articulo);
    if (u != unidades.end()) propia = u->second;
  }
  // Example: the article counts in UN and the row moved -2 CJ with base unit UN and CantidadUD
  // -24, so the result is {UN, -24}. If CantidadUD were Null, or the base unit were not the
  // article's, the row would stay {CJ, -2}.
  if (s.unidad && propia && *s.unidad != *propia && s.unidadBase && *s.unidadBase == *propia &&
      s.cantidadUD)
    return {s.unidadBase, *s.cantidadUD};
  // A row without a unit is taken to be in the article's own unit. If that is missing too, the
  // unit stays nullopt and the quantity forms a balance of its own.
  return {s.unidad ? s.unidad : propia, s.cantidad};
}

// One control character stands for Null inside string keys, so a Null lot and a lot stored as ''
// do not fall into the same balance. Legible turns it into "(nulo)" for messages.
const std::string kNulo = "\x01";  // a Null part of a key
std::string K(const std::optional<std::string>& v) { return v ? *v : kNulo; }
std::string Legible(const std::string& parte) {
  return parte == kNulo ? "(nulo)" : "'" + parte + "'";
}

// Compares two sets of balances by key, both ways.
void Compara(CifraChequeo& c, const std::map<std::vector<std::string>, double>& esperado,
             const std::map<std::vector<std::string>, double>& leido, double tolerancia,
             const std::string& que) {
  // The union of both key sets is walked, so a balance that exists on one side only is seen as
  // well.
  std::set<std::vector<std::string>> claves;
  for (const auto& [k, v] : esperado) claves.insert(k);
  for (const auto& [k, v] : leido) claves.insert(k);
  for (const auto& k : claves) {
    ++c.revisados;
    const auto e = esperado.find(k);
    const auto l = leido.find(k);
    // A key missing on one side counts as 0 there. A balance that returned to zero may therefore
    // be absent from the other side without being a fault, while one of 5 may not.
    const double ve = e == esperado.end() ? 0 : e->second;
    const double vl = l == leido.end() ? 0 : l->second;
    if (std::abs(ve - vl) > tolerancia) {
      std::string nombre;
      for (const std::string& p : k) nombre += (nombre.empty() ? "" : " ") + Legible(p);
      // The value read comes first and the expected one after it: with 5 expected and no row read,
      // the text ends "0.0000 en lugar de 5.0000".
      c.Falla(que + " " + nombre + ": " + Importe(vl) + " en lugar de " + Importe(ve));
    }
  }
}

}  // namespace

// Every fault is counted, but only the first kEjemplos texts are kept, so fallas can be larger
// than the number of examples and is the figure to test.
void CifraChequeo::Falla(std::string que) {
  ++fallas;
  if (ejemplos.size() < kEjemplos) ejemplos.push_back(std::move(que));
}

// Adds the faults of each check; one that did not run contributes at least the fault Corre gave
// it. The texts in nombrados are not part of this sum.
long long CifrasContables::Fallas() const {
  long long n = 0;
  for (const CifraChequeo& c : chequeos) n += c.fallas;
  return n;
}

// The pointer leads into the chequeos vector: it is valid while this object lives and the vector
// is not changed. The result is nullptr when no check has that key.
const CifraChequeo* CifrasContables::Busca(std::string_view clave) const {
  for (const CifraChequeo& c : chequeos)
    if (c.clave == clave) return &c;
  return nullptr;
}

// -1 means the check is not in the list, so a misspelt key cannot be taken for a check with 0
// faults.
long long CifrasContables::FallasDe(std::string_view clave) const {
  const CifraChequeo* c = Busca(clave);
  return c ? c->fallas : -1;
}

// Also -1 for an unknown key. A result of 0 means the check found nothing to look at, which a test
// may want to tell from a check that looked and found no fault.
long long CifrasContables::RevisadosDe(std::string_view clave) const {
  const CifraChequeo* c = Busca(clave);
  return c ? c->revisados : -1;
}

std::string CifrasContables::Tabla(bool conEjemplos) const {
  std::string r;
  char linea[512];
  // snprintf cuts a line that does not fit in the buffer and still ends it with a zero, so a long
  // description loses its tail, and the line break with it.
  std::snprintf(linea, sizeof linea, "  %-17s %10s %7s  %s\n", "chequeo", "revisados", "fallas",
                "que se revisa");
  r += linea;
  for (const CifraChequeo& c : chequeos) {
    // A check that stopped halfway has partial counts; they are replaced with "no corrio" and "-"
    // so that nobody reads them as a result.
    if (c.corrio)
      std::snprintf(linea, sizeof linea, "  %-17s %10lld %7lld  %s\n", c.clave.c_str(), c.revisados,
                    c.fallas, c.descripcion.c_str());
    else
      std::snprintf(linea, sizeof linea, "  %-17s %10s %7s  %s\n", c.clave.c_str(), "no corrio",
                    "-", c.descripcion.c_str());
    r += linea;
  }
  // The total comes from Fallas(), so it includes the fault of each check shown as "no corrio".
  std::snprintf(linea, sizeof linea, "  %-17s %10s %7lld\n", "total", "", Fallas());
  r += linea;
  if (conEjemplos)
    for (const CifraChequeo& c : chequeos) {
      // These are the first texts of each check only; the count in the table above may be higher.
      for (const std::string& e : c.ejemplos) r += "  [" + c.clave + "] " + e + "\n";
      // Named differences are explained by the data and do not add to the total, so they are
      // marked to keep them from being read as faults.
      for (const std::string& e : c.nombrados) r += "  [" + c.clave + "] (no es falla) " + e + "\n";
    }
  return r;
}

ChequeosContables::ChequeosContables(Connection& cnn) : cnn_(cnn) {}

CifrasContables ChequeosContables::Todos() {
  CifrasContables r;
  for (CifraChequeo (ChequeosContables::*chequeo)() :
       {&ChequeosContables::Numeracion,      &ChequeosContables::Talonarios,
        &ChequeosContables::Asientos,        &ChequeosContables::Caja,
        &ChequeosContables::Stock,           &ChequeosContables::SaldosGuardados,
        &ChequeosContables::StockRenglones,  &ChequeosContables::Anulados,
        &ChequeosContables::Huerfanos,       &ChequeosContables::Aplicaciones,
        &ChequeosContables::Cobranzas,       &ChequeosContables::Pendientes,
        &ChequeosContables::Totales,         &ChequeosContables::Renglones,
        &ChequeosContables::Recibos,         &ChequeosContables::Cuentas,
        &ChequeosContables::Cerrados,        &ChequeosContables::Canjes,
        &ChequeosContables::CuentaCorriente, &ChequeosContables::SaldosMayor})
    r.chequeos.push_back((this->*chequeo)());
  return r;
}

namespace {

// The numbers stored per numbering type, letter and point of sale.
struct Serie {
  // One element per header or per distinct entry, in reading order and with repeats; Numeracion
  // sorts it before use.
  std::vector<long long> numeros;
  long long filas = 0;  // headers stored (a number twice counts twice)
};
using ClaveSerie = std::tuple<std::string, std::string, long long>;  // type, letter, point

// Point of sale 1 of type FC, letter A, becomes "FC A 0001"; a point above 9999 is printed whole.
std::string NombreSerie(const ClaveSerie& k) {
  char b[32];
  std::snprintf(b, sizeof b, "%04lld", std::get<2>(k));
  return std::get<0>(k) + " " + std::get<1>(k) + " " + b;
}

// Groups the stored numbers into the runs that must be consecutive. It works out which type and
// letter number each voucher, then adds the headers and, for types without headers, the entries. A
// point or number that is not numeric is reported in c and left out of the runs.
std::map<ClaveSerie, Serie> Series(Connection& cnn, CifraChequeo& c) {
  // The types numbered by another type's talonario (setting NUM_<type>).
  std::map<std::string, std::string> numeraComo;
  // In LIKE the underscore matches any character, so this also brings keys such as NUMX...; the
  // exact prefix is tested below.
  for (Filas f(cnn, "SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NUM_%'"); f.Hay();
       f.Siguiente()) {
    const std::string clave = Codigo(f.Texto("CLAVE")), valor = Codigo(f.Texto("VALOR"));
    // With NUM_TKFC = FC, substr(4) gives TKFC and its vouchers join the FC run. An empty value
    // leaves the type with its own numbering.
    if (clave.size() > 4 && clave.compare(0, 4, "NUM_") == 0 && !valor.empty())
      numeraComo[clave.substr(4)] = valor;
  }
  // Follows the setting one step only: if A is numbered as B and B as C, a voucher of A goes to
  // B's run.
  const auto tipo = [&](const std::string& tc) {
    const auto n = numeraComo.find(tc);
    return n == numeraComo.end() ? tc : n->second;
  };
  // The letters each type's talonarios issue. A type whose talonarios issue
  // one letter only (the receipts' X) numbers the vouchers stored under
  // other letters (a receipt takes its invoice's) in that one run.
  std::map<std::string, std::set<std::string>> letras;
  // All columns are read because the letter columns are looked up below by a name built at run
  // time.
  for (Filas f(cnn, "SELECT * FROM V_TA_CPTE"); f.Hay(); f.Siguiente()) {
    // The reference creates the type's entry even when no letter is added; an empty set has size
    // 0, not 1, so such a type keeps the letters its vouchers are stored with.
    auto& l = letras[Codigo(f.Texto("CODIGO"))];
    // Each character is a letter of its own: "AB" adds A and B.
    for (char letra : Codigo(f.Texto("LETRAS"))) l.insert(std::string(1, letra));
    // A letter also counts as issued when its _ULTIMO_NRO column is not Null, whatever LETRAS
    // says.
    for (const char* L : {"A", "B", "C", "E", "R", "X", "M"})
      if (!f.Nulo((std::string(L) + "_ULTIMO_NRO").c_str())) l.insert(L);
  }
  const auto letraDeSerie = [&](const std::string& tc, const std::string& letra) {
    const auto l = letras.find(tc);
    // With CB issuing X only, a receipt stored under A is placed in the X run. FC issuing A and B
    // keeps the voucher's own letter, as does a type that has no talonario.
    if (l == letras.end() || l->second.size() != 1 || l->second.count(letra)) return letra;
    return *l->second.begin();
  };
  std::map<ClaveSerie, Serie> series;
  // Adds one row to its run. The letter is looked up under the type that does the numbering, not
  // under the voucher's own type, because that type's talonarios issue it.
  const auto agrega = [&](Filas& f, bool cabecera) {
    const std::string tc = Codigo(f.Texto("TC"));
    const std::string letra = letraDeSerie(tipo(tc), Codigo(f.Texto("LETRA")));
    const auto suc = NumeroDe(f.Texto("SUCURSAL"));
    const auto nro = NumeroDe(f.Texto("NUMERO"));
    // Such a row has no place in a run, so it counts as looked at and as a fault here. Putting it
    // in as 0 would make every number up to the first real one appear to be missing.
    if (!suc || !nro) {
      ++c.revisados;
      c.Falla(tc + " " + f.Texto("SUCURSAL") + "-" + f.Texto("NUMERO") + "-" + letra +
              ": punto de venta o numero que no es un numero");
      return;
    }
    Serie& s = series[{tipo(tc), letra, *suc}];
    s.numeros.push_back(*nro);
    // Counts headers only. A run whose filas stays 0 was built from entries, and Numeracion then
    // does not look for repeats in it.
    if (cabecera) ++s.filas;
  };
  std::set<std::string> conCabecera;
  // Complement 0 only, so a voucher with complements gives its number once and is not taken for a
  // repeat. The types seen here are remembered to skip their entries below.
  for (Filas f(cnn, "SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0");
       f.Hay(); f.Siguiente()) {
    conCabecera.insert(Codigo(f.Texto("TC")));
    agrega(f, true);
  }
  // Types stored only as entries (the cash movements): each entry a number.
  for (Filas f(cnn, "SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS"); f.Hay();
       f.Siguiente())
    if (!conCabecera.count(Codigo(f.Texto("TC")))) agrega(f, false);
  return series;
}

}  // namespace

CifraChequeo ChequeosContables::Numeracion() {
  return Corre(
      chequeo::kNumeracion, "numeros sin saltos ni repetidos por tipo, letra y punto de venta",
      [&](CifraChequeo& c) {
        for (auto& [k, s] : Series(cnn_, c)) {
          // Both steps below need the order: unique removes only neighbours that are equal, and a
          // gap is found between one number and the next.
          std::sort(s.numeros.begin(), s.numeros.end());
          // Entries of one voucher share its number: they count once.
          const long long filas = s.filas > 0 ? s.filas : static_cast<long long>(s.numeros.size());
          c.revisados += filas;
          // unique moves the distinct numbers to the front and returns their end; what lies after
          // fin has no defined use, so the loops below stop at it.
          const auto fin = std::unique(s.numeros.begin(), s.numeros.end());
          const long long distintos = fin - s.numeros.begin();
          // Headers 1, 2, 2, 4 give filas 4 and distintos 3, hence one repeat. A run made of
          // entries skips this, because the same number there belongs to one voucher.
          for (long long i = 0; s.filas > 0 && i < filas - distintos; ++i)
            c.Falla(NombreSerie(k) + ": un numero guardado dos veces");
          // Gaps are searched between the smallest and the largest stored number; the run does not
          // have to begin at 1. Every run has at least one number, since Series creates it when it
          // adds one.
          for (auto i = s.numeros.begin(); i + 1 < fin; ++i) {
            if (*(i + 1) == *i + 1) continue;
            // Each missing number is a fault of its own: 1, 2, 4 reports the 3, and a jump from 10
            // to 15 reports four numbers.
            for (long long n = *i + 1; n < *(i + 1); ++n)
              c.Falla(NombreSerie(k) + ": falta el numero " + std::to_string(n));
          }
        }
      });
}

CifraChequeo ChequeosContables::Talonarios() {
  return Corre(chequeo::kTalonarios, "proximo numero de cada talonario = ultimo guardado + 1",
               [&](CifraChequeo& c) {
                 // A number that is no number is the numbering check's fault, not this one's.
                 CifraChequeo deLaNumeracion;
                 // The highest number stored in each run. Series pushes a number whenever it
                 // creates a run, so max_element has an element to point to.
                 std::map<ClaveSerie, long long> ultimo;
                 for (auto& [k, s] : Series(cnn_, deLaNumeracion))
                   ultimo[k] = *std::max_element(s.numeros.begin(), s.numeros.end());
                 for (Filas f(cnn_, "SELECT * FROM V_TA_CPTE ORDER BY CODIGO, TALONARIO"); f.Hay();
                      f.Siguiente()) {
                   // Talonarios marked EXTERNO are not held to the stored numbers.
                   if (f.Marca("EXTERNO")) continue;
                   const std::string tc = Codigo(f.Texto("CODIGO"));
                   // One talonario row holds a group of columns for each of these letters, so a
                   // single row can give up to seven comparisons.
                   for (const char* letra : {"A", "B", "C", "E", "R", "X", "M"}) {
                     const std::string L(letra);
                     const std::string suc = (L + "_SUC_DEFAULT"), sig = (L + "_ULTIMO_NRO"),
                                       desde = (L + "_NRO_DESDE"), hasta = (L + "_NRO_HASTA");
                     // A letter without a point of sale, or with a next number of 0 or less, is
                     // not set up in this talonario.
                     if (f.Nulo(suc.c_str()) || f.Entero(sig.c_str()) <= 0) continue;
                     // The search uses the talonario's own type. A type numbered by another has
                     // its vouchers in that other run and finds nothing here, as does a talonario
                     // that has issued no voucher yet; neither has a last number to compare.
                     const auto u = ultimo.find({tc, L, f.Entero(suc.c_str())});
                     if (u == ultimo.end()) continue;
                     // A talonario whose range does not hold the last number is not the one in use.
                     const long long d = f.Entero(desde.c_str()), h = f.Entero(hasta.c_str());
                     // With a range of 1 to 100 and a last number of 150 the row is skipped. A
                     // hasta of 0 means no upper limit was set, so the range is not tested.
                     if (h > 0 && (u->second < d || u->second > h)) continue;
                     ++c.revisados;
                     const long long siguiente = f.Entero(sig.c_str());
                     // With 45 stored last the talonario has to give 46: giving 45 would repeat a
                     // number and giving 47 would leave a hole.
                     if (siguiente != u->second + 1)
                       c.Falla(NombreSerie(u->first) + " (talonario " + f.Texto("TALONARIO") +
                               "): da el numero " + std::to_string(siguiente) +
                               " y el ultimo guardado es " + std::to_string(u->second));
                   }
                 }
               });
}

CifraChequeo ChequeosContables::Asientos() {
  return Corre(chequeo::kAsientos, "cada asiento balancea: debe = haber", [&](CifraChequeo& c) {
    // Debit and credit totals per type, point, number, letter and entry number. The entry number
    // is part of the key so that two entries of one voucher must balance separately and cannot
    // make up for each other.
    std::map<std::tuple<std::string, std::string, std::string, std::string, long long>,
             std::pair<double, double>>
        asientos;
    for (Filas f(cnn_,
                 "SELECT TC, SUCURSAL, NUMERO, LETRA, \"NUMERO ASIENTO\" AS NROASIENTO, "
                 "\"DEBE-HABER\" AS LADO, IMPORTE FROM MV_ASIENTOS");
         f.Hay(); f.Siguiente()) {
      auto& a = asientos[{Codigo(f.Texto("TC")), f.Texto("SUCURSAL"), f.Texto("NUMERO"),
                          Codigo(f.Texto("LETRA")), f.Entero("NROASIENTO")}];
      const std::string lado = Codigo(f.Texto("LADO"));
      // A row that is neither D nor H is a fault at once and its amount enters no side, so its
      // entry may be reported again below as unbalanced.
      if (lado == "D")
        a.first += f.Doble("IMPORTE");
      else if (lado == "H")
        a.second += f.Doble("IMPORTE");
      else
        c.Falla(Codigo(f.Texto("TC")) + " " + f.Texto("SUCURSAL") + "-" + f.Texto("NUMERO") +
                ": un renglon sin lado debe o haber");
    }
    for (const auto& [k, a] : asientos) {
      ++c.revisados;
      // Rows D 121.00, H 100.00 and H 21.00 balance. The half cent of slack takes in the binary
      // error of the sums, while a missing cent is still a fault.
      if (std::abs(a.first - a.second) > kCentavo)
        c.Falla(std::get<0>(k) + " " + std::get<1>(k) + "-" + std::get<2>(k) + "-" +
                std::get<3>(k) + " asiento " + std::to_string(std::get<4>(k)) + ": debe " +
                Importe(a.first) + ", haber " + Importe(a.second));
    }
  });
}

CifraChequeo ChequeosContables::Caja() {
  return Corre(
      chequeo::kCaja, "arqueo = cambio inicial + ventas en efectivo - movimientos de caja",
      [&](CifraChequeo& c) {
        // The cash account: the account whose optional code is the setting MedioDePagoContado.
        std::string medio;
        // If the setting is absent or empty, medio stays empty, no account becomes the cash
        // account and only the other currencies can be compared.
        for (Filas f(cnn_, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'");
             f.Hay(); f.Siguiente())
          medio = Codigo(Recortado(f.Texto("VALOR")));
        // The cash of other currencies: the accounts whose MONEDA is above 1,
        // each counted and checked in its own currency (pesos do not hide a
        // drawer of dollars short).
        std::string efectivo;
        std::map<std::string, long long> monedaDe;
        // One pass over the accounts finds both the cash account and the ones in other currencies.
        // If an account is both, the later code tests for the cash account first and treats it as
        // that.
        for (Filas f(cnn_, "SELECT CODIGO, CODIGOOPCIONAL, MONEDA FROM MA_CUENTAS"); f.Hay();
             f.Siguiente()) {
          if (!medio.empty() && Codigo(f.Texto("CODIGOOPCIONAL")) == medio)
            efectivo = Codigo(f.Texto("CODIGO"));
          if (f.Entero("MONEDA") > 1) monedaDe[Codigo(f.Texto("CODIGO"))] = f.Entero("MONEDA");
        }
        // The till records and what was counted and left as change under each.
        struct Registro {
          std::string caja, dia;
          double cambio = 0, contado = 0;
          // Set by the first row counted on the cash account. It tells a till counted at zero,
          // which is compared, from one not counted yet, which is skipped.
          bool conteo = false;
          std::map<std::string, double> extranjero;  // per account, in its currency
        };
        std::map<long long, Registro> registros;
        // The records are loaded first because the count rows below name only the IdCierre, and
        // the till and day that lead to the entries come from here.
        for (Filas f(cnn_, "SELECT IdCierre, IdCaja, FechaOperativa FROM V_MV_CIERRECAJA"); f.Hay();
             f.Siguiente()) {
          Registro r;
          r.caja = Codigo(f.Texto("IdCaja"));
          r.dia = f.Dia("FechaOperativa");
          registros[f.Entero("IdCierre")] = std::move(r);
        }
        for (Filas f(cnn_,
                     "SELECT IdCierre, cuentamoneda, Denominacion, cantidad, CambioInicial, "
                     "Cotizacion, NroGuiaCarga FROM V_MV_CIERRECAJA00");
             f.Hay(); f.Siguiente()) {
          if (!f.Texto("NroGuiaCarga").empty()) continue;  // a load guide's count, no till's
          const auto r = registros.find(f.Entero("IdCierre"));
          // A count row whose closing is not stored has no till or day to compare with.
          if (r == registros.end()) continue;
          const std::string cuenta = Codigo(f.Texto("cuentamoneda"));
          const double denominacion = f.Doble("Denominacion");
          // A row without an account holds the opening change: 10 notes of 100 in CambioInicial
          // add 1000 to cambio.
          if (cuenta.empty()) {
            r->second.cambio += denominacion * f.Doble("CambioInicial");
          } else if (cuenta == efectivo) {
            // Cash is summed in pesos, so each denomination is multiplied by its rate; a Null rate
            // stands for 1.
            const double cotizacion = f.Nulo("Cotizacion") ? 1.0 : f.Doble("Cotizacion");
            r->second.contado += denominacion * f.Doble("cantidad") * cotizacion;
            r->second.conteo = true;
          } else if (monedaDe.count(cuenta)) {
            // No rate is applied here: 3 notes of 100 dollars count as 300, because this drawer is
            // compared in its own currency.
            r->second.extranjero[cuenta] += denominacion * f.Doble("cantidad");
          }
        }
        // What the entries of each till and day moved on the cash account, in
        // pesos, and on each cash account of another currency, in that
        // currency (the row's pesos at the row's own rate).
        std::map<std::pair<std::string, std::string>, double> movido;
        // The account is part of this key, unlike in movido, which concerns the single cash
        // account.
        std::map<std::tuple<std::string, std::string, std::string>, double> movidoExtranjero;
        // Entries with no till are left out, as they moved no drawer.
        for (Filas f(cnn_,
                     "SELECT CUENTA, IdCajas, FECHA, \"DEBE-HABER\" AS LADO, IMPORTE, Cotizacion "
                     "FROM MV_ASIENTOS WHERE IdCajas IS NOT NULL");
             f.Hay(); f.Siguiente()) {
          const std::string cuenta = Codigo(f.Texto("CUENTA"));
          const double importe = f.Doble("IMPORTE");
          // A debit puts money in the drawer and a credit takes it out; any side other than D is
          // subtracted.
          const double conSigno = Codigo(f.Texto("LADO")) == "D" ? importe : -importe;
          if (!efectivo.empty() && cuenta == efectivo) {
            movido[{Codigo(f.Texto("IdCajas")), f.Dia("FECHA")}] += conSigno;
          } else if (monedaDe.count(cuenta)) {
            // An entry of 120000 pesos at a rate of 1200 moved 100 in the account's currency. With
            // a Null or zero rate the amount is taken as it stands, which also avoids dividing by
            // zero.
            const double cotizacion = f.Nulo("Cotizacion") ? 0.0 : f.Doble("Cotizacion");
            movidoExtranjero[{Codigo(f.Texto("IdCajas")), f.Dia("FECHA"), cuenta}] +=
                cotizacion > 0 ? conSigno / cotizacion : conSigno;
          }
        }
        for (const auto& [id, r] : registros) {
          // Accounts of other currencies are compared when the till has a count of them, with no
          // opening change added. If no entry moved the account that day, the expected amount is
          // 0.
          for (const auto& [cuenta, contado] : r.extranjero) {
            ++c.revisados;
            const auto m = movidoExtranjero.find({r.caja, r.dia, cuenta});
            const double esperado = m == movidoExtranjero.end() ? 0 : m->second;
            if (std::abs(esperado - contado) > kCentavo)
              c.Falla("caja " + r.caja + " del " + r.dia + " (cierre " + std::to_string(id) +
                      "), cuenta " + cuenta + " en moneda " + std::to_string(monedaDe[cuenta]) +
                      ": contado " + Importe(contado) + ", esperado " + Importe(esperado));
          }
          if (!r.conteo) continue;  // not counted yet
          ++c.revisados;
          const auto m = movido.find({r.caja, r.dia});
          // Change 1000, cash sales 5000 and a withdrawal of 2000 give movements of 3000 and an
          // expected count of 4000. A till without movements must still hold its change.
          const double esperado = r.cambio + (m == movido.end() ? 0 : m->second);
          if (std::abs(esperado - r.contado) > kCentavo)
            c.Falla("caja " + r.caja + " del " + r.dia + " (cierre " + std::to_string(id) +
                    "): contado " + Importe(r.contado) + ", esperado " + Importe(esperado) +
                    " (cambio " + Importe(r.cambio) + " + movimientos " +
                    Importe(esperado - r.cambio) + ")");
        }
        // Without a cash account nothing may have been compared, and zero faults would look like a
        // good result. The fault is raised only when there are till records, so a database with no
        // tills stays at 0.
        if (efectivo.empty() && c.revisados == 0 && !registros.empty())
          c.Falla("no se encuentra la cuenta de efectivo (MedioDePagoContado)");
      });
}

CifraChequeo ChequeosContables::Stock() {
  return Corre(
      chequeo::kStock,
      "stock por articulo, unidad, deposito, lote y serie = suma de sus movimientos",
      [&](CifraChequeo& c) {
        // Each article's own unit, which EnUnidadDelArticulo needs to bring the movements to one
        // unit.
        std::map<std::string, std::optional<std::string>> unidades;
        // The articles kept by lot, series or size: their goods are under one.
        std::set<std::string> porElementos;
        for (Filas f(
                 cnn_,
                 "SELECT IDARTICULO, IDUNIDAD, UsaLote, UsaSerie, UsaTalle FROM V_MA_ARTICULOS");
             f.Hay(); f.Siguiente()) {
          unidades[Codigo(f.Texto("IDARTICULO"))] = f.Clave("IDUNIDAD");
          if (f.Marca("UsaLote") || f.Marca("UsaSerie") || f.Marca("UsaTalle"))
            porElementos.insert(f.Clave("IDARTICULO").value_or(""));
        }
        using Saldos = std::map<std::vector<std::string>, double>;
        // All six are filled in one pass over the movements: the first three are compared with
        // what the program's views say, the last three must keep rules of their own.
        Saldos lotesSeries, layout, porUnidad, porLote, porSerie, sinLote;
        for (const FilaStock& s : FilasStock(cnn_)) {
          // A lot or series made of blanks names nothing and is treated like a Null one.
          const bool nombrado =
              (s.lote && !Recortado(*s.lote).empty()) || (s.serie && !Recortado(*s.serie).empty());
          // Goods moved under no lot or series are gathered apart for articles that are kept by
          // them; their balance is tested below.
          if (!nombrado && s.articulo && porElementos.count(*s.articulo))
            sinLote[{K(s.articulo), K(s.deposito)}] += s.cantidad;
          // The full key, Nulls included, must match that of the view, so this balance keeps each
          // row's raw quantity.
          lotesSeries[{K(s.articulo), K(s.deposito), K(s.lote), K(s.serie)}] += s.cantidad;
          // The row's own unit is part of this key and nothing is converted: 2 CJ and 5 UN of the
          // same lot stay two balances.
          layout[{K(s.articulo), K(s.deposito), K(s.lote), K(s.unidad)}] += s.cantidad;
          // Only this balance is kept in the article's own unit, so a box of 12 and 12 loose units
          // of an article count together when the row has its converted quantity.
          const auto [unidad, cantidad] = EnUnidadDelArticulo(s, unidades);
          porUnidad[{K(s.articulo), K(unidad), K(s.deposito)}] += cantidad;
          if (s.lote && !Recortado(*s.lote).empty())
            porLote[{K(s.articulo), K(s.deposito), *s.lote}] += s.cantidad;
          // The deposit is not in this key: moving a series from one deposit to another adds -1
          // and +1, and the article's total for it stays at 1.
          if (s.serie && !Recortado(*s.serie).empty())
            porSerie[{K(s.articulo), *s.serie}] += s.cantidad;
        }
        // The balances the program reads, summed over the storage positions.
        Saldos vLotesSeries, vLayout, vUnidad;
        for (Filas f(cnn_,
                     "SELECT IDARTICULO, IdDeposito, NroLote, NroSerie, CANTIDAD FROM "
                     "STK_SERIES_Y_LOTES");
             f.Hay(); f.Siguiente())
          vLotesSeries[{K(f.Clave("IDARTICULO")), K(f.Clave("IdDeposito")), K(f.Clave("NroLote")),
                        K(f.Clave("NroSerie"))}] += f.Doble("CANTIDAD");
        // The unit column of this view is matched with the IdUnidad of the movements, not with
        // their IdUnidadBase.
        for (Filas f(cnn_,
                     "SELECT IDARTICULO, IDDEPOSITO, NroLote, IdUnidadBase, SALDO FROM "
                     "AC_SALDOSLAYOUT");
             f.Hay(); f.Siguiente())
          vLayout[{K(f.Clave("IDARTICULO")), K(f.Clave("IDDEPOSITO")), K(f.Clave("NroLote")),
                   K(f.Clave("IdUnidadBase"))}] += f.Doble("SALDO");
        // EQUIVALENCIA is the unit of this view, matched with the unit EnUnidadDelArticulo chose
        // for each movement.
        for (Filas f(cnn_,
                     "SELECT IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK FROM STK_SALDOS_UNIDADES");
             f.Hay(); f.Siguiente())
          vUnidad[{K(f.Clave("IDARTICULO")), K(f.Clave("EQUIVALENCIA")),
                   K(f.Clave("IDDEPOSITO"))}] += f.Doble("STOCK");
        // The sums of the movements are passed as the expected side and the views as the side
        // read, so a message blames the view's figure.
        Compara(c, lotesSeries, vLotesSeries, kCantidad,
                "lotes y series: articulo, deposito, lote, serie");
        Compara(c, layout, vLayout, kCantidad, "saldo por lote: articulo, deposito, lote, unidad");
        Compara(c, porUnidad, vUnidad, kCantidad, "saldo por unidad: articulo, unidad, deposito");
        for (const auto& [k, saldo] : porLote) {
          ++c.revisados;
          // A lot cannot give out more than came in. The small slack keeps a residue such as
          // -0.00000001 from being a fault.
          if (saldo < -kCantidad)
            c.Falla("lote en negativo: articulo " + Legible(k[0]) + ", deposito " + Legible(k[1]) +
                    ", lote " + Legible(k[2]) + ": " + Importe(saldo));
        }
        // An article kept by lots whose goods under no lot went below zero:
        // a line moved without its lot (the shelf has the lot it named none of).
        for (const auto& [k, saldo] : sinLote) {
          // Counted even when the balance is right, so revisados shows how many such article and
          // deposit pairs were tested.
          ++c.revisados;
          if (saldo < -kCantidad)
            c.Falla("sin lote en negativo: articulo " + Legible(k[0]) + ", deposito " +
                    Legible(k[1]) + ": " + Importe(saldo));
        }
        for (const auto& [k, saldo] : porSerie) {
          ++c.revisados;
          // A series names one piece: 1 while it is in stock and 0 once it has left. A sum of 2
          // means it came in twice and -1 that it left without having entered.
          if (std::abs(saldo) > kCantidad && std::abs(saldo - 1) > kCantidad)
            c.Falla("serie con saldo " + Importe(saldo) + " (0 o 1): articulo " + Legible(k[0]) +
                    ", serie " + Legible(k[1]));
        }
      });
}

CifraChequeo ChequeosContables::SaldosGuardados() {
  return Corre(chequeo::kSaldosGuardados, "saldos guardados = suma de sus movimientos",
               [&](CifraChequeo& c) {
                 // Read here again, as each check loads what it needs and keeps nothing for the
                 // next.
                 std::map<std::string, std::optional<std::string>> unidades;
                 for (Filas f(cnn_, "SELECT IDARTICULO, IDUNIDAD FROM V_MA_ARTICULOS"); f.Hay();
                      f.Siguiente())
                   unidades[Codigo(f.Texto("IDARTICULO"))] = f.Clave("IDUNIDAD");
                 // A missing article, unit or deposit is kept as ''.
                 const auto v = [](const std::optional<std::string>& s) { return s ? *s : ""; };
                 // Both maps use the same key of article, unit and deposit. With Null turned into
                 // '', a row with a Null deposit and one with '' add up in a single balance,
                 // unlike in Stock.
                 std::map<std::vector<std::string>, double> movimientos, guardados;
                 for (const FilaStock& s : FilasStock(cnn_)) {
                   const auto [unidad, cantidad] = EnUnidadDelArticulo(s, unidades);
                   movimientos[{v(s.articulo), v(unidad), v(s.deposito)}] += cantidad;
                 }
                 // This reads the balances kept in a table of their own. Stock checks the views,
                 // so an error in the stored figures shows up here and one in the views shows up
                 // there.
                 for (Filas f(cnn_,
                              "SELECT IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK FROM "
                              "STK_SALDOS_GUARDADOS");
                      f.Hay(); f.Siguiente())
                   guardados[{v(f.Clave("IDARTICULO")), v(f.Clave("EQUIVALENCIA")),
                              v(f.Clave("IDDEPOSITO"))}] += f.Doble("STOCK");
                 // Stored figures that differ by 0.0001 are faults here, since kSaldoGuardado is
                 // half of that.
                 Compara(c, movimientos, guardados, kSaldoGuardado,
                         "saldo guardado: articulo, unidad, deposito");
               });
}

CifraChequeo ChequeosContables::StockRenglones() {
  return Corre(
      chequeo::kStockRenglones, "cada comprobante que movio stock movio sus renglones enteros",
      [&](CifraChequeo& c) {
        using PorArticulo = std::map<std::string, double>;
        // Quantities per voucher and article, once from the lines and once from the stock rows;
        // repeated lines of one article are added together before comparing.
        std::map<ClaveCpte, PorArticulo> renglones, stock;
        std::set<ClaveCpte> mixtos;  // transfers and productions: rows of both signs
        for (Filas f(cnn_,
                     "SELECT TC, IdComprobante, IdComplemento, IdArticulo, Cantidad FROM "
                     "V_MV_CPTEINSUMOS");
             f.Hay(); f.Siguiente()) {
          const std::string articulo = Codigo(f.Texto("IdArticulo"));
          // A line with no article has no stock row to be matched with.
          if (articulo.empty()) continue;
          renglones[{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")),
                     f.Entero("IdComplemento")}][articulo] += f.Doble("Cantidad");
        }
        // For each voucher, whether it has negative rows (first) and positive rows (second).
        std::map<ClaveCpte, std::pair<bool, bool>> signos;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD, "
                     "IDDEPOSITO_DESTINO FROM V_MV_STOCK WHERE COALESCE(ANULADO, 0) = 0");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                            f.Entero("IDCOMPLEMENTO")};
          const double q = f.Doble("CANTIDAD");
          stock[k][Codigo(f.Texto("IDARTICULO"))] += q;
          auto& s = signos[k];
          if (q < 0) s.first = true;
          if (q > 0) s.second = true;
          // A destination deposit marks a transfer even if only one of its rows is stored.
          if (!f.Texto("IDDEPOSITO_DESTINO").empty()) mixtos.insert(k);
        }
        // Rows of both signs cancel out in the sum: a transfer of 5 adds -5 and +5, and the 0
        // would wrongly be compared with lines of 5.
        for (const auto& [k, s] : signos)
          if (s.first && s.second) mixtos.insert(k);
        const auto sentido = SentidoStock(cnn_);
        const auto cabeceras = Cabeceras(cnn_);
        for (const auto& [k, lineas] : renglones) {
          const auto movio = stock.find(k);
          // A voucher with no stock rows is skipped: this check asks that what moved was moved
          // whole, not that every voucher moves stock.
          if (movio == stock.end() || mixtos.count(k)) continue;
          const auto cab = cabeceras.find(k);
          // Stock rows still active on an annulled voucher are the concern of Anulados and are not
          // reported twice.
          if (cab != cabeceras.end() && cab->second.anulada) continue;
          ++c.revisados;
          const auto es = sentido.find(std::get<0>(k));
          // The articles of both sides are joined, so an article that moved without a line, or has
          // a line and did not move, is compared with 0.
          std::set<std::string> articulos;
          for (const auto& [a, q] : lineas) articulos.insert(a);
          for (const auto& [a, q] : movio->second) articulos.insert(a);
          for (const std::string& a : articulos) {
            const auto l = lineas.find(a);
            const auto m = movio->second.find(a);
            const double vendido = l == lineas.end() ? 0 : l->second;
            const double movido = m == movio->second.end() ? 0 : m->second;
            // For a type that takes (S), 3 sold must read -3 in stock; for one that adds (E), 3
            // must read 3.
            const double esperado = es == sentido.end() ? 0
                                    : es->second == "S" ? -vendido
                                                        : vendido;
            // When the type's direction is unknown only the sizes are compared, so 3 against -3
            // passes and 3 against -2 does not.
            const bool bien = es == sentido.end()
                                  ? std::abs(std::abs(movido) - std::abs(vendido)) <= kCantidad
                                  : std::abs(movido - esperado) <= kCantidad;
            if (!bien)
              c.Falla(Nombre(k) + ", articulo '" + a + "': renglones " + Importe(vendido) +
                      ", stock " + Importe(movido));
          }
        }
      });
}

CifraChequeo ChequeosContables::Anulados() {
  return Corre(
      chequeo::kAnulados, "un anulado no mueve stock, no deja asiento ni aplicaciones",
      [&](CifraChequeo& c) {
        std::map<ClaveCpte, int> anulados;  // the annulled vouchers, faults found per voucher
        for (const auto& [k, cab] : Cabeceras(cnn_))
          if (cab.anulada) anulados[k] = 0;
        // Counts the annulled vouchers, not the rows read below, so one voucher with several
        // remains gives several faults for one item looked at.
        c.revisados = static_cast<long long>(anulados.size());
        const auto falla = [&](const ClaveCpte& k, const std::string& que) {
          c.Falla(Nombre(k) + " anulado: " + que);
        };
        // Grouped in the query, so a voucher with ten active rows gives one fault that names the
        // ten.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, COUNT(*) AS FILAS FROM V_MV_STOCK "
                     "WHERE COALESCE(ANULADO, 0) = 0 GROUP BY TC, IDCOMPROBANTE, IDCOMPLEMENTO");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                            f.Entero("IDCOMPLEMENTO")};
          if (anulados.count(k))
            falla(k, std::to_string(f.Entero("FILAS")) + " filas de stock que siguen contando");
        }
        // The sum of absolute values keeps debit and credit from cancelling. An entry whose rows
        // are still stored but with amounts of 0 passes.
        for (Filas f(cnn_,
                     "SELECT TC, SUCURSAL, NUMERO, LETRA, SUM(ABS(IMPORTE)) AS IMPORTE FROM "
                     "MV_ASIENTOS GROUP BY TC, SUCURSAL, NUMERO, LETRA");
             f.Hay(); f.Siguiente()) {
          // The entries do not carry the voucher's key, so it is rebuilt from its parts: "0001" +
          // "00000045" + "A" gives "000100000045A", always with complement 0.
          const ClaveCpte k{Codigo(f.Texto("TC")),
                            Codigo(f.Texto("SUCURSAL") + f.Texto("NUMERO") + f.Texto("LETRA")), 0};
          if (anulados.count(k) && f.Doble("IMPORTE") > kCentavo)
            falla(k, "su asiento sigue con importes (" + Importe(f.Doble("IMPORTE")) + ")");
        }
        // An application ties two vouchers, and either may be the annulled one.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                     "IDCOMPLEMENTO_ORIGEN FROM MV_APLICACION");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte aplica{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          const ClaveCpte origen{Codigo(f.Texto("TCO_ORIGEN")),
                                 Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")),
                                 f.Entero("IDCOMPLEMENTO_ORIGEN")};
          // Both sides are tested separately: when the two vouchers are annulled and the row
          // remains, each gets its own fault.
          if (anulados.count(aplica)) falla(aplica, "sigue aplicado a " + Nombre(origen));
          if (anulados.count(origen)) falla(origen, Nombre(aplica) + " sigue aplicado a el");
        }
      });
}

CifraChequeo ChequeosContables::Huerfanos() {
  return Corre(chequeo::kHuerfanos, "renglones y filas de stock con su comprobante guardado",
               [&](CifraChequeo& c) {
                 // The headers are loaded once and serve both queries below, the one of lines and
                 // the one of stock.
                 const auto cabeceras = Cabeceras(cnn_);
                 const auto tipos = TiposConCabecera(cabeceras);
                 for (Filas f(cnn_,
                              "SELECT TC, IdComprobante, IdComplemento, COUNT(*) AS FILAS FROM "
                              "V_MV_CPTEINSUMOS GROUP BY TC, IdComprobante, IdComplemento");
                      f.Hay(); f.Siguiente()) {
                   const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")),
                                     f.Entero("IdComplemento")};
                   // Rows are counted as looked at, while a fault stands for a whole voucher and
                   // gives its rows in the text.
                   c.revisados += f.Entero("FILAS");
                   if (!cabeceras.count(k))
                     c.Falla(Nombre(k) + ": " + std::to_string(f.Entero("FILAS")) +
                             " renglones sin comprobante");
                 }
                 // Annulled stock rows are included, since they too should belong to a stored
                 // voucher.
                 for (Filas f(cnn_,
                              "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, COUNT(*) AS FILAS FROM "
                              "V_MV_STOCK GROUP BY TC, IDCOMPROBANTE, IDCOMPLEMENTO");
                      f.Hay(); f.Siguiente()) {
                   const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                                     f.Entero("IDCOMPLEMENTO")};
                   if (!tipos.count(std::get<0>(k))) continue;  // stock vouchers have no header
                   c.revisados += f.Entero("FILAS");
                   if (!cabeceras.count(k))
                     c.Falla(Nombre(k) + ": " + std::to_string(f.Entero("FILAS")) +
                             " filas de stock sin comprobante");
                 }
               });
}

namespace {

// Each stored voucher's currency (1 pesos), its rate and its day, and the
// rates of the day: an application row is in the currency of the voucher
// that applies it, and what it takes off the voucher it applies is read in
// that voucher's currency: pesos as they are, another currency first into
// pesos at the applying voucher's own rate; pesos into another currency at
// that currency's last rate stored on the applying voucher's day or before
// (the applied voucher's own rate when there is none). So a receipt in
// pesos of a dollar invoice is compared in dollars, never its pesos with the
// invoice's dollars.
class MonedasCptes {
 public:
  // Loads all vouchers and rates once, so that EnMonedaDelOrigen can be called for every
  // application without a query of its own.
  explicit MonedasCptes(Connection& cnn) {
    for (Filas f(
             cnn,
             "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, Moneda, Cotizacion, FECHA FROM V_MV_CPTE");
         f.Hay(); f.Siguiente()) {
      Dato d;
      const std::string m = f.Texto("Moneda");
      // A blank currency, one that is not a number and "0" all become 1, so moneda is never below
      // 1 and the tests for pesos need to look at one value only.
      d.moneda = m.empty() ? 1 : std::max(1LL, NumeroDe(m).value_or(1));
      d.cotizacion = f.Doble("Cotizacion");
      // Kept without the time, so that the next day can be found by adding one day. It stays empty
      // when the voucher has no date, and then no rate of the day is searched.
      if (!f.Nulo("FECHA")) d.dia = f.DiaDe("FECHA").SoloFecha();
      datos_[{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), f.Entero("IDCOMPLEMENTO")}] =
          d;
    }
    // The ascending order is needed: EnMonedaDelOrigen walks this list to its end and keeps the
    // last rate that fits.
    for (Filas f(cnn,
                 "SELECT id, FECHA_HORA, MONEDA2, MONEDA3, MONEDA4, MONEDA5 FROM TA_COTIZACION "
                 "ORDER BY FECHA_HORA, id");
         f.Hay(); f.Siguiente()) {
      if (f.Nulo("FECHA_HORA")) continue;
      Cotizacion c;
      c.momento = f.DiaDe("FECHA_HORA");
      const char* columnas[] = {"MONEDA2", "MONEDA3", "MONEDA4", "MONEDA5"};
      // tasas[0] holds the rate of currency 2 and tasas[3] that of currency 5, which is why the
      // lookups subtract 2. A Null rate becomes 0 and is passed over.
      for (int i = 0; i < 4; ++i) c.tasas[i] = f.Doble(columnas[i]);
      cotizaciones_.push_back(c);
    }
  }
  // `importe` of an application row of `aplica` to `origen`, in `origen`'s currency.
  double EnMonedaDelOrigen(double importe, const ClaveCpte& aplica, const ClaveCpte& origen) const {
    // A voucher that is not stored comes back as pesos with no rate and no day.
    const Dato a = Busca(aplica), o = Busca(origen);
    if (a.moneda == o.moneda) return importe;
    // Everything goes through pesos: 100 in currency 3 at a rate of 1300 become 130000 pesos. A
    // rate of 0 counts as 1, so the amount is not wiped out.
    const double pesos = a.moneda == 1 ? importe : importe * (a.cotizacion > 0 ? a.cotizacion : 1);
    if (o.moneda == 1) return pesos;
    double tasa = 0;
    // Rates exist for currencies 2 to 5. Pesos have already returned above, so the index moneda -
    // 2 lies between 0 and 3.
    if (a.dia && o.moneda <= 5) {
      // Midnight after the payment is the exclusive limit, so a rate entered at any hour of that
      // day is accepted.
      const Fecha hasta = a.dia->AgregaDias(1);
      for (const Cotizacion& c : cotizaciones_)
        if (c.momento < hasta && c.tasas[o.moneda - 2] > 0) tasa = c.tasas[o.moneda - 2];
    }
    // With no rate up to that day the applied voucher's own rate is used, and 1 as a last resort,
    // so the division below never has a zero under it.
    if (tasa <= 0) tasa = o.cotizacion > 0 ? o.cotizacion : 1;
    // A receipt of 120000 pesos for a dollar invoice, with the day's rate at 1200, takes 100
    // dollars off it.
    return pesos / tasa;
  }
  // The currency of a voucher (1 pesos) and its name for a message.
  long long Moneda(const ClaveCpte& k) const { return Busca(k).moneda; }

 private:
  struct Dato {
    long long moneda = 1;
    // 0 means that no usable rate is known; the readers replace it and do not divide by it.
    double cotizacion = 0;
    std::optional<Fecha> dia;
  };
  struct Cotizacion {
    // Keeps the time as well as the day, which puts two rates of the same day in order.
    Fecha momento;
    double tasas[4] = {0, 0, 0, 0};
  };
  // Returns a copy, because for an unknown voucher the result is a temporary with the defaults.
  Dato Busca(const ClaveCpte& k) const {
    const auto d = datos_.find(k);
    return d == datos_.end() ? Dato{} : d->second;
  }
  std::map<ClaveCpte, Dato> datos_;
  std::vector<Cotizacion> cotizaciones_;
};

// Pesos go without a mark, and any other currency has its number added so that two amounts in a
// message are not compared across currencies.
std::string EnMoneda(double importe, long long moneda) {
  return moneda == 1 ? Importe(importe)
                     : Importe(importe) + " (moneda " + std::to_string(moneda) + ")";
}

}  // namespace

CifraChequeo ChequeosContables::Aplicaciones() {
  return Corre(
      chequeo::kAplicaciones, "lo aplicado nunca supera el importe del comprobante",
      [&](CifraChequeo& c) {
        const auto cabeceras = Cabeceras(cnn_);
        const auto tipos = TiposConCabecera(cabeceras);
        const MonedasCptes monedas(cnn_);
        // aplicadoA is what each voucher received from others and aplicadoPor what it gave to
        // others; both must fit in its own total.
        std::map<ClaveCpte, double> aplicadoA, aplicadoPor;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                     "IDCOMPLEMENTO_ORIGEN, IMPORTE FROM MV_APLICACION");
             f.Hay(); f.Siguiente()) {
          ++c.revisados;
          // Only the size counts, so the sums do not depend on the sign a type stores its
          // applications with.
          const double importe = std::abs(f.Doble("IMPORTE"));
          // The query reads no complement for the applying side, so its key always has complement
          // 0.
          const ClaveCpte aplica{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          const ClaveCpte origen{Codigo(f.Texto("TCO_ORIGEN")),
                                 Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")),
                                 f.Entero("IDCOMPLEMENTO_ORIGEN")};
          // Each side in its own voucher's currency.
          aplicadoA[origen] += monedas.EnMonedaDelOrigen(importe, aplica, origen);
          // Added unconverted, because the row is already in the currency of the voucher that
          // applies it.
          aplicadoPor[aplica] += importe;
          // A missing origin is a fault only when its type does store headers and the amount is
          // more than a rounding remnant.
          if (importe > kCentavo && tipos.count(std::get<0>(origen)) && !cabeceras.count(origen))
            c.Falla(Nombre(aplica) + " aplica " + Importe(importe) + " a " + Nombre(origen) +
                    ", que no esta guardado");
        }
        const auto excede = [&](const std::map<ClaveCpte, double>& sumas, const char* que) {
          for (const auto& [k, suma] : sumas) {
            const auto cab = cabeceras.find(k);
            // Without a header there is no total to compare with; a missing origin was already
            // handled above.
            if (cab == cabeceras.end()) continue;
            // An invoice of 121.00 that received 100.00 and 21.01 is exceeded by a cent and is
            // reported. The total is read by its size, so vouchers stored with a negative amount
            // are held to the same limit.
            if (suma > std::abs(cab->second.importe) + kCentavo)
              c.Falla(Nombre(k) + ": " + que + " " + EnMoneda(suma, monedas.Moneda(k)) +
                      ", su importe es " + EnMoneda(cab->second.importe, monedas.Moneda(k)));
          }
        };
        excede(aplicadoA, "se le aplico");
        excede(aplicadoPor, "aplico");
      });
}

CifraChequeo ChequeosContables::Cobranzas() {
  return Corre(
      chequeo::kCobranzas, "cada recibo entero: su cabecera, su asiento y lo que aplica",
      [&](CifraChequeo& c) {
        // The same three types appear in the comparisons in the code below; a new receipt type has
        // to be added in each place, and in EsRecibo.
        const std::string tipos = "('CB', 'CBCT', 'CBFP')";
        struct Recibo {
          // Points into the cabeceras map, which is const and lives until the end of this body;
          // nullptr means that the receipt has no header.
          const Cabecera* cabecera = nullptr;
          bool asiento = false, aplica = false;
        };
        // Joins the three sources under one key, so a receipt that left a trace in any of them is
        // examined.
        std::map<std::pair<std::string, std::string>, Recibo> recibos;  // type, key
        const auto cabeceras = Cabeceras(cnn_);
        const auto conCabecera = TiposConCabecera(cabeceras);
        for (const auto& [k, cab] : cabeceras)
          if (std::get<2>(k) == 0 &&
              (std::get<0>(k) == "CB" || std::get<0>(k) == "CBCT" || std::get<0>(k) == "CBFP"))
            recibos[{std::get<0>(k), std::get<1>(k)}].cabecera = &cab;
        for (Filas f(cnn_,
                     "SELECT DISTINCT TC, SUCURSAL, NUMERO, LETRA FROM MV_ASIENTOS WHERE "
                     "TRIM(TC) IN " +
                         tipos);
             f.Hay(); f.Siguiente())
          recibos[{Codigo(f.Texto("TC")),
                   Codigo(f.Texto("SUCURSAL") + f.Texto("NUMERO") + f.Texto("LETRA"))}]
              .asiento = true;
        // A receipt applies the voucher it collects; a credit note's refund
        // applies the receipt.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN FROM "
                     "MV_APLICACION WHERE TRIM(TC) IN " +
                         tipos + " OR TRIM(TCO_ORIGEN) IN " + tipos);
             f.Hay(); f.Siguiente()) {
          const std::string tc = Codigo(f.Texto("TC"));
          // Tells on which side of the row the receipt stands. For CB applied to FC it is the
          // applying voucher; for NC applied to CB it is the origin.
          const bool propia = tc == "CB" || tc == "CBCT" || tc == "CBFP";
          Recibo& r = propia ? recibos[{tc, Codigo(f.Texto("IDCOMPROBANTE"))}]
                             : recibos[{Codigo(f.Texto("TCO_ORIGEN")),
                                        Codigo(f.Texto("IDCOMPROBANTE_ORIGEN"))}];
          r.aplica = true;
        }
        for (const auto& [k, r] : recibos) {
          // Counted before the cases part, so revisados also includes receipts of a type stored
          // only as entries.
          ++c.revisados;
          const std::string nombre = k.first + " " + k.second;
          if (r.cabecera == nullptr) {
            // A type stored only as entries has no header to miss.
            if (!r.aplica && !conCabecera.count(k.first)) continue;
            // The text names what was left behind: "su asiento", "lo que aplica", or both joined
            // with "y".
            c.Falla(nombre + ": sin cabecera, quedo" + (r.asiento ? " su asiento" : "") +
                    (r.asiento && r.aplica ? " y" : "") + (r.aplica ? " lo que aplica" : ""));
            continue;
          }
          // An annulled receipt may have lost its entry, so only one in force is required to have
          // it.
          if (!r.cabecera->anulada && !r.asiento) c.Falla(nombre + ": sin asiento");
        }
      });
}

CifraChequeo ChequeosContables::Pendientes() {
  return Corre(chequeo::kPendientes, "pendiente = pedido - tomado, exacto", [&](CifraChequeo& c) {
    const auto cabeceras = Cabeceras(cnn_);
    using Clave = std::pair<ClaveCpte, std::string>;  // origin voucher, article
    // Everything is kept per origin voucher and article: what its lines ask for, what later
    // vouchers took, what stock delivered under its name and the pending quantity stored on its
    // lines.
    std::map<Clave, double> tiene, tomado, entregado, pendienteGuardado;
    std::set<Clave> conPendiente;
    for (Filas f(cnn_,
                 "SELECT TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
                 "CANTIDADAFACTURAR FROM V_MV_CPTEINSUMOS");
         f.Hay(); f.Siguiente()) {
      const Clave k{
          {Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")), f.Entero("IdComplemento")},
          Codigo(f.Texto("IdArticulo"))};
      // Several lines of one article count as one amount, as later vouchers are matched by article
      // and not by line.
      tiene[k] += f.Doble("Cantidad");
      // A Null pending quantity means that none is kept for the line, while a 0 states that
      // nothing is left. Only articles with a value enter the last comparison below.
      if (!f.Nulo("CANTIDADAFACTURAR")) {
        pendienteGuardado[k] += f.Doble("CANTIDADAFACTURAR");
        conPendiente.insert(k);
      }
    }
    // What the later vouchers, not annulled, took from their origin.
    std::map<ClaveCpte, ClaveCpte> origenDe;
    for (Filas f(cnn_,
                 "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
                 "COMPLEMENTOORIGEN FROM V_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND "
                 "TCORIGEN IS NOT NULL AND COMPROBANTEORIGEN IS NOT NULL");
         f.Hay(); f.Siguiente()) {
      const ClaveCpte origen{Codigo(f.Texto("TCORIGEN")), Codigo(f.Texto("COMPROBANTEORIGEN")),
                             f.Entero("COMPLEMENTOORIGEN")};
      // A blank type or key names no origin, even though the query has already dropped the Null
      // ones.
      if (std::get<0>(origen).empty() || std::get<1>(origen).empty()) continue;
      const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                        f.Entero("IDCOMPLEMENTO")};
      origenDe[k] = origen;
      // Reported here once per later voucher, because the loop over claves skips origins that have
      // no header.
      if (!cabeceras.count(origen)) {
        ++c.revisados;
        c.Falla(Nombre(k) + " viene de " + Nombre(origen) + ", que no esta guardado");
      }
    }
    // An invoice of several delivery notes taken together names the first
    // as its origin and lists every note's key among its observations (keys
    // of 13 characters, one character apart): each listed note is taken
    // whole, its own lines, and the invoice's merged lines count against none.
    std::map<ClaveCpte, std::set<std::string>> notasDe;
    // Chooses observations longer than a single key that contain the voucher's own origin, which
    // is how a list of notes is told from ordinary text.
    for (Filas f(cnn_,
                 "SELECT c.TC, c.IDCOMPROBANTE, c.IDCOMPLEMENTO, o.Observacion FROM V_MV_CPTE c "
                 "JOIN V_MV_CPTE_OBSERV o ON o.TC = c.TC AND o.IdComprobante = c.IDCOMPROBANTE "
                 "AND o.IdTipoBono IS NULL AND INSTR(o.Observacion, c.COMPROBANTEORIGEN) > 0 "
                 "WHERE COALESCE(c.ANULADA, 0) = 0 AND UPPER(TRIM(c.TCORIGEN)) = 'RM' AND "
                 "LENGTH(o.Observacion) > 13");
         f.Hay(); f.Siguiente()) {
      const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                        f.Entero("IDCOMPLEMENTO")};
      const std::string lista = f.Texto("Observacion");
      // Steps of 14 are a key of 13 plus one separator. A list of two keys has 27 characters and
      // is cut at 0 and 14; at 28 nothing fits and the loop ends.
      for (size_t i = 0; i + 13 <= lista.size(); i += 14)
        notasDe[k].insert(Codigo(lista.substr(i, 13)));
    }
    for (const auto& [k, q] : tiene) {
      // An invoice that lists several notes is left out here, since its origin names only the
      // first and that one would seem to have given everything.
      if (notasDe.count(k.first)) continue;
      const auto o = origenDe.find(k.first);
      // The invoice's quantity is charged to the same article of its origin: an order with two
      // invoices of 4 and 6 has 10 taken.
      if (o != origenDe.end()) tomado[{o->second, k.second}] += q;
    }
    // The map is ordered by voucher and then by article, so lower_bound with an empty article
    // lands on the note's first one and the walk ends when the voucher changes. Each article is
    // taken in full.
    for (const auto& [factura, notas] : notasDe)
      for (const std::string& nota : notas)
        for (auto it = tiene.lower_bound({{"RM", nota, 0}, std::string()});
             it != tiene.end() && it->first.first == ClaveCpte{"RM", nota, 0}; ++it)
          tomado[it->first] += it->second;
    // Follows the origin written on the stock rows, a path separate from the headers, so goods
    // delivered beyond the order are seen even if the lines agree. Rows of type PE are left out.
    for (Filas f(cnn_,
                 "SELECT TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IDARTICULO, CANTIDAD FROM "
                 "V_MV_STOCK WHERE COALESCE(ANULADO, 0) = 0 AND TC_ORIGEN IS NOT NULL AND "
                 "IDCOMPROBANTE_ORIGEN IS NOT NULL AND TC <> 'PE'");
         f.Hay(); f.Siguiente())
      entregado[{{Codigo(f.Texto("TC_ORIGEN")), Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")), 0},
                 Codigo(f.Texto("IDARTICULO"))}] += f.Doble("CANTIDAD");
    // Joins the articles taken, delivered or with a stored pending quantity, so one that nobody
    // has taken yet is still tested when it keeps a pending value.
    std::set<Clave> claves;
    for (const auto& [k, q] : tomado) claves.insert(k);
    for (const auto& [k, q] : entregado) claves.insert(k);
    for (const Clave& k : conPendiente) claves.insert(k);
    for (const Clave& k : claves) {
      if (!cabeceras.count(k.first)) continue;  // counted above
      ++c.revisados;
      const auto t = tiene.find(k);
      // Sizes are compared because stock leaves with a negative sign while the lines are stored
      // with theirs. An article the origin does not have asks for 0, so anything taken of it is
      // too much.
      const double pedido = t == tiene.end() ? 0 : std::abs(t->second);
      const auto tm = tomado.find(k);
      const double aplicado = tm == tomado.end() ? 0 : std::abs(tm->second);
      const auto en = entregado.find(k);
      const double movido = en == entregado.end() ? 0 : std::abs(en->second);
      const std::string de = Nombre(k.first) + ", articulo '" + k.second + "': ";
      // With 10 ordered, later vouchers of 4 and 7 took 11 and are reported.
      if (aplicado > pedido + kCantidad)
        c.Falla(de + "se tomaron " + Importe(aplicado) + " de " + Importe(pedido));
      // Tested apart from the lines, as goods may leave before or without an invoice.
      if (movido > pedido + kCantidad)
        c.Falla(de + "el stock entrego " + Importe(movido) + " de " + Importe(pedido));
      // A stored pending quantity is exactly what is left to take: one
      // lowered by more than the later vouchers took (a save that marked
      // its origin and was lost, or marked it twice) is as wrong as one
      // not lowered.
      if (conPendiente.count(k) && aplicado <= pedido + kCantidad) {
        const double guardado = pendienteGuardado[k];
        // With 10 ordered and 4 taken the stored value must be 6, and with nothing taken it must
        // still be 10. An article taken in excess does not get here, as it already has its fault.
        const double queda = pedido - aplicado;
        if (std::abs(guardado - queda) > kCantidad)
          c.Falla(de + "pendiente guardado " + Importe(guardado) + ", queda " + Importe(queda));
      }
    }
  });
}

namespace {

// What a voucher's lines add up to, per kind.
struct SumaLineas {
  // Counts rows of the three kinds. Renglones widens its tolerance with it, and an absent entry
  // tells that a voucher has no lines at all.
  int lineas = 0;
  double articulos = 0, servicios = 0, otros = 0, itc = 0;
};

// Adds the articles, the hours and the other concepts of each voucher from their three tables, for
// Totales and Renglones to compare with the header.
std::map<ClaveCpte, SumaLineas> SumasDeLineas(Connection& cnn) {
  std::map<ClaveCpte, SumaLineas> r;
  for (Filas f(cnn,
               "SELECT TC, IdComprobante, IdComplemento, Cantidad, Importe_S_IVA, PorcDto, ITC "
               "FROM V_MV_CPTEINSUMOS");
       f.Hay(); f.Siguiente()) {
    SumaLineas& s =
        r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")), f.Entero("IdComplemento")}];
    ++s.lineas;
    const double q = f.Doble("Cantidad");
    const double neto = f.Doble("Importe_S_IVA");
    // The line's discount comes off the unit price first: 100 with 10 % off and a quantity of 3
    // add 270.
    s.articulos += (neto - neto * f.Doble("PorcDto") / 100) * q;
    // Kept per unit in the line, so it is multiplied by the quantity. Totales counts it among the
    // taxes.
    s.itc += f.Doble("ITC") * q;
  }
  // Hours are kept in minutes; the value is per hour.
  for (Filas f(cnn,
               "SELECT TC, IdComprobante, IdComplemento, Horas, ValorHora_S_IVA FROM "
               "V_MV_CPTETAREAS");
       f.Hay(); f.Siguiente()) {
    SumaLineas& s =
        r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")), f.Entero("IdComplemento")}];
    ++s.lineas;
    // 90 minutes at 2000 an hour add 3000.
    s.servicios += f.Doble("ValorHora_S_IVA") * f.Doble("Horas") / 60;
  }
  // Other concepts; the perceptions typed among them are taxes, not concepts.
  for (Filas f(cnn,
               "SELECT TC, IdComprobante, IdComplemento, Importe_S_IVA, IdTipoBono FROM "
               "V_MV_CPTE_OBSERV WHERE Tipo_Obs = 'OC'");
       f.Hay(); f.Siguiente()) {
    SumaLineas& s =
        r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")), f.Entero("IdComplemento")}];
    ++s.lineas;
    const std::string bono = Codigo(f.Texto("IdTipoBono"));
    // The row has already been counted in lineas, so a voucher that has only perceptions still has
    // lines; its amount stays out of the concepts.
    if (bono == "RB" || bono == "RI") continue;
    s.otros += f.Doble("Importe_S_IVA");
  }
  return r;
}

}  // namespace

CifraChequeo ChequeosContables::Totales() {
  return Corre(
      chequeo::kTotales, "total = netos + impuestos; netos = subtotales sin descuentos",
      [&](CifraChequeo& c) {
        const auto lineas = SumasDeLineas(cnn_);
        for (Filas f(cnn_, "SELECT * FROM V_MV_CPTE"); f.Hay(); f.Siguiente()) {
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                            f.Entero("IDCOMPLEMENTO")};
          const auto l = lineas.find(k);
          if (l == lineas.end()) continue;  // receipts and vouchers without lines
          ++c.revisados;
          const double netos = f.Doble("NetoGravado") + f.Doble("NetoNoGravado");
          // The header's taxes and perceptions, plus the ITC, which is taken from the sum of the
          // lines.
          const double impuestos = f.Doble("ImporteIVA") + f.Doble("ImporteIVARec") +
                                   f.Doble("ImporteIVA2") + f.Doble("ImporteIVA3") +
                                   f.Doble("importeImpuestosInternos") + l->second.itc +
                                   f.Doble("RETIBR_Importe") + f.Doble("RETIVA_Importe");
          const double total = f.Doble("IMPORTE");
          // Netos of 100.00 and taxes of 21.00 need a total of 121.00, give or take a cent.
          if (std::abs(total - (netos + impuestos)) > kRedondeoTotal)
            c.Falla(Nombre(k) + ": total " + Importe(total) + ", netos " + Importe(netos) +
                    " + impuestos " + Importe(impuestos) + " = " + Importe(netos + impuestos));
          // A general discount or an advance lowers the netos and not the subtotals, so with any
          // of them present the second comparison has no fixed result and is left out.
          bool descuento = f.Doble("ImpAnticipo") != 0;
          for (const char* d :
               {"PorcDescuento1", "PorcDescuento2", "PorcDescuento3", "PorcDescuento4",
                "ImpDescuento1", "ImpDescuento2", "ImpDescuento3", "ImpDescuento4"})
            descuento = descuento || f.Doble(d) != 0;
          // Uses the subtotals stored in the header; whether these agree with the lines is checked
          // in Renglones.
          const double subtotales = f.Doble("ImporteServicios") + f.Doble("ImporteInsumos") +
                                    f.Doble("ImporteOtrosConceptos");
          if (!descuento && std::abs(netos - subtotales) > kRedondeoTotal)
            c.Falla(Nombre(k) + ": netos " + Importe(netos) + ", subtotales " +
                    Importe(subtotales));
        }
      });
}

CifraChequeo ChequeosContables::Renglones() {
  return Corre(
      chequeo::kRenglones, "subtotales sin IVA = suma de los renglones", [&](CifraChequeo& c) {
        const auto lineas = SumasDeLineas(cnn_);
        // The credit notes (not annulled) of each invoice, in the order they
        // were stored, with their goods' subtotal and what their lines add.
        struct Nota {
          // Decides which note of an invoice is the last one: the highest ID is taken as the
          // latest stored.
          long long id = 0;
          ClaveCpte clave;
          double subtotal = 0, renglones = 0;
        };
        std::map<ClaveCpte, std::vector<Nota>> notasDe;
        // Only notes in force that name an FC as their origin; those of other vouchers have no
        // invoice subtotal to finish.
        for (Filas f(cnn_,
                     "SELECT ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, COMPROBANTEORIGEN, "
                     "ImporteInsumos FROM V_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND "
                     "UPPER(TRIM(TC)) = 'NC' AND UPPER(TRIM(TCORIGEN)) = 'FC' AND "
                     "COMPROBANTEORIGEN IS NOT NULL");
             f.Hay(); f.Siguiente()) {
          Nota n;
          n.id = f.Entero("ID");
          n.clave = {Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                     f.Entero("IDCOMPLEMENTO")};
          n.subtotal = f.Doble("ImporteInsumos");
          const auto l = lineas.find(n.clave);
          // A note without lines keeps 0, so the notes' lines will not reach those of the invoice
          // and no exception is granted.
          if (l != lineas.end()) n.renglones = l->second.articulos;
          // The query brings no complement for the origin, so invoices are looked up with
          // complement 0 below as well.
          notasDe[{"FC", Codigo(f.Texto("COMPROBANTEORIGEN")), 0}].push_back(n);
        }
        // The note that returns an invoice's last goods credits what the
        // invoice's subtotal left after the earlier notes, so it holds the
        // cents the invoice and those notes rounded beyond its own lines:
        // it is right when the notes together credit the invoice's subtotal
        // to the cent and their lines add up to the invoice's lines.
        std::set<ClaveCpte> restos;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, ImporteInsumos FROM V_MV_CPTE "
                     "WHERE COALESCE(ANULADA, 0) = 0 AND UPPER(TRIM(TC)) = 'FC'");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          const auto n = notasDe.find(k);
          // The lines are searched with the invoice's real complement, while the notes were stored
          // under 0.
          const auto l = lineas.find({std::get<0>(k), std::get<1>(k), f.Entero("IDCOMPLEMENTO")});
          if (n == notasDe.end() || l == lineas.end()) continue;
          double subtotales = 0, renglones = 0;
          const Nota* ultima = nullptr;
          for (const Nota& nota : n->second) {
            subtotales += nota.subtotal;
            renglones += nota.renglones;
            // The pointer leads into the vector inside notasDe, which no longer changes at this
            // point.
            if (!ultima || nota.id > ultima->id) ultima = &nota;
          }
          // Example: 10 units at 10.004 make an invoice of 100.04. Nine notes of one unit credit
          // 10.00 each and the last one 10.04, though its line says 10.004. The notes add up to
          // 100.04 and their lines to the invoice's lines, so that last note is accepted.
          if (std::abs(subtotales - f.Doble("ImporteInsumos")) < 0.005 &&
              std::abs(renglones - l->second.articulos) < 0.0001 * l->second.lineas + 1e-6)
            restos.insert(ultima->clave);
        }
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, ImporteServicios, ImporteInsumos, "
                     "ImporteOtrosConceptos FROM V_MV_CPTE");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                            f.Entero("IDCOMPLEMENTO")};
          const auto l = lineas.find(k);
          if (l == lineas.end()) continue;
          ++c.revisados;
          // Each line's amount is rounded to four decimals, the subtotal to the cent.
          const double tolerancia = kRedondeoTotal + 0.0001 * l->second.lineas;
          // Pairs each subtotal column with its sum, so that one loop compares the three and the
          // message can name the kind.
          const struct {
            const char* columna;
            const char* nombre;
            double suma;
          } partes[] = {{"ImporteInsumos", "articulos", l->second.articulos},
                        {"ImporteServicios", "servicios", l->second.servicios},
                        {"ImporteOtrosConceptos", "otros conceptos", l->second.otros}};
          // The exception for a last note covers the articles alone; its services and other
          // concepts must still match. The column is compared as a string_view because comparing
          // two char pointers would compare addresses.
          for (const auto& p : partes)
            if (std::abs(f.Doble(p.columna) - p.suma) > tolerancia &&
                !(std::string_view(p.columna) == "ImporteInsumos" && restos.count(k)))
              c.Falla(Nombre(k) + ": subtotal de " + p.nombre + " " + Importe(f.Doble(p.columna)) +
                      ", sus renglones suman " + Importe(p.suma));
        }
      });
}

namespace {

bool EsRecibo(const std::string& tc) { return tc == "CB" || tc == "CBCT" || tc == "CBFP"; }

// A voucher's total and net, to read an application row on its side.
struct Montos {
  // The pair of total and net gives a note's VAT factor: 121 over 100 is 1.21.
  double importe = 0, neto = 0;
  bool anulada = false, finalizada = false;
  std::string fecha, cuenta, condicion, letra;
};

// A wider version of Cabeceras for the checks that need the net or the day.
std::map<ClaveCpte, Montos> MontosCptes(Connection& cnn) {
  std::map<ClaveCpte, Montos> r;
  for (Filas f(cnn,
               "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE, Importe_S_IVA, ANULADA, "
               "FINALIZADA, FECHA, CUENTA, IDCOND_CPRA_VTA, LETRA FROM V_MV_CPTE");
       f.Hay(); f.Siguiente()) {
    Montos m;
    m.importe = f.Doble("IMPORTE");
    m.neto = f.Doble("Importe_S_IVA");
    m.anulada = f.Marca("ANULADA");
    m.finalizada = f.Marca("FINALIZADA");
    m.fecha = f.Dia("FECHA");
    // Null becomes an empty code here, so it can be compared without asking first.
    m.cuenta = f.Clave("CUENTA").value_or("");
    m.condicion = f.Clave("IDCOND_CPRA_VTA").value_or("");
    m.letra = Codigo(f.Texto("LETRA"));
    r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), f.Entero("IDCOMPLEMENTO")}] = m;
  }
  return r;
}

// The credits applied to each voucher, in its gross: a credit note applied to
// an invoice is written with the note's net, so its row counts scaled by the
// note's own total over its own net.
// The receipts that collected nothing: their entry moves the customer's
// account and the rounding account only (they write off the cents a last
// credit note left of its invoice, or of its own credit).
std::set<ClaveCpte> RecibosSinMedios(Connection& cnn) {
  std::set<ClaveCpte> r;
  // The first EXISTS demands that the receipt has an entry, so one without any is not taken for a
  // write-off. The second excludes it as soon as a row touches an account that is neither the
  // customer's nor the one in COMPRACUENTAREDONDEO, such as cash or a bank.
  for (Filas f(cnn,
               "SELECT v.TC, v.IDCOMPROBANTE FROM V_MV_CPTE v WHERE UPPER(TRIM(v.TC)) IN ('CB', "
               "'CBCT', 'CBFP') AND EXISTS (SELECT 1 FROM MV_ASIENTOS m WHERE m.SUCURSAL || "
               "m.NUMERO || m.LETRA = v.IDCOMPROBANTE AND UPPER(TRIM(m.TC)) = UPPER(TRIM(v.TC))) "
               "AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS m WHERE m.SUCURSAL || m.NUMERO || "
               "m.LETRA = v.IDCOMPROBANTE AND UPPER(TRIM(m.TC)) = UPPER(TRIM(v.TC)) AND m.CUENTA "
               "<> v.CUENTA AND m.CUENTA NOT IN (SELECT VALOR FROM TA_CONFIGURACION WHERE "
               "UPPER(CLAVE) = 'COMPRACUENTAREDONDEO'))");
       f.Hay(); f.Siguiente())
    r.insert({Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0});
  return r;
}

// Adds the credit each voucher received from notes, brought to amounts with VAT. Recibos subtracts
// it from what the voucher owes, and Cerrados uses it to find vouchers credited whole.
std::map<ClaveCpte, double> Creditos(Connection& cnn, const std::map<ClaveCpte, Montos>& cptes) {
  std::map<ClaveCpte, double> r;
  for (Filas f(cnn,
               "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN, "
               "IMPORTE FROM MV_APLICACION WHERE UPPER(TRIM(TC)) IN ('NC', 'NCFP')");
       f.Hay(); f.Siguiente()) {
    const ClaveCpte nota{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
    const auto n = cptes.find(nota);
    // An annulled note credits nothing. One without a header is still counted, with the amount of
    // its row.
    if (n != cptes.end() && n->second.anulada) continue;
    const ClaveCpte origen{Codigo(f.Texto("TCO_ORIGEN")), Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")),
                           f.Entero("IDCOMPLEMENTO_ORIGEN")};
    double importe = std::abs(f.Doble("IMPORTE"));
    // A row of 100 from a note of net 100 and total 121 credits 121. The factor is used for FC
    // origins only, and a net of 0 is left alone to avoid dividing by it.
    if (std::get<0>(origen) == "FC" && n != cptes.end() && n->second.neto != 0)
      importe *= std::abs(n->second.importe / n->second.neto);
    r[origen] += importe;
  }
  return r;
}

// The quantities of each voucher's lines, per article.
std::map<ClaveCpte, std::map<std::string, double>> Lineas(Connection& cnn) {
  // Signs are kept, since Canjes needs them to tell goods returned from goods delivered; Cerrados
  // takes the absolute value itself.
  std::map<ClaveCpte, std::map<std::string, double>> r;
  for (Filas f(cnn,
               "SELECT TC, IdComprobante, IdComplemento, IdArticulo, Cantidad FROM "
               "V_MV_CPTEINSUMOS");
       f.Hay(); f.Siguiente())
    r[{Codigo(f.Texto("TC")), Codigo(f.Texto("IdComprobante")), f.Entero("IdComplemento")}]
     [Codigo(f.Texto("IdArticulo"))] += f.Doble("Cantidad");
  return r;
}

}  // namespace

CifraChequeo ChequeosContables::Recibos() {
  return Corre(
      chequeo::kRecibos, "cada recibo = lo que cobro (comprobante - creditos), al centavo",
      [&](CifraChequeo& c) {
        const auto cptes = MontosCptes(cnn_);
        const auto creditos = Creditos(cnn_, cptes);
        const std::set<ClaveCpte> sinMedios = RecibosSinMedios(cnn_);
        const MonedasCptes monedas(cnn_);
        // aplica is per receipt, in the receipt's currency, and cobrado per voucher collected, in
        // that voucher's currency. The two loops at the end test one side each.
        std::map<ClaveCpte, double> aplica, cobrado;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                     "IDCOMPLEMENTO_ORIGEN, IMPORTE FROM MV_APLICACION WHERE UPPER(TRIM(TC)) IN "
                     "('CB', 'CBCT', 'CBFP')");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte recibo{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          const auto r = cptes.find(recibo);
          // An annulled receipt neither applies nor collects; one without a header is still
          // counted for the voucher it names.
          if (r != cptes.end() && r->second.anulada) continue;
          const double importe = std::abs(f.Doble("IMPORTE"));
          // Added before the next test on purpose: a receipt that only wrote off cents must still
          // equal what it applies, though it counts as no collection.
          aplica[recibo] += importe;
          if (sinMedios.count(recibo)) continue;
          // What it collected of the voucher, in that voucher's currency.
          const ClaveCpte origen{Codigo(f.Texto("TCO_ORIGEN")),
                                 Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")),
                                 f.Entero("IDCOMPLEMENTO_ORIGEN")};
          cobrado[origen] += monedas.EnMonedaDelOrigen(importe, recibo, origen);
        }
        // A credit note refunded in cash applies itself to its receipt: that
        // receipt's amount is what was paid back.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE FROM "
                     "MV_APLICACION WHERE UPPER(TRIM(TC)) IN ('NC', 'NCFP') AND "
                     "UPPER(TRIM(TCO_ORIGEN)) IN ('CB', 'CBCT', 'CBFP')");
             f.Hay(); f.Siguiente()) {
          const auto n = cptes.find({Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0});
          // A refund by an annulled note is not expected on the receipt.
          if (n != cptes.end() && n->second.anulada) continue;
          aplica[{Codigo(f.Texto("TCO_ORIGEN")), Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")), 0}] +=
              std::abs(f.Doble("IMPORTE"));
        }
        for (const auto& [k, m] : cptes) {
          // Only receipts in force with complement 0 are compared, as the application rows were
          // keyed with that complement.
          if (!EsRecibo(std::get<0>(k)) || std::get<2>(k) != 0 || m.anulada) continue;
          const auto a = aplica.find(k);
          if (a == aplica.end()) continue;  // it applies nothing: a credit of the customer's
          ++c.revisados;
          // The receipt's total is taken by its size, since the applied amounts were added without
          // sign.
          if (std::abs(std::abs(m.importe) - a->second) > kCentavo)
            c.Falla(Nombre(k) + ": su importe es " + Importe(m.importe) + ", aplica " +
                    Importe(a->second));
        }
        // Only vouchers that some receipt collected are in this map; one still unpaid is not
        // looked at.
        for (const auto& [k, suma] : cobrado) {
          const auto o = cptes.find(k);
          if (o == cptes.end() || o->second.anulada) continue;
          ++c.revisados;
          const auto cr = creditos.find(k);
          // An invoice of 121 with a credit of 21 owes 100, and its receipts together must have
          // collected exactly that. A receipt for part of the debt shows up as a difference.
          const double debe = std::abs(o->second.importe) - (cr == creditos.end() ? 0 : cr->second);
          if (std::abs(debe - suma) > kCentavo)
            c.Falla(Nombre(k) + ": los recibos cobraron " + EnMoneda(suma, monedas.Moneda(k)) +
                    ", debia " + EnMoneda(debe, monedas.Moneda(k)));
        }
      });
}

CifraChequeo ChequeosContables::Cuentas() {
  return Corre(chequeo::kCuentas, "cada renglon de asiento en una cuenta del plan (MA_CUENTAS)",
               [&](CifraChequeo& c) {
                 // The codes as they are stored, without folding case or trimming, because the
                 // comparison below is exact.
                 std::set<std::string> plan;
                 for (Filas f(cnn_, "SELECT CODIGO FROM MA_CUENTAS"); f.Hay(); f.Siguiente())
                   plan.insert(f.Nulo("CODIGO") ? kNulo : f.Crudo("CODIGO"));
                 for (Filas f(cnn_, "SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA FROM MV_ASIENTOS");
                      f.Hay(); f.Siguiente()) {
                   ++c.revisados;
                   // A row without an account is reported in its own words and leaves before the
                   // lookup, where Crudo would turn the Null into "".
                   if (f.Nulo("CUENTA")) {
                     c.Falla(f.Texto("TC") + " " + f.Texto("SUCURSAL") + f.Texto("NUMERO") +
                             f.Texto("LETRA") + ": renglon sin cuenta");
                     continue;
                   }
                   const std::string cuenta = f.Crudo("CUENTA");
                   // "1.1" and "1.1 " are different accounts here, although Codigo would make them
                   // equal.
                   if (!plan.count(cuenta))
                     c.Falla(f.Texto("TC") + " " + f.Texto("SUCURSAL") + f.Texto("NUMERO") +
                             f.Texto("LETRA") + ": cuenta '" + cuenta + "', que el plan no tiene");
                 }
               });
}

CifraChequeo ChequeosContables::Cerrados() {
  return Corre(
      chequeo::kCerrados, "lo facturado o acreditado entero: sin saldo y fuera de pendientes",
      [&](CifraChequeo& c) {
        const auto cptes = MontosCptes(cnn_);
        const auto lineas = Lineas(cnn_);
        // Credits with VAT per voucher; a voucher whose credits reach its whole total is closed
        // further down.
        const auto creditos = Creditos(cnn_, cptes);
        // What the later vouchers, not annulled, took from each origin, per
        // article. A quotation is closed only by the invoices made from it:
        // an order that took it whole leaves it open (nothing applies an
        // order to its quotation), so the order's lines do not count.
        std::map<ClaveCpte, std::map<std::string, double>> tomado;
        // Later vouchers in force only: once one is annulled, what it took is free again and its
        // origin is no longer closed by it.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
                     "COMPLEMENTOORIGEN FROM V_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND "
                     "TCORIGEN IS NOT NULL AND COMPROBANTEORIGEN IS NOT NULL");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte origen{Codigo(f.Texto("TCORIGEN")), Codigo(f.Texto("COMPROBANTEORIGEN")),
                                 f.Entero("COMPLEMENTOORIGEN")};
          const std::string tc = Codigo(f.Texto("TC"));
          // For a quotation (PR) only these invoice types count as having taken it.
          if (std::get<0>(origen) == "PR" && tc != "FC" && tc != "TKFC" && tc != "TK" && tc != "FP")
            continue;
          const auto l = lineas.find(
              {Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), f.Entero("IDCOMPLEMENTO")});
          if (l == lineas.end()) continue;
          // Sizes are added, so the sign a later voucher stores its quantities with does not
          // reduce what was taken.
          for (const auto& [art, q] : l->second) tomado[origen][art] += std::abs(q);
        }
        std::map<ClaveCpte, std::string> enteros;  // closed voucher, how
        for (const auto& [k, t] : tomado) {
          const std::string& tc = std::get<0>(k);
          // The other types are not closed by being taken; they can still enter through their
          // credits below.
          if (tc != "RM" && tc != "NP" && tc != "PR") continue;
          const auto o = cptes.find(k);
          const auto l = lineas.find(k);
          // An origin with no lines would pass the next loop without a test and look taken whole,
          // so it is dropped here.
          if (o == cptes.end() || o->second.anulada || l == lineas.end() || l->second.empty())
            continue;
          bool entero = true;
          for (const auto& [art, q] : l->second) {
            const auto x = t.find(art);
            // A note of 5 A and 2 B invoiced for 5 A stays open, because B is missing. Articles
            // that the origin does not have make no difference.
            if (x == t.end() || x->second + kCantidad < std::abs(q)) entero = false;
          }
          if (entero) enteros[k] = "tomado entero";
        }
        for (const auto& [k, suma] : creditos) {
          const auto o = cptes.find(k);
          // A voucher with a total of 0 would match a credit of 0 and look credited whole.
          if (o == cptes.end() || o->second.anulada || o->second.importe == 0) continue;
          // emplace leaves an existing reason in place, so a voucher already taken whole keeps
          // that text and is examined once.
          if (std::abs(std::abs(o->second.importe) - suma) <= kCentavo)
            enteros.emplace(k, "acreditado entero");
        }
        // A credit note given back or applied whole: the cash it gave back
        // (its refund receipt's row, with VAT) and its rows to invoices (its
        // net, at its own share of VAT); its link to the delivery note it was
        // made from uses none of its credit.
        std::map<ClaveCpte, double> usado;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE FROM "
                     "MV_APLICACION WHERE UPPER(TRIM(TC)) IN ('NC', 'NCFP') OR "
                     "(UPPER(TRIM(TC)) IN ('CB', 'CBCT', 'CBFP') AND UPPER(TRIM(TCO_ORIGEN)) IN "
                     "('NC', 'NCFP'))");
             f.Hay(); f.Siguiente()) {
          const std::string tc = Codigo(f.Texto("TC")), origen = Codigo(f.Texto("TCO_ORIGEN"));
          const bool propia = tc == "NC" || tc == "NCFP";
          // These rows only record what the note was made from.
          if (propia && (origen == "RM" || origen == "NP" || origen == "PR" || origen == "OT"))
            continue;
          // The note stands on either side of the row: it applies itself to an invoice, or a
          // refund receipt applies to it.
          const ClaveCpte nota =
              propia ? ClaveCpte{tc, Codigo(f.Texto("IDCOMPROBANTE")), 0}
                     : ClaveCpte{origen, Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")), 0};
          const auto n = cptes.find(nota);
          if (n == cptes.end() || n->second.anulada) continue;
          double importe = std::abs(f.Doble("IMPORTE"));
          // Rows to an invoice are net and are raised to the gross; rows of a refund receipt
          // already include VAT and stay as they are.
          if (propia && origen == "FC" && n->second.neto != 0)
            importe *= std::abs(n->second.importe / n->second.neto);
          usado[nota] += importe;
        }
        // cptes.at finds every key, since a note enters usado only after being found in cptes.
        for (const auto& [k, suma] : usado)
          if (std::abs(std::abs(cptes.at(k).importe) - suma) <= kCentavo)
            enteros.emplace(k, "usada entera");
        // The open balance the program shows for each voucher. A voucher that the view does not
        // list has none and passes.
        std::map<ClaveCpte, double> saldos;
        for (Filas f(cnn_,
                     "SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SALDO FROM VE_SALDOAPLICACION");
             f.Hay(); f.Siguiente())
          saldos[{Codigo(f.Texto("TCO_ORIGEN")), Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")), 0}] =
              f.Doble("SALDO");
        std::set<ClaveCpte> pendientes;
        // Both views have the same key columns, so their vouchers can share one set; the type
        // within the key keeps them apart.
        for (const char* vista : {"V_RemitosPendientes", "V_PR_PENDIENTES"})
          for (Filas f(cnn_, std::string("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO FROM ") + vista);
               f.Hay(); f.Siguiente())
            pendientes.insert({Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                               f.Entero("IDCOMPLEMENTO")});
        for (const auto& [k, como] : enteros) {
          ++c.revisados;
          const std::string de = Nombre(k) + " (" + como + "): ";
          const auto s = saldos.find(k);
          // Half a cent is accepted as a remnant; anything more means that a closed voucher still
          // shows a debt or a credit.
          if (s != saldos.end() && std::abs(s->second) > kCentavo)
            c.Falla(de + "le queda un saldo de " + Importe(s->second));
          const std::string& tc = std::get<0>(k);
          // Invoices and notes are done at this point: the finalised mark and the pending lists
          // are asked only of RM, NP and PR.
          if (tc != "RM" && tc != "NP" && tc != "PR") continue;
          // Each key of enteros was found in cptes before it was added, so at() does not throw.
          if (!cptes.at(k).finalizada) c.Falla(de + "no esta finalizado");
          if (pendientes.count(k)) c.Falla(de + "sigue en la lista de pendientes");
        }
      });
}

CifraChequeo ChequeosContables::Canjes() {
  return Corre(
      chequeo::kCanjes, "nota de credito de un remito = lo devuelto - lo entregado",
      [&](CifraChequeo& c) {
        const auto cptes = MontosCptes(cnn_);
        const auto lineas = Lineas(cnn_);
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
                     "COMPLEMENTOORIGEN FROM V_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND "
                     "UPPER(TRIM(TC)) IN ('NC', 'NCFP') AND UPPER(TRIM(TCORIGEN)) = 'RM'");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte nota{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")),
                               f.Entero("IDCOMPLEMENTO")};
          const ClaveCpte remito{Codigo(f.Texto("TCORIGEN")), Codigo(f.Texto("COMPROBANTEORIGEN")),
                                 f.Entero("COMPLEMENTOORIGEN")};
          // Counted before the origin is looked up, so a note whose delivery note is not stored is
          // included in the figure.
          ++c.revisados;
          const auto r = cptes.find(remito);
          if (r == cptes.end()) continue;  // the pending check tells a missing origin
          const std::string de = Nombre(nota) + " de " + Nombre(remito) + ": ";
          std::map<std::string, double> esperado, leido;
          // A delivery note that took back 2 A and handed out 1 B has quantities -2 and 1, so the
          // credit note must hold 2 A and -1 B.
          if (const auto l = lineas.find(remito); l != lineas.end())
            for (const auto& [art, q] : l->second) esperado[art] = -q;
          if (const auto l = lineas.find(nota); l != lineas.end()) leido = l->second;
          // Joins the articles of both vouchers, so one that appears in only one of them is
          // compared with 0.
          std::set<std::string> arts;
          for (const auto& [a, q] : esperado) arts.insert(a);
          for (const auto& [a, q] : leido) arts.insert(a);
          for (const std::string& a : arts) {
            const double e = esperado.count(a) ? esperado.at(a) : 0;
            const double l = leido.count(a) ? leido.at(a) : 0;
            if (std::abs(e - l) > kCantidad)
              c.Falla(de + "articulo '" + a + "' " + Importe(l) + " en lugar de " + Importe(e));
          }
          const double remitoImporte = r->second.importe;
          const double notaImporte = cptes.at(nota).importe;
          // The delivery note's total has to be negative and the same size as the credit: -500
          // goes with a note of 500, whichever sign the note is stored with. A total of 0 gives
          // nothing to compare.
          if (remitoImporte != 0 && std::abs(std::abs(notaImporte) + remitoImporte) > kCentavo)
            c.Falla(de + "acredita " + Importe(notaImporte) + ", el remito neto es " +
                    Importe(remitoImporte));
        }
      });
}

CifraChequeo ChequeosContables::CuentaCorriente() {
  return Corre(
      chequeo::kCuentaCorriente, "venta en cuenta corriente: su vencimiento y ningun recibo",
      [&](CifraChequeo& c) {
        // Days of credit for each sale condition; a condition with 0 days is not a sale on
        // account.
        std::map<std::string, long long> dias;
        for (Filas f(cnn_, "SELECT IDCOND_CPRA_VTA, CantidadDias FROM V_TA_Cpra_Vta"); f.Hay();
             f.Siguiente())
          dias[f.Clave("IDCOND_CPRA_VTA").value_or("")] = f.Entero("CantidadDias");
        // A receipt that collected nothing writes off cents (see
        // RecibosSinMedios): it is no collection of the sale.
        const std::set<ClaveCpte> sinMedios = RecibosSinMedios(cnn_);
        // Collected at its sale: a receipt of the sale's own day applies to
        // it (the save's collection of a sale is dated as the sale). A
        // receipt the customer brings on a later day, in whatever currency,
        // pays the account the sale left.
        const auto cptes = MontosCptes(cnn_);
        // For each voucher, the days of the receipts applied to it. A set is enough, since what
        // matters is whether the sale's own day is among them.
        std::map<ClaveCpte, std::set<std::string>> cobrados;
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                     "IDCOMPLEMENTO_ORIGEN FROM MV_APLICACION WHERE UPPER(TRIM(TC)) IN ('CB', "
                     "'CBCT', 'CBFP')");
             f.Hay(); f.Siguiente()) {
          const ClaveCpte recibo{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          // Without this, cents written off on the day of the sale would read as a collection.
          if (sinMedios.count(recibo)) continue;
          const auto r = cptes.find(recibo);
          cobrados[{Codigo(f.Texto("TCO_ORIGEN")), Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")),
                    f.Entero("IDCOMPLEMENTO_ORIGEN")}]
              .insert(r == cptes.end() ? std::string() : r->second.fecha);
        }
        // The customer's entry row of each voucher and its due date.
        std::map<std::pair<ClaveCpte, std::string>, std::string> vencimientos;
        // Keyed by voucher and account, so that the row on the customer's account is found and not
        // the ones of sales or VAT. If several rows share the key, the last one read gives the due
        // date.
        for (Filas f(cnn_,
                     "SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA, Vencimiento FROM MV_ASIENTOS");
             f.Hay(); f.Siguiente())
          vencimientos[{{Codigo(f.Texto("TC")),
                         Codigo(f.Texto("SUCURSAL") + f.Texto("NUMERO") + f.Texto("LETRA")), 0},
                        f.Clave("CUENTA").value_or("")}] = f.Dia("Vencimiento");
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE, IDCOND_CPRA_VTA, CUENTA, LETRA, "
                     "FechaEstFin, FECHA FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0 "
                     "AND COALESCE(ANULADA, 0) = 0 AND UPPER(TRIM(TC)) IN ('FC', 'ND')");
             f.Hay(); f.Siguiente()) {
          const auto d = dias.find(f.Clave("IDCOND_CPRA_VTA").value_or(""));
          // Conditions that are unknown or without days of credit are outside this check.
          if (d == dias.end() || d->second <= 0) continue;
          if (Codigo(f.Texto("LETRA")) == "C") continue;  // cash by itself
          const ClaveCpte k{Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE")), 0};
          ++c.revisados;
          const std::string de = Nombre(k) + " (" + std::to_string(d->second) + " dias): ";
          // A sale of 28/02/2023 with 30 days falls due on 30/03/2023: calendar days are added,
          // not a month. Without a date the expected text is empty, and so must be the stored
          // ones.
          const std::string debe =
              f.Nulo("FECHA") ? std::string() : f.DiaDe("FECHA").AgregaDias(d->second).TextoFecha();
          const std::string guardado = f.Dia("FechaEstFin");
          if (guardado != debe) c.Falla(de + "FechaEstFin " + guardado + ", vence el " + debe);
          const auto v = vencimientos.find({k, f.Clave("CUENTA").value_or("")});
          // A row that is missing and a row with another date are told apart, because the first
          // means that the customer's account was not touched.
          if (v == vencimientos.end())
            c.Falla(de + "su asiento no tiene el renglon del cliente");
          else if (v->second != debe)
            c.Falla(de + "el asiento vence el " + v->second + ", vence el " + debe);
          if (const auto r = cobrados.find(k); r != cobrados.end()) {
            // A receipt without a header (no day) counts as of the sale's.
            const std::string dia = f.Dia("FECHA");
            // A receipt dated the day after passes, as the customer paying the account; one of the
            // same day means the sale was also taken as cash.
            if (r->second.count(dia) || r->second.count(std::string()))
              c.Falla(de + "un recibo lo cobro al venderlo");
          }
        }
      });
}

CifraChequeo ChequeosContables::SaldosMayor() {
  return Corre(
      chequeo::kSaldosMayor, "saldo de cada cliente = su cuenta en el mayor, al centavo",
      [&](CifraChequeo& c) {
        // A type the file stores only as entries (no header of it at all)
        // has no voucher for the balances to read: its rows are named apart.
        const std::set<std::string> tipos = TiposConCabecera(Cabeceras(cnn_));
        // mayor holds the ledger balance of each account and soloAsiento the part that comes from
        // types without headers, which the customer balance cannot include.
        std::map<std::string, double> mayor, soloAsiento;
        std::map<std::string, std::set<std::string>> cualesSoloAsiento;
        std::set<std::pair<std::string, std::string>> conAsiento;  // type, key
        for (Filas f(cnn_,
                     "SELECT TC, SUCURSAL, NUMERO, LETRA, CUENTA, \"DEBE-HABER\" AS DH, IMPORTE "
                     "FROM MV_ASIENTOS");
             f.Hay(); f.Siguiente()) {
          const std::string tc = Codigo(f.Texto("TC"));
          const std::string clave =
              Codigo(f.Texto("SUCURSAL") + f.Texto("NUMERO") + f.Texto("LETRA"));
          // Filled before the test on the type, so it knows every voucher that has an entry,
          // whatever its type.
          conAsiento.insert({tc, clave});
          const double importe = f.Doble("IMPORTE");
          // Debits raise the account and credits lower it, the same sign as a customer who owes.
          const double firmado = Codigo(f.Texto("DH")) == "H" ? -importe : importe;
          const std::string cuenta = f.Clave("CUENTA").value_or("");
          if (!tipos.count(tc)) {
            soloAsiento[cuenta] += firmado;
            // A set, because a voucher can have several rows on the same account and should be
            // named once.
            cualesSoloAsiento[cuenta].insert(Nombre({tc, clave, 0}));
            continue;
          }
          mayor[cuenta] += firmado;
        }
        // Vouchers that enter the balance with no entry of their own: the
        // pro-forma ones, and the opening balances an update of an older
        // file made (observation "SALDO INICIAL").
        std::set<std::pair<std::string, std::string>> sinAsientoPropio;
        // Only the vouchers gathered here may excuse a difference by their lack of an entry. An
        // ordinary invoice without one stays unexplained and ends in a fault.
        for (Filas f(cnn_,
                     "SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE IDCOMPLEMENTO = 0 AND "
                     "(UPPER(TRIM(TC)) IN ('FP', 'NCFP') OR UPPER(Observaciones) LIKE "
                     "'SALDO INICIAL%')");
             f.Hay(); f.Siguiente())
          sinAsientoPropio.insert({Codigo(f.Texto("TC")), Codigo(f.Texto("IDCOMPROBANTE"))});
        // The open amounts of those vouchers, per account.
        std::map<std::string, double> sinAsiento;
        std::map<std::string, std::vector<std::string>> cuales;
        // Unpaid vouchers add to the balance and open credits lower it, so both views go through
        // one loop with their sign.
        for (const auto& [vista, signo] : {std::pair<const char*, double>{"VE_CPTES_IMPAGOS", 1},
                                           {"VE_CPTES_CREDITOS_PENDIENTES", -1}})
          for (Filas f(cnn_, std::string("SELECT Cuenta, TC, IdComprobante, SALDO FROM ") + vista);
               f.Hay(); f.Siguiente()) {
            const std::string tc = Codigo(f.Texto("TC")), clave = Codigo(f.Texto("IdComprobante"));
            // Both conditions are needed: a pro-forma voucher that does have an entry is already
            // in mayor and would be counted twice.
            if (conAsiento.count({tc, clave}) || !sinAsientoPropio.count({tc, clave})) continue;
            const std::string cuenta = f.Clave("Cuenta").value_or("");
            sinAsiento[cuenta] += signo * f.Doble("SALDO");
            cuales[cuenta].push_back(Nombre({tc, clave, 0}) + " " +
                                     Importe(signo * f.Doble("SALDO")));
          }
        // A payment in another currency than the voucher it pays (pesos
        // against a dollar invoice) takes off it what it buys at the rate of
        // the payment's day, while the ledger keeps both at their own rates:
        // the balance parts from the ledger by an exchange difference, named
        // with both vouchers and both rates, not counted as a fault.
        std::map<std::string, double> cambio;
        std::map<std::string, std::vector<std::string>> cualesCambio;
        // The sign of an exchange difference depends on the voucher being paid: a debt leaves it
        // on one side and a credit on the other. Types in neither list are passed over.
        const std::set<std::string> deudas = {"FC", "FP", "ND", "TK", "TKFC"};
        const std::set<std::string> creditos = {"NC", "NCFP", "CB", "CBCT", "CBFP"};
        // Joins each application with both of its vouchers. DIA is the last rate of the paid
        // voucher's currency stored before the day after the payment, the same rule as in
        // EnMonedaDelOrigen.
        for (Filas f(cnn_,
                     "SELECT a.TC, a.IDCOMPROBANTE, a.TCO_ORIGEN, a.IDCOMPROBANTE_ORIGEN, "
                     "a.IMPORTE, o.CUENTA, COALESCE(NULLIF(TRIM(o.Moneda), ''), '1') AS MO, "
                     "o.Cotizacion AS CO, COALESCE(NULLIF(TRIM(p.Moneda), ''), '1') AS MP, "
                     "p.Cotizacion AS CP, (SELECT CASE CAST(TRIM(o.Moneda) AS INTEGER) WHEN 2 "
                     "THEN c.MONEDA2 WHEN 3 THEN c.MONEDA3 WHEN 4 THEN c.MONEDA4 WHEN 5 THEN "
                     "c.MONEDA5 END FROM TA_COTIZACION c WHERE c.FECHA_HORA < DATE(p.FECHA, "
                     "'+1 day') ORDER BY c.FECHA_HORA DESC, c.id DESC LIMIT 1) AS DIA "
                     "FROM MV_APLICACION a JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND "
                     "o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN AND o.IDCOMPLEMENTO = 0 AND "
                     "COALESCE(o.ANULADA, 0) = 0 JOIN V_MV_CPTE p ON p.TC = a.TC AND "
                     "p.IDCOMPROBANTE = a.IDCOMPROBANTE AND p.IDCOMPLEMENTO = 0");
             f.Hay(); f.Siguiente()) {
          const std::string mo = Codigo(f.Texto("MO")), mp = Codigo(f.Texto("MP"));
          // No difference arises within one currency, nor when the voucher paid is in pesos, since
          // the payment then counts at its own rate on both sides.
          if (mo == mp || mo == "1") continue;
          const std::string tco = Codigo(f.Texto("TCO_ORIGEN")), tc = Codigo(f.Texto("TC"));
          // A credit note's row to its invoice is its net: the note is in the
          // invoice's currency, so it never crosses currencies.
          if (tco == "FC" && (tc == "NC" || tc == "NCFP")) continue;
          const double signo = deudas.count(tco) ? 1 : creditos.count(tco) ? -1 : 0;
          if (signo == 0) continue;
          const double tasaOrigen = f.Doble("CO") > 0 ? f.Doble("CO") : 1;
          // A payment in pesos needs no rate. One in another currency is brought to pesos at its
          // own, or at 1 if it has none.
          const double tasaPago = mp != "1" && f.Doble("CP") > 0 ? f.Doble("CP") : 1;
          // Without a rate for the day the voucher's own is used, which makes the difference below
          // exactly 0.
          const double tasaDia = !f.Nulo("DIA") && f.Doble("DIA") > 0 ? f.Doble("DIA") : tasaOrigen;
          const double pesos = f.Doble("IMPORTE") * tasaPago;
          // An invoice of 100 dollars at 1000 is paid with 120000 pesos on a day at 1200. The
          // payment cancels the 100 dollars, so the balance is 0, but the ledger keeps 100000 -
          // 120000 = -20000. The formula gives 120000 * (1 - 1000/1200) = 20000, just what parts
          // them.
          const double diferencia = signo * pesos * (1 - tasaOrigen / tasaDia);
          // Less than half a cent explains nothing and would only fill the list of named
          // differences.
          if (std::abs(diferencia) < 0.005) continue;
          const std::string cuenta = f.Clave("CUENTA").value_or("");
          cambio[cuenta] += diferencia;
          cualesCambio[cuenta].push_back("diferencia de cambio " + Importe(diferencia) + " entre " +
                                         Nombre({tco, Codigo(f.Texto("IDCOMPROBANTE_ORIGEN")), 0}) +
                                         " (cotizacion " + Importe(tasaOrigen) + ") y " +
                                         Nombre({tc, Codigo(f.Texto("IDCOMPROBANTE")), 0}) +
                                         " (cotizacion del dia " + Importe(tasaDia) + ")");
        }
        // Customers only; the accounts of cash, sales or taxes that are also in mayor are never
        // asked for.
        for (Filas f(cnn_,
                     "SELECT c.CODIGO, s.Saldo FROM VT_CLIENTES c JOIN Ve_SaldosCta s ON s.Cuenta "
                     "= c.CODIGO");
             f.Hay(); f.Siguiente()) {
          ++c.revisados;
          const std::string cuenta = f.Clave("CODIGO").value_or("");
          const double saldo = f.Doble("Saldo");
          // An account without entries has a ledger balance of 0, so a customer whose balance is
          // not 0 needs one of the explanations below.
          const double libro = mayor.count(cuenta) ? mayor.at(cuenta) : 0;
          const double explica = sinAsiento.count(cuenta) ? sinAsiento.at(cuenta) : 0;
          const double deCambio = cambio.count(cuenta) ? cambio.at(cuenta) : 0;
          // The balance must equal the ledger plus the two explained parts. With balance 500,
          // ledger 300 and a pro-forma of 200 open, nothing is left over and the account passes.
          if (std::abs(saldo - libro - explica - deCambio) > kCentavo) {
            c.Falla(
                "cuenta " + cuenta + ": saldo " + Importe(saldo) + ", mayor " + Importe(libro) +
                (explica != 0 ? ", sin asiento " + Importe(explica) : std::string()) +
                (deCambio != 0 ? ", diferencia de cambio " + Importe(deCambio) : std::string()));
          } else {
            // The explanations are listed only when the account balances with them; when it does
            // not, their amounts are part of the fault's text.
            if (explica != 0)
              for (const std::string& n : cuales[cuenta])
                c.nombrados.push_back("cuenta " + cuenta + ": " + n +
                                      " entra al saldo sin asiento");
            for (const std::string& n : cualesCambio[cuenta])
              c.nombrados.push_back("cuenta " + cuenta + ": " + n);
          }
          // Told in both cases, fault or not: these rows are in the ledger and were kept out of
          // the comparison. If they cancel out on the account they are not mentioned.
          if (soloAsiento.count(cuenta) && std::abs(soloAsiento.at(cuenta)) > kCentavo)
            for (const std::string& n : cualesSoloAsiento[cuenta])
              c.nombrados.push_back("cuenta " + cuenta + ": " + n +
                                    " esta solo en el mayor (su tipo no guarda cabeceras)");
        }
      });
}
