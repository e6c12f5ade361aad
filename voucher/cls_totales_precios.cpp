// clsTotales: the unit price of an article by price list and price class
// (ImporteLista) and the conversion of an amount into local currency with a
// day's exchange rate (ImporteMoneda).
//
// ImporteLista reads the article's prices from a price list (when the caller
// names one) or from the article master, in the line's price class (1 to 8,
// 0 for the cost); it switches to the offer class inside the list's date
// window and to a pack price for quantity offers, converts the price into
// the voucher's currency, takes internal taxes and VAT out of prices that
// include them and, on the supplier side, applies the line's and the
// supplier's discounts and surcharges. It returns the net unit price.
//
// An exchange rate that cannot be read is an error of the step that needed
// it, reported through the routine's error box: retrying reads it again,
// going on keeps the price unconverted, and leaving returns 0.
#include <cmath>

#include "platform/fecha.h"
#include "platform/prompter.h"
#include "platform/tabla_celdas.h"
#include "voucher/cls_totales.h"
#include "voucher/cls_totales_p.h"
#include "voucher/columnas_grilla.h"

using namespace totales_p;

namespace {
constexpr const char* kTituloCarga = "Error de Carga!!!";
constexpr const char* kTituloAviso = "Aviso al operador";
constexpr const char* kNoExiste = "El Artículo informado no existe!!!";
constexpr const char* kNoExisteEnLista =
    "El Artículo informado no existe en la lista de precios especificada";

// A date column: Null or a text that is not a date gives nothing.
std::optional<Fecha> FechaDe(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  return Fecha::Lee(v.ComoTexto());
}

// A whole number rounded half to even.
double EnteroPar(double v) { return std::nearbyint(v); }
}  // namespace

