// Line rules of the field validation: the quantity, unit price, measures,
// internal taxes, amount per price unit, discount, units, deposit and price
// list of an articles line with the recomputation of its amounts; the task,
// hours and hourly value of a services line; the three cells of an
// other-concepts line; and the voucher total shown after each of them.
//
// A quantity, price, discount, tax or unit that a rule refuses does not stay
// on the screen: the articles grid is put back as it was before the rule
// wrote into it, so a refused value is never saved (the editor keeps what the
// operator typed, to be corrected). A discount or tax that is no number is
// refused as the quantity is. A quantity or price refused only because the
// voucher's total goes below zero stays as typed (and the lines the netting
// took from keep what it left): the save refuses such a total.
#include <cmath>
#include <string>
#include <vector>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "sales/grillas_venta.h"
#include "sales/validation/validacion_campo.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/stock.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace validacion_p;
namespace CA = ColArticulos;
namespace CS = ColServicios;
namespace CO = ColOtrosConceptos;

namespace {

// Twelve whole digits: the largest amount the totals screen takes as a
// payment line (its kImporteMaximo), small enough that no sum of a
// voucher's amounts leaves the money type's range. A line, or a voucher,
// past it could not be paid: the totals screen would refuse the very total
// it proposes, and nothing would be stored.
constexpr double kMaximoImporte = 1e12;
constexpr const char* kMaximoImporteTexto = "999.999.999.999,99";

// The cells of the grid's current line (of every line with `todas`, when the
// rule may write into other lines too), to put them back after a refusal.
// Only what the rule may change is copied: a copy of the whole grid for every
// line typed would make each line cost more than the one before.
class CopiaGrilla {
 public:
  explicit CopiaGrilla(Grilla& g, bool todas = false)
      : g_(g), desde_(todas ? 0 : g.Row()), hasta_(todas ? g.Rows() : g.Row() + 1) {
    for (int f = desde_; f < hasta_; ++f) {
      std::vector<std::string> fila;
      for (int c = 0; c < g.Cols(); ++c) fila.push_back(g.TextMatrix(f, c));
      celdas_.push_back(std::move(fila));
    }
  }
  void Restaura() {
    for (int i = 0; i < static_cast<int>(celdas_.size()) && desde_ + i < g_.Rows(); ++i)
      for (int c = 0; c < static_cast<int>(celdas_[i].size()) && c < g_.Cols(); ++c)
        if (g_.TextMatrix(desde_ + i, c) != celdas_[i][c])
          g_.SetTextMatrix(desde_ + i, c, celdas_[i][c]);
  }

 private:
  Grilla& g_;
  int desde_, hasta_;
  std::vector<std::vector<std::string>> celdas_;
};

// Runs `paso` on the grid; when it refuses or fails, the grid gets its cells
// back and `muestra` shows the totals again before the refusal goes on.
template <class Paso, class Muestra>
void ConRespaldo(Grilla& g, Paso paso, Muestra muestra) {
  CopiaGrilla antes(g);
  try {
    paso();
  } catch (...) {
    antes.Restaura();
    muestra();
    throw;
  }
}

// A number cell that holds no number.
constexpr const char* kNoNumerico = "Debe ingresar un valor numerico";

// The look-up marker of a concept: two characters of code 255.
constexpr std::string_view kMarca = "\xC3\xBF\xC3\xBF";
constexpr std::string_view kCaracter255 = "\xC3\xBF";

}  // namespace

// ---------------------------------------------------------------- shared steps

std::string ValidacionCampo::LetraPorCondiciones() {
  return f_.Grillas().ObtieneLetraComprobante(f_.CondicionIvaEmpresa, condIvaCliente_);
}

void ValidacionCampo::RevisaImporteLinea(const std::string& cantidad, const std::string& precio,
                                         int fila) {
  // The line's amount is an amount the voucher can carry, be paid with,
  // print and report: a quantity that takes it past twelve whole digits is
  // refused as such, before any total is worked out with it; and so is one
  // that takes the voucher's total there, with the other lines.
  const double importe = std::fabs(Plano(cantidad) * Plano(precio));
  if (!std::isfinite(importe) || importe >= kMaximoImporte)
    Rechaza("La cantidad " + Recorta(cantidad) + " lleva el importe de la línea por encima del " +
            "máximo (" + kMaximoImporteTexto + "): revise la cantidad.");
  const double otras = std::fabs(f_.Totales().mTotal.ToDouble()) -
                       std::fabs(Plano(Articulos().TextMatrix(fila, CA::TotalMostrado)));
  if (otras + importe >= kMaximoImporte)
    Rechaza("La cantidad " + Recorta(cantidad) + " lleva el total del comprobante por encima " +
            "del máximo (" + kMaximoImporteTexto + "): revise la cantidad.");
}

