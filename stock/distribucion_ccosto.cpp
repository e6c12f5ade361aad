// The cost-centre split of one entry line; see distribucion_ccosto.h.
#include "stock/distribucion_ccosto.h"

#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/texto_comun.h"
#include "session/mod_global.h"
#include "voucher/comprobante.h"

namespace {

// Turns text into a quoted SQL literal through DB_Dll::SQLValue. The statements below are built by
// joining strings, so text values go through here rather than being appended as they are.
std::string Q(std::string_view t) { return DB_Dll::SQLValue(Variant(t), "'"); }
std::string Texto(const Variant& v) { return gUtil().NuloATexto(v); }
// Reads a flag column whatever form it arrives in. Null and blank are false, the English and
// Spanish words are matched without regard to case, and other text is read as an amount that is
// true when not zero, so "-1" and "1" both count as set.
bool Verdadero(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return false;
  const std::string t = Recorta(v.ComoTexto(), kEspaciosYTabs);
  if (IgualesSinCaso(t, "True") || IgualesSinCaso(t, "Verdadero")) return true;
  if (IgualesSinCaso(t, "False") || IgualesSinCaso(t, "Falso") || t.empty()) return false;
  return gUtil().TextoAMoneda(t) != 0;
}
std::string Moneda(const std::string& t) { return ModGlobal::FmtMoneda(t, -1, false); }
std::string Moneda(TipoImporte v) { return Moneda(v.Texto()); }
TipoImporte Importe(const std::string& t) { return gUtil().TextoAMoneda(t); }
// Whole digits, or a placeholder of the scripts: written bare.
std::string Desnudo(const std::string& t) {
  const std::string r = Recorta(t, kEspaciosYTabs);
  // Starts false for blank text, which therefore falls through to the quoted form instead of
  // leaving a gap in the VALUES list.
  bool digitos = !r.empty();
  // A minus sign is accepted in first place only: "-12" goes out bare, while "1-2" is quoted.
  for (size_t i = 0; i < r.size(); ++i)
    digitos =
        digitos && (std::isdigit(static_cast<unsigned char>(r[i])) || (i == 0 && r[i] == '-'));
  if (digitos || r == "@@@@9999" || r == "@@@@8888") return r;
  return Q(r);
}

}  // namespace

// Builds the INSERT for one row of the split. CargaTexto reads this text back, finding the CCosto
// and Porcentaje columns by name, so renaming the table or either column here must be matched
// there. The values have to stay in the same order as the column list.
std::string SentenciaCCosto(const std::string& Periodo, const std::string& NumeroAsiento,
                            const std::string& DH, const std::string& TipoReg,
                            const std::string& Moneda, const std::string& Fecha,
                            const std::string& Cuenta, const std::string& Secuencia,
                            const std::string& CCosto, const std::string& Porcentaje,
                            const std::string& Importe) {
  // The parameter Fecha hides the type of that name, hence the leading colons. A date that cannot
  // be read gives no value, and MES_OPERATIVO is then written as 0.
  const std::optional<::Fecha> dia = ::Fecha::Lee(Fecha);
  return "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,"
         "Fecha,MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES (" +
         Q(Periodo) + "," + Desnudo(NumeroAsiento) + "," + Q(DH) + "," + Q(TipoReg) + "," +
         Q(gUtil().CompletaCodigo(Moneda, 4)) + "," + Q(Fecha) + "," +
         std::to_string(dia ? dia->Mes() : 0) + "," + Q(Cuenta) + "," + Desnudo(Secuencia) + "," +
         Q(Recorta(CCosto, kEspaciosYTabs)) + "," + DB_Dll::SQLValue(Variant(Porcentaje), "@") +
         "," + DB_Dll::SQLValue(Variant(Importe), "@") + ")";
}

