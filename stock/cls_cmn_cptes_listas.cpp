// The "|"-separated lot and series lists of a voucher line.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "data/texto_sql.h"
#include "data/transaccion_grabacion.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/pasos.h"
#include "platform/regional.h"
#include "platform/variant.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"
#include "voucher/columnas_grilla.h"

using namespace stock_p;

namespace {

// The list trimmed, without one opening bar.
std::string SinBarraInicial(std::string_view lista) {
  std::string resto = Recorta(lista);
  if (!resto.empty() && resto.front() == '|') resto.erase(0, 1);
  return resto;
}

bool Blanco(std::string_view t) { return Recorta(t).empty(); }

// The elements closed by a bar, in order, untrimmed; `completa` first closes
// a last element that lacks its bar (in a text longer than one character).
// The walk stops when what follows a bar is blank.
std::vector<std::string> Partes(std::string resto, bool completa) {
  std::vector<std::string> r;
  if (resto.find('|') == std::string::npos) return r;
  if (completa && resto.size() > 1 && resto.back() != '|') resto += '|';
  size_t desde = 0;
  while (true) {
    const size_t barra = resto.find('|', desde);
    if (barra == std::string::npos) break;
    r.push_back(resto.substr(desde, barra - desde));
    desde = barra + 1;
    if (Blanco(std::string_view(resto).substr(desde))) break;
  }
  return r;
}

// The length in bytes of the UTF-8 character that `c` begins.
size_t LargoCaracter(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// A lot made of digits only (fitted with blanks, as the stock rows hold it).
bool LoteNumerico(std::string_view lote) {
  const std::string t = Recorta(lote);
  return !t.empty() && t.size() <= 18 &&
         std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> ClsCmnCptes::DescomponeSerieLote(std::string_view Serie_Lote) {
  const std::string resto = SinBarraInicial(Serie_Lote);
  std::vector<std::string> r;
  if (resto.find('|') != std::string::npos) {
    for (const std::string& e : Partes(resto, true)) r.push_back(Recorta(e));
  } else if (!resto.empty()) {
    r.push_back(resto);
  }
  r.emplace_back();
  return r;
}

std::string ClsCmnCptes::UneSerieLote(std::string_view a, std::string_view b) {
  std::vector<std::string> e = DescomponeSerieLote(a);
  e.pop_back();
  std::vector<std::string> eb = DescomponeSerieLote(b);
  eb.pop_back();
  e.insert(e.end(), eb.begin(), eb.end());
  if (e.empty()) return {};
  std::string r = "|";
  for (const std::string& x : e) r += x + "|";
  return r;
}

int32_t ClsCmnCptes::Cantidad_Series_Lotes(std::string_view Pipes) {
  if (Pipes.empty()) return 0;
  return static_cast<int32_t>(DescomponeSerieLote(Pipes).size()) - 1;
}

std::string ClsCmnCptes::ExtraeSerieLote(std::string_view Serie_Lote, int QuePosicion) {
  std::string resto = SinBarraInicial(Serie_Lote);
  if (!resto.empty() && resto.find('|') == std::string::npos) resto += '|';
  const std::vector<std::string> e = Partes(resto, false);
  if (QuePosicion < 1 || static_cast<size_t>(QuePosicion) > e.size()) return {};
  return e[static_cast<size_t>(QuePosicion) - 1];
}

int32_t ClsCmnCptes::Cuenta_Series_Lotes(std::string_view PipeSeries, std::string_view PIPELotes,
                                         bool SinConsolidar) {
  std::vector<std::string> s = DescomponeSerieLote(PipeSeries);
  std::vector<std::string> l = DescomponeSerieLote(PIPELotes);
  if (!PipeSeries.empty()) {
    l.assign(s.size(), std::string());
  } else if (!PIPELotes.empty()) {
    s.assign(l.size(), std::string());
  }
  if (SinConsolidar) return static_cast<int32_t>(s.size()) - 1;
  std::set<std::string> tomadas;
  for (size_t i = 0; i < s.size(); ++i) {
    const std::string clave = Recorta(s[i]) + "|" + Recorta(l[i]);
    if (Blanco(gUtil().QuitaCaracteres(clave, "|"))) continue;
    tomadas.insert(MayusculasUtf8(clave));
  }
  return static_cast<int32_t>(tomadas.size());
}

std::string ClsCmnCptes::StrSerieLote(std::string_view Serie_Lote) {
  std::string r;
  std::set<std::string> tomados;
  for (const std::string& parte : Partes(SinBarraInicial(Serie_Lote), false)) {
    const std::string e = Recorta(parte);
    if (e.empty() || !tomados.insert(MayusculasUtf8(e)).second) continue;
    r += " " + e;
  }
  return r;
}

std::string ClsCmnCptes::ExtraeSerieLoteConValor(std::string& Serie, std::string& Lote) {
  Lote = gUtil().QuitaCaracteres(Lote, kMarcaSerie);
  Serie = gUtil().QuitaCaracteres(Serie, kMarcaSerie);
  const std::vector<std::string> lotes = DescomponeSerieLote(Lote);
  const std::vector<std::string> cantidades = DescomponeSerieLote(Serie);
  for (size_t i = 0; i < cantidades.size(); ++i) {
    if (gUtil().TextoAMoneda(Recorta(cantidades[i])) > TipoImporte(0))
      return i < lotes.size() ? lotes[i] : std::string();
  }
  return {};
}

void ClsCmnCptes::DescomponePosicionCantidadLote(std::string_view Posicion_Lote,
                                                 std::string_view PIPELotes,
                                                 std::vector<std::string>& ArrPosiciones,
                                                 std::vector<std::string>& ArrCantidades,
                                                 std::vector<std::string>& ArrLote) {
  ArrPosiciones.clear();
  ArrCantidades.clear();
  for (const std::string& parte : Partes(SinBarraInicial(Posicion_Lote), false)) {
    const std::string e = Recorta(parte);
    const size_t asterisco = e.find('*');
    ArrPosiciones.push_back(asterisco == std::string::npos ? e : e.substr(0, asterisco));
    ArrCantidades.push_back(asterisco == std::string::npos ? std::string()
                                                           : e.substr(asterisco + 1));
  }
  ArrPosiciones.emplace_back();
  ArrCantidades.emplace_back();
  ArrLote = DescomponeSerieLote(PIPELotes);
}

std::string ClsCmnCptes::InsertaCHR255(std::string_view iPipe) {
  std::string r = "|";
  const size_t primero = iPipe.empty() ? 0 : LargoCaracter(static_cast<unsigned char>(iPipe[0]));
  for (char c : iPipe.substr(std::min(primero, iPipe.size()))) {
    if (c == '|') r += kMarcaSerie;
    r += c;
  }
  return r;
}

int32_t ClsCmnCptes::Busca_Lotes_Series(std::string_view PipeSeriesLotes,
                                        std::string_view QueSerieLote) {
  std::string resto = Recorta(PipeSeriesLotes);
  if (!resto.empty() && resto.front() == '|') resto.erase(0, 1);
  if (resto.find('|') == std::string::npos) return 0;
  const std::string buscado = Recorta(QueSerieLote);
  Pasos p("Cuenta_Series_Lotes", ReportaDatos());
  int32_t contador = 1;
  while (true) {
    const size_t barra = resto.find('|');
    // A last element without its closing "|" cannot be cut: the error is
    // reported; ignore passes over it (not found), any other answer gives 0.
    const bool cortado = p([&] {
      if (barra == std::string::npos)
        throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos",
                             "Cuenta_Series_Lotes");
    });
    if (p.Abandonada()) return 0;
    if (cortado && Iguales(Recorta(resto.substr(0, barra)), buscado)) break;
    ++contador;
    if (barra == std::string::npos) break;
    resto.erase(0, barra + 1);
    if (Recorta(resto).empty()) break;
  }
  return contador;
}

std::string ClsCmnCptes::ObtieneLoteAutomatico() {
  Connection& cnn = Db().gCnn;
  // Inside the caller's transaction (the save's) the counter row is taken
  // with it; otherwise in a transaction of this call alone. On the embedded
  // file both begin as writers, so a second terminal waits for the first.
  std::unique_ptr<TransaccionGrabacion> propia;
  if (cnn.NivelTransaccion() == 0) propia = std::make_unique<TransaccionGrabacion>(cnn);

  double mayor = 0;
  Recordset rs;
  if (Abre(rs,
           "SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' "
           "') ")) {
    const std::string maximo = Texto(rs("Maximo").Value());
    if (LoteNumerico(maximo)) {
      mayor = ValorNumerico(Recorta(maximo));
    } else if (!Recorta(maximo).empty()) {
      // A lot that is no number sorts above the numbers: the highest number
      // is the first numeric lot going down.
      Recordset todos;
      if (Abre(todos,
               "SELECT DISTINCT NroLote From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') "
               "ORDER BY NroLote DESC")) {
        for (; !todos.Eof(); todos.MoveNext()) {
          const std::string lote = Texto(todos("NroLote").Value());
          if (!LoteNumerico(lote)) continue;
          mayor = ValorNumerico(Recorta(lote));
          break;
        }
      }
    }
  }
  Recordset contador;
  bool hayFila = false;
  if (Abre(contador, "SELECT ULTIMO FROM V_TA_LOTE_AUTOMATICO WHERE ID = 1")) {
    hayFila = true;
    mayor = std::max(mayor, NumeroDe(contador("ULTIMO").Value()));
  }
  const std::string siguiente = Recorta(TextoNumeroSql(std::floor(mayor) + 1));
  const std::string sentencia =
      hayFila ? "UPDATE V_TA_LOTE_AUTOMATICO SET ULTIMO = " + siguiente + " WHERE ID = 1"
              : "INSERT INTO V_TA_LOTE_AUTOMATICO (ID, ULTIMO) VALUES (1, " + siguiente + ")";
  if (!Db().EjecutaConsultaSQL(sentencia) || Db().gCnn.Errors.Count() > 0) {
    const std::string motivo =
        Db().gCnn.Errors.Count() > 0 ? Db().gCnn.Errors.Item(0).Description : std::string();
    throw ErrorEjecucion(errnum::TypeMismatch,
                         "No se pudo tomar el número de lote automático " + siguiente +
                             (motivo.empty() ? std::string() : ": " + motivo),
                         "ObtieneLoteAutomatico");
  }
  if (propia && !propia->Confirma()) {
    throw ErrorEjecucion(
        propia->Error().Number,
        "No se pudo tomar el número de lote automático: " + propia->Error().Description,
        "ObtieneLoteAutomatico");
  }
  return siguiente;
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
  const bool serie = verdadero(ColArticulos::PideSerie);
  if (!verdadero(ColArticulos::UsaTalle) && !verdadero(ColArticulos::Perecedero) && lote != "1" &&
      lote != "-1" && !serie)
    return;
  // The elements of a list, without the closing empty entry.
  const auto elementos = [](const std::string& lista) {
    std::vector<std::string> r = DescomponeSerieLote(lista);
    r.pop_back();
    return r;
  };
  const std::vector<std::string> lotes = elementos(Grilla.TextMatrix(Linea, ColArticulos::NroLote));
  const std::vector<std::string> cantidades =
      elementos(Grilla.TextMatrix(Linea, ColArticulos::NroSerie));
  if (serie && lotes.empty()) {
    // The series typed for an incoming line: kept as they are.
    Cantidades = Recorta(Grilla.TextMatrix(Linea, ColArticulos::NroSerie));
    return;
  }
  // Entry 0 stands for the blank lot, which is summed but not listed.
  std::vector<std::string> nombres{""};
  std::vector<double> sumas{0};
  // The lots typed for an incoming line come one per unit, without a
  // quantity list: each element is one unit, and a row left blank ("-")
  // names no lot. Any other list shorter than its lots is malformed.
  const bool porUnidad = cantidades.empty();
  for (size_t i = 0; i < lotes.size(); ++i) {
    if (i >= cantidades.size() && !porUnidad)
      throw ErrorEjecucion(9, "Subíndice fuera del intervalo", "FrmMvTrakos");
    // Quantities are read the regional way, so a decimal comma keeps its fraction.
    const double q = porUnidad ? 1.0 : gUtil().TextoADoble(cantidades[i]);
    if (porUnidad && lotes[i] == "-") continue;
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
