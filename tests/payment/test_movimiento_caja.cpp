// Cash movements of the till: the form driven at the keyboard, what a save
// stores (a balanced two-row entry, the application row, the number record),
// the refusals of bad input, a failed save that keeps what was typed, a
// number taken meanwhile, and two processes saving on one file at once
// without sharing an entry or a voucher number.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "conductores.h"
#include "data/backend.h"
#include "data/recordset.h"
#include "data/sqlite_backend.h"
#include "lookup/lib_frmcons3.h"
#include "pagos_prueba.h"
#include "payment/frmsalidacaja.h"
#include "payment/movimiento_caja.h"
#include "payment/saldos_caja.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter_guion.h"
#include "session/contexto.h"
#include "session/mod_global.h"

namespace {

using prueba::CorreConductores;
using prueba::EntornoConductor;

// The function gets the text so far and the code of the key being pressed, and returns the text to
// which that key is then added. A slash is added after two digits ("15" and '1' give "15/") and
// after five characters ("15/12" and '2' give "15/12/"). Code 8, the backspace, leaves the text as
// it is, so erasing does not bring a slash back.
TEST(FechaConBarra, LosDigitosDeUnaFechaSalenConSusBarras) {
  const struct {
    const char* texto;
    int caracter;
    const char* queda;
  } casos[] = {{"", '1', ""},         {"1", '5', "1"},          {"15", '1', "15/"},
               {"15/1", '2', "15/1"}, {"15/12", '2', "15/12/"}, {"15/12/2", '0', "15/12/2"},
               {"15", 8, "15"},       {"15/12", 8, "15/12"}};
  for (const auto& c : casos) EXPECT_EQ(FechaConBarra(c.texto, c.caracter), c.queda) << c.texto;
  // Typed one character at a time.
  std::string t;
  // The returned text lacks the new character, so the loop appends it: at the third digit "15"
  // becomes "15/" and then "15/1"; at the fifth "15/12" becomes "15/12/" and then "15/12/2".
  for (char c : std::string("15122026")) t = FechaConBarra(t, c) + c;
  EXPECT_EQ(t, "15/12/2026");
}

// Shared ground of the form tests. The tests script the operator's answers in operador, drive a
// form built on ctx and srv, and then read the tables back with SQL instead of trusting what the
// form shows.
class MovimientosCaja : public prueba::PruebaPagos {
 protected:
  void SetUp() override {
    PruebaPagos::SetUp();
    // User and till are set before the context is taken from the session. Later checks count on
    // both: DEMO in USUARIO_LOGEADO and till 1 in the balance look-up.
    gUsuarioActual = "DEMO";
    gCaja = "1";
    ctx = ContextoDeLaSesion();
    // The form's messages go to the scripted operator, so a test can queue the answer to a message
    // before pressing the key that raises it.
    srv.prompt = &operador;
  }
  // The form loaded and shown as the sales screen opens it.
  std::unique_ptr<FrmSalidaCaja> Abre(const std::string& cuenta = "1101") {
    auto f = std::make_unique<FrmSalidaCaja>(ctx, srv);
    // The defaults go in before Carga, and the tests find them in the fields as soon as Abre
    // returns. The form keeps working with the fixture's services, so it must not outlive the
    // test.
    f->TC_DEFAULT = "CJ";
    f->CUENTA_DEFAULT = cuenta;
    f->Carga();
    f->Activate();
    return f;
  }
  void Escribe(FrmSalidaCaja& f, const char* campo, const std::string& texto) {
    // Fields may open with a proposed text, such as "Egreso de caja", so the field is emptied
    // before typing. The text then goes in through the form's keyboard path, unlike a plain
    // SetText.
    f.Campo(campo).SetFocus();
    f.Campo(campo).SetText("");
    f.Escribe(texto);
  }
  long long Cuenta(const std::string& tabla, const std::string& condicion = "1 = 1") {
    // Table and condition are pasted into the statement as they come, so the caller must quote
    // text values itself. Without a condition the whole table is counted.
    return Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoEntero();
  }
  Contexto ctx;
  Servicios srv;
};

// The type is left as the form opens it, an outflow: the till account 1101 goes to the credit side
// (H) and the contra account 5301 to the debit side (D).
TEST_F(MovimientosCaja, EgresoGrabaAsientoBalanceadoAplicacionYNumero) {
  auto f = Abre();
  EXPECT_EQ(f->Caption(), "Movimientos de Caja");
  EXPECT_EQ(f->Campo("TC").Text(), "CJ");
  EXPECT_EQ(f->Ctrl("lblTC").Caption(), "MOVIMIENTO DE CAJA");
  EXPECT_EQ(f->Ctrl("lblcuenta").Caption(), "CAJA EFECTIVO");
  EXPECT_EQ(f->Campo("CuentaContra").Text(), "5301");
  EXPECT_EQ(f->Campo("Observaciones").Text(), "Egreso de caja");
  const std::string numero = f->Campo("NUMERO").Text();
  // The number is the key of the later queries, so the test stops here if it is not the
  // eight-character text expected.
  ASSERT_EQ(numero.size(), 8u);
  Escribe(*f, "Importe", "100");
  Escribe(*f, "Observaciones", "Pago al flete d'Angelo");
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(f->Grabados(), 1);
  // One condition picks out this voucher in both MV_ASIENTOS and V_MV_CTROL_CPTE, which share the
  // column names TC and NUMERO.
  const std::string de = "TC = 'CJ' AND NUMERO = " + DB_Dll::SQLValue(Variant(numero));
  EXPECT_EQ(Cuenta("MV_ASIENTOS", de), 2);
  EXPECT_EQ(Valor("SELECT \"DEBE-HABER\" FROM MV_ASIENTOS WHERE " + de + " AND CUENTA = '1101'")
                .ComoTexto(),
            "H");
  EXPECT_EQ(Valor("SELECT \"DEBE-HABER\" FROM MV_ASIENTOS WHERE " + de + " AND CUENTA = '5301'")
                .ComoTexto(),
            "D");
  // The two rows belong together through one entry number; two different numbers would mean two
  // half entries.
  EXPECT_EQ(
      Valor("SELECT COUNT(DISTINCT \"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE " + de).ComoEntero(),
      1);
  // Debits count as positive and credits as negative, so 100 on each side gives 100 - 100 = 0. The
  // sum is read as a double, hence the small tolerance.
  EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                    "FROM MV_ASIENTOS WHERE " +
                    de)
                  .ComoDoble(),
              0.0, 0.001);
  // The apostrophe typed in d'Angelo is dropped on saving, so the stored detail is "dAngelo".
  EXPECT_EQ(Valor("SELECT DETALLE FROM MV_ASIENTOS WHERE " + de + " AND SECUENCIA = 1").ComoTexto(),
            "Pago al flete dAngelo");
  EXPECT_EQ(Valor("SELECT USUARIO_LOGEADO FROM MV_ASIENTOS WHERE " + de + " AND SECUENCIA = 2")
                .ComoTexto(),
            "DEMO");
  // The application row: the type quoted once, amount 0, no trip voucher.
  EXPECT_EQ(Cuenta("MV_APLICACION",
                   "TCO_ORIGEN = 'CJ' AND NUMERO_ORIGEN = " + DB_Dll::SQLValue(Variant(numero)) +
                       " AND TC = 'VJ' AND CUENTA = '5301' AND IMPORTE = 0"),
            1);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", de), 1);
  // Ready for the next: amount empty, concept back, the number moved on.
  EXPECT_EQ(f->Campo("Importe").Text(), "");
  EXPECT_EQ(f->Campo("Observaciones").Text(), "Egreso de caja");
  EXPECT_NE(f->Campo("NUMERO").Text(), numero);
  EXPECT_EQ(f->ActiveControl(), &f->Campo("Importe"));
}

