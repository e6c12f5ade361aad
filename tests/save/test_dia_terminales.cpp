// A shop's days on several terminals at once: each terminal (this test
// program run again as another process, ConductorDia.Terminal) opens its
// till with its change, sells a mix of vouchers (tickets, cash invoices,
// delivery notes to a customer's account invoiced later, credit notes
// against those invoices, cash taken out and put in), counts its till, and
// waits for the other tills before the day is closed and the next begins.
// Meanwhile the terminals die at points of their work (a terminal told so
// kills itself at its n-th write to the file, inside the commit or right
// after it) and this process starts them again; a terminal started again
// reads from the file where its day stood.
// The invoices of delivery notes are made as the sales screen's load
// toolbar makes them: the note loaded through the loader of stored vouchers
// into the screen's grids (what is still pending of each line), the first
// invoice of a note taking part of it, the next one the rest. The soak
// (not CI's short day) adds invoices loaded the same way from a quotation
// (taken whole), and tickets paid partly by card in instalments with the
// card's surcharge.
// At the end the accountant's checks (tests/support/chequeos_contables.h)
// must find nothing.
//
// DiaDeCaja.CuatroTerminalesConUnaMatada is the short day CI runs;
// ResistenciaDia.CuatroTerminalesDiasMixtos is the soak of `./pos.sh soak
// dia` (skipped unless PDV_SOAK_DIA gives the vouchers of each terminal).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/sqlite_backend.h"
#include "loaders/carga_comprobante.h"
#include "payment/arqueo_caja.h"
#include "payment/movimiento_caja.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/prompter_guion.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"
#include "tests/save/muerte_en_escritura.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

// The first day of the soak; the day before it is closed with one sale, so
// the till's operating day starts here whatever the computer's date.
constexpr const char* kDiaAnterior = "01/03/2026";
// The change each till opens with: ten bills of 100 and twenty of 50.
const std::vector<ParConteo> kCambio = {{"100", "10"}, {"50", "20"}};
constexpr double kImporteCambio = 2000;
constexpr double kSalida = 50, kIngreso = 20;  // cash taken out and put in
constexpr int kMezcla = 10;                    // the mix repeats every ten vouchers

std::string Q(const std::string& s) { return DB_Dll::SQLValue(Variant(s)); }

// A day's bounds as a condition on a date column.
std::string DelDia(const std::string& columna, const Fecha& dia) {
  return columna + " >= " + Q(dia.TextoFecha()) + " AND " + columna + " < " +
         Q(dia.AgregaDias(1).TextoFecha());
}

double Numero(const std::string& sql) {
  Recordset rs;
  gDB().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  double r = 0;
  if (rs.State() == ad::StateOpen && !rs.Eof() && !rs(0L).Value().IsNull())
    r = rs(0L).Value().ComoDoble();
  gDB().CierraRecordset(rs);
  return r;
}

std::string Texto(const std::string& sql) {
  Recordset rs;
  gDB().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string r;
  if (rs.State() == ad::StateOpen && !rs.Eof() && !rs(0L).Value().IsNull())
    r = rs(0L).Value().ComoTexto();
  gDB().CierraRecordset(rs);
  return r;
}

// One terminal's part of the file: its user, till and what it stored.
class Terminal {
 public:
  explicit Terminal(int numero) : usuario_("CAJA" + std::to_string(numero)) {}

  const std::string& Usuario() const { return usuario_; }

