// Small procedures on the detail grids that other parts of the sale call:
// the card-surcharge line (and its wiring to the payment screen), the
// blanking of lines without quantity and the forced-price check of the
// article lines before the save.
#include <string>

#include "payment/frmmvtrakostotales.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/tipo_importe.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;
namespace A = ColArticulos;
namespace O = ColOtrosConceptos;

void FrmMvTrakos::AgregoRegargo(TipoImporte& ImporteTJT) {
  // The account as the setting reads, not trimmed ("43101" when blank).
  std::string cuenta = ModGlobal::Cfg("CtaRecargo");
  if (Recorta(cuenta).empty()) cuenta = "43101";
  const std::string condEmpresa = ModGlobal::Cfg("CONDIVA");
  const std::string condCliente = Recorta(TextoCampo("CONDICIONIVA"));
  if (!(ImporteTJT > TipoImporte(0))) return;
  clsTotales& t = Totales();
  Grilla& o = Grid("MSFlexGrid3");
  std::string letra = ast::ObtieneLetraComprobante(condEmpresa, condCliente);
  const TipoImporte sinIva = t.ImporteSinIvaSegunLetra(ImporteTJT, letra, false, false, 0);
  // The surcharge takes a row of its own: the "Recargo" row, else the first
  // empty one, else a new one. A concept the operator typed (a freight)
  // stays on the voucher, and no exempt mark or bond of another concept is
  // carried onto the surcharge, which bears the VAT its net was taken at.
  int fila = -1;
  for (int f = 1; f < o.Rows() && fila < 0; ++f)
    if (IgualesSinCaso(Recorta(o.TextMatrix(f, O::Detalle)), "Recargo")) fila = f;
  for (int f = 1; f < o.Rows() && fila < 0; ++f)
    if (Recorta(o.TextMatrix(f, O::Detalle)).empty() &&
        Recorta(o.TextMatrix(f, O::Importe)).empty())
      fila = f;
  if (fila < 0) {
    o.AddItem("");
    fila = o.Rows() - 1;
  }
  o.SetTextMatrix(fila, O::Detalle, "Recargo");
  o.SetTextMatrix(fila, O::Cuenta, cuenta);
  o.SetTextMatrix(fila, O::Importe, ImporteTJT.Texto());
  // The net keeps its four decimals: rounded to two, its VAT would add up to
  // a cent more or less than the surcharge the card was charged, and the
  // voucher would store a total other than the one the screen collected.
  o.SetTextMatrix(fila, O::ImporteSinIva, sinIva.Texto());
  for (int c : {O::IdTipoBono, O::IdBono, O::Exento}) o.SetTextMatrix(fila, c, "");
  recargoSinGrabar_ = true;
  recargoFila_ = fila;
  bool manual = false;
  t.Totalizar(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &o, condCliente,
              ast::ObtieneLetraComprobante(condEmpresa, condCliente),
              Ctrl("ChkServiciosExentos").Value() == 1, Ctrl("ChkInsumosExentos").Value() == 1,
              Ctrl("ChkOtrosExentos").Value() == 1, true, "NOENVIADO", "", false,
              TextoCampo("RETIBR_IDRetencion"), TextoCampo("RETIVA_IDRetencion"), manual, FNTC(),
              "", true);
}

void FrmMvTrakos::ConectaRecargoTarjeta(clsTotales& totales) {
  FabricaPantallaTotales fabrica = totales.FabricaPantalla;
  if (!fabrica) return;
  totales.FabricaPantalla = [this, fabrica]() -> std::shared_ptr<PantallaTotales> {
    std::shared_ptr<PantallaTotales> pantalla = fabrica();
    if (auto* pago = dynamic_cast<FrmMvTrakosTotales*>(pantalla.get()))
      pago->AgregoRegargo = [this](TipoImporte& recargo) { AgregoRegargo(recargo); };
    return pantalla;
  };
}

void FrmMvTrakos::QuitaRecargoSinGrabar() {
  if (!recargoSinGrabar_) return;
  recargoSinGrabar_ = false;
  const int fila = recargoFila_;
  recargoFila_ = 0;
  Pasos::SaltandoFallos("QuitaRecargoSinGrabar")([&] {
    Grilla& o = Grid("MSFlexGrid3");
    // Only the row the surcharge went into: another concept on the same
    // account is the operator's and stays.
    if (fila < 1 || fila >= o.Rows() ||
        !IgualesSinCaso(Recorta(o.TextMatrix(fila, O::Detalle)), "Recargo"))
      return;
    for (int c = 0; c < o.Cols(); ++c) o.SetTextMatrix(fila, c, "");
  });
}

void FrmMvTrakos::LimpiarGrid() {
  Grilla& g = Grid("MSFlexGrid2");
  const int filas = g.Rows();
  for (int f = 1; f < filas && f < g.Rows(); ++f) {
    g.SetRow(f);
    g.SetCol(A::Cantidad);
    const std::string codigo = Recorta(g.TextMatrix(f, A::IdArticulo));
    if (codigo.empty() || codigo == "*") continue;
    if (!gUtil().TextoAMoneda(g.TextMatrix(f, A::Cantidad)).EsCero()) continue;
    for (int c : {A::IdArticulo, A::Descripcion, A::Importe, A::Total}) g.SetTextMatrix(f, c, "");
  }
}

bool FrmMvTrakos::DatosValidos2() {
  CampoConError = false;
  Revalidando = true;
  Grilla& g = Grid("MSFlexGrid2");
  const int filas = g.Rows();
  for (int f = 1; f < filas && f < g.Rows(); ++f) {
    g.SetRow(f);
    const std::string codigo = Recorta(g.TextMatrix(f, A::IdArticulo));
    if (codigo.empty() || gUtil().TextoAMoneda(g.TextMatrix(f, A::Cantidad)).EsCero()) continue;
    std::string mensaje;
    AnalizaPrecioForzado(mensaje);
    if (mensaje.empty()) continue;
    CampoConError = true;
    Prompt().MsgBox(
        "Articulo: " + codigo + " " + Recorta(g.TextMatrix(f, A::Descripcion)) + "\r\n" + mensaje,
        msg::Information, "Aviso al Operador!");
    break;
  }
  Revalidando = false;
  return !CampoConError;
}