void ValidacionCampo::TotalizaLineaArticulo(int fila) {
  Grilla& g = Articulos();
  if (fila < 0) fila = g.Row();
  // The price shown is worked out by the totalling from the list prices: a
  // code just read carries only those, and each bounds the line as well.
  for (int precio : {CA::Importe, CA::PrecioConIVA, CA::Importe_S_IVA})
    RevisaImporteLinea(g.TextMatrix(fila, CA::Cantidad), g.TextMatrix(fila, precio), fila);
  std::string letra = LetraPorCondiciones();
  f_.Totales().TotalizaLineaArticulos(g, fila, letra, g.TextMatrix(fila, CA::IdArticulo), false,
                                      Variant(false), f_.Ctrl("ChkInsumosExentos").Value() == 1,
                                      true);
}

void ValidacionCampo::MuestraTotalComprobante() {
  // An import works the total out once, after its last line.
  if (f_.ImportandoLineas) return;
  clsTotales& t = f_.Totales();
  const TipoImporte total = t.ObtieneImporte(
      &f_.Grid("MSFlexGrid1"), &f_.Grid("MSFlexGrid2"), &f_.Grid("MSFlexGrid3"),
      TextoCabecera("CONDICIONIVA"), TextoCabecera("LETRA"), TextoCabecera("RETIBR_IDRetencion"),
      TextoCabecera("RETIVA_IDRetencion"), f_.Ctrl("ChkServiciosExentos").Value() != 0,
      f_.Ctrl("ChkInsumosExentos").Value() != 0, f_.Ctrl("ChkOtrosExentos").Value() != 0);
  GrillasVenta::MuestraImporte(t, total.Texto(), f_.Busca("StatB"), f_.Busca("LblTotal"));
  f_.TotalComprobante = total.Texto();
  f_.TotalDeLasReglas = f_.Versiones();
}

void ValidacionCampo::RechazaParcialNegativo() {
  // A total below zero is told, but what was typed stays: a return typed
  // before the goods it is netted with is still a return, and the save
  // refuses a voucher whose total is still below zero.
  if (f_.Totales().mTotal >= TipoImporte(0)) return;
  f_.SoloParcialNegativo = true;
  Rechaza("El parcial no puede ser inferior a cero");
}

void ValidacionCampo::RecalculaUnidades(bool largo) {
  GrillasVenta& g = f_.Grillas();
  g.CampoConError = false;
  g.RecalculaUnidadesLinea(largo);
  if (g.CampoConError) f_.CampoConError = true;
}

// ---------------------------------------------------------------- quantity

