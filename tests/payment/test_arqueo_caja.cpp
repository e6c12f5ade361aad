// The till count on the real schema: the form driven at the keyboard (the
// account list, the count of an account, acceptance with the counted cash),
// the stores read back (one record per till and day, the count replaced
// whole, the opening change), refusals of bad pieces, a failed store that
// keeps the count on the screen, the load-guide mode, the operating day and
// its checks, the cash-desk settings, and two processes opening tills at
// once without sharing a closing id.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "conductores.h"
#include "data/sqlite_backend.h"
#include "pagos_prueba.h"
#include "payment/arqueo_caja.h"
#include "payment/frmbilletes.h"
#include "payment/impresion_arqueo.h"
#include "platform/prompter_guion.h"
#include "print/cls_reportes.h"
#include "rutas_compilacion.h"
#include "session/contexto.h"

namespace {

using prueba::CorreConductores;
using prueba::EntornoConductor;

TEST(HorasCruzadas, CuentaLasHorasQueEmpiezanEntreAmbosMomentos) {
  const struct {
    Fecha desde, hasta;
    int64_t horas;
  } casos[] = {{Fecha(2026, 3, 10, 10, 0, 0), Fecha(2026, 3, 11, 10, 59, 0), 24},
               {Fecha(2026, 3, 10, 10, 0, 0), Fecha(2026, 3, 11, 11, 0, 0), 25},
               {Fecha(2026, 3, 10, 10, 59, 59), Fecha(2026, 3, 10, 11, 0, 0), 1},
               {Fecha(2026, 3, 10, 10, 0, 0), Fecha(2026, 3, 10, 10, 59, 59), 0},
               {Fecha(2026, 3, 11, 10, 0, 0), Fecha(2026, 3, 10, 10, 0, 0), -24}};
  for (const auto& c : casos)
    EXPECT_EQ(ArqueoCaja::HorasCruzadas(c.desde, c.hasta), c.horas) << c.hasta.Texto();
}

TEST(ConteoEnPantalla, TotalYCambioTipeado) {
  gCantidadDecimales = "2";
  const std::vector<ParConteo> pares = {
      {"100", "3"}, {"50", ""}, {"0,5", "4"}, {"", "7"}, {"100", "9"}};
  EXPECT_EQ(ArqueoCaja::Total(pares), TipoImporte(1202));
  EXPECT_EQ(ArqueoCaja::ObtieneCambio2(pares, TipoImporte(100)), "3") << "the lower pair wins";
  EXPECT_EQ(ArqueoCaja::ObtieneCambio2(pares, TipoImporte(50)), "") << "the text as typed";
  EXPECT_EQ(ArqueoCaja::ObtieneCambio2(pares, TipoImporte(20)), "0");
  const struct {
    const char* piezas;
    bool valida;
  } casos[] = {{"", true},      {"0", true},   {"12", true}, {" 3 ", true},
               {"tres", false}, {"-2", false}, {"3a", false}};
  for (const auto& c : casos)
    EXPECT_EQ(ArqueoCaja::PiezasInvalidas({{"100", c.piezas}}).has_value(), !c.valida) << c.piezas;
  EXPECT_FALSE(ArqueoCaja::PiezasInvalidas({{"", "letras"}}))
      << "a pair without denomination is not stored";
}

class Arqueo : public prueba::PruebaPagos {
 protected:
  void SetUp() override {
    PruebaPagos::SetUp();
    gUsuarioActual = "DEMO";
    gCaja = "1";
    gUnidadNegocio = "   1";
    ctx = ContextoDeLaSesion();
    srv.prompt = &operador;
    // The latest sale fixes the operating day of the count.
    Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('TK', 'ARQ1', '" +
             kDia.TextoISO() + "')");
  }
  std::unique_ptr<FrmBilletes> Abre() {
    auto f = std::make_unique<FrmBilletes>(ctx, srv);
    f->FechaOperativa = kDia.TextoFecha();
    f->Show();
    return f;
  }
  long long Cuenta(const std::string& tabla, const std::string& condicion = "1 = 1") {
    return Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoEntero();
  }
  void Piezas(FrmBilletes& f, int par, const std::string& texto) {
    Control& c = f.Ctrl("TxtCantidad", par);
    c.SetFocus();
    c.SetSelStart(0).SetSelLength(100);
    f.Escribe(texto);
  }
  const Fecha kDia = Fecha(2030, 1, 10);
  Contexto ctx;
  Servicios srv;
};

TEST_F(Arqueo, ElEfectivoContadoSeGuardaYVuelveAlAceptar) {
  auto f = Abre();
  EXPECT_EQ(f->Caption(), "Apertura de Caja");
  // The accounts with denominations, in code order.
  const auto& items = f->Ctrl("ListView1").ListItems();
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].Text, "1101");
  EXPECT_EQ(items[0].SubItems[0], "CAJA EFECTIVO");
  EXPECT_EQ(f->Ctrl("ListView1").ColumnHeaders().size(), 3u);
  // On tab "Cantidad" with the cash account's bills, largest first, empty.
  EXPECT_EQ(f->Ctrl("SSTab1").Tab(), 1);
  EXPECT_EQ(f->Ctrl("LblEfectivo").Caption(), "CAJA EFECTIVO");
  EXPECT_EQ(f->Ctrl("TxtBilletes", 0).Text(), "1000");
  EXPECT_EQ(f->Ctrl("TxtBilletes", 6).Text(), "10");
  EXPECT_EQ(f->Ctrl("TxtBilletes", 7).Text(), "");
  EXPECT_EQ(f->Ctrl("TxtCantidad", 0).Text(), "");
  EXPECT_EQ(f->Ctrl("txtFields", 0).Text(), kDia.TextoFecha());
  const int32_t id = f->IdCierre();
  EXPECT_GT(id, 0);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCAJA = '   1'"), 1) << "the day's record made at the load";
  // Pieces typed, Enter moving on, the total following.
  Piezas(*f, 0, "2");
  f->PulsaTecla(tecla::Enter);
  EXPECT_EQ(f->ActiveControl(), &f->Ctrl("TxtCantidad", 1));
  Piezas(*f, 3, "3");
  Piezas(*f, 6, "5");
  EXPECT_EQ(f->Ctrl("TxtTotal").Text(), "2350,00");
  f->PulsaTecla(tecla::F2);
  EXPECT_FALSE(f->Visible());
  EXPECT_TRUE(f->Aceptar);
  EXPECT_DOUBLE_EQ(f->ImporteBilletes, 2350.0);
  // Stored under the day's record: one row per bill of the account.
  const std::string de = "IDCIERRE = " + std::to_string(id) + " AND CUENTAMONEDA = '1101'";
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", de), 7);
  EXPECT_NEAR(Valor("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE " + de).ComoDoble(), 2350.0,
              0.001);
  EXPECT_NEAR(
      Valor("SELECT CANTIDAD FROM V_MV_CIERRECAJA00 WHERE " + de + " AND DENOMINACION = 100")
          .ComoDoble(),
      3.0, 0.001);
  // Opened again: the stored count, and the list's amount.
  auto g = Abre();
  EXPECT_EQ(g->IdCierre(), id);
  EXPECT_EQ(g->Ctrl("TxtCantidad", 0).Text(), "2");
  EXPECT_EQ(g->Ctrl("TxtTotal").Text(), "2350,00");
  EXPECT_EQ(g->Ctrl("ListView1").ListItems()[0].SubItems[1], "2350");
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1) << "one record per till and day";
  // Stored again: replaced, not added to.
  Piezas(*g, 0, "1");
  g->PulsaTecla(tecla::F2);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", de), 7);
  EXPECT_DOUBLE_EQ(g->ImporteBilletes, 1350.0);
}

