// The stock rows of a stored voucher (ClsCmnCptes::ActualizaStock): one row
// of V_MV_STOCK per articles-grid line, or per lot, series or size of a line,
// with the stock sign of the voucher type; the production inputs that the
// lines' recipes consume, as a stock voucher "PE"; and the stock entry of
// the whole voucher.
//
// How a line becomes rows. A line without lists is one row of its quantity.
// A line with a list has one row per element: the lot list (column NroLote)
// gives the lots (an element "lot" + kMarcaSerie + "series" also gives the
// series) and the quantity list (column NroSerie) the quantity of each; a
// line of sizes takes its sizes from the lot list the same way; a line kept
// by series that enters stock (other than a transfer) has one row of one
// unit per series of the series list. The quantities of a line's elements
// must add up to the line's quantity: a list that does not (an element
// without its quantity, a "|" missing) is bad input, never a movement half
// written; a line of an article kept by lots, series or sizes that names
// none sums 0. A transfer writes the same elements twice: out of the source
// deposit, then into the destination. Base-unit quantities, packages,
// kilograms and cubic metres of a line are shared among its elements in
// proportion to their quantities, and keep their fractions.
//
// A line of negative quantity (a delivery note that takes goods back, the
// delivered line of an exchange on a credit note) moves the other way: its
// rows carry the quantity times the stock sign, and its lots, series and
// positions are taken by magnitude in the direction its rows move.
//
// Bad input (a number cell that is no number, a negative quantity in a
// list, a deposit that does not exist, a unit the article does not know) raises an
// error of the routine: the data layer's box under "ActualizaStock". Any
// failure not repeated to success sets HayError, so the save does not
// commit a partial movement.
#include <cmath>
#include <map>
#include <set>

#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"

using namespace stock_p;
namespace C = ColArticulos;

namespace {

// One element of a line: its lot, series and quantity (unsigned).
struct Elemento {
  std::string lote;
  std::string serie;
  double cantidad = 0;
  std::string posicion;  // the storage position ("" none)
};

// A yes/no cell: blank is no; otherwise yes unless a negative word.
bool SiNoCelda(const std::string& celda) {
  const std::string t = Recorta(celda);
  return !t.empty() && ModGlobal::TextoABooleano(t, true);
}

// The element's lot and series from "lot<marker>series".
std::pair<std::string, std::string> Separa(const std::string& e) {
  const size_t m = e.find(kMarcaSerie);
  if (m == std::string::npos) return {e, {}};
  return {e.substr(0, m), e.substr(m + kMarcaSerie.size())};
}

// The elements of a "|" list (positional; blanks kept, closing ones dropped).
std::vector<std::string> Lista(const std::string& celda) {
  std::vector<std::string> e = ClsCmnCptes::DescomponeSerieLote(celda);
  e.pop_back();
  return e;
}

std::string SinApostrofes(std::string_view t) { return gUtil().QuitaCaracteres(t, "'"); }

// A literal of a code column: NULL when blank, else quoted (cut to 25).
std::string LiteralLote(const std::string& valor) {
  if (Recorta(valor).empty()) return "NULL";
  return Q(Utf8Largo(Recorta(valor)) > 25 ? Utf8Izquierda(valor, 25) : valor);
}

}  // namespace

// The working state of one run of ActualizaStock.
class EscritorStock {
 public:
  EscritorStock(ClsCmnCptes& c, TablaCeldas& g, ParametrosStock& p) : c_(c), g_(g), p_(p) {}
  void Ejecuta();

 private:
  const std::string& TM(int col) const { return g_.TextMatrix(fila_, col); }
  // A number cell: blank is 0; a text that is no number is bad input.
  TipoImporte Numero(int fila, int col) const;
  double Cantidad(int fila, int col) const { return Numero(fila, col).ToDouble(); }
  // A number cell read without complaint (the production inputs read lines
  // whose cells the rows already checked and reported).
  TipoImporte Leido(int col) const { return gUtil().TextoAMoneda(TM(col)); }
  void Preparacion();
  bool ValidaDeposito(const std::string& literal) const;
  std::vector<Elemento> Elementos();
  void EscribeElemento(const Elemento& e, size_t cuantos);
  void Graba(const std::string& sentencia, bool conAsiento);
  void GrabaConsumoInsumos();
  void AgregaFilaConsumo(bool propia, double cantidadFila, const RegCodigoCantidad& insumo,
                         const std::string& codigo, const std::string& libre,
                         const std::string* lote);
  int TipoAsiento() const;

  ClsCmnCptes& c_;
  TablaCeldas& g_;
  ParametrosStock& p_;

  bool salir_ = false;  // a row run at once failed: leave
  int16_t signo_ = -1;
  // The direction of the current line's rows: the stock sign, turned round
  // for a line of negative quantity.
  int16_t signoFila_ = -1;
  int pasada_ = 1;
  int pasadas_ = 1;
  bool esOP_ = false;
  bool spnl_ = false;
  bool compras_ = false;
  bool cargaInsumos_ = false;
  bool confirmaUDEquiv_ = false;
  double secuencia_ = 0;
  int fila_ = 0;
  std::string cuenta_;
  bool comodato_ = false;
  bool origenPorLinea_ = false, cpteOrigenPorLinea_ = false, motivoPorLinea_ = false;
  bool depositoPorLinea_ = false;
  std::map<int, std::string> depositoLinea_;  // the source deposit a transfer line left from
  std::string pe_;  // identity of the production-input voucher of this run
  // What one run reads of each article and deposit, read once however many
  // lines name them: none of it changes while a voucher is stored.
  mutable std::set<std::string> depositosValidos_;
  std::map<std::string, std::string> unidades_;  // the article's own unit, by cell text
  struct Receta {
    std::string procedencia;
    bool tieneInsumos = false;
    std::vector<RegCodigoCantidad> insumos;
  };
  std::map<std::string, Receta> recetas_;  // by trimmed article code
};

