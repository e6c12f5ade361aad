// Stock reservations of deliveries: taken over from an order, released, or
// made from the voucher's own article lines.
#include <cmath>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/columnas_grilla.h"

using namespace save_p;
namespace A = ColArticulos;

namespace {

// Turns a voucher into statements over V_MV_RESERVAS, added to the caller's list and not run here.
// GeneraReservas first decides whether the voucher comes from an order: if so, the order's rows
// are read at once and copied under the new key, or just deleted; without an order, a marked
// voucher gets rows from its grid lines. CantidadDe and SiNoDe turn cells into values and throw on
// a bad one, which ends the whole call. Both insert paths start with kInsert, so their values must
// keep its column order.
constexpr const char* kInsert =
    "insert into V_MV_RESERVAS (IDDEPOSITO,IDPREPARACION, TC,IDCOMPROBANTE,IDARTICULO,IDUNIDAD,"
    "CANTIDAD,nrolote) ";

// A quantity of the grid: blank is 0; a text that is no number, or a
// negative one, is an error (it would reserve the wrong stock).
TipoImporte CantidadDe(const std::string& texto, int fila) {
  if (Recorta(texto).empty()) return TipoImporte();
  const auto v = TipoImporte::TryFromTexto(texto);
  if (!v || *v < TipoImporte(0)) {
    throw ErrorEjecucion(errnum::TypeMismatch, "La cantidad a reservar de la línea " +
                                                   std::to_string(fila) + " no es válida: '" +
                                                   texto + "'");
  }
  return *v;
}

// A yes/no cell of the line, read as true or false; any other text is an
// error (taking it as yes would reserve by lot a line that has none).
bool SiNoDe(const std::string& texto, int fila) {
  const std::string t = MayusculasUtf8(Recorta(texto));
  for (const char* si : {"TRUE", "VERDADERO", "SI", "S"})
    if (t == si) return true;
  for (const char* no : {"FALSE", "FALSO", "NO", "N"})
    if (t == no) return false;
  // Any non-zero number is yes, so "1" and "-1" are true and "0" is false. An empty text falls
  // through to the error, which is why GeneraReservas fills empty cells with "0" first.
  if (const auto v = TipoImporte::TryFromTexto(t); v && !t.empty()) return *v != TipoImporte(0);
  throw ErrorEjecucion(errnum::TypeMismatch, "La marca de la línea " + std::to_string(fila) +
                                                 " no es verdadera ni falsa: '" + texto + "'");
}

}  // namespace

