// The vouchers an invoice is made from, as the real save leaves them on the
// demo database: an origin whose lines the invoice takes whole is finished in
// the invoice's own batch and leaves its pending list; what is applied to it
// is read on the side it was written on, so nothing of it stays open; and
// annulling the invoice makes every origin it finished pending again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/sqlite_backend.h"
#include "loaders/carga_comprobante.h"
#include "platform/cls_utiles.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/texto_comun.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "save/escritores_venta.h"
#include "session/contexto.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"
#include "tests/support/planes_consulta.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

struct CasoOrigen {
  const char* nombre;
  const char* tipo;   // the invoice's origin label ("RMS": two delivery notes)
  const char* vista;  // the pending list of the origin
};

const CasoOrigen kOrigenes[] = {
    {"Remito", "RM", "V_RemitosPendientes"},
    {"VariosRemitos", "RMS", "V_RemitosPendientes"},
    {"Pedido", "NP", "V_MV_CPTE"},
    {"Presupuesto", "PR", "V_PR_PENDIENTES"},
};

class CierreDeOrigenes : public PruebaGrabacion, public ::testing::WithParamInterface<CasoOrigen> {
 protected:
  // A voucher of the registered customer C0001, letter A, on account, with
  // the demo lines of VentaContado.
  std::unique_ptr<VentaPrueba> DelCliente(const std::string& tc, int lineas) {
    auto v = VentaContado(lineas, false, tc);
    const char* campos[][2] = {{"CUENTA", "C0001"},
                               {"NOMBRE", "KIOSCO EL PROGRESO"},
                               {"DOMICILIO", "PELLEGRINI 4066"},
                               {"LOCALIDAD", "CORRIENTES"},
                               {"DOCUMENTOTIPO", "80"},
                               {"DOCUMENTONUMERO", "30364256589"},
                               {"CONDICIONIVA", "1"},
                               {"IDCOND_CPRA_VTA", "2"},
                               {"LETRA", "A"}};
    for (const auto& c : campos) v->estado.FijaCampo(c[0], c[1]);
    return v;
  }
  std::string Origen(const std::string& tc, int lineas = 2) {
    operador.FallaSiInesperado(false);
    auto o = DelCliente(tc, lineas);
    if (tc == "PR" || tc == "NP") o->estado.FijaCampo("LETRA", "X");
    const ResultadoGrabacion r = Graba(*o);
    EXPECT_TRUE(r.Guardado) << tc;
    operador.FallaSiInesperado(true);
    return r.Clave();
  }
  bool Finalizado(const std::string& tc, const std::string& clave) {
    return Valor("SELECT COALESCE(FINALIZADA, 0) FROM V_MV_CPTE WHERE TC = " + Q(tc) +
                 " AND IDCOMPROBANTE = " + Q(clave))
               .ComoEntero() != 0;
  }
  bool Listado(const std::string& vista, const std::string& tc, const std::string& clave) {
    std::string donde = "TC = " + Q(tc) + " AND IDCOMPROBANTE = " + Q(clave);
    if (vista == "V_MV_CPTE") donde += " AND FINALIZADA = 0 AND COALESCE(ANULADA, 0) = 0";
    return Cuenta(vista, donde) > 0;
  }
  double Saldo(const std::string& tc, const std::string& clave) {
    return Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " + Q(tc) +
                 " AND SUCURSAL_ORIGEN = " + Q(clave.substr(0, 4)) + " AND NUMERO_ORIGEN = " +
                 Q(clave.substr(4, 8)) + " AND LETRA_ORIGEN = " + Q(clave.substr(12, 1)))
        .ComoDoble();
  }
  static std::string Q(const std::string& t) { return DB_Dll::SQLValue(t); }
};