void ClsCmnCptes::ActualizaStock(TablaCeldas& MSFlexGrid2, ParametrosStock& p) {
  EscritorStock(*this, MSFlexGrid2, p).Ejecuta();
}

TipoImporte EscritorStock::Numero(int fila, int col) const {
  const std::string& t = g_.TextMatrix(fila, col);
  if (Recorta(t).empty()) return TipoImporte();
  const auto v = TipoImporte::TryFromTexto(t);
  if (!v) {
    throw ErrorEjecucion(errnum::TypeMismatch, "La línea " + std::to_string(fila) +
                                                   " tiene un número inválido: '" + t + "'");
  }
  return *v;
}

bool EscritorStock::ValidaDeposito(const std::string& literal) const {
  std::string d = Recorta(literal);
  if (d.empty() || Iguales(d, "NULL") || Iguales(d, kDelGrid)) return true;
  if (d.size() >= 2 && d.front() == '\'' && d.back() == '\'') d = d.substr(1, d.size() - 2);
  // Two apostrophes stand for one inside a literal.
  d = gUtil().Reemplaza(d, "''", "'");
  if (depositosValidos_.count(d)) return true;
  Recordset rs;
  if (!Abre(rs, "SELECT IDDEPOSITO FROM V_TA_DEPOSITO WHERE IDDEPOSITO = " + Q(Ajusta(d, 4))))
    throw ErrorEjecucion(3021, "El depósito " + Recorta(d) + " no existe");
  depositosValidos_.insert(d);
  return true;
}

void EscritorStock::Preparacion() {
  cargaInsumos_ = CfgSi("CargaInsumosProduccion");
  const bool autoIng = CfgSi("AsignacionAutomaticaDeLoteING");
  const bool autoIngOP = CfgSi("AsignacionAutomaticaDeLoteINGOP");
  confirmaUDEquiv_ = CfgSi("ConfirmaUDEquiv");
  if (p_.MuestraCartel && ClsCmnCptes::Aviso().Inicia)
    ClsCmnCptes::Aviso().Inicia("Grabando Stock....");
  cuenta_ = p_.Cuenta;
  p_.TcOrigen = Ajusta(p_.TcOrigen, 4);
  esOP_ = Iguales(p_.TC, "OP");
  spnl_ = esOP_ && c_.TieneSPNL(p_.TC, p_.SucNroLetra);

  const auto origen = [](std::string& v, bool& porLinea) {
    porLinea = Iguales(Recorta(v), kDelGrid);
    if (porLinea) return;
    v = Recorta(v).empty() ? "NULL" : Q(Recorta(v));
  };
  origen(p_.TcOrigen, origenPorLinea_);
  origen(p_.ComprobanteOrigen, cpteOrigenPorLinea_);

  // A purchase order received: its receipt date goes into the same batch,
  // so it is marked only when the receiving voucher is stored.
  const std::string irOblig = Cfg("IR_Oblig");
  const bool irActivo = !irOblig.empty() && !Iguales(irOblig, "NO");
  if ((Iguales(p_.TC, "FCC") || Iguales(p_.TC, "RMC")) && p_.TcOrigen == "'OC'" && !irActivo) {
    const std::string s =
        "if exists(select * from c_mv_cpte  with(nolock)  where TC=" + p_.TcOrigen +
        " and IDCOMPROBANTE=" + p_.ComprobanteOrigen +
        " and fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion=" + Q(p_.fecha) +
        " where TC=" + p_.TcOrigen + " and IDCOMPROBANTE=" + p_.ComprobanteOrigen;
    Graba(s, false);
  }

  signo_ = p_.SignoRemota != 0 ? p_.SignoRemota : c_.ObtieneSignoComprobante(p_.TC, false);
  if (signo_ == 0) signo_ = -1;
  if (((esOP_ && autoIngOP) || autoIng) && signo_ == 1) p_.LoteFijo = c_.ObtieneLoteAutomatico();

  compras_ = Iguales(TextoRecortado(Db().DatosTabla("V_TA_CPTE", Recorta(p_.TC), "SISTEMA",
                                                    "Codigo", DB_Dll::kTexto)),
                     "COMPRAS");

  depositoPorLinea_ = Iguales(Recorta(p_.IdDeposito), kDelGrid);
  if (!depositoPorLinea_) {
    p_.IdDeposito = Recorta(p_.IdDeposito).empty() ? Q(Ajusta(Cfg("DepositoDefault"), 4))
                                                   : Q(Ajusta(p_.IdDeposito, 4));
  }
  motivoPorLinea_ = Iguales(Recorta(p_.IdMotivoStock), kDelGrid);
  if (!motivoPorLinea_) {
    const std::string m = SinApostrofes(p_.IdMotivoStock);
    if (!Recorta(m).empty()) {
      p_.IdMotivoStock = Q(Ajusta(m, 4));
    } else if (m.empty()) {
      p_.IdMotivoStock = Q(Ajusta(Cfg("MotivoStockDefault"), 4));
    } else {
      p_.IdMotivoStock = "NULL";
    }
  }
  p_.IdDepositoDestino =
      Recorta(p_.IdDepositoDestino).empty() ? "NULL" : Q(Ajusta(p_.IdDepositoDestino, 4));
  ValidaDeposito(p_.IdDeposito);
  ValidaDeposito(p_.IdDepositoDestino);

  pasadas_ = 1;
  if (p_.EsTransferencia || esOP_) pasadas_ = 2;
  if (esOP_ && spnl_) pasadas_ = 1;
  secuencia_ = p_.SecuenciaFija > 0 ? p_.SecuenciaFija : 0;
  if (esOP_) {
    p_.IdDepositoDestino = p_.IdDeposito;
    Recordset rs;
    Abre(rs, "SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = " +
                 Q(Ajusta(p_.TC, 4)) + " AND IDCOMPROBANTE = " + Q(p_.SucNroLetra));
    secuencia_ = rs.Eof() ? 0 : NumeroDe(rs.Fields(0L).Value());
    if (secuencia_ != 0) secuencia_ += 1;
  }
}

