// The stock module: stock-voucher numbers, lots and recipes, unit
// equivalences, stock in a unit and the measure quantities of a line.
#include "stock/stock.h"

#include <cmath>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "stock/stock_p.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"

using namespace stock_p;

namespace {

constexpr std::string_view kDelGrid = "ELDELGRID";

// Eight digits with leading zeros.
std::string Ocho(int64_t n) { return Regional::Formato(n, "00000000"); }

// The embedded file sums the stock rows of the article itself: SQLite would
// read every stock row to group the balance view before picking the article,
// and the save checks the stock of every line. A server keeps its own view.
bool ArchivoEmbebido() { return dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()) != nullptr; }

}  // namespace

std::string Stock::AsignarNumeroComprobante(std::string_view TC, std::string& Sucursal,
                                            std::string& Letra) {
  Pasos p("AsignarNumeroComprobante", ReportaDatos());
  std::string numero;
  std::string identidad;
  p([&] {
    const Connection& cnn = Db().gCnn;
    const bool conTalonario =
        !TextoRecortado(Db().DatosTabla("V_TA_CPTE", TC, "CODIGO", "CODIGO", DB_Dll::kTexto))
             .empty();
    if (conTalonario && cnn.State() == ad::StateOpen && cnn.NivelTransaccion() > 0) {
      // Inside the save's transaction the number range is written first, so
      // a second terminal waits for this one and never takes the same number.
      if (!ast::TomaNumeroComprobante(TC, Sucursal, numero, Letra, false, gUnidadNegocio, false))
        throw ErrorEjecucion(
            5, "No se pudo tomar el número del comprobante de stock " + std::string(TC));
    } else {
      bool modifica = false;
      ast::Obtener_Nro_Comprobante(TC, Sucursal, numero, Letra, modifica, true, {}, gUnidadNegocio,
                                   false);
    }
  });
  Recordset rs;
  bool usado = false;
  p([&] {
    usado = Abre(rs, "SELECT TC,IDCOMPROBANTE From V_MV_STOCK  with(nolock) WHERE TC = " + Q(TC) +
                         " AND IDCOMPROBANTE = " + Q(Sucursal + numero + Letra));
  });
  if (usado) {
    p([&] {
      const bool hay = Abre(rs,
                            "SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_STOCK  with(nolock) "
                            "WHERE TC = " +
                                Q(TC) + " AND SUBSTRING(IDCOMPROBANTE, 1, 4)= " + Q(Sucursal) +
                                " AND SUBSTRING(IDCOMPROBANTE, 13, 1)= " + Q(Letra));
      const std::string ultimo = hay ? Texto(rs("ULTIMO").Value()) : std::string();
      numero = ultimo.empty() ? "00000001"
                              : Ocho(static_cast<int64_t>(ValorNumerico(ultimo.substr(4, 8))) + 1);
    });
  }
  p([&] {
    Db().CierraRecordset(rs);
    identidad = Sucursal + numero + Letra;
  });
  return p.Abandonada() ? std::string() : identidad;
}

bool Stock::ArticuloTieneLotes(std::string IdArticulo, std::string_view Deposito,
                               std::vector<RegCodigoCantidad>& Lotes, double Cantidad) {
  if (Iguales(Recorta(Deposito), kDelGrid)) return false;
  Pasos p("ArticuloTieneLotes", ReportaDatos());
  bool hay = false;
  Recordset rs;
  // The deposit may come as a code or as the literal the stock writer made
  // of it; either way it reaches the statement as one quoted literal.
  std::string deposito = Recorta(Deposito);
  if (deposito.size() >= 2 && deposito.front() == '\'' && deposito.back() == '\'')
    deposito = deposito.substr(1, deposito.size() - 2);
  p([&] {
    hay = Abre(rs,
               "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = " + Q(Ajusta(IdArticulo, 25)) +
                   " AND CANTIDAD > 0  AND IDDEPOSITO = " + Q(Ajusta(deposito, 4)) +
                   " and not nrolote is null ORDER BY NROLOTE");
  });
  if (!p) return false;
  Lotes.assign(1, RegCodigoCantidad{});
  double tomado = 0;
  p([&] {
    for (; !rs.Eof(); rs.MoveNext()) {
      RegCodigoCantidad& r = Lotes.back();
      r.Codigo = Texto(rs("NroLote").Value());
      r.Unidad.clear();
      const double resto = NumeroDe(rs("Cantidad").Value());
      if (tomado + resto > Cantidad) {
        r.Cantidad = Cantidad - tomado;
        tomado = Cantidad;
        break;
      }
      r.Cantidad = resto;
      tomado += resto;
      Lotes.emplace_back();
    }
    if (Cantidad > tomado) Lotes.push_back(RegCodigoCantidad{"", "", Cantidad - tomado});
  });
  p([&] { Db().CierraRecordset(rs); });
  return hay;
}

