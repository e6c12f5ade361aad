// The voucher picker on a customer with hundreds or thousands of invoices,
// as the applied-invoice look-up opens it: the rows it lists, their order,
// the end of the list, a search and a sort are those of the whole result,
// and opening it costs the same whether the customer has 2,000 invoices or
// 4,000 (the newest are shown at once, the rest read as the operator goes).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/sqlite_backend.h"
#include "platform/forms/lista_vista.h"
#include "session/globales.h"
#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

constexpr const char* kFiltroCliente = " CUENTA = 'C0001'";

class PickerPaginas : public ConsultaPrueba {
 protected:
  sqlite3* Manejador() {
    auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
    return motor ? motor->Manejador() : nullptr;
  }
  static std::string Id(int i) {
    char id[16];
    std::snprintf(id, sizeof id, "0002%08dA", i);
    return id;
  }
  static std::string Nombre(int i) { return "CLIENTE NUMERO " + std::to_string(i); }
  // Invoices `desde` to `hasta` of the customer C0001, the customer's name
  // as each was written; every tenth one has a complement too.
  void Facturas(int desde, int hasta) {
    sqlite3* h = Manejador();
    ASSERT_NE(h, nullptr);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h,
                                 "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
                                 "NOMBRE, FECHA, IMPORTE) VALUES ('FC', ?1, ?2, 'C0001', ?3, "
                                 "'2026-12-01 00:00:00', 1210)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = desde; i <= hasta; ++i) {
      for (int complemento = 0; complemento <= (i % 10 == 0 ? 1 : 0); ++complemento) {
        const std::string id = Id(i), nombre = Nombre(i);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, complemento);
        sqlite3_bind_text(st, 3, nombre.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(h);
        sqlite3_reset(st);
      }
    }
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  // The rows the customer's list holds when every one is read: the
  // invoices from the newest, a complement after its voucher, and the
  // fixture's own advance invoice last.
  static std::vector<std::string> Esperadas(int hasta) {
    std::vector<std::string> filas;
    for (int i = hasta; i >= 1; --i) {
      filas.push_back(Id(i) + " 0 " + Nombre(i));
      if (i % 10 == 0) filas.push_back(Id(i) + " 1 " + Nombre(i));
    }
    filas.push_back("000100000040A 0 KIOSCO EL PROGRESO");
    return filas;
  }
  // Voucher, complement and name of every row listed.
  static std::vector<std::string> Filas(FrmConsComprobantes& f) {
    std::vector<std::string> filas;
    for (const ElementoLista& e : f.Ctrl("ListView1").ListItems())
      filas.push_back(e.SubItems.at(0) + " " + e.SubItems.at(1) + " " + e.SubItems.at(2));
    return filas;
  }
  static int Fin(FrmConsComprobantes& f) {
    int tecla = tecla::End;
    f.Ctrl("ListView1").KeyDown(tecla, 0);
    return tecla;
  }

  // The engine's virtual-machine steps of every statement run by `accion`.
  template <class F>
  long long PasosDelMotor(F&& accion) {
    sqlite3* h = Manejador();
    long long pasos = 0;
    sqlite3_trace_v2(
        h, SQLITE_TRACE_PROFILE,
        [](unsigned, void* c, void* p, void*) {
          *static_cast<long long*>(c) +=
              sqlite3_stmt_status(static_cast<sqlite3_stmt*>(p), SQLITE_STMTSTATUS_VM_STEP, 1);
          return 0;
        },
        &pasos);
    accion();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return pasos;
  }
};

// The list as it opens shows the newest rows in their order; the end of the
// list (End) shows every row, in the order of the whole result.
TEST_F(PickerPaginas, LasFilasYSuOrdenSonLasDelResultadoEnteroHastaElFinal) {
  Facturas(1, 300);
  const std::vector<std::string> todas = Esperadas(300);
  auto f = Abre("FC", kFiltroCliente);
  std::vector<std::string> primeras = Filas(*f);
  ASSERT_FALSE(primeras.empty());
  ASSERT_LE(primeras.size(), todas.size());
  EXPECT_EQ(primeras, std::vector<std::string>(todas.begin(), todas.begin() + primeras.size()));
  Fin(*f);
  EXPECT_EQ(Filas(*f), todas);
  // Choosing the last row gives the oldest invoice.
  f->Ctrl("ListView1").ListItems().back().Selected = true;
  f->Acepta();
  EXPECT_EQ(f->NroComprobante, "000100000040A");
}

// Scrolling near the end of the rows read reads the next ones, in order;
// scrolling elsewhere reads nothing. Invoices stored meanwhile (by another
// till) are newer than those listed: reading on neither repeats nor skips a row.
TEST_F(PickerPaginas, DesplazarseCercaDelFinalLeeLasFilasSiguientes) {
  Facturas(1, 1000);
  const std::vector<std::string> todas = Esperadas(1000);
  auto f = Abre("FC", kFiltroCliente);
  auto& lista = dynamic_cast<ListaVista&>(f->Ctrl("ListView1"));
  const size_t primeras = lista.ListItems().size();
  ASSERT_GT(primeras, 20u);
  ASSERT_LT(primeras, todas.size());
  lista.Desplazada(10);
  EXPECT_EQ(lista.ListItems().size(), primeras);
  Facturas(1001, 1005);
  lista.Desplazada(static_cast<int>(primeras) - 1);
  const std::vector<std::string> mas = Filas(*f);
  ASSERT_GT(mas.size(), primeras);
  EXPECT_EQ(mas, std::vector<std::string>(todas.begin(), todas.begin() + mas.size()));
  while (!f->Completa() && lista.ListItems().size() < 5000)
    lista.Desplazada(static_cast<int>(lista.ListItems().size()) - 1);
  EXPECT_EQ(Filas(*f), todas);
}