// The form is "Apertura de Caja" at every showing; only the showing that
// opens the day's till made the opening count (the printed count says which
// it was).
TEST_F(Arqueo, ElTituloEsAperturaDeCajaYSoloLaPrimeraAbreLaCaja) {
  const struct {
    const char* titulo;
    bool abrio;
  } showings[] = {
      {"Apertura de Caja", true}, {"Apertura de Caja", false}, {"Apertura de Caja", false}};
  for (const auto& s : showings) {
    auto f = std::make_unique<FrmBilletes>(ctx, srv);
    f->FechaOperativa = kDia.TextoFecha();
    f->Show();
    EXPECT_EQ(f->Caption(), s.titulo);
    EXPECT_EQ(f->AbrioLaCaja(), s.abrio) << s.titulo;
  }
}

TEST_F(Arqueo, GrabarYVolverPasaALaListaConElImporte) {
  auto f = Abre();
  auto& items = f->Ctrl("ListView1").ListItems();
  size_t dolares = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Text == "1106") dolares = i;
  ASSERT_LT(dolares, items.size());
  f->Selecciona(static_cast<int>(dolares));
  f->Ctrl("SSTab1").SetTab(0);
  f->Ctrl("SSTab1").SetTab(1);  // the operator comes to tab "Cantidad"
  EXPECT_EQ(f->Ctrl("LblEfectivo").Caption(), "CAJA DOLARES");
  EXPECT_EQ(f->Ctrl("TxtBilletes", 0).Text(), "100");
  Piezas(*f, 1, "4");
  f->Pulsa(f->Ctrl("Command1"));
  EXPECT_EQ(f->Ctrl("SSTab1").Tab(), 0);
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[dolares].SubItems[1], "200");
  EXPECT_TRUE(f->Visible());
  // Cancel after it: the count stays stored, the acceptance is not there.
  f->PulsaTecla(tecla::Escape);
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(f->Aceptar);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1106'"), 3);
  // The till's rows carry no guide number, not even "0": a guide so numbered
  // would take them for its own.
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "CUENTAMONEDA = '1106' AND NROGUIACARGA IS NOT NULL"), 0);
}