TEST_F(MovimientosCaja, ElTecladoEnPantallaEscribeEnElUltimoCampo) {
  auto f = Abre();
  UCTecladoNum& t = f->Teclado();
  EXPECT_EQ(t.Texto(), "");
  f->Campo("Importe").SetFocus();
  // The keypad has no field of its own: its keys go to the field that last had the focus. 4, 2,
  // point and 5 build "42.5" there, with a point whatever the decimal sign of the form.
  for (int d : {4, 2}) f->Pulsa(t.CmbBoton(d));
  f->Pulsa(t.CmbBoton(UCTecladoNum::kPunto));
  f->Pulsa(t.CmbBoton(5));
  EXPECT_EQ(f->Campo("Importe").Text(), "42.5");
  // OK turns the point into the decimal comma and leaves the field as Enter would. The save below
  // must then read "42,5" as 42.5, not as 425.
  f->Pulsa(t.CmdAceptar);
  EXPECT_EQ(f->Campo("Importe").Text(), "42,5");
  EXPECT_NE(f->ActiveControl(), &f->Campo("Importe")) << "OK moves on";
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(f->Grabados(), 1);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = '1101'").ComoDoble(), 42.5,
              0.001);
}

TEST_F(MovimientosCaja, IngresoYNegativo) {
  auto f = Abre();
  // Entry 1 of the type list is the inflow, which puts the till account on the debit side and the
  // contra account on the credit side.
  f->Ctrl("CmbTipo").SetListIndex(1);
  Escribe(*f, "Importe", "-50");
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(f->Grabados(), 1);
  const std::string caja = " FROM MV_ASIENTOS WHERE CUENTA = '1101'";
  EXPECT_EQ(Valor("SELECT \"DEBE-HABER\"" + caja).ComoTexto(), "D");
  // The sign stays in CABIMPORTE alone: -50 is stored there as -50, while IMPORTE holds 50. The
  // sides follow the chosen type and are not swapped by a negative amount.
  EXPECT_NEAR(Valor("SELECT CABIMPORTE" + caja).ComoDoble(), -50.0, 0.001);
  EXPECT_NEAR(Valor("SELECT IMPORTE" + caja).ComoDoble(), 50.0, 0.001);
  EXPECT_EQ(Valor("SELECT \"DEBE-HABER\" FROM MV_ASIENTOS WHERE CUENTA = '5301'").ComoTexto(), "H");
}

