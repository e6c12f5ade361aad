// The article code of an articles line: the code resolved to an article,
// the article admitted or refused for this voucher, the line filled from the
// article record up to its list price, the price placed (a scale label's
// amount divided into quantity and unit price), the line re-totalled, a code
// that finds nothing or is empty, and the common tail (measures, units, the
// copy from an earlier line of the article, the action trail).
#include <cmath>
#include <string>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/grillas_venta.h"
#include "sales/validation/validacion_campo.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/stock.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace validacion_p;
namespace CA = ColArticulos;

namespace {

// The header deposit, else the default deposit of the settings.
std::string DepositoPorDefecto(FrmMvTrakos& f) {
  const std::string cabecera = f.TextoCampo("IdDeposito");
  return Recorta(cabecera).empty() ? Recorta(ModGlobal::Cfg("DEPOSITODEFAULT")) : cabecera;
}

}  // namespace

void ValidacionCampo::ReglaArticulo() {
  codigoArticulo_ = valor_;
  articuloHallado_ = false;
  cantidadCodigo_ = 0;
  importeCodigo_ = TipoImporte();
  f_.CoeficienteEquivalencia = TipoImporte(1);
  if (!codigoArticulo_.empty()) {
    rsArticulo_ = std::make_unique<Recordset>();
    bool porCodigoBarra = f_.Ctrl("ChkCodigoBarra").Value() != 0;
    std::string descripcion, lote;
    int16_t aviso = 0;
    bool etiquetaEnCero = false;
    articuloHallado_ = ModGlobalConsultas::BuscaArticuloCodigo(
        codigoArticulo_, *rsArticulo_, true, porCodigoBarra, descripcion, "", unidadBase_, "",
        cantidadCodigo_, importeCodigo_, lote, "", aviso, &etiquetaEnCero);
    // A scale label of no weight (or no amount) carries nothing to sell: the
    // line would take one unit at the list price, so it is refused and leaves
    // no line behind.
    if (articuloHallado_ && etiquetaEnCero) {
      ModGlobal::LimpiaColumnaGrilla(Articulos(), Articulos().Row(), 1);
      Rechaza("La etiqueta de balanza " + valor_ + " informa " +
              (cantidadCodigo_ == 0 ? "una cantidad" : "un importe") +
              " cero: no se agrega al comprobante");
    }
  }
  // A scale label's amount is in the local currency, the scale's: on a
  // voucher in another it is that amount at the voucher's rate, to four
  // decimals, so the weight is the label's (500,00 pesos are USD 0,4649 at
  // 1.075,50, never USD 500,00 of ham).
  if (articuloHallado_ && !importeCodigo_.EsCero() && EnOtraMoneda() && f_.CotizacionCpte > 0)
    importeCodigo_ = (importeCodigo_ / f_.CotizacionCpte.ToDouble()).Redondea(4);
  // From here on the code is the look-up's: the stored key, blanks and all,
  // which the line's cell and the code box show as they are.
  if (articuloHallado_) ArticuloEncontrado();
  ColocaPrecio();
}

