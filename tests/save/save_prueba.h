// Fixtures of the save-writer tests: the session fixture's database with gDB
// open and a scripted operator, a sales-screen snapshot with every header
// field a writer reads, the totals of a voucher, and the run of a statement
// list as one batch in a transaction.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/db_dll.h"
#include "save/escritores_venta.h"
#include "session/globales.h"
#include "tests/session/sesion_bd.h"
#include "voucher/cls_totales.h"

namespace prueba {

class PruebaEscritores : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    gUnidadNegocio = "   1";
    gUsuarioActual = "ana";
    gCaja = "1";
    gPeriodo = 2026;
    const char* campos[][2] = {{"FECHA", "15/03/2026"},
                               {"CUENTA", "C0001"},
                               {"SucursalCuenta", "0"},
                               {"NOMBRE", "KIOSCO EL PROGRESO"},
                               {"DOMICILIO", "CAFFERATA 702"},
                               {"LOCALIDAD", "ROSARIO"},
                               {"CODIGOPOSTAL", "2000"},
                               {"IDPROVINCIA", "21"},
                               {"CONCEPTO", ""},
                               {"TELEFONO", "0341-4504767"},
                               {"DOCUMENTOTIPO", "80"},
                               {"DOCUMENTONUMERO", "30-71234567-1"},
                               {"CLASEPR", "1"},
                               {"IdMotivoVta", "1"},
                               {"IdVendedor", "1"},
                               {"IdDeposito", "1"},
                               {"IdLista", "1"},
                               {"Devoluciones", "0"},
                               {"NroComprobanteAsociado", ""},
                               {"SUCURSAL", "0001"},
                               {"NUMERO", "00000045"},
                               {"LETRA", "A"},
                               {"AP_Sucursal", ""},
                               {"AP_Numero", ""},
                               {"AP_Letra", ""}};
    for (const auto& c : campos) estado.FijaCampo(c[0], c[1]);
    estado.TipoComprobante = "FC";
    estado.AlicIvaGeneral = 21;
    totales.mServiciosSinIVA = TipoImporte(0);
    totales.mRepuestosSinIVA = TipoImporte(100);
    totales.mOtrosSinIVA = TipoImporte(0);
    totales.mNetoGravado = TipoImporte(100);
    totales.mImporteIVA = TipoImporte(21);
    totales.mAlicIVA = "21";
    totales.mAlicIVARec = "10,5";
    totales.mAlicIVA2 = "0";
    totales.mTotal = TipoImporte(121);
  }

  // Runs the non-empty entries of a statement list as one batch.
  void Corre(const std::vector<std::string>& lista) {
    std::string lote = "BEGIN TRANSACTION \r";
    for (const std::string& s : lista)
      if (!s.empty()) lote += s + "\r";
    lote += "COMMIT TRANSACTION";
    ASSERT_TRUE(gDB().EjecutaConsultaSQL(lote)) << gDB().ErrorUltimaEjecucion().Description << "\n"
                                                << lote;
    ASSERT_EQ(gDB().gCnn.Errors.Count(), 0) << gDB().gCnn.Errors.Item(0).Description << "\n"
                                            << lote;
  }
  // The list's entries, empty ones written as "".
  static std::string Forma(const std::vector<std::string>& lista) {
    std::string r;
    for (const std::string& s : lista) r += s.empty() ? "[]" : "[" + s.substr(0, 20) + "]";
    return r;
  }

  EstadoVenta estado;
  clsTotales totales{AjustesTotales{}};
  EscritoresVenta w{estado, totales};
};

}  // namespace prueba
