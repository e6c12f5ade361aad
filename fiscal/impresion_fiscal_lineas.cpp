// The lines of a fiscal voucher: task, article and other-concept lines, each
// turned into the current item and sent by the item step, which checks the
// printer after it and keeps the printer's running total.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresion_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"

using namespace fiscal_p;

namespace {

constexpr size_t kDescripcionLarga = 50;

std::string Formatea(std::string texto, int16_t enteros, int16_t decimales) {
  return Rt_PrnFiscalH::FormateaNumeroFiscal(texto, enteros, decimales);
}

bool Bandera(const std::string& campo) { return MayusculasAscii(Recorta(campo)) == "S"; }

// The card's surcharge line: it is worked on the discounted total, so no
// general discount comes off it.
bool EsRecargo(Recordset& o) {
  return IgualesSinCaso(Recorta(gUtil().NuloATexto(o("Observacion").Value())), "Recargo");
}

// An item's amount as the printer prints it: quantity times price, to the
// cent, half away from zero.
TipoImporte ImportePorItem(TipoImporte cantidad, TipoImporte precio) {
  return ProductoLejos(cantidad, precio, 2);
}

// x less its discount percentage, when the percentage is above 0.
TipoImporte ConDescuento(TipoImporte x, double porcentaje) {
  return porcentaje > 0 ? x - x * (porcentaje / 100) : x;
}

// A description fitted to the width `w`: whole when it fits; cut to `w`,
// unless long descriptions are allowed (up to 50 characters). Other-concept
// lines keep the width when they are less than one and a half widths long.
std::string Ajusta(const std::string& texto, size_t w, bool observacion) {
  const size_t n = Utf8Largo(texto);
  if (n <= w) return texto;
  if (!Bandera(gImpresoraFiscal.TextoEnVariasLineas)) return Utf8Izquierda(texto, w);
  if (observacion && std::nearbyint(static_cast<double>(n) / static_cast<double>(w)) <= 1)
    return Utf8Izquierda(texto, w);
  return n <= kDescripcionLarga ? texto : Utf8Izquierda(texto, kDescripcionLarga);
}

}  // namespace

std::string ImpresionFiscal::AlicuotaLinea(Recordset& rs) const {
  // A taxed line at its own rate, or at the voucher's when it has none; an
  // exempt line at zero.
  std::string alicuota = "0000";
  if (rs("Exento").Value().ComoDoble() == 0) {
    const Variant a = rs("AlicIVA").Value();
    alicuota = !a.IsNull() && a.ComoDoble() > 0 ? TextoPunto(a) : alicIva_;
  }
  return Formatea(alicuota, 2, 2);
}

std::string ImpresionFiscal::AlicuotaObservacion(TipoImporte conIva, TipoImporte neto) {
  if (neto == conIva || neto.EsCero()) return Formatea("0000", 2, 2);
  // The rate its amounts hold, taken to the nearest of the voucher's rates:
  // a surcharge at 21 % on a note whose first rate is 10,5 % is at 21 %.
  const double propia = (conIva.ToDouble() / neto.ToDouble() - 1) * 100;
  std::string mejor = alicIva_;
  double distancia = -1;
  for (const char* columna : {"AlicIVA", "AlicIva2", "AlicIva3"}) {
    const TipoImporte a = ImporteDe(Columna(columna));
    if (a <= 0) continue;
    const double d = std::fabs(a.ToDouble() - propia);
    if (distancia < 0 || d < distancia) {
      distancia = d;
      mejor = Formatea(TextoPunto(a), 2, 2);
    }
  }
  return mejor;
}

TipoImporte ImpresionFiscal::PrecioConIva(Recordset& rs) const {
  const Variant dto = rs("PorcDto").Value();
  const double porcentaje = dto.IsNull() ? 0 : dto.ComoDoble();
  const TipoImporte internos = PesosInternos(rs);
  const auto precio = [](TipoImporte x) { return Moneda(Formatea(TextoPunto(x), 7, 4)); };
  if (internos == 0) return precio(ConDescuento(PesosArticulo(rs, "Importe"), porcentaje));
  // The unit's internal taxes go whole, whatever share the rest of the
  // price goes at; a final price's discount leaves them whole too.
  const TipoImporte sinInternos = PesosSinInternos(rs, "Importe");
  if (preciosFinales_) return precio(ConDescuento(sinInternos, porcentaje) + internos);
  return precio(ConDescuento(sinInternos + internos, porcentaje));
}

TipoImporte ImpresionFiscal::PrecioLetraA(Recordset& rs) const {
  const Variant dto = rs("PorcDto").Value();
  const double porcentaje = dto.IsNull() ? 0 : dto.ComoDoble();
  const auto precio = [](TipoImporte x) { return Moneda(Formatea(TextoPunto(x), 7, 4)); };
  const TipoImporte internos = PesosInternos(rs);
  // The printer takes a letter A price without VAT as the net plus its
  // internal taxes, and works the taxes out of it with the coefficient
  // net / (net + taxes): the net alone would print the line short.
  const TipoImporte neto =
      preciosFinales_ ? precio(ConDescuento(PesosArticulo(rs, "Importe_S_IVA"), porcentaje))
                      : precio(ConDescuento(PesosArticulo(rs, "Importe"), porcentaje));
  return precio(neto + internos);
}