void ValidacionCampo::ReglaCantidad() {
  Grilla& g = Articulos();
  const int fila = g.Row();
  if (!gUtil().EsNumerico(gUtil().QuitaCaracteres(valor_, "-"))) Rechaza(kNoNumerico);
  if (Plano(valor_) < 0 && !f_.Revalidando && !f_.PuedeCantidadNegativa) {
    // Without the right, the whole line is given up.
    texto_.SetText("");
    for (int c : {CA::Cantidad, CA::Total, CA::Descripcion, CA::IdArticulo, CA::Importe,
                  CA::IdUnidad, CA::TotalMostrado})
      g.SetTextMatrix(fila, c, "");
    f_.Ctrl("LblDescAux").SetCaption("");
    for (const char* caja : {"TxtAux1", "TxtAux2", "TxtAux3"}) f_.Ctrl(caja).SetText("");
    Rechaza("No esta habilitado para ingresar cantidades en negativo");
  }
  if (valor_.size() > 12) Rechaza("Cantidad Incorrecta!");
  // Refused before the grid changes: the line keeps what it had.
  if (!Recorta(g.TextMatrix(fila, CA::IdArticulo)).empty()) {
    RevisaImporteLinea(valor_, g.TextMatrix(fila, CA::Importe), fila);
    // A credit note takes back at most what its invoice sold.
    vendido_ = VendidoEnFactura(g.TextMatrix(fila, CA::IdArticulo));
    if (vendido_) {
      const std::string exceso = ExcesoSobreLoVendido(*vendido_, fila, Plano(valor_));
      if (!exceso.empty()) Rechaza(exceso);
    }
  }
  // ... and credits each unit at what its invoice line charged.
  const bool deFactura = vendido_ && vendido_->enFactura && !f_.Revalidando;
  // A negative quantity is netted against the article's other lines.
  CopiaGrilla antes(g, Importe(valor_) < 0);
  try {
    g.SetTextMatrix(fila, CA::Cantidad, valor_);
    if (Importe(valor_) < 0) {
      std::vector<std::string> cantidades(static_cast<size_t>(g.Rows()));
      for (int i = 1; i < g.Rows(); ++i) cantidades[i] = g.TextMatrix(i, CA::Cantidad);
      int f = fila;
      f_.RestaNegativo(f);
      valor_ = g.TextMatrix(fila, CA::Cantidad);
      // The lines the netting took quantity from are totalled again with
      // what they keep: the grid shows each line as it will be stored.
      for (int i = 1; i < g.Rows(); ++i) {
        if (i == fila || g.TextMatrix(i, CA::Cantidad) == cantidades[i]) continue;
        g.SetTextMatrix(i, CA::CantidadStock, g.TextMatrix(i, CA::Cantidad));
        TotalizaLineaArticulo(i);
      }
    }
    if (!Recorta(g.TextMatrix(fila, CA::IdArticulo)).empty()) {
      const TipoImporte maximo = Importe(g.TextMatrix(fila, CA::CantidadOrigen));
      const std::string excede =
          "La cantidad supera el maximo disponible\rMáximo Disponible a "
          "aplicar en este comprobante " +
          Regional::Formato(maximo, "########0.00");
      const bool superaMaximo = Plano(valor_) > maximo.ToDouble() && maximo > 0;
      if ((facturaDePedido_ || facturaDeRemito_) && !f_.Revalidando && f_.LineasDePendientes &&
          superaMaximo)
        Rechaza(excede);
      if (facturaDeRemito_ && f_.LineasDePendientes && superaMaximo) Rechaza(excede);
      if (f_.Revalidando && !facturaDeOT_) {
        // The stock of the line's article in its deposit and unit, read now.
        double stock = Stock::ControlStock(Recorta(g.TextMatrix(fila, CA::IdDeposito)),
                                           Recorta(g.TextMatrix(fila, CA::IdArticulo)),
                                           Recorta(g.TextMatrix(fila, CA::UnidadBaseArticulo)));
        f_.MarcaLineaSinStock(valor_, stock);
      }
      g.SetTextMatrix(fila, CA::Cantidad, valor_);
      g.SetTextMatrix(fila, CA::CantidadStock, g.TextMatrix(fila, CA::Cantidad));
      if (deFactura) PonLineaDeFactura(fila, LineaDeFactura(fila));
      TotalizaLineaArticulo();
      if (deFactura) RepartePorLineasDeFactura(fila);
    }
    f_.Grillas().CalculaCantidadMedidas(false);
    MuestraTotalComprobante();
  } catch (...) {
    antes.Restaura();
    MuestraTotalComprobante();
    throw;
  }
  RechazaParcialNegativo();
  std::string nota = f_.Totales().mTotal.Texto();
  RegistraAccionCpte(gDB(), f_.TipoCpteActual, f_.ClaveCpteActual, nota, false, false);
}

// ---------------------------------------------------------------- unit price and line amounts

void ValidacionCampo::ReglaPrecio() {
  if (valor_.size() > 12 || !gUtil().EsNumerico(valor_)) Rechaza("Precio Incorrecto!");
  Grilla& g = Articulos();
  ConRespaldo(
      g,
      [&] {
        g.SetTextMatrix(g.Row(), CA::Importe, Formatea(valor_));
        RecalculaImportesLinea();
        MuestraTotalComprobante();
      },
      [&] { MuestraTotalComprobante(); });
  RechazaParcialNegativo();
}

