/*
 * Works out which lots, series or storage positions a credit note may take goods back into, and
 * how much of each is still free. Factura finds the voucher the note names; its lines or stock
 * rows give the amounts sold, and the notes from NotasAnteriores are subtracted from them. The
 * resulting Lotes then feeds the proposal texts or the refusal in Rechazo. Names are compared
 * without case throughout, and the order in which the voucher first names them is kept to the end.
 */
#include "sales/checks/regla_lotes_factura.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/comprobante.h"

namespace {

std::string Limpio(const std::string& t) { return Recorta(t, kEspacios); }

bool MismoArticulo(const std::string& a, const std::string& b) {
  return IgualesSinCaso(Limpio(a), Limpio(b));
}

// The name an element of a list goes by: its series when it carries one,
// else its lot (an outgoing list joins both with the series marker).
std::string Nombre(const std::string& elemento) {
  const size_t marca = elemento.find(kMarcaSerie);
  if (marca == std::string::npos) return Limpio(elemento);
  const std::string serie = Limpio(elemento.substr(marca + kMarcaSerie.size()));
  // A marker with nothing after it falls back to the lot in front of it, so the element still has
  // a name.
  return serie.empty() ? Limpio(elemento.substr(0, marca)) : serie;
}

// A list's elements without the empty closing one.
std::vector<std::string> Elementos(const std::string& lista) {
  std::vector<std::string> r = ClsCmnCptes::DescomponeSerieLote(lista);
  // The last element is dropped without looking at it, which relies on the list ending in its
  // separator.
  if (!r.empty()) r.pop_back();
  return r;
}

// Adds to the entry of that name or appends a new one, so a name occurs once and keeps its first
// place and spelling. The later subtractions need this: a duplicate entry would have each return
// taken off twice.
void Suma(std::vector<ReglaLotesFactura::Lote>& lotes, const std::string& nombre, double q) {
  for (ReglaLotesFactura::Lote& l : lotes) {
    if (IgualesSinCaso(l.nombre, nombre)) {
      l.libre += q;
      return;
    }
  }
  lotes.push_back({nombre, q});
}

}  // namespace

// With no lot list, the second argument is read as series names instead of quantities. Otherwise
// the lists are paired by index: lots A, B, C with quantities 2 and -1 give A 2 and B 1, while C,
// having no quantity, counts 0 and is left out. Repeated names are not merged here; callers do
// that.
ReglaLotesFactura::Nombrados ReglaLotesFactura::DeLaLinea(const std::string& lotes,
                                                          const std::string& cantidades) {
  Nombrados r;
  const std::vector<std::string> nombres = Elementos(lotes);
  const std::vector<std::string> qs = Elementos(cantidades);
  if (nombres.empty()) {
    // Series typed one per unit, with no lot list.
    for (const std::string& s : qs)
      if (!Nombre(s).empty() && Nombre(s) != "-") r.emplace_back(Nombre(s), 1.0);
    return r;
  }
  for (size_t i = 0; i < nombres.size(); ++i) {
    const std::string n = Nombre(nombres[i]);
    // Lots typed for goods coming in have no quantity list: one unit each.
    const double q = qs.empty()      ? 1.0
                     : i < qs.size() ? std::fabs(Regional::LeeDoble(qs[i]).value_or(0.0))
                                     : 0.0;
    if (n.empty() || n == "-" || q <= 0) continue;
    r.emplace_back(n, q);
  }
  return r;
}

std::optional<Comprobante> ReglaLotesFactura::Factura(const ReglaDevolucionFactura::Nota& nota,
                                                      unsigned partes) const {
  // Its invoice, or the ticket of its own account it names: the goods go
  // back to the lots they left.
  const std::string tipo = ReglaNotaAplicada(ctx_).TipoAplicado(nota.aplicada);
  if (tipo != "FC" && tipo != "TK") return std::nullopt;
  const ReglaNotaAplicada::Datos& d = nota.aplicada;
  // Branch, number and letter must be joined in this order, trimmed, to form the voucher key.
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  std::optional<Comprobante> factura = lector.Busca(tipo, clave, 0, partes);
  if (!factura || factura->Anulada) return std::nullopt;
  return factura;
}

