// The bank-reconciliation guard; see mod_conciliaciones.h.
//
// Reading the statements: each element of the list is scanned into tokens
// (data/lexico_sql.h). An entry-line insert is INSERT [INTO] <table whose
// name begins with MV_ASIENTOS> (<columns>) VALUES (<values>); its values are
// split at the commas outside quotes and parentheses and matched to the
// columns by position. An entry-line delete is DELETE [FROM] MV_ASIENTOS
// followed by its condition, which runs up to the next statement of the
// element. Inserts without a column list or a VALUES list (INSERT ... SELECT)
// cannot be read and are passed over.
#include "voucher/mod_conciliaciones.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "data/db_dll.h"
#include "data/lexico_sql.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"

namespace {

// One value of an insert: its text (quotes removed for a quoted literal) and
// whether it was a literal (quoted text or number) or an expression.
struct Valor {
  std::string texto;
  bool literal = false;
  bool nulo = false;
};

// An entry line an insert of the list writes.
struct LineaNueva {
  std::string cuenta;
  std::optional<Valor> fecha;
  std::string importe;
  std::string debeHaber;
};

// A line a delete of the list would remove, as stored.
struct LineaBorrada {
  std::string cuenta;
  Variant fecha;
  TipoImporte importe;
  std::string debeHaber;
};

// A finalised reconciliation found for an account and a day.
struct Conciliacion {
  std::string id, desde, hasta;
};

std::string NombreTabla(std::string_view token) {
  std::string n = gUtil().QuitaCaracteres(token, "[", "]");
  if (n.size() > 7 && IgualesSinCaso(n.substr(0, 7), "@ADMIN_")) n = n.substr(7);
  return n;
}

bool EmpiezaCon(std::string_view texto, std::string_view prefijo) {
  return texto.size() >= prefijo.size() && IgualesSinCaso(texto.substr(0, prefijo.size()), prefijo);
}

// Words that begin a new statement when they stand outside parentheses.
bool IniciaSentencia(std::string_view w) {
  for (const char* k :
       {"INSERT", "UPDATE",  "DELETE",   "SELECT", "BEGIN",   "COMMIT", "ROLLBACK", "IF",
        "ELSE",   "DECLARE", "SET",      "EXEC",   "EXECUTE", "END",    "GO",       "WHILE",
        "RETURN", "PRINT",   "TRUNCATE", "CREATE", "DROP",    "ALTER",  "SAVE"})
    if (LexicoSql::Igual(w, k)) return true;
  return false;
}

// The statements of one element of the list.
class Lector {
 public:
  explicit Lector(const std::string& texto) : texto_(texto) {
    AnalisisSql a;
    LexicoSql::Analizar(texto_, a);
    for (const Token& t : a.tokens)
      if (LexicoSql::Significativo(t)) t_.push_back(t);
  }

  void Lee(std::vector<LineaNueva>& nuevas, std::vector<std::string>& borrados) const {
    int profundidad = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
      if (EsSimbolo(i, '(')) ++profundidad;
      if (EsSimbolo(i, ')')) --profundidad;
      if (profundidad != 0 || t_[i].tipo != TipoToken::Palabra) continue;
      if (Es(i, "INSERT")) LeeInsert(i + 1, nuevas);
      if (Es(i, "DELETE")) LeeDelete(i + 1, borrados);
    }
  }

