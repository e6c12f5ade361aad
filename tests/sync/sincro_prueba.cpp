#include "sync/sincro_prueba.h"

#include <sqlite3.h>

#include <filesystem>

#include "data/connection.h"
#include "data/sqlite_backend.h"
#include "platform/encoding.h"
#include "sync/carga_tabla.h"
#include "sync/procedimientos_central.h"

namespace fs = std::filesystem;

void PruebaSincro::SetUp() {
  RegistraProcedimientosCentrales();
  DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
  Abre(local, "pos.db");
  Abre(central, "central.db");
  ctx.db = &local;
  ctx.dbCentral = &central;
  ctx.carpetaPrograma = carpeta.Ruta().string();
  srv.prompt = &op;
}

void PruebaSincro::TearDown() {
  DB_Dll::ArchivoErrores(Variant(std::string()));
  EXPECT_TRUE(op.SinPendientes()) << op.Pendientes() << " respuestas sin usar";
}

void PruebaSincro::Abre(DB_Dll& db, const std::string& nombre) {
  const std::string archivo = BasePrueba::Copiar(carpeta, false, nombre);
  db.gServidor = "(local)";
  db.gDBName = archivo;
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag) << nombre;
}

void PruebaSincro::Ejecuta(DB_Dll& db, const std::string& sql) {
  try {
    db.gCnn.Execute(sql);
  } catch (const ErrorEjecucion& e) {
    ADD_FAILURE() << sql << "\n -> " << e.what();
  }
}

std::string PruebaSincro::Valor(DB_Dll& db, const std::string& sql) {
  Recordset rs = db.gCnn.Execute(sql);
  if (rs.State() != ad::StateOpen || rs.Eof()) return {};
  return rs(0L).Value().ComoTexto();
}

long long PruebaSincro::Cuenta(DB_Dll& db, const std::string& tabla, const std::string& donde) {
  Recordset rs = db.gCnn.Execute("SELECT COUNT(*) FROM " + tabla + (donde.empty() ? "" : " WHERE " + donde));
  return rs(0L).Value().ComoEntero();
}

void PruebaSincro::Configura(DB_Dll& db, const std::string& clave, const std::string& valor) {
  Ejecuta(db, "DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
  Ejecuta(db, "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (" + DB_Dll::SQLValue(clave) + ", " +
                  DB_Dll::SQLValue(valor) + ")");
}

void PruebaSincro::SinPropiedadesDeServidor(DB_Dll& db) {
  auto* motor = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  ASSERT_EQ(sqlite3_create_function(
                motor->Manejador(), "serverproperty", 1, SQLITE_UTF8, nullptr,
                [](sqlite3_context* c, int, sqlite3_value**) {
                  sqlite3_result_error(c, "propiedad desconocida", -1);
                },
                nullptr, nullptr),
            SQLITE_OK);
}

std::string PruebaSincro::Linea(const std::string& tabla, const std::map<std::string, std::string>& valores) {
  std::vector<InfoColumna> columnas;
  local.gCnn.Motor()->Columnas(CargaTabla::TablaDestino(local.gCnn, tabla), columnas);
  std::string l;
  for (size_t i = 0; i < columnas.size(); ++i) {
    if (i) l += "+\xA6";
    for (const auto& [c, v] : valores)
      if (IgualesSinCaso(c, columnas[i].nombre)) l += Utf8ACp1252(v);
  }
  return l;
}

std::string PruebaSincro::Lineas(const std::vector<std::string>& l) {
  std::string r;
  for (const std::string& s : l) r += s + "\r\n";
  return r;
}