TEST_F(MovimientosCaja, DatosFaltantesOIncorrectosNoGrabanNada) {
  // Each row spoils one field of a form that could otherwise be saved. 5301 exists but is no
  // payment-means account, 11 is one and so cannot be the contra account, and 31/02/2026 is well
  // formed but no real day.
  const struct {
    const char* campo;
    const char* texto;
    const char* mensaje;
  } casos[] = {{"Cuenta", "", "Debe ingresar una cuenta"},
               {"Cuenta", "NOEXISTE", "La cuenta ingresada es incorrecta."},
               {"Cuenta", "5301", "Debe ser una cuenta utilizada como Debitos/Creditos"},
               {"Importe", "", "Debe ingresar un valor numerico"},
               {"Importe", "cien", "Debe ingresar un valor numerico"},
               {"CuentaContra", "", "Debe ingresar una cuenta de contra partida"},
               {"CuentaContra", "11", "no se permite utilizar cuentas de medio de pago"},
               {"Fecha", "31/02/2026", "Debe ingresar un formato de fecha válido."},
               {"TC", "ZZ", "El TC ingresado no es válido"}};
  for (const auto& c : casos) {
    auto f = Abre();
    // A valid amount goes in first, so that the spoiled field is the sole reason for the refusal;
    // the rows about Importe overwrite it.
    Escribe(*f, "Importe", "10");
    f->Campo(c.campo).SetText(c.texto);
    // The answer is queued before F2 because the message is raised and answered while the key is
    // being handled.
    operador.Responde(msg::OK, c.mensaje);
    f->PulsaTecla(tecla::F2);
    EXPECT_EQ(f->Grabados(), 0) << c.campo << " " << c.texto;
    EXPECT_EQ(f->ActiveControl(), &f->Campo(c.campo)) << c.campo;
    EXPECT_EQ(f->Campo(c.campo).Text(), c.texto) << "what was typed stays";
  }
  // Counted once after all the rows, so a single refused save that left an entry or a number
  // record behind would show here.
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 0);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ'"), 0);
}