int ImpresionFiscal::AnchoDescripcion() const {
  const double w = ValorNumerico(gImpresoraFiscal.LargoLineaTexto);
  return w > 1 ? static_cast<int>(w) : 21;
}

void ImpresionFiscal::ImprimeTareasFiscal() {
  Recordset rs;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS " + condicionLineas_ + " ORDER BY ID ", rs,
                       nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed) return;
  for (; !rs.Eof(); rs.MoveNext()) {
    const size_t w = static_cast<size_t>(AnchoDescripcion());
    S([&] {
      std::string d = Recorta(gUtil().NuloATexto(rs("Descripcion").Value()));
      if (Bandera(gImpresoraFiscal.CodigoEnDescripcion))
        d = Recorta(gUtil().NuloATexto(rs("IDTAREA").Value())) + " " + d;
      item_.Descripcion = Ajusta(d, w, false);
    });
    const bool sinIva = V([&] { return hasar_.PreciosSinIva(); });
    S([&] {
      const TipoImporte valor =
          PesosLinea(ImporteDe(sinIva ? rs("valorHora_S_Iva").Value() : rs("ValorHora").Value()));
      // The printed amount must be the stored one: the hours go as the
      // quantity when they are whole thousandths of an hour, otherwise the
      // line goes as one unit at its whole amount.
      const Variant minutosCol = rs("Horas").Value();
      const TipoImporte minutos = ImporteDe(minutosCol);
      if (minutosCol.IsNull() || minutos <= 0) {
        item_.Cantidad = Formatea("1", 5, 3);
        item_.PrecioUnitario = Formatea(TextoPunto(RedondeaLejos(valor, 2)), 7, 2);
      } else if (minutos.Raw() % 600 == 0) {
        const int64_t milesimas = minutos.Raw() / 600;
        char texto[40];
        std::snprintf(texto, sizeof texto, "%lld.%03lld", static_cast<long long>(milesimas / 1000),
                      static_cast<long long>(milesimas % 1000));
        item_.Cantidad = Formatea(texto, 5, 3);
        item_.PrecioUnitario = Formatea(TextoPunto(RedondeaLejos(valor, 2)), 7, 2);
      } else {
        item_.Cantidad = Formatea("1", 5, 3);
        const TipoImporte total = RedondeaLejos(valor * (minutos.ToDouble() / 60), 2);
        item_.PrecioUnitario = Formatea(TextoPunto(total), 7, 2);
      }
    });
    S([&] {
      item_.AlicuotaIVA = AlicuotaLinea(rs);
      item_.Calificador = "M";
      item_.ImpuestosInternos = Formatea("0", 9, 8);
    });
    ImprimeItemFiscal();
  }
}

void ImpresionFiscal::OrdenaArticulos() {
  ordenArticulos_.clear();
  devolucionSinMercaderia_.clear();
  // Each line's rate, whether it returns goods and whether it carries
  // internal taxes, in the stored order.
  struct Linea {
    std::string alicuota, descripcion;
    bool devuelve, internos;
  };
  std::vector<Linea> lineas;
  S([&] {
    lineas.clear();
    Recordset rs;
    gDB().AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS " + condicionLineas_ + " ORDER BY ID", rs,
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    for (; rs.State() != ad::StateClosed && !rs.Eof(); rs.MoveNext())
      lineas.push_back({AlicuotaLinea(rs), Recorta(gUtil().NuloATexto(rs("Descripcion").Value())),
                        rs("Cantidad").Value().ComoImporte() < 0,
                        rs("Impuestos").Value().ComoImporte() != 0});
  });
  const auto linea = [&](long i) -> const Linea& { return lineas[static_cast<size_t>(i)]; };
  // Only a fiscal document takes a return as a discount; a delivery note or
  // a text document lists the lines as stored.
  const std::string tipo = MayusculasAscii(tipoFiscal_);
  if (tipo != "G" && tipo != "F" && tipo != "D" && tipo != "T" && tipo != "C") {
    for (size_t i = 0; i < lineas.size(); ++i) ordenArticulos_.push_back(static_cast<long>(i));
    return;
  }
  // A return goes as a discount of the item before it, which the printer
  // books at that item's rate and internal-tax coefficient: it follows the
  // last goods line of its rate sent before it (one with internal taxes as
  // it has them, when there is one), after the returns already there, or
  // waits for the next goods line of its rate.
  std::map<std::string, std::vector<long>> esperan;
  for (size_t i = 0; i < lineas.size(); ++i) {
    const Linea& l = lineas[i];
    if (!l.devuelve) {
      ordenArticulos_.push_back(static_cast<long>(i));
      auto& e = esperan[l.alicuota];
      ordenArticulos_.insert(ordenArticulos_.end(), e.begin(), e.end());
      e.clear();
      continue;
    }
    std::optional<size_t> tras;
    for (const bool mismosInternos : {true, false}) {
      for (size_t j = ordenArticulos_.size(); !tras && j-- > 0;) {
        const Linea& m = linea(ordenArticulos_[j]);
        if (!m.devuelve && m.alicuota == l.alicuota &&
            (!mismosInternos || m.internos == l.internos))
          tras = j;
      }
      if (tras) break;
    }
    if (!tras) {
      esperan[l.alicuota].push_back(static_cast<long>(i));
      continue;
    }
    size_t despues = *tras + 1;
    while (despues < ordenArticulos_.size() && linea(ordenArticulos_[despues]).devuelve) ++despues;
    ordenArticulos_.insert(ordenArticulos_.begin() + static_cast<std::ptrdiff_t>(despues),
                           static_cast<long>(i));
  }
  for (const auto& [alicuota, e] : esperan)
    if (!e.empty() && devolucionSinMercaderia_.empty())
      devolucionSinMercaderia_ = linea(e.front()).descripcion;
}

