// The cost-centre split of a voucher's entry; see cls_ccosto.h.
#include "stock/cls_ccosto.h"

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"
#include "session/globales.h"
#include "voucher/comprobante.h"

namespace {

// Finds the entry lines whose account carries cost centres and turns their split into INSERT
// statements for MV_ASIENTOSCCOSTO. HayCuentasCC, HayCuentasCC2 and LeeCCosto clear lineas_ and
// fill it anew; SCriptCCosto and SCriptCCosto2 only read it, so they work on what the last of
// those calls left. SCriptCCosto loads a fresh distribution per line and may ask the dialog, while
// LeeCCosto and SCriptCCosto2 build statements from stored rows without asking. Placeholders stand
// in for numbers not yet known until ActualizaHayCuentasCC2 replaces them.
std::string Q(std::string_view t) { return DB_Dll::SQLValue(Variant(t), "'"); }
std::string SinComillas(const std::string& t) {
  return Recorta(gUtil().QuitaCaracteres(t, "'"), kBlancosYFinesDeLinea);
}

// The text before the next "|", cut off `t` with its "|"; an error when
// the field is not closed.
std::string Campo(std::string& t) {
  // Successive calls walk the fields from left to right: "A|B|" gives "A" and leaves "B|". When
  // the bar is missing, the error is thrown before `t` is touched.
  const size_t i = t.find('|');
  if (i == std::string::npos)
    throw ErrorEjecucion(5, "Falta el separador \"|\" de un campo de la línea del asiento.");
  std::string r = t.substr(0, i);
  t.erase(0, i + 1);
  return r;
}

}  // namespace

// The context is held by reference and the dialog by pointer, so both must outlive this object.
ClsCCosto::ClsCCosto(const Contexto& ctx, ConfirmacionCCosto* dialogo)
    : ctx_(ctx), dialogo_(dialogo) {}

int ClsCCosto::PosicionEnLista(const std::string& lista, const std::string& nombre,
                               const std::string& separador) {
  std::string resto = Recorta(lista, kBlancosYFinesDeLinea);
  // An empty separator would match at position 0 on every turn and never use up the list.
  if (resto.empty() || separador.empty()) return 0;
  const std::string sep = MayusculasUtf8(separador);
  for (int n = 1;; ++n) {
    // The search runs on the folded text but the cut on the original, which works because folding
    // keeps byte lengths. For the list "A| b |C", the name "B" and the separator "|", the first
    // turn leaves "b |C" and the second returns 2.
    const size_t i = MayusculasUtf8(resto).find(sep);
    const std::string elemento =
        Recorta(i == std::string::npos ? resto : resto.substr(0, i), kBlancosYFinesDeLinea);
    if (IgualesSinCaso(elemento, Recorta(nombre, kBlancosYFinesDeLinea))) return n;
    if (i == std::string::npos) return 0;
    resto = Recorta(resto.substr(i + separador.size()), kBlancosYFinesDeLinea);
  }
}

// Either source is enough. The second query runs only when MA_CUENTASCCOSTO has no row for the
// account.
bool ClsCCosto::LlevaCentros(const std::string& cuenta) const {
  const auto lee = FilasDeConexion(ctx_.Db().gCnn);
  return !lee("SELECT CODIGO FROM MA_CUENTASCCOSTO WHERE LTRIM(RTRIM(CODIGO)) = " +
              Q(Recorta(cuenta, kBlancosYFinesDeLinea)))
              .empty() ||
         !lee("SELECT CODIGO FROM MA_CUENTAS WHERE LTRIM(RTRIM(CODIGO)) = " +
              Q(Recorta(cuenta, kBlancosYFinesDeLinea)) +
              " AND CC_DIST IS NOT NULL AND LTRIM(RTRIM(CC_DIST)) <> ''")
              .empty();
}

// Blank accounts are dropped before LlevaCentros, which saves their queries. The order of the
// lines given is kept, and SCriptCCosto follows it.
bool ClsCCosto::HayCuentasCC(const std::vector<LineaCCosto>& LineasAsiento) {
  lineas_.clear();
  for (const LineaCCosto& l : LineasAsiento)
    if (!Recorta(l.Cuenta, kBlancosYFinesDeLinea).empty() && LlevaCentros(l.Cuenta))
      lineas_.push_back(l);
  return !lineas_.empty();
}