bool Stock::IdArticuloTieneInsumos(std::string IdArticulo, std::vector<RegCodigoCantidad>& Insumos,
                                   bool SoloPrueba) {
  Pasos p("IdArticuloTieneInsumos", ReportaDatos());
  bool hay = false;
  Recordset rs;
  p([&] {
    hay = Abre(rs, "SELECT * FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO = " +
                       Q(Ajusta(IdArticulo, 25)) + " ORDER BY ID");
  });
  if (!p) return false;
  Insumos.assign(1, RegCodigoCantidad{});
  if (hay && !SoloPrueba) {
    p([&] {
      for (; !rs.Eof(); rs.MoveNext()) {
        RegCodigoCantidad& r = Insumos.back();
        r.Codigo = Texto(rs("IdArticuloInsumo").Value());
        r.Unidad = Texto(rs("IdUnidadInsumo").Value());
        r.Cantidad = NumeroDe(rs("Cantidad").Value());
        Insumos.emplace_back();
      }
    });
  }
  p([&] { Db().CierraRecordset(rs); });
  return hay;
}

std::string Stock::UnidadDelArticulo(std::string_view IdArticulo) {
  Recordset rs;
  if (!Abre(rs, "SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = " +
                    Q(gUtil().CompletaCodigo(IdArticulo, 25)))) {
    throw ErrorEjecucion(3021, "El artículo " + Recorta(IdArticulo) + " no existe");
  }
  return TextoRecortado(rs("IDUNIDAD").Value());
}

bool Stock::IdArticuloTieneEquivalencias(std::string_view IdArticulo, std::string_view Unidad1,
                                         std::string& Operador, std::string& Unidad2,
                                         double& Coeficiente, bool& SinUnidad) {
  Pasos p("IdArticuloTieneEquivalencias", ReportaDatos());
  bool hay = false;
  Coeficiente = 0;
  SinUnidad = false;
  std::string unidad;
  p([&] { unidad = Unidad2.empty() ? UnidadDelArticulo(IdArticulo) : Unidad2; });
  if (!p) return false;
  if (Recorta(unidad).empty()) {
    SinUnidad = true;
    return false;
  }
  Unidad2 = unidad;
  const auto busca = [&](std::string_view u, std::string_view ue) {
    Recordset rs;
    const bool fila = Abre(
        rs,
        "SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = " + Q(Ajusta(IdArticulo, 25)) +
            " AND IDUNIDAD = " + Q(Ajusta(u, 4)) + " AND IDUNIDAD_EQUIV = " + Q(Ajusta(ue, 4)));
    if (fila) Coeficiente = NumeroDe(rs("Coeficiente").Value());
    return fila;
  };
  p([&] {
    if (busca(unidad, Unidad1)) {
      Operador = "/";
      hay = true;
    } else if (busca(Unidad1, unidad)) {
      Operador = "*";
      hay = true;
    }
  });
  return hay;
}

namespace {

// A quantity divided by an equivalence coefficient; a coefficient of 0 is
// the error a division by zero raises.
double Divide(double cantidad, double coeficiente) {
  if (coeficiente == 0)
    throw ErrorEjecucion(11, "División por cero: coeficiente de equivalencia 0");
  return cantidad / coeficiente;
}

}  // namespace

double Stock::CantidadAUnidadBase(std::string_view IdArticulo, std::string& UnidadCantidad,
                                  double Cantidad, std::string_view UnidadDestino) {
  if (Cantidad == 0) return 0;
  if (Iguales(UnidadCantidad, UnidadDestino)) return Cantidad;
  std::string operador;
  double coef = 0;
  bool sinUnidad = false;
  if (!IdArticuloTieneEquivalencias(IdArticulo, UnidadDestino, operador, UnidadCantidad, coef,
                                    sinUnidad)) {
    return 0;
  }
  const double r = operador == "*" ? Divide(Cantidad, coef) : Cantidad * coef;
  return TipoImporte::FromDouble(r).ToDouble();
}