// The invoice takes its origins' two lines whole; annulled, the origins are
// pending again and open by their whole amount.
TEST_P(CierreDeOrigenes, LaFacturaCierraSusOrigenesYSuAnulacionLosReabre) {
  const CasoOrigen& c = GetParam();
  const bool varios = std::string(c.tipo) == "RMS";
  const std::string tc = varios ? "RM" : c.tipo;
  std::vector<std::string> origenes{Origen(tc)};
  if (varios) origenes.push_back(Origen(tc));
  for (const std::string& k : origenes) ASSERT_TRUE(Listado(c.vista, tc, k)) << k;

  auto f = DelCliente("FC", 2);
  f->estado.lblTC = c.tipo;
  f->estado.FijaCampo("AP_Sucursal", origenes[0].substr(0, 4));
  f->estado.FijaCampo("AP_Numero", origenes[0].substr(4, 8));
  f->estado.FijaCampo("AP_Letra", origenes[0].substr(12, 1));
  if (varios) {
    // Two notes of the same lines: the invoice takes them at once (the
    // selective load leaves the keys and each note's total in the other
    // concepts).
    const std::string total = f->totales.mTotal.Texto();
    for (int i = 1; i < f->articulos.Rows(); ++i) {
      const std::string& q = f->articulos.TextMatrix(i, ColArticulos::Cantidad);
      if (q.empty()) continue;
      const std::string doble = std::to_string(2 * std::stoi(q));
      f->articulos.SetTextMatrix(i, ColArticulos::Cantidad, doble);
      f->articulos.SetTextMatrix(i, ColArticulos::CantidadStock, doble);
    }
    clsTotales& t = f->totales;
    t.mRepuestosSinIVA = t.mRepuestosSinIVA * 2.0;
    t.mNetoGravado = t.mNetoGravado1CDto = t.mRepuestosSinIVA;
    t.mImporteIVA = t.mImporteIVA * 2.0;
    t.mTotal = t.mTotalDebitos = t.mTotal * 2.0;
    f->otros.AgregaLinea({{ColOtrosConceptos::Detalle, origenes[0] + "," + origenes[1]},
                          {ColOtrosConceptos::ImporteSinIva, "0"},
                          {ColOtrosConceptos::Importe, "0"},
                          {ColOtrosConceptos::IdTipoBono, "RMS"},
                          {ColOtrosConceptos::IdBono, total + ";" + total}});
  }
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion factura = Graba(*f);
  ASSERT_TRUE(factura.Guardado);
  for (const std::string& k : origenes) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Finalizado(tc, k));
    EXPECT_FALSE(Listado(c.vista, tc, k));
    EXPECT_NEAR(Saldo(tc, k), 0, 0.005);
  }

  EscritoresVenta w(f->estado, f->totales);
  ASSERT_TRUE(w.AnulaComprobanteGrabado("FC", factura.Clave(), false));
  for (const std::string& k : origenes) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(Finalizado(tc, k));
    EXPECT_TRUE(Listado(c.vista, tc, k));
    EXPECT_NEAR(Saldo(tc, k), 369.05, 0.005);
  }
}

