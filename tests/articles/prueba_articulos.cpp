#include "prueba_articulos.h"

#include <QColor>
#include <QImage>

#include "data/recordset.h"
#include "support/base_prueba.h"

void PruebaArticulos::SetUp() {
  DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
  const std::string archivo = BasePrueba::Copiar(carpeta, false, "pdv.db");
  db.gServidor = "(local)";
  db.gDBName = archivo;
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag);
  ctx.db = &db;
  ctx.carpetaPrograma = carpeta.Ruta().string();
  srv.prompt = &op;
  ajustes.rutaImagenes = "IMAGENES";
}

void PruebaArticulos::TearDown() {
  DB_Dll::ArchivoErrores(Variant(std::string()));
  EXPECT_TRUE(op.SinPendientes()) << op.Pendientes() << " respuestas sin usar";
}

void PruebaArticulos::ProveedoresYRubro() {
  Ejecuta(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, TIPOVISTA) VALUES "
      "('P001', 'DISTRIBUIDORA NORTE', 'P', 'PR'), ('P002', 'MAYORISTA OESTE', 'P', 'PR')");
  Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('   7', 'ALMACEN')");
}

void PruebaArticulos::Ejecuta(const std::string& sql) {
  try {
    db.gCnn.Execute(sql);
  } catch (const ErrorEjecucion& e) {
    ADD_FAILURE() << sql << "\n -> " << e.what();
  }
}

std::string PruebaArticulos::Valor(const std::string& sql) {
  Recordset rs = db.gCnn.Execute(sql);
  if (rs.State() != ad::StateOpen || rs.Eof()) return {};
  return rs(0L).Value().ComoTexto();
}

long long PruebaArticulos::Cuenta(const std::string& tabla, const std::string& donde) {
  Recordset rs = db.gCnn.Execute("SELECT COUNT(*) FROM " + tabla + (donde.empty() ? "" : " WHERE " + donde));
  return rs(0L).Value().ComoEntero();
}

std::string PruebaArticulos::Imagen(const std::string& nombre, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(10, 120, 200));
  const std::string ruta = carpeta.Archivo(nombre);
  img.save(QString::fromStdString(ruta), "PNG");
  return ruta;
}