// Consecutive accounts whose descriptions differ only in case make one item
// of the list, whatever the letters (ñ and accented ones too); the item shows
// the first account.
TEST_F(Arqueo, LaListaJuntaLasDescripcionesQueSoloDifierenEnMayusculas) {
  const struct {
    const char* primera;
    const char* segunda;
    size_t items;
  } casos[] = {{"Crédito", "CRÉDITO", 1}, {"Ñandú", "ñandú", 1}, {"Crédito", "Ñandú", 2}};
  for (const auto& c : casos) {
    Ejecutar("DELETE FROM TA_MONEDAS_BILLETE WHERE CUENTA IN ('1191', '1192')");
    Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO IN ('1191', '1192')");
    Ejecutar(std::string("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1191', '") +
             c.primera + "'), ('1192', '" + c.segunda + "')");
    Ejecutar(
        "INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES ('1191', 10), ('1192', 10)");
    auto f = Abre();
    size_t items = 0;
    for (const auto& i : f->Ctrl("ListView1").ListItems())
      if (i.Text == "1191" || i.Text == "1192") {
        ++items;
        if (items == 1) EXPECT_EQ(i.Text, "1191") << c.primera;
      }
    EXPECT_EQ(items, c.items) << c.primera << " / " << c.segunda;
  }
}

TEST_F(Arqueo, PiezasInvalidasNoGuardanNada) {
  for (const char* malo : {"dos", "-1"}) {
    auto f = Abre();
    Piezas(*f, 0, "1");
    Piezas(*f, 2, malo);
    operador.Responde(msg::OK, "no es válida");
    f->PulsaTecla(tecla::F2);
    EXPECT_TRUE(f->Visible()) << malo;
    EXPECT_FALSE(f->Aceptar);
    EXPECT_EQ(f->Ctrl("TxtCantidad", 2).Text(), malo) << "what was typed stays";
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 0);
  }
}

TEST_F(Arqueo, UnFalloAlGuardarDejaElConteoAnteriorYLoTipeado) {
  auto f = Abre();
  Piezas(*f, 0, "1");
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(Cuenta("V_MV_CIERRECAJA00"), 7);
  {
    SqliteBackend b;
    ASSERT_TRUE(b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)));
    ASSERT_EQ(
        sqlite3_exec(b.Manejador(),
                     "CREATE TRIGGER falla_prueba BEFORE INSERT ON V_MV_CIERRECAJA00 "
                     "WHEN NEW.DENOMINACION = 50 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  auto g = Abre();
  Piezas(*g, 0, "9");
  operador.Responde(msg::OK, "disco lleno");
  g->PulsaTecla(tecla::F2);
  EXPECT_TRUE(g->Visible());
  EXPECT_FALSE(g->Aceptar);
  EXPECT_EQ(g->Ctrl("TxtCantidad", 0).Text(), "9");
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 7) << "the DELETE and the INSERTs are one";
  EXPECT_NEAR(Valor("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00").ComoDoble(), 1000.0, 0.001);
}

