// The steps of one stored article line, in their fixed order, each writing
// the articles grid's last row r: the row; the pending and applied
// quantities; the business unit, code, description and unit; the quantities;
// the unit price and the price with VAT; discount, list, loan mark and
// deposit; the article's master data; the unit equivalence; cost and amounts
// (converted on request); the VAT-included prices; lots, series and origin;
// exemption, VAT rate and line total; the timber measures with the merge of
// an equal timber line; the closing steps.
//
// Quantities of one article shared by several lines: what is pending (or
// already applied) of the article on the whole voucher is shared over its
// lines in their order, each line taking at most its own quantity, so that
// an article ordered on two lines keeps the pending quantity of both.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "loaders/carga_comprobante_p.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"

namespace C = ColArticulos;

namespace {

std::string Q(const std::string& v) { return DB_Dll::SQLValue(v); }
std::string T(const Variant& v) { return Recorta(gUtil().NuloATexto(v)); }
std::string T(double d) { return T(Variant(d)); }
double M(const std::string& texto) { return gUtil().TextoAMoneda(texto).ToDouble(); }
bool Es(const std::string& a, const char* b) { return IgualesSinCaso(Recorta(a), b); }
// A type code as the caller passed it, blanks included (" RM" is not "RM").
bool Tal(const std::string& a, const char* b) { return IgualesSinCaso(a, b); }
std::string ClaveArticulo(const std::string& articulo) { return MayusculasUtf8(Recorta(articulo)); }

// One row of the grid as a table whose current row is that row, for the
// stock module's per-row routine: the grid's own current row (and the
// screen's events on it) stay untouched.
class FilaFija : public TablaCeldas {
 public:
  FilaFija(TablaCeldas& t, int fila) : t_(t), fila_(fila) {}
  int Rows() const override { return t_.Rows(); }
  int Cols() const override { return t_.Cols(); }
  int Row() const override { return fila_; }
  const std::string& TextMatrix(int f, int c) const override { return t_.TextMatrix(f, c); }
  TablaCeldas& SetTextMatrix(int f, int c, const std::string& x) override {
    t_.SetTextMatrix(f, c, x);
    return *this;
  }

 private:
  TablaCeldas& t_;
  int fila_;
};

}  // namespace

// ---- Article master row.

std::string ArticuloCarga::Texto(std::string_view c) const {
  return Fila.Tiene(c) ? gUtil().NuloATexto(Fila[c]) : std::string();
}
bool ArticuloCarga::Nulo(std::string_view c) const {
  return !Fila.Tiene(c) || Fila[c].IsNull() || Fila[c].IsEmpty();
}
bool ArticuloCarga::Si(std::string_view c) const { return !Nulo(c) && Fila[c].ComoBooleano(); }

const ArticuloCarga& CargaEnCurso::Articulo(const std::string& codigo) {
  const std::string k = ClaveArticulo(codigo);
  auto it = articulos_.find(k);
  if (it != articulos_.end()) return it->second;
  ArticuloCarga a;
  std::string cod = gUtil().CompletaCodigo(Recorta(codigo), 25);
  Recordset rs;
  bool porBarra = false;
  std::string descripcion, unidad, lote;
  double cantidad = 0;
  TipoImporte precio;
  int16_t aviso = 1;
  a.Encontrado = ModGlobalConsultas::BuscaArticuloCodigo(
      cod, rs, true, porBarra, descripcion, "", unidad, "", cantidad, precio, lote, "", aviso);
  a.OtraUnidadNegocio = aviso == 2;
  if (a.Encontrado && rs.State() != ad::StateClosed && !rs.Eof())
    for (long i = 0; i < rs.FieldCount(); ++i) a.Fila.Agrega(rs(i).Name(), rs(i).Value());
  d_.ctx_.Db().CierraRecordset(rs);
  return articulos_.emplace(k, std::move(a)).first->second;
}

std::string CargaEnCurso::DatoTabla(const std::string& tabla, const std::string& buscado,
                                    const std::string& devuelto, const std::string& campo,
                                    const std::string& condicion, bool trim) {
  const std::string k = tabla + '\x1f' + buscado + '\x1f' + devuelto + '\x1f' + campo + '\x1f' +
                        condicion + (trim ? "1" : "0");
  auto it = datosTabla_.find(k);
  if (it != datosTabla_.end()) return it->second;
  const std::string v = gUtil().NuloATexto(
      d_.ctx_.Db().DatosTabla(tabla, buscado, devuelto, campo, DB_Dll::kTexto, condicion, trim));
  return datosTabla_.emplace(k, v).first->second;
}

std::string CargaEnCurso::Letra(const std::string& condicionCliente) {
  if (!condIva_) condIva_ = ModGlobal::Cfg("CONDIVA");
  return ast::ObtieneLetraComprobante(*condIva_, condicionCliente);
}