void ImpresionFiscal::ImprimeArticulosFiscal() {
  if (!devolucionSinMercaderia_.empty()) {
    // The printer would book the return at another rate's VAT, or refuse it
    // with the document open: refused before any of it goes.
    Prompt().MsgBox("No se puede imprimir la devolución de " + devolucionSinMercaderia_ +
                        ": el comprobante no tiene mercadería de su alícuota de IVA a la que "
                        "descontarla.",
                    msg::OKOnly | msg::Critical, "Aviso al operador");
    S([&] { hasar_.CancelaComprobante(); });
    SalidaInmediata();
  }
  Recordset rs;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS " + condicionLineas_ + " ORDER BY ID", rs,
                       nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed) return;
  const bool letraA = MayusculasAscii(letra_) == "A";
  // Each line's item, as stored, in the stored order; sent in the order
  // worked out for the returns.
  std::vector<ItemFiscal> items;
  for (; !rs.Eof(); rs.MoveNext()) {
    const size_t w = static_cast<size_t>(AnchoDescripcion());
    S([&] {
      std::string d = Recorta(gUtil().NuloATexto(rs("Descripcion").Value()));
      if (Bandera(gImpresoraFiscal.CodigoEnDescripcion))
        d = Recorta(gUtil().NuloATexto(rs("IdArticulo").Value())) + " " + d;
      std::string aux;
      const std::string unidad = MayusculasAscii(Recorta(ModGlobal::Cfg("PFIncluyeUnidad", aux)));
      if (unidad == "S" || unidad == "SI")
        d = gUtil().NuloATexto(rs("IdUnidad").Value()) + " -" + d;
      item_.Descripcion = Ajusta(d, w, false);
    });
    S([&] {
      const TipoImporte cantidad = rs("Cantidad").Value().ComoImporte();
      item_.Calificador = cantidad < 0 ? "R" : "M";
      item_.Cantidad = Formatea(TextoPunto(cantidad < 0 ? -cantidad : cantidad), 5, 3);
    });
    S([&] {
      const Variant dto = rs("PorcDto").Value();
      const double porcentaje = dto.IsNull() ? 0 : dto.ComoDoble();
      // The line's discount lowers its net, never its internal taxes, as the
      // voucher's totals take it.
      const TipoImporte sinIva = ConDescuento(PesosArticulo(rs, "Importe_S_IVA"), porcentaje);
      // Every price goes as stored, with the four decimals the line was
      // stored with: the printer multiplies it by the quantity, and a unit
      // price taken to the cent would print several units cents away from
      // the stored line (100 units 0,36 away).
      const auto precio = [&](TipoImporte x) { return Formatea(TextoPunto(x), 7, 4); };
      item_.ImporteBase = precio(sinIva);
      item_.PrecioUnitario = precio(letraA ? PrecioLetraA(rs) : PrecioConIva(rs));
    });
    S([&] {
      item_.AlicuotaIVA = AlicuotaLinea(rs);
      // Internal taxes are a working amount, not a printer field: they get
      // room for any amount (the coefficient sent is always below 1).
      item_.ImpuestosInternos = Formatea(TextoPunto(PesosInternos(rs)), 9, 8);
    });
    items.push_back(item_);
  }
  for (const long i : ordenArticulos_) {
    if (i < 0 || static_cast<size_t>(i) >= items.size()) continue;
    item_ = items[static_cast<size_t>(i)];
    ImprimeItemFiscal();
  }
}

