// Fixtures of the voucher-printing tests: the session's database fixture
// (a fresh demo database, gDB open on it, the temporary folder as program
// folder, a scripted operator) with the report engine pointed at that folder
// and at a screen and a printer that only record what they get, and
// one-line builders of settings, stored vouchers and their lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "platform/cls_sistema.h"
#include "print/cls_reportes.h"
#include "print/mod_global_impresion.h"
#include "rutas_compilacion.h"
#include "session/globales.h"
#include "tests/session/sesion_bd.h"

namespace prueba {

using Col = std::pair<const char*, Variant>;

// A report run the test screen or printer received.
struct Recibido {
  std::string Impresora;  // "" for the screen
  DocumentoReporte Documento;
  std::string Texto() const {
    std::string r;
    for (const std::string& t : Documento.Textos()) r += t + "\n";
    return r;
  }
};

class PruebaImpresion : public PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaSesion::SetUp();
    DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
    clave = ModGlobalImpresion::ClavePCUsuario();
    ClsReportes& r = gReportes();
    r.CarpetaReportes = carpeta.Ruta().string();
    r.Destino = ClsReportes::DestinoPantalla;
    r.NombreImpresora.clear();
    r.DriverImpresora.clear();
    r.PuertoImpresora.clear();
    r.AsignaFormulas({""});
    r.FinalizaImpresion(30);
    r.FijaVisor([this](const DocumentoReporte& d) { recibidos.push_back({"", d}); });
    r.FijaImpresora([this](const DocumentoReporte& d, const std::string& n) {
      recibidos.push_back({n, d});
    });
    r.FijaConexion(nullptr);
  }
  void TearDown() override {
    gReportes().FijaVisor(nullptr);
    gReportes().FijaImpresora(nullptr);
    EXPECT_TRUE(operador.SinPendientes()) << operador.Pendientes() << " respuestas sin usar";
    DB_Dll::ArchivoErrores(Variant(std::string()));
    PruebaSesion::TearDown();
  }

  static std::string Literal(const Variant& v) {
    if (v.IsNull()) return "NULL";
    return v.EsNumero() ? DB_Dll::SQLValue(v, "@") : DB_Dll::SQLValue(v);
  }
  // A row written straight into a table.
  void Fila(const std::string& tabla, std::initializer_list<Col> columnas) {
    std::string nombres, valores;
    for (const auto& [nombre, valor] : columnas) {
      nombres += std::string(nombres.empty() ? "" : ",") + "[" + nombre + "]";
      valores += std::string(valores.empty() ? "" : ",") + Literal(valor);
    }
    Ejecutar("INSERT INTO " + tabla + " (" + nombres + ") VALUES (" + valores + ")");
  }
  void Ajuste(const std::string& clave_, const std::string& valor, const std::string& aux = {}) {
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave_));
    Fila("TA_CONFIGURACION", {{"CLAVE", clave_}, {"VALOR", valor}, {"VALORAUX", aux}});
  }
  // A stored voucher header; `id` is the 13-character key.
  void Comprobante(const std::string& tc, const std::string& id, const char* importe,
                   std::initializer_list<Col> otras = {}) {
    Fila("V_MV_CPTE", {{"TC", tc},
                       {"IDCOMPROBANTE", id},
                       {"IDCOMPLEMENTO", 0},
                       {"FECHA", "2024-03-15 00:00:00"},
                       {"CUENTA", "C001"},
                       {"NOMBRE", "Juan Pérez"},
                       {"IMPORTE", TipoImporte::FromTexto(importe)}});
    Completa("V_MV_CPTE",
             "TC = " + DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(id),
             otras);
  }
  // An article line of a voucher.
  void Linea(const std::string& tc, const std::string& id, const std::string& articulo,
             const std::string& descripcion, const char* cantidad, const char* importe,
             std::initializer_list<Col> otras = {}) {
    const TipoImporte c = TipoImporte::FromTexto(cantidad), i = TipoImporte::FromTexto(importe);
    Fila("V_MV_CPTEINSUMOS", {{"TC", tc},
                              {"IdComprobante", id},
                              {"IdComplemento", 0},
                              {"IdArticulo", articulo},
                              {"Descripcion", descripcion},
                              {"IdUnidad", "UN"},
                              {"Cantidad", c},
                              {"Importe", i},
                              {"Importe_S_IVA", i},
                              {"Total", c * i},
                              {"AlicIVA", 21}});
    Completa("V_MV_CPTEINSUMOS", "ID = (SELECT MAX(ID) FROM V_MV_CPTEINSUMOS)", otras);
  }
  void Completa(const std::string& tabla, const std::string& donde,
                std::initializer_list<Col> otras) {
    for (const auto& [columna, valor] : otras)
      Ejecutar("UPDATE " + tabla + " SET [" + std::string(columna) + "] = " + Literal(valor) +
               " WHERE " + donde);
  }
  long Cuenta(const std::string& tabla, const std::string& condicion = "1=1") {
    return static_cast<long>(
        Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoEntero());
  }
  // The user's work rows of a voucher, in ID order: "Tipo|col1|col2..." texts of the columns asked.
  std::vector<std::string> Filas(const std::string& columnas,
                                 const std::string& condicion = "1=1") {
    std::vector<std::string> r;
    Recordset rs =
        Ejecutar("SELECT " + columnas + " FROM AUX_MV_CPTE WHERE " + condicion + " ORDER BY ID");
    for (; !rs.Eof(); rs.MoveNext()) {
      std::string f;
      for (long c = 0; c < rs.FieldCount(); ++c)
        f += std::string(c ? "|" : "") + rs.Fields(c).Value().ComoTexto();
      r.push_back(f);
    }
    return r;
  }
  // Writes a file in the program folder.
  void Archivo(const std::string& nombre, const std::string& contenido) {
    std::ofstream f(carpeta.Archivo(nombre), std::ios::binary);
    f << contenido;
  }
  // The shipped report definitions copied into the program folder.
  void CopiaFormularios() {
    const std::filesystem::path origen =
        std::filesystem::path(PDV_SOURCE_DIR) / "print" / "reportes";
    for (const auto& e : std::filesystem::directory_iterator(origen))
      std::filesystem::copy_file(e.path(), carpeta.Ruta() / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }

  std::string clave;  // this computer's and user's key
  std::vector<Recibido> recibidos;
};

// What a shell command writes on its standard output.
inline std::string SalidaDe(const std::string& comando) {
  std::string r;
  if (FILE* p = popen(comando.c_str(), "r")) {
    char b[4096];
    size_t n;
    while ((n = fread(b, 1, sizeof b, p)) > 0) r.append(b, n);
    pclose(p);
  }
  return r;
}

// The text of a PDF file as pdftotext lays it out.
inline std::string TextoPdf(const std::string& archivo) {
  return SalidaDe("pdftotext -layout '" + archivo + "' - 2>/dev/null");
}

}  // namespace prueba