// Two delivery notes invoiced together: the invoice names the first as its
// origin and merges their lines (1001 of both, 1002 of the second alone).
// The applied quantities count each note's own lines against that note, not
// the invoice's lines against the first.
TEST_F(CierreDeOrigenes, DosRemitosFacturadosJuntosCuentanCadaUnoSusLineas) {
  const std::string primero = Origen("RM", 1);  // 1 x 1001
  const std::string segundo = Origen("RM", 2);  // 1 x 1001, 2 x 1002
  auto f = DelCliente("FC", 2);
  f->articulos.SetTextMatrix(1, ColArticulos::Cantidad, "2");
  f->articulos.SetTextMatrix(1, ColArticulos::CantidadStock, "2");
  {
    // The totals with the second unit of the first line (101 + 21 % VAT).
    const TipoImporte neto(101), iva = TipoImporte(101) * TipoImporte::FromRaw(2100);
    clsTotales& t = f->totales;
    t.mRepuestosSinIVA += neto;
    t.mNetoGravado = t.mNetoGravado1CDto = t.mRepuestosSinIVA;
    t.mImporteIVA += iva;
    t.mTotal = t.mTotalDebitos = t.mTotal + neto + iva;
  }
  f->estado.lblTC = "RMS";
  f->estado.FijaCampo("AP_Sucursal", primero.substr(0, 4));
  f->estado.FijaCampo("AP_Numero", primero.substr(4, 8));
  f->estado.FijaCampo("AP_Letra", primero.substr(12, 1));
  f->otros.AgregaLinea({{ColOtrosConceptos::Detalle, primero + "," + segundo},
                        {ColOtrosConceptos::ImporteSinIva, "0"},
                        {ColOtrosConceptos::Importe, "0"},
                        {ColOtrosConceptos::IdTipoBono, "RMS"}});
  operador.FallaSiInesperado(false);
  ASSERT_TRUE(Graba(*f).Guardado);
  const auto aplicado = [&](const std::string& remito, const std::string& articulo) {
    return Valor(
               "SELECT COALESCE(SUM(CantidadAplicada), 0) FROM VT_V_MV_INSUMOS_APLICACION "
               "WHERE TRIM(TCO_ORIGEN) = 'RM' AND IDCOMPROBANTEORIGEN = " +
               Q(remito) + " AND TRIM(IDARTICULO) = " + Q(articulo))
        .ComoDoble();
  };
  EXPECT_DOUBLE_EQ(aplicado(primero, "1001"), 1);
  EXPECT_DOUBLE_EQ(aplicado(primero, "1002"), 0) << "an article the first note never held";
  EXPECT_DOUBLE_EQ(aplicado(segundo, "1001"), 1);
  EXPECT_DOUBLE_EQ(aplicado(segundo, "1002"), 2);
}

// The origins loaded one at a time (delivery notes loaded together are
// loaded each as a delivery note).
const CasoOrigen kOrigenesDeCarga[] = {
    {"Remito", "RM", "V_RemitosPendientes"},
    {"Pedido", "NP", "V_MV_CPTE"},
    {"Presupuesto", "PR", "V_PR_PENDIENTES"},
};

class CargaDeOrigenes : public CierreDeOrigenes {};

// A delivery note, an order or a quotation the save stored, loaded into an
// invoice as the load toolbar does: nothing of it was invoiced yet, so every
// line comes with its whole quantity to take, whether or not the shop set up
// a kilogram unit (the lines here have no base unit).
TEST_P(CargaDeOrigenes, ElOrigenGrabadoSeCargaConTodoPorFacturar) {
  const CasoOrigen& c = GetParam();
  const std::string origen = Origen(c.tipo);
  for (const char* kilogramo : {"", "KG"}) {
    SCOPED_TRACE(std::string("unidad de kilogramos '") + kilogramo + "'");
    Formulario pantalla("FrmMvTrakos");
    Grilla& servicios = pantalla.AgregaGrilla("MSFlexGrid1");
    Grilla& articulos = pantalla.AgregaGrilla("MSFlexGrid2");
    Grilla& otros = pantalla.AgregaGrilla("MSFlexGrid3");
    ClsCmnCptesGrillas disposicion;
    disposicion.InicializaGrids(&servicios, &articulos, &otros, nullptr, nullptr, nullptr, "FC",
                                nullptr);
    ArgumentosCarga a;
    a.TC = c.tipo;
    a.SucNroLetra = origen;
    a.CpteDestino = "FC";
    a.LetraDestino = "A";
    Servicios srv;
    srv.prompt = &operador;
    Contexto ctx = ContextoDeLaSesion();
    ctx.unidadKG = kilogramo;
    CargaComprobante carga(ctx, srv);
    operador.FallaSiInesperado(false);
    ASSERT_TRUE(carga.AsignarDatosComprobante(a, {servicios, articulos, otros}));
    std::vector<std::pair<std::string, double>> cargadas;
    for (int f = 1; f < articulos.Rows(); ++f) {
      const std::string articulo =
          ::Recorta(articulos.TextMatrix(f, ColArticulos::IdArticulo), kEspacios);
      if (articulo.empty()) continue;
      cargadas.emplace_back(articulo,
                            gUtil().TextoADoble(articulos.TextMatrix(f, ColArticulos::Cantidad)));
    }
    // VentaContado's two lines: 1001 x 1 and 1002 x 2.
    const std::vector<std::pair<std::string, double>> esperadas{{"1001", 1}, {"1002", 2}};
    EXPECT_EQ(cargadas, esperadas);
  }
}