// Splits an INSERT into its column names and its values, paired by index. Returns true only when
// both lists were closed and have the same length; after a false return the output vectors may be
// partly filled and should not be used.
bool ListasInsert(const std::string& sentencia, const std::string& tabla,
                  std::vector<std::string>& Columnas, std::vector<std::string>& Valores) {
  Columnas.clear();
  Valores.clear();
  // The search ignores case by working on an upper-cased copy, but the positions found are applied
  // to the original text, so both must keep the same byte offsets.
  const std::string mayus = MayusculasUtf8(sentencia);
  const size_t t = mayus.find(MayusculasUtf8(tabla));
  if (t == std::string::npos) return false;
  // The lists: the parenthesised text after the table, and after VALUES.
  const auto lista = [&](size_t desde, std::vector<std::string>& r) -> size_t {
    size_t i = sentencia.find('(', desde);
    if (i == std::string::npos) return std::string::npos;
    std::string actual;
    bool comilla = false;
    int corchete = 0, parentesis = 0;
    for (++i; i < sentencia.size(); ++i) {
      const char c = sentencia[i];
      // Inside a quoted value commas, brackets and parentheses are plain text. A doubled quote is
      // an escaped one: both characters are kept and the value goes on, so 'a''b,c' stays one
      // item.
      if (comilla) {
        actual += c;
        if (c == '\'') {
          if (i + 1 < sentencia.size() && sentencia[i + 1] == '\'')
            actual += sentencia[++i];
          else
            comilla = false;
        }
        continue;
      }
      if (c == '\'') comilla = true;
      // Bracket and parenthesis depth keep a comma inside [a,b] or f(a,b) from splitting an item.
      if (c == '[') ++corchete;
      if (c == ']') --corchete;
      if (c == '(') ++parentesis;
      // A closing parenthesis at depth zero ends the list. The last item has no comma after it, so
      // it is stored here, and the position just past the parenthesis is returned for the next
      // search to start from.
      if (c == ')' && parentesis == 0 && corchete == 0) {
        r.push_back(Recorta(actual, kEspaciosYTabs));
        return i + 1;
      }
      if (c == ')') --parentesis;
      if (c == ',' && corchete == 0 && parentesis == 0) {
        r.push_back(Recorta(actual, kEspaciosYTabs));
        actual.clear();
        continue;
      }
      actual += c;
    }
    // The text ran out before the list was closed; the callers below treat this as failure.
    return std::string::npos;
  };
  const size_t fin = lista(t + tabla.size(), Columnas);
  if (fin == std::string::npos) return false;
  // Searching from the end of the column list keeps a column whose name contains VALUES from being
  // taken for the keyword.
  const size_t values = mayus.find("VALUES", fin);
  if (values == std::string::npos || lista(values + 6, Valores) == std::string::npos) return false;
  return Columnas.size() == Valores.size();
}

DistribucionCCosto::DistribucionCCosto(const Contexto& ctx) : ctx_(ctx) { Inicializa(); }

// Replaces the grid with a new five-column one whose row 0 holds the titles, which is why the
// loops over the split start at row 1. The account, the total text and the chosen table are left
// as they were.
void DistribucionCCosto::Inicializa() {
  filas_ = LineasComprobante(5);
  const char* titulos[] = {"Línea", "C.Costo", "Descripción", "Porcentaje", "Importe"};
  for (int c = 0; c < 5; ++c) filas_.SetTextMatrix(0, c, titulos[c]);
}

int DistribucionCCosto::AgregaFila() {
  const int f = filas_.AgregaLinea();
  filas_.SetTextMatrix(f, ColLinea, std::to_string(filas_.Rows() - 1));
  return f;
}

// Decides whether a row takes part in the split: it needs a cost centre and a percentage above
// zero. Rows that fail this stay in the grid but are left out of the script and of the percentage
// sum in Pideconfirmacion.
bool DistribucionCCosto::Cuenta(int fila) const {
  return !Recorta(filas_.TextMatrix(fila, ColCCosto), kEspaciosYTabs).empty() &&
         Importe(Recorta(filas_.TextMatrix(fila, ColPorcentaje), kEspaciosYTabs)) > 0;
}