void ValidacionCampo::RecalculaImportesLinea() {
  Grilla& g = Articulos();
  const int f = g.Row();
  clsTotales& t = f_.Totales();
  auto celda = [&](int c) { return g.TextMatrix(f, c); };
  const bool clienteExento = f_.Ctrl("ChkInsumosExentos").Value() == 1;
  if (Doble(Recorta(celda(CA::AlicIVA))) == 0)
    g.SetTextMatrix(f, CA::AlicIVA, TextoNumero(f_.AlicuotaIVA));
  if (Igual(campo_, "ArtImporte")) g.SetTextMatrix(f, CA::PrecioDeEtiqueta, "");
  if (celda(CA::PrecioDeEtiqueta) != "1")
    g.SetTextMatrix(f, CA::Importe, Formatea(celda(CA::Importe)));
  const bool exento = Variant(Recorta(celda(CA::Exento))).ComoBooleano();
  if (Igual(campo_, "ArtImporte")) {
    // A typed price includes the line's internal taxes.
    const TipoImporte impuestos = Importe(celda(CA::Impuestos)) + Importe(celda(CA::ITC));
    const TipoImporte neto = Importe(celda(CA::Importe)) - impuestos;
    std::string letra = LetraPorCondiciones();
    g.SetTextMatrix(
        f, CA::Importe_S_IVA,
        t.ImporteSinIvaSegunLetra(neto, letra, exento, clienteExento, Doble(celda(CA::AlicIVA)))
            .Texto());
    g.SetTextMatrix(f, CA::PrecioConIVA, neto.Texto());
    precioConIva_ = neto;
    g.SetTextMatrix(f, CA::Importe, neto.Texto());
  }
  std::string letra = LetraPorCondiciones();
  g.SetTextMatrix(f, CA::Importe_S_IVA,
                  t.ImporteSinIvaSegunLetra(Importe(celda(CA::Importe)), letra, exento,
                                            clienteExento, Doble(celda(CA::AlicIVA)))
                      .Texto());
  if (!exento) {
    if (Igual(letra, "B")) {
      g.SetTextMatrix(f, CA::PrecioConIVA, Importe(celda(CA::Importe)).Texto());
    } else if (Recorta(celda(CA::ListaConIVA)) != "-1") {
      g.SetTextMatrix(
          f, CA::PrecioConIVA,
          Formatea(t.ImporteConIva(Importe(celda(CA::Importe_S_IVA)), Doble(celda(CA::AlicIVA)))
                       .Texto()));
    } else {
      g.SetTextMatrix(f, CA::PrecioConIVA, precioConIva_.Texto());
    }
  } else {
    g.SetTextMatrix(f, CA::PrecioConIVA, Formatea(celda(CA::Importe_S_IVA)));
  }
  TotalizaLineaArticulo();
  MuestraTotalComprobante();
  std::string forzado;
  f_.AnalizaPrecioForzado(forzado);
  if (!Recorta(forzado).empty()) Rechaza(forzado);
}

// ---------------------------------------------------------------- measures, taxes, discount

void ValidacionCampo::ReglaMedida(int columna) {
  GrillasVenta& grillas = f_.Grillas();
  if (!grillas.Maderera) return;
  Grilla& g = Articulos();
  const int f = g.Row();
  const bool largo = columna == CA::CantidadUD;
  if (largo) g.SetTextMatrix(f, CA::LargoAnt, g.TextMatrix(f, CA::CantidadUD));
  g.SetTextMatrix(f, columna, valor_);
  RecalculaUnidades(largo);
  grillas.CalculaCantidadMedidas(largo);
  if (largo) TotalizaLineaArticulo();
}

void ValidacionCampo::ReglaImpuestos() {
  // Letters would go into the line as they are and count as 0.
  if (!valor_.empty() && !gUtil().EsNumerico(valor_)) Rechaza(kNoNumerico);
  Grilla& g = Articulos();
  ConRespaldo(
      g,
      [&] {
        g.SetTextMatrix(g.Row(), CA::Impuestos, valor_);
        // The line's own price with VAT stands while no list price was worked out.
        precioConIva_ = Importe(g.TextMatrix(g.Row(), CA::PrecioConIVA));
        RecalculaImportesLinea();
      },
      [&] { MuestraTotalComprobante(); });
}