INSTANTIATE_TEST_SUITE_P(Origenes, CierreDeOrigenes, ::testing::ValuesIn(kOrigenes),
                         [](const ::testing::TestParamInfo<CasoOrigen>& i) {
                           return std::string(i.param.nombre);
                         });
INSTANTIATE_TEST_SUITE_P(Origenes, CargaDeOrigenes, ::testing::ValuesIn(kOrigenesDeCarga),
                         [](const ::testing::TestParamInfo<CasoOrigen>& i) {
                           return std::string(i.param.nombre);
                         });

// An order invoiced whole in two invoices of one line each: each applies
// its net, and together they leave nothing of the order open; an invoice
// of part of the order leaves open exactly the part not invoiced.
TEST_F(CierreDeOrigenes, UnPedidoFacturadoEnDosPartesNoQuedaAbierto) {
  const std::string pedido = Origen("NP");  // 1001 x 1 at 101, 1002 x 2 at 102
  struct Parte {
    int sinFila;  // the order's line this invoice leaves out
    double neto;
    double saldo;  // what stays open of the order afterwards
  };
  for (const Parte& p : {Parte{2, 101, 246.84}, Parte{1, 204, 0}}) {
    SCOPED_TRACE(p.sinFila);
    auto f = DelCliente("FC", 2);
    f->articulos.SetTextMatrix(p.sinFila, ColArticulos::Cantidad, "0");
    f->articulos.SetTextMatrix(p.sinFila, ColArticulos::CantidadStock, "0");
    clsTotales& t = f->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = TipoImporte::FromDouble(p.neto);
    t.mImporteIVA = TipoImporte::FromDouble(p.neto * 0.21);
    t.mTotal = t.mTotalDebitos = t.mRepuestosSinIVA + t.mImporteIVA;
    f->estado.lblTC = "NP";
    f->estado.FijaCampo("AP_Sucursal", pedido.substr(0, 4));
    f->estado.FijaCampo("AP_Numero", pedido.substr(4, 8));
    f->estado.FijaCampo("AP_Letra", pedido.substr(12, 1));
    operador.FallaSiInesperado(false);
    ASSERT_TRUE(Graba(*f).Guardado);
    EXPECT_NEAR(Saldo("NP", pedido), p.saldo, 0.005);
    EXPECT_EQ(Finalizado("NP", pedido), p.saldo == 0);
  }
}