// Where orders must be prepared to be invoiced, 400 newer orders not
// prepared leave out of the list: the older prepared ones show at once.
TEST_F(PickerPaginas, LosPedidosPreparadosViejosSeVenAunqueLosNuevosNoLoEsten) {
  Ajuste("FacturaNPPreparadas", "SI");
  sqlite3* h = Manejador();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(sqlite3_exec(h,
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 405) INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                         "IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IMPORTE, FechaPreparacion) "
                         "SELECT 'NP', printf('0003%08dX', i), 0, 'C0001', 'KIOSCO', "
                         "'2026-12-01 00:00:00', 10, CASE WHEN i <= 5 THEN "
                         "'2026-12-02 00:00:00' END FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  auto f = Abre("NP/PENDIENTES");
  EXPECT_EQ(Claves(*f),
            (std::vector<std::string>{"000300000005X", "000300000004X", "000300000003X",
                                      "000300000002X", "000300000001X", "000100000010X"}));
}

// A search finds an old invoice that the first rows do not hold, by name
// and by number; a second search lists the same view again.
TEST_F(PickerPaginas, UnaBusquedaEncuentraUnaFacturaVieja) {
  Facturas(1, 300);
  auto f = Abre("FC", kFiltroCliente);
  f->Ctrl("TxtNombre").SetText("NUMERO 7");
  f->Pulsa(f->Ctrl("CmdBuscar"));
  std::vector<std::string> conSiete;
  for (const std::string& fila : Esperadas(300))
    if (fila.find("NUMERO 7") != std::string::npos) conSiete.push_back(fila);
  Fin(*f);
  EXPECT_EQ(Filas(*f), conSiete);
  f->Ctrl("TxtNombre").SetText("Buscar por nombre...");
  f->Ctrl("TxtNumero").SetText("00000010");
  f->Pulsa(f->Ctrl("CmdBuscar"));
  EXPECT_EQ(Filas(*f),
            (std::vector<std::string>{Id(10) + " 0 " + Nombre(10), Id(10) + " 1 " + Nombre(10)}));
  f->Ctrl("TxtNumero").SetText("Buscar por Numero...");
  f->Pulsa(f->Ctrl("CmdBuscar"));
  Fin(*f);
  EXPECT_EQ(Filas(*f), Esperadas(300));
}

// A click on a header sorts every row of the result, not only those shown.
TEST_F(PickerPaginas, OrdenarPorUnaColumnaOrdenaTodasLasFilas) {
  Facturas(1, 300);
  auto f = Abre("FC", kFiltroCliente);
  f->Ctrl("ListView1").ColumnClick(4);  // NOMBRE, descending
  const std::vector<std::string> filas = Filas(*f);
  ASSERT_EQ(filas.size(), Esperadas(300).size());
  EXPECT_EQ(filas.front(), "000100000040A 0 KIOSCO EL PROGRESO");
  EXPECT_EQ(filas[1], Id(99) + " 0 " + Nombre(99));
  EXPECT_EQ(filas.back(), Id(1) + " 0 " + Nombre(1));
}

// Opening the picker reads the first rows only: the engine's work until the
// list shows does not grow with the customer's invoices, nor with another
// customer's (the customer's few invoices are not sought among all).
TEST_F(PickerPaginas, AbrirCuestaLoMismoCon2000QueCon4000Facturas) {
  Facturas(1, 2000);
  size_t filas2000 = 0;
  const long long con2000 =
      PasosDelMotor([&] { filas2000 = Filas(*Abre("FC", kFiltroCliente)).size(); });
  const long long otro2000 = PasosDelMotor([&] { Abre("FC", " CUENTA = 'C0004'"); });
  Facturas(2001, 4000);
  size_t filas4000 = 0;
  const long long con4000 =
      PasosDelMotor([&] { filas4000 = Filas(*Abre("FC", kFiltroCliente)).size(); });
  const long long otro4000 = PasosDelMotor([&] { Abre("FC", " CUENTA = 'C0004'"); });
  EXPECT_LT(static_cast<double>(otro4000), 1.1 * static_cast<double>(otro2000) + 200)
      << "engine steps to another customer's one invoice: " << otro2000 << " beside 2,000 "
      << "invoices, " << otro4000 << " beside 4,000";
  RecordProperty("pasos_2000", std::to_string(con2000));
  RecordProperty("pasos_4000", std::to_string(con4000));
  EXPECT_EQ(filas2000, filas4000);
  EXPECT_GT(con2000, 0);
  EXPECT_LT(static_cast<double>(con4000), 1.1 * static_cast<double>(con2000) + 200)
      << "engine steps to the first rows: " << con2000 << " with 2,000 invoices, " << con4000
      << " with 4,000";
}

}  // namespace
}  // namespace prueba