// The line total is kept as text in TextoImporte, so that must be set before any method that works
// out shares from it.
TipoImporte DistribucionCCosto::Total() const { return Importe(TextoImporte); }

// Trims the code on both sides of the comparison, so padding in the table or in the argument does
// not prevent a match. An unknown code gives an empty description.
std::string DistribucionCCosto::DescripcionDe(const std::string& codigo) const {
  const auto r = FilasDeConexion(ctx_.Db().gCnn)(
      "SELECT DESCRIPCION FROM TA_CCOSTO WHERE LTRIM(RTRIM(CODIGO)) = " +
      Q(Recorta(codigo, kEspaciosYTabs)));
  return r.empty() ? std::string() : Texto(r.front()["DESCRIPCION"]);
}

std::string DistribucionCCosto::CcDistDe(const std::string& cuenta) const {
  const auto r =
      FilasDeConexion(ctx_.Db().gCnn)("SELECT CC_DIST FROM MA_CUENTAS WHERE CODIGO=" + Q(cuenta));
  return r.empty() ? std::string() : Texto(r.front()["CC_DIST"]);
}

// Appends a row for one cost centre. The importe argument is the total of the whole line, not the
// share: 25 percent of 200 stores 50 in the row.
void DistribucionCCosto::AgregaDe(const std::string& codigo, TipoImporte porcentaje,
                                  TipoImporte importe) {
  const int f = AgregaFila();
  filas_.SetTextMatrix(f, ColCCosto, Recorta(codigo, kEspaciosYTabs));
  filas_.SetTextMatrix(f, ColDescripcion, DescripcionDe(codigo));
  filas_.SetTextMatrix(f, ColPorcentaje, Moneda(porcentaje));
  filas_.SetTextMatrix(
      f, ColImporte,
      Moneda(TipoImporte::FromDouble(porcentaje.ToDouble() * importe.ToDouble() / 100)));
  gHayCCostos = true;
}

// Loads the split for an account from the first source that applies: the script passed in, the
// table named in Dist, the account's own CC_DIST table, then the account's direct cost centres.
// False means a blank account, or no rows found for an account not marked as using cost centres.
bool DistribucionCCosto::CargarCcostos(const std::string& Cuenta, TipoImporte Importe,
                                       const std::string& Dist, const std::string& CCostoActual) {
  CuentaCC = Cuenta;
  gHayCCostos = false;
  const std::string cuenta = Recorta(Cuenta, kEspaciosYTabs);
  if (cuenta.empty()) return false;
  const auto lee = FilasDeConexion(ctx_.Db().gCnn);
  // Sets the account label and TextoImporte. It has to run before CargaTexto, which takes the line
  // total from that text.
  const auto rotulos = [&] {
    const auto r = lee("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = " + Q(cuenta));
    TextoCuenta = cuenta + " " + (r.empty() ? std::string() : Texto(r.front()["DESCRIPCION"]));
    TextoImporte = Importe.Texto();
  };
  // An existing script wins over the configured distribution, so a split already made is shown
  // again instead of being replaced by the defaults.
  if (!CCostoActual.empty()) {
    rotulos();
    Inicializa();
    CargaTexto(CCostoActual);
    return true;
  }
  std::vector<FilaDatos> filas;
  bool deTabla = false;
  std::string tabla = Recorta(Dist, kEspaciosYTabs).empty()
                          ? std::string()
                          : gUtil().CompletaCodigo(Recorta(Dist, kEspaciosYTabs), 4);
  if (tabla.empty()) tabla = CcDistDe(Cuenta);
  if (!Recorta(tabla, kEspaciosYTabs).empty()) {
    filas = lee("SELECT * FROM MA_CUENTAS_CCDIST WHERE CODIGO = " + Q(tabla) + " ORDER BY CCOSTO");
    deTabla = true;
  } else {
    filas = lee("SELECT * FROM MA_CUENTASCCOSTO WHERE CODIGO = " + Q(cuenta) + " ORDER BY CCOSTO");
    // Only the first row's flag is looked at; it stands for the whole account. The business-unit
    // rows replace the general ones only if there are some, otherwise the general split remains.
    if (!filas.empty() && Verdadero(filas.front()["VARIABLEPORUD"])) {
      auto porUnidad = lee(
          "SELECT * FROM MA_CUENTASCCOSTO_UNEG WHERE CODIGO = " + Q(cuenta) + " AND UNEGOCIO = " +
          Q(gUtil().CompletaCodigo(Recorta(ctx_.unidadNegocio, kEspaciosYTabs), 4)) +
          " ORDER BY CCOSTO");
      if (!porUnidad.empty()) filas = std::move(porUnidad);
    }
  }
  // No distribution is configured, yet an account with USACCOSTOS = 1 still returns true.
  // gHayCCostos stays false in that case, which tells it apart from a loaded split.
  if (filas.empty()) {
    if (lee("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = " + Q(Cuenta) + " AND USACCOSTOS = 1")
            .empty())
      return false;
    rotulos();
    return true;
  }
  rotulos();
  if (deTabla) {
    // Uses the same layout as the entries of TablasDistribucion, so the text matches one of them;
    // change both together.
    const FilaDatos& p = filas.front();
    TablaElegida =
        Texto(p["CODIGO"]) + "    - " + Texto(p["NOMBRE"]) + " - " + Texto(p["CONCEPTO"]);
  }
  Inicializa();
  // The parameter Importe hides the helper of the same name, so the percentage is parsed with
  // ::Importe while the plain name is the line total.
  for (const FilaDatos& f : filas)
    AgregaDe(Texto(f["CCOSTO"]), ::Importe(Texto(f["PORCENTAJE"])), Importe);
  return true;
}