void ValidacionCampo::ReglaImporteUnidad() {
  Grilla& g = Articulos();
  const std::string importe = Formatea(valor_);
  g.SetTextMatrix(g.Row(), CA::IMPORTE_UD, importe);
  g.SetTextMatrix(g.Row(), CA::Importe, importe);
  RecalculaUnidades(false);
  f_.Grillas().CalculaCantidadMedidas(false);
}

void ValidacionCampo::ReglaDescuento() {
  if (!valor_.empty() && !gUtil().EsNumerico(valor_)) Rechaza(kNoNumerico);
  Grilla& g = Articulos();
  CopiaGrilla antes(g);
  g.SetTextMatrix(g.Row(), CA::PorcDto, valor_);
  TotalizaLineaArticulo();
  const TipoImporte descuento = Importe(valor_);
  if (descuento > TipoImporte(0) && descuento != TipoImporte(100) && descuento > gMaxDto) {
    antes.Restaura();
    MuestraTotalComprobante();
    Rechaza("No se puede ingresar un descuento mayor al " + gMaxDto.Texto() + " %");
  }
}

// ---------------------------------------------------------------- units, deposit, price list

void ValidacionCampo::ValidaUnidadExiste() {
  if (!BuscaRegistro(gDB(), "V_TA_UNIDAD", valor_, "IDUNIDAD", nullptr, 8, {}, true))
    Rechaza("La Unidad informada no existe!!!");
}

void ValidacionCampo::ValidaUnidadBase() {
  Grilla& g = Articulos();
  if (Recorta(Stock::UnidadDelArticulo(Recorta(g.TextMatrix(g.Row(), CA::IdArticulo)))).empty())
    Rechaza("El Articulo Informado no Tiene Informada una Unidad Base");
}

void ValidacionCampo::ReglaUnidadEquivalente() { ValidaUnidadExiste(); }

// A unit without an equivalence to the article's base unit is refused while
// recomputing; the line then gets its unit and amounts back.
void ValidacionCampo::ReglaUnidadPrecio() {
  ValidaUnidadExiste();
  ValidaUnidadBase();
  Grilla& g = Articulos();
  ConRespaldo(
      g,
      [&] {
        g.SetTextMatrix(g.Row(), CA::UD_PR, valor_);
        RecalculaUnidades(false);
        if (f_.CampoConError) RechazaConMensaje();
      },
      [] {});
  f_.Grillas().CalculaCantidadMedidas(false);
}

void ValidacionCampo::ReglaUnidad() {
  ValidaUnidadExiste();
  ValidaUnidadBase();
  Grilla& g = Articulos();
  const int f = g.Row();
  ConRespaldo(
      g,
      [&] {
        g.SetTextMatrix(f, CA::IdUnidad, valor_);
        RecalculaUnidades(false);
        if (f_.CampoConError) RechazaConMensaje();
      },
      [] {});
  f_.Grillas().CalculaCantidadMedidas(false);
  g.SetTextMatrix(f, CA::UnidadAnterior, g.TextMatrix(f, CA::IdUnidad));
}

void ValidacionCampo::ReglaDepositoLinea() {
  RefrescaTagEditor();
  Grilla& g = Articulos();
  const int f = g.Row();
  const double stock = Recorta(g.TextMatrix(f, CA::IdArticulo)).empty()
                           ? 0
                           : Stock::ControlStock(valor_, g.TextMatrix(f, CA::IdArticulo),
                                                 Recorta(g.TextMatrix(f, CA::UnidadBaseArticulo)));
  g.SetTextMatrix(f, CA::StockDisponible, TextoNumero(stock));
  f_.CmnCptes().MuestraDetalleArticulos(g, f_.Ctrl("StatB"), 4);
}