std::vector<Elemento> EscritorStock::Elementos() {
  const double conSigno = Cantidad(fila_, C::Cantidad);
  signoFila_ = static_cast<int16_t>(conSigno < 0 ? -signo_ : signo_);
  const double cantidad = std::fabs(conSigno);
  for (int col : {C::Bultos, C::PesoKG, C::VolumenM3, C::CantidadStock, C::CantidadEquiv})
    Numero(fila_, col);
  // The line's unit must be the article's or one related to it.
  const std::string unidad = Recorta(TM(C::IdUnidad));
  auto unidadPropia = unidades_.find(TM(C::IdArticulo));
  if (unidadPropia == unidades_.end())
    unidadPropia =
        unidades_.emplace(TM(C::IdArticulo), Stock::UnidadDelArticulo(TM(C::IdArticulo))).first;
  const std::string& propia = unidadPropia->second;
  if (!unidad.empty() && !propia.empty() && !Iguales(unidad, propia)) {
    std::string operador, segunda = propia;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!Stock::IdArticuloTieneEquivalencias(TM(C::IdArticulo), unidad, operador, segunda,
                                             coeficiente, sinUnidad)) {
      throw ErrorEjecucion(errnum::TypeMismatch,
                           "La unidad " + unidad + " de la línea " + std::to_string(fila_) +
                               " no corresponde al artículo " + Recorta(TM(C::IdArticulo)));
    }
  }
  const bool entrada = signoFila_ > 0;
  const bool transferencia = p_.EsTransferencia;
  const std::vector<std::string> L = Lista(TM(C::NroLote));
  const std::vector<std::string> S = Lista(TM(C::NroSerie));
  const auto eS = [&](size_t i) { return i < S.size() ? S[i] : std::string(); };
  const std::string loteFijo = Recorta(p_.LoteFijo);
  const auto cantidadLista = [&](size_t i) {
    const std::string t = eS(i);
    const auto v = TipoImporte::TryFromTexto(t);
    if (Recorta(t).empty() || !v || *v < TipoImporte(0)) {
      throw ErrorEjecucion(errnum::TypeMismatch, "La línea " + std::to_string(fila_) +
                                                     " no tiene una cantidad válida para "
                                                     "el elemento " +
                                                     std::to_string(i + 1) + " de su lista: '" + t +
                                                     "'");
    }
    return v->ToDouble();
  };

  std::vector<Elemento> r;
  bool deLista = true;
  // A line taken from storage positions: one element per position, with the
  // lot paired to it by position. A line coming back (a credit note of such
  // a sale) returns the goods to the positions they left; the destination
  // of a transfer or a production order has positions of its own.
  const std::string posiciones = Recorta(TM(C::Posiciones));
  const bool porPosiciones = !entrada || (!transferencia && !esOP_);
  if (porPosiciones && posiciones.find('|') != std::string::npos) {
    std::vector<std::string> P, Qs, Lt;
    ClsCmnCptes::DescomponePosicionCantidadLote(posiciones, TM(C::NroLote), P, Qs, Lt);
    for (size_t i = 0; i + 1 < P.size(); ++i) {
      const std::string t = i < Qs.size() ? Qs[i] : std::string();
      const auto v = TipoImporte::TryFromTexto(t);
      if (Recorta(t).empty() || !v || *v < TipoImporte(0)) {
        throw ErrorEjecucion(errnum::TypeMismatch,
                             "La línea " + std::to_string(fila_) +
                                 " no tiene una cantidad válida para la posición " +
                                 std::to_string(i + 1) + ": '" + t + "'");
      }
      const std::string lote = i < Lt.size() ? Separa(Lt[i]).first : std::string();
      r.push_back({lote, {}, v->ToDouble(), Recorta(P[i])});
    }
  } else if (entrada && !transferencia && SiNoCelda(TM(C::Perecedero)) && L.size() <= 1) {
    // A perishable article enters as one lot.
    const std::string lote = L.empty() ? std::string() : Separa(L[0]).first;
    r.push_back({Recorta(lote).empty() ? loteFijo : lote, {}, cantidad, {}});
    deLista = false;
  } else if (SiNoCelda(TM(C::UsaTalle))) {
    for (size_t i = 0; i < L.size(); ++i) {
      if (Recorta(L[i]).empty()) continue;
      r.push_back({Separa(L[i]).first, {}, cantidadLista(i), {}});
    }
  } else if (SiNoCelda(TM(C::PideSerie)) &&
             ((entrada && !transferencia) || (L.empty() && !S.empty()))) {
    // A series line coming in, or one with no lots at all (its series list
    // alone says which units move, one each).
    for (size_t i = 0; i < S.size(); ++i) {
      if (Recorta(S[i]).empty()) continue;
      auto [lote, serie] = Separa(S[i]);
      if (S[i].find(kMarcaSerie) == std::string::npos) {
        serie = S[i];
        lote = i < L.size() ? Separa(L[i]).first : std::string();
      }
      if (Recorta(lote).empty() && entrada) lote = loteFijo;
      r.push_back({lote, serie, 1, {}});
    }
  } else if (!L.empty()) {
    // An incoming line whose lots were typed one per unit has no quantity
    // list: each element is one unit.
    const bool porUnidad = entrada && !transferencia && S.empty() && L.size() > 1;
    for (size_t i = 0; i < L.size(); ++i) {
      if (Recorta(L[i]).empty()) continue;
      auto [lote, serie] = Separa(L[i]);
      if (Recorta(lote).empty() && entrada) lote = loteFijo;
      const double q = L.size() == 1 && Recorta(eS(i)).empty() ? cantidad
                       : porUnidad                             ? 1
                                                               : cantidadLista(i);
      r.push_back({lote, serie, q, {}});
    }
  } else {
    r.push_back({entrada ? loteFijo : std::string(), {}, cantidad, {}});
    deLista = false;
  }
  // A line of an article kept by lots, series or sizes names them all: one
  // that names none (its prompt closed) would move its goods under an empty
  // lot, so its elements sum 0.
  const bool porElementos =
      SiNoCelda(TM(C::PideLote)) || SiNoCelda(TM(C::PideSerie)) || SiNoCelda(TM(C::UsaTalle));
  if (porElementos) {
    bool nombra = false;
    for (const Elemento& e : r)
      nombra = nombra || !Recorta(e.lote).empty() || !Recorta(e.serie).empty();
    if (!nombra) {
      r.clear();
      deLista = true;
    }
  }
  if (deLista) {
    double suma = 0;
    for (const Elemento& e : r) suma += e.cantidad;
    if (std::fabs(suma - cantidad) > 0.00005) {
      throw ErrorEjecucion(errnum::TypeMismatch,
                           "Los lotes, series o talles de la línea " + std::to_string(fila_) +
                               " suman " + Regional::TextoDoble(suma) + " y la línea tiene " +
                               Regional::TextoDoble(cantidad));
    }
  }
  for (Elemento& e : r) {
    e.lote = Recorta(e.lote).empty() ? std::string() : Ajusta(e.lote, 25);
    e.serie = Recorta(e.serie).empty() ? std::string() : Ajusta(e.serie, 25);
  }
  return r;
}