 private:
  std::string_view Txt(size_t i) const { return LexicoSql::Texto(texto_, t_[i]); }
  bool Es(size_t i, const char* palabra) const {
    return i < t_.size() && t_[i].tipo == TipoToken::Palabra && LexicoSql::Igual(Txt(i), palabra);
  }
  bool EsSimbolo(size_t i, char c) const {
    return i < t_.size() && t_[i].tipo == TipoToken::Simbolo && Txt(i).size() == 1 &&
           Txt(i)[0] == c;
  }
  // The table named at `i` (owner prefixes skipped); `i` moves past it.
  std::string Tabla(size_t& i) const {
    std::string nombre;
    while (i < t_.size() &&
           (t_[i].tipo == TipoToken::Palabra || t_[i].tipo == TipoToken::Corchete)) {
      nombre = NombreTabla(Txt(i));
      ++i;
      if (!EsSimbolo(i, '.')) break;
      ++i;
    }
    return nombre;
  }
  // The elements of a parenthesised list opening at `i`, split at the
  // commas of its own level; `i` moves past the closing parenthesis.
  bool Lista(size_t& i, std::vector<std::pair<size_t, size_t>>& elementos) const {
    if (!EsSimbolo(i, '(')) return false;
    int profundidad = 0;
    size_t inicio = i + 1;
    for (; i < t_.size(); ++i) {
      if (EsSimbolo(i, '(')) {
        ++profundidad;
      } else if (EsSimbolo(i, ')')) {
        if (--profundidad == 0) {
          elementos.emplace_back(inicio, i);
          ++i;
          return true;
        }
      } else if (profundidad == 1 && EsSimbolo(i, ',')) {
        elementos.emplace_back(inicio, i);
        inicio = i + 1;
      }
    }
    return false;
  }
  std::string Crudo(size_t desde, size_t hasta) const {
    if (desde >= hasta) return {};
    const size_t a = t_[desde].inicio, b = t_[hasta - 1].inicio + t_[hasta - 1].largo;
    return texto_.substr(a, b - a);
  }
  Valor ValorDe(size_t desde, size_t hasta) const {
    Valor v;
    if (hasta == desde + 1 && t_[desde].tipo == TipoToken::Texto) {
      v.texto = LexicoSql::ValorTexto(Txt(desde));
      v.literal = true;
    } else if (hasta == desde + 1 && Es(desde, "NULL")) {
      v.nulo = true;
    } else {
      v.texto = Crudo(desde, hasta);
      v.literal = hasta == desde + 1 && t_[desde].tipo == TipoToken::Numero;
    }
    return v;
  }

  void LeeInsert(size_t i, std::vector<LineaNueva>& nuevas) const {
    if (Es(i, "INTO")) ++i;
    if (!EmpiezaCon(Tabla(i), "MV_ASIENTOS")) return;
    std::vector<std::pair<size_t, size_t>> columnas, valores;
    if (!Lista(i, columnas) || !Es(i, "VALUES")) return;
    ++i;
    if (!Lista(i, valores)) return;
    LineaNueva l;
    bool conCuenta = false;
    for (size_t c = 0; c < columnas.size() && c < valores.size(); ++c) {
      const std::string nombre =
          gUtil().QuitaCaracteres(Crudo(columnas[c].first, columnas[c].second), "[", "]");
      const Valor v = ValorDe(valores[c].first, valores[c].second);
      if (IgualesSinCaso(nombre, "CUENTA")) {
        l.cuenta = v.texto;
        conCuenta = true;
      } else if (IgualesSinCaso(nombre, "FECHA")) {
        if (!v.nulo) l.fecha = v;
      } else if (IgualesSinCaso(nombre, "IMPORTE")) {
        l.importe = v.texto;
      } else if (IgualesSinCaso(nombre, "DEBE-HABER")) {
        l.debeHaber = v.texto;
      }
    }
    if (conCuenta) nuevas.push_back(std::move(l));
  }

  void LeeDelete(size_t i, std::vector<std::string>& borrados) const {
    if (Es(i, "FROM")) ++i;
    if (!IgualesSinCaso(Tabla(i), "MV_ASIENTOS")) return;
    const size_t desde = i;
    int profundidad = 0;
    for (; i < t_.size(); ++i) {
      if (EsSimbolo(i, '(')) ++profundidad;
      if (EsSimbolo(i, ')')) --profundidad;
      if (profundidad <= 0 &&
          (EsSimbolo(i, ';') || (t_[i].tipo == TipoToken::Palabra && IniciaSentencia(Txt(i)))))
        break;
    }
    const std::string condicion = Crudo(desde, i);
    if (!Recorta(condicion).empty()) borrados.push_back(" " + condicion);
  }

  const std::string& texto_;
  std::vector<Token> t_;
};