// An invoice paid by card in instalments carries the card's surcharge as an
// other concept: it is no goods of the delivery note, order or quotation the
// invoice was made from. Each invoice of part of the origin applies the goods
// it took, and no more, so the first leaves open exactly what it did not take
// and the invoice of the rest takes it whole.
TEST_F(CierreDeOrigenes, ElRecargoDeTarjetaNoCuentaComoMercaderiaDelOrigen) {
  namespace O = ColOtrosConceptos;
  for (const char* tipo : {"RM", "NP", "PR"}) {
    SCOPED_TRACE(tipo);
    const std::string origen = Origen(tipo);  // 1001 x 1 at 101, 1002 x 2 at 102
    struct Parte {
      int sinFila;   // the origin's line this invoice leaves out
      double neto;   // the goods it takes, without VAT
      double saldo;  // what stays open of the origin afterwards
    };
    for (const Parte& p : {Parte{2, 101, 246.84}, Parte{1, 204, 0}}) {
      SCOPED_TRACE(p.sinFila);
      auto f = DelCliente("FC", 2);
      f->articulos.SetTextMatrix(p.sinFila, ColArticulos::Cantidad, "0");
      f->articulos.SetTextMatrix(p.sinFila, ColArticulos::CantidadStock, "0");
      // The card's 10 % on the goods, VAT included, as the payment screen
      // leaves it on the surcharge account.
      const TipoImporte recargoSinIva = TipoImporte::FromDouble(p.neto / 10);
      const TipoImporte recargo =
          TipoImporte::FromDouble(std::round(p.neto / 10 * 1.21 * 100) / 100);
      f->otros.AgregaLinea({{O::Detalle, "Recargo"},
                            {O::Cuenta, "43101"},
                            {O::Importe, recargo.Texto()},
                            {O::ImporteSinIva, recargoSinIva.Texto()}});
      clsTotales& t = f->totales;
      t.mRepuestosSinIVA = TipoImporte::FromDouble(p.neto);
      t.mOtrosSinIVA = recargoSinIva;
      t.mNetoGravado = t.mNetoGravado1CDto = t.mRepuestosSinIVA + recargoSinIva;
      t.mImporteIVAOtros = recargo - recargoSinIva;
      t.mImporteIVA = TipoImporte::FromDouble(p.neto * 0.21) + t.mImporteIVAOtros;
      t.mTotal = t.mTotalDebitos = t.mNetoGravado + t.mImporteIVA;
      f->estado.lblTC = tipo;
      f->estado.FijaCampo("AP_Sucursal", origen.substr(0, 4));
      f->estado.FijaCampo("AP_Numero", origen.substr(4, 8));
      f->estado.FijaCampo("AP_Letra", origen.substr(12, 1));
      operador.FallaSiInesperado(false);
      const ResultadoGrabacion r = Graba(*f);
      ASSERT_TRUE(r.Guardado);
      EXPECT_NEAR(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TRIM(TC) = 'FC' AND "
                        "IDCOMPROBANTE = " +
                        Q(r.Clave()) + " AND TRIM(TCO_ORIGEN) = " + Q(tipo))
                      .ComoDoble(),
                  p.neto, 0.005)
          << "the goods taken, without the surcharge";
      EXPECT_NEAR(Saldo(tipo, origen), p.saldo, 0.005);
      EXPECT_EQ(Finalizado(tipo, origen), p.saldo == 0);
    }
  }
}