int CargaEnCurso::R() const { return art_.Rows() - 1; }
void CargaEnCurso::Pon(int col, const std::string& texto) { art_.SetTextMatrix(R(), col, texto); }
const std::string& CargaEnCurso::Celda(int col) const { return art_.TextMatrix(R(), col); }
// Hiding a cell makes it the grid's current cell, its text white (kept).
void CargaEnCurso::Oculta(int col) {
  art_.SetCol(col);
  art_.SetRow(R());
  art_.SetColoresCelda(R(), col, art_.ColorFondoCelda(R(), col), 0xFFFFFF);
}

// ---- Row.

bool CargaEnCurso::FilaYRepetidos(const LineaArticuloComprobante& l) {
  PideDepositoEnCptes = CfgSi("PideDepositoEnCptes");
  // A Null quantity cannot be worked with, nor, when the amounts are
  // converted, a Null amount that is multiplied by the rate: an error of the
  // load, before anything of the line is written. Otherwise a Null price is
  // shown empty and a Null rate leaves the article's own.
  bool nulo = l.Nulo("Cantidad");
  if (a_.ConvertirMoneda)
    for (const char* c : {"Importe", "Costo", "Importe_S_IVA", "Impuestos", "Total"})
      nulo = nulo || l.Nulo(c);
  if (nulo) throw ErrorEjecucion(94, "Uso no válido de Null");
  if (!Recorta(Celda(C::IdArticulo)).empty()) art_.SetRows(art_.Rows() + 1);
  return true;
}

// ---- Pending and applied quantities.

// What the vouchers made from this one took of an article is read through
// those vouchers, by their origin, and the article picked among their lines:
// never through the article's own index, which holds its lines on every
// voucher of the shop's history.
double CargaEnCurso::TomadoDesdeEste(const std::string& desde, const std::string& articulo) {
  const auto filas = FilasDeConexion(d_.ctx_.Db().gCnn)(
      "SELECT SUM(CASE WHEN t.IdArticulo = " + Q(articulo) +
      " THEN t.Cantidad ELSE 0 END) AS Tomado FROM V_MV_CPTE c JOIN V_MV_CPTEINSUMOS t ON "
      "t.TC = c.TC AND t.IdComprobante = c.IDCOMPROBANTE AND t.IdComplemento = c.IDCOMPLEMENTO "
      "WHERE " +
      desde + " AND c.COMPROBANTEORIGEN = " + Q(Clave) + " AND COALESCE(c.ANULADA, 0) = 0");
  // Nothing taken: 0.
  if (filas.empty()) return 0;
  return gUtil().TextoAMoneda(gUtil().NuloATexto(filas.front()["Tomado"])).ToDouble();
}

// What the vouchers made from a delivery note or an order took of an
// article: the sum the view VT_V_MV_INSUMOS_APLICACION gives, which SQLite
// would reach by grouping every voucher that has an origin first.
double CargaEnCurso::CantidadAplicadaVista(const LineaArticuloComprobante& l) {
  return TomadoDesdeEste("(c.TCORIGEN = 'RM' or c.TCORIGEN = 'NP')",
                         gUtil().CompletaCodigo(l.IdArticulo, 25));
}

// What the invoices made from a quotation took of an article: the same
// measure by which the save finishes the quotation once they took all of it.
double CargaEnCurso::CantidadFacturadaPresupuesto(const LineaArticuloComprobante& l) {
  return TomadoDesdeEste("c.TCORIGEN = " + Q(gUtil().CompletaCodigo("PR", 4)) +
                             " AND c.TC IN ('FC', 'TKFC', 'TK', 'FP')",
                         gUtil().CompletaCodigo(Recorta(l.IdArticulo), 25));
}

bool CargaEnCurso::NotaDeFactura() const {
  return !a_.Compras && (Es(a_.CpteDestino, "NC") || Es(a_.CpteDestino, "NCFP")) &&
         (Es(a_.TC, "FC") || Es(a_.TC, "FP") || Es(a_.TC, "TK") || Es(a_.TC, "TKFC"));
}

// The notes name the invoice as their origin, by its type and key.
double CargaEnCurso::CantidadAcreditada(const LineaArticuloComprobante& l) {
  return TomadoDesdeEste("c.TCORIGEN = " + Q(TcFijo) + " AND c.TC IN ('NC', 'NCFP')",
                         gUtil().CompletaCodigo(Recorta(l.IdArticulo), 25));
}