  // The vouchers this terminal stored (on `dia`, or on every day): its
  // sales, delivery notes and credit notes, and its cash movements.
  long Guardados(const Fecha* dia = nullptr) const {
    const std::string u = Q(usuario_);
    return static_cast<long>(
        Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE USUARIO = " + u +
               " AND TC IN ('TK', 'FC', 'RM', 'NC')" +
               (dia ? " AND " + DelDia("FECHA", *dia) : "")) +
        Numero("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'CJ' AND "
               "USUARIO_LOGEADO = " +
               u + (dia ? " AND " + DelDia("FECHA", *dia) : "")));
  }

  // The cash the drawer holds at the end of `dia`: the change, the cash
  // sales to the final consumer and the cash movements of this terminal.
  // Each part starts from the day's own vouchers of this terminal and
  // reaches their receipts and entries by their keys, so the count of a
  // day costs the same on the first day and on the twentieth.
  double EfectivoDelDia(const Fecha& dia) const {
    const std::string u = Q(usuario_);
    // The receipts that collected the terminal's vouchers of type `tc` of
    // the day.
    const auto recibos = [&](const std::string& tc) {
      return "SELECT DISTINCT p.SUCURSAL, p.NUMERO, p.LETRA FROM V_MV_CPTE k JOIN MV_APLICACION p "
             "ON p.TCO_ORIGEN = " +
             Q(tc) +
             " AND p.IDCOMPROBANTE_ORIGEN = k.IDCOMPROBANTE AND p.TC = 'CBCT' WHERE k.TC = " +
             Q(tc) + " AND k.USUARIO = " + u + " AND " + DelDia("k.FECHA", dia);
    };
    return kImporteCambio +
           Numero("SELECT SUM(IMPORTE) FROM V_MV_CPTE WHERE TC IN ('TK', 'FC') AND " +
                  DelDia("FECHA", dia) + " AND USUARIO = " + u + " AND CUENTA = 'C0000'") -
           // What the cards paid of them (the soak's tickets with a surcharge).
           Numero("SELECT SUM(a.IMPORTE) FROM (" + recibos("TK") +
                  ") r JOIN MV_ASIENTOS a ON a.TC = 'CBCT' AND a.SUCURSAL = r.SUCURSAL AND "
                  "a.NUMERO = r.NUMERO AND a.LETRA = r.LETRA WHERE a.CUENTA = '1103' AND "
                  "a.\"DEBE-HABER\" = 'D'") +
           // The invoices to the customer's account paid in cash: their receipts.
           Numero("SELECT SUM(f.IMPORTE) FROM V_MV_CPTE f WHERE f.TC = 'FC' AND " +
                  DelDia("f.FECHA", dia) + " AND f.USUARIO = " + u +
                  " AND f.CUENTA = 'C0001' AND EXISTS (SELECT 1 FROM MV_APLICACION a WHERE "
                  "a.TCO_ORIGEN = 'FC' AND a.IDCOMPROBANTE_ORIGEN = f.IDCOMPROBANTE AND a.TC = "
                  "'CBCT')") +
           Numero(
               "SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
               "MV_ASIENTOS WHERE TC = 'CJ' AND CUENTA = '1101' AND USUARIO_LOGEADO = " +
               u + " AND " + DelDia("FECHA", dia));
  }

  // The oldest delivery note (or quotation "PR", or order "NP") of this
  // terminal with something still to invoice: its lines hold more than the
  // invoices loaded from it took.
  std::string RemitoPendiente(const std::string& tc = "RM") const {
    const std::string t = Q(tc);
    return Texto(
        "SELECT MIN(r.IDCOMPROBANTE) FROM V_MV_CPTE r WHERE r.TC = " + t +
        " AND r.USUARIO = " + Q(usuario_) +
        " AND COALESCE(r.FINALIZADA, 0) = 0 AND COALESCE(r.ANULADA, 0) = 0 AND (SELECT "
        "SUM(i.Cantidad) FROM V_MV_CPTEINSUMOS i WHERE i.TC = " +
        t +
        " AND i.IdComprobante = r.IDCOMPROBANTE) > (SELECT COALESCE(SUM(i.Cantidad), 0) FROM "
        "V_MV_CPTE f JOIN V_MV_CPTEINSUMOS i ON i.TC = f.TC AND i.IdComprobante = f.IDCOMPROBANTE "
        "WHERE f.TC = 'FC' AND f.TCORIGEN = " +
        t +
        " AND f.COMPROBANTEORIGEN = r.IDCOMPROBANTE AND COALESCE(f.ANULADA, 0) = 0) AND NOT "
        "EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i WHERE i.TC = " +
        t + " AND i.IdComprobante = r.IDCOMPROBANTE AND i.Cantidad < 0)");
  }
  // The oldest exchange delivery note of this terminal (goods taken back on a
  // negative line) that no credit note was made from yet.
  std::string CanjePendiente() const {
    return Texto(
        "SELECT MIN(r.IDCOMPROBANTE) FROM V_MV_CPTE r WHERE r.TC = 'RM' AND r.USUARIO = " +
        Q(usuario_) +
        " AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i WHERE i.TC = 'RM' AND i.IdComprobante = "
        "r.IDCOMPROBANTE AND i.Cantidad < 0) AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE n WHERE "
        "n.TC = 'NC' AND n.TCORIGEN = 'RM' AND n.COMPROBANTEORIGEN = r.IDCOMPROBANTE AND "
        "COALESCE(n.ANULADA, 0) = 0)");
  }
  // Whether an invoice was loaded from delivery note (or voucher of type
  // `tc`) `remito` already.
  static bool Facturado(const std::string& remito, const std::string& tc = "RM") {
    return Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND TCORIGEN = " + Q(tc) +
                  " AND COMPROBANTEORIGEN = " + Q(remito)) > 0;
  }
  // The oldest invoice to the customer's account of this terminal without a
  // credit note, holding the article the credit note gives back.
  std::string FacturaSinNota() const {
    return Texto(
        "SELECT MIN(f.IDCOMPROBANTE) FROM V_MV_CPTE f WHERE f.TC = 'FC' AND f.CUENTA = 'C0001' "
        "AND f.USUARIO = " +
        Q(usuario_) +
        " AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE n WHERE n.TC = 'NC' AND n.TCORIGEN = 'FC' AND "
        "n.COMPROBANTEORIGEN = f.IDCOMPROBANTE) AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS i "
        "WHERE i.TC = 'FC' AND i.IdComprobante = f.IDCOMPROBANTE AND i.IdArticulo = " +
        Q(Articulo("1001")) + ")");
  }

 private:
  std::string usuario_;
};

// A voucher of the day: to the final consumer, or to the customer C0001 on
// his account (letter A; a delivery note's letter is R).
std::unique_ptr<VentaPrueba> Comprobante(const std::string& tc, int lineas, bool cliente,
                                         const Fecha& dia) {
  auto v = VentaContado(lineas, !cliente, tc);
  EstadoVenta& e = v->estado;
  e.FijaCampo("FECHA", dia.TextoFecha());
  e.lblDescVencimiento = dia.TextoFecha();
  if (cliente) {
    const char* campos[][2] = {{"CUENTA", "C0001"},
                               {"NOMBRE", "KIOSCO EL PROGRESO"},
                               {"DOMICILIO", "PELLEGRINI 4066"},
                               {"LOCALIDAD", "CORRIENTES"},
                               {"DOCUMENTOTIPO", "80"},
                               {"DOCUMENTONUMERO", "30364256589"},
                               {"CONDICIONIVA", "1"},
                               {"IDCOND_CPRA_VTA", "2"}};
    for (const auto& c : campos) e.FijaCampo(c[0], c[1]);
    e.FijaCampo("LETRA", tc == "RM" ? "R" : "A");
    // On account: the due date the screen shows, the condition's 30 days on.
    e.lblDescVencimiento = dia.AgregaDias(30).TextoFecha();
  }
  return v;
}

// The goods kept by lot, by series and by storage position (the demo's
// articles 9001 to 9003): each terminal sells from a lot of its own, the
// series "TP-<terminal>-<n>" for its n-th voucher (a series is sold once),
// and from a position all share; the fixture stocks them beforehand.
std::string LoteDe(int terminal) { return "L-" + std::to_string(terminal); }
std::string SerieDe(int terminal, long n) {
  return "TP-" + std::to_string(terminal) + "-" + std::to_string(n);
}
constexpr const char* kPosicion = "A-01-01";