TipoImporte clsTotales::ImporteLista(const std::string& IdLista, int16_t& ClasePR,
                                     std::string& CodArticulo, bool& TieneIVA,
                                     TipoImporte& PrecioConIVA, const std::string& TipoLista,
                                     double TasaIVA, std::string& FechaCPte, double MPorcRecargo_,
                                     const std::string& MonedaCpte, std::string& CodArtPro,
                                     TipoImporte& Precio_Lista, bool esproveedores,
                                     TablaCeldas* MsFlexGrid, bool SinMensajeError,
                                     double CantidadOferta) {
  Pasos p("ImporteLista", ReportaUtiles());
  TipoImporte precio;
  bool ofertaCantidad = false, exento = false;
  double divisor = 1;
  const bool desdeMaestro = IdLista.empty();
  std::optional<FilaDatos> fila;
  // The day's rate of a currency. A rate that could not be read fails the
  // step: the price stays unconverted, and leaving the routine then gives 0
  // rather than a price in the wrong currency.
  bool sinCotizacion = false;
  auto cotizacion = [&](std::string moneda) {
    std::optional<TipoImporte> tasa = servicios_.ObtieneCotizacionMoneda(moneda, FechaCPte);
    sinCotizacion = !tasa;
    if (!tasa)
      throw ErrorEjecucion(errnum::ObjectClosed,
                           "No se pudo leer la cotización de la moneda " + Recorta(moneda),
                           "clsTotales");
    return *tasa;
  };
  // A price in the article's currency becomes one in the voucher's: into
  // local currency at the article currency's rate, then out of it at the
  // voucher currency's. The local currency's rate is 1; a rate of 0 or less
  // leaves that half of the conversion out.
  const std::string monedaVoucher = [&] {
    const std::string m = Recorta(MonedaCpte);
    return m.empty() || m == "0" ? std::string("1") : m;
  }();
  auto convierte = [&](std::string monedaArticulo) {
    monedaArticulo = Recorta(monedaArticulo);
    if (monedaArticulo.empty() || monedaArticulo == "0") monedaArticulo = "1";
    if (monedaArticulo == monedaVoucher) return;
    // Both rates are read before the price changes: a rate that cannot be
    // read leaves the price whole, never half converted.
    const TipoImporte desde = monedaArticulo == "1" ? TipoImporte(1) : cotizacion(monedaArticulo);
    const TipoImporte hacia = monedaVoucher == "1" ? TipoImporte(1) : cotizacion(monedaVoucher);
    TipoImporte convertido = precio;
    if (desde > 0) convertido = convertido * desde;
    if (hacia > 0) convertido = convertido / hacia.ToDouble();
    precio = convertido;
  };

  // Preparation.
  p([&] {
    if (FechaCPte.empty()) FechaCPte = servicios_.FechaHoraServidor();
  });
  if (Recorta(CodArticulo).empty()) return TipoImporte();
  CodArtPro.clear();
  if (ClasePR < 0 || ClasePR > 8) {
    Prompt().MsgBox(
        "La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo",
        msg::OKOnly | msg::Critical, kTituloCarga);
    return TipoImporte();
  }
  const std::string condicionLista =
      " AND IDLISTA = " + SQLTexto(gUtil().CompletaCodigo(IdLista, 4)) +
      " AND TIPOLISTA = " + SQLTexto(TipoLista);

  // The offer class prices the line only when one is configured and the row
  // holds a price in it: otherwise the row's own price for the class asked
  // stands (an empty offer column would price the line at 0, class 0 at cost).
  auto ofertaUsable = [&] {
    return mClasePrecioOferta != 0 && fila &&
           Moneda(gUtil().NuloATexto((*fila)["PRECIO" + std::to_string(mClasePrecioOferta)])) > 0;
  };
  if (desdeMaestro) {
    p([&] { fila = servicios_.BuscaArticuloCodigo(CodArticulo); });
    p([&] {
      if (ofertaUsable()) ClasePR = mClasePrecioOferta;
    });
  } else {
    p([&] {
      fila = LeeFila("SELECT * FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE IDARTICULO = " +
                     SQLTexto(gUtil().CompletaCodigo(Recorta(CodArticulo), 25)) + " " +
                     condicionLista);
    });
    p([&] { CodArtPro = fila ? gUtil().NuloATexto((*fila)["IDARTICULOPROVEEDOR"]) : ""; });
    p([&] {
      if (!fila) return;
      auto desde = FechaDe((*fila)["fhofertadesde"]);
      auto fecha = Fecha::Lee(FechaCPte);
      if (!desde || !fecha || *fecha < *desde) return;
      auto hasta = FechaDe((*fila)["fhofertahasta"]);
      if (((*fila)["fhofertahasta"].IsNull() || (hasta && *fecha <= *hasta)) && ofertaUsable())
        ClasePR = mClasePrecioOferta;
    });
    p([&] {
      if (!(CantidadOferta > 1) || !fila) return;
      double q = EnteroPar(CantidadOferta);
      auto prueba = [&](const char* col, int16_t clase) {
        TipoImporte pack = Moneda(gUtil().NuloATexto((*fila)[col]));
        if (!(pack > 0)) return;
        double entero = EnteroPar(pack.ToDouble());
        if (entero == 0) throw ErrorEjecucion(11, "División por cero", "clsTotales");
        if (std::fmod(q, entero) == 0) {
          divisor = entero;
          ClasePR = clase;
          ofertaCantidad = true;
        }
      };
      prueba("cantidadof2", 9);
      prueba("cantidadof3", 10);
    });
  }
  if (!p) return precio;

  const std::string columna =
      ClasePR == 0 ? std::string("COSTO") : "PRECIO" + std::to_string(ClasePR);
  std::string monedaArticulo;
  p([&] {
    if (!fila) return;
    monedaArticulo = Recorta(gUtil().NuloATexto((*fila)[desdeMaestro ? "Moneda" : "idMoneda"]));
    if (monedaArticulo == "0") monedaArticulo = "1";
  });

  if (!fila) {
    if (desdeMaestro || Recorta(IdLista).empty()) {
      Prompt().MsgBox(kNoExiste, msg::OKOnly | msg::Critical, kTituloCarga);
      return TipoImporte();
    }
    if (esproveedores && mCompraSoloLoDeLista) {
      precio = TipoImporte();
      if (!SinMensajeError)
        Prompt().MsgBox(kNoExisteEnLista, msg::OKOnly | msg::Question, kTituloAviso);
    } else {
      std::optional<FilaDatos> maestro;
      p([&] {
        maestro = LeeFila("SELECT * FROM V_MA_ARTICULOS  with(nolock)  WHERE IDARTICULO = " +
                          SQLTexto(gUtil().CompletaCodigo(Recorta(CodArticulo), 25)));
      });
      if (!maestro) {
        if (p) Prompt().MsgBox(kNoExiste, msg::OKOnly | msg::Critical, kTituloCarga);
        precio = TipoImporte();
      } else if (SinMensajeError) {
        precio = TipoImporte();
      } else {
        p([&] {
          servicios_.CartelCerrar();
          Prompt().MsgBox(
              std::string(kNoExisteEnLista) + ", se tomaran los precios de la lista base",
              msg::OKOnly | msg::Question, kTituloAviso);
          precio = Moneda(FmtMoneda(Moneda(gUtil().NuloATexto((*maestro)[columna])).Texto(), -1));
        });
        p([&] {
          if (ajustes_.UsaMultiplesMonedas) convierte(gUtil().NuloATexto((*maestro)["Moneda"]));
        });
      }
    }
  } else {
    p([&] { exento = (*fila)["Exento"].ComoBooleano(); });
    p([&] { precio = Moneda(gUtil().NuloATexto((*fila)[columna])); });
    // A final price carries the internal tax in the article's currency: it
    // comes off before the price is turned into the voucher's.
    p([&] {
      if (mPreciosFinales) precio -= Moneda(gUtil().NuloATexto((*fila)["Impuestos"]));
    });
    p([&] {
      if (ajustes_.UsaMultiplesMonedas) convierte(monedaArticulo);
    });
    p([&] {
      bool incluyeIva = false;
      if (!Recorta(IdLista).empty()) {
        if (!((*fila)["coniva"].ComoBooleano() && ClasePR != 0)) return;
        incluyeIva = true;
        if (exento) {
          TieneIVA = false;
          PrecioConIVA = TipoImporte();
          return;
        }
      } else {
        incluyeIva =
            (ClasePR == 2 && mClase2ConIVA) || (ajustes_.Rol != RolPrograma::Compras &&
                                                mMaestroArticuloConIVA && !gDevolucionProveedor);
        if (!incluyeIva || exento) {
          TieneIVA = false;
          PrecioConIVA = TipoImporte();
          return;
        }
        if (ClasePR == 0) return;
      }
      if (incluyeIva) {
        PrecioConIVA = precio;
        precio = ImporteSinAlicIva(precio, TasaIVA);
        TieneIVA = true;
      }
    });

    // Supplier side.
    if (esproveedores && precio != 0 && p) {
      Precio_Lista = precio;
      if (mCompraImporteListaBruto) return precio;
      auto cascada = [&](double porcentaje) { precio -= ImportePorcentajeDto(precio, porcentaje); };
      p([&] {
        for (int col : {ColArticulos::DtoLinea1, ColArticulos::DtoLinea2, ColArticulos::DtoLinea3})
          cascada(MsFlexGrid ? Moneda(MsFlexGrid->TextMatrix(MsFlexGrid->Row(), col)).ToDouble()
                             : 0);
      });
      auto porc = [&](const char* col) { return Doble(gUtil().NuloATexto((*fila)[col])); };
      p([&] {
        const Variant& vd = (*fila)["FhDtoDesde"];
        const Variant& vh = (*fila)["FhDtoHasta"];
        auto vacio = [](const Variant& v) { return v.IsNull() || Recorta(v.ComoTexto()).empty(); };
        bool valida = false;
        if (vacio(vd) && vacio(vh)) {
          valida = true;
        } else {
          auto desde = FechaDe(vd), hasta = FechaDe(vh);
          auto ahora = Fecha::Lee(servicios_.FechaHoraServidor());
          valida = desde && hasta && ahora && !(*hasta < *desde) && !(*ahora < *desde) &&
                   !(*hasta < *ahora);
        }
        if (valida)
          for (const char* c : {"Dto4", "Dto5", "Dto6"}) cascada(porc(c));
      });
      p([&] {
        if (!NoCalculaDescuentos)
          for (const char* c : {"Dto7", "Dto8", "Dto9"}) cascada(porc(c));
      });
      p([&] {
        for (const char* c : {"Rec1", "Rec2", "Rec3"})
          precio = DeDoble(precio.ToDouble() * (1 + porc(c) / 100));
      });
      p([&] {
        if (!MsFlexGrid) return;
        int col = ColArticulos::Dto4;
        for (const char* c :
             {"Dto4", "Dto5", "Dto6", "Dto7", "Dto8", "Dto9", "Rec1", "Rec2", "Rec3"})
          MsFlexGrid->SetTextMatrix(MsFlexGrid->Row(), col++, TextoDoble(porc(c)));
      });
    }
  }
  if (!p) return sinCotizacion ? TipoImporte() : precio;

  // Final steps.
  p([&] {
    if (MPorcRecargo_ > 0) {
      precio += ImportePorcentajeDto(precio, MPorcRecargo_);
      PrecioConIVA += ImportePorcentajeDto(PrecioConIVA, MPorcRecargo_);
    }
  });
  p([&] {
    if (!ofertaCantidad) return;
    precio = DeDoble(precio.ToDouble() / divisor);
    PrecioConIVA = DeDoble(PrecioConIVA.ToDouble() / divisor);
  });
  p([&] {
    if (esproveedores && PrecioConIVA == 0 && !exento)
      PrecioConIVA = ImporteConIva(precio, TasaIVA);
  });
  return precio;
}