void CargaEnCurso::Cantidades(const LineaArticuloComprobante& l) {
  CantAplicada = 0;
  CantPendiente = 0;
  const double q = l.Cantidad;
  const std::string tc = Recorta(a_.TC);
  const std::string reparto = cpte_.Texto("IdReparto");
  const bool hayReparto = !reparto.empty();
  const long idReparto = hayReparto ? gUtil().TextoALargo(reparto) : 0;
  const bool consolidado = hayReparto && idReparto == -1;
  const std::string k = ClaveArticulo(l.IdArticulo);

  // What is still pending of the article on the voucher, shared over its lines.
  const auto pendiente = [&](bool tope) {
    auto it = pendientes_.find(k);
    if (it == pendientes_.end()) {
      double entregado = 0;
      if (!stock_) stock_ = std::make_unique<ClsCmnCptes>();
      const double p = stock_->CantRepartoPend(tc, Clave, l.IdArticulo, entregado);
      it = pendientes_.emplace(k, std::make_pair(p, entregado)).first;
    }
    CantEntregada = it->second.second;
    if (!tope) return it->second.first;
    // What was delivered covers the lines in their order; each line keeps
    // pending what its own quantity has beyond that.
    const double cubierto = q > 0 ? std::min(std::max(it->second.second, 0.0), q) : 0.0;
    it->second.second -= cubierto;
    return q - cubierto;
  };
  // What later vouchers applied of the article (as `leer` reads it), shared
  // over its lines.
  const auto aplicada = [&](auto leer) {
    auto it = aplicadas_.find(k);
    if (it == aplicadas_.end()) it = aplicadas_.emplace(k, leer()).first;
    const double toma = q > 0 ? std::min(it->second, q) : 0.0;
    it->second -= toma;
    return toma;
  };

  if (!a_.Compras && !DescargaStockRemitos && EntregaParcialRemito &&
      (Es(tc, "RM") || Es(tc, "NP"))) {
    if (consolidado) {
      // A line of goods taken back on a delivery note keeps its own quantity,
      // on every variant of the program.
      const double enVoucher = pendiente(false);
      if (q < 0 && Tal(a_.TC, "RM") && enVoucher == 0) {
        CantAplicada = 0;
        CantPendiente = q;
      } else if (EsVariante(VariantePrograma::EntregaEnComprobante)) {
        CantPendiente = enVoucher;
        CantAplicada = CantEntregada;
      } else {
        CantPendiente = pendiente(true);
        CantAplicada = q - CantPendiente;
      }
    } else {
      CantAplicada = aplicada([&] { return CantidadAplicadaVista(l); });
    }
  } else if (!a_.Compras && (Es(tc, "FC") || Es(tc, "FP"))) {
    CantPendiente = q;
    if (consolidado) {
      CantPendiente = pendiente(true);
      CantAplicada = q - CantPendiente;
    }
  } else if (!a_.Compras) {
    if (consolidado && !DescargaStockRemitos) {
      CantPendiente = pendiente(true);
      CantAplicada = q - CantPendiente;
    } else if (consolidado && Tal(a_.TC, "PR")) {
      if (l.CantidadPreparada) {
        CantPendiente = std::min(q - *l.CantidadPreparada, q);
        CantAplicada = *l.CantidadPreparada;
      } else {
        CantPendiente = q;
      }
    } else if (hayReparto && idReparto == 0) {
      const double aFacturar = l.CantidadAFacturar ? *l.CantidadAFacturar : 0;
      if (l.CantidadPreparada && aFacturar > 0) {
        CantAplicada = q - aFacturar;
        CantPendiente = q - *l.CantidadPreparada;
      } else if (l.CantidadPreparada) {
        CantPendiente = std::min(q - *l.CantidadPreparada, q);
        CantAplicada = *l.CantidadPreparada;
      } else {
        CantPendiente = q;
      }
    }
  }
  // A quotation invoiced in part comes back with what its invoices left of
  // it: what they took is never loaded to be invoiced again.
  if (!a_.Compras && Es(tc, "PR")) {
    const double facturada = aplicada([&] { return CantidadFacturadaPresupuesto(l); });
    if (facturada > CantAplicada) CantAplicada = facturada;
    if (CantPendiente > q - facturada) CantPendiente = q - facturada;
  }
  if (EsVariante(VariantePrograma::SoloEntrega) && Tal(a_.TC, "RM") && Tal(a_.CpteDestino, "FC"))
    CantAplicada = CantidadAplicadaVista(l);
  // An invoice credited comes with what is still to credit: what earlier
  // notes returned of an article is never credited again.
  if (NotaDeFactura()) {
    CantAplicada = aplicada([&] { return CantidadAcreditada(l); });
    PorAcreditar += std::max(q - CantAplicada, 0.0);
  }
}

// ---- Business unit, code, description and unit.