TEST_F(Arqueo, CambioInicialConElRegistroDelDiaYNoDosVeces) {
  ArqueoCaja a(ctx, srv);
  const Fecha dia = a.UltimaFecha();
  EXPECT_EQ(dia, kDia);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
  // The change typed before the day's record exists.
  auto f = std::make_unique<FrmBilletes>(ctx, srv);
  for (int i = 0; i < 24; ++i) f->Ctrl("TxtCantidad", i).SetText("");
  f->CargarCierreCaja();
  EXPECT_EQ(f->Ctrl("TxtBilletes", 0).Text(), "100");
  EXPECT_EQ(f->Ctrl("TxtBilletes", 3).Text(), "10");
  EXPECT_TRUE(f->Ctrl("TxtCantidad", 0).Enabled());
  f->Ctrl("TxtCantidad", 0).SetText("2");
  f->Ctrl("TxtCantidad", 3).SetText("");
  f->Ctrl("TxtCantidad", 1).SetText("6");
  ASSERT_TRUE(f->GrabaCambio());
  const int32_t id = f->IdCierre();
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA", "IDCIERRE = " + std::to_string(id)), 1);
  EXPECT_EQ(
      Cuenta("V_MV_CIERRECAJA00", "IDCIERRE = " + std::to_string(id) + " AND CUENTAMONEDA = ''"),
      4);
  EXPECT_EQ(a.ObtieneInicial(TipoImporte(50)), "0") << "another closing id";
  a.FijaIdCierre(id);
  EXPECT_EQ(a.ObtieneInicial(TipoImporte(50)), "6");
  EXPECT_EQ(a.ObtieneInicial(TipoImporte(10)), "0") << "blank stored as 0 pieces";
  EXPECT_EQ(a.ObtieneInicial(TipoImporte(5)), "0") << "no such row";
  // Asked again once the record exists: nothing is written, the change
  // stored when the day's record was made stays.
  f->Ctrl("TxtCantidad", 0).SetText("3");
  ASSERT_TRUE(f->GrabaCambio());
  EXPECT_EQ(f->IdCierre(), id);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 4);
  EXPECT_EQ(a.ObtieneInicial(TipoImporte(100)), "2");
  // The closing view shows the stored change, read-only.
  f->CargarCierreCaja();
  EXPECT_FALSE(f->Ctrl("TxtCantidad", 0).Enabled());
  EXPECT_EQ(f->Ctrl("TxtCantidad", 0).Text(), "2");
  EXPECT_EQ(f->Ctrl("TxtTotal").Text(), "500,00");
  // A count saved afterwards carries the opening change of its denomination.
  auto g = Abre();
  EXPECT_EQ(g->IdCierre(), id);
}

// Change rows are written only by the call that makes the day's till
// record: once the count's own load has made it, the change typed afterwards
// stores nothing and the record keeps what it had.
TEST_F(Arqueo, ElCambioSoloSeGuardaCuandoAbreElRegistroDelDia) {
  const struct {
    const char* caso;
    bool abiertaPorElConteo;  // the count's load made the record first
    int filasDeCambio;        // change rows afterwards
  } casos[] = {{"record made by the change", false, 4}, {"record made by the count", true, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Ejecutar("DELETE FROM V_MV_CIERRECAJA00");
    Ejecutar("DELETE FROM V_MV_CIERRECAJA");
    int32_t id = 0;
    if (c.abiertaPorElConteo) id = Abre()->IdCierre();
    FrmBilletes f(ctx, srv);
    for (int i = 0; i < 24; ++i) f.Ctrl("TxtCantidad", i).SetText("");
    f.CargarCierreCaja();
    for (int i = 0; i < 24; ++i) f.Ctrl("TxtCantidad", i).SetEnabled(true);
    f.Ctrl("TxtCantidad", 0).SetText("2");
    f.Ctrl("TxtCantidad", 1).SetText("6");
    ASSERT_TRUE(f.GrabaCambio());
    EXPECT_GT(f.IdCierre(), 0);
    if (c.abiertaPorElConteo) {
      EXPECT_EQ(f.IdCierre(), id);
    }
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 1);
    EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "CUENTAMONEDA = ''"), c.filasDeCambio);
  }
}