void EscritorStock::Graba(const std::string& sentencia, bool conAsiento) {
  if (p_.GeneraSentenciaSQL) {
    p_.SqlTemp += "\r" + sentencia;
    return;
  }
  std::string texto = sentencia;
  if (conAsiento) {
    std::string motivo = SinApostrofes(p_.IdMotivoStock);
    std::string tc = p_.TC;
    std::string suc = p_.SucNroLetra.substr(0, 4);
    std::string nro = p_.SucNroLetra.size() > 4 ? p_.SucNroLetra.substr(4, 8) : std::string();
    std::string letra = p_.SucNroLetra.size() > 12 ? p_.SucNroLetra.substr(12, 1) : std::string();
    bool debito = true;
    int16_t sec = 1;
    const std::string asiento = c_.GeneraAsientoStock(g_, "MSFlexGrid2", motivo, tc, suc, nro,
                                                      letra, p_.fecha, debito, 0, fila_, sec);
    if (!asiento.empty()) texto += "\r\n " + asiento;
  }
  Db().EjecutaConsultaSQL(texto);
  if (Db().gCnn.Errors.Count() > 0) {
    Prompt().MsgBox(Db().gCnn.Errors.Item(0).Description, msg::OKOnly | msg::Critical,
                    "Aviso al operador");
    p_.HayError = true;
    salir_ = true;
  }
}