std::vector<Comprobante> ReglaLotesFactura::NotasAnteriores(
    const ReglaDevolucionFactura::Nota& nota, const std::string& factura) const {
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  std::vector<Comprobante> r;
  for (Comprobante& anterior :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TCORIGEN IN ('FC', 'TK') AND "
                  "COMPROBANTEORIGEN = " +
                  DB_Dll::SQLValue(factura) + " AND TC = 'NC'")) {
    // The note's own stored copy is left out; otherwise its quantities would be taken off what it
    // may itself return.
    if (anterior.Anulada ||
        IgualesSinCaso(anterior.Clave.IdComprobante(), Limpio(nota.clavePropia)))
      continue;
    r.push_back(std::move(anterior));
  }
  return r;
}

// Sales are summed over all the voucher's lines of the article before any return is subtracted.
// With 3 sold of L-1 and 2 returned by an earlier note, 1 stays free. A lot that only a note names
// is ignored, and a free amount may fall below zero, which the users of the result allow for.
std::optional<ReglaLotesFactura::Lotes> ReglaLotesFactura::DeLaFactura(
    const ReglaDevolucionFactura::Nota& nota, const std::string& articulo) const {
  const std::optional<Comprobante> factura = Factura(nota, LectorComprobantes::Lineas);
  if (!factura) return std::nullopt;
  Lotes r;
  r.factura = factura->Clave.IdComprobante();
  for (const LineaArticuloComprobante& l : factura->Articulos) {
    if (!MismoArticulo(l.IdArticulo, articulo)) continue;
    for (const auto& [n, q] : DeLaLinea(l.NroLote, l.NroSerie)) Suma(r.lotes, n, q);
  }
  if (r.lotes.empty()) return std::nullopt;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (Comprobante& anterior : NotasAnteriores(nota, r.factura)) {
    // The notes' lines are read here, before their articles are walked.
    lector.LeeLineas(anterior);
    for (const LineaArticuloComprobante& l : anterior.Articulos) {
      if (!MismoArticulo(l.IdArticulo, articulo)) continue;
      for (const auto& [n, q] : DeLaLinea(l.NroLote, l.NroSerie))
        for (Lote& lote : r.lotes)
          if (IgualesSinCaso(lote.nombre, n)) lote.libre -= q;
    }
  }
  return r;
}

std::optional<ReglaLotesFactura::Lotes> ReglaLotesFactura::PosicionesDeLaFactura(
    const ReglaDevolucionFactura::Nota& nota, const std::string& articulo,
    const std::string& deposito) const {
  // The header is enough, as the quantities come from the stock rows.
  const std::optional<Comprobante> factura = Factura(nota, LectorComprobantes::SoloCabecera);
  if (!factura) return std::nullopt;
  // What a voucher's stock rows moved of the article on each position of
  // the deposit (out negative, in positive), in the order it moved them.
  const FuenteFilas filas = FilasDeConexion(ctx_.Db().gCnn);
  // Grouping gives one net quantity per position, and the smallest sequence in each group keeps
  // the order of first movement. Article and deposit are trimmed on both sides so that padding
  // can't prevent a match.
  const auto movido = [&](const char* tc, const std::string& clave) {
    return filas(
        "SELECT TRIM(IdPosicion) AS POSICION, SUM(CANTIDAD) AS CANTIDAD FROM V_MV_STOCK "
        "WHERE TC = " +
        DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
        " AND TRIM(IDARTICULO) = " + DB_Dll::SQLValue(Limpio(articulo)) +
        " AND TRIM(IdDeposito) = " + DB_Dll::SQLValue(Limpio(deposito)) +
        " AND COALESCE(ANULADO, 0) = 0 AND NULLIF(TRIM(IdPosicion), '') IS NOT NULL "
        "GROUP BY TRIM(IdPosicion) ORDER BY MIN(SECUENCIA), MIN(ID)");
  };
  Lotes r;
  r.factura = factura->Clave.IdComprobante();
  // Only positions with a net outflow count, with the sign turned: -5 becomes 5 free. A note's
  // inflow of 2 then leaves 3.
  for (const FilaDatos& f : movido("FC", r.factura))
    if (f["CANTIDAD"].ComoDoble() < 0)
      Suma(r.lotes, Limpio(f["POSICION"].ComoTexto()), -f["CANTIDAD"].ComoDoble());
  if (r.lotes.empty()) return std::nullopt;
  for (const Comprobante& anterior : NotasAnteriores(nota, r.factura))
    for (const FilaDatos& f : movido("NC", anterior.Clave.IdComprobante()))
      for (Lote& l : r.lotes)
        if (IgualesSinCaso(l.nombre, Limpio(f["POSICION"].ComoTexto())))
          l.libre -= f["CANTIDAD"].ComoDoble();
  return r;
}