// Rebuilds the lines from the statement texts, then passes them to the other overload, so that
// both apply the same account test.
bool ClsCCosto::HayCuentasCC(const std::vector<std::string>& ListaDeSentencias) {
  std::vector<LineaCCosto> lineas;
  std::vector<std::string> columnas, valores;
  for (const std::string& s : ListaDeSentencias) {
    // Each statement of a joined text on its own.
    size_t i = 0;
    // A line feed after the carriage return stays at the head of the next piece. An empty piece,
    // as a closing carriage return leaves, names no table and is passed over.
    while (i <= s.size()) {
      size_t j = s.find('\r', i);
      if (j == std::string::npos) j = s.size();
      const std::string sentencia = s.substr(i, j - i);
      i = j + 1;
      const std::string mayus = MayusculasUtf8(sentencia);
      const size_t t = mayus.find("MV_ASIENTOS");
      // "MV_ASIENTOS" is also the start of "MV_ASIENTOSCCOSTO" (17 characters); without this test,
      // rows of an earlier split would be taken for entry lines.
      if (t == std::string::npos || mayus.compare(t, 17, "MV_ASIENTOSCCOSTO") == 0) continue;
      if (!ListasInsert(sentencia, "MV_ASIENTOS", columnas, valores)) continue;
      if (valores.empty() || valores.front().empty() || valores.front().front() != '\'') continue;
      // Values are found by column name, with or without brackets, so the column order of the
      // INSERT does not matter. A column that is absent gives an empty text.
      const auto valor = [&](const char* nombre) {
        for (size_t c = 0; c < columnas.size(); ++c) {
          std::string col = columnas[c];
          if (col.size() >= 2 && col.front() == '[' && col.back() == ']')
            col = col.substr(1, col.size() - 2);
          if (IgualesSinCaso(Recorta(col, kBlancosYFinesDeLinea), nombre)) {
            std::string v = valores[c];
            if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
              v = v.substr(1, v.size() - 2);
              std::string r;
              // A doubled quote inside the literal becomes one: 'D''A' is read as D'A.
              for (size_t k = 0; k < v.size(); ++k) {
                r += v[k];
                if (v[k] == '\'' && k + 1 < v.size() && v[k + 1] == '\'') ++k;
              }
              return Recorta(r, kBlancosYFinesDeLinea);
            }
            return Recorta(v, kBlancosYFinesDeLinea);
          }
        }
        return std::string();
      };
      LineaCCosto l;
      l.Cuenta = valor("CUENTA");
      if (l.Cuenta.empty()) continue;
      l.Importe = gUtil().TextoAMoneda(valor("IMPORTE"));
      l.Periodo = valor("Periodo");
      l.NumeroAsiento = valor("NUMERO ASIENTO");
      l.DebeHaber = valor("Debe-Haber");
      l.TipoReg = valor("Tipo_Reg");
      l.Moneda = valor("Moneda");
      l.Fecha = valor("Fecha");
      l.TC = valor("TC");
      l.Sucursal = valor("Sucursal");
      l.Numero = valor("Numero");
      l.Letra = valor("Letra");
      l.Secuencia = valor("Secuencia");
      lineas.push_back(std::move(l));
    }
  }
  return HayCuentasCC(lineas);
}

// Each line gets its own distribution, and a line for which none was loaded adds nothing. The
// script is returned only after the last line has been accepted.
std::string ClsCCosto::SCriptCCosto(bool NumerarSecuencia, const std::string& CCostoActual) {
  contador_ = NumerarSecuencia ? 0 : -1;
  std::string r;
  for (const LineaCCosto& l : lineas_) {
    DistribucionCCosto d(ctx_);
    d.CargarCcostos(l.Cuenta, l.Importe, "", CCostoActual);
    if (!d.gHayCCostos) continue;
    d.Titulo = l.TC + " " + l.Sucursal + "-" + l.Numero + " " + l.Letra;
    std::string aviso;
    if (d.Pideconfirmacion(aviso)) {
      // Confirma may edit the rows of `d`, so the statements are composed after it returns.
      d.gCancelar = dialogo_ == nullptr || !dialogo_->Confirma(d);
    } else {
      d.gCancelar = false;
    }
    // Returning here drops the text already gathered in `r`. The counter is reset on this way out
    // as well, so that no count is left over from the cancelled call.
    if (d.gCancelar) {
      contador_ = 0;
      return "CANCELADO";
    }
    r += "\r\n" + d.SCriptCCosto(l.Periodo, l.NumeroAsiento, l.DebeHaber, l.TipoReg, l.Moneda,
                                 l.Fecha, l.Secuencia, contador_);
  }
  contador_ = 0;
  return r;
}