void EscritorStock::EscribeElemento(const Elemento& e, size_t cuantos) {
  // A line of negative quantity: its other quantities are taken by
  // magnitude and move as its rows do.
  const bool negativa = Cantidad(fila_, C::Cantidad) < 0;
  const auto magnitud = [&](double v) { return negativa ? std::fabs(v) : v; };
  const double cantidadLinea = std::fabs(Cantidad(fila_, C::Cantidad));
  // The share of the line's whole quantities that this element carries.
  const double parte = cantidadLinea != 0 && cuantos > 0 ? e.cantidad / cantidadLinea : 1;
  std::vector<CampoSQL> c;
  const auto campo = [&](const char* nombre, std::string literal) {
    c.push_back({nombre, std::move(literal)});
  };
  campo("TC", Q(Ajusta(p_.TC, 4)));
  campo("IdComprobante", Q(p_.SucNroLetra));
  if (!compras_) campo("IdComplemento", N(ValorNumerico(p_.IdComplemento)));
  campo("Secuencia", N(secuencia_));
  campo("Fecha", Q(p_.fecha));
  gCaja = SinApostrofes(gCaja);
  if (!Recorta(gCaja).empty()) campo("IdCaja", Q(Ajusta(gCaja, 4)));

  std::string deposito;
  if (pasada_ == 1) {
    if (p_.SignoRemota == 1) {
      deposito = p_.IdDeposito;
    } else if (!Recorta(TM(C::IdDeposito)).empty()) {
      deposito = Q(Ajusta(TM(C::IdDeposito), 4));
      ValidaDeposito(deposito);
    } else if (depositoPorLinea_) {
      throw ErrorEjecucion(3021, "La línea " + std::to_string(fila_) + " no tiene depósito");
    } else {
      deposito = p_.IdDeposito;
    }
    depositoLinea_[fila_] = deposito;
  } else {
    deposito = p_.IdDepositoDestino;
  }
  campo("IdDeposito", deposito);
  if (p_.EsTransferencia) {
    const std::string otro = pasada_ == 1 ? p_.IdDepositoDestino : depositoLinea_[fila_];
    campo("IDDEPOSITO_DESTINO", Recorta(otro).empty() ? "null" : otro);
  }
  // The position comes from the line's position list (never from the
  // timber width that shares its old column).
  campo("IdPosicion", Q(Recorta(SinApostrofes(e.posicion))));
  campo("IdArticulo", Q(Ajusta(TM(C::IdArticulo), 25)));
  std::string descripcion = Recorta(TM(C::Descripcion));
  if (Utf8Largo(descripcion) > static_cast<size_t>(c_.gLenDesc))
    descripcion = Utf8Izquierda(descripcion, static_cast<size_t>(c_.gLenDesc));
  campo("Descripcion", Q(SinApostrofes(descripcion)));
  campo("NroLote", LiteralLote(e.lote));

  std::string controlado, origenDespacho;
  if (!Recorta(e.lote).empty())
    ModGlobalConsultas::ObtieneDatosDespacho(e.lote, controlado, origenDespacho);
  if (!Recorta(TM(C::ControladoPor)).empty()) {
    campo("ControladoPor", Q(Recorta(TM(C::ControladoPor))));
  } else if (Recorta(TM(C::LoteAduana)).empty()) {
    campo("ControladoPor",
          !Recorta(p_.Aduana).empty() ? Q(Recorta(SinApostrofes(p_.Aduana))) : Q(controlado));
  } else {
    campo("ControladoPor", Q(Recorta(SinApostrofes(TM(C::LoteAduana)))));
  }
  if (Recorta(TM(C::IdOrigen)).empty()) {
    if (!Recorta(p_.LoteOrigen).empty()) {
      campo("IdOrigen", Q(Ajusta(p_.LoteOrigen, 4)));
    } else if (!Recorta(origenDespacho).empty()) {
      campo("IdOrigen", Q(Ajusta(origenDespacho, 4)));
    } else {
      campo("IdOrigen", "NULL");
    }
  } else {
    campo("IdOrigen", Q(Ajusta(TM(C::IdOrigen), 4)));
  }
  campo("NroSerie", LiteralLote(e.serie));
  campo("IdUnidad", Recorta(TM(C::IdUnidad)).empty() ? "NULL" : Q(Ajusta(TM(C::IdUnidad), 4)));

  const double cantidad = e.cantidad * signoFila_;
  campo("Cantidad", N(cantidad));

  // Quantity in the base unit: the line's, shared in proportion.
  g_.SetTextMatrix(fila_, C::IdUnidadBase, Ajusta(TM(C::IdUnidadBase), 4));
  if (Recorta(TM(C::Pesable)).empty()) g_.SetTextMatrix(fila_, C::Pesable, "0");
  const bool enBase = SiNoCelda(TM(C::Pesable));
  const std::string unidadBase = Recorta(TM(C::UnidadBaseArticulo));
  double base = 0;
  std::string unidad;
  if (enBase && !unidadBase.empty()) {
    base = Cantidad(fila_, C::CantidadStock);
    unidad = unidadBase;
  } else if (enBase) {
    // No base unit known: no base quantity.
  } else if (confirmaUDEquiv_) {
    base = Cantidad(fila_, C::CantidadEquiv);
    unidad = TM(C::IdUnidadBase);
  } else if (!unidadBase.empty()) {
    const double enStock = Cantidad(fila_, C::CantidadStock);
    base = enStock != 0 ? enStock : cantidadLinea;
    unidad = unidadBase;
  } else {
    base = cantidadLinea;
    unidad = TM(C::IdUnidad);
  }
  if (!(enBase && unidadBase.empty())) {
    campo("CantidadUD", N(TipoImporte::FromDouble(magnitud(base) * parte * signoFila_)));
    campo("IdUnidadBase", Q(Ajusta(unidad, 4)));
  }

  std::string cuenta = Recorta(p_.Cuenta);
  if (Iguales(cuenta, "PorDefault")) {
    cuenta = TextoRecortado(Db().DatosTabla("V_MA_ARTICULOS", Ajusta(TM(C::IdArticulo), 25),
                                            "CUENTAPROVEEDOR", "IDARTICULO", DB_Dll::kTexto, {},
                                            true, false));
    if (cuenta.empty()) cuenta = "NULL";
  }
  cuenta_ = cuenta;
  if (!Iguales(cuenta, "NULL")) campo("CuentaProveedor", Q(cuenta));

  if (motivoPorLinea_) p_.IdMotivoStock = Q(Ajusta(TM(C::MotivoStock), 4));
  p_.IdMotivoStock = SinApostrofes(p_.IdMotivoStock);
  campo("IdMotivoStock", Recorta(p_.IdMotivoStock).empty() || Iguales(p_.IdMotivoStock, "NULL")
                             ? "NULL"
                             : Q(Ajusta(p_.IdMotivoStock, 4)));
  campo("PrecioVenta", N(Numero(fila_, C::Importe)));
  campo("Importe_S_Iva", N(Numero(fila_, C::Importe_S_IVA)));
  TipoImporte costo = Numero(fila_, C::Costo);
  if (costo == TipoImporte(0)) {
    costo = gUtil().TextoAMoneda(
        Texto(Db().DatosTabla("V_MA_ARTICULOS", Ajusta(TM(C::IdArticulo), 25), "Costo",
                              "idarticulo", DB_Dll::kTexto, {}, false, false)));
  }
  campo("Costo", N(costo));
  campo("Impuestos", N(Numero(fila_, C::Impuestos) + Numero(fila_, C::ITC)));
  campo("DtoItem", N(Numero(fila_, C::PorcDto)));

  if (origenPorLinea_) p_.TcOrigen = Recorta(TM(C::CpteOrigen).substr(0, 4));
  p_.TcOrigen = SinApostrofes(p_.TcOrigen);
  // An origin type that is none is a database Null, not the word 'NULL'.
  campo("Tc_Origen", Recorta(p_.TcOrigen).empty() || Iguales(Recorta(p_.TcOrigen), "NULL")
                         ? "NULL"
                         : Q(p_.TcOrigen));
  if (cpteOrigenPorLinea_) {
    const std::string& o = TM(C::CpteOrigen);
    const std::string id = o.size() > 4 ? Recorta(o.substr(4, 13)) : std::string();
    p_.ComprobanteOrigen = id.empty() ? "NULL" : Q(id);
  }
  campo("IdComprobante_Origen", p_.ComprobanteOrigen);
  campo("Id_Origen", N(Numero(fila_, C::IdCpteOrigen)));
  const TipoImporte tasa = Numero(fila_, C::AlicIVA);
  const bool exento = std::lround(Numero(fila_, C::Exento).ToDouble()) == -1;
  campo("IVARI", tasa == TipoImporte(0) && !exento ? N(c_.piva_) : N(tasa));
  campo("IVARNI", N(Numero(fila_, C::AlicIVARec)));
  if (!Iguales(Recorta(p_.IdTecnico), "NULL"))
    campo("IdTecnico", Q(gUtil().CompletaCodigo(p_.IdTecnico, 4)));
  if (TM(C::CantidadUD).empty()) g_.SetTextMatrix(fila_, C::CantidadUD, "1");
  campo("EQUIV_UDBASE", N(Numero(fila_, C::CantidadUD)));
  campo("IDINSERT", N(Numero(fila_, C::IdInsert)));
  campo("IDCOMPULSA", N(Numero(fila_, C::IdCompulsa)));
  campo("Oferta", N(Numero(fila_, C::Oferta)));
  campo("IdVendedor", Q(p_.IdVendedor));
  campo("Importe_Ud", N(Numero(fila_, C::IMPORTE_UD)));
  campo("Ud_Pr", Q(gUtil().CompletaCodigo(TM(C::UD_PR), 4)));
  campo("UNEGOCIO", Q(Ajusta(gUnidadNegocio, 4)));
  campo("ARTMONEDA", Q(gUtil().CompletaCodigo(p_.ArtMoneda, 4)));
  campo("ARTCOTIZACION", N(p_.ArtCotizacion));
  campo("EnComodato", N(ValorNumerico(TM(C::EnComodato))));
  if (!comodato_) comodato_ = ValorNumerico(TM(C::EnComodato)) == 1;
  const auto medida = [&](int col) {
    return N(TipoImporte::FromDouble(magnitud(Cantidad(fila_, col)) * parte * signoFila_));
  };
  campo("CANT_BL", medida(C::Bultos));
  campo("CANT_KG", medida(C::PesoKG));
  campo("CANT_M3", medida(C::VolumenM3));

  if (p_.MuestraCartel && ClsCmnCptes::Aviso().Muestra) {
    ClsCmnCptes::Aviso().Muestra("Grabando Stock...",
                                 Recorta(TM(C::IdArticulo)) + "  " + TM(C::Descripcion),
                                 std::to_string(fila_) + " de " + std::to_string(g_.Rows() - 1));
  }
  std::string sentencia = "INSERT INTO V_MV_STOCK";
  ArmaInsertCampos(sentencia, c, true);
  Graba(sentencia, true);
}