TEST_F(MovimientosCaja, CodigoCortoSeReemplazaPorElCodigo) {
  // Opened without a default account, so the account shown later can come only from the short code
  // typed.
  auto f = Abre("");
  Escribe(*f, "Cuenta", "EF");
  f->PulsaTecla(tecla::Enter);
  EXPECT_EQ(f->Campo("Cuenta").Text(), "1101");
  EXPECT_EQ(f->Ctrl("lblcuenta").Caption(), "CAJA EFECTIVO");
  Escribe(*f, "CuentaContra", "GC");
  f->PulsaTecla(tecla::Enter);
  EXPECT_EQ(f->Campo("CuentaContra").Text(), "5301");
  f->Campo("SUCURSAL").SetText("2");
  f->Campo("NUMERO").SetText("345");
  // SetText does not leave the field, so the check is called directly. It also completes the text
  // with zeros on the left: "2" becomes "0002" and "345" becomes "00000345".
  EXPECT_TRUE(f->CampoValida(f->Campo("SUCURSAL")));
  EXPECT_TRUE(f->CampoValida(f->Campo("NUMERO")));
  EXPECT_EQ(f->Campo("SUCURSAL").Text(), "0002");
  EXPECT_EQ(f->Campo("NUMERO").Text(), "00000345");
}

TEST_F(MovimientosCaja, GrabacionFallidaConservaLoEscritoYLoDice) {
  {
    // The application row fails as a full disk would, after the entry rows.
    SqliteBackend b;
    ASSERT_TRUE(b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)));
    // The trigger is stored in the database file, so it also acts on the form's connection. ABORT
    // undoes just the failing INSERT and leaves the transaction open; the entry rows written
    // before it vanish only if the save itself rolls back.
    ASSERT_EQ(sqlite3_exec(b.Manejador(),
                           "CREATE TRIGGER falla_prueba BEFORE INSERT ON MV_APLICACION BEGIN "
                           "SELECT RAISE(ABORT, 'disco lleno'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  auto f = Abre();
  Escribe(*f, "Importe", "75");
  const std::string numero = f->Campo("NUMERO").Text();
  operador.Responde(msg::OK, "los datos ingresados se conservan");
  f->PulsaTecla(tecla::F2);
  EXPECT_EQ(f->Grabados(), 0);
  // The amount is kept as a value, not letter by letter: the "75" typed comes back as "75,00". The
  // number also stays, ready for another try.
  EXPECT_EQ(f->Campo("Importe").Text(), "75,00");
  EXPECT_EQ(f->Campo("NUMERO").Text(), numero);
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 0) << "nothing of it is stored";
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ'"), 0);
}

// An account whose key is blank (found by its short code) leaves the entry
// without an account: the save stops with its own message and title.
TEST_F(MovimientosCaja, CuentaSinCodigoNoHaceAsiento) {
  // MEDIODEPAGO is filled in, so the account passes as a payment means and the save gets as far as
  // building the entry, where the blank key stops it.
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO) VALUES "
      "('   ', 'ZZ', 'CUENTA SIN CLAVE', 'EF')");
  auto f = Abre("ZZ");
  Escribe(*f, "Importe", "10");
  operador.Responde(msg::OK, "Faltan configurar las cuentas.");
  f->PulsaTecla(tecla::F2);
  // The scripted answer matches only a part of the message, so the whole text, the title and the
  // buttons are checked separately. No answer left over proves that the message was shown.
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(operador.Ultimo().texto,
            "Imposible realizar el asiento.\rFaltan configurar las cuentas.");
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
  EXPECT_EQ(f->Grabados(), 0);
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 0);
}

TEST_F(MovimientosCaja, NumeroTomadoPorOtraTerminalPasaAlSiguiente) {
  auto f = Abre();
  const std::string numero = f->Campo("NUMERO").Text();
  // Another terminal stores a movement under the number this one proposed.
  MovimientoCaja otro = f->Movimiento();
  otro.importe = TipoImporte(5);
  GrabacionMovimientoCaja g(ctx);
  ASSERT_TRUE(g.Graba(otro));
  // The same number again, kept as typed, is refused whole.
  otro.numeroFijo = true;
  // With numeroFijo set, a number in use is an error instead of a reason to take the next one. The
  // two rows of the first save remain the only ones.
  const Resultado r = g.Graba(otro);
  EXPECT_FALSE(r);
  EXPECT_TRUE(g.NumeroDuplicado());
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 2);
  // The form takes the next number and says which.
  Escribe(*f, "Importe", "10");
  operador.Responde(msg::OK, "El numero asignado es: ");
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(f->Grabados(), 1);
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ'"), 4);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ'"), 2);
  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'CJ'").ComoEntero(),
            2);
  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT \"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE TC = 'CJ'")
                .ComoEntero(),
            2);
  // The numbers are text of equal length filled with zeros, so MAX orders them as numbers would be
  // and gives the later one.
  EXPECT_NE(Valor("SELECT MAX(NUMERO) FROM MV_ASIENTOS WHERE TC = 'CJ'").ComoTexto(), numero);
}