// The printed count says which count it is and when: the count that made
// the day's record is the opening one, with the time the record was opened;
// a later count of the same record is a closing one, with that time and the
// time it was counted. The change kept in the till is printed with its pieces.
TEST_F(Arqueo, ElArqueoImpresoDiceSiEsAperturaOCierreYCuando) {
  std::filesystem::copy_file(
      std::filesystem::path(PDV_SOURCE_DIR) / "payment/reportes" / ImpresionArqueo::kReporte,
      carpeta.Ruta() / ImpresionArqueo::kReporte);
  const std::filesystem::path salida = carpeta.Ruta() / "impresiones";
  Configura(ImpresionArqueo::kAjusteImpresora, "PDF:" + salida.string());
  ClsReportes reportes;
  Servicios conReportes = srv;
  conReportes.reportes = &reportes;
  const auto imprime = [&](int32_t id, ConteoCaja conteo, const char* nombre) {
    std::filesystem::remove_all(salida);
    ImpresionArqueo impresion(ctx, conReportes);
    EXPECT_TRUE(impresion.Imprime(id, kDia.TextoFecha(), conteo));
    std::string pdf, texto;
    if (std::filesystem::is_directory(salida))
      for (const auto& e : std::filesystem::directory_iterator(salida)) pdf = e.path().string();
    EXPECT_FALSE(pdf.empty()) << nombre << ": nothing printed";
    if (pdf.empty()) return texto;
    if (const char* capturas = std::getenv("PDV_CAPTURAS"))
      std::filesystem::copy_file(pdf, std::filesystem::path(capturas) / nombre,
                                 std::filesystem::copy_options::overwrite_existing);
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
      char b[4096];
      for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) texto.append(b, n);
      pclose(p);
    }
    return texto;
  };
  // The change kept in the till opens the day's record: 4 x 50.
  int32_t id = 0;
  {
    FrmBilletes cambio(ctx, srv);
    for (int i = 0; i < 24; ++i) cambio.Ctrl("TxtCantidad", i).SetText("");
    cambio.CargarCierreCaja();
    cambio.Ctrl("TxtCantidad", 1).SetText("4");
    ASSERT_TRUE(cambio.GrabaCambio());
    id = cambio.IdCierre();
  }
  auto f = Abre();
  EXPECT_EQ(f->IdCierre(), id);
  Piezas(*f, 0, "2");  // 2 x 1000
  f->PulsaTecla(tecla::F2);
  ASSERT_TRUE(f->Aceptar);
  const Fecha abierta =
      Valor("SELECT FECHAAPERTURA FROM V_MV_CIERRECAJA WHERE IDCIERRE = " + std::to_string(id))
          .ComoFecha();
  const std::string cuando =
      "Abierta el " + abierta.TextoFecha() + " " + abierta.TextoHora().substr(0, 5);
  const std::string apertura = imprime(id, ConteoCaja::Apertura, "arqueo_apertura.pdf");
  EXPECT_NE(apertura.find("Apertura de caja N° " + std::to_string(id)), std::string::npos)
      << apertura;
  EXPECT_NE(apertura.find(cuando), std::string::npos) << apertura;
  EXPECT_EQ(apertura.find("Cierre"), std::string::npos) << apertura;
  EXPECT_EQ(apertura.find("Contada el"), std::string::npos) << apertura;
  EXPECT_NE(apertura.find("Cambio en caja"), std::string::npos) << apertura;
  EXPECT_NE(apertura.find("CAJA EFECTIVO"), std::string::npos) << apertura;
  EXPECT_NE(apertura.find("2.000,00"), std::string::npos) << apertura;

  f = Abre();
  EXPECT_FALSE(f->AbrioLaCaja()) << "the record was there";
  Piezas(*f, 0, "3");
  f->PulsaTecla(tecla::F2);
  ASSERT_TRUE(f->Aceptar);
  const std::string cierre = imprime(id, ConteoCaja::Cierre, "arqueo_cierre.pdf");
  EXPECT_NE(cierre.find("Cierre de caja N° " + std::to_string(id)), std::string::npos) << cierre;
  EXPECT_NE(cierre.find(cuando + " - Contada el "), std::string::npos) << cierre;
  EXPECT_EQ(cierre.find("Apertura"), std::string::npos) << cierre;
  EXPECT_NE(cierre.find("3.000,00"), std::string::npos) << cierre;
}

