// The till count and the card issuers' exchange read the tables that grow
// with the shop (accounts, vouchers, their lines, entries, stock) through an
// index or by key: none of their statements scans one of them, so closing
// the till and exchanging the issuers stays as fast after a year of sales.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "data/sqlite_backend.h"
#include "pagos_prueba.h"
#include "payment/arqueo_caja.h"
#include "payment/frmbilletes.h"
#include "payment/rt_tarjetas.h"
#include "session/contexto.h"
#include "support/base_prueba.h"
#include "support/planes_consulta.h"

namespace {

sqlite3* Manejador(DB_Dll& db) {
  auto* motor = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
  return motor ? motor->Manejador() : nullptr;
}

class PlanesDePagos : public prueba::PruebaPagos {
 protected:
  void SetUp() override {
    PruebaPagos::SetUp();
    gUsuarioActual = "DEMO";
    gCaja = "1";
    gUnidadNegocio = "   1";
    ctx = ContextoDeLaSesion();
    srv.prompt = &operador;
    Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('TK', 'ARQ1', '" +
             kDia.TextoISO() + "')");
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

// The opening change, the count of the cash account typed and accepted, the
// count opened again and the operating day looked up: the till's whole day.
TEST_F(PlanesDePagos, ElArqueoDeCajaNoRecorreTablasQueCrecen) {
  sqlite3* h = Manejador(gDB());
  ASSERT_NE(h, nullptr);
  prueba::RegistroSentencias registro(h);
  {
    auto f = std::make_unique<FrmBilletes>(ctx, srv);
    f->CargarCierreCaja();
    f->Ctrl("TxtCantidad", 0).SetText("2");
    ASSERT_TRUE(f->GrabaCambio());
  }
  for (int vez = 0; vez < 2; ++vez) {
    auto f = std::make_unique<FrmBilletes>(ctx, srv);
    f->FechaOperativa = kDia.TextoFecha();
    f->Show();
    Piezas(*f, 0, "3");
    f->PulsaTecla(tecla::F2);
    ASSERT_TRUE(f->Aceptar);
  }
  ArqueoCaja a(ctx, srv);
  EXPECT_EQ(a.UltimaFecha(), kDia);
  a.UltimaFechaConMov();
  registro.Detener();
  ASSERT_GT(registro.Sentencias().size(), 5u);
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "")
      << "statements of the till count that scan a table growing with the shop";
}

// The issuers' links exchanged with the central server, both ways: neither
// the shop's file nor the central's is scanned.
TEST_F(PlanesDePagos, ElIntercambioDeEmisoresTampoco) {
  Configura("FTP_CODIGOCTA", "C042");
  ctx = ContextoDeLaSesion();
  DB_Dll central;
  central.gServidor = "(local)";
  central.gDBName = BasePrueba::Copiar(carpeta, false, "central.db");
  central.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(central.gOpenFlag);
  ctx.dbCentral = &central;
  ASSERT_TRUE(central.EjecutaConsultaSQL(
      "INSERT INTO TA_TARJETAS (IDCLIENTE, EMISOR, CUENTA, BAJA) VALUES ('C042', '450995', "
      "'1103', 0), ('C042', '539900', '1103', 1), ('OTRO', '499999', '1103', 0)"));
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("4509950", "1103"));
  sqlite3* local = Manejador(gDB());
  sqlite3* remoto = Manejador(central);
  ASSERT_NE(local, nullptr);
  ASSERT_NE(remoto, nullptr);
  {
    prueba::RegistroSentencias aqui(local), alla(remoto);
    IntercambioTarjetas x(ctx, srv);
    ASSERT_TRUE(x.Sube());
    ASSERT_TRUE(x.Descarga());
    EXPECT_GT(x.Aplicadas(), 0);
    aqui.Detener();
    alla.Detener();
    ASSERT_FALSE(aqui.Sentencias().empty());
    ASSERT_FALSE(alla.Sentencias().empty());
    EXPECT_EQ(aqui.RecorridosDeTablasQueCrecen(), "") << "the shop's file";
    EXPECT_EQ(alla.RecorridosDeTablasQueCrecen(), "") << "the central's file";
  }
  central.gCnn.Close();
}

// The operating day of the till follows the latest sale: on a file with
// thousands of sales its statement reads a handful of index entries (the
// latest of each sales type), not every voucher of those types.
TEST_F(PlanesDePagos, LaUltimaFechaDeVentasNoLeeTodosLosComprobantes) {
  sqlite3* h = Manejador(gDB());
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(sqlite3_exec(h,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         "3000) INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) SELECT CASE i % 3 "
                         "WHEN 0 THEN 'FC' WHEN 1 THEN 'TK' ELSE 'NC' END, printf('B0001%08d', i), "
                         "datetime('2029-01-01', '+' || (i % 360) || ' days') FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  prueba::RegistroSentencias registro(h);
  ArqueoCaja a(ctx, srv);
  EXPECT_EQ(a.UltimaFechaConMov(), kDia) << "the fixture's ticket is the latest";
  registro.Detener();
  int vistas = 0;
  for (const std::string& sql : registro.Sentencias()) {
    if (sql.find("max(fecha)") == std::string::npos) continue;
    ++vistas;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    // The sales types, as the statement names them.
    const char* tipos[] = {"tk", "tkfc", "fp", "fc"};
    for (int p = 1; p <= sqlite3_bind_parameter_count(st) && p <= 4; ++p)
      sqlite3_bind_text(st, p, tipos[p - 1], -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    EXPECT_LT(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0), 400) << sql;
    sqlite3_finalize(st);
  }
  EXPECT_EQ(vistas, 1);
}

}  // namespace
