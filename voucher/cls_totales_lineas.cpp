// clsTotales: the totals of one line of each detail grid, recomputed after
// the line changed. They decide the unit price shown (with or without VAT by
// letter and exemptions), the line amount, the discount and the line total
// with taxes, and write them back into the grid as texts.
#include "platform/forms/grilla.h"
#include "voucher/cls_totales.h"
#include "voucher/cls_totales_p.h"
#include "session/mod_global.h"

using namespace totales_p;

namespace {
// Every line routine reports under the same name, as the original did.
constexpr const char* kRutinaLinea = "TotalizarLineaArticulos";
}  // namespace

void clsTotales::TotalizaLineaTareas(Grilla& g, int Linea, const std::string& letra,
                                     const std::string& IDTAREA, bool TotalFinal,
                                     bool EsExentoDeIvaServicios) {
  Pasos p(kRutinaLinea, ReportaUtiles());
  double tasa = 0;
  p([&] {
    tasa = Doble(g.TextMatrix(Linea, 23));
    if (tasa == 0) tasa = gAlicIVA;
  });
  if (!TotalFinal) {
    TipoImporte precio;
    std::optional<FilaDatos> tarea;
    bool exenta = false;
    p([&] { precio = Moneda(g.TextMatrix(Linea, 6)); });
    p([&] {
      tarea = LeeFila("SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = " +
                      SQLTexto(gUtil().CompletaCodigo(Recorta(IDTAREA), 4)));
    });
    p([&] { g.SetTextMatrix(Linea, 6, precio.Texto()); });
    p([&] {
      exenta = CampoDe(tarea, "Exento").ComoBooleano();
      g.SetTextMatrix(Linea, 5, exenta ? "1" : "0");
    });
    p([&] {
      TipoImporte mostrado = precio;
      if (Mayus(Recorta(letra)) == "B" && !exenta && !EsExentoDeIvaServicios)
        mostrado = ImporteConIva(precio, tasa);
      g.SetTextMatrix(Linea, 3, FmtMoneda(mostrado.Texto(), -1));
    });
  }
  double minutos = 0;
  p([&] { minutos = DeDoble(MinutosDeHoras(Recorta(g.TextMatrix(Linea, 2)))).Redondea(0).ToDouble(); });
  p([&] {
    TipoImporte producto = Moneda(g.TextMatrix(Linea, 3)) * DeDoble(minutos);
    g.SetTextMatrix(Linea, 4, FmtMoneda(TextoDoble(producto.ToDouble() / 60), -1));
  });
}

void clsTotales::TotalizaLineaOtrosConceptos(Grilla& g, int Linea, const std::string&,
                                             bool TotalFinal, const Variant&, bool ExentoIva) {
  if (TotalFinal) return;
  Pasos p(kRutinaLinea, ReportaUtiles());
  TipoImporte importe;
  p([&] {
    importe = Moneda(g.TextMatrix(Linea, 1));
    g.SetTextMatrix(Linea, 1, FmtMoneda(importe.Texto(), -1));
  });
  p([&] {
    if (ExentoIva || g.TextMatrix(Linea, 6) == "-1")
      g.SetTextMatrix(Linea, 2, FmtMoneda(importe.Texto(), -1));
    else
      g.SetTextMatrix(Linea, 2, FmtMoneda(ImporteConIva(importe, gAlicIVA).Texto(), -1));
  });
}

void clsTotales::TotalizaLineaArticulos(Grilla& g, int Linea, std::string& letra,
                                        const std::string&, bool TotalFinal, const Variant&,
                                        bool EsExentoDeIvaArticulos, bool Redondear) {
  Pasos p(kRutinaLinea, ReportaUtiles());
  const int d = Redondear ? -1 : -3;
  // Three decimals for a quantity in an equivalent unit when not rounding.
  auto d3 = [&] { return (Doble(g.TextMatrix(Linea, 10)) > 1 && !Redondear) ? 3 : d; };
  auto celda = [&](int col) -> const std::string& { return g.TextMatrix(Linea, col); };

  double tasa = 0;
  p([&] {
    tasa = Doble(celda(33));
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
  p([&] { precioSinIva = Moneda(celda(17)); });
  p([&] {
    dtoUnitario = ImportePorcentajeDto(precioSinIva, Doble(g.TextMatrix(g.Row(), 11)));
    if (!TotalFinal) g.SetTextMatrix(g.Row(), 29, dtoUnitario.Texto());
  });
  p([&] { cantidad = Doble(celda(7)); });
  p([&] { exento = Doble(celda(16)) != 0; });
  if (!TotalFinal) {
    p([&] {
      std::string mostrado;
      if (conIva && !mPreciosFinalesNeto) {
        if (exento)
          mostrado = precioSinIva.Texto();
        else if (EsExentoDeIvaArticulos)
          mostrado = FmtMoneda(precioSinIva.Texto(), d);
        else if (Recorta(celda(26)) == "-1")
          mostrado = celda(27);
        else
          mostrado = ImporteConIva(precioSinIva, tasa).Texto();
      } else {
        mostrado = precioSinIva.Texto();
      }
      g.SetTextMatrix(Linea, 14, mostrado);
    });
    p([&] {
      if (ajustes_.Maderera) return;
      g.SetTextMatrix(Linea, 14, FmtMoneda(celda(14), d3()));
      if (!conIva || mPreciosFinalesNeto) g.SetTextMatrix(Linea, 17, FmtMoneda(celda(17), d3()));
    });
  }

  p([&] {
    TipoImporte unitario = Moneda(celda(14));
    if (conIva && !EsExentoDeIvaArticulos && !mPreciosFinalesNeto) {
      TipoImporte dtoLinea = DeDoble(dtoUnitario.ToDouble() * cantidad);
      TipoImporte dtoConIva = ImporteConIva(dtoLinea, exento ? 0 : tasa);
      g.SetTextMatrix(Linea, 29, dtoConIva.Texto());
      if (dtoUnitario != 0)
        g.SetTextMatrix(Linea, 15,
                        (DeDoble(unitario.ToDouble() * cantidad) - dtoConIva).Texto());
      else
        g.SetTextMatrix(Linea, 15, TextoDoble(unitario.ToDouble() * cantidad));
    } else {
      g.SetTextMatrix(Linea, 29, TextoDoble(dtoUnitario.ToDouble() * cantidad));
      g.SetTextMatrix(Linea, 15, TextoDoble(unitario.ToDouble() * cantidad -
                                            dtoUnitario.ToDouble() * cantidad));
      if (Recorta(celda(26)) != "-1" || dtoUnitario > 0)
        g.SetTextMatrix(Linea, 27,
                        ImporteConIva(precioSinIva - dtoUnitario, Doble(celda(33))).Texto());
      g.SetTextMatrix(Linea, 27, Moneda(celda(27)).Texto());
    }
  });
  p([&] {
    TipoImporte total = Moneda(celda(15)) + DeDoble(Moneda(celda(40)).ToDouble() * cantidad) +
                        DeDoble(Moneda(celda(93)).ToDouble() * cantidad);
    g.SetTextMatrix(Linea, 18, FmtMoneda(total.Texto(), d));
    g.SetTextMatrix(Linea, 18, (Moneda(celda(18)) + Moneda(celda(96))).Texto());
  });
  p([&] {
    if (!mPreciosFinales) return;
    TipoImporte final_ = Moneda(celda(14)) + Moneda(celda(40)) + Moneda(celda(93));
    g.SetTextMatrix(Linea, 14, FmtMoneda(final_.Texto(), Doble(celda(10)) > 1 ? 3 : d));
  });
}