// The caller's text is changed in place, and the value returned is a copy of it.
std::string ClsCCosto::ActualizaHayCuentasCC2(std::string& sTmp, const std::string& Asiento) const {
  sTmp = gUtil().ReemplazaMarca(sTmp, "@@@@9999", Asiento);
  sTmp = gUtil().ReemplazaMarca(sTmp, "@@@@8888", std::to_string(contador_));
  return sTmp;
}

// The fields must be read in this order, since each Campo call cuts one off. An account without
// centres returns false with only its own field removed; the other eight stay in `LineaVariables`.
// An unclosed field throws with lineas_ already empty.
bool ClsCCosto::HayCuentasCC2(std::string& LineaVariables, const std::string& CCostoActual) {
  lineas_.clear();
  if (Recorta(LineaVariables, kBlancosYFinesDeLinea).empty()) return false;
  const std::string cuenta = Campo(LineaVariables);
  if (!LlevaCentros(cuenta)) return false;
  LineaCCosto l;
  l.Cuenta = Recorta(cuenta, kBlancosYFinesDeLinea);
  l.Importe = gUtil().TextoAMoneda(Campo(LineaVariables));
  l.DebeHaber = Campo(LineaVariables);
  const std::string moneda = Campo(LineaVariables);
  l.Fecha = Campo(LineaVariables);
  l.TC = Campo(LineaVariables);
  l.Sucursal = Campo(LineaVariables);
  l.Numero = Campo(LineaVariables);
  l.Letra = Campo(LineaVariables);
  // Only an empty field stands for the local currency.
  l.Moneda = moneda.empty() ? "   1" : gUtil().CompletaCodigo(moneda, 4);
  l.Periodo = std::to_string(gPeriodo);
  const auto sub = FilasDeConexion(ctx_.Db().gCnn)(
      "SELECT SUBDIARIO FROM MA_SUBDIARIOSCOMPROBANTES WHERE LTRIM(RTRIM(TC)) = " +
      Q(Recorta(l.TC, kBlancosYFinesDeLinea)));
  l.TipoReg = sub.empty()
                  ? std::string()
                  : Recorta(gUtil().NuloATexto(sub.front()["SUBDIARIO"]), kBlancosYFinesDeLinea);
  // A voucher type without a subdiary is filed under four blanks, not an empty text.
  if (l.TipoReg.empty()) l.TipoReg = "    ";
  l.Secuencia = "@@@@8888";
  l.NumeroAsiento = "@@@@9999";
  if (!CCostoActual.empty()) {
    // The entry number of the first row of the earlier script.
    std::vector<std::string> columnas, valores;
    size_t i = 0;
    while (i < CCostoActual.size()) {
      size_t j = CCostoActual.find('\r', i);
      if (j == std::string::npos) j = CCostoActual.size();
      // Pieces that are not such an INSERT are passed over, and the search ends at the first that
      // is. Without an earlier script, or a matching column in it, the entry number stays
      // "@@@@9999".
      if (ListasInsert(CCostoActual.substr(i, j - i), "MV_ASIENTOSCCOSTO", columnas, valores)) {
        for (size_t c = 0; c < columnas.size(); ++c)
          if (IgualesSinCaso(columnas[c], "[numero asiento]"))
            l.NumeroAsiento = SinComillas(valores[c]);
        break;
      }
      i = j + 1;
    }
  }
  lineas_.push_back(std::move(l));
  return true;
}

