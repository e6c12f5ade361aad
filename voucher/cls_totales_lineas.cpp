// clsTotales: the totals of one line of each detail grid, recomputed after
// the line changed. They decide the unit price shown (with or without VAT by
// letter and exemptions), the line amount, the discount and the line total
// with taxes, and write them back into the grid as texts.
#include <cmath>

#include "platform/tabla_celdas.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/cls_totales_p.h"
#include "voucher/columnas_grilla.h"

using namespace totales_p;

namespace {
// Every line routine reports under the same name, so the log reads as one routine.
constexpr const char* kRutinaLinea = "TotalizarLineaArticulos";
}  // namespace

void clsTotales::TotalizaLineaTareas(TablaCeldas& g, int Linea, const std::string& letra,
                                     const std::string& IDTAREA, bool TotalFinal,
                                     bool EsExentoDeIvaServicios) {
  Pasos p(kRutinaLinea, ReportaUtiles());
  double tasa = 0;
  p([&] {
    tasa = Doble(g.TextMatrix(Linea, ColServicios::TasaIVA));
    if (tasa == 0) tasa = gAlicIVA;
  });
  if (!TotalFinal) {
    TipoImporte precio;
    std::optional<FilaDatos> tarea;
    bool exenta = false;
    p([&] { precio = Moneda(g.TextMatrix(Linea, ColServicios::ImporteSinIVA)); });
    p([&] {
      tarea = LeeFila("SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = " +
                      SQLTexto(gUtil().CompletaCodigo(Recorta(IDTAREA), 4)));
    });
    p([&] { g.SetTextMatrix(Linea, ColServicios::ImporteSinIVA, precio.Texto()); });
    p([&] {
      exenta = CampoDe(tarea, "Exento").ComoBooleano();
      g.SetTextMatrix(Linea, ColServicios::Exento, exenta ? "1" : "0");
    });
    p([&] {
      TipoImporte mostrado = precio;
      if (Mayus(Recorta(letra)) == "B" && !exenta && !EsExentoDeIvaServicios)
        mostrado = ImporteConIva(precio, tasa);
      g.SetTextMatrix(Linea, ColServicios::ValorHora, FmtMoneda(mostrado.Texto(), -1));
    });
  }
  double minutos = 0;
  p([&] {
    minutos = DeDoble(MinutosDeHoras(Recorta(g.TextMatrix(Linea, ColServicios::HorasEstimadas))))
                  .Redondea(0)
                  .ToDouble();
  });
  p([&] {
    TipoImporte producto = Moneda(g.TextMatrix(Linea, ColServicios::ValorHora)) * DeDoble(minutos);
    g.SetTextMatrix(Linea, ColServicios::Total,
                    FmtMoneda(TextoDoble(producto.ToDouble() / 60), -1));
  });
}

void clsTotales::TotalizaLineaOtrosConceptos(TablaCeldas& g, int Linea, const std::string&,
                                             bool TotalFinal, const Variant&, bool ExentoIva) {
  if (TotalFinal) return;
  Pasos p(kRutinaLinea, ReportaUtiles());
  TipoImporte importe;
  p([&] {
    importe = Moneda(g.TextMatrix(Linea, ColOtrosConceptos::ImporteSinIva));
    g.SetTextMatrix(Linea, ColOtrosConceptos::ImporteSinIva, FmtMoneda(importe.Texto(), -1));
  });
  p([&] {
    if (ExentoIva || g.TextMatrix(Linea, ColOtrosConceptos::Exento) == "-1")
      g.SetTextMatrix(Linea, ColOtrosConceptos::Importe, FmtMoneda(importe.Texto(), -1));
    else
      g.SetTextMatrix(Linea, ColOtrosConceptos::Importe,
                      FmtMoneda(ImporteConIva(importe, gAlicIVA).Texto(), -1));
  });
}