// An order line taken in another unit of an article kept in kilograms comes
// in kilograms, unless the order itself is being modified. Only when a
// kilogram unit is configured: without one, a line with no base unit stored
// would match the empty unit and come with no unit and no quantity.
bool CargaEnCurso::EnKilos(const LineaArticuloComprobante& l) const {
  const std::string kg = Recorta(d_.ctx_.unidadKG);
  return !kg.empty() && Es(l.TC, "NP") && IgualesSinCaso(Recorta(l.IdUnidadBase), kg) &&
         !IgualesSinCaso(Recorta(l.IdUnidad), kg) && !a_.esModificacion;
}

bool CargaEnCurso::UnidadNegocioYCodigo(const LineaArticuloComprobante& l) {
  MarcaUnidadNegocio = 1;
  articulo_ = &Articulo(l.IdArticulo);
  // An article removed from the master since the voucher was stored loads
  // with the line's own code and description (its master data read empty);
  // a new voucher made from it is refused by the save's checks.
  if (articulo_->OtraUnidadNegocio && !Es(a_.CpteDestino, "FP") && !Es(a_.CpteDestino, "NCFP") &&
      !a_.MismoComprobante) {
    MarcaUnidadNegocio = 2;
    // A line left out does not count against the line limit.
    if (LineasCargadas > 0) --LineasCargadas;
    return false;
  }
  // The code cell holds the key as the article look-up resolved it, as a
  // typed or scanned line holds it, so that the readers of the cell that
  // compare it as it is (the lot prompt among them) take a loaded line and a
  // typed one of the same article alike. An article no longer in the master
  // keeps the line's own code.
  const std::string resuelto = articulo_->Encontrado ? articulo_->Texto("IdArticulo") : "";
  Pon(C::IdArticulo, Recorta(resuelto).empty() ? Recorta(l.IdArticulo) : resuelto);
  Pon(C::Descripcion, Recorta(l.Descripcion));
  Pon(C::IdUnidad, EnKilos(l) ? l.IdUnidadBase : l.IdUnidad);
  Pon(C::UnidadAnterior, l.IdUnidad);
  return true;
}

// ---- Quantities.

void CargaEnCurso::CantidadesLinea(const LineaArticuloComprobante& l) {
  const double q = l.Cantidad;
  Pon(C::SecuenciaOrigen, Recorta(l.Texto("Secuencia")));
  // A credit note made from a delivery note credits what the note took back
  // less what it delivered: every line comes in turned, a returned line
  // (negative on the note) positive and a line the same note delivered (an
  // exchange) negative. Goods on loan coming back turn every line as well.
  if (Tal(a_.TC, "RM") && (Tal(a_.CpteDestino, "NC") || Tal(a_.CpteDestino, "NCFP")))
    EsDevolucion = true;
  if (EsDevolucion) {
    CantAplicada = -CantAplicada;
    Pon(C::Cantidad, T(-q - CantAplicada));
  } else {
    if (EsVariante(VariantePrograma::EntregaEnComprobante)) {
      Pon(C::Cantidad, T(CantPendiente));
    } else if (EnKilos(l)) {
      Pon(C::Cantidad, Recorta(l.Texto("CANT_KG")));
      Pon(C::CantidadEquiv, Recorta(l.Texto("CANT_KG")));
    } else {
      Pon(C::Cantidad, T(q - CantAplicada));
    }
    if (M(Celda(C::Cantidad)) < 0 && !(q < 0 && Tal(a_.TC, "RM") && CantAplicada == 0))
      Pon(C::Cantidad, "0");
  }
  Pon(C::IdUnidadBase, l.IdUnidadBase);
  if (EsVariante(VariantePrograma::EntregaEnComprobante))
    Pon(C::CantidadEquiv, T(CantPendiente));
  else if (EsVariante(VariantePrograma::SoloEntrega))
    Pon(C::CantidadEquiv, Celda(C::Cantidad));
  else if (M(Celda(C::CantidadEquiv)) == 0)
    Pon(C::CantidadEquiv, Recorta(l.Texto("CantidadUD")));
}

// ---- Unit price and price with VAT.

void CargaEnCurso::Precio(const LineaArticuloComprobante& l) {
  const double importe = l.Precio.ToDouble();
  if (a_.ConvertirMoneda)
    Pon(C::Importe, T(importe * cotizacion_));
  else if (Recorta(cpte_.CondicionIva) == "1" && !l.Nulo("Importe") && !l.Nulo("Importe_S_IVA") &&
           l.Precio > l.PrecioSinIva && !PreciosFinales)
    Pon(C::Importe, Recorta(l.Texto("Importe_S_IVA")));
  else
    Pon(C::Importe, Recorta(l.Texto("Importe")));
  if (l.Nulo("Exento") || l.Exento) return;
  if (Letra(cpte_.Texto("CondicionIva")) != "B") return;
  if (a_.ConvertirMoneda)
    Pon(C::PrecioConIVA, T(importe * cotizacion_));
  else if (PreciosFinales)
    Pon(C::PrecioConIVA, l.Nulo("Importe") || l.Nulo("Impuestos")
                             ? std::string()
                             : T(Variant(l.Precio - l.Impuestos)));
  else
    Pon(C::PrecioConIVA, Recorta(l.Texto("Importe")));
}