// The day of a date value as a SQL literal; a text that is not a date goes
// in as it stands, an expression of the statement unchanged.
std::string DiaSql(const Valor& v) {
  if (!v.literal) return v.texto;
  if (const std::optional<Fecha> f = Fecha::Lee(v.texto))
    return DB_Dll::SQLValue(Variant(f->SoloFecha()));
  return DB_Dll::SQLValue(Variant(v.texto));
}
std::string DiaSql(const Variant& fecha) {
  if (fecha.Tipo() == Variant::Date)
    return DB_Dll::SQLValue(Variant(fecha.ComoFecha().SoloFecha()));
  return DB_Dll::SQLValue(fecha);
}

std::string TextoAviso(const std::string& cuenta, const Conciliacion& c) {
  return "La cuenta " + Recorta(cuenta) + " se encuentra en la Conciliación Nro " + c.id + " (" +
         c.desde + " - " + c.hasta +
         ") la misma se encuentra finalizada, por lo que su acción será cancelada.  "
         "Para completarla deberá solicitar la apertura momentanea de dicha "
         "conciliación";
}

void Avisa(const std::string& cuenta, const Conciliacion& c) {
  Prompt().MsgBox(TextoAviso(cuenta, c), msg::OKOnly | msg::Information, "Aviso al Usuario");
}

Conciliacion DeFila(Recordset& rs) {
  return {Recorta(gUtil().NuloATexto(rs("IDCONCILIACION").Value())),
          gUtil().NuloATexto(rs("FechaD").Value()), gUtil().NuloATexto(rs("FechaH").Value())};
}

}  // namespace

bool ModConciliaciones::ValidaLineasNuevas(const std::vector<LineaConciliacion>& Lineas,
                                           std::string& Aviso) {
  Aviso.clear();
  // One look-up per day: the finalised reconciliations that hold it.
  std::vector<Fecha> dias;
  for (const LineaConciliacion& l : Lineas) {
    const Fecha dia = l.Dia.SoloFecha();
    if (std::find(dias.begin(), dias.end(), dia) == dias.end()) dias.push_back(dia);
  }
  for (const Fecha& dia : dias) {
    const std::string d = DB_Dll::SQLValue(Variant(dia));
    Recordset rs;
    try {
      rs.Open("SELECT * FROM VT_CUENTAS_CONC WHERE FECHAD<=" + d + " AND FECHAH>=" + d, gDB().gCnn,
              ad::OpenForwardOnly, ad::LockReadOnly);
      for (; !rs.Eof(); rs.MoveNext()) {
        const std::string cuenta = Recorta(gUtil().NuloATexto(rs("CUENTA").Value()));
        for (const LineaConciliacion& l : Lineas) {
          if (l.Dia.SoloFecha() == dia && IgualesSinCaso(Recorta(l.Cuenta), cuenta)) {
            Avisa(l.Cuenta, DeFila(rs));
            return false;
          }
        }
      }
    } catch (const ErrorEjecucion& e) {
      Aviso = e.Info().Description;
      return false;
    }
  }
  return true;
}

int32_t ModConciliaciones::PosicionEnLista(std::string_view Lista, std::string_view Nombre,
                                           std::string_view Separador) {
  std::string lista = Recorta(Lista);
  int32_t cuenta = 0;
  while (!lista.empty()) {
    const size_t s = Separador.empty() ? std::string::npos : PosSinCaso(lista, Separador);
    if (s == std::string::npos) return IgualesSinCaso(Recorta(lista), Nombre) ? cuenta + 1 : 0;
    ++cuenta;
    if (IgualesSinCaso(Recorta(lista.substr(0, s)), Nombre)) return cuenta;
    lista = Recorta(lista.substr(s + Separador.size()));
  }
  return 0;
}