// Fills the grid from the recordset's current position to its end. A closed or exhausted recordset
// leaves the grid untouched. Amounts are worked out again from the percentage and the current
// total rather than read from the recordset.
void DistribucionCCosto::CargarCcostosEdit(Recordset& rs) {
  if (rs.State() == ad::StateClosed || rs.Eof()) return;
  Inicializa();
  const TipoImporte total = Total();
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::string codigo = Recorta(Texto(rs("CCOSTO").Value()), kEspaciosYTabs);
    const TipoImporte porcentaje = Importe(Texto(rs("PORCENTAJE").Value()));
    // Numbered with the grid's current row, which appending does not move.
    const int f = filas_.AgregaLinea();
    filas_.SetTextMatrix(f, ColLinea, std::to_string(filas_.Row()));
    filas_.SetTextMatrix(f, ColCCosto, codigo);
    filas_.SetTextMatrix(f, ColDescripcion, DescripcionDe(codigo));
    filas_.SetTextMatrix(f, ColPorcentaje, Moneda(porcentaje));
    filas_.SetTextMatrix(
        f, ColImporte,
        Moneda(TipoImporte::FromDouble(total.ToDouble() * porcentaje.ToDouble() / 100)));
  }
}

void DistribucionCCosto::CargaTexto(const std::string& texto) {
  const TipoImporte total = Total();
  std::vector<std::string> columnas, valores;
  // Every piece between carriage returns that is not blank makes a row,
  // numbered by its place in the text (from 0). The line feed of an empty
  // line is such a piece: its row has no cost centre and counts for nothing.
  size_t i = 0;
  // The bound includes texto.size() so the last piece is also visited; i then moves past the end
  // and stops the loop. For "A\r\nB\r\n" the pieces are "A", "\nB" and "\n", numbered 0, 1 and 2.
  for (int indice = 0; i <= texto.size(); ++indice) {
    size_t j = texto.find('\r', i);
    if (j == std::string::npos) j = texto.size();
    const std::string pieza = texto.substr(i, j - i);
    i = j + 1;
    if (Recorta(pieza, kEspaciosYTabs).empty()) continue;
    std::string codigo, porcentaje;
    // A piece that is not a matching INSERT leaves both texts empty and still adds a row. The line
    // feed in front of later statements does no harm, since parsing starts at the table name.
    if (ListasInsert(pieza, "MV_ASIENTOSCCOSTO", columnas, valores)) {
      for (size_t c = 0; c < columnas.size(); ++c) {
        const std::string v = gUtil().QuitaCaracteres(valores[c], "'");
        if (IgualesSinCaso(columnas[c], "CCosto")) codigo = Recorta(v, kEspaciosYTabs);
        if (IgualesSinCaso(columnas[c], "Porcentaje")) porcentaje = Recorta(v, kEspaciosYTabs);
      }
    }
    AgregaDe(codigo, Importe(porcentaje), total);
    // Overwrites the number AgregaDe has just given the row, so this must come after it.
    filas_.SetTextMatrix(filas_.Rows() - 1, ColLinea, std::to_string(indice));
  }
}

