// GrabacionVenta, preparing a voucher whose lines go both ways (an exchange:
// goods taken back on negative lines, goods delivered on positive ones, as a
// credit note made from an exchange delivery note has them). Nothing is
// written here.
//
// The authority and the fiscal printer take each VAT rate's net with the
// voucher's own sign: a rate whose lines net the other way is refused before
// anything is stored, and the operator is told which rate. On the fiscal
// printer each return needs goods of its own rate on the voucher. A credit
// note made from a delivery note that already moved the goods moves no stock
// again.
#include <map>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "save/grabacion_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

using namespace save_p;
namespace A = ColArticulos;

namespace {

// Whether the delivery note with that key has stock rows of its own.
bool RemitoMovioStock(const std::string& clave) {
  const auto filas = FilasDeConexion(gDB().gCnn)(
      "SELECT COUNT(*) AS N FROM V_MV_STOCK WHERE TRIM(TC) = 'RM' AND IDCOMPROBANTE = " + Q(clave) +
      " AND COALESCE(ANULADO, 0) = 0");
  return !filas.empty() && filas.front()["N"].ComoDoble() > 0;
}

}  // namespace

bool GrabacionVenta::DevolucionesConMercaderia() {
  // The fiscal printer takes a returned line as a discount of the item
  // before it, at that item's VAT rate: each return goes after goods of its
  // own rate. A return with none to go after would be refused by the
  // printer with the document open, or booked at another rate's VAT.
  std::map<double, bool> mercaderia;  // by rate; -1 the exempt lines
  std::vector<std::pair<double, std::string>> devoluciones;
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string& codigo = articulos_.TextMatrix(f, A::IdArticulo);
    if (Recorta(codigo).empty() || codigo == "*") continue;
    const TipoImporte cantidad = gUtil().TextoAMoneda(articulos_.TextMatrix(f, A::Cantidad));
    double alicuota = gUtil().TextoADoble(articulos_.TextMatrix(f, A::AlicIVA));
    if (Recorta(articulos_.TextMatrix(f, A::Exento)) == "-1")
      alicuota = -1;
    else if (alicuota == 0)
      alicuota = totales_.gAlicIVA;
    if (cantidad < TipoImporte())
      devoluciones.emplace_back(alicuota, Recorta(articulos_.TextMatrix(f, A::Descripcion)));
    else
      mercaderia[alicuota] = true;
  }
  for (const auto& [alicuota, descripcion] : devoluciones) {
    if (mercaderia.count(alicuota)) continue;
    const std::string cual = alicuota < 0
                                 ? std::string("exenta")
                                 : "de la alícuota " + Regional::TextoDoble(alicuota) + "%";
    Prompt().MsgBox("No puede Grabar el comprobante: la devolución de " + descripcion +
                        " no tiene mercadería " + cual +
                        " en el comprobante.\r\nEl controlador fiscal descuenta cada devolución "
                        "del artículo anterior de su alícuota: agregue la mercadería de esa "
                        "alícuota o emita la devolución en una nota de crédito.",
                    msg::OKOnly | msg::Exclamation, "Aviso al Operador");
    return false;
  }
  return true;
}

bool GrabacionVenta::ReglasCambio(Valores& v) {
  if (Es(v.tcPantalla, {"NC", "NCFP"}) && Iguales(Recorta(v.tcOrigen), "RM") &&
      !v.claveAplicada.empty() && RemitoMovioStock(v.claveAplicada))
    v.descargaStock = false;
  if (estado_.PEnControladorFiscal && Es(v.tc, {"TK", "FC", "TKFC", "ND", "NC"}) &&
      !DevolucionesConMercaderia())
    return false;
  if (!v.registraLibro) return true;

  // The net of each VAT rate, from the lines themselves.
  std::map<double, TipoImporte> netos;  // by rate; -1 the exempt lines
  bool positivas = false, negativas = false;
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string& codigo = articulos_.TextMatrix(f, A::IdArticulo);
    if (Recorta(codigo).empty() || codigo == "*") continue;
    const TipoImporte cantidad = gUtil().TextoAMoneda(articulos_.TextMatrix(f, A::Cantidad));
    if (cantidad.EsCero()) continue;
    (cantidad < TipoImporte() ? negativas : positivas) = true;
    const bool exento = Recorta(articulos_.TextMatrix(f, A::Exento)) == "-1";
    double alicuota = gUtil().TextoADoble(articulos_.TextMatrix(f, A::AlicIVA));
    if (exento)
      alicuota = -1;
    else if (alicuota == 0)
      alicuota = totales_.gAlicIVA;
    const double descuento = gUtil().TextoADoble(articulos_.TextMatrix(f, A::PorcDto));
    const double neto = cantidad.ToDouble() *
                        gUtil().TextoADoble(articulos_.TextMatrix(f, A::Importe_S_IVA)) *
                        (1 - descuento / 100);
    netos[alicuota] += TipoImporte::FromDouble(neto);
  }
  if (!(positivas && negativas)) return true;

  const TipoImporte total = totales_.mTotal;
  if (total.EsCero()) return true;
  for (const auto& [alicuota, neto] : netos) {
    if (neto.EsCero() || (neto < TipoImporte()) == (total < TipoImporte())) continue;
    const std::string cual = alicuota < 0
                                 ? std::string("el neto exento")
                                 : "el neto de la alícuota " + Regional::TextoDoble(alicuota) + "%";
    Prompt().MsgBox("No puede Grabar el comprobante: " + cual +
                        " queda con el signo contrario al total del comprobante.\r\nNi la AFIP "
                        "ni el controlador fiscal lo aceptan: separe lo que devuelve y lo que "
                        "entrega de esa alícuota en comprobantes distintos.",
                    msg::OKOnly | msg::Exclamation, "Aviso al Operador");
    return false;
  }
  return true;
}