// Pesos and dollars counted in one till: each currency has its own total,
// in its own money, and none reads another's pieces; the peso change kept
// in the till stays on the peso rows, never on a dollar denomination of the
// same number.
TEST_F(Arqueo, ElArqueoImpresoTotalizaCadaMonedaPorSeparado) {
  std::filesystem::copy_file(
      std::filesystem::path(PDV_SOURCE_DIR) / "payment/reportes" / ImpresionArqueo::kReporte,
      carpeta.Ruta() / ImpresionArqueo::kReporte);
  const std::filesystem::path salida = carpeta.Ruta() / "impresiones";
  Configura(ImpresionArqueo::kAjusteImpresora, "PDF:" + salida.string());
  ClsReportes reportes;
  Servicios conReportes = srv;
  conReportes.reportes = &reportes;
  // The change opens the day's record: 4 x 50 pesos.
  int32_t id = 0;
  {
    FrmBilletes cambio(ctx, srv);
    for (int i = 0; i < 24; ++i) cambio.Ctrl("TxtCantidad", i).SetText("");
    cambio.CargarCierreCaja();
    cambio.Ctrl("TxtCantidad", 1).SetText("4");
    ASSERT_TRUE(cambio.GrabaCambio());
    id = cambio.IdCierre();
  }
  // 20 dollars (one bill of 20), then 3.090 pesos (3 x 1000, 1 x 50, 2 x 20).
  auto f = Abre();
  const auto& items = f->Ctrl("ListView1").ListItems();
  size_t dolares = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Text == "1106") dolares = i;
  ASSERT_LT(dolares, items.size());
  f->Selecciona(static_cast<int>(dolares));
  f->Ctrl("SSTab1").SetTab(0);
  f->Ctrl("SSTab1").SetTab(1);
  ASSERT_EQ(f->Ctrl("TxtBilletes", 2).Text(), "20");
  Piezas(*f, 2, "1");
  f->Pulsa(f->Ctrl("Command1"));
  f->Selecciona(0);
  f->Ctrl("SSTab1").SetTab(0);
  f->Ctrl("SSTab1").SetTab(1);
  ASSERT_EQ(f->Ctrl("LblEfectivo").Caption(), "CAJA EFECTIVO");
  Piezas(*f, 0, "3");
  Piezas(*f, 4, "1");
  Piezas(*f, 5, "2");
  f->PulsaTecla(tecla::F2);
  ASSERT_TRUE(f->Aceptar);
  ASSERT_EQ(f->IdCierre(), id);
  // The change's pieces: on the peso row of 50, on no dollar row.
  const std::string de = "IDCIERRE = " + std::to_string(id) + " AND DENOMINACION = 50";
  EXPECT_DOUBLE_EQ(Valor("SELECT CambioInicial FROM V_MV_CIERRECAJA00 WHERE " + de +
                         " AND CUENTAMONEDA = '1101'")
                       .ComoDoble(),
                   4);
  EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(SUM(CambioInicial), 0) FROM V_MV_CIERRECAJA00 WHERE "
                         "CUENTAMONEDA = '1106'")
                       .ComoDoble(),
                   0);
  // One total per currency.
  ImpresionArqueo impresion(ctx, conReportes);
  const std::vector<ImpresionArqueo::TotalMoneda> totales = impresion.Totales(id);
  ASSERT_EQ(totales.size(), 2u);
  EXPECT_EQ(totales[0].moneda, 1);
  EXPECT_EQ(totales[0].total, TipoImporte(3090));
  EXPECT_EQ(totales[1].moneda, 2);
  EXPECT_EQ(totales[1].descripcion, "Dólares");
  EXPECT_EQ(totales[1].total, TipoImporte(20));
  EXPECT_EQ(impresion.Total(id), TipoImporte(3090));
  // Printed so.
  ASSERT_TRUE(impresion.Imprime(id, kDia.TextoFecha(), ConteoCaja::Cierre));
  std::string pdf, texto;
  if (std::filesystem::is_directory(salida))
    for (const auto& e : std::filesystem::directory_iterator(salida)) pdf = e.path().string();
  ASSERT_FALSE(pdf.empty()) << "nothing printed";
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char b[4096];
    for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) texto.append(b, n);
    pclose(p);
  }
  EXPECT_NE(texto.find("Total contado en Pesos"), std::string::npos) << texto;
  EXPECT_NE(texto.find("3.090,00"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Total contado en Dólares: 20,00"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("3.110,00"), std::string::npos) << texto;
}

TEST_F(Arqueo, UnCambioQueFallaNoDejaNiRegistroNiFilas) {
  {
    SqliteBackend b;
    ASSERT_TRUE(b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)));
    ASSERT_EQ(
        sqlite3_exec(b.Manejador(),
                     "CREATE TRIGGER falla_prueba BEFORE INSERT ON V_MV_CIERRECAJA00 "
                     "WHEN NEW.DENOMINACION = 20 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  FrmBilletes f(ctx, srv);
  f.CargarCierreCaja();
  f.Ctrl("TxtCantidad", 0).SetText("1");
  operador.Responde(msg::OK, "disco lleno");
  EXPECT_FALSE(f.GrabaCambio());
  EXPECT_EQ(f.Ctrl("TxtCantidad", 0).Text(), "1");
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 0);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00"), 0);
}

TEST_F(Arqueo, GuiaDeCargaGuardaElConteoDeLaGuia) {
  auto f = std::make_unique<FrmBilletes>(ctx, srv);
  f->FechaOperativa = kDia.TextoFecha();
  f->NroGuia = "G-0'1";
  f->NoEsGuiaCarga = false;
  f->Carga();
  Piezas(*f, 0, "1");
  Piezas(*f, 1, "2");
  f->PulsaTecla(tecla::F2);
  EXPECT_FALSE(f->Visible());
  EXPECT_TRUE(f->Aceptar);
  EXPECT_EQ(f->NroGuia, "G-01");
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "NROGUIACARGA = 'G-01'"), 24) << "blank pairs included";
  EXPECT_NEAR(
      Valor("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE NROGUIACARGA = 'G-01'").ComoDoble(),
      2000.0, 0.001);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA00", "NROGUIACARGA = 'G-01' AND CUENTAMONEDA <> '1101'"), 0);
  // Opened again in the guide's mode: the guide's count.
  auto g = std::make_unique<FrmBilletes>(ctx, srv);
  g->FechaOperativa = kDia.TextoFecha();
  g->NroGuia = "G-01";
  g->NoEsGuiaCarga = false;
  g->Carga();
  EXPECT_EQ(g->Ctrl("TxtCantidad", 1).Text(), "2");
}