void EscritorStock::Ejecuta() {
  p_.HayError = false;
  if (Recorta(gUnidadNegocio).empty()) {
    Prompt().MsgBox(
        "ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\nVerifique si el usuario tiene asignado una "
        "unidad de negocio",
        msg::OKOnly | msg::Critical, "Atencion!");
    p_.HayError = true;
    return;
  }
  Pasos pasos("ActualizaStock", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    if (ClsCmnCptes::Aviso().Cierra) ClsCmnCptes::Aviso().Cierra();
    return static_cast<int>(Db().TratamientoErrores(e, botones, rutina));
  });
  bool fallo = false;
  const auto paso = [&](auto&& f) {
    if (!pasos(f)) fallo = true;
    return static_cast<bool>(pasos) && !salir_;
  };

  if (paso([&] { Preparacion(); })) {
    for (pasada_ = 1; pasada_ <= pasadas_; ++pasada_) {
      if (p_.EsTransferencia) signo_ = pasada_ == 1 ? -1 : 1;
      if (esOP_) signo_ = pasada_ == 1 ? 1 : -1;
      for (fila_ = 1; fila_ < g_.Rows(); ++fila_) {
        std::vector<Elemento> elementos;
        bool escribe = false;
        if (!paso([&] {
              escribe = false;
              if (TM(C::IdArticulo).empty()) return;
              if (Numero(fila_, C::Cantidad) == TipoImporte(0) &&
                  Numero(fila_, C::Bultos) == TipoImporte(0)) {
                return;
              }
              if (esOP_ && (pasada_ == 1) != (TM(C::CantidadInsumo) == "-1")) return;
              elementos = Elementos();
              escribe = true;
            })) {
          if (!pasos || salir_) break;
        }
        if (!escribe) continue;
        for (const Elemento& e : elementos) {
          // A list element without quantity moves nothing and takes no number.
          if (e.cantidad == 0 && elementos.size() > 1) continue;
          const double antes = secuencia_;
          if (!paso([&] {
                secuencia_ = antes + 1;
                EscribeElemento(e, elementos.size());
              })) {
            if (!pasos || salir_) break;
          }
        }
        if (!pasos || salir_) break;
      }
      if (!pasos || salir_) break;
    }
  }
  if (pasos && !salir_) {
    if (paso([&] { GrabaConsumoInsumos(); }) && p_.EsTransferencia) {
      pasada_ = 3;
      signo_ = static_cast<int16_t>(-signo_);
      paso([&] { GrabaConsumoInsumos(); });
    }
  }
  if (pasos && !salir_) {
    if (p_.MuestraCartel && ClsCmnCptes::Aviso().Cierra) ClsCmnCptes::Aviso().Cierra();
    if (p_.GeneraSentenciaSQL) {
      paso([&] {
        std::string motivo = SinApostrofes(p_.IdMotivoStock);
        std::string tc = p_.TC;
        std::string suc = p_.SucNroLetra.substr(0, 4);
        std::string nro = p_.SucNroLetra.size() > 4 ? p_.SucNroLetra.substr(4, 8) : std::string();
        std::string letra =
            p_.SucNroLetra.size() > 12 ? p_.SucNroLetra.substr(12, 1) : std::string();
        bool debito = true;
        int16_t sec = 1;
        const std::string asiento =
            c_.GeneraAsientoStock(g_, "MSFlexGrid2", motivo, tc, suc, nro, letra, p_.fecha, debito,
                                  static_cast<int16_t>(TipoAsiento()), 0, sec);
        p_.SqlTemp += "\r" + asiento;
      });
    }
  }
  if (fallo || pasos.Abandonada()) p_.HayError = true;
}