// The totals of a voucher whose lines are all taxed at one rate: `neto`
// before VAT, `iva` on top, all of it debited.
void FijaTotales(clsTotales& t, const TipoImporte& neto, const TipoImporte& iva) {
  t.mRepuestosSinIVA = neto;
  t.mNetoGravado = neto;
  t.mNetoGravado1CDto = neto;
  t.mImporteIVA = iva;
  t.mTotal = neto + iva;
  t.mTotalDebitos = t.mTotal;
}

// A cash invoice B to the final consumer of three lines taken by lot, by
// series and by position: two bottles of the terminal's lot, the drill of
// series `serie`, three bags of cement from the shared position.
std::unique_ptr<VentaPrueba> ConLotes(int terminal, long n, const Fecha& dia) {
  namespace A = ColArticulos;
  auto v = Comprobante("FC", 0, false, dia);
  v->pagos.clear();
  const std::string marca(kMarcaSerie);
  struct Linea {
    const char* articulo;
    int cantidad;
    int precio;
    std::vector<std::pair<int, std::string>> celdas;
  };
  const Linea lineas[] = {
      {"9001", 2, 3306, {{A::PideLote, "1"}, {A::NroLote, "|" + LoteDe(terminal) + "|"}}},
      {"9002",
       1,
       49587,
       {{A::PideSerie, "1"}, {A::NroLote, "|" + marca + SerieDe(terminal, n) + "|"}}},
      {"9003", 3, 6612, {{A::Posiciones, std::string("|") + kPosicion + "*3|"}}}};
  TipoImporte neto, iva;
  for (const Linea& l : lineas) {
    const TipoImporte precio(l.precio);
    const TipoImporte ivaUnitario = precio * TipoImporte::FromRaw(2100);  // 21 %
    const TipoImporte conIva = precio + ivaUnitario;
    const int fila =
        v->articulos.AgregaLinea({{A::IdArticulo, Articulo(l.articulo)},
                                  {A::Descripcion, std::string("ARTICULO ") + l.articulo},
                                  {A::IdUnidad, "UN"},
                                  {A::UnidadBaseArticulo, "UN"},
                                  {A::IdDeposito, "   1"},
                                  {A::Cantidad, std::to_string(l.cantidad)},
                                  {A::CantidadStock, std::to_string(l.cantidad)},
                                  {A::CantidadUD, "1"},
                                  {A::Costo, "50"},
                                  {A::Importe, conIva.Texto()},
                                  {A::Importe_S_IVA, precio.Texto()},
                                  {A::AlicIVA, "21"},
                                  {A::Exento, "0"},
                                  {A::Total, (conIva * TipoImporte(l.cantidad)).Texto()}});
    for (const auto& [columna, texto] : l.celdas) v->articulos.SetTextMatrix(fila, columna, texto);
    neto += precio * TipoImporte(l.cantidad);
    iva += ivaUnitario * TipoImporte(l.cantidad);
  }
  clsTotales& t = v->totales;
  FijaTotales(t, neto, iva);
  v->pagos.push_back(PagoEfectivo(t.mTotal));
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;
  return v;
}

// A cash invoice A to the customer C0001: he pays with 10 more than its
// total and gets the change back; the collection receipt is stored on his
// account.
std::unique_ptr<VentaPrueba> ContadoACuenta(const Fecha& dia) {
  auto v = Comprobante("FC", 2, true, dia);
  v->estado.FijaCampo("IDCOND_CPRA_VTA", "1");
  v->estado.lblDescVencimiento = dia.TextoFecha();
  clsTotales& t = v->totales;
  v->pagos.clear();
  v->pagos.push_back(PagoEfectivo(t.mTotal + TipoImporte(10)));
  v->pagos.push_back(PagoEfectivo(TipoImporte(-10)));
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;
  return v;
}

// A ticket to the final consumer paid 100 in cash and the rest by card in
// three instalments, as the payment screen leaves it: the card's 10 % on
// what it pays is its surcharge, an other-concepts line on the surcharge
// account (VAT included), and the card line carries it ("@" and the
// surcharge in its remarks) beside the amount it pays. The receipt must say
// the ticket's total, surcharge and all, to the cent.
std::unique_ptr<VentaPrueba> ConRecargoDeTarjeta(const Fecha& dia) {
  namespace O = ColOtrosConceptos;
  namespace P = columna_pago;
  auto v = Comprobante("TK", 2, false, dia);
  clsTotales& t = v->totales;
  const TipoImporte efectivo(100);
  const TipoImporte resto = t.mTotal - efectivo;
  const TipoImporte recargo =
      TipoImporte::FromDouble(std::round(resto.ToDouble() * 10) / 100);  // 10 %
  const TipoImporte recargoSinIva =
      TipoImporte::FromDouble(std::round(recargo.ToDouble() / 1.21 * 100) / 100);
  v->otros.AgregaLinea({{O::Detalle, "Recargo"},
                        {O::Cuenta, "43101"},
                        {O::Importe, recargo.Texto()},
                        {O::ImporteSinIva, recargoSinIva.Texto()}});
  t.mOtrosSinIVA = recargoSinIva;
  t.mNetoGravado += recargoSinIva;
  t.mNetoGravado1CDto += recargoSinIva;
  t.mImporteIVAOtros = recargo - recargoSinIva;
  t.mImporteIVA += recargo - recargoSinIva;
  t.mTotal += recargo;
  t.mTotalDebitos = t.mTotal;
  LineaPago tarjeta;
  tarjeta[P::MP_Cuenta] = "TJ";
  tarjeta[P::AuxMedioDePago] = "TJ";
  tarjeta[P::SocioNro] = "4509";
  tarjeta[P::CuponNro] = "77";
  tarjeta[P::Cuotas] = "3";
  tarjeta[P::Autorizacion] = "A1";
  tarjeta[P::Observaciones] = "@" + recargo.Texto();
  tarjeta[P::MP_Importe] = (resto + recargo).Texto();
  v->pagos = {PagoEfectivo(efectivo), tarjeta};
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;
  return v;
}

