// The voucher picker's fixture: the demo database with its vouchers cleared
// and a small set of stored vouchers of every kind the picker lists, the
// server's clock fixed on 15/12/2026.
#pragma once

#include <string>
#include <vector>

#include "loaders/frm_cons_comprobantes.h"
#include "platform/fecha.h"
#include "tests/loaders/carga_prueba.h"

namespace prueba {

class ConsultaPrueba : public CargaPrueba {
 protected:
  void SetUp() override {
    CargaPrueba::SetUp();
    Fecha::FijaReloj([] { return Fecha(2026, 12, 15, 10, 0, 0); });
    for (const char* t : {"V_MV_CPTE", "C_MV_CPTE", "MV_ASIENTOS", "V_MV_STOCK", "MV_APLICACION",
                          "V_MV_CPTETERCEROS", "V_MV_BONOS"})
      Ejecutar(std::string("DELETE FROM ") + t);
    Inserta(
        "MA_CUENTAS",
        {{"CODIGO", "'PX001'"}, {"DESCRIPCION", "'PROVEEDOR DE PRUEBA'"}, {"TIPOCUENTA", "'P'"}});
    Vouchers();
    // The settings the picker reads, as a shop without them has them.
    for (const char* clave : {"UsaRemitoContado", "EntregaParcialRemito", "FacturaNPPreparadas"})
      Ajuste(clave, "NO");
    Ajuste("VigenciaPresupuestos", "0");
    Ajuste("NPSinAprobar", "SI");
  }
  void TearDown() override {
    Fecha::FijaReloj({});
    CargaPrueba::TearDown();
  }

  void Venta(const std::string& tc, const std::string& id, const std::string& cuenta,
             const std::string& nombre, std::initializer_list<Col> extra = {}) {
    Inserta("V_MV_CPTE", Junta({{"TC", L(tc)},
                                {"IDCOMPROBANTE", L(id)},
                                {"IDCOMPLEMENTO", "0"},
                                {"CUENTA", L(cuenta)},
                                {"NOMBRE", L(nombre)},
                                {"FECHA", "'2026-12-01 00:00:00'"},
                                {"IMPORTE", "1210"}},
                               extra));
  }
  void Compra(const std::string& tc, const std::string& id, std::initializer_list<Col> extra = {}) {
    Inserta("C_MV_CPTE", Junta({{"TC", L(tc)},
                                {"IDCOMPROBANTE", L(id)},
                                {"CUENTA", "'PX001'"},
                                {"NOMBRE", "'PROVEEDOR DE PRUEBA'"},
                                {"FECHA", "'2026-12-02 00:00:00'"},
                                {"IMPORTE", "500"}},
                               extra));
  }