void ValidacionCampo::ArticuloEncontrado() {
  Grilla& g = Articulos();
  const int f = g.Row();
  Recordset& rs = *rsArticulo_;
  auto celda = [&](int c) { return g.TextMatrix(f, c); };
  f_.Kivbar1.SetPropiedad(1, true);   // save
  f_.Kivbar1.SetPropiedad(2, false);  // new voucher
  unidadCompra_ = CampoOpcional(rs, "ud_cpra");
  g.SetTextMatrix(f, CA::IdArticulo, codigoArticulo_);
  texto_.SetText(codigoArticulo_);
  if (!f_.ValidaArticuloEnLista(codigoArticulo_, f_.CampoConError, mensaje_)) RechazaConMensaje();
  if (cantidadCodigo_ != 0) f_.EspecialPDV(cantidadCodigo_);
  if (!importeCodigo_.EsCero()) {
    g.SetTextMatrix(f, CA::Importe, Formatea(importeCodigo_.Texto()));
    const TipoImporte recargo = Importe(TextoCabecera("PorcRecargo"));
    if (recargo > TipoImporte(0)) {
      const TipoImporte conRecargo = importeCodigo_ + (importeCodigo_ * recargo) / 100.0;
      importeCodigo_ = Importe(Formatea(conRecargo.Texto()));
      g.SetTextMatrix(f, CA::Importe, Formatea(importeCodigo_.Texto()));
    }
  }
  if (facturaDeRemito_ && f_.LineasDePendientes) {
    Recordset remito;
    gDB().AbrirRecordset(
        "SELECT * FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = " +
            DB_Dll::SQLValue(gUtil().CompletaCodigo(codigoArticulo_, 25)) +
            " AND TC = 'RM' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(claveAplicada_),
        remito, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    const bool enRemito = HayFila(remito);
    gDB().CierraRecordset(remito);
    if (!enRemito)
      Rechaza(
          "En la facturación de Remitos no puede incluir artículos que no se hayan informado en el "
          "Remito original");
  }
  if (facturaDePedido_ && f_.LineasDePendientes) {
    std::string sucursal = TextoCabecera("AP_SUCURSAL"), numero = TextoCabecera("AP_NUMERO"),
                letra = TextoCabecera("AP_LETRA");
    Recordset pedido;
    const bool sigue = f_.ValidaArticuloEnPedido(codigoArticulo_, sucursal, numero, letra, pedido);
    gDB().CierraRecordset(pedido);
    if (!sigue) Rechaza("");
  }
  // A credit note that names a stored invoice takes back what the invoice
  // sold: an article it does not hold is no line of the note.
  vendido_ = VendidoEnFactura(codigoArticulo_);
  if (vendido_ && !vendido_->enFactura) {
    if (!f_.Revalidando) ModGlobal::LimpiaColumnaGrilla(g, f, 1);
    Rechaza(ReglaDevolucionFactura::NoVendido(*vendido_, codigoArticulo_));
  }
  const bool cantidadCero = Importe(celda(CA::Cantidad)).EsCero();
  // An article without the mark counts as not suspended.
  const std::string suspendido = Recorta(CampoOpcional(rs, "Suspendido"));
  if (!suspendido.empty() && ModGlobal::TextoABooleano(suspendido, true) &&
      !(f_.Revalidando && cantidadCero))
    Rechaza("El Código " + codigoArticulo_ +
            " Informado se encuentra suspendido, para utilizarlo debe habilitarlo desde Maestro de "
            "Articulos");
  if (f_.EsComodato && !ModGlobal::TextoABooleano(CampoOpcional(rs, "EnComodato"), true))
    Rechaza(
        "El Código  " + codigoArticulo_ +
        "  Informado no se encuenta en Comodato\r\nSolo se permiten cargar Artículos en Comodato");
  const Variant bloqueado = ValorOpcional(rs, "SUSPENDIDOV");
  if (!bloqueado.IsNull() && bloqueado.ComoBooleano() && !(f_.Revalidando && cantidadCero))
    Rechaza("El código " + codigoArticulo_ +
            " informado se encuentra bloqueado para trakos.\r\nPara usarlo debe habilitarlo desde "
            "el maestro de artículos.");
  if (!f_.PideDepositoLinea) g.SetTextMatrix(f, CA::IdDeposito, DepositoPorDefecto(f_));
  g.SetTextMatrix(f, CA::AlicIVA, CampoOpcional(rs, "TasaIVA"));
  if (Doble(celda(CA::AlicIVA)) == 0) g.SetTextMatrix(f, CA::AlicIVA, TextoNumero(f_.AlicuotaIVA));
  {
    int fila = f;
    std::string procedencia = CampoOpcional(rs, "procedencia");
    std::string condicion = condIvaCliente_;
    f_.ExentoPorLey(fila, procedencia, condicion);
  }
  // A credit note's line keeps the rate and exemption its invoice line
  // charged, also when the voucher is checked again to be saved.
  if (vendido_ && vendido_->enFactura) {
    const ReglaDevolucionFactura::LineaVendida& l = vendido_->lineas.at(LineaDeFactura(f));
    if (l.alicuota > 0) g.SetTextMatrix(f, CA::AlicIVA, TextoNumero(l.alicuota));
    g.SetTextMatrix(f, CA::Exento, l.exento ? "1" : "0");
  }
  const std::string condicion = Recorta(TextoCabecera("CondicionIva"));
  if (condicion == "2" || condicion == "6") {
    const double tasa = Importe(CampoOpcional(rs, "TasaIVA")).ToDouble();
    g.SetTextMatrix(f, CA::AlicIVARec, TextoNumero((tasa == 0 ? f_.AlicuotaIVA : tasa) / 2));
  } else {
    g.SetTextMatrix(f, CA::AlicIVARec, "0");
  }
  g.SetTextMatrix(f, CA::CodigoPercepcion, CampoOpcional(rs, "IdPercepcion"));
  descripcion_ = Campo(rs, "Descripcion");
  if (f_.Revalidando) return;

  g.SetTextMatrix(f, CA::IdUnidad, Recorta(Campo(rs, "IdUnidad")));
  g.SetTextMatrix(f, CA::Presentacion, Recorta(CampoOpcional(rs, "Presentacion")));
  g.SetTextMatrix(f, CA::DescripcionTipo,
                  gDB()
                      .DatosTabla("V_TA_TipoArticulo", Campo(rs, "idTipo"), "Descripcion", "IdTipo")
                      .ComoTexto());
  if (Recorta(unidadBase_).empty()) {
    g.SetTextMatrix(f, CA::UnidadBaseArticulo, Campo(rs, "IdUnidad"));
  } else {
    g.SetTextMatrix(f, CA::UnidadBaseArticulo, unidadBase_);
    g.SetTextMatrix(f, CA::UnidadAnterior, unidadBase_);
  }
  f_.MuestraMarca();
  g.SetTextMatrix(f, CA::Descripcion, Recorta(descripcion_));
  if (f_.TipoEnDescripcion)
    g.SetTextMatrix(f, CA::Descripcion,
                    Recorta(Recorta(descripcion_) + " (" + Recorta(celda(CA::DescripcionTipo)) +
                            ") " + Recorta(celda(CA::Presentacion))));
  f_.AsignaRSArtic(rs);
  if (Recorta(celda(CA::Cantidad)).empty()) g.SetTextMatrix(f, CA::Cantidad, "1");
  // A scale label by amount has no weight yet: its weight is checked against
  // what the invoice sold once the amount is divided into it.
  if (vendido_ && importeCodigo_ <= TipoImporte(0)) {
    const std::string exceso = ExcesoSobreLoVendido(*vendido_, f, Plano(celda(CA::Cantidad)));
    if (!exceso.empty()) {
      ModGlobal::LimpiaColumnaGrilla(g, f, 1);
      Rechaza(exceso);
    }
  }
  g.SetTextMatrix(f, CA::CantidadStock, celda(CA::Cantidad));
  // The unit's equivalence.
  {
    Recordset equivalencia;
    const std::string unidad = gUtil().CompletaCodigo(celda(CA::IdUnidad), 4);
    gDB().AbrirRecordset("select * from s_ta_equiv where idarticulo=" +
                             DB_Dll::SQLValue(gUtil().CompletaCodigo(codigoArticulo_, 25)) +
                             " and idunidad=" + DB_Dll::SQLValue(unidad) + " and idunidad_equiv<>" +
                             DB_Dll::SQLValue(unidad),
                         equivalencia, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    if (!HayFila(equivalencia)) {
      g.SetTextMatrix(f, CA::IdUnidadBase, celda(CA::IdUnidad));
      g.SetTextMatrix(f, CA::CantidadEquiv, celda(CA::Cantidad));
      f_.CoeficienteEquivalencia = TipoImporte(1);
    } else {
      const double coeficiente = Doble(Campo(equivalencia, "Coeficiente"));
      g.SetTextMatrix(f, CA::IdUnidadBase, Campo(equivalencia, "IDUNIDAD_EQUIV"));
      g.SetTextMatrix(f, CA::CantidadEquiv, TextoNumero(Plano(celda(CA::Cantidad)) * coeficiente));
      f_.CoeficienteEquivalencia = TipoImporte::FromDouble(coeficiente);
    }
    gDB().CierraRecordset(equivalencia);
  }
  if (Recorta(celda(CA::IdDeposito)).empty())
    g.SetTextMatrix(f, CA::IdDeposito, DepositoPorDefecto(f_));
  listaLinea_ = Recorta(celda(CA::IdLista)).empty() ? codigoLista_
                                                    : gUtil().CompletaCodigo(celda(CA::IdLista), 4);
  std::string fecha = TextoCabecera("fecha");
  const bool porEquivalencia =
      f_.CoeficienteEquivalencia > TipoImporte(1) && !Recorta(listaLinea_).empty();
  if (porEquivalencia) {
    if (cantidadCodigo_ == 0) cantidadCodigo_ = 1;
    cantidadCodigo_ *= f_.CoeficienteEquivalencia.ToDouble();
  }
  std::string articulo = codigoArticulo_, codigoProveedor;
  TipoImporte precioListaOriginal;
  precioLista_ = f_.Totales().ImporteLista(
      listaLinea_, clasePrecio_, articulo, tieneIva_, precioConIva_, f_.PrefijoTablas,
      Doble(celda(CA::AlicIVA)), fecha, Importe(TextoCabecera("PorcRecargo")).ToDouble(),
      f_.Grillas().MonedaCpte, codigoProveedor, precioListaOriginal, false, nullptr, false,
      cantidadCodigo_);
  if (porEquivalencia) cantidadCodigo_ = 0;
}

void ValidacionCampo::ColocaPrecio() {
  Grilla& g = Articulos();
  const int f = g.Row();
  auto celda = [&](int c) { return g.TextMatrix(f, c); };
  if (articuloHallado_ && !f_.Revalidando) {
    g.SetTextMatrix(f, CA::PrecioDeEtiqueta, "");
    if (importeCodigo_ <= TipoImporte(0)) {
      const bool deFactura = vendido_ && vendido_->enFactura;
      if (deFactura) PrecioDeFactura(f, LineaDeFactura(f));
      const int decimales = Doble(celda(CA::CantidadEquiv)) > 1 ? 4 : -1;
      precioLista_ = Importe(ModGlobal::FmtMoneda(
          precioLista_.Texto(), Variant(deFactura ? DecimalesNetoDeFactura(decimales) : decimales),
          false));
      precioConIva_ =
          Importe(ModGlobal::FmtMoneda(precioConIva_.Texto(), Variant(decimales), false));
      g.SetTextMatrix(f, CA::Importe_S_IVA, precioLista_.Texto());
      g.SetTextMatrix(f, CA::PrecioOld, precioLista_.Texto());
      g.SetTextMatrix(f, CA::PrecioConIVA, precioConIva_.Texto());
      g.SetTextMatrix(f, CA::ListaConIVA, tieneIva_ ? "-1" : "0");
    } else {
      // A label that carried an amount: quantity and unit price from it. On a
      // credit note that names its invoice the amount divides at what the
      // invoice line charged for the article, so the note gives back the
      // weight the invoice sold at its price and credits the label's amount.
      const bool deFactura = vendido_ && vendido_->enFactura;
      const size_t lineaFactura = deFactura ? LineaDeFactura(f) : 0;
      if (deFactura) PrecioDeFactura(f, lineaFactura);
      const TipoImporte netoFactura = precioLista_, conIvaFactura = precioConIva_;
      const bool exento = Variant(Recorta(celda(CA::Exento))).ComoBooleano();
      if (precioConIva_.EsCero() && exento) precioConIva_ = precioLista_;
      // A list whose prices leave VAT out gives no price with VAT, yet the
      // scale printed the amount with it: the price with VAT is the list's
      // net price with the line's rate, as the line's recomputation works it
      // out, so the amount divides into the weight it was weighed at (never
      // one unit at the amount, which would take a kilogram from stock).
      const double tasa = Doble(Recorta(celda(CA::AlicIVA))) == 0
                              ? f_.AlicuotaIVA
                              : Doble(Recorta(celda(CA::AlicIVA)));
      if (precioConIva_.EsCero() && precioLista_ > TipoImporte(0))
        precioConIva_ = Importe(Formatea(f_.Totales().ImporteConIva(precioLista_, tasa).Texto()));
      if (precioConIva_ <= TipoImporte(0)) {
        // No price to divide by (the line's list gives the article none): the
        // amount is the line's unit price, and the line's amounts follow from it.
        g.SetTextMatrix(f, CA::Importe, importeCodigo_.Texto());
        RecalculaImportesLinea();
      } else {
        // The weight to the gram (the three decimals of a weighed quantity,
        // as the printer takes it): the money's two decimals would sell
        // 36 g as 40 g and take that from stock.
        const double cantidad =
            std::nearbyint(importeCodigo_.ToDouble() / precioConIva_.ToDouble() * 1000) / 1000;
        if (cantidad == 0) {
          ModGlobal::LimpiaColumnaGrilla(g, f, 1);
          Rechaza("El importe leído (" + importeCodigo_.Texto() +
                  ") no alcanza para una cantidad del artículo a su precio (" +
                  precioConIva_.Texto() + "): la cantidad resulta cero");
        }
        // The unit price is the amount over that weight, to four decimals,
        // so the line comes to the label's amount (500,00 over 0,036 kg is
        // 13.888,8889 the kg).
        TipoImporte unitario = importeCodigo_ / cantidad;
        g.SetTextMatrix(f, CA::PrecioDeEtiqueta, "1");
        // A voucher whose lines are priced without VAT (letter A) takes the
        // unit price without it, so the line with its VAT comes to the
        // label's amount rather than to the amount plus VAT.
        // (Prices final to the consumer price every letter as a B.)
        const std::string letra = LetraPorCondiciones();
        const bool sinIva =
            !exento && !Igual(letra, "B") && !Igual(letra, "C") && !f_.Totales().PreciosFinales();
        if (sinIva)
          unitario = f_.Totales().ImporteSinAlicIva(unitario, tasa);
        else
          // The amount over the weight is a price with VAT, as the label's
          // amount is: the line shows it as it is, not worked back from its net.
          g.SetTextMatrix(f, CA::ListaConIVA, "-1");
        if (deFactura) {
          // The note's weight, never more than the invoice sold and earlier
          // notes left; the line takes the invoice line's price as it stands.
          const std::string exceso = ExcesoSobreLoVendido(*vendido_, f, cantidad);
          if (!exceso.empty()) {
            ModGlobal::LimpiaColumnaGrilla(g, f, 1);
            Rechaza(exceso);
          }
          unitario = sinIva ? netoFactura : conIvaFactura;
        }
        Control& cajaCantidad = f_.Ctrl("TxtAux2");
        cajaCantidad.SetText(TextoNumero(cantidad));
        g.SetTextMatrix(f, CA::Importe, unitario.Texto());
        if (Plano(celda(CA::Cantidad)) == -1) {
          g.SetTextMatrix(f, CA::Cantidad, TextoNumero(-cantidad));
          cajaCantidad.SetText(TextoNumero(-cantidad));
        } else {
          g.SetTextMatrix(f, CA::Cantidad, TextoNumero(cantidad));
        }
        RecalculaImportesLinea();
      }
    }
  }
  if (articuloHallado_ && f_.Revalidando && f_.Grillas().Maderera &&
      Recorta(codigoArticulo_) != "*" && Recorta(celda(CA::PideMedidas)) == "1" &&
      f_.TipoEnDescripcion)
    g.SetTextMatrix(f, CA::Descripcion,
                    Recorta(descripcion_) + " " + Recorta(celda(CA::Espesor)) + "\"x" +
                        Recorta(celda(CA::Ancho)) + "\"");
  if (articuloHallado_ && !f_.Revalidando) {
    g.SetTextMatrix(f, CA::StockDisponible, "0");
    TotalizaLineaArticulo();
  }
  if (!articuloHallado_ && !codigoArticulo_.empty()) {
    // A code that finds nothing leaves no line behind. The entry strip names
    // the code scanned or typed in its notice (the cashier may not have
    // seen it); the notice is told in its box, never left in the line.
    ModGlobal::LimpiaColumnaGrilla(g, f, 1);
    const bool tira =
        f_.Ctrl("ChkCodigoBarra").Value() != 0 && EsControl("TxtAux1") && !f_.Revalidando;
    // The entry strip's notice keeps the title it always had.
    if (tira)
      Rechaza("** CODIGO " + Recorta(codigoArticulo_) + " INEXISTENTE ***", "AVISO AL OPERADOR");
    Rechaza("El Código Informado no es Correcto");
  }
  if (codigoArticulo_.empty()) ModGlobal::LimpiaColumnaGrilla(g, f, 1);
  ColaArticulo();
}

void ValidacionCampo::ColaArticulo() {
  Grilla& g = Articulos();
  const int f = g.Row();
  auto celda = [&](int c) { return g.TextMatrix(f, c); };
  GrillasVenta& grillas = f_.Grillas();
  // The data sheet shows the article taken; a re-check of the voucher leaves it alone.
  if (!f_.Revalidando) f_.CargaFichaArticulo(codigoArticulo_);
  if (!f_.Revalidando && grillas.Maderera && articuloHallado_ &&
      !Recorta(codigoArticulo_).empty()) {
    const std::string pide = Recorta(CampoOpcional(*rsArticulo_, "pidemedidas"));
    const bool medidas = !pide.empty() && ModGlobal::TextoABooleano(pide, true);
    g.SetTextMatrix(f, CA::PideMedidas, medidas ? "1" : "0");
    if (medidas) {
      g.SetTextMatrix(f, CA::Espesor, CampoOpcional(*rsArticulo_, "Espesor"));
      g.SetTextMatrix(f, CA::Ancho, CampoOpcional(*rsArticulo_, "Ancho"));
      g.SetTextMatrix(f, CA::CantidadUD, CampoOpcional(*rsArticulo_, "Largo"));
      const std::string unidad = Recorta(celda(CA::IdUnidad));
      const bool largoVisible = Igual(unidad, grillas.MadTiras) || Igual(unidad, grillas.MadHojas);
      for (const auto& [columna, color] : {std::pair<int, long>{CA::Espesor, 0},
                                           {CA::Ancho, 0},
                                           {CA::CantidadUD, largoVisible ? 0L : 0xFFFFFFL}}) {
        g.SetCol(columna);
        g.SetCellForeColor(color);
      }
    } else {
      for (int columna : {CA::Espesor, CA::Ancho, CA::CantidadUD}) {
        g.SetCol(columna);
        g.SetCellForeColor(0xFFFFFF);
      }
    }
  }
  if (!f_.Revalidando) {
    if (!Igual(unidadBase_, celda(CA::IdUnidad))) {
      if (Recorta(Stock::UnidadDelArticulo(Recorta(celda(CA::IdArticulo)))).empty())
        Rechaza("El Articulo Informado no Tiene Informada una Unidad Base");
      RecalculaUnidades(false);
      grillas.CalculaCantidadMedidas(false);
      g.SetTextMatrix(f, CA::UnidadAnterior, celda(CA::IdUnidad));
    }
    g.SetTextMatrix(f, CA::UnidadAnterior, celda(CA::IdUnidad));
    g.SetTextMatrix(f, CA::LargoAnt, celda(CA::CantidadUD));
    g.SetTextMatrix(f, CA::UD_PR, celda(CA::IdUnidad));
    g.SetTextMatrix(f, CA::IMPORTE_UD, celda(CA::Importe));
  }
  if (grillas.Maderera && !f_.Revalidando) {
    std::string codigo = codigoArticulo_;
    int16_t fila = static_cast<int16_t>(f);
    f_.CopiaDatosLineaIgual(codigo, fila);
  }
  grillas.CalculaCantidadMedidas(false);
  std::string nota = f_.Totales().mTotal.Texto();
  RegistraAccionCpte(gDB(), f_.TipoCpteActual, f_.ClaveCpteActual, nota, false, false);
}

std::optional<ReglaDevolucionFactura::Vendido> ValidacionCampo::VendidoEnFactura(
    const std::string& articulo) {
  if (!Igual(f_.TipoCpteActual, "NC")) return std::nullopt;
  ReglaDevolucionFactura::Nota nota;
  nota.aplicada.TC = f_.TipoCpteActual;
  nota.aplicada.TipoAplicado = f_.Ctrl("lblTC").Caption();
  nota.aplicada.Sucursal = TextoCabecera("AP_SUCURSAL");
  nota.aplicada.Numero = TextoCabecera("AP_NUMERO");
  nota.aplicada.Letra = TextoCabecera("AP_LETRA");
  nota.aplicada.Cuenta = TextoCabecera("CUENTA");
  nota.clavePropia = f_.ClaveCpteActual;
  return ReglaDevolucionFactura(ContextoDeLaSesion()).VendidoDe(nota, articulo);
}

std::string ValidacionCampo::ExcesoSobreLoVendido(const ReglaDevolucionFactura::Vendido& v,
                                                  int fila, double cantidad) {
  Grilla& g = Articulos();
  const std::string articulo = g.TextMatrix(fila, CA::IdArticulo);
  double enNota = std::fabs(cantidad);
  for (int i = 1; i < g.Rows(); ++i)
    if (i != fila && Igual(Recorta(g.TextMatrix(i, CA::IdArticulo)), Recorta(articulo)))
      enNota += std::fabs(Plano(g.TextMatrix(i, CA::Cantidad)));
  return ReglaDevolucionFactura::Exceso(v, articulo, enNota);
}

double ValidacionCampo::LineasAnterioresDelArticulo(int fila) {
  Grilla& g = Articulos();
  const std::string articulo = Recorta(g.TextMatrix(fila, CA::IdArticulo));
  double antes = 0;
  for (int i = 1; i < fila && i < g.Rows(); ++i)
    if (Igual(Recorta(g.TextMatrix(i, CA::IdArticulo)), articulo))
      antes += std::fabs(Plano(g.TextMatrix(i, CA::Cantidad)));
  return antes;
}

size_t ValidacionCampo::LineaDeFactura(int fila) {
  Grilla& g = Articulos();
  double cantidad = std::fabs(Plano(g.TextMatrix(fila, CA::Cantidad)));
  if (cantidad == 0) cantidad = 1;
  const auto tramos = vendido_->Tramos(LineasAnterioresDelArticulo(fila), cantidad);
  return tramos.empty() ? 0 : tramos.front().linea;
}

void ValidacionCampo::PrecioDeFactura(int fila, size_t linea) {
  // A credit note credits the article at what its invoice line charged for
  // it (its price with the sale's surcharge, its discount, its rate, its
  // exemption and its internal taxes apart), never at today's list.
  Grilla& g = Articulos();
  const ReglaDevolucionFactura::LineaVendida& l = vendido_->lineas.at(linea);
  precioLista_ = l.precioSinIva;
  precioConIva_ = l.precio;
  const std::string letra = LetraPorCondiciones();
  if ((!Igual(letra, "B") && !Igual(letra, "C") && !f_.Totales().PreciosFinales()) ||
      !l.impuestos.EsCero())
    precioConIva_ =
        l.exento ? l.precioSinIva : f_.Totales().ImporteConIva(l.precioSinIva, l.alicuota);
  tieneIva_ = true;
  if (l.alicuota > 0) g.SetTextMatrix(fila, CA::AlicIVA, TextoNumero(l.alicuota));
  g.SetTextMatrix(fila, CA::Exento, l.exento ? "1" : "0");
  g.SetTextMatrix(fila, CA::Impuestos, l.impuestos.Texto());
  g.SetTextMatrix(fila, CA::PorcDto, TextoNumero(l.porcDto));
}

bool ValidacionCampo::EnOtraMoneda() const {
  const std::string moneda = Recorta(f_.MonedaCpte);
  return !moneda.empty() && moneda != "1" && moneda != "0";
}

int ValidacionCampo::DecimalesNetoDeFactura(int decimales) const {
  // A line in another currency may have charged a net at four decimals
  // (its price with VAT less that VAT): the note's line keeps it, so one
  // unit of it credits its share of what the invoice charged, discounts
  // and all, and not a net to the cent a dollar cent away.
  return EnOtraMoneda() ? 4 : decimales;
}

void ValidacionCampo::PonLineaDeFactura(int fila, size_t linea) {
  Grilla& g = Articulos();
  PrecioDeFactura(fila, linea);
  // The invoice line's price as it was stored: a scale label's price per kg
  // keeps its four decimals (500,00 over 0,036 kg is 13.888,8889).
  const int decimales = Doble(g.TextMatrix(fila, CA::CantidadEquiv)) > 1 ||
                                Recorta(g.TextMatrix(fila, CA::PrecioDeEtiqueta)) == "1"
                            ? 4
                            : -1;
  precioLista_ = Importe(ModGlobal::FmtMoneda(precioLista_.Texto(),
                                              Variant(DecimalesNetoDeFactura(decimales)), false));
  precioConIva_ = Importe(ModGlobal::FmtMoneda(precioConIva_.Texto(), Variant(decimales), false));
  g.SetTextMatrix(fila, CA::Importe_S_IVA, precioLista_.Texto());
  g.SetTextMatrix(fila, CA::PrecioOld, precioLista_.Texto());
  g.SetTextMatrix(fila, CA::PrecioConIVA, precioConIva_.Texto());
  g.SetTextMatrix(fila, CA::ListaConIVA, "-1");
}

void ValidacionCampo::RepartePorLineasDeFactura(int fila) {
  // A note line whose quantity passes what is left of the invoice line it
  // is priced at goes on at the invoice's next lines of the article, one
  // note line each at its own price and discount: never an average.
  Grilla& g = Articulos();
  const double cantidad = Plano(g.TextMatrix(fila, CA::Cantidad));
  const double signo = cantidad < 0 ? -1 : 1;
  const auto tramos = vendido_->Tramos(LineasAnterioresDelArticulo(fila), std::fabs(cantidad));
  if (tramos.size() < 2) return;
  const auto ponCantidad = [&](int i, double c) {
    const std::string texto = TextoNumero(signo * c);
    g.SetTextMatrix(i, CA::Cantidad, texto);
    g.SetTextMatrix(i, CA::CantidadStock, texto);
    if (Importe(g.TextMatrix(i, CA::CantidadEquiv)) == Importe(TextoNumero(cantidad)))
      g.SetTextMatrix(i, CA::CantidadEquiv, texto);
  };
  const std::string precioSinIva = precioLista_.Texto(), precioConIva = precioConIva_.Texto();
  std::vector<std::string> celdas(static_cast<size_t>(g.Cols()));
  for (int c = 0; c < g.Cols(); ++c) celdas[static_cast<size_t>(c)] = g.TextMatrix(fila, c);
  ponCantidad(fila, tramos.front().cantidad);
  TotalizaLineaArticulo(fila);
  int nueva = fila;
  for (size_t k = 1; k < tramos.size(); ++k) {
    ++nueva;
    g.AddItem("", nueva);
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(nueva, c, celdas[static_cast<size_t>(c)]);
    PonLineaDeFactura(nueva, tramos[k].linea);
    ponCantidad(nueva, tramos[k].cantidad);
    TotalizaLineaArticulo(nueva);
    g.SetTextMatrix(nueva, CA::IMPORTE_UD, g.TextMatrix(nueva, CA::Importe));
  }
  // The line being entered keeps its own price for what follows.
  precioLista_ = Importe(precioSinIva);
  precioConIva_ = Importe(precioConIva);
}