double Stock::CantidadEnUnidadEquivalente(std::string_view IdArticulo, std::string& UnidadDestino,
                                          double Cantidad, std::string_view UnidadCantidad) {
  if (Cantidad == 0) return 0;
  if (Iguales(UnidadDestino, UnidadCantidad)) return Cantidad;
  std::string operador;
  double coef = 0;
  bool sinUnidad = false;
  if (!IdArticuloTieneEquivalencias(IdArticulo, UnidadCantidad, operador, UnidadDestino, coef,
                                    sinUnidad)) {
    return Cantidad;
  }
  return operador == "*" ? Cantidad * coef : Divide(Cantidad, coef);
}

TipoImporte Stock::AplicaCoeficienteImporte(TipoImporte Importe, std::string_view Operador,
                                            double Coeficiente) {
  if (Coeficiente == 0 || Importe == 0) return Importe;
  if (Operador == "*") return Importe * Coeficiente;
  if (Operador == "/") return Importe / Coeficiente;
  return TipoImporte();
}

double Stock::ControlStock(std::string_view Deposito, std::string_view IdArticulo,
                           std::string_view Unidad) {
  if (Recorta(IdArticulo).empty()) return 0;
  Pasos p("ControlStock", ReportaDatos());
  const std::string a = Q(gUtil().CompletaCodigo(IdArticulo, 25));
  const std::string u = Q(gUtil().CompletaCodigo(Unidad, 4));
  const std::string d = Q(gUtil().CompletaCodigo(Deposito, 4));
  std::string sql;
  if (gUsaStockUdKg) {
    sql = "SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = " + a +
          " AND IDDEPOSITO = " + d;
  } else if (ArchivoEmbebido()) {
    // The kept balance (moved by the stock rows' triggers), read by its key.
    sql = "SELECT SUM(STOCK) AS STOCK FROM STK_SALDOS_GUARDADOS WHERE IDARTICULO = " + a +
          " AND EQUIVALENCIA = " + u;
    if (!Recorta(Deposito).empty()) sql += " AND IDDEPOSITO = " + d;
  } else if (!Recorta(Deposito).empty()) {
    sql = "SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = " + a +
          " AND EQUIVALENCIA = " + u + " AND IDDEPOSITO = " + d;
  } else {
    sql = "SELECT SUM(STOCK) AS STOCK  FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = " +
          a + " AND EQUIVALENCIA = " + u + " ";
  }
  double stock = 0;
  p([&] {
    Recordset rs;
    if (Abre(rs, sql)) stock = NumeroDe(rs("STOCK").Value());
  });
  return stock;
}

void Stock::ActualizaCantidadesEquivalentesFila(TablaCeldas& Grilla) {
  namespace C = ColArticulos;
  const int f = Grilla.Row();
  const std::string articulo = Grilla.TextMatrix(f, C::IdArticulo);
  const double cantidad = gUtil().TextoAMoneda(Grilla.TextMatrix(f, C::Cantidad)).ToDouble();
  const auto convertida = [&](const std::string& unidad) {
    std::string desde = Recorta(Grilla.TextMatrix(f, C::IdUnidad));
    return Regional::TextoDoble(CantidadAUnidadBase(articulo, desde, cantidad, unidad));
  };
  const std::string& u9 = Grilla.TextMatrix(f, C::IdUnidadBase);
  const bool mismaUnidad = Iguales(Grilla.TextMatrix(f, C::IdUnidad), u9);
  if (Grilla.TextMatrix(f, C::PideEquivalencia) != "-1") {
    Grilla.SetTextMatrix(
        f, C::Bultos,
        !Iguales(u9, gUnidadBL) ? convertida(gUnidadBL) : Grilla.TextMatrix(f, C::CantidadEquiv));
  }
  const auto medida = [&](int col, const std::string& unidad) {
    if (!Iguales(u9, unidad)) {
      Grilla.SetTextMatrix(f, col, convertida(unidad));
    } else {
      Grilla.SetTextMatrix(
          f, col,
          mismaUnidad ? Grilla.TextMatrix(f, C::Cantidad) : Grilla.TextMatrix(f, C::CantidadEquiv));
    }
  };
  medida(C::VolumenM3, gUnidadM3);
  medida(C::PesoKG, gUnidadKG);
}