TEST_F(Arqueo, ElDiaOperativoSaltaLosDiasCerradosYSeRegistra) {
  ArqueoCaja a(ctx, srv);
  const auto cerrado = [&](const Fecha& d) {
    Ejecutar("INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, Usuario, FechaHora) VALUES ('" +
             d.TextoISO() + "', 1, 'ANA', '" + d.AgregaSegundos(20 * 3600).TextoISO() + "')");
  };
  cerrado(kDia);
  cerrado(kDia.AgregaDias(1));
  cerrado(kDia.AgregaDias(2));
  EXPECT_EQ(a.UltimaFechaConMov(), kDia);
  EXPECT_EQ(a.UltimaFecha(), kDia.AgregaDias(3));
  EXPECT_EQ(a.UltimaFecha(), kDia.AgregaDias(3));
  EXPECT_EQ(Cuenta("V_MV_COMANDACAB", "FECHA = '" + kDia.AgregaDias(3).TextoISO() + "'"), 1);
  EXPECT_EQ(Cuenta("V_MV_COMANDACAB"), 4);
}

TEST_F(Arqueo, LaFechaTipeadaSeControla) {
  FrmBilletes f(ctx, srv);
  Control& caja = f.Ctrl("txtFields", 0);
  Configura("CIERRETRAKOS", "10/03/2026");
  Ejecutar(
      "INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, Usuario, FechaHora) VALUES "
      "('2026-04-01 00:00:00', 1, 'ANA', '2026-04-01 21:00:00')");
  const struct {
    const char* texto;
    bool acepta;
    const char* mensaje;  // the first box shown
  } casos[] = {{"hola", false, "La Fecha Ingresada no es válida!!!"},
               {"10/03/2026", false, "debe ser mayor al cierre de trakos: 10/03/2026"},
               {"01/04/2026", false, "Usuario: ANA"},
               {"11/03/2026", true, ""}};
  for (const auto& c : casos) {
    operador.Limpia();
    operador.FallaSiInesperado(false);
    caja.SetText(c.texto);
    f.CampoValida(caja);
    EXPECT_EQ(!f.Error(), c.acepta) << c.texto;
    if (*c.mensaje) {
      ASSERT_FALSE(operador.Mostrados().empty()) << c.texto;
      EXPECT_NE(operador.Mostrados()[0].texto.find(c.mensaje), std::string::npos) << c.texto;
    }
    if (!c.acepta) {
      EXPECT_EQ(operador.Mostrados().size(), 1u) << c.texto;
    }
  }
  operador.FallaSiInesperado(true);
}