// The till balance look-up: this till's balances of the server's day, one
// row per payment-means account, from the entries the till booked; other
// days, other tills and the contra accounts stay out.
TEST_F(MovimientosCaja, ConsultaSaldosDeCajaDelDiaYDeEstaCaja) {
  const Fecha hoy = ModGlobal::FechaHoraServidor().SoloFecha();
  const Fecha ayer = hoy.AgregaDias(-1);
  auto f = Abre();
  const struct {
    const char* caja;
    Fecha dia;
    int importe;
    bool ingreso;
  } movimientos[] = {
      {"1", hoy, 100, false}, {"1", hoy, 250, true}, {"1", ayer, 40, false}, {"2", hoy, 70, false}};
  for (const auto& c : movimientos) {
    // The till is changed in a copy of the context, so the look-up below still asks for till 1.
    // The writer is built anew for each row because it takes its context when constructed.
    Contexto de = ctx;
    de.caja = c.caja;
    MovimientoCaja m = f->Movimiento();
    m.fecha = c.dia;
    m.importe = TipoImporte(c.importe);
    m.ingreso = c.ingreso;
    GrabacionMovimientoCaja g(de);
    ASSERT_TRUE(g.Graba(m)) << c.caja << " " << c.importe;
  }
  const ConsultaSaldosCaja consulta(ctx);
  const std::string sql = consulta.Sentencia(hoy);
  EXPECT_NE(sql.find("FECHA = '" + hoy.TextoFechaCorta() + "'"), std::string::npos) << sql;
  Recordset rs;
  gDB().AbrirRecordset(sql, rs, nullptr, 0, 1);
  ASSERT_EQ(rs.State(), ad::StateOpen);
  std::vector<std::string> filas;
  for (; !rs.Eof(); rs.MoveNext())
    filas.push_back(
        rs("IDCAJAS").Value().ComoTexto() + "|" + rs("DESCRIPCION").Value().ComoTexto() + "|" +
        rs("SALDO").Value().ComoImporte().Texto() + "|" + rs("MONEDA").Value().ComoTexto() + "|" +
        rs("COTIZACION").Value().ComoImporte().Texto());
  gDB().CierraRecordset(rs);
  // Till and currency codes come padded with blanks to four characters, "   1", and the comparison
  // includes the blanks.
  EXPECT_EQ(filas, std::vector<std::string>{"   1|CAJA EFECTIVO|150|   1|1"});
  // Shown in the list window of the look-ups.
  std::vector<std::string> vistas;
  // The handler is set before Muestra because the window is modal: it is read and closed from
  // inside that call. Rows and columns of Celda count from 1, and column 2 holds the description.
  host.AlMostrarModal("Lib_FrmCons3", [&](Formulario& v) {
    ListaConsulta& l = static_cast<Lib_FrmCons3&>(v).Lista();
    for (int i = 1; i <= l.Count(); ++i) vistas.push_back(l.Celda(i, 2));
    v.Ctrl("cmdCancelar").Click();
  });
  consulta.Muestra();
  EXPECT_EQ(vistas, std::vector<std::string>{"CAJA EFECTIVO"});
}