void clsTotales::TotalizaLineaArticulos(TablaCeldas& g, int Linea, std::string& letra,
                                        const std::string&, bool TotalFinal, const Variant&,
                                        bool EsExentoDeIvaArticulos, bool Redondear) {
  Pasos p(kRutinaLinea, ReportaUtiles());
  const int d = Redondear ? -1 : -3;
  // Three decimals for a quantity in an equivalent unit when not rounding.
  auto d3 = [&] {
    // A scale label's price keeps its four decimals: the weight at it is
    // the label's amount.
    if (g.TextMatrix(Linea, ColArticulos::PrecioDeEtiqueta) == "1") return -3;
    return (Doble(g.TextMatrix(Linea, ColArticulos::CantidadEquiv)) > 1 && !Redondear) ? 3 : d;
  };
  auto celda = [&](int col) -> const std::string& { return g.TextMatrix(Linea, col); };

  double tasa = 0;
  p([&] {
    tasa = Doble(celda(ColArticulos::AlicIVA));
    if (tasa == 0) tasa = gAlicIVA;
  });
  p([&] {
    std::string l = Mayus(letra);
    if (l == "C" || (l != "B" && l != "C" && mPreciosFinales)) letra = "B";
  });
  const std::string l = Mayus(Recorta(letra));
  const bool conIva = l == "B" || l == "C";

  // The line's price without VAT, unit discount, quantity and exemption are
  // read in both modes; a final total only leaves the prices shown as they
  // are (so its amounts come from the line, not from zeros).
  TipoImporte precioSinIva, dtoUnitario;
  double cantidad = 0;
  bool exento = false;
  p([&] { precioSinIva = Moneda(celda(ColArticulos::Importe_S_IVA)); });
  // The discount is the line's own: a caller totalling lines one after
  // another (a copy, a fold, a load) need not make each the current row.
  p([&] {
    dtoUnitario = ImportePorcentajeDto(precioSinIva, Doble(celda(ColArticulos::PorcDto)));
    if (!TotalFinal) g.SetTextMatrix(Linea, ColArticulos::ImporteDto, dtoUnitario.Texto());
  });
  p([&] { cantidad = Doble(celda(ColArticulos::Cantidad)); });
  p([&] { exento = Doble(celda(ColArticulos::Exento)) != 0; });
  if (!TotalFinal) {
    p([&] {
      std::string mostrado;
      if (conIva && !mPreciosFinalesNeto) {
        if (exento)
          mostrado = precioSinIva.Texto();
        else if (EsExentoDeIvaArticulos)
          mostrado = FmtMoneda(precioSinIva.Texto(), d);
        else if (Recorta(celda(ColArticulos::ListaConIVA)) == "-1")
          mostrado = celda(ColArticulos::PrecioConIVA);
        else
          mostrado = ImporteConIva(precioSinIva, tasa).Texto();
      } else {
        mostrado = precioSinIva.Texto();
      }
      g.SetTextMatrix(Linea, ColArticulos::Importe, mostrado);
    });
    p([&] {
      if (ajustes_.Maderera) return;
      g.SetTextMatrix(Linea, ColArticulos::Importe, FmtMoneda(celda(ColArticulos::Importe), d3()));
      if (!conIva || mPreciosFinalesNeto)
        g.SetTextMatrix(Linea, ColArticulos::Importe_S_IVA,
                        FmtMoneda(celda(ColArticulos::Importe_S_IVA), d3()));
    });
    // In another currency the converted net, to the cent, seldom gives a
    // price with VAT to the cent (the yerba's 4,36 dollars net is 5,2756,
    // shown 5,28), and 100 units would charge 528,00 on a net of 436,00.
    // Where the net to the cent does not give the line's amount at the
    // price shown, the net is that price less its VAT, at four decimals
    // (4,3636), so the line's net and VAT, the stored line's and the
    // header's add up to it, and a note of the line credits what it
    // charged; a net to the cent that gives it stays. A net the line
    // already holds at four decimals, that price less its VAT, stays too:
    // a note's line keeps the net its invoice line charged at (one unit of
    // the three sold at 4,3636), so the note's share of a discount is the
    // invoice's, whatever quantity the net to the cent would fit.
    p([&] {
      if (!enOtraMoneda_ || !conIva || mPreciosFinalesNeto || exento || EsExentoDeIvaArticulos ||
          ajustes_.Maderera)
        return;
      const TipoImporte mostrado = Moneda(celda(ColArticulos::Importe));
      const double unidades = cantidad == 0 ? 1 : std::fabs(cantidad);
      const TipoImporte sinIva = ImporteSinAlicIva(mostrado, tasa);
      if (precioSinIva == sinIva) return;
      const TipoImporte alCentavo = Redondea(sinIva, -1);
      const TipoImporte lineaAlCentavo =
          Redondea(DeDoble(ImporteConIva(alCentavo, tasa).ToDouble() * unidades), -1);
      if (lineaAlCentavo == Redondea(DeDoble(mostrado.ToDouble() * unidades), -1))
        precioSinIva = alCentavo;
      else
        precioSinIva = sinIva;
      g.SetTextMatrix(Linea, ColArticulos::Importe_S_IVA, precioSinIva.Texto());
      dtoUnitario = ImportePorcentajeDto(precioSinIva, Doble(celda(ColArticulos::PorcDto)));
      g.SetTextMatrix(Linea, ColArticulos::ImporteDto, dtoUnitario.Texto());
    });
  }

  p([&] {
    TipoImporte unitario = Moneda(celda(ColArticulos::Importe));
    if (conIva && !EsExentoDeIvaArticulos && !mPreciosFinalesNeto) {
      TipoImporte dtoLinea = DeDoble(dtoUnitario.ToDouble() * cantidad);
      TipoImporte dtoConIva = ImporteConIva(dtoLinea, exento ? 0 : tasa);
      g.SetTextMatrix(Linea, ColArticulos::ImporteDto, dtoConIva.Texto());
      if (dtoUnitario != 0)
        g.SetTextMatrix(Linea, ColArticulos::Total,
                        (DeDoble(unitario.ToDouble() * cantidad) - dtoConIva).Texto());
      else
        g.SetTextMatrix(Linea, ColArticulos::Total, TextoDoble(unitario.ToDouble() * cantidad));
    } else {
      g.SetTextMatrix(Linea, ColArticulos::ImporteDto,
                      TextoDoble(dtoUnitario.ToDouble() * cantidad));
      g.SetTextMatrix(
          Linea, ColArticulos::Total,
          TextoDoble(unitario.ToDouble() * cantidad - dtoUnitario.ToDouble() * cantidad));
      if (Recorta(celda(ColArticulos::ListaConIVA)) != "-1" || dtoUnitario > 0)
        g.SetTextMatrix(
            Linea, ColArticulos::PrecioConIVA,
            ImporteConIva(precioSinIva - dtoUnitario, Doble(celda(ColArticulos::AlicIVA))).Texto());
      g.SetTextMatrix(Linea, ColArticulos::PrecioConIVA,
                      Moneda(celda(ColArticulos::PrecioConIVA)).Texto());
    }
  });
  p([&] {
    TipoImporte total = Moneda(celda(ColArticulos::Total)) +
                        DeDoble(Moneda(celda(ColArticulos::Impuestos)).ToDouble() * cantidad) +
                        DeDoble(Moneda(celda(ColArticulos::ITC)).ToDouble() * cantidad);
    // The total is rounded as shown, then the line's rounding is added; the
    // sum is written as a plain number.
    g.SetTextMatrix(Linea, ColArticulos::TotalMostrado, FmtMoneda(total.Texto(), d));
    const TipoImporte mostrado =
        Moneda(celda(ColArticulos::TotalMostrado)) + Moneda(celda(ColArticulos::RedondeoLinea));
    g.SetTextMatrix(Linea, ColArticulos::TotalMostrado, mostrado.Texto());
  });
  p([&] {
    if (!mPreciosFinales) return;
    TipoImporte final_ = Moneda(celda(ColArticulos::Importe)) +
                         Moneda(celda(ColArticulos::Impuestos)) + Moneda(celda(ColArticulos::ITC));
    // The unit price with its taxes: three decimals for a quantity in an
    // equivalent unit above 1, rounded or not.
    const bool equivalente = Doble(celda(ColArticulos::CantidadEquiv)) > 1;
    const bool etiqueta = celda(ColArticulos::PrecioDeEtiqueta) == "1";
    g.SetTextMatrix(Linea, ColArticulos::Importe,
                    FmtMoneda(final_.Texto(), etiqueta      ? -3
                                              : equivalente ? 3
                                                            : d));
  });
}