// Returns true when the split has to be shown to the user and false when it can stand as it is. A
// true PIDECONFIRMACION flag leads to false here. It can alter the grid, through the cap on
// percentages and through ValidaFilas.
bool DistribucionCCosto::Pideconfirmacion(std::string& Aviso) {
  Aviso.clear();
  const auto lee = FilasDeConexion(ctx_.Db().gCnn);
  const std::string tabla = CcDistDe(CuentaCC);
  // For an account with a distribution table the flag alone decides; the rows are not added up. A
  // missing or blank flag means the split is shown.
  if (!Recorta(tabla, kEspaciosYTabs).empty()) {
    const auto r = lee("SELECT PIDECONFIRMACION FROM MA_CUENTAS_CCDIST WHERE CODIGO=" + Q(tabla));
    if (!r.empty() && !Texto(r.front()["PIDECONFIRMACION"]).empty())
      return !Verdadero(r.front()["PIDECONFIRMACION"]);
    return true;
  }
  const auto r =
      lee("SELECT * FROM MA_CUENTASCCOSTO WHERE CODIGO = " + Q(Recorta(CuentaCC, kEspaciosYTabs)) +
          " ORDER BY CCOSTO");
  if (r.empty() || r.front()["PIDECONFIRMACION"].IsNull()) return true;
  if (!Verdadero(r.front()["PIDECONFIRMACION"])) return true;
  // Confirmation-free split: still shown when it does not add up.
  double total = 0;
  for (int f = 1; f < filas_.Rows(); ++f) {
    if (!Cuenta(f)) continue;
    if (Importe(filas_.TextMatrix(f, ColPorcentaje)) > 100)
      filas_.SetTextMatrix(f, ColPorcentaje, "100");
    // The running sum is rounded to a whole number at each row, which makes the exact comparison
    // with 100 possible: 33.4 gives 33, then 66.6 brings it to 99.6, rounded to 100.
    total = std::nearbyint(total + Importe(filas_.TextMatrix(f, ColPorcentaje)).ToDouble());
  }
  if (total != 100) return true;
  int mala = 0;
  Aviso = ValidaFilas(mala);
  if (!Aviso.empty()) return true;
  TipoImporte p, i;
  return !Validato(p, i);
}

// Writes one INSERT for each row that counts, using the account remembered by CargarCcostos.
// Contador goes up by one per statement, so 0 becomes 3 after three rows; -1 turns the counting
// off and is left unchanged.
std::string DistribucionCCosto::SCriptCCosto(const std::string& Periodo,
                                             const std::string& NumeroAsiento,
                                             const std::string& DH, const std::string& TipoReg,
                                             const std::string& Moneda, const std::string& fecha,
                                             const std::string& Secuencia,
                                             int16_t& Contador) const {
  std::string r;
  for (int f = 1; f < filas_.Rows(); ++f) {
    if (!Cuenta(f)) continue;
    if (Contador != -1) ++Contador;
    // Each statement is put in front of the earlier ones, so the script lists the rows from last
    // to first.
    r = SentenciaCCosto(Periodo, NumeroAsiento, DH, TipoReg, Moneda, fecha, CuentaCC, Secuencia,
                        filas_.TextMatrix(f, ColCCosto),
                        Importe(filas_.TextMatrix(f, ColPorcentaje)).Texto(),
                        Importe(filas_.TextMatrix(f, ColImporte)).Texto()) +
        "\r\n" + r;
  }
  return r;
}