void ImpresionFiscal::ImprimeObservacionesFiscal() {
  Recordset rs;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTE_Observ " + condicionLineas_ +
                           " AND Tipo_Obs = 'OC' " + " ORDER BY ID",
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed) return;
  for (; !rs.Eof(); rs.MoveNext()) {
    const size_t w = static_cast<size_t>(AnchoDescripcion());
    S([&] {
      item_.Descripcion = Ajusta(Recorta(gUtil().NuloATexto(rs("Observacion").Value())), w, true);
      item_.Cantidad = Formatea("1", 5, 3);
    });
    const bool sinIva = V([&] { return hasar_.PreciosSinIva(); });
    S([&] {
      const TipoImporte conIva = PesosLinea(rs("Importe").Value().ComoImporte());
      const TipoImporte neto = PesosLinea(ImporteDe(rs("Importe_S_IVA").Value()));
      const TipoImporte precio = sinIva ? neto : conIva;
      // Rounded to the cent, half away from zero: a surcharge's net kept
      // with four decimals (262.7769) would be cut to 262.77 by the
      // printer's number text.
      item_.PrecioUnitario =
          Formatea(TextoPunto(RedondeaLejos(precio < 0 ? -precio : precio, 2)), 7, 2);
      item_.AlicuotaIVA = AlicuotaObservacion(conIva, neto);
      item_.Calificador = neto < 0 ? "R" : "M";
      item_.ImpuestosInternos = Formatea("0", 9, 8);
    });
    ImprimeItemFiscal();
  }
}

long long ImpresionFiscal::CoeficienteOchoDecimales(TipoImporte base, TipoImporte internos) {
  if (base.EsCero()) throw ErrorEjecucion(11, "Division por cero", "IMPRIMIRCPTEFISCAL");
  const double b = base.ToDouble();
  // Eight decimals, as the printer takes it: through a four-decimal amount
  // the coefficient would lose the cents of the taxes and VAT it prints.
  return std::llround(b / (b + internos.ToDouble()) * 1e8);
}

double ImpresionFiscal::CoeficienteImpuestosInternos() {
  const long long ochoDecimales =
      CoeficienteOchoDecimales(Moneda(item_.ImporteBase), Moneda(item_.ImpuestosInternos));
  char texto[40];
  std::snprintf(texto, sizeof texto, "%lld.%08lld", ochoDecimales / 100000000,
                ochoDecimales % 100000000);
  const std::string formado = Formatea(texto, 1, 8);
  double coeficiente = 0;
  std::from_chars(formado.data(), formado.data() + formado.size(), coeficiente);
  return coeficiente;
}

void ImpresionFiscal::ImprimeItemFiscal() {
  item_.Descripcion = Rt_PrnFiscalH::LimpiaTextoFiscal(item_.Descripcion);
  const std::string tipo = MayusculasAscii(tipoFiscal_);
  const TipoImporte cantidad = Moneda(item_.Cantidad);
  const TipoImporte precio = Moneda(item_.PrecioUnitario);
  if (tipo == "G" || tipo == "F" || tipo == "D" || tipo == "T" || tipo == "C") {
    if (item_.Calificador != "R") {
      const double coeficiente = Moneda(item_.ImpuestosInternos) > 0
                                     ? V([&] { return CoeficienteImpuestosInternos(); })
                                     : 0;
      S([&] {
        hasar_.ImprimeItem(item_.Descripcion, cantidad.ToDouble(), precio.ToDouble(),
                           Moneda(item_.AlicuotaIVA).ToDouble(), coeficiente);
      });
    } else {
      const TipoImporte importe = cantidad * (precio + Moneda(item_.ImpuestosInternos));
      S([&] { hasar_.ImprimeDescuentoItem(item_.Descripcion, importe.ToDouble(), true); });
      if (V([&] { return hasar_.ErrorFiscal(); })) {
        std::string texto = V([&] { return hasar_.DescripcionError(gErrorImpresoraFiscal); });
        if (tipo == "G") texto += " articulo " + item_.Descripcion;
        Prompt().MsgBox(texto, msg::OKOnly);
        S([&] { hasar_.Restablece(); });
        pedido_.Abortado = true;
        SalidaInmediata();
      }
    }
  } else if (tipo == "R") {
    S([&] { hasar_.ImprimeItemRemito(item_.Descripcion, cantidad.ToDouble()); });
  } else {
    S([&] {
      hasar_.ImprimeLineaTexto(item_.Descripcion + " " + item_.Cantidad + " " +
                               item_.PrecioUnitario);
    });
  }
  ControlaEstado();
  S([&] { hasar_.ConsultaSubtotal(false); });
  if (ModeloEs({kPL23}) && MayusculasAscii(Recorta(pedido_.TC)) == "RM")
    totalImpresora_ = Columna("Importe").ComoImporte();
  else
    totalImpresora_ = Moneda(V([&] { return hasar_.CampoRespuesta(4); }));
  if (imprimeOK_) {
    ++itemActual_;
    DescuentoTrasItem();
    return;
  }
  Prompt().MsgBox("Error en Formato registro " + item_.Descripcion, msg::OKOnly);
  AbortaImpresionFiscal();
}