void ValidacionCampo::ReglaListaLinea() {
  if (!valor_.empty()) {
    Grilla& g = Articulos();
    const int f = g.Row();
    if (!IgualesSinCaso(valor_, f_.UltimaListaLinea)) g.SetTextMatrix(f, CA::Importe, "");
    const std::string condicion =
        " IDLISTA = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(valor_, 4)) +
        " AND TIPOLISTA = " + DB_Dll::SQLValue(f_.PrefijoTablas);
    if (!BuscaRegistro(gDB(), "V_MA_PRECIOScab", valor_, "IdLista", nullptr, 3, condicion, true))
      Rechaza("La Lista de precios informada no existe!!!");
    bool tieneIva = false;
    TipoImporte conIva, precioLista;
    std::string articulo = g.TextMatrix(f, CA::IdArticulo);
    std::string fecha = TextoCabecera("FECHA");
    std::string codigoProveedor;
    int16_t clase = clasePrecio_;
    const TipoImporte precio = f_.Totales().ImporteLista(
        valor_, clase, articulo, tieneIva, conIva, f_.PrefijoTablas,
        Doble(g.TextMatrix(f, CA::AlicIVA)), fecha, Doble(TextoCabecera("PorcRecargo")),
        f_.Grillas().MonedaCpte, codigoProveedor, precioLista, false, nullptr, false, 0);
    precioConIva_ = conIva;
    const std::string operador = g.TextMatrix(f, CA::TipoCoeficiente);
    const double coeficiente = Doble(g.TextMatrix(f, CA::CantidadUD));
    g.SetTextMatrix(f, CA::Importe_S_IVA,
                    Stock::AplicaCoeficienteImporte(precio, operador, coeficiente).Texto());
    g.SetTextMatrix(f, CA::PrecioConIVA,
                    Stock::AplicaCoeficienteImporte(conIva, operador, coeficiente).Texto());
    g.SetTextMatrix(f, CA::ListaConIVA, tieneIva ? "-1" : "0");
    TotalizaLineaArticulo();
    g.SetTextMatrix(f, CA::IMPORTE_UD, g.TextMatrix(f, CA::Importe));
  }
  f_.UltimaListaLinea = valor_;
}

// ---------------------------------------------------------------- services

void ValidacionCampo::TotalizaLineaTarea(const std::string& tarea) {
  Grilla& g = f_.Grid("MSFlexGrid1");
  f_.Totales().TotalizaLineaTareas(g, g.Row(), LetraPorCondiciones(), tarea, false,
                                   f_.Ctrl("ChkServiciosExentos").Value() == 1);
}

void ValidacionCampo::ReglaTarea() {
  Grilla& g = f_.Grid("MSFlexGrid1");
  const int f = g.Row();
  if (valor_.empty()) {
    ModGlobal::LimpiaColumnaGrilla(g, f, 1);
    return;
  }
  Recordset& rs = Rs();
  const std::string condicion =
      " IDTAREA = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(valor_, 4)) +
      " AND CHARINDEX('V',HABILITARPARA)>0";
  if (!BuscaRegistro(gDB(), "V_TA_TAREAS", valor_, "IDTAREA", &rs, 8, condicion, true)) {
    ModGlobal::LimpiaColumnaGrilla(g, f, 1);
    Rechaza("El Código Informado no es correcto");
  }
  for (int otra = 1; otra < g.Rows(); ++otra) {
    if (otra == f || !Igual(g.TextMatrix(otra, CS::IdTarea), valor_)) continue;
    Prompt().MsgBox("Tarea/Servicio ya informado en la Linea:  " + std::to_string(otra),
                    msg::OKOnly | msg::Question, "Aviso al Operador");
    break;
  }
  if (!f_.Revalidando) {
    g.SetTextMatrix(f, CS::Descripcion, Recorta(Campo(rs, "Descripcion")));
    g.SetTextMatrix(f, CS::ValorHora, Formatea(Campo(rs, "ValorHora")));
    g.SetTextMatrix(f, CS::CuentaContable, Campo(rs, "CuentaContable"));
    if (Recorta(g.TextMatrix(f, CS::HorasEstimadas)).empty()) {
      // A task with no estimated time has no hours to propose: the check
      // fails as any failing step does, told and refused.
      if (rs("HorasEstimadas").Value().IsNull())
        throw ErrorEjecucion(94, "Uso no válido de Null", "CampoValida");
      int32_t horas = 0, resto = 0;
      g.SetTextMatrix(
          f, CS::HorasEstimadas,
          ModGlobal::MinutosAHoras(
              Variant(static_cast<int64_t>(gUtil().TextoALargo(Campo(rs, "HorasEstimadas")))),
              horas, resto));
    }
    g.SetTextMatrix(f, CS::ImporteSinIVA, Importe(Campo(rs, "ValorHora")).Texto());
    g.SetTextMatrix(f, CS::Exento, rs("Exento").Value().ComoBooleano() ? "1" : "0");
    g.SetTextMatrix(f, CS::TasaIVA, TextoNumero(Doble(Campo(rs, "TasaIVA"))));
  }
  if (Recorta(g.TextMatrix(f, CS::ObservAdic)).empty())
    g.SetTextMatrix(f, CS::ObservAdic, CampoOpcional(rs, "descripcionadicional"));
  TotalizaLineaTarea(valor_);
  MuestraTotalComprobante();
}