void EscritoresVenta::GeneraReservas(std::vector<std::string>& ListaDeSentencias,
                                     std::string_view TC, std::string_view SucNroLetra,
                                     std::string_view AP_TC, std::string_view AP_SucNroLetra,
                                     TablaCeldas& Articulos) {
  const bool desdePedido =
      (Iguales(TC, "RM") || Iguales(TC, "FC")) && Iguales(Recorta(AP_TC), "NP");
  // The grey state (2) counts as marked, as 1 does.
  const auto marcado = [&] { return estado_.ChkReparto != 0; };
  const std::string borra =
      "DELETE FROM V_MV_RESERVAS where tc=" + Q(AP_TC) + " and idcomprobante=" + Q(AP_SucNroLetra);
  if (desdePedido && marcado()) {
    Recordset rs;
    gDB().AbrirRecordset("select * from v_mv_reservas where tc=" + Q(AP_TC) +
                             " and idcomprobante=" + Q(AP_SucNroLetra),
                         rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateOpen) throw ErrorEjecucion(gDB().ErrorUltimaEjecucion());
    for (; !rs.Eof(); rs.MoveNext()) {
      const auto v = [&](const char* c) { return gUtil().NuloATexto(rs(c).Value()); };
      // NULL is tested on the raw value, because the text from NuloATexto no longer tells a NULL
      // lot from an empty one.
      const Variant& lote = rs("NroLote").Value();
      Agrega(ListaDeSentencias,
             std::string(kInsert) + " Values( " + Q(v("IdDeposito")) + "," +
                 N(std::trunc(gUtil().TextoAMoneda(v("idpreparacion")).ToDouble())) + "," + Q(TC) +
                 "," + Q(SucNroLetra) + "," + Q(v("IdArticulo")) + "," + Q(v("IdUnidad")) + "," +
                 N(gUtil().TextoAMoneda(v("Cantidad"))) + "," +
                 (lote.IsNull() ? std::string("NULL") : Q(v("NroLote"))) + ")");
    }
    gDB().CierraRecordset(rs);
    // The delete names the order's key and the inserts carry the voucher's, so the copies survive
    // it.
    Agrega(ListaDeSentencias, borra);
    return;
  }
  if (desdePedido) Agrega(ListaDeSentencias, borra);
  // A voucher applied to an order ends here whatever its own type; its article lines make no
  // reservations.
  if (Iguales(Recorta(AP_TC), "NP") || !marcado()) return;

  std::string deposito = Recorta(estado_.Campo("iddeposito"));
  if (deposito.empty()) deposito = Cfg("DEPOSITODEFAULT");
  const std::string D = Q(gUtil().CompletaCodigo(deposito, 4));
  const int filas = Articulos.Rows();
  for (int f = 1; f < filas; ++f) {
    const auto celda = [&](int c) -> const std::string& { return Articulos.TextMatrix(f, c); };
    // The "0" is written into the caller's grid and stays there after the call.
    if (celda(A::Perecedero).empty()) Articulos.SetTextMatrix(f, A::Perecedero, "0");
    if (celda(A::UsaTalle).empty()) Articulos.SetTextMatrix(f, A::UsaTalle, "0");
    // Both yes/no cells are read whatever the others say.
    const bool perecedero = SiNoDe(celda(A::Perecedero), f);
    const bool talle = SiNoDe(celda(A::UsaTalle), f);
    // The size mark alone is not enough: with UsaTalle "1" and a blank NroLote the line is
    // reserved by its Cantidad cell, with a null lot.
    const bool porLote =
        celda(A::PideLote) == "1" || perecedero || (!Recorta(celda(A::NroLote)).empty() && talle);
    const std::string articulo = Q(gUtil().CompletaCodigo(celda(A::IdArticulo), 25));
    const std::string unidad = Q(gUtil().CompletaCodigo(celda(A::IdUnidad), 4));
    // The null is IDPREPARACION. The text stops after the unit, so each use must add the quantity,
    // the lot and the closing bracket.
    const std::string cabeza = std::string(kInsert) + " Values( " + D + ", null," + Q(TC) + "," +
                               Q(SucNroLetra) + "," + articulo + "," + unidad + ",";
    if (porLote) {
      const std::vector<std::string> lotes = ClsCmnCptes::DescomponeSerieLote(celda(A::NroLote));
      // For a line by lot, the quantities are read from the NroSerie cell.
      const std::vector<std::string> cantidades =
          ClsCmnCptes::DescomponeSerieLote(celda(A::NroSerie));
      // Lots and quantities go pairwise (a lot without a name is a lot too);
      // equal lots add up, in the order of their first appearance.
      std::vector<std::pair<std::string, TipoImporte>> porNombre;
      // The last piece of either list is not paired: three lots and three quantities give two
      // pairs. Writing i + 1 < size also keeps an empty list from wrapping below zero.
      for (size_t i = 0; i + 1 < lotes.size(); ++i) {
        const bool sinCantidad = i + 1 >= cantidades.size() || cantidades[i].empty();
        if (sinCantidad && !lotes[i].empty()) {
          throw ErrorEjecucion(errnum::TypeMismatch, "El lote " + lotes[i] + " de la línea " +
                                                         std::to_string(f) + " no tiene cantidad");
        }
        // An empty pair counts 0 of the lot without a name.
        const TipoImporte q = sinCantidad ? TipoImporte() : CantidadDe(cantidades[i], f);
        const std::string nombre = gUtil().QuitaCaracteres(lotes[i], kMarcaSerie);
        bool hallado = false;
        // Names in porNombre are unique, so at most one entry takes the quantity. The first
        // spelling is kept: "a1" with 2 and "A1" with 3 become "a1" with 5.
        for (auto& [n, total] : porNombre) {
          if (IgualesSinCaso(n, nombre)) {
            total += q;
            hallado = true;
          }
        }
        if (!hallado) porNombre.emplace_back(nombre, q);
      }
      std::string texto;
      for (const auto& [nombre, total] : porNombre) {
        if (total == TipoImporte(0)) continue;
        // All the inserts of one grid line go into a single list entry, each on its own text line.
        texto += "\r\n" + cabeza + N(total) + "," + Q(Ajusta(nombre, 25)) + ")";
      }
      Agrega(ListaDeSentencias, texto);
    } else {
      const TipoImporte q = CantidadDe(celda(A::Cantidad), f);
      if (q == TipoImporte(0)) continue;
      Agrega(ListaDeSentencias, cabeza + N(q) + ",null" + ")");
    }
  }
}