// A delivery note (1001 x 1 at 101, 1002 x 2 at 102: net 305, total
// 369,05) invoiced under a 10 % general discount, whole or line by line: each
// invoice applies the goods' net before its discount, which the note values
// at the invoice's VAT share without the discount (its total over its net
// after it), so what stays open is the note's own value of what is left,
// and nothing once all of it was invoiced.
TEST_F(CierreDeOrigenes, UnRemitoFacturadoConDescuentoGeneralQuedaSaldado) {
  struct Parte {
    int sinFila;   // the note's line this invoice leaves out (0: none)
    double neto;   // the goods it takes, before the discount
    double iva;    // its VAT, on the net after the discount
    double saldo;  // what stays open of the note afterwards
  };
  const struct {
    const char* nombre;
    std::vector<Parte> partes;
  } casos[] = {
      {"entero", {{0, 305, 57.65, 0}}},
      {"en dos partes", {{2, 101, 19.09, 246.84}, {1, 204, 38.56, 0}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string remito = Origen("RM");
    for (const Parte& p : c.partes) {
      SCOPED_TRACE(p.neto);
      auto f = DelCliente("FC", 2);
      if (p.sinFila) {
        f->articulos.SetTextMatrix(p.sinFila, ColArticulos::Cantidad, "0");
        f->articulos.SetTextMatrix(p.sinFila, ColArticulos::CantidadStock, "0");
      }
      clsTotales& t = f->totales;
      t.mRepuestosSinIVA = TipoImporte::FromDouble(p.neto);
      t.mOtrosSinIVA = TipoImporte();
      t.mDescuento = 10;
      t.mImporteDescuento = TipoImporte::FromDouble(p.neto / 10);
      t.mNetoGravado = t.mNetoGravado1CDto = t.mRepuestosSinIVA - t.mImporteDescuento;
      t.mImporteIVA = TipoImporte::FromDouble(p.iva);
      t.mTotal = t.mTotalDebitos = t.mNetoGravado + t.mImporteIVA;
      f->estado.lblTC = "RM";
      f->estado.FijaCampo("AP_Sucursal", remito.substr(0, 4));
      f->estado.FijaCampo("AP_Numero", remito.substr(4, 8));
      f->estado.FijaCampo("AP_Letra", remito.substr(12, 1));
      operador.FallaSiInesperado(false);
      const ResultadoGrabacion r = Graba(*f);
      ASSERT_TRUE(r.Guardado);
      EXPECT_NEAR(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TRIM(TC) = 'FC' AND "
                        "IDCOMPROBANTE = " +
                        Q(r.Clave()) + " AND TRIM(TCO_ORIGEN) = 'RM'")
                      .ComoDoble(),
                  p.neto, 0.01)
          << "the goods' net before the discount";
      EXPECT_NEAR(Saldo("RM", remito), p.saldo, 0.005);
      EXPECT_EQ(Finalizado("RM", remito), p.saldo == 0);
    }
  }
}

struct CasoDescarga {
  const char* nombre;
  int remitos;             // delivery notes the invoice is made from (2: loaded together)
  const char* alRemito;    // DescargaStockRemitos when the notes are stored
  const char* alFacturar;  // and when the invoice is
};

// With "DescargaStockRemitos" at "SI" a delivery note takes its goods out of
// stock: the invoice made from it (one note, or several loaded together)
// takes out only what no note took, so every article leaves stock once, the
// line typed onto the invoice too. A note stored before the setting was
// turned on moved nothing, and its invoice moves its goods.
TEST_F(CierreDeOrigenes, LaFacturaDeRemitosSacaCadaArticuloDelStockUnaVez) {
  namespace A = ColArticulos;
  const CasoDescarga casos[] = {
      {"un remito que movió stock", 1, "SI", "SI"},
      {"dos remitos que movieron stock", 2, "SI", "SI"},
      {"un remito sin el ajuste", 1, "", ""},
      {"dos remitos sin el ajuste", 2, "", ""},
      {"un remito grabado antes del ajuste", 1, "", "SI"},
      {"dos remitos, uno antes del ajuste", 2, "", "SI"},
  };
  const auto ajuste = [&](const char* valor) {
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'DescargaStockRemitos'");
    if (*valor) Configura("DescargaStockRemitos", valor);
  };
  const auto salido = [&](const char* articulo) {
    return -Valor("SELECT COALESCE(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TRIM(IDARTICULO) = " +
                  Q(articulo) + " AND COALESCE(ANULADO, 0) = 0")
                .ComoDoble();
  };
  for (const CasoDescarga& c : casos) {
    SCOPED_TRACE(c.nombre);
    const double antes1001 = salido("1001"), antes1002 = salido("1002"), antes1003 = salido("1003");
    ajuste(c.alRemito);
    std::vector<std::string> remitos{Origen("RM")};  // 1001 x 1, 1002 x 2
    // The second note of "one before the setting" is stored after it.
    if (c.remitos == 2) {
      if (*c.alFacturar && !*c.alRemito) ajuste(c.alFacturar);
      remitos.push_back(Origen("RM"));
    }
    ajuste(c.alFacturar);

    // The notes' lines, and a line typed onto the invoice (1003 x 3).
    auto f = DelCliente("FC", 3);
    for (int i = 1; i <= 2; ++i) f->articulos.SetTextMatrix(i, A::Auxiliar69, remitos[0]);
    f->estado.lblTC = c.remitos == 2 ? "RMS" : "RM";
    f->estado.FijaCampo("AP_Sucursal", remitos[0].substr(0, 4));
    f->estado.FijaCampo("AP_Numero", remitos[0].substr(4, 8));
    f->estado.FijaCampo("AP_Letra", remitos[0].substr(12, 1));
    if (c.remitos == 2) {
      // The lines of the two notes merged, as the load leaves them.
      for (int i = 1; i <= 2; ++i) {
        const std::string doble = std::to_string(2 * i);
        f->articulos.SetTextMatrix(i, A::Cantidad, doble);
        f->articulos.SetTextMatrix(i, A::CantidadStock, doble);
      }
      clsTotales& t = f->totales;
      const TipoImporte neto(305), iva = TipoImporte::FromDouble(64.05);
      t.mRepuestosSinIVA += neto;
      t.mNetoGravado = t.mNetoGravado1CDto = t.mRepuestosSinIVA;
      t.mImporteIVA += iva;
      t.mTotal = t.mTotalDebitos = t.mTotal + neto + iva;
      f->otros.AgregaLinea({{ColOtrosConceptos::Detalle, remitos[0] + "," + remitos[1]},
                            {ColOtrosConceptos::ImporteSinIva, "0"},
                            {ColOtrosConceptos::Importe, "0"},
                            {ColOtrosConceptos::IdTipoBono, "RMS"},
                            {ColOtrosConceptos::IdBono, "369,05;369,05"}});
    }
    operador.FallaSiInesperado(false);
    // What the notes moved is read by their keys, not over the shop's stock.
    RegistroSentencias registro(dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor())->Manejador());
    const ResultadoGrabacion r = Graba(*f);
    registro.Detener();
    ASSERT_TRUE(r.Guardado);
    if (c.remitos == 2 && *c.alRemito) EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "");
    EXPECT_DOUBLE_EQ(salido("1001") - antes1001, c.remitos);
    EXPECT_DOUBLE_EQ(salido("1002") - antes1002, 2.0 * c.remitos);
    EXPECT_DOUBLE_EQ(salido("1003") - antes1003, 3) << "the line typed onto the invoice";
  }
}

