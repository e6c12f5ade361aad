// Fixtures of the numbering and accounting tests: the session's database
// fixture (a fresh demo database, gDB open on it, a scripted operator that
// fails the test on any prompt it was not told about) plus one-line builders
// of settings, talonarios, stored vouchers and entry lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "data/db_dll.h"
#include "tests/session/sesion_bd.h"
#include "voucher/ast.h"

namespace prueba {

// A column and its value for the row builders.
using Col = std::pair<const char*, Variant>;

class PruebaAst : public PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaSesion::SetUp();
    DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
    ast::gTalonarioActual = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(operador.SinPendientes()) << operador.Pendientes() << " respuestas sin usar";
    DB_Dll::ArchivoErrores(Variant(std::string()));
    PruebaSesion::TearDown();
  }

  // A row written straight into a table.
  void Fila(const std::string& tabla, std::initializer_list<Col> columnas) {
    std::string nombres, valores;
    for (const auto& [nombre, valor] : columnas) {
      nombres += std::string(nombres.empty() ? "" : ",") + "[" + nombre + "]";
      valores += std::string(valores.empty() ? "" : ",") +
                 (valor.EsNumero() ? DB_Dll::SQLValue(valor, "@") : DB_Dll::SQLValue(valor));
    }
    Ejecutar("INSERT INTO " + tabla + " (" + nombres + ") VALUES (" + valores + ")");
  }
  // A setting, replacing any row of the key.
  void Ajuste(const std::string& clave, const std::string& valor) {
    SinAjuste(clave);
    Fila("TA_CONFIGURACION", {{"CLAVE", clave}, {"VALOR", valor}});
  }
  void SinAjuste(const std::string& clave) {
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
  }
  // A talonario of `tc` for one letter: point of sale, range and next number
  // (a Null Variant leaves a column Null), plus other columns.
  void Talonario(const std::string& tc, int talonario, const std::string& letra, int sucursal,
                 const Variant& desde, const Variant& hasta, const Variant& ultimo,
                 std::initializer_list<Col> otras = {}) {
    Fila("V_TA_CPTE", {{"CODIGO", tc}, {"TALONARIO", talonario}, {"LETRAS", letra}});
    const std::string clave =
        " WHERE CODIGO = " + DB_Dll::SQLValue(tc) + " AND TALONARIO = " + std::to_string(talonario);
    const auto pon = [&](const std::string& columna, const Variant& v) {
      Ejecutar("UPDATE V_TA_CPTE SET [" + columna + "] = " +
               (v.IsNull()     ? std::string("NULL")
                : v.EsNumero() ? DB_Dll::SQLValue(v, "@")
                               : DB_Dll::SQLValue(v)) +
               clave);
    };
    pon(letra + "_SUC_DEFAULT", sucursal);
    pon(letra + "_NRO_DESDE", desde);
    pon(letra + "_NRO_HASTA", hasta);
    pon(letra + "_ULTIMO_NRO", ultimo);
    for (const auto& [columna, valor] : otras) pon(columna, valor);
  }
  // An entry line of a voucher.
  void LineaDeAsiento(const std::string& tc, const std::string& sucursal, const std::string& numero,
                      const std::string& letra, int secuencia, const std::string& cuenta,
                      const std::string& dh, const char* importe, int nroAsiento,
                      std::initializer_list<Col> otras = {}) {
    Fila("MV_ASIENTOS", {{"TC", tc},
                         {"SUCURSAL", sucursal},
                         {"NUMERO", numero},
                         {"LETRA", letra},
                         {"SECUENCIA", secuencia},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", dh},
                         {"IMPORTE", TipoImporte::FromTexto(importe)},
                         {"NUMERO ASIENTO", nroAsiento},
                         {"MES_OPERATIVO", 3},
                         {"PERIODO", 2024},
                         {"TIPO_REG", "VTAS"},
                         {"FECHA", "2024-03-15 00:00:00"}});
    const std::string clave =
        " WHERE TC = " + DB_Dll::SQLValue(tc) + " AND SUCURSAL = " + DB_Dll::SQLValue(sucursal) +
        " AND NUMERO = " + DB_Dll::SQLValue(numero) + " AND LETRA = " + DB_Dll::SQLValue(letra) +
        " AND SECUENCIA = " + std::to_string(secuencia);
    for (const auto& [columna, valor] : otras)
      Ejecutar("UPDATE MV_ASIENTOS SET [" + std::string(columna) + "] = " +
               (valor.IsNull()     ? std::string("NULL")
                : valor.EsNumero() ? DB_Dll::SQLValue(valor, "@")
                                   : DB_Dll::SQLValue(valor)) +
               clave);
  }
  // Rows of a table that a condition selects.
  long Cuenta(const std::string& tabla, const std::string& condicion = "1=1") {
    return static_cast<long>(
        Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoEntero());
  }
};

}  // namespace prueba