std::vector<std::string> DistribucionCCosto::TablasDistribucion() const {
  // The leading blank entry is the choice of no table; EligeTabla answers it with an empty grid.
  std::vector<std::string> r{""};
  // The table holds one row per cost centre, and the grouping reduces them to one entry per
  // distribution.
  for (const FilaDatos& f : FilasDeConexion(ctx_.Db().gCnn)(
           "SELECT CODIGO,NOMBRE,CONCEPTO FROM MA_CUENTAS_CCDIST GROUP BY CODIGO,NOMBRE,CONCEPTO "
           "ORDER BY CODIGO"))
    r.push_back(Texto(f["CODIGO"]) + "    - " + Texto(f["NOMBRE"]) + " - " + Texto(f["CONCEPTO"]));
  return r;
}

void DistribucionCCosto::EligeTabla(const std::string& entrada) {
  TablaElegida = entrada;
  Inicializa();
  // The code is taken back from the first four characters of the entry, which relies on
  // TablasDistribucion putting it first and on the width of 4 that CargarCcostos also pads to.
  const std::string codigo = entrada.substr(0, std::min<size_t>(4, entrada.size()));
  if (Recorta(codigo, kEspaciosYTabs).empty()) return;
  const TipoImporte total = Total();
  for (const FilaDatos& f : FilasDeConexion(ctx_.Db().gCnn)(
           "SELECT * FROM MA_CUENTAS_CCDIST WHERE CODIGO=" + Q(codigo) + " ORDER BY CCOSTO"))
    AgregaDe(Texto(f["CCOSTO"]), Importe(Texto(f["PORCENTAJE"])), total);
}

// Checks a value for one cell and, if it is accepted, stores it and returns an empty text;
// otherwise it returns the message to show. Percentage and amount are kept in step: accepting one
// recalculates the other from the line total.
std::string DistribucionCCosto::ValidaCelda(int fila, int col, std::string texto) {
  texto = Recorta(texto, kEspaciosYTabs);
  const TipoImporte total = Total();
  const bool conCodigo = !Recorta(filas_.TextMatrix(fila, ColCCosto), kEspaciosYTabs).empty();
  if (col == ColPorcentaje || col == ColImporte) {
    const bool porcentaje = col == ColPorcentaje;
    // A blank number is accepted only while the row has no cost centre, and the cell is then left
    // as it was.
    if (texto.empty()) {
      if (conCodigo)
        return porcentaje ? "Debe ingresar un porcentaje!!!" : "Debe ingresar un importe!!!";
      return {};
    }
    if (!gUtil().EsNumerico(texto)) return "Debe ingresar un valor numérico!!!";
    const TipoImporte v = Importe(texto);
    if (porcentaje && (v < 0 || v > 100)) return "El porcentaje debe ser un valor entre 0 y 100!!!";
    if (!porcentaje && v < 0) return "Debe ingresar un valor positivo!!!";
    if (!porcentaje && v > total) return "El importe no puede ser mayor al importe total!!!";
    if (porcentaje) {
      // With a total of 200, entering 25 percent sets the amount to 50; the branch below does the
      // reverse, turning 50 into 25 percent.
      filas_.SetTextMatrix(fila, ColImporte,
                           Moneda(TipoImporte::FromDouble(total.ToDouble() * v.ToDouble() / 100)));
    } else {
      // A line of 0 has no share to speak of: its percentage is 0.
      const double p = total.EsCero() ? 0 : v.ToDouble() * 100 / total.ToDouble();
      filas_.SetTextMatrix(fila, ColPorcentaje, Moneda(TipoImporte::FromDouble(p)));
    }
    filas_.SetTextMatrix(fila, col, Moneda(texto));
    return {};
  }
  if (col != ColCCosto) return {};
  if (texto.empty()) {
    // The cost centre may not be blank while the row still holds an amount, as that share would
    // belong to nobody.
    if (!Recorta(filas_.TextMatrix(fila, ColImporte), kEspaciosYTabs).empty())
      return "Debe ingresar un Centro de Costo.";
  } else {
    const auto r =
        FilasDeConexion(ctx_.Db().gCnn)("SELECT * FROM TA_CCOSTO WHERE CODIGO = " + Q(texto));
    if (r.empty()) return "El Centro de Costo ingresado es inexistente.";
    filas_.SetTextMatrix(fila, ColDescripcion, Texto(r.front()["DESCRIPCION"]));
    if (Verdadero(r.front()["TITULO"])) return "El centro de Costos es Titulo, seleccione otro!";
  }
  // A cost centre may appear once in the split. The row being checked is skipped, or revalidating
  // an unchanged code would report itself.
  for (int f = 1; f < filas_.Rows(); ++f) {
    if (f == fila) continue;
    if (IgualesSinCaso(Recorta(filas_.TextMatrix(f, ColCCosto), kEspaciosYTabs), texto))
      return "El Centro de Costo se repite en la línea " + filas_.TextMatrix(f, ColLinea);
  }
  filas_.SetTextMatrix(fila, ColCCosto, texto);
  return {};
}