// The ledger to the cent: an invoice of a delivery note with a weighed line,
// a line with 10 % off and a card surcharge whose nets run to four
// decimals. Every row of its entry and its application to the note is a
// figure in cents and the entry balances; the discounted line stores its
// final total as sold.
TEST_F(CierreDeOrigenes, ElAsientoYLaAplicacionSonCifrasEnCentavos) {
  namespace A = ColArticulos;
  namespace O = ColOtrosConceptos;
  const std::string remito = Origen("RM");
  auto f = DelCliente("FC", 2);
  // 1001 x 1 at 101 with 10 % off (90,90) and 1002 x 1,237 at 102 (126,174).
  f->articulos.SetTextMatrix(1, A::PorcDto, "10");
  const std::string peso = TipoImporte::FromDouble(1.237).Texto();
  f->articulos.SetTextMatrix(2, A::Cantidad, peso);
  f->articulos.SetTextMatrix(2, A::CantidadStock, peso);
  const TipoImporte neto = TipoImporte::FromDouble(217.074);
  const TipoImporte recargoSinIva = TipoImporte::FromDouble(21.7074);
  f->otros.AgregaLinea({{O::Detalle, "Recargo"},
                        {O::Cuenta, "43101"},
                        {O::Importe, TipoImporte::FromDouble(26.27).Texto()},
                        {O::ImporteSinIva, recargoSinIva.Texto()}});
  clsTotales& t = f->totales;
  t.mRepuestosSinIVA = neto;
  t.mOtrosSinIVA = recargoSinIva;
  t.mNetoGravado = t.mNetoGravado1CDto = neto + recargoSinIva;
  t.mTotal = t.mTotalDebitos = TipoImporte::FromDouble(288.93);
  t.mImporteIVA = t.mTotal - neto - recargoSinIva;  // 50,1486
  f->estado.lblTC = "RM";
  f->estado.FijaCampo("AP_Sucursal", remito.substr(0, 4));
  f->estado.FijaCampo("AP_Numero", remito.substr(4, 8));
  f->estado.FijaCampo("AP_Letra", remito.substr(12, 1));
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion r = Graba(*f);
  ASSERT_TRUE(r.Guardado);
  const std::string asiento = "TRIM(TC) = 'FC' AND SUCURSAL || NUMERO || LETRA = " + Q(r.Clave());
  const std::string enCentavos = " AND ABS(IMPORTE * 100 - ROUND(IMPORTE * 100, 0)) > 0.000001";
  EXPECT_EQ(Cuenta("MV_ASIENTOS", asiento + enCentavos), 0) << "an entry row with fractions";
  EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                    "FROM MV_ASIENTOS WHERE " +
                    asiento)
                  .ComoDoble(),
              0, 1e-9);
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = '43101' AND " + asiento).ComoDoble(),
      21.71, 1e-9);
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE SECUENCIA = 1 AND " + asiento).ComoDoble(),
      288.93, 1e-9);
  const std::string aplicacion =
      "TRIM(TC) = 'FC' AND SUCURSAL || NUMERO || LETRA = " + Q(r.Clave());
  EXPECT_EQ(Cuenta("MV_APLICACION", aplicacion + enCentavos), 0) << "an application with fractions";
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM MV_APLICACION WHERE TRIM(TCO_ORIGEN) = 'RM' AND " + aplicacion)
          .ComoDoble(),
      217.07, 1e-9);
  // (101 - 10,10 + 21 % of 90,90) x 1, as sold.
  EXPECT_NEAR(Valor("SELECT TotalFinal FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante = " +
                    Q(r.Clave()) + " AND Secuencia = 1")
                  .ComoDoble(),
              109.989, 1e-9);
}