// ---- Discount, price list, loan mark and deposit.

void CargaEnCurso::Condiciones(const LineaArticuloComprobante& l) {
  if (EsSistemaCompras) return;
  Pon(C::PorcDto, Recorta(l.Texto("PorcDto")));
  Pon(C::IdLista, l.IdLista);
  const std::string comodato = cpte_.Texto("EnComodato");
  const bool enComodato = !comodato.empty() && cpte_.Fila["EnComodato"].ComoBooleano();
  Pon(C::EnComodato, enComodato ? "1" : "0");
  if (PideDepositoEnCptes) Pon(C::IdDeposito, l.IdDeposito);
}

// ---- The article's master data.

void CargaEnCurso::DatosArticulo(const LineaArticuloComprobante& l) {
  const ArticuloCarga& a = *articulo_;
  // An article the master no longer holds: none of its cells is written,
  // not even the former price.
  if (!a.Encontrado) return;
  const auto bandera = [](bool b) { return std::string(b ? "-1" : "0"); };
  Pon(C::DescripcionTipo, Recorta(DatoTabla("V_TA_TipoArticulo", Recorta(a.Texto("idTipo")),
                                            "Descripcion", "IdTipo", "", true)));
  Pon(C::Presentacion, Recorta(a.Texto("Presentacion")));
  Pon(C::Exento, bandera(a.Si("Exento")));
  Pon(C::PideSerie, bandera(a.Si("UsaSerie")));
  Pon(C::PideLote,
      bandera(a.Si("UsaLote") || d_.ctx_.loteAutomaticoIng || d_.ctx_.loteAutomaticoIngOP));
  Pon(C::Perecedero, bandera(a.Si("Perecedero")));
  Pon(C::CantidadUD, "1");
  Pon(C::TipoCoeficiente, "*");
  Pon(C::UsaTalle, bandera(a.Si("UsaTalle")));
  Pon(C::PideEquivalencia, bandera(a.Si("PIDEEQUIVALENCIA")));
  Pon(C::Pesable, bandera(a.Si("pesable")));
  Pon(C::CodigoBarra, Recorta(a.Texto("codigobarra")));
  Pon(C::CuentaContable, Recorta(a.Texto("CuentaContable")));
  Pon(C::CodProveedor, Recorta(a.Texto("codigoArtProveedor")));
  const std::string tasa = a.Texto("TasaIVA");
  Pon(C::AlicIVA, tasa);
  if (M(tasa) == 0 && !(Es(a_.TC, "NP") && EsVariante(VariantePrograma::PedidoAProforma)))
    Pon(C::AlicIVA, T(d_.alicIvaGeneral_));
  Pon(C::PrecioOld, Recorta(l.Texto("Importe_S_IVA")));
}

// ---- Unit equivalence, base unit and presentation.

void CargaEnCurso::Equivalencia(const LineaArticuloComprobante& l) {
  const char* e = EsSistemaCompras ? "Equiv_UDBase" : "CantidadUd";
  if (l.Nulo(e))
    Pon(C::CantidadUD, "1");
  else if (!l.Nulo("IdUnidad") && !l.Nulo("IdUnidadBase") &&
           !IgualesSinCaso(l.Texto("IdUnidad"), l.Texto("IdUnidadBase")))
    Pon(C::CantidadUD, Recorta(l.Texto(e)));
  Pon(C::UnidadBaseArticulo, l.Nulo("IdUnidadBase") ? Celda(C::IdUnidad) : l.IdUnidadBase);
  if (!l.Nulo("Presentacion")) Pon(C::Presentacion, Recorta(l.Texto("Presentacion")));
}

// ---- Cost and amounts.