void ValidacionCampo::ReglaHoras() {
  if (ModGlobal::HorasAMinutos(valor_, "HHHH", "MM", true) == 0)
    Rechaza("La cantidad de horas debe ser mayor a cero");
  Grilla& g = f_.Grid("MSFlexGrid1");
  g.SetTextMatrix(g.Row(), CS::HorasEstimadas, valor_);
  TotalizaLineaTarea(g.TextMatrix(g.Row(), CS::IdTarea));
  MuestraTotalComprobante();
}

void ValidacionCampo::ReglaValorHora() {
  Grilla& g = f_.Grid("MSFlexGrid1");
  const int f = g.Row();
  std::string letra = LetraPorCondiciones();
  const bool exento = f_.Ctrl("ChkServiciosExentos").Value() == 1 ||
                      gUtil().TextoALargo(g.TextMatrix(f, CS::Exento)) != 0;
  g.SetTextMatrix(f, CS::ImporteSinIVA,
                  f_.Totales()
                      .ImporteSinIvaSegunLetra(Importe(valor_), letra, false, exento,
                                               Doble(g.TextMatrix(f, CS::TasaIVA)))
                      .Texto());
  TotalizaLineaTarea(g.TextMatrix(f, CS::IdTarea));
  MuestraTotalComprobante();
}

// ---------------------------------------------------------------- other concepts

void ValidacionCampo::ReglaConcepto() {
  Grilla& g = f_.Grid("MSFlexGrid3");
  const int f = g.Row();
  if (valor_.empty()) {
    ModGlobal::LimpiaColumnaGrilla(g, f, 1);
    return;
  }
  if (valor_.compare(0, kMarca.size(), kMarca) != 0) return;
  // Marker, account code, marker, description: from the look-up.
  const size_t segunda = valor_.find(kMarca, kMarca.size());
  const size_t fin = segunda == std::string::npos ? valor_.size() : segunda;
  g.SetTextMatrix(f, CO::Cuenta, valor_.substr(kMarca.size(), fin - kMarca.size()));
  std::string limpio = valor_;
  for (size_t p = limpio.find(kCaracter255); p != std::string::npos;
       p = limpio.find(kCaracter255, p + 1))
    limpio.replace(p, kCaracter255.size(), " ");
  valor_ = Recorta(limpio);
  g.SetTextMatrix(f, CO::Detalle, valor_);
  texto_.SetText(valor_);
}

void ValidacionCampo::ReglaConceptoSinIva() {
  Grilla& g = f_.Grid("MSFlexGrid3");
  const int f = g.Row();
  g.SetTextMatrix(f, CO::ImporteSinIva, valor_);
  f_.Totales().TotalizaLineaOtrosConceptos(g, f, LetraPorCondiciones(), false, Variant(false),
                                           f_.Ctrl("ChkOtrosExentos").Value() == 1);
  if (Doble(valor_) != 0 && Recorta(g.TextMatrix(f, CO::Detalle)).empty())
    g.SetTextMatrix(f, CO::Detalle, "...");
}

void ValidacionCampo::ReglaConceptoConIva() {
  if (f_.Revalidando) return;
  Grilla& g = f_.Grid("MSFlexGrid3");
  const int f = g.Row();
  const bool exento = f_.Ctrl("ChkOtrosExentos").Value() == 1;
  std::string letra = LetraPorCondiciones();
  g.SetTextMatrix(f, CO::Importe, Formatea(valor_));
  g.SetTextMatrix(
      f, CO::ImporteSinIva,
      f_.Totales().ImporteSinIvaSegunLetra(Importe(valor_), letra, false, exento, 0).Texto());
  f_.Totales().TotalizaLineaOtrosConceptos(g, f, letra, false, Variant(false), exento);
  if (Doble(valor_) != 0 && Recorta(g.TextMatrix(f, CO::Detalle)).empty())
    g.SetTextMatrix(f, CO::Detalle, "...");
}