// The voucher this one is loaded from (its type and key).
void Aplicado(VentaPrueba& v, const std::string& tc, const std::string& clave) {
  v.estado.lblTC = tc;
  v.estado.FijaCampo("AP_Sucursal", clave.substr(0, 4));
  v.estado.FijaCampo("AP_Numero", clave.substr(4, 8));
  v.estado.FijaCampo("AP_Letra", clave.substr(12, 1));
}

// The invoice A to the customer of delivery note `remito`, as the load
// toolbar makes it: the note loaded into the screen's three grids through
// the loader (each line with what is still pending of it), its lines taken
// over, the note named as the voucher applied. `parcial`: one unit less of
// each line of more than one is taken, left pending for the next invoice.
// Nothing when the loader refused the note (it told the operator why).
// With `origen` "PR" or "NP" it is the invoice of a quotation or an order,
// loaded the same way (loaded again, each comes with what the first invoice
// left of it).
// With `destino` "NC" it is the credit note of an exchange note: the loader
// turns every line (what the note took back comes positive, what it
// delivered negative), and all of it is taken.
std::unique_ptr<VentaPrueba> FacturaDeRemito(const Contexto& ctx, const Servicios& srv,
                                             const std::string& remito, bool parcial,
                                             const Fecha& dia, const std::string& destino = "FC",
                                             const std::string& origen = "RM") {
  namespace A = ColArticulos;
  Formulario pantalla("FrmMvTrakos");  // the sales screen's model, without a window
  Grilla& servicios = pantalla.AgregaGrilla("MSFlexGrid1");
  Grilla& articulos = pantalla.AgregaGrilla("MSFlexGrid2");
  Grilla& otros = pantalla.AgregaGrilla("MSFlexGrid3");
  ClsCmnCptesGrillas disposicion;
  disposicion.InicializaGrids(&servicios, &articulos, &otros, nullptr, nullptr, nullptr, destino,
                              nullptr);
  ArgumentosCarga a;
  a.TC = origen;
  a.SucNroLetra = remito;
  a.CpteDestino = destino;
  a.LetraDestino = "A";
  CargaComprobante carga(ctx, srv);
  if (!carga.AsignarDatosComprobante(a, {servicios, articulos, otros})) return nullptr;

  auto v = Comprobante(destino, 0, true, dia);
  Aplicado(*v, origen, remito);
  TipoImporte neto, iva;
  for (int f = 1; f < articulos.Rows(); ++f) {
    if (articulos.TextMatrix(f, A::IdArticulo).find_first_not_of(' ') == std::string::npos)
      continue;
    double cantidad = gUtil().TextoADoble(articulos.TextMatrix(f, A::Cantidad));
    if (parcial && cantidad > 1) cantidad -= 1;
    if (destino == "FC" ? cantidad <= 0 : cantidad == 0) continue;  // nothing of it left
    const int fila = v->articulos.AgregaLinea();
    for (int c = 0; c < articulos.Cols() && c < v->articulos.Cols(); ++c)
      v->articulos.SetTextMatrix(fila, c, articulos.TextMatrix(f, c));
    const TipoImporte q = TipoImporte::FromDouble(cantidad);
    const TipoImporte precio =
        TipoImporte::FromDouble(gUtil().TextoADoble(articulos.TextMatrix(f, A::Importe_S_IVA)));
    const TipoImporte tasa =
        TipoImporte::FromDouble(gUtil().TextoADoble(articulos.TextMatrix(f, A::AlicIVA)));
    const TipoImporte ivaUnitario = TipoImporte::FromDouble((precio * tasa).ToDouble() / 100);
    v->articulos.SetTextMatrix(fila, A::Cantidad, q.Texto());
    v->articulos.SetTextMatrix(fila, A::CantidadStock, q.Texto());
    v->articulos.SetTextMatrix(fila, A::Importe, (precio + ivaUnitario).Texto());
    v->articulos.SetTextMatrix(fila, A::Total, ((precio + ivaUnitario) * q).Texto());
    neto += precio * q;
    iva += ivaUnitario * q;
  }
  FijaTotales(v->totales, neto, iva);
  return v;
}

bool Graba(VentaPrueba& v) {
  GrabacionVenta g(v.estado, v.totales, v.servicios, v.articulos, v.otros, v.pagos);
  return g.ActualizarDatos().Guardado;
}

// Cash out of the till (or into it) against the cost account, numbered by
// the cash movements' talonario; a number another terminal took meanwhile
// is passed over.
bool MueveCaja(const Contexto& ctx, const Fecha& dia, bool ingreso) {
  MovimientoCaja m;
  m.tc = "CJ";
  m.sucursal = "0001";
  m.letra = "X";
  m.fecha = dia;
  m.cuenta = "1101";
  m.cuentaContra = "5301";
  m.importe = TipoImporte::FromDouble(ingreso ? kIngreso : kSalida);
  m.concepto = ingreso ? "Ingreso de cambio" : "Pago a proveedor";
  m.ingreso = ingreso;
  m.unegocio = "   1";
  const long siguiente =
      static_cast<long>(Numero("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CJ'"));
  char numero[16];
  std::snprintf(numero, sizeof numero, "%08ld", siguiente);
  m.numero = numero;
  GrabacionMovimientoCaja g(ctx);
  return static_cast<bool>(g.Graba(m));
}

// The till count of `efectivo`: bills of 100, then pesos and cents.
std::vector<ParConteo> Conteo(double efectivo) {
  const long long centavos = std::llround(efectivo * 100);
  return {{"100", std::to_string(centavos / 10000)},
          {"1", std::to_string(centavos % 10000 / 100)},
          {"0,01", std::to_string(centavos % 100)}};
}