void CargaEnCurso::Importes(const LineaArticuloComprobante& l) {
  if (a_.ConvertirMoneda) {
    const double r = cotizacion_;
    Pon(C::Costo, T(l.Costo.ToDouble() * r));
    Pon(C::Importe_S_IVA, T(l.PrecioSinIva.ToDouble() * r));
    Pon(C::Impuestos, T(l.Impuestos.ToDouble() * r));
    Pon(C::ITC, T(l.Itc.ToDouble() * r));
    Pon(C::Total, T(l.Total.ToDouble() * r));
    return;
  }
  Pon(C::Costo, EsSistemaCompras
                    ? DatoTabla("V_MA_ARTICULOS", l.IdArticulo, "Costo", "IdArticulo", "", true)
                    : Recorta(l.Texto("Costo")));
  Pon(C::Importe_S_IVA, Recorta(l.Texto("Importe_S_IVA")));
  Pon(C::Impuestos, Recorta(l.Texto("Impuestos")));
  Pon(C::ITC, Recorta(l.Texto("ITC")));
  Pon(C::Total, Recorta(l.Texto("Total")));
}

// ---- VAT-included prices (not with conversion, not for purchases).

void CargaEnCurso::PreciosConIva(const LineaArticuloComprobante& l) {
  if (a_.ConvertirMoneda || EsSistemaCompras) return;
  const double cantidad = l.Cantidad;
  const auto cociente = [&](TipoImporte total) {
    return ModGlobal::FmtMoneda(T(total.ToDouble() / cantidad), Variant(-1), false);
  };
  if (!l.Nulo("IdLista")) {
    const std::string k = ClaveArticulo(l.IdArticulo) + "|" + ClaveArticulo(l.IdLista);
    auto it = conIva_.find(k);
    if (it == conIva_.end()) {
      const auto filas = FilasDeConexion(d_.ctx_.Db().gCnn)(
          "SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = " + Q(l.IdArticulo) +
          " AND IDLISTA = " + Q(gUtil().CompletaCodigo(l.IdLista, 4)) + " AND TIPOLISTA = 'V'");
      const bool si = !filas.empty() && !filas.front()["CONIVA"].IsNull() &&
                      filas.front()["CONIVA"].ComoBooleano();
      it = conIva_.emplace(k, si).first;
    }
    Pon(C::ListaConIVA, it->second ? "-1" : "0");
    if (Es(a_.TC, "FC") && Es(a_.CpteDestino, "NC")) return;
    // A price stored without VAT, under a final total above the line amount:
    // the total and the price come from the final total. A Null total
    // rewrites nothing.
    if (PreciosFinales && !l.Nulo("Total") && !l.Nulo("TotalFinal") && !l.Nulo("Importe") &&
        !l.Nulo("Importe_S_IVA") && l.Precio == l.PrecioSinIva &&
        std::abs(l.TotalFinal.ToDouble()) > std::abs(l.Total.ToDouble())) {
      Pon(C::Total, Recorta(l.Texto("TotalFinal")));
      // A line of quantity 0 has no unit price to work out: it keeps its own.
      if (cantidad != 0) Pon(C::Importe, cociente(l.TotalFinal));
    }
    return;
  }
  if (!PreciosFinales) return;
  Pon(C::Total, Recorta(l.Texto("TotalFinal")));
  if (cantidad == 0) return;
  // The unit price comes from the final total, as the line's total does, so
  // the two agree and a later change of the line keeps its VAT. A discounted
  // positive line keeps its price before the discount (the final total is
  // already discounted, so the discount would count twice).
  if (l.Total > TipoImporte() && l.PorcDto > 0) return;
  Pon(C::Importe, cociente(l.TotalFinal));
}

// ---- Lots, series and origin.

void CargaEnCurso::LotesYSeries(const LineaArticuloComprobante& l) {
  if (Es(a_.TC, "NP")) return;
  Pon(C::NroLote, Recorta(l.NroLote));
  if (Celda(C::Perecedero) == "-1" && EsSistemaCompras && Recorta(Celda(C::NroLote)).empty())
    Pon(C::NroLote,
        DatoTabla("V_MV_STOCK", gUtil().CompletaCodigo(Recorta(Celda(C::IdArticulo)), 25),
                  "NROLOTE", "idarticulo",
                  " TC = " + Q(a_.TC) + " AND IDCOMPROBANTE = " + Q(a_.SucNroLetra), false));
  Pon(C::NroSerie, Recorta(l.NroSerie));
  Pon(C::LoteAduana, l.ControladoPor);
  Pon(C::IdOrigen, l.IdOrigen);
  if (!EsSistemaCompras) Posiciones(l);
}