ReglaLotesFactura::Nombrados ReglaLotesFactura::DeLaListaDePosiciones(
    const std::string& posiciones) {
  std::vector<std::string> nombres, cantidades, lotes;
  ClsCmnCptes::DescomponePosicionCantidadLote(posiciones, "", nombres, cantidades, lotes);
  Nombrados r;
  // Stops before the closing element. Writing the test as i + 1 also keeps an empty list from
  // wrapping the unsigned size around. Names and quantities are expected to run in parallel.
  for (size_t i = 0; i + 1 < nombres.size(); ++i) {
    const double q = Regional::LeeDoble(Limpio(cantidades[i])).value_or(0.0);
    if (!Limpio(nombres[i]).empty() && q > 0) r.emplace_back(Limpio(nombres[i]), q);
  }
  return r;
}

// Fills the positions greedily: 5 units over A with 3 free and B with 4 free take 3 from A and 2
// from B. A quantity beyond the total free is simply not listed.
std::string ReglaLotesFactura::PropuestaDePosiciones(const Lotes& l, double cantidad) {
  std::string r = "|";
  double resto = std::fabs(cantidad);
  for (const Lote& posicion : l.lotes) {
    const double q = std::min(resto, posicion.libre);
    // Skips used-up and overdrawn positions, and stops rounding residue from being proposed as a
    // quantity.
    if (q <= 1e-9) continue;
    r += posicion.nombre + "*" + Regional::TextoDoble(q) + "|";
    resto -= q;
  }
  return r == "|" ? std::string() : r;
}

std::string ReglaLotesFactura::Propuesta(const Lotes& l, double cantidad) {
  std::string r = "|";
  // Each element stands for a whole unit, so the quantity is rounded first: 2.5 asks for 3.
  double resto = std::round(std::fabs(cantidad));
  for (const Lote& lote : l.lotes) {
    // The small margin keeps 2.9999999999 free counting as 3, while 2.5 gives 2. With 3 wanted,
    // L-100 with 2 free is named twice and L-200 once.
    for (double q = std::floor(lote.libre + 1e-9); q >= 1 && resto >= 1; --q, --resto)
      r += lote.nombre + "|";
  }
  return r == "|" ? std::string() : r;
}

// Quantities are added up per name before being checked, since two lines of 2 would each fit in 3
// free but together do not. The first name that fails, in the note's order, gives the message.
std::string ReglaLotesFactura::Rechazo(const Lotes& l, const std::string& articulo,
                                       const Nombrados& enNota) {
  Nombrados sumas;
  for (const auto& [n, q] : enNota) {
    bool hallado = false;
    for (auto& [sn, sq] : sumas)
      if (IgualesSinCaso(sn, n)) {
        sq += q;
        hallado = true;
      }
    if (!hallado) sumas.emplace_back(n, q);
  }
  for (const auto& [n, q] : sumas) {
    const Lote* vendido = nullptr;
    for (const Lote& lote : l.lotes)
      if (IgualesSinCaso(lote.nombre, n)) vendido = &lote;
    if (!vendido)
      return "El Lote/Serie " + n + " del Artículo " + Limpio(articulo) +
             " no fue vendido en la Factura " + l.factura + ": no se puede devolver a él";
    // The margin absorbs floating-point residue: 0.3 less 0.1 is stored slightly below 0.2, and
    // returning 0.2 must still pass.
    if (q > vendido->libre + 1e-9)
      return "La Nota de Crédito devuelve al Lote/Serie " + n + " del Artículo " +
             Limpio(articulo) + " más de lo vendido en la Factura " + l.factura +
             ": queda por devolver " + CantidadLegible(std::max(0.0, vendido->libre)) +
             ", en esta nota " + CantidadLegible(q);
  }
  return {};
}