// Runs the cost-centre check over the rows and stops at the first message. filaMala is that row,
// or 0 when none fails, which is unambiguous because row 0 holds the titles. Percentages and
// amounts are not checked here.
std::string DistribucionCCosto::ValidaFilas(int& filaMala) {
  filaMala = 0;
  for (int f = 1; f < filas_.Rows(); ++f) {
    const std::string aviso = ValidaCelda(f, ColCCosto, filas_.TextMatrix(f, ColCCosto));
    if (!aviso.empty()) {
      filaMala = f;
      return aviso;
    }
  }
  return {};
}

// Adds the grid's sums onto the arguments without clearing them, so the caller must start them at
// zero. The result depends on the amounts alone; the percentage sum is only handed back, for use
// in a message such as AvisoLimites.
bool DistribucionCCosto::Validato(TipoImporte& SumaPorcentaje, TipoImporte& SumaImporte) const {
  for (int f = 1; f < filas_.Rows(); ++f) {
    SumaImporte += Importe(filas_.TextMatrix(f, ColImporte));
    SumaPorcentaje += Importe(filas_.TextMatrix(f, ColPorcentaje));
  }
  // The total goes through the same money formatting as the row amounts, so both sides of the
  // comparison are rounded alike.
  const TipoImporte total = Importe(Moneda(TextoImporte));
  const TipoImporte diferencia = SumaImporte - total;
  // Splitting a total leaves small rounding differences, so a gap in either direction is tolerated
  // as long as it stays strictly below this limit.
  return (diferencia < 0 ? -diferencia : diferencia) < TipoImporte::FromRaw(5000);
}

// Builds the message from the sums that Validato produces. The expected percentage is fixed text,
// while the expected amount comes from the line total.
std::string DistribucionCCosto::AvisoLimites(TipoImporte SumaPorcentaje,
                                             TipoImporte SumaImporte) const {
  return "LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS!!!\r\n\r\nValores esperados:\r\n"
         "    Porcentaje = 100.000\r\n    Importe = " +
         Moneda(TextoImporte) +
         "\r\nValores resultantes:\r\n    Porcentaje = " + Moneda(SumaPorcentaje) +
         "\r\n    Importe = " + Moneda(SumaImporte) +
         "\r\n\r\nPor favor corrija los datos y vuelva a intentarlo.";
}