// The balance look-up shows every figure whole: each column is at least as
// wide as its widest text, a balance of millions with decimals and a rate
// included, and the window is as wide as its columns.
TEST_F(MovimientosCaja, SaldosDeCajaMuestranSusCifrasEnteras) {
  const Fecha hoy = ModGlobal::FechaHoraServidor().SoloFecha();
  auto f = Abre();
  const struct {
    const char* importe;
    bool ingreso;
  } movimientos[] = {{"1234567,25", true}, {"0,50", false}};
  for (const auto& c : movimientos) {
    MovimientoCaja m = f->Movimiento();
    m.fecha = hoy;
    // The amounts are written with a decimal comma and converted as typed text is. The balance is
    // 1234567,25 - 0,50 = 1234566,75, which the handler looks for by its whole part.
    m.importe = gUtil().TextoAMoneda(c.importe);
    m.ingreso = c.ingreso;
    GrabacionMovimientoCaja g(ctx);
    ASSERT_TRUE(g.Graba(m)) << c.importe;
  }
  // Without this flag the test would pass if the window never opened. A failed ASSERT inside the
  // handler leaves just the handler, and the flag then stays false too.
  bool visto = false;
  host.AlMostrarModal("Lib_FrmCons3", [&](Formulario& v) {
    auto& w = static_cast<Lib_FrmCons3&>(v);
    const ListaConsulta& l = w.Lista();
    const auto& columnas = l.ColumnHeaders();
    ASSERT_EQ(l.Count(), 1);
    int total = 0;
    for (size_t c = 0; c < columnas.size(); ++c) {
      // The headers count from 0 and the cells from 1, hence the + 1. Utf8Largo measures
      // characters, not bytes, so an accented letter does not count twice.
      const std::string& texto = l.Celda(1, static_cast<int>(c) + 1);
      EXPECT_GE(columnas[c].Width, w.AnchoTexto(static_cast<int>(Utf8Largo(texto))))
          << columnas[c].Text << " cuts \"" << texto << "\"";
      total += columnas[c].Width;
    }
    EXPECT_NE(l.Celda(1, 3).find("1234566"), std::string::npos) << l.Celda(1, 3);
    EXPECT_GE(v.Width(), total) << "the window shows every column";
    visto = true;
    v.Ctrl("cmdCancelar").Click();
  });
  ConsultaSaldosCaja(ctx).Muestra();
  EXPECT_TRUE(visto);
}

// ---- two terminals ------------------------------------------------------------------

// The saving process: this program run again with PDV_CAJA_BASE set; saves
// PDV_CAJA_CANTIDAD movements through the form, printing each entry number.
TEST(ConductorCaja, GrabaMovimientos) {
  const char* base = std::getenv("PDV_CAJA_BASE");
  if (base == nullptr) GTEST_SKIP() << "only as the saving process of the test below";
  // PDV_CAJA_CANTIDAD must be set whenever PDV_CAJA_BASE is, since strtol cannot take a null
  // pointer.
  const long cantidad = std::strtol(std::getenv("PDV_CAJA_CANTIDAD"), nullptr, 10);
  PrompterGuion operador;
  // The other terminal may take the proposed number first, and the form then announces the one
  // assigned. That message is part of normal work here, so an unscripted one must not fail the
  // run.
  operador.FallaSiInesperado(false);
  Prompter* anterior = SetPrompter(&operador);
  HostSinPantalla host;
  prueba::SesionConductor::AbreBase(gDB(), base, "conductor");
  ASSERT_TRUE(gDB().gOpenFlag);
  // There is no fixture here, so the process sets up its own session before taking the context
  // from it.
  gUsuarioActual = "DEMO";
  gCaja = "1";
  gCantidadDecimales = "2";
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  FrmSalidaCaja f(ctx, srv);
  f.TC_DEFAULT = "CJ";
  f.CUENTA_DEFAULT = "1101";
  f.Carga();
  for (long i = 0; i < cantidad; ++i) {
    f.Campo("Importe").SetText("10");
    const int antes = f.Grabados();
    f.PulsaTecla(tecla::F2);
    // Grabados grows only with a stored movement, so comparing it before and after F2 tells the
    // outcome. The parent counts these exact words, one line per movement.
    std::printf(f.Grabados() > antes ? "GRABADO\n" : "FALLIDO\n");
    // Output sent to a file is held in a buffer; flushing each line keeps the results already
    // reached if the process dies.
    std::fflush(stdout);
  }
  SetPrompter(anterior);
}

// Busy threads on every processor while they live: the terminals below save
// on a loaded machine, as a shop's server is when the day closes.
class CargaDeLaMaquina {
 public:
  CargaDeLaMaquina() {
    // hardware_concurrency may return 0 when the count is unknown, so at least two threads are
    // started.
    const unsigned n = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      hilos_.emplace_back([this] {
        // volatile makes each addition a real memory access, so the loop cannot be optimized into
        // idle waiting.
        volatile uint64_t x = 0;
        while (!fin_.load(std::memory_order_relaxed)) x = x + 1;
      });
  }
  ~CargaDeLaMaquina() {
    // The flag must be raised before the joins, or they would wait forever for loops that never
    // end.
    fin_ = true;
    for (std::thread& h : hilos_) h.join();
  }