  void Vouchers() {
    // Delivery notes: two pending (one lent), one finalised, one annulled.
    Venta(
        "RM", "000100000001R", "C0001", "KIOSCO EL PROGRESO",
        {{"Observaciones", "'ENTREGA MANANA'"}, {"FechaHora_Grabacion", "'2026-12-01 09:30:00'"}});
    Venta("RM", "000100000002R", "C0004", "D'ANGELO 50% SA", {{"EnComodato", "1"}});
    Venta("RM", "000100000003R", "C0001", "KIOSCO EL PROGRESO", {{"FINALIZADA", "1"}});
    Venta("RM", "000100000004R", "C0001", "KIOSCO EL PROGRESO", {{"ANULADA", "1"}});
    // Orders: one prepared, one not, one finalised.
    Venta("NP", "000100000010X", "C0001", "KIOSCO EL PROGRESO",
          {{"FechaPreparacion", "'2026-12-02 00:00:00'"}});
    Venta("NP", "000100000011X", "C0001", "KIOSCO EL PROGRESO");
    Venta("NP", "000100000012X", "C0001", "KIOSCO EL PROGRESO", {{"FINALIZADA", "1"}});
    // Quotations: a recent approved one and an old one not approved.
    Venta("PR", "000100000020X", "C0001", "KIOSCO EL PROGRESO",
          {{"APROBADO", "1"}, {"FECHA", "'2026-12-10 00:00:00'"}, {"Comentarios", "'OBRA'"}});
    Venta("PR", "000100000021X", "C0004", "D'ANGELO 50% SA", {{"FECHA", "'2026-10-01 00:00:00'"}});
    // Work orders: one finished, one already invoiced.
    Venta("OT", "000100000030X", "C0001", "KIOSCO EL PROGRESO", {{"FINALIZADA", "1"}});
    Venta("OT", "000100000031X", "C0001", "KIOSCO EL PROGRESO", {{"FINALIZADA", "1"}});
    // Invoices: an advance not applied, and the invoice of the second work order.
    Venta("FC", "000100000040A", "C0001", "KIOSCO EL PROGRESO", {{"Anticipo", "1"}});
    Venta("FC", "000100000041A", "C0004", "D'ANGELO 50% SA",
          {{"TCORIGEN", "'OT'"}, {"COMPROBANTEORIGEN", "'000100000031X'"}});
    Venta("FP", "000100000050X", "C0001", "KIOSCO EL PROGRESO");
    // Purchases: orders (approved with guarantee, approved, not approved), an
    // invoice and a pending delivery note.
    Compra("OC", "000100000060X",
           {{"APROBADO", "1"}, {"Garantia", "1"}, {"Comentarios", "'URGENTE'"}});
    Compra("OC", "000100000061X", {{"APROBADO", "1"}});
    Compra("OC", "000100000062X");
    Compra("FCC", "000100000070A");
    Compra("RMC", "000100000071R");
    // A supplier's credit note entry: its head line and a second line.
    for (const char* sec : {"1", "2"})
      Inserta("MV_ASIENTOS", {{"TC", "'NCPE'"},
                              {"SUCURSAL", "'0001'"},
                              {"NUMERO", "'00000080'"},
                              {"LETRA", "'X'"},
                              {"SECUENCIA", sec},
                              {"CUENTA", "'PX001'"},
                              {"DETALLE", "'DEVOLUCION'"},
                              {"IMPORTE", "100"},
                              {"CONCILIADO", "0"},
                              {"FECHA", "'2026-12-03 00:00:00'"}});
    Inserta(
        "V_MV_CPTETERCEROS",
        {{"FECHA", "'2026-12-04 00:00:00'"}, {"TC", "'FC'"}, {"IDCOMPROBANTE", "'000200000001A'"}});
    // The first delivery note went by carrier and was invoiced.
    Inserta("V_MV_STOCK", {{"TC", "'RM'"},
                           {"IDCOMPROBANTE", "'000100000001R'"},
                           {"Fecha", "'2026-12-01 00:00:00'"},
                           {"IDARTICULO", "'1001'"},
                           {"CANTIDAD", "-1"},
                           {"CuentaProveedor", "'C0001'"},
                           {"IDVIAJE", "'TTE'"},
                           {"Revisado", "0"}});
    Inserta("MV_APLICACION", {{"TC", "'FC'"},
                              {"SUCURSAL", "'0001'"},
                              {"NUMERO", "'00000040'"},
                              {"LETRA", "'A'"},
                              {"TCO_ORIGEN", "'RM'"},
                              {"SUCURSAL_ORIGEN", "'0001'"},
                              {"NUMERO_ORIGEN", "'00000001'"},
                              {"LETRA_ORIGEN", "'R'"},
                              {"IMPORTE", "100"}});
  }

  // The picker of `tc` with `filtro`, loaded (its first query run) but not shown.
  std::unique_ptr<FrmConsComprobantes> Abre(const std::string& tc, const std::string& filtro = {}) {
    auto f = std::make_unique<FrmConsComprobantes>(ctx, srv);
    f->TC = tc;
    f->filtro = filtro;
    f->Carga();
    return f;
  }
  // The first cell that names each listed voucher (the row text for "T3").
  static std::vector<std::string> Claves(FrmConsComprobantes& f) {
    std::vector<std::string> claves;
    for (const ElementoLista& e : f.Ctrl("ListView1").ListItems()) {
      if (IgualesSinCaso(f.Vista().TC, "OC"))
        claves.push_back(e.SubItems.size() > 1 ? e.SubItems[1] : "");
      else if (IgualesSinCaso(f.Vista().TC, "T3"))
        claves.push_back(e.Text);
      else
        claves.push_back(e.SubItems.empty() ? "" : e.SubItems[0]);
    }
    return claves;
  }
};

}  // namespace prueba