int EscritorStock::TipoAsiento() const {
  const std::string origen = gUtil().LimpiaTexto(p_.TcOrigen);
  const std::string& tc = p_.TC;
  if (Iguales(tc, "IR") && Iguales(origen, "OC")) return 5;
  if (Iguales(tc, "RMC")) return 5;
  if (Iguales(tc, "IR") && Iguales(origen, "RM")) return 4;
  if (Iguales(tc, "RM")) {
    if (comodato_) return 2;
    // A distribution-centre account that is not set marks no transfer.
    const std::string centro = Cfg("CuentaCtroDist");
    if (!centro.empty() && Iguales(centro, Recorta(cuenta_))) return 3;
    return 1;
  }
  return 0;
}

void EscritorStock::GrabaConsumoInsumos() {
  if (esOP_ && spnl_) return;
  if (Iguales(p_.TC, "SPL") || Iguales(p_.TC, "AJP") || Iguales(p_.TC, "AJN")) return;
  if (CfgSi("DescargaInsumosProduccion") || esOP_ || cargaInsumos_) return;

  std::string sucursal = "0001", letra = "X";
  pe_.clear();
  if (pasada_ != 3) secuencia_ = 0;
  std::vector<RegCodigoCantidad> receta, lotes;
  for (fila_ = 1; fila_ < g_.Rows() && !salir_; ++fila_) {
    if (Leido(C::Cantidad) == TipoImporte(0) || TM(C::IdArticulo).empty()) continue;
    const std::string articulo = Recorta(TM(C::IdArticulo));
    double cantidadLinea = Leido(C::Cantidad).ToDouble();
    const bool porPorcentaje = SiNoCelda(TM(C::InsumosPorcentaje));
    if (porPorcentaje && Leido(C::CantidadStock) > TipoImporte(0))
      cantidadLinea = Leido(C::CantidadStock).ToDouble();
    auto leida = recetas_.find(articulo);
    if (leida == recetas_.end()) {
      Receta r;
      r.procedencia = TextoRecortado(Db().DatosTabla("V_MA_ARTICULOS", Ajusta(articulo, 25),
                                                     "PROCEDENCIA", "IDARTICULO", DB_Dll::kTexto));
      if (!Iguales(r.procedencia, "PRODUCCION"))
        r.tieneInsumos = Stock::IdArticuloTieneInsumos(articulo, r.insumos, false);
      leida = recetas_.emplace(articulo, std::move(r)).first;
    }
    if (Iguales(leida->second.procedencia, "PRODUCCION")) continue;
    if (!leida->second.tieneInsumos) continue;
    receta = leida->second.insumos;
    if (pe_.empty()) {
      pe_ = Stock::AsignarNumeroComprobante("PE", sucursal, letra);
      if (pe_.empty())
        throw ErrorEjecucion(
            5, "No se pudo numerar el consumo de insumos de la línea " + std::to_string(fila_));
    }
    if (porPorcentaje)
      AgregaFilaConsumo(true, cantidadLinea, RegCodigoCantidad{}, articulo, {}, nullptr);
    for (const RegCodigoCantidad& insumo : receta) {
      if (salir_) return;
      std::string codigo = LimpiaCadenaFija(insumo.Codigo);
      if (codigo.empty()) continue;
      std::string libre;
      if (codigo.size() > 1 && codigo[0] == '*') {
        libre = codigo.substr(1);
        codigo = "*";
      }
      double cantidad = cantidadLinea * insumo.Cantidad;
      if (porPorcentaje) cantidad /= 100;
      if (codigo != "*") {
        Recordset rs;
        if (!ModGlobalConsultas::BuscaArticuloCodigo(codigo, rs)) continue;
      }
      if (codigo != "*" && Stock::ArticuloTieneLotes(codigo, p_.IdDeposito, lotes, cantidad)) {
        // Every entry of the lot walk is a row with its lot number, in
        // order: the lots, the entry left after the last lot (nothing
        // taken) and the rest, whose lot number is empty.
        for (const RegCodigoCantidad& l : lotes) {
          if (salir_) continue;
          const std::string lote = LimpiaCadenaFija(l.Codigo);
          AgregaFilaConsumo(false, l.Cantidad, insumo, codigo, libre, &lote);
        }
      } else {
        AgregaFilaConsumo(false, cantidad, insumo, codigo, libre, nullptr);
      }
    }
  }
  if (salir_ || secuencia_ <= 0 || Recorta(pe_).empty()) return;
  std::string tipo = "PE", letraPE = pe_.substr(12, 1), sentencias;
  ast::SQLActualizaTalonario(tipo, "STOCK", pe_.substr(0, 4),
                             " " + N(ValorNumerico(pe_.substr(4, 8)) + 1), letraPE, true,
                             sentencias, false, false);
  p_.SqlTemp += "\r" + sentencias;
}