 private:
  // Declared before the threads so that it is initialized before they start and destroyed after
  // them.
  std::atomic<bool> fin_{false};
  std::vector<std::thread> hilos_;
};

// Four pairs of terminals at once, each pair saving on a file of its own,
// 200 movements in all: no save is refused, and no entry or voucher number
// is shared inside a file.
TEST_F(MovimientosCaja, DosTerminalesNoCompartenAsientoNiNumero) {
  constexpr int kPares = 4;
  constexpr int kCada = 25;
  LiberaDB();  // the files are the terminals' now
  std::vector<std::string> bases;
  std::vector<EntornoConductor> terminales;
  for (int par = 0; par < kPares; ++par) {
    const std::string base = (carpeta.Ruta() / ("caja" + std::to_string(par) + ".db")).string();
    std::filesystem::copy_file(archivo, base);
    bases.push_back(base);
    const EntornoConductor terminal{{"PDV_CAJA_BASE", base},
                                    {"PDV_CAJA_CANTIDAD", std::to_string(kCada)}};
    // The same environment goes in twice: two processes on one file make the pair that competes
    // for numbers.
    terminales.push_back(terminal);
    terminales.push_back(terminal);
  }
  const std::string salida = (carpeta.Ruta() / "conductores.txt").string();
  {
    // The block ends the load as soon as the terminals are done, so the counting below runs on a
    // quiet machine.
    CargaDeLaMaquina carga;
    CorreConductores("ConductorCaja.GrabaMovimientos", terminales, salida);
  }
  long grabados = 0, fallidos = 0;
  std::ifstream in(salida);
  for (std::string l; std::getline(in, l);) {
    grabados += l == "GRABADO";
    fallidos += l == "FALLIDO";
  }
  EXPECT_EQ(fallidos, 0) << "no save refused";
  // 2 * 4 * 25 = 200. The zero failures above would also hold if no terminal had started, so the
  // total is what proves that they all ran.
  EXPECT_EQ(grabados, 2 * kPares * kCada);
  for (const std::string& base : bases) {
    SCOPED_TRACE(base);
    AbreBase(gDB(), base, "ana");
    const auto en = [](const std::string& sql) {
      Recordset rs;
      gDB().AbrirRecordset(sql, rs, nullptr, 0, 1);
      // A query that does not open or gives no row yields -1, which cannot pass for the 0 expected
      // by the balance check below.
      const long long v =
          rs.State() == ad::StateOpen && !rs.Eof() ? rs(0L).Value().ComoEntero() : -1;
      gDB().CierraRecordset(rs);
      return v;
    };
    // One number record per movement, 2 * 25 = 50 in each file. The other counts are measured
    // against it: 100 entry rows, 50 entry numbers, 50 voucher numbers and 50 application rows.
    const long long cada = en("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'CJ'");
    EXPECT_EQ(cada, 2 * kCada);
    EXPECT_EQ(en("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CJ'"), 2 * cada);
    EXPECT_EQ(en("SELECT COUNT(DISTINCT \"NUMERO ASIENTO\") FROM MV_ASIENTOS WHERE TC = 'CJ'"),
              cada)
        << "no entry number shared";
    EXPECT_EQ(en("SELECT COUNT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE TC = 'CJ'"), cada)
        << "no voucher number shared";
    EXPECT_EQ(en("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'CJ'"), cada);
    // The balance is taken entry by entry and the unbalanced ones are counted. A single sum over
    // the file could hide two entries whose differences cancel out.
    EXPECT_EQ(en("SELECT COUNT(*) FROM (SELECT \"NUMERO ASIENTO\", SUM(CASE WHEN \"DEBE-HABER\" = "
                 "'D' THEN IMPORTE ELSE -IMPORTE END) AS S FROM MV_ASIENTOS WHERE TC = 'CJ' "
                 "GROUP BY \"NUMERO ASIENTO\") x WHERE ABS(S) > 0.001"),
              0);
    LiberaDB();
  }
}

}  // namespace