TEST_F(Arqueo, DatosObligatoriosEscribeLoQueFaltaOSeDetiene) {
  Ejecutar(
      "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('TPV_CAJADESTINO', 'TPV_CUENTADIF', "
      "'MEDIODEPAGOCONTADO', 'EQU_CYB_CREDITOCAJA')");
  Ejecutar("DELETE FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1101'");
  ArqueoCaja a(ctx, srv);
  operador.Responde(msg::OK, "diferencias de Balanceo");
  operador.FallaSiInesperado(false);  // the voucher type "CC" may be missing from the demo
  EXPECT_TRUE(a.DatosObligatorios());
  operador.FallaSiInesperado(true);
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_CAJADESTINO'").ComoTexto(),
            "1");
  EXPECT_EQ(
      Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'MEDIODEPAGOCONTADO'").ComoTexto(),
      "EF");
  EXPECT_EQ(
      Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CYB_CREDITOCAJA'").ComoTexto(),
      "CC");
  EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE", "CUENTA = '1101'"), 11);
  EXPECT_NEAR(
      Valor("SELECT MIN(DENOMINACION) FROM TA_MONEDAS_BILLETE WHERE CUENTA = '1101'").ComoDoble(),
      0.05, 1e-9);
  // Once more: nothing added.
  operador.Limpia();
  operador.FallaSiInesperado(false);
  EXPECT_TRUE(a.DatosObligatorios());
  EXPECT_EQ(Cuenta("TA_MONEDAS_BILLETE", "CUENTA = '1101'"), 11);
  // No account with the cash code: the program cannot go on, "CC" not needed.
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'ZZ' WHERE CLAVE = 'MEDIODEPAGOCONTADO'");
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CYB_CREDITOCAJA'");
  operador.Limpia();
  EXPECT_FALSE(a.DatosObligatorios());
  EXPECT_NE(operador.Ultimo().texto.find("No podra continuar"), std::string::npos);
  EXPECT_EQ(Cuenta("TA_CONFIGURACION", "CLAVE = 'EQU_CYB_CREDITOCAJA'"), 0);
  operador.FallaSiInesperado(true);
}

// ---- two terminals ------------------------------------------------------------------

// The opening process: this program run again with PDV_ARQUEO_BASE set;
// opens the till PDV_ARQUEO_CAJA for PDV_ARQUEO_DIAS days, printing each id.
TEST(ConductorArqueo, AbreCajas) {
  const char* base = std::getenv("PDV_ARQUEO_BASE");
  if (base == nullptr) GTEST_SKIP() << "only as the opening process of the test below";
  const long dias = std::strtol(std::getenv("PDV_ARQUEO_DIAS"), nullptr, 10);
  PrompterGuion operador;
  operador.FallaSiInesperado(false);
  prueba::SesionConductor::AbreBase(gDB(), base, "conductor");
  ASSERT_TRUE(gDB().gOpenFlag);
  gUsuarioActual = "DEMO";
  gCaja = std::getenv("PDV_ARQUEO_CAJA");
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  ArqueoCaja a(ctx, srv);
  for (long i = 0; i < dias; ++i) {
    const Fecha dia = Fecha(2031, 1, 1).AgregaDias(i);
    const Resultado r = a.RegistroDelDia(dia, dia);
    std::printf(r ? "ABIERTA %d\n" : "FALLIDA %d\n", a.IdCierre());
    std::fflush(stdout);
  }
}

TEST_F(Arqueo, DosCajasNoCompartenIdDeCierre) {
  constexpr int kDias = 20;
  const std::string salida = (carpeta.Ruta() / "conductores.txt").string();
  LiberaDB();
  std::vector<EntornoConductor> terminales;
  for (const char* caja : {"1", "2"})
    terminales.push_back({{"PDV_ARQUEO_BASE", archivo},
                          {"PDV_ARQUEO_DIAS", std::to_string(kDias)},
                          {"PDV_ARQUEO_CAJA", caja}});
  CorreConductores("ConductorArqueo.AbreCajas", terminales, salida);
  AbreBase(gDB(), archivo, "ana");
  long abiertas = 0;
  std::ifstream in(salida);
  for (std::string l; std::getline(in, l);) abiertas += l.rfind("ABIERTA", 0) == 0;
  EXPECT_EQ(abiertas, 2 * kDias);
  EXPECT_EQ(Cuenta("V_MV_CIERRECAJA"), 2 * kDias);
  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT IDCIERRE) FROM V_MV_CIERRECAJA").ComoEntero(), 2 * kDias);
}

}  // namespace
