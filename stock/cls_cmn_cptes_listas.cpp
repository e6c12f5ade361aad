// The "|"-separated lot and series lists of a voucher line.
#include <set>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/regional.h"
#include "platform/variant.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"
#include "voucher/columnas_grilla.h"

using namespace stock_p;

namespace {

// The list trimmed, without one leading "|", cut at every "|"; the empty
// elements a closing "|" leaves at the end are dropped.
std::vector<std::string> Elementos(std::string_view lista) {
  std::string resto = Recorta(lista);
  if (!resto.empty() && resto.front() == '|') resto.erase(0, 1);
  std::vector<std::string> r;
  size_t desde = 0;
  while (true) {
    const size_t barra = resto.find('|', desde);
    r.push_back(Recorta(std::string_view(resto).substr(desde, barra - desde)));
    if (barra == std::string::npos) break;
    desde = barra + 1;
  }
  while (!r.empty() && r.back().empty()) r.pop_back();
  return r;
}

}  // namespace

std::string ClsCmnCptes::ExtraeSerieLote(std::string_view Lista, int Elemento) {
  const std::vector<std::string> e = Elementos(Lista);
  if (Elemento < 1 || static_cast<size_t>(Elemento) > e.size()) return {};
  return e[static_cast<size_t>(Elemento) - 1];
}

std::vector<std::string> ClsCmnCptes::DescomponeSerieLote(std::string_view Lista) {
  std::vector<std::string> e = Elementos(Lista);
  e.emplace_back();
  return e;
}

int ClsCmnCptes::Cuenta_Series_Lotes(std::string_view Series, std::string_view Lotes,
                                     bool SinConsolidar) {
  const std::vector<std::string> s = Elementos(Series);
  if (SinConsolidar) return static_cast<int>(s.size());
  const std::vector<std::string> l = Elementos(Lotes);
  std::set<std::pair<std::string, std::string>> pares;
  for (size_t i = 0; i < std::max(s.size(), l.size()); ++i) {
    const std::string a = i < s.size() ? s[i] : std::string();
    const std::string b = i < l.size() ? l[i] : std::string();
    if (a.empty() && b.empty()) continue;
    pares.emplace(MayusculasUtf8(a), MayusculasUtf8(b));
  }
  return static_cast<int>(pares.size());
}

int32_t ClsCmnCptes::Busca_Lotes_Series(std::string_view PipeSeriesLotes,
                                        std::string_view QueSerieLote) {
  std::string resto = Recorta(PipeSeriesLotes);
  if (!resto.empty() && resto.front() == '|') resto.erase(0, 1);
  if (resto.find('|') == std::string::npos) return 0;
  const std::string buscado = Recorta(QueSerieLote);
  int32_t contador = 1;
  while (true) {
    const size_t barra = resto.find('|');
    if (Iguales(Recorta(resto.substr(0, barra)), buscado)) break;
    ++contador;
    if (barra == std::string::npos) break;
    resto.erase(0, barra + 1);
    if (Recorta(resto).empty()) break;
  }
  return contador;
}

std::string ClsCmnCptes::ObtieneLoteAutomatico() {
  Recordset rs;
  double maximo = 0;
  if (Abre(rs,
           "SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "))
    maximo = ValorNumerico(Texto(rs("Maximo").Value()));
  return Recorta(TextoNumeroSql(maximo + 1));
}

void ClsCmnCptes::AgrupaLotesLinea(const TablaCeldas& Grilla, std::string& Lotes,
                                   std::string& Cantidades, int Linea) {
  Lotes.clear();
  Cantidades.clear();
  auto verdadero = [&](int col) {
    const std::string v = Recorta(Grilla.TextMatrix(Linea, col));
    return !v.empty() && Variant(v).ComoBooleano();
  };
  // The article's lot flag is written "-1" (true) or "0"; "1" is taken as true too.
  const std::string lote = Recorta(Grilla.TextMatrix(Linea, ColArticulos::PideLote));
  if (!verdadero(ColArticulos::UsaTalle) && !verdadero(ColArticulos::Perecedero) && lote != "1" &&
      lote != "-1")
    return;
  // The elements of a "|" list, trimmed; a leading "|" opens the list.
  const auto elementos = [](const std::string& lista) {
    std::string t = Recorta(lista);
    if (!t.empty() && t[0] == '|') t.erase(0, 1);
    std::vector<std::string> r;
    size_t inicio = 0;
    while (inicio < t.size()) {
      size_t fin = t.find('|', inicio);
      if (fin == std::string::npos) fin = t.size();
      r.push_back(Recorta(t.substr(inicio, fin - inicio)));
      inicio = fin + 1;
    }
    return r;
  };
  const std::vector<std::string> lotes = elementos(Grilla.TextMatrix(Linea, ColArticulos::NroLote));
  const std::vector<std::string> cantidades =
      elementos(Grilla.TextMatrix(Linea, ColArticulos::NroSerie));
  // Entry 0 stands for the blank lot, which is summed but not listed.
  std::vector<std::string> nombres{""};
  std::vector<double> sumas{0};
  for (size_t i = 0; i < lotes.size(); ++i) {
    if (i >= cantidades.size())
      throw ErrorEjecucion(9, "Subíndice fuera del intervalo", "FrmMvTrakos");
    // Quantities are read the regional way, so a decimal comma keeps its fraction.
    const double q = gUtil().TextoADoble(cantidades[i]);
    size_t pos = 0;
    while (pos < nombres.size() && MayusculasUtf8(nombres[pos]) != MayusculasUtf8(lotes[i])) ++pos;
    if (pos == nombres.size()) {
      nombres.push_back(lotes[i]);
      sumas.push_back(q);
    } else {
      sumas[pos] += q;
    }
  }
  for (size_t i = 1; i < nombres.size(); ++i) {
    Lotes += "|" + nombres[i];
    Cantidades += "|" + Regional::TextoDoble(sumas[i]);
  }
  Lotes += "|";
  Cantidades += "|";
}