TipoImporte clsTotales::ImporteMoneda(TipoImporte Importe, bool& lHayError,
                                      const std::string& Moneda_, TipoImporte& Cotizacion,
                                      int32_t& IdCotizacion, std::string& fecha) {
  if (Recorta(fecha).empty()) fecha = servicios_.FechaHoraServidor();
  const bool local = Recorta(Moneda_) == "1";
  if (local) Cotizacion = TipoImporte(1);
  if (!(Cotizacion == -1 && !local)) return Importe * Cotizacion;
  auto fila = LeeFila(
      "SELECT * FROM TA_COTIZACION  with(nolock)  WHERE FECHA_HORA = " + SQLTexto(fecha) + " ");
  if (!fila) {
    IdCotizacion = 0;
    auto moneda =
        LeeFila("SELECT DESCRIPCION FROM TA_MONEDAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) = " +
                SQLTexto(Recorta(Moneda_)));
    std::string nombre = moneda ? gUtil().NuloATexto((*moneda)["DESCRIPCION"]) : "";
    Prompt().MsgBox("No se ha informado la cotización de " + nombre + ", para el dia " + fecha +
                        " por favor carguelo y vuelvalo a intentar!!!",
                    msg::OKOnly | msg::Critical, "Aviso al operador!!!");
    lHayError = true;
    return TipoImporte();
  }
  const Variant& tasa = (*fila)["MONEDA" + Moneda_];
  if (tasa.IsNull())
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "clsTotales");
  Cotizacion = Moneda(gUtil().NuloATexto(tasa));
  if (Cotizacion == 0) Cotizacion = TipoImporte(1);
  IdCotizacion = gUtil().TextoALargo(gUtil().NuloATexto((*fila)["id"]));
  return Importe * Cotizacion;
}