void EscritorStock::AgregaFilaConsumo(bool propia, double cantidadFila,
                                      const RegCodigoCantidad& insumo, const std::string& codigo,
                                      const std::string& libre, const std::string* lote) {
  secuencia_ += 1;
  const std::string lineaArticulo = Recorta(TM(C::IdArticulo));
  const std::string unidadLinea = Recorta(TM(C::IdUnidad));
  const std::string codigoReceta = LimpiaCadenaFija(insumo.Codigo);
  std::vector<CampoSQL> c;
  const auto campo = [&](const char* nombre, std::string literal) {
    c.push_back({nombre, std::move(literal)});
  };
  double cantidad = 0, base = 0, coeficiente = 1;
  std::string unidadBase;
  if (propia) {
    cantidad = Leido(C::Cantidad).ToDouble() * signo_;
    if (SiNoCelda(TM(C::Pesable))) {
      base = Leido(C::CantidadStock).ToDouble();
      unidadBase = TM(C::UnidadBaseArticulo);
    } else if (confirmaUDEquiv_) {
      base = Leido(C::CantidadEquiv).ToDouble();
      unidadBase = TM(C::IdUnidadBase);
    } else {
      base = Leido(C::Cantidad).ToDouble();
      unidadBase = TM(C::UnidadBaseArticulo);
    }
    // The base quantity moves the same way as the quantity.
    base *= signo_;
  } else {
    cantidad = cantidadFila * signo_;
    base = cantidad;
    const std::string unidadReceta = Recorta(LimpiaCadenaFija(insumo.Unidad));
    if (!Iguales(unidadReceta, unidadLinea)) {
      std::string operador, segunda = unidadReceta;
      bool sinUnidad = false;
      double coef = 0;
      if (Stock::IdArticuloTieneEquivalencias(gUtil().CompletaCodigo(codigo, 25), unidadLinea,
                                              operador, segunda, coef, sinUnidad)) {
        coeficiente = coef;
        if (operador == "*") {
          if (coef == 0)
            throw ErrorEjecucion(11, "División por cero: coeficiente de equivalencia 0");
          base = base / coef;
        } else if (operador == "/") {
          base = base * coef;
        }
      }
    }
    unidadBase = unidadLinea;
  }

  campo("TC", Q(Ajusta("PE", 4)));
  campo("IdComprobante", Q(pe_));
  if (!compras_) campo("IdComplemento", N(ValorNumerico(p_.IdComplemento)));
  campo("Secuencia", N(secuencia_));
  campo("Fecha", Q(p_.fecha));
  if (pasada_ == 3) {
    campo("IdDeposito", p_.IdDepositoDestino);
  } else if (!Recorta(TM(C::IdDeposito)).empty()) {
    campo("IdDeposito", Q(Ajusta(TM(C::IdDeposito), 4)));
  } else {
    campo("IdDeposito", p_.IdDeposito);
  }
  campo("IdArticulo", Q(Ajusta(propia ? lineaArticulo : codigo, 25)));
  if (propia) {
    campo("Descripcion", Q(Recorta(TM(C::Descripcion))));
  } else if (codigo == "*") {
    campo("Descripcion", Q(libre));
  } else {
    campo("Descripcion", Q(SinApostrofes(TextoRecortado(
                             Db().DatosTabla("V_MA_ARTICULOS", Ajusta(codigoReceta, 25),
                                             "DESCRIPCION", "IDARTICULO", DB_Dll::kTexto)))));
  }
  if (!propia && lote) campo("NroLote", Q(Ajusta(*lote, 25)));
  if (propia) {
    campo("IdUnidad", Q(Ajusta(TM(C::IdUnidad), 4)));
  } else {
    const std::string u = Recorta(LimpiaCadenaFija(insumo.Unidad));
    campo("IdUnidad", u.empty() ? "NULL" : Q(Ajusta(u, 4)));
  }
  campo("CantidadUD", N(TipoImporte::FromDouble(base)));
  campo("IdUnidadBase", Q(Ajusta(unidadBase, 4)));
  campo("equiv_udbase", N(coeficiente));
  campo("Cantidad", N(TipoImporte::FromDouble(cantidad)));
  gCaja = SinApostrofes(gCaja);
  if (!Recorta(gCaja).empty()) campo("IdCaja", Q(Ajusta(gCaja, 4)));

  std::string cuenta = Recorta(p_.Cuenta);
  if (Iguales(cuenta, "PorDefault")) {
    const std::string de = SiNoCelda(TM(C::InsumosPorcentaje)) ? lineaArticulo : codigoReceta;
    cuenta = TextoRecortado(Db().DatosTabla("V_MA_ARTICULOS", Ajusta(de, 25), "CUENTAPROVEEDOR",
                                            "IDARTICULO", DB_Dll::kTexto));
    if (cuenta.empty()) cuenta = "NULL";
  }
  if (!Iguales(cuenta, "NULL")) campo("CuentaProveedor", Q(cuenta));
  // The inputs move under the motive of the line that consumed them.
  std::string motivo = motivoPorLinea_ ? TM(C::MotivoStock) : p_.IdMotivoStock;
  motivo = SinApostrofes(motivo);
  if (!motivoPorLinea_) p_.IdMotivoStock = motivo;
  campo("IdMotivoStock", Recorta(motivo).empty() || Iguales(Recorta(motivo), "NULL")
                             ? "NULL"
                             : Q(Ajusta(motivo, 4)));
  campo("PrecioVenta", "0");
  campo("Importe_S_iva", "0");
  TipoImporte costo;
  if (propia) {
    costo = Leido(C::Costo);
  } else {
    costo = gUtil().TextoAMoneda(TextoRecortado(Db().DatosTabla(
        "V_MA_ARTICULOS", Ajusta(codigoReceta, 25), "Costo", "IDARTICULO", DB_Dll::kTexto)));
  }
  campo("Costo", N(costo));
  if (origenPorLinea_) p_.TcOrigen = Recorta(TM(C::CpteOrigen).substr(0, 4));
  campo("Tc_Origen", Q(p_.TC));
  campo("IdComprobante_Origen", Q(p_.SucNroLetra));
  campo("ControladoPor", Q(lineaArticulo));
  campo("Unegocio", Iguales(gUnidadNegocio, "Null") ? gUnidadNegocio : Q(gUnidadNegocio));
  campo("ARTMONEDA", Q(gUtil().CompletaCodigo(p_.ArtMoneda, 4)));
  campo("ARTCOTIZACION", N(p_.ArtCotizacion));

  std::string sentencia = "INSERT INTO V_MV_STOCK";
  ArmaInsertCampos(sentencia, c, true);
  Graba(sentencia, false);
}