std::string ClsCCosto::LeeCCosto(const std::string& Periodo, const std::string& Mes,
                                 const std::string& Asiento, const std::string& Cuenta,
                                 const std::string& Secuencia, const std::string& TipoReg,
                                 const std::string& TC, const std::string& Suc,
                                 const std::string& Nro, const std::string& Letra,
                                 const std::string& NewNroAsiento, const std::string& NewPeriodo,
                                 bool BuscaSinSecuencia) {
  lineas_.clear();
  const auto n = [](const std::string& t) { return DB_Dll::SQLValue(Variant(t), "@"); };
  const std::string base = "Select * from MV_ASIENTOSCCOSTO WHERE  PERIODO = " + Q(Periodo) +
                           " AND  MES_OPERATIVO = " + n(Mes) +
                           " AND  [NUMERO ASIENTO] = " + n(Asiento) +
                           " AND  CUENTA = " + Q(Cuenta) + " AND  TIPO_REG = " + Q(TipoReg);
  const auto lee = FilasDeConexion(ctx_.Db().gCnn);
  auto filas = lee(base + " and Secuencia = " + n(Secuencia) + " ORDER BY ID");
  // The wider search drops only the sequence, so it can return the rows of several lines of the
  // same account in that entry.
  if (filas.empty() && BuscaSinSecuencia) filas = lee(base + " ORDER BY ID");
  std::string r;
  for (const FilaDatos& f : filas) {
    const auto t = [&](const char* c) { return gUtil().NuloATexto(f[c]); };
    LineaCCosto l;
    l.Cuenta = Recorta(Cuenta, kBlancosYFinesDeLinea);
    l.Importe = gUtil().TextoAMoneda(t("IMPORTE"));
    l.DebeHaber = t("DEBE-HABER");
    // A true date value is turned into text by its own conversion; a date stored as text is taken
    // as it stands.
    l.Fecha = f["FECHA"].Tipo() == Variant::Date ? f["FECHA"].ComoFecha().Texto() : t("FECHA");
    l.Moneda = gUtil().CompletaCodigo(Recorta(t("MONEDA"), kBlancosYFinesDeLinea), 4);
    // A blank new number or period keeps the stored one, so the same call can either repeat an
    // entry or move it to another.
    l.NumeroAsiento =
        Recorta(NewNroAsiento, kBlancosYFinesDeLinea).empty() ? t("NUMERO ASIENTO") : NewNroAsiento;
    l.Periodo = Recorta(NewPeriodo, kBlancosYFinesDeLinea).empty() ? t("PERIODO") : NewPeriodo;
    l.TipoReg = t("TIPO_REG");
    l.TC = TC;
    l.Sucursal = Suc;
    l.Numero = Nro;
    l.Letra = Letra;
    l.CCosto = gUtil().AlineaIzquierda(Recorta(t("CCOSTO"), kBlancosYFinesDeLinea), 4);
    // The kept line holds the percentage as a float, while the statement below takes it from the
    // stored value directly and so avoids float rounding.
    l.Porcentaje = static_cast<float>(gUtil().TextoAMoneda(t("PORCENTAJE")).ToDouble());
    // The sequence goes out as a placeholder because it is not known here. Each statement has a
    // carriage return on both sides, so two neighbours are separated by two.
    r += "\r" +
         SentenciaCCosto(l.Periodo, l.NumeroAsiento, l.DebeHaber, l.TipoReg, l.Moneda, l.Fecha,
                         l.Cuenta, "@@@@8888", l.CCosto,
                         gUtil().TextoAMoneda(t("PORCENTAJE")).Texto(), l.Importe.Texto()) +
         "\r";
    lineas_.push_back(std::move(l));
  }
  return r;
}

std::string ClsCCosto::SCriptCCosto2() const {
  std::string r;
  for (size_t i = 0; i < lineas_.size(); ++i) {
    const LineaCCosto& l = lineas_[i];
    // Lines from HayCuentasCC2 have no percentage or centre, so they yield nothing here.
    if (!(l.Porcentaje > 0) || Recorta(l.CCosto, kBlancosYFinesDeLinea).empty()) continue;
    // Each statement is put before the earlier ones, and skipped rows still use up their number:
    // of three rows with the second at 0 percent, the script holds 3, then 1.
    r = SentenciaCCosto(l.Periodo, l.NumeroAsiento, l.DebeHaber, l.TipoReg, l.Moneda, l.Fecha,
                        l.Cuenta, std::to_string(i + 1), l.CCosto,
                        TipoImporte::FromDouble(l.Porcentaje).Texto(), l.Importe.Texto()) +
        "\r\n" + r;
  }
  return r;
}