// The positions a line took its goods from, as its stock rows keep them,
// back into its position list: the line whose quantity they add up to
// takes them (the first such line of the article).
void CargaEnCurso::Posiciones(const LineaArticuloComprobante& l) {
  if (!posiciones_) {
    posiciones_.emplace();
    const auto filas = FilasDeConexion(d_.ctx_.Db().gCnn)(
        "SELECT IDARTICULO, TRIM(IdPosicion) AS POSICION, NroLote, SUM(CANTIDAD) AS CANTIDAD "
        "FROM V_MV_STOCK WHERE TC = " +
        Q(TcFijo) + " AND IDCOMPROBANTE = " + Q(Clave) +
        " AND COALESCE(ANULADO, 0) = 0 AND NULLIF(TRIM(IdPosicion), '') IS NOT NULL GROUP BY "
        "IDARTICULO, TRIM(IdPosicion), NroLote ORDER BY MIN(SECUENCIA)");
    for (const FilaDatos& f : filas) {
      PosicionesArticulo& p = (*posiciones_)[ClaveArticulo(gUtil().NuloATexto(f["IDARTICULO"]))];
      const double q = std::abs(f["CANTIDAD"].ComoDoble());
      if (p.posiciones.empty()) p.posiciones = "|";
      p.posiciones += T(f["POSICION"]) + "*" + T(q) + "|";
      p.lotes += (p.lotes.empty() ? "|" : "") + T(f["NroLote"]) + "|";
      p.suma += q;
    }
  }
  auto it = posiciones_->find(ClaveArticulo(l.IdArticulo));
  if (it == posiciones_->end() || std::abs(it->second.suma - std::abs(l.Cantidad)) > 0.00005)
    return;
  Pon(C::Posiciones, it->second.posiciones);
  bool conLotes = false;
  for (char c : it->second.lotes) conLotes = conLotes || (c != '|' && c != ' ');
  if (Recorta(Celda(C::NroLote)).empty() && conLotes) Pon(C::NroLote, it->second.lotes);
  posiciones_->erase(it);
}

// ---- Exemption, VAT rate, line total and purchase data.

void CargaEnCurso::IvaYTotal(const LineaArticuloComprobante& l) {
  Pon(C::Exento, l.Exento ? "-1" : "0");
  const double cantidad = gUtil().TextoADoble(Celda(C::Cantidad));
  const auto sumaImpuestos = [&] {
    return M(Celda(C::Total)) + cantidad * M(Celda(C::Impuestos)) + M(Celda(C::ITC)) * cantidad;
  };
  if (!EsSistemaCompras) {
    // A reloaded line stored with no rate keeps its article's; a copied
    // line takes the stored one, unless none was stored (Null).
    const std::string alic = Recorta(l.Texto("AlicIVA"));
    if ((a_.CopiaDeOrigen && !l.Nulo("AlicIVA")) || M(alic) > 0) Pon(C::AlicIVA, alic);
    if (PreciosFinales)
      Pon(C::TotalMostrado, T(Variant(gUtil().TextoAMoneda(Celda(C::Total)))));
    else
      Pon(C::TotalMostrado, T(sumaImpuestos()));
  } else {
    if (!l.Nulo("Precio_Lista"))
      Pon(C::Auxiliar79, a_.ConvertirMoneda
                             ? T(gUtil().TextoADoble(l.Texto("Precio_Lista")) * cotizacion_)
                             : l.Texto("Precio_Lista"));
    Pon(C::TotalMostrado, T(sumaImpuestos()));
    Pon(C::Auxiliar75, l.Texto("CodigoArtProveedor"));
  }
  Pon(C::CantidadOrigen, EsVariante(VariantePrograma::EntregaEnComprobante)
                             ? T(CantPendiente)
                             : T(l.Cantidad - CantAplicada));
  Pon(C::Auxiliar69, Recorta(a_.SucNroLetra));
}

// ---- Timber measures and price unit.

bool CargaEnCurso::Medidas(const LineaArticuloComprobante& l) {
  if (EsSistemaCompras || !d_.ctx_.maderera) return true;
  std::string resp = Recorta(
      DatoTabla("V_MA_ARTICULOS", Recorta(l.IdArticulo), "PIDEMEDIDAS", "IDARTICULO", "", true));
  if (resp.empty()) resp = "FALSO";
  const bool pide = ModGlobal::TextoABooleano(resp, true);
  Pon(C::PideMedidas, pide ? "1" : "0");
  if (pide) {
    Pon(C::Espesor, Recorta(l.Texto("Espesor")));
    Pon(C::Ancho, Recorta(l.Texto("Ancho")));
    Pon(C::UnidadAnterior, l.IdUnidad);
    if (IgualesSinCaso(Celda(C::IdUnidad), d_.ctx_.madTiras))
      Pon(C::CantidadUD, Recorta(l.Texto("Equiv_UDBase")));
    else
      Oculta(C::CantidadUD);
  } else {
    Oculta(C::Espesor);
    Oculta(C::Ancho);
    Oculta(C::CantidadUD);
  }
  Pon(C::UD_PR, l.UdPr);
  Pon(C::IMPORTE_UD, a_.ConvertirMoneda ? T(l.ImporteUd.ToDouble() * cotizacion_)
                                        : Recorta(l.Texto("IMPORTE_UD")));
  return !FusionaMadera();
}