void ImpresionFiscal::PlaneaDescuento() {
  const std::string tipo = MayusculasAscii(tipoFiscal_);
  if (tipo != "G" && tipo != "F" && tipo != "D" && tipo != "T" && tipo != "C") return;
  const bool sinIva = MayusculasAscii(letra_) == "A";
  long item = 0;
  // What the printer adds up before the discount, each item as it prints it
  // (quantity times the price sent, to the cent).
  TipoImporte impreso;
  // One item of the document: its rate, what the discount weighs it by
  // (its net, with VAT where the printer takes prices with VAT), what the
  // printer prints for it (with VAT; and as its group takes it), and
  // whether a per-item discount may follow it.
  const auto suma = [&](const std::string& alicuota, TipoImporte neto, TipoImporte conIva,
                        TipoImporte grupo, bool portador) {
    ++item;
    DescuentoAlicuota* d = nullptr;
    for (DescuentoAlicuota& x : descuentos_)
      if (x.alicuota == alicuota) d = &x;
    if (!d) {
      descuentos_.push_back({alicuota, {}, {}, 0, {}});
      d = &descuentos_.back();
    }
    d->peso += sinIva ? neto : neto + neto * (Moneda(alicuota).ToDouble() / 100);
    impreso += conIva;
    d->grupo += grupo;
    if (portador) d->portador = item;
  };
  // A line's weight is its net to the cent in pesos; in another currency
  // it keeps its decimals: a dollar cent is ten pesos, and a label of ham of
  // USD 0,3842 weighed as 0,38 beside a book of 8,37 moved 0,43 pesos of
  // the discount onto the book, and 0,09 of VAT onto the printed total.
  // Where final prices hold the perceptions, a line weighs what it goes at
  // beside the discount: the stored discount came off the nets worked back
  // out of the prices, the exempt lines' whole.
  const auto peso = [&](TipoImporte neto, double factor) {
    const TipoImporte parte =
        factor == factorDescuento_ ? neto : neto * (factor / factorDescuento_);
    return enPesos_ ? RedondeaLejos(parte, 2) : parte;
  };
  S([&] {
    descuentos_.clear();
    impreso = TipoImporte();
    Recordset t;
    gDB().AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS " + condicionLineas_ + " ORDER BY ID ", t,
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    for (; t.State() != ad::StateClosed && !t.Eof(); t.MoveNext()) {
      const Variant minutos = t("Horas").Value();
      const TipoImporte valor = ImporteDe(t("valorHora_S_Iva").Value());
      const TipoImporte conIva = ImporteDe(t("ValorHora").Value());
      const double horas =
          minutos.IsNull() || minutos.ComoDoble() <= 0 ? 1 : minutos.ComoDoble() / 60;
      const TipoImporte impresa = RedondeaLejos(PesosLinea(conIva) * horas, 2);
      suma(AlicuotaLinea(t), peso(valor * horas, factorLineas_), impresa,
           sinIva ? RedondeaLejos(PesosLinea(valor) * horas, 2) : impresa, true);
    }
    // The article lines in the order they go (each return after goods of
    // its rate), so each rate's share follows the item it is meant to.
    struct Articulo {
      std::string alicuota;
      TipoImporte neto, impreso, grupo;
      bool portador;
    };
    std::vector<Articulo> articulos;
    Recordset a;
    gDB().AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS " + condicionLineas_ + " ORDER BY ID", a,
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    for (; a.State() != ad::StateClosed && !a.Eof(); a.MoveNext()) {
      const Variant dto = a("PorcDto").Value();
      const TipoImporte cantidad = a("Cantidad").Value().ComoImporte();
      const TipoImporte neto = ConDescuento(a("Importe_S_IVA").Value().ComoImporte(),
                                            dto.IsNull() ? 0 : dto.ComoDoble());
      const TipoImporte impresa =
          ImportePorItem(cantidad, sinIva ? PrecioLetraA(a) : PrecioConIva(a));
      articulos.push_back({AlicuotaLinea(a), peso(neto * cantidad, FactorArticulo(a)),
                           sinIva ? TipoImporte() : impresa, impresa,
                           cantidad > 0 && a("Impuestos").Value().ComoImporte() == 0});
    }
    for (const long i : ordenArticulos_) {
      if (i < 0 || static_cast<size_t>(i) >= articulos.size()) continue;
      const Articulo& l = articulos[static_cast<size_t>(i)];
      suma(l.alicuota, l.neto, l.impreso, l.grupo, l.portador);
    }
    Recordset o;
    gDB().AbrirRecordset("SELECT * FROM V_MV_CPTE_Observ " + condicionLineas_ +
                             " AND Tipo_Obs = 'OC' " + " ORDER BY ID",
                         o, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    for (; o.State() != ad::StateClosed && !o.Eof(); o.MoveNext()) {
      const TipoImporte conIva = o("Importe").Value().ComoImporte();
      const TipoImporte neto = ImporteDe(o("Importe_S_IVA").Value());
      // The surcharge is printed and weighs nothing; it may carry its rate's
      // share, as any item without internal taxes.
      suma(AlicuotaObservacion(conIva, neto),
           EsRecargo(o)                        ? TipoImporte()
           : factorLineas_ == factorDescuento_ ? neto
                                               : neto * (factorLineas_ / factorDescuento_),
           RedondeaLejos(PesosLinea(conIva), 2),
           RedondeaLejos(PesosLinea(sinIva ? neto : conIva), 2), neto >= 0);
    }
  });
  // Prices with VAT: the discount is what takes the printer's own total
  // before it to the stored one. The voucher's figure is rebuilt from its
  // subtotals and VAT by rate, which can stand a cent away from the items
  // the printer adds up one by one; sent as it is, the printed total would
  // miss the collected one by that cent.
  // A voucher in another currency: its discount at the rate its lines go at.
  TipoImporte descuento = PesosDescuento(pedido_.ImporteDescuento);
  if (!enPesos_) descuento = RedondeaLejos(descuento, 2);
  if (!sinIva && pedido_.DescuentoAlTotalGuardado) {
    const Variant guardado = TotalGuardado();
    if (!guardado.IsNull()) {
      const TipoImporte aImprimir =
          impreso - (guardado.ComoImporte() - percepcionIB_ - percepcionIVA_);
      const TipoImporte diferencia = aImprimir - descuento;
      if (aImprimir > 0 &&
          ((diferencia < 0 ? -diferencia : diferencia) <= pedido_.ToleranciaTotal ||
           percepcionesDentro_))
        descuento = aImprimir;
    }
  }
  // Each rate's share of the discount by its weight, in cents; the heaviest
  // rate takes what the others' rounding leaves, so the shares add up to
  // the discount.
  TipoImporte pesoTotal;
  size_t mayor = 0;
  for (size_t i = 0; i < descuentos_.size(); ++i) {
    pesoTotal += descuentos_[i].peso;
    if (descuentos_[i].peso > descuentos_[mayor].peso) mayor = i;
  }
  descuentoGeneral_ = descuento;
  if (pesoTotal <= 0) {
    descuentos_.clear();
    return;
  }
  TipoImporte repartido;
  for (size_t i = 0; i < descuentos_.size(); ++i) {
    if (i == mayor) continue;
    descuentos_[i].importe = RedondeaLejos(
        TipoImporte::FromDouble(descuento.ToDouble() * descuentos_[i].peso.ToDouble() /
                                pesoTotal.ToDouble()),
        2);
    repartido += descuentos_[i].importe;
  }
  descuentos_[mayor].importe = descuento - repartido;
  if (CompensaDescuentoGeneral(descuento)) return;
  for (DescuentoAlicuota& d : descuentos_) {
    if (d.portador == 0 || d.importe <= 0) continue;
    descuentoGeneral_ -= d.importe;
  }
}

bool ImpresionFiscal::CompensaDescuentoGeneral(TipoImporte descuento) {
  // A rate with no item to carry its share (its goods all with internal
  // taxes: a per-item discount takes the item's coefficient, and would come
  // off the taxes too) leaves its share to the printer's general discount,
  // which the printer spreads over every rate by what its group holds. Sent
  // as that share, it came off the other rates as well: beside an exempt
  // book most of it came off the exempt net, and the printer charged
  // 12.404,89 for the 12.351,00 stored. With r the share of a group
  // without a carrier over what the group holds, a general discount of r
  // times what all the groups hold after the per-item discounts takes its
  // share off it; each carrier's own discount is its share less the r of
  // its group the general discount takes, over 1 - r.
  TipoImporte sinPortador, grupoSinPortador;
  bool conPortador = false;
  for (const DescuentoAlicuota& d : descuentos_) {
    if (d.portador != 0) {
      conPortador = true;
    } else if (!d.grupo.EsCero()) {
      // A group without a carrier and without a share of its own would
      // take some of the general discount all the same.
      if (d.importe <= 0) return false;
      sinPortador += d.importe;
      grupoSinPortador += d.grupo;
    }
  }
  if (!conPortador || sinPortador <= 0 || grupoSinPortador <= 0) return false;
  const double r = sinPortador.ToDouble() / grupoSinPortador.ToDouble();
  if (r >= 1) return false;
  std::vector<TipoImporte> propios(descuentos_.size());
  TipoImporte quitado;
  for (size_t i = 0; i < descuentos_.size(); ++i) {
    const DescuentoAlicuota& d = descuentos_[i];
    if (d.portador == 0) continue;
    propios[i] = RedondeaLejos(
        TipoImporte::FromDouble((d.importe.ToDouble() - r * d.grupo.ToDouble()) / (1 - r)), 2);
    // The general discount would take more off this rate than its share.
    if (propios[i] < 0) return false;
    quitado += propios[i];
  }
  for (size_t i = 0; i < descuentos_.size(); ++i)
    if (descuentos_[i].portador != 0) descuentos_[i].importe = propios[i];
  descuentoGeneral_ = descuento - quitado;
  return true;
}

void ImpresionFiscal::DescuentoTrasItem() {
  for (const DescuentoAlicuota& d : descuentos_) {
    if (d.portador != itemActual_ || d.importe <= 0) continue;
    S([&] { hasar_.ImprimeDescuentoItem(" Descuento ", FormaImpresora(d.importe, 2), true); });
    ControlaEstado();
    S([&] { hasar_.ConsultaSubtotal(false); });
    totalImpresora_ = Moneda(V([&] { return hasar_.CampoRespuesta(4); }));
    if (!imprimeOK_) {
      Prompt().MsgBox("Error en Formato registro  Descuento ", msg::OKOnly);
      AbortaImpresionFiscal();
    }
  }
}

void ImpresionFiscal::FactorLineas() {
  factorLineas_ = factorExento_ = factorDescuento_ = 1;
  percepcionesDentro_ = false;
  // The header's dollars are taken to the cent from lines kept with more
  // decimals, and its VAT is the dollars' VAT to the cent: at the rate
  // alone the printer, which works its own VAT on the pesos, would charge
  // away from the stored total at the rate (USD 1,92 + 0,40 stored printed
  // 2.498,60 for the 2.495,16 booked). The lines go at the rate times the
  // stored total over what the printer would charge for the lines in
  // dollars, so it charges the stored total in pesos, as the books hold it.
  // In pesos the lines go as stored, but under final prices with a
  // perception: the perception is inside the price, so the lines' prices
  // hold it, and each goes at its share of the net and VAT worked back out
  // of the price (the yerba's 2.504,70 with a VAT perception of 3 % is
  // 2.504,70 / 1,24 = 2.019,92 net), or the printer, adding the perception
  // to them, would charge it twice.
  const bool percepciones = !(percepcionIB_ + percepcionIVA_).EsCero();
  if (enPesos_ && (!preciosFinales_ || !percepciones)) return;
  const bool letraA = MayusculasAscii(letra_) == "A";
  // What the printer charges for a line: its price with VAT, or on letter A
  // its net plus the VAT the printer works on it, plus its internal taxes.
  // The card's surcharge and the internal taxes apart: the general discount
  // comes off neither. The exempt article lines apart too: no perception
  // is worked out of what is sold exempt. Worked in full decimals: the
  // printer gets each price at the rate first, so a dollar price discounted
  // and taken to its fourth decimal here would stand, over 100 units, pesos
  // away from it.
  double cobrado = 0, netos = 0, recargo = 0, impuestos = 0, cobradoExento = 0, netosExento = 0;
  const auto suma = [&](double conIva, double neto, double internos, const std::string& alicuota,
                        bool exento) {
    const double linea =
        letraA ? neto * (1 + Moneda(alicuota).ToDouble() / 100) + internos : conIva;
    netos += neto;
    impuestos += internos;
    cobrado += linea;
    if (!exento) return;
    netosExento += neto;
    cobradoExento += linea - internos;
  };
  const auto descontado = [](double x, double porcentaje) {
    return porcentaje > 0 ? x * (1 - porcentaje / 100) : x;
  };
  Recordset t;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTETAREAS " + condicionLineas_ + " ORDER BY ID ", t,
                       nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  for (; t.State() != ad::StateClosed && !t.Eof(); t.MoveNext()) {
    const Variant minutos = t("Horas").Value();
    const double horas =
        minutos.IsNull() || minutos.ComoDoble() <= 0 ? 1 : minutos.ComoDoble() / 60;
    suma(ImporteDe(t("ValorHora").Value()).ToDouble() * horas,
         ImporteDe(t("valorHora_S_Iva").Value()).ToDouble() * horas, 0, AlicuotaLinea(t), false);
  }
  Recordset a;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTEINSUMOS " + condicionLineas_ + " ORDER BY ID", a,
                       nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  for (; a.State() != ad::StateClosed && !a.Eof(); a.MoveNext()) {
    const Variant dto = a("PorcDto").Value();
    const double porcentaje = dto.IsNull() ? 0 : dto.ComoDoble();
    const double cantidad = a("Cantidad").Value().ComoImporte().ToDouble();
    const double internos = a("Impuestos").Value().ComoImporte().ToDouble();
    suma(cantidad *
             (descontado(a("Importe").Value().ComoImporte().ToDouble() - internos, porcentaje) +
              internos),
         cantidad * descontado(a("Importe_S_IVA").Value().ComoImporte().ToDouble(), porcentaje),
         cantidad * internos, AlicuotaLinea(a), a("Exento").Value().ComoDoble() != 0);
  }
  Recordset o;
  gDB().AbrirRecordset("SELECT * FROM V_MV_CPTE_Observ " + condicionLineas_ +
                           " AND Tipo_Obs = 'OC' " + " ORDER BY ID",
                       o, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  for (; o.State() != ad::StateClosed && !o.Eof(); o.MoveNext()) {
    const TipoImporte conIva = o("Importe").Value().ComoImporte();
    const TipoImporte neto = ImporteDe(o("Importe_S_IVA").Value());
    const std::string alicuota = AlicuotaObservacion(conIva, neto);
    if (EsRecargo(o)) {
      recargo +=
          letraA ? neto.ToDouble() * (1 + Moneda(alicuota).ToDouble() / 100) : conIva.ToDouble();
      continue;
    }
    suma(conIva.ToDouble(), neto.ToDouble(), 0, alicuota, false);
  }
  // The general discount comes off the lines in the same proportion: of
  // their nets on letter A, of their totals on the others.
  const double sinImpuestos = cobrado - impuestos;
  const double base = letraA ? netos : sinImpuestos;
  const double descuento = pedido_.ImporteDescuento.ToDouble();
  const double parte = base > 0 ? descuento / base : 0;
  const double lineas = sinImpuestos * (1 - parte) + impuestos + recargo;
  const TipoImporte total = Columna("Importe").ComoImporte() -
                            ImporteDe(Columna("RETIBR_Importe")) -
                            ImporteDe(Columna("RetIVA_importe"));
  const double tasa = cotizacion_.ToDouble();
  const auto todos = [&](double factor) {
    factorLineas_ = factorExento_ = factorDescuento_ = factor;
  };
  if (lineas <= 0 || total <= 0) return todos(tasa);
  // Lines that already add up to the stored total less its perceptions (a
  // voucher whose perceptions were added to its prices) keep their prices:
  // the cents between them are the cents plan's.
  if (enPesos_ && std::fabs(total.ToDouble() - lineas) <= pedido_.ToleranciaTotal.ToDouble())
    return;
  const double gravado = cobrado - cobradoExento + recargo;
  // The internal taxes go as stored, at the rate alone in another currency
  // (a fixed amount a unit, no share of a price): the rest of the lines
  // carries what they leave of the total. Scaled with them, 2 x 150,00 of
  // taxes went as 292,73.
  const double fijos = impuestos;
  if (!preciosFinales_ || !percepciones || gravado - fijos <= 0) {
    if (fijos > 0 && lineas - fijos > 0)
      return todos(tasa * (total.ToDouble() - fijos) / (lineas - fijos));
    return todos(tasa * total.ToDouble() / lineas);
  }
  // Final prices holding the perceptions: the stored general discount is
  // already a share of the nets worked back out of the prices (and of the
  // exempt lines' whole), so it goes as stored (at the rate alone in
  // another currency), as the exempt lines do; the taxed lines take the
  // share x of their prices (but their internal taxes) that, less
  // the discount, charges the stored total less its perceptions. On letter
  // A the printer takes the discount off each rate's net with that rate's
  // VAT, shared by the nets as they go: what a unit of discount takes off
  // depends on x, which a few rounds settle. Scaling the discount with the
  // lines took it twice off the perceptions' share (2.032,67 sent for the
  // 2.036,34 of net stored), and the exempt lines with the taxed ones
  // printed an exempt book of 9.000,00 at 8.887,16.
  const double gravadoSinImpuestos = cobrado - impuestos - cobradoExento;
  const double netosGravados = netos - netosExento;
  const auto quita = [&](double x) {
    const double pesos = x * netosGravados + netosExento;
    return letraA && pesos > 0 ? (x * gravadoSinImpuestos + cobradoExento) / pesos : 1.0;
  };
  const double resto = total.ToDouble() - cobradoExento - fijos;
  const double escalado = gravado - fijos;
  double x = (resto + descuento) / escalado;
  if (letraA) {
    for (int i = 0; i < 30; ++i) x = (resto + descuento * quita(x)) / escalado;
  } else {
    // With prices with VAT the discount handed over holds VAT worked on
    // figures of its own: the voucher's percentage says what came off each
    // line but the internal taxes and the surcharge, and the discount sent
    // is what takes the printed lines to the stored total (PlaneaDescuento).
    const Variant porcentaje = Columna("PorcDescuento1");
    const double p = porcentaje.IsNull() ? 0 : porcentaje.ComoDoble() / 100;
    const double descontable = gravado - impuestos - recargo;
    const double lineasGravadas = descontable * (1 - p) + impuestos + recargo - fijos;
    if (p < 1 && lineasGravadas > 0)
      x = (total.ToDouble() - fijos - cobradoExento * (1 - p)) / lineasGravadas;
  }
  if (x <= 0) return todos(tasa * total.ToDouble() / lineas);
  percepcionesDentro_ = true;
  factorLineas_ = tasa * x;
  factorExento_ = factorDescuento_ = tasa;
}