bool ModConciliaciones::ValidaConciliacionFinalizada(const std::vector<std::string>& Sentencias,
                                                     bool EsAlta, bool EsModificacion) {
  Pasos p("", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return gUtil().TratamientoError(e, rutina, botones);
  });
  // A step that failed and was passed over leaves a check undone.
  bool incompleto = false;
  const auto paso = [&](const std::function<void()>& f) {
    if (!p(f)) incompleto = true;
    return static_cast<bool>(p);
  };

  std::vector<LineaNueva> nuevas;
  std::vector<std::string> borrados;
  paso([&] {
    for (const std::string& s : Sentencias) Lector(s).Lee(nuevas, borrados);
  });
  if (nuevas.empty() && borrados.empty()) return !incompleto && p;

  DB_Dll& db = gDB();
  Recordset rs;
  // The finalised reconciliation of an account that holds a day, if any.
  const auto busca = [&](const std::string& cuenta, const std::string& dia,
                         std::optional<Conciliacion>& hallada) {
    hallada.reset();
    const std::string condicion = "CUENTA=" + DB_Dll::SQLValue(Variant(cuenta)) +
                                  " AND FECHAD<=" + dia + " AND FECHAH>=" + dia;
    // A look-up that cannot be opened leaves the recordset closed, and
    // reading it then fails the step: an unanswered look-up never passes.
    Recordset c;
    db.AbrirRecordset("SELECT * FROM VT_CUENTAS_CONC  with(nolock)  WHERE " + condicion, c, nullptr,
                      ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    if (!c.Eof()) hallada = DeFila(c);
    c.Close();
  };
  // The stored lines each delete of the list would remove (read once).
  std::vector<std::vector<LineaBorrada>> filas(borrados.size());
  for (size_t d = 0; d < borrados.size() && !EsAlta; ++d) {
    paso([&] {
      db.AbrirRecordset("SELECT * FROM MV_ASIENTOS  with(nolock)  " + borrados[d], rs, nullptr,
                        ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
      for (; !rs.Eof(); rs.MoveNext()) {
        const Variant& importe = rs("Importe").Value();
        filas[d].push_back({gUtil().NuloATexto(rs("Cuenta").Value()), rs("Fecha").Value(),
                            importe.IsNull() ? TipoImporte() : importe.ComoImporte(),
                            gUtil().NuloATexto(rs("Debe-Haber").Value())});
      }
      rs.Close();
    });
    if (!p) return false;
  }

  std::optional<Conciliacion> hallada;
  if (EsAlta) {
    for (const LineaNueva& l : nuevas) {
      if (!l.fecha) continue;
      if (!paso([&] { busca(l.cuenta, DiaSql(*l.fecha), hallada); })) return false;
      if (hallada) {
        Avisa(l.cuenta, *hallada);
        return false;
      }
    }
    return !incompleto;
  }

  if (!EsModificacion) {
    for (const auto& grupo : filas)
      for (const LineaBorrada& f : grupo) {
        if (!paso([&] { busca(f.cuenta, DiaSql(f.fecha), hallada); })) return false;
        if (hallada) {
          Avisa(f.cuenta, *hallada);
          return false;
        }
      }
    return !incompleto;
  }

  // Modification, first pass: a removed line inside a finalised
  // reconciliation must come back unchanged.
  for (const auto& grupo : filas)
    for (const LineaBorrada& f : grupo) {
      if (!paso([&] { busca(f.cuenta, DiaSql(f.fecha), hallada); })) return false;
      if (!hallada) continue;
      bool repuesta = false, igual = true;
      paso([&] {
        for (const LineaNueva& l : nuevas) {
          if (!IgualesSinCaso(Recorta(l.cuenta), Recorta(f.cuenta))) continue;
          repuesta = true;
          const std::optional<Fecha> fecha = l.fecha ? Fecha::Lee(l.fecha->texto) : std::nullopt;
          const bool mismaFecha =
              fecha && f.fecha.Tipo() == Variant::Date && *fecha == f.fecha.ComoFecha();
          if (!mismaFecha || gUtil().TextoAMoneda(l.importe) != f.importe ||
              !IgualesSinCaso(Recorta(l.debeHaber), Recorta(f.debeHaber)))
            igual = false;
        }
      });
      if (!p) return false;
      if (!repuesta || !igual) {
        Avisa(f.cuenta, *hallada);
        return false;
      }
    }
  // Second pass: a new line on an account no removed line carries.
  for (const LineaNueva& l : nuevas) {
    bool borrada = false;
    for (const auto& grupo : filas)
      for (const LineaBorrada& f : grupo)
        if (IgualesSinCaso(Recorta(f.cuenta), Recorta(l.cuenta))) borrada = true;
    if (borrada || !l.fecha) continue;
    if (!paso([&] { busca(l.cuenta, DiaSql(*l.fecha), hallada); })) return false;
    if (hallada) {
      Avisa(l.cuenta, *hallada);
      return false;
    }
  }
  return !incompleto;
}