// An order (1001 x 1 at 101, 1002 x 2 at 102: net 305, total 369,05)
// delivered whole by a delivery note that takes 5 % off its second line
// (net 101 + 2 x 102 x 0,95 = 294,80, total 356,71), the note invoiced as
// it stands. The note applies the order its own net, 10,20 less than the
// order's goods (12,34 with VAT), yet it took every unit: the order is
// finished, and a finished origin has nothing open, so neither the order
// nor the note shows a balance and the accountant's checks pass.
TEST_F(CierreDeOrigenes, UnPedidoEntregadoConDescuentoDeLineaQuedaCerrado) {
  const std::string pedido = Origen("NP");
  const auto conDescuento = [&](const std::string& tc, const std::string& origen,
                                const std::string& clave) {
    auto v = DelCliente(tc, 2);
    v->articulos.SetTextMatrix(2, ColArticulos::PorcDto, "5");
    v->articulos.SetTextMatrix(2, ColArticulos::Total, "234,498");
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = TipoImporte::FromTexto("294,8");
    t.mImporteIVA = TipoImporte::FromTexto("61,91");
    t.mTotal = t.mTotalDebitos = TipoImporte::FromTexto("356,71");
    v->estado.lblTC = origen;
    v->estado.FijaCampo("AP_Sucursal", clave.substr(0, 4));
    v->estado.FijaCampo("AP_Numero", clave.substr(4, 8));
    v->estado.FijaCampo("AP_Letra", clave.substr(12, 1));
    return v;
  };
  operador.FallaSiInesperado(false);
  auto remito = conDescuento("RM", "NP", pedido);
  const ResultadoGrabacion rm = Graba(*remito);
  ASSERT_TRUE(rm.Guardado);
  EXPECT_TRUE(Finalizado("NP", pedido)) << "every unit of the order was delivered";
  EXPECT_NEAR(Saldo("NP", pedido), 0, 0.005) << "finished: nothing open";
  auto factura = conDescuento("FC", "RM", rm.Clave());
  factura->estado.lblDescVencimiento = "14/04/2026";  // on account, 30 days
  ASSERT_TRUE(Graba(*factura).Guardado);
  EXPECT_TRUE(Finalizado("RM", rm.Clave()));
  EXPECT_NEAR(Saldo("RM", rm.Clave()), 0, 0.005);
  EXPECT_NEAR(Saldo("NP", pedido), 0, 0.005);
  // The applications stay as written: the note took its own net.
  EXPECT_NEAR(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'NP' AND "
                    "IDCOMPROBANTE_ORIGEN = " +
                    Q(pedido))
                  .ComoDoble(),
              294.80, 0.005);
  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.FallasDe(chequeo::kCerrados), 0) << cifras.Tabla();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

}  // namespace
}  // namespace prueba