// ---- The merge of an equal timber line into the first equal earlier row.

bool CargaEnCurso::FusionaMadera() {
  const int r = R();
  const int n = art_.Rows() - 2;
  const auto igual = [&](int i, int c) {
    return IgualesSinCaso(Recorta(art_.TextMatrix(i, c)), Recorta(art_.TextMatrix(r, c)));
  };
  if (Recorta(art_.TextMatrix(r, C::IdArticulo)) == "*") return false;
  for (int i = 1; i <= n; ++i) {
    if (!(igual(i, C::IdArticulo) && igual(i, C::IdUnidad) && igual(i, C::Espesor) &&
          igual(i, C::Ancho) && igual(i, C::IMPORTE_UD)))
      continue;
    const auto D = [&](int f, int c) { return gUtil().TextoADoble(art_.TextMatrix(f, c)); };
    const auto Mo = [&](int f, int c) { return gUtil().TextoAMoneda(art_.TextMatrix(f, c)); };
    const double qi = D(i, C::Cantidad), qr = D(r, C::Cantidad);
    // Quantities that cancel out are not merged: the line keeps its row.
    if (qi + qr == 0) return false;
    const std::string numerador = T(D(i, C::CantidadUD) * qi + D(r, C::CantidadUD) * qr);
    const double largo = gUtil().TextoADoble(numerador) / (qi + qr);
    const TipoImporte mi = Mo(i, C::Cantidad), mr = Mo(r, C::Cantidad);
    const double precio =
        (Mo(i, C::Importe) * mi + Mo(r, C::Importe) * mr).ToDouble() / (mi + mr).ToDouble();
    const std::string p = T(Variant(gUtil().TextoAMoneda(T(precio))));
    art_.SetTextMatrix(i, C::CantidadUD, T(largo));
    art_.SetTextMatrix(i, C::LargoAnt, T(Variant(gUtil().TextoAMoneda(T(largo)))));
    art_.SetTextMatrix(i, C::CantidadEquiv,
                       T(Variant(Mo(r, C::CantidadEquiv) + Mo(i, C::CantidadEquiv))));
    art_.SetTextMatrix(i, C::Cantidad, T(Variant(mr + mi)));
    art_.SetTextMatrix(i, C::Importe, p);
    art_.SetTextMatrix(i, C::Importe_S_IVA, p);
    // The merged line sums its totals and what is left to apply, and keeps
    // the lots and series of both.
    for (int c : {C::Total, C::TotalMostrado, C::CantidadOrigen})
      art_.SetTextMatrix(i, c, T(Variant(Mo(r, c) + Mo(i, c))));
    art_.SetTextMatrix(
        i, C::NroLote,
        ClsCmnCptes::UneSerieLote(art_.TextMatrix(i, C::NroLote), art_.TextMatrix(r, C::NroLote)));
    art_.SetTextMatrix(i, C::NroSerie,
                       ClsCmnCptes::UneSerieLote(art_.TextMatrix(i, C::NroSerie),
                                                 art_.TextMatrix(r, C::NroSerie)));
    art_.SetRows(art_.Rows() - 1);
    FilaFija fila(art_, i);
    Stock::ActualizaCantidadesEquivalentesFila(fila);
    fusionada_ = true;
    return true;
  }
  return false;
}

// ---- Closing steps.

void CargaEnCurso::Cierre(const LineaArticuloComprobante& l) {
  const bool kiloBase = Es(l.TC, "NP") && IgualesSinCaso(l.IdUnidadBase, Recorta(d_.ctx_.unidadKG));
  Pon(C::Bultos, kiloBase ? l.Texto("Equiv_UDBase") : l.Texto("Cant_BL"));
  Pon(C::PesoKG, l.Texto("CANT_KG"));
  Pon(C::VolumenM3, l.Texto("CANT_M3"));
  const ArticuloCarga& a = *articulo_;
  if (IgualesSinCaso(a_.CpteDestino, "FP") || IgualesSinCaso(a_.CpteDestino, "NCFP")) {
    const std::string d = Recorta(a.Texto("Descripabrev"));
    if (IgualesSinCaso(d, "PROFORMA"))
      Pon(C::Exento, "1");
    else if (d.size() > 8 && IgualesSinCaso(d.substr(0, 8), "PROFORMA"))
      Pon(C::AlicIVA, d.substr(8));
  }
  if (Recorta(cpte_.CondicionIva) == "3" &&
      IgualesSinCaso(Recorta(a.Texto("procedencia")), "EXENTO LEY"))
    Pon(C::Exento, "1");
  FilaFija fila(art_, R());
  Stock::ActualizaCantidadesEquivalentesFila(fila);
}