// ---- The terminal: runs its days until it stored PDV_DIA_CANTIDAD vouchers
// and counted its till on the last of them.
TEST(ConductorDia, Terminal) {
  const char* base = std::getenv("PDV_DIA_BASE");
  if (base == nullptr) GTEST_SKIP() << "only as a terminal of the tests below";
  const int numero = std::atoi(std::getenv("PDV_DIA_TERMINAL"));
  const int terminales = std::atoi(std::getenv("PDV_DIA_TERMINALES"));
  const long objetivo = std::strtol(std::getenv("PDV_DIA_CANTIDAD"), nullptr, 10);
  const long porDia = std::strtol(std::getenv("PDV_DIA_POR_DIA"), nullptr, 10);
  const bool canjes = std::getenv("PDV_SOAK_DIA") != nullptr;  // the soak's exchanges
  PrompterGuion operador;
  operador.FallaSiInesperado(false);
  struct Sesion : PruebaSesion {
    using PruebaSesion::AbreBase;
  };
  const Terminal t(numero);
  Sesion::AbreBase(gDB(), base, t.Usuario());
  ASSERT_TRUE(gDB().gOpenFlag);
  // A terminal started with PDV_DIA_MUERE_EN=n dies at its n-th write to the
  // file: inside that commit (what it was storing must vanish whole) with
  // PDV_DIA_MUERE_DENTRO=1, else right after the commit.
  long escriturasHastaMorir = 0;
  if (const char* n = std::getenv("PDV_DIA_MUERE_EN")) {
    escriturasHastaMorir = std::strtol(n, nullptr, 10);
    const char* dentro = std::getenv("PDV_DIA_MUERE_DENTRO");
    ASSERT_TRUE(prueba::MuereEnLaEscritura(gDB(), escriturasHastaMorir,
                                           dentro != nullptr && std::string(dentro) == "1"));
  }
  PreparaSesionVenta();
  gUsuarioActual = t.Usuario();
  gCaja = std::to_string(numero);
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  ArqueoCaja arqueo(ctx, srv);
  const std::string efectivo = arqueo.CuentaEfectivo();
  ASSERT_EQ(efectivo, "1101");

  for (;;) {
    const Fecha dia = arqueo.UltimaFecha();
    const auto registro = arqueo.BuscaRegistro(dia);
    if (!registro) {  // the day begins: the till opens with its change
      bool grabado = false;
      if (!arqueo.GrabaCambio(kCambio, &grabado))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    const long total = t.Guardados();
    const bool contado =
        Numero("SELECT COUNT(*) FROM V_MV_CIERRECAJA00 WHERE IdCierre = " +
               std::to_string(*registro) + " AND cuentamoneda = " + Q(efectivo)) > 0;
    if (contado) {
      if (total >= objetivo) break;
      // The day is closed once every till counted; the next one begins then.
      const double contados =
          Numero("SELECT COUNT(DISTINCT c.IdCaja) FROM V_MV_CIERRECAJA c WHERE " +
                 DelDia("c.FechaOperativa", dia) +
                 " AND EXISTS (SELECT 1 FROM V_MV_CIERRECAJA00 d WHERE d.IdCierre = c.IdCierre AND "
                 "d.cuentamoneda = " +
                 Q(efectivo) + ")");
      if (contados >= terminales)
        gDB().EjecutaConsultaSQL("UPDATE V_MV_COMANDACAB SET CERRADA = 1, Usuario = " +
                                 Q(t.Usuario()) + " WHERE " + DelDia("FECHA", dia));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (total < objetivo && t.Guardados(&dia) < porDia) {
      bool bien = false;
      switch (total % kMezcla) {
        case 2: {  // a delivery note to the customer, invoiced later
          auto v = Comprobante("RM", 2, true, dia);
          // In the soak, every other one an exchange: 3 x 1001 taken back,
          // 2 x 1002 delivered; the credit note made from it credits the
          // difference. (CI's short day leaves them out while such a note
          // credited whole still shows its balance open.)
          if (canjes && total / kMezcla % 2 == 1) {
            namespace A = ColArticulos;
            v->articulos.SetTextMatrix(1, A::Cantidad, "-3");
            v->articulos.SetTextMatrix(1, A::CantidadStock, "-3");
            v->articulos.SetTextMatrix(
                1, A::Total,
                (TipoImporte(-3) * TipoImporte(101) * TipoImporte::FromRaw(12100)).Texto());
            FijaTotales(v->totales, TipoImporte(-99),
                        TipoImporte(-99) * TipoImporte::FromRaw(2100));
          }
          bien = Graba(*v);
          break;
        }
        case 3:
        case 9:
          bien = MueveCaja(ctx, dia, total % kMezcla == 9);
          break;
        case 5: {  // the invoice loaded from the oldest delivery note still pending
          const std::string remito = t.RemitoPendiente();
          if (remito.empty()) {
            auto v = Comprobante("FC", 1, false, dia);
            bien = Graba(*v);
            break;
          }
          auto v = FacturaDeRemito(ctx, srv, remito, !Terminal::Facturado(remito), dia);
          if (!v) {
            ADD_FAILURE() << "el remito " << remito << " no se cargo: "
                          << (operador.Mostrados().empty()
                                  ? std::string()
                                  : PrompterGuion::Describe(operador.Ultimo()));
            return;
          }
          bien = Graba(*v);
          break;
        }
        case 7: {  // a credit note taking one unit back of an invoice on account
          if (const std::string canje = t.CanjePendiente(); !canje.empty()) {
            // or the credit note of an exchange, loaded from its delivery note
            auto v = FacturaDeRemito(ctx, srv, canje, false, dia, "NC");
            if (!v) {
              ADD_FAILURE() << "el canje " << canje << " no se cargo: "
                            << (operador.Mostrados().empty()
                                    ? std::string()
                                    : PrompterGuion::Describe(operador.Ultimo()));
              return;
            }
            bien = Graba(*v);
            break;
          }
          const std::string factura = t.FacturaSinNota();
          auto v =
              factura.empty() ? Comprobante("TK", 1, false, dia) : Comprobante("NC", 1, true, dia);
          if (!factura.empty()) Aplicado(*v, "FC", factura);
          bien = Graba(*v);
          break;
        }
        case 4: {  // a cash invoice to the customer, its receipt on his account
          auto v = ContadoACuenta(dia);
          bien = Graba(*v);
          break;
        }
        case 8: {  // goods taken by lot, by series and by position
          auto v = ConLotes(numero, total, dia);
          bien = Graba(*v);
          break;
        }
        case 0:
        case 6: {
          // In the soak, every other sixth one a ticket paid partly by card
          // with its surcharge.
          if (canjes && total % kMezcla == 6 && total / kMezcla % 2 == 0) {
            auto v = ConRecargoDeTarjeta(dia);
            bien = Graba(*v);
            break;
          }
          auto v = Comprobante("TK", total % kMezcla == 0 ? 2 : 4, false, dia);
          bien = Graba(*v);
          break;
        }
        default: {
          // In the soak, every other one an invoice made from a quotation
          // or, turn about, from an order: the one still pending is loaded
          // (its first invoice leaves one unit of each line of more than one
          // for a second), or else one is stored to be loaded next (neither
          // is among the vouchers counted).
          if (canjes && total / kMezcla % 2 == 0) {
            const std::string origen = total / kMezcla % 4 == 0 ? "PR" : "NP";
            const std::string clave = t.RemitoPendiente(origen);
            if (clave.empty()) {
              auto o = Comprobante(origen, 2, true, dia);
              o->estado.FijaCampo("LETRA", "X");
              // The save says a quotation has no accounting rule of its own.
              operador.Responde(msg::OK, "Comprobante inexistente");
              (void)Graba(*o);
              break;
            }
            const bool facturado = Terminal::Facturado(clave, origen);
            auto v = FacturaDeRemito(ctx, srv, clave, !facturado, dia, "FC", origen);
            if (!v) {
              ADD_FAILURE() << origen << " " << clave << " no se cargo: "
                            << (operador.Mostrados().empty()
                                    ? std::string()
                                    : PrompterGuion::Describe(operador.Ultimo()));
              return;
            }
            bien = Graba(*v);
            break;
          }
          auto v = Comprobante("FC", static_cast<int>(total % 3) + 1, false, dia);
          bien = Graba(*v);
          break;
        }
      }
      if (bien) {
        std::printf("GUARDADO %s %ld\n", t.Usuario().c_str(), total + 1);
        std::fflush(stdout);
      }
      continue;  // a busy file: tried again
    }
    // The day's sales are done: the till is counted.
    if (!arqueo.GrabaBilletes(efectivo, Conteo(t.EfectivoDelDia(dia))))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// What the day's run left: per terminal, what it stored, how often it was
// killed and started.
struct Figuras {
  double segundos = 0;
  std::vector<long> guardados;
  std::vector<int> muertes, arranques;
  long dias = 0;
  std::string integridad;
  std::string clases;  // the stored vouchers by kind, printable
  CifrasContables cifras;
  // The largest size the write-ahead log beside the file was seen at while
  // the terminals sold (bytes; looked at between the supervisor's rounds).
  long long registroMaximo = 0;
};

class DiaDeCaja : public PruebaGrabacion {
 protected:
  void SetUp() override {
    PruebaGrabacion::SetUp();
    if (HasFatalFailure()) return;
    // The day before the first: one sale, and the day closed.
    auto v = VentaContado(1);
    v->estado.FijaCampo("FECHA", kDiaAnterior);
    ASSERT_TRUE(Graba(*v).Guardado);
    Ejecutar("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, Usuario) VALUES (" + Q(kDiaAnterior) +
             ", 1, 'DEMO')");
  }

  pid_t Arranca(int numero, int terminales, long cantidad, long porDia, const std::string& salida,
                long muereEn, bool muereDentro) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (muereEn > 0) {
        setenv("PDV_DIA_MUERE_EN", std::to_string(muereEn).c_str(), 1);
        setenv("PDV_DIA_MUERE_DENTRO", muereDentro ? "1" : "0", 1);
      }
      setenv("PDV_DIA_BASE", archivo.c_str(), 1);
      setenv("PDV_DIA_TERMINAL", std::to_string(numero).c_str(), 1);
      setenv("PDV_DIA_TERMINALES", std::to_string(terminales).c_str(), 1);
      setenv("PDV_DIA_CANTIDAD", std::to_string(cantidad).c_str(), 1);
      setenv("PDV_DIA_POR_DIA", std::to_string(porDia).c_str(), 1);
      if (!std::freopen(salida.c_str(), "a", stdout)) _exit(126);
      execl("/proc/self/exe", "test_save", "--gtest_filter=ConductorDia.Terminal",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // The opening stock of the goods kept by lot, series and position that
  // the terminals sell: a lot of each terminal, a series for each of its
  // vouchers, and the shared position, enough for every sale.
  void Abastece(int terminales, long cantidad) {
    std::vector<std::string> filas;
    const auto fila = [&](const std::string& articulo, const std::string& posicion,
                          const std::string& lote, const std::string& serie, long q) {
      filas.push_back("('SI', '000100009999X', 0, " + std::to_string(filas.size() + 1) +
                      ", '2026-02-01 00:00:00', '   1', " + posicion + ", " +
                      Q(Articulo(articulo)) + ", 'EXISTENCIA INICIAL', " + lote + ", " + serie +
                      ", 'UN', " + std::to_string(q) + ", " + std::to_string(q) +
                      ", 'UN', '   4', '   1', '   1', 1)");
    };
    fila("9003", Q(kPosicion), "NULL", "NULL", 10 * cantidad * terminales);
    for (int t = 1; t <= terminales; ++t) {
      fila("9001", "NULL", Q(LoteDe(t)), "NULL", 10 * cantidad);
      for (long n = 0; n <= cantidad; ++n) fila("9002", "NULL", "NULL", Q(SerieDe(t, n)), 1);
    }
    for (size_t i = 0; i < filas.size(); i += 400) {
      std::string valores;
      for (size_t j = i; j < std::min(filas.size(), i + 400); ++j)
        valores += (valores.empty() ? "" : ", ") + filas[j];
      Ejecutar(
          "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, Fecha, IdDeposito, "
          "IdPosicion, IDARTICULO, Descripcion, NroLote, NroSerie, IdUnidad, CANTIDAD, CantidadUD, "
          "IdUnidadBase, IdMotivoStock, UNEGOCIO, ARTMONEDA, ARTCOTIZACION) VALUES " +
          valores);
    }
  }

  // What the terminals reported as failed in their output (the first
  // failures, for the message of a terminal that ended badly).
  static std::string FallasDeTerminales(const std::string& salida) {
    std::FILE* f = std::fopen(salida.c_str(), "r");
    if (f == nullptr) return {};
    std::string r;
    char linea[1024];
    int quedan = 0;
    while (std::fgets(linea, sizeof linea, f) && r.size() < 4000) {
      if (std::string(linea).find("Failure") != std::string::npos) quedan = 6;
      if (quedan > 0) {
        r += linea;
        --quedan;
      }
    }
    std::fclose(f);
    return r;
  }

  std::string Integridad() {
    SqliteBackend b;
    if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)))
      return "no abre";
    std::string r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(b.Manejador(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        r += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return r;
  }

  // Runs `terminales` terminals of `cantidad` vouchers each, `porDia` a day,
  // until every terminal ended its count. A terminal dies at a point of its
  // work, never at a time: at its n-th write to the file (inside the commit
  // on odd terminals, right after it on even ones), and is started again.
  // With `hasta` > 0 every start dies at a write drawn from 1 to `hasta` (a
  // start that ends its count first just ends); with 0, only the first start
  // of each terminal dies, at a write drawn from 1 to `cantidad`, which it
  // always reaches (each voucher is at least one write): one death per
  // terminal on any machine, fast or slow.
  Figuras Corre(int terminales, long cantidad, long porDia, long hasta = 0) {
    Figuras f;
    f.guardados.assign(terminales, 0);
    f.muertes.assign(terminales, 0);
    f.arranques.assign(terminales, 0);
    const std::string salida = carpeta.Archivo("terminales.txt");
    Abastece(terminales, cantidad);
    const auto inicio = std::chrono::steady_clock::now();
    std::mt19937 azar(std::random_device{}());
    std::vector<pid_t> pids(terminales, 0);
    const auto arranca = [&](int i) {
      long muereEn = 0;
      if (hasta > 0)
        muereEn = std::uniform_int_distribution<long>(1, hasta)(azar);
      else if (f.arranques[i] == 0)
        muereEn = std::uniform_int_distribution<long>(1, cantidad)(azar);
      pids[i] = Arranca(i + 1, terminales, cantidad, porDia, salida, muereEn, i % 2 == 0);
      ++f.arranques[i];
    };
    for (int i = 0; i < terminales; ++i) arranca(i);
    const auto vivas = [&] {
      for (pid_t p : pids)
        if (p > 0) return true;
      return false;
    };
    // Only a guard against a terminal that hangs: no figure depends on it.
    const auto limite = inicio + std::chrono::hours(3);
    const std::string registro = archivo + "-wal";
    while (vivas() && std::chrono::steady_clock::now() < limite) {
      struct stat datos {};
      if (::stat(registro.c_str(), &datos) == 0)
        f.registroMaximo = std::max<long long>(f.registroMaximo, datos.st_size);
      for (int i = 0; i < terminales; ++i) {
        int estado = 0;
        if (pids[i] <= 0 || waitpid(pids[i], &estado, WNOHANG) != pids[i]) continue;
        if (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) {
          ++f.muertes[i];  // it died where it was told to: started again
          arranca(i);
          continue;
        }
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
            << "terminal " << i + 1 << " (estado " << estado << ")\n"
            << FallasDeTerminales(salida);
        pids[i] = 0;  // it ended its days
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (pid_t& p : pids)
      if (p > 0) {  // past the time limit
        ADD_FAILURE() << "una terminal no termino a tiempo";
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
      }
    f.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    for (int i = 0; i < terminales; ++i) f.guardados[i] = Terminal(i + 1).Guardados();
    f.dias = static_cast<long>(Cuenta("V_MV_COMANDACAB", "FECHA > " + Q(kDiaAnterior)));
    f.integridad = Integridad();
    for (const auto& [nombre, cuantos] : std::vector<std::pair<const char*, long long>>{
             {"tickets", Cuenta("V_MV_CPTE", "TC = 'TK'")},
             {"facturas", Cuenta("V_MV_CPTE", "TC = 'FC'")},
             {"con lotes, series y posiciones",
              Cuenta("V_MV_CPTE f",
                     "f.TC = 'FC' AND EXISTS (SELECT 1 FROM V_MV_STOCK s WHERE "
                     "s.TC = 'FC' AND s.IDCOMPROBANTE = f.IDCOMPROBANTE AND "
                     "s.NroSerie IS NOT NULL)")},
             {"cargadas de remitos", Cuenta("V_MV_CPTE", "TC = 'FC' AND TCORIGEN = 'RM'")},
             {"remitos facturados en partes",
              Cuenta("V_MV_CPTE r",
                     "r.TC = 'RM' AND (SELECT COUNT(*) FROM V_MV_CPTE f WHERE f.TC = 'FC' AND "
                     "f.TCORIGEN = 'RM' AND f.COMPROBANTEORIGEN = r.IDCOMPROBANTE) > 1")},
             {"cargadas de presupuestos", Cuenta("V_MV_CPTE", "TC = 'FC' AND TCORIGEN = 'PR'")},
             {"cargadas de pedidos", Cuenta("V_MV_CPTE", "TC = 'FC' AND TCORIGEN = 'NP'")},
             {"con recargo de tarjeta en cuotas",
              static_cast<long long>(Numero("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE "
                                            "TC = 'CBCT' AND TJ_cuotas = 3"))},
             {"remitos", Cuenta("V_MV_CPTE", "TC = 'RM'")},
             {"notas de credito", Cuenta("V_MV_CPTE", "TC = 'NC'")},
             {"recibos", Cuenta("V_MV_CPTE", "TC = 'CBCT'")},
             {"recibos a cuenta del cliente",
              Cuenta("V_MV_CPTE", "TC = 'CBCT' AND CUENTA = 'C0001'")},
             {"movimientos de caja",
              static_cast<long long>(Numero("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE "
                                            "TC = 'CJ'"))}})
      f.clases += "  " + std::string(nombre) + ": " + std::to_string(cuantos) + "\n";
    f.cifras = ChequeosContables(cnn).Todos();
    return f;
  }

  void Imprime(const Figuras& f, long cantidad) {
    long total = 0;
    for (long g : f.guardados) total += g;
    std::printf(
        "\nDia de %zu terminales: %ld comprobantes cada una, %ld dias, %.1f s (%.0f por "
        "segundo)\n",
        f.guardados.size(), cantidad, f.dias, f.segundos, static_cast<double>(total) / f.segundos);
    for (size_t i = 0; i < f.guardados.size(); ++i)
      std::printf("  terminal CAJA%zu guardo %ld, matada %d veces, arrancada %d veces\n", i + 1,
                  f.guardados[i], f.muertes[i], f.arranques[i]);
    std::printf(
        "%s  integridad del archivo %s\n  registro de escritura (WAL) mas grande: %.1f MB\n%s",
        f.clases.c_str(), f.integridad.c_str(),
        static_cast<double>(f.registroMaximo) / (1024.0 * 1024.0), f.cifras.Tabla().c_str());
    std::fflush(stdout);
  }

  void Verifica(const Figuras& f, long cantidad) {
    for (size_t i = 0; i < f.guardados.size(); ++i)
      EXPECT_EQ(f.guardados[i], cantidad) << "terminal " << i + 1;
    EXPECT_EQ(f.integridad, "ok");
    EXPECT_EQ(f.cifras.Fallas(), 0) << f.cifras.Tabla();
    // Every kind of the mix was stored, and every till counted every day.
    for (const char* tc : {"TK", "FC", "RM", "NC", "CBCT"})
      EXPECT_GT(Cuenta("V_MV_CPTE", std::string("TC = '") + tc + "'"), 0) << tc;
    EXPECT_GT(Cuenta("V_MV_CPTE", "TC = 'FC' AND TCORIGEN = 'RM'"), 0);
    // A delivery note was loaded again for what its first invoice left pending.
    EXPECT_GT(Cuenta("V_MV_CPTE r",
                     "r.TC = 'RM' AND (SELECT COUNT(*) FROM V_MV_CPTE f WHERE f.TC = 'FC' AND "
                     "f.TCORIGEN = 'RM' AND f.COMPROBANTEORIGEN = r.IDCOMPROBANTE) > 1"),
              0);
    EXPECT_GT(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 0);
    // Goods left by lot, by series and by position, and receipts were
    // stored on the customer's account.
    for (const char* donde :
         {"NroLote IS NOT NULL", "NroSerie IS NOT NULL", "IdPosicion IS NOT NULL"})
      EXPECT_GT(Cuenta("V_MV_STOCK", std::string("TC = 'FC' AND ") + donde), 0) << donde;
    EXPECT_GT(Cuenta("V_MV_CPTE", "TC = 'CBCT' AND CUENTA = 'C0001'"), 0);
    // The soak's own roads: invoices loaded from a quotation, and tickets
    // paid partly by card in instalments with their surcharge.
    if (std::getenv("PDV_SOAK_DIA") != nullptr) {
      for (const char* origen : {"PR", "NP"}) {
        EXPECT_GT(Cuenta("V_MV_CPTE", std::string("TC = 'FC' AND TCORIGEN = '") + origen + "'"), 0)
            << origen;
        // One of them was invoiced in two parts.
        EXPECT_GT(Cuenta("V_MV_CPTE r",
                         std::string("r.TC = '") + origen +
                             "' AND (SELECT COUNT(*) FROM V_MV_CPTE f WHERE f.TC = 'FC' AND "
                             "f.TCORIGEN = r.TC AND f.COMPROBANTEORIGEN = r.IDCOMPROBANTE) > 1"),
                  0)
            << origen;
      }
      EXPECT_GT(Cuenta("MV_ASIENTOS", "TC = 'CBCT' AND TJ_cuotas = 3"), 0);
      // The write-ahead log was started over while the terminals sold: it
      // stayed within a few times its limit (32 MB), however long the days.
      EXPECT_LT(f.registroMaximo, 128LL * 1024 * 1024);
    }
    EXPECT_EQ(f.cifras.RevisadosDe(chequeo::kCaja),
              static_cast<long long>(f.dias * static_cast<long>(f.guardados.size())));
  }
};

TEST_F(DiaDeCaja, CuatroTerminalesConUnaMatada) {
  const long cantidad = 24;
  const Figuras f = Corre(4, cantidad, 12);
  Imprime(f, cantidad);
  Verifica(f, cantidad);
  EXPECT_EQ(f.dias, 2);
  // Each terminal died once at a write of its first start, two of them
  // inside a commit and two right after one.
  for (size_t i = 0; i < f.muertes.size(); ++i) {
    EXPECT_EQ(f.muertes[i], 1) << "terminal " << i + 1;
    EXPECT_EQ(f.arranques[i], 2) << "terminal " << i + 1;
  }
}

class ResistenciaDia : public DiaDeCaja {};

TEST_F(ResistenciaDia, CuatroTerminalesDiasMixtos) {
  const char* cantidadTexto = std::getenv("PDV_SOAK_DIA");
  if (cantidadTexto == nullptr) GTEST_SKIP() << "the soak of ./pos.sh soak dia";
  const long cantidad = std::strtol(cantidadTexto, nullptr, 10);
  ASSERT_GT(cantidad, 0);
  const char* porDiaTexto = std::getenv("PDV_SOAK_DIA_POR_DIA");
  const long porDia = porDiaTexto ? std::strtol(porDiaTexto, nullptr, 10) : 100;
  // Every start dies somewhere in its next three days' writes.
  const Figuras f = Corre(4, cantidad, porDia, 3 * porDia);
  Imprime(f, cantidad);
  Verifica(f, cantidad);
}

}  // namespace
}  // namespace prueba
