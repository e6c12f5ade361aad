// Fixture of the voucher-save tests: a copy of the demo database with gDB
// open on it and a scripted operator, the session values of a demo sale, the
// save of a voucher built by venta_prueba.h, and small readers of what was
// stored.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/db_dll.h"
#include "save/grabacion_venta.h"
#include "tests/save/venta_prueba.h"
#include "tests/session/sesion_bd.h"

namespace prueba {

class PruebaGrabacion : public PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaSesion::SetUp();
    PreparaSesionVenta();
  }

  // Saves `v` with the services given; keeps what the save composed.
  ResultadoGrabacion Graba(VentaPrueba& v, ServiciosGrabacion s = {}) {
    GrabacionVenta g(v.estado, v.totales, v.servicios, v.articulos, v.otros, v.pagos, std::move(s));
    ResultadoGrabacion r = g.ActualizarDatos();
    sentencias = g.Sentencias();
    lote = g.Lote();
    return r;
  }

  // A count of rows, and one value, of the main database.
  long long Cuenta(const std::string& tabla, const std::string& condicion = "1 = 1") {
    return static_cast<long long>(
        Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoDoble());
  }
  // The next number the talonario of a type and letter gives.
  long long Siguiente(const std::string& tc, const std::string& letra) {
    return static_cast<long long>(
        Valor("SELECT " + letra +
              "_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = " + DB_Dll::SQLValue(tc))
            .ComoDoble());
  }
  // Rows that belong to a stored voucher, in every table the save writes.
  long long FilasDe(const std::string& tc, const std::string& clave) {
    const std::string t = DB_Dll::SQLValue(tc), k = DB_Dll::SQLValue(clave);
    return Cuenta("V_MV_CPTE", "TC = " + t + " AND IDCOMPROBANTE = " + k) +
           Cuenta("V_MV_CPTEINSUMOS", "TC = " + t + " AND IDCOMPROBANTE = " + k) +
           Cuenta("V_MV_STOCK", "TC = " + t + " AND IDCOMPROBANTE = " + k) +
           Cuenta("MV_ASIENTOS", "TC = " + t + " AND SUCURSAL || NUMERO || LETRA = " + k) +
           Cuenta("MV_APLICACION", "(TC = " + t + " AND IDCOMPROBANTE = " + k +
                                       ") OR (TCO_ORIGEN = " + t +
                                       " AND IDCOMPROBANTE_ORIGEN = " + k + ")");
  }
  // Every row a save writes, whatever voucher: vouchers, lines, stock, entries, applications.
  long long FilasGrabadas() {
    return Cuenta("V_MV_CPTE") + Cuenta("V_MV_CPTEINSUMOS") + Cuenta("V_MV_CPTE_OBSERV") +
           Cuenta("MV_ASIENTOS") + Cuenta("MV_APLICACION") + Cuenta("V_MV_STOCK") +
           Cuenta("V_MV_CPTEACCIONES") + Cuenta("MA_CLAVEPIN");
  }

  std::vector<std::string> sentencias;
  std::string lote;
};

}  // namespace prueba
