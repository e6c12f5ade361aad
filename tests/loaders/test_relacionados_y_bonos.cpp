// A voucher's followers and an account's real charges; the bond cheque-book
// look-up: its statement per state, ticks with and without a selected row,
// annulled cheque books refused, the list turned into a quoted condition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaders/comprobantes_relacionados.h"
#include "loaders/frm_consulta_bonos.h"
#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

class Relacionados : public ConsultaPrueba {
 protected:
  ComprobantesRelacionados rel{ctx, srv};
};

TEST_F(Relacionados, ImporteYRelacionDeLosComprobantesEmitidosDesdeUnOrigen) {
  // Work order 30: two invoices issued from it (one of complement 1), one annulled.
  Venta("FC", "000100000090A", "C0001", "X",
        {{"TCORIGEN", "'OT'"}, {"COMPROBANTEORIGEN", "'000100000030X'"}, {"IMPORTE", "100.5"}});
  Venta("FC", "000100000091A", "C0001", "X",
        {{"TCORIGEN", "'OT'"},
         {"COMPROBANTEORIGEN", "'000100000030X'"},
         {"COMPLEMENTOORIGEN", "1"},
         {"IMPORTE", "200"}});
  Venta("FC", "000100000092A", "C0001", "X",
        {{"TCORIGEN", "'OT'"},
         {"COMPROBANTEORIGEN", "'000100000030X'"},
         {"COMPLEMENTOORIGEN", "2"},
         {"ANULADA", "1"},
         {"IMPORTE", "999"}});
  EXPECT_EQ(rel.ObtieneImporteCptesAsociados(" OT ", " 000100000030X "),
            TipoImporte::FromTexto("300.5"));
  EXPECT_EQ(rel.ObtieneImporteCptesAsociados("OT", "000100000010X"), TipoImporte());
  EXPECT_TRUE(rel.EstaRelacionadoAOtroComprobante("OT", "000100000030X", "1", false));
  EXPECT_FALSE(rel.EstaRelacionadoAOtroComprobante("OT", "000100000030X", "2", false));
  EXPECT_TRUE(rel.EstaRelacionadoAOtroComprobante("OT", "000100000030X", "2", true));
  EXPECT_FALSE(rel.EstaRelacionadoAOtroComprobante("OT", "000100000030X", "1' OR '1'='1", true));
  EXPECT_EQ(ComprobantesRelacionados::SentenciaAsociados("OT", "0001'X"),
            "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = 'OT' AND COMPROBANTEORIGEN "
            "= '0001''X' AND ANULADA = 0");
}

TEST_F(Relacionados, CargosRealesDeUnaCuenta) {
  EXPECT_EQ(rel.ImporteCargosReales("C0001"), TipoImporte());
  Inserta("V_MV_CargosAplicados", {{"CUENTA", "'C0001'"}, {"SALDO", "150.25"}});
  Inserta("V_MV_CargosAplicados", {{"CUENTA", "'C0001'"}, {"SALDO", "49.75"}});
  Inserta("V_MV_CargosAplicados", {{"CUENTA", "'C0004'"}, {"SALDO", "1000"}});
  EXPECT_EQ(rel.ImporteCargosReales(" C0001 "), TipoImporte(200));
  EXPECT_EQ(rel.ImporteCargosReales("C0001' OR ''='"), TipoImporte());

  struct Ventana : VentanaCargosReales {
    int veces = 0;
    std::string visto;
    void MuestraModal() override {
      ++veces;
      visto = Cliente + "|" + Matricula;
    }
  } ventana;
  rel.ControlDeCargosReales(ventana, "C0001", "AB123CD");
  EXPECT_EQ(ventana.veces, 1);
  EXPECT_EQ(ventana.visto, "C0001|AB123CD");
}

class Bonos : public ConsultaPrueba {
 protected:
  void SetUp() override {
    ConsultaPrueba::SetUp();
    const char* filas[][5] = {{"101", "C0001", "NULL", "NULL", "0"},
                              {"102", "C0001", "NULL", "NULL", "1"},
                              {"103", "C0001", "'FC'", "'000100000040A'", "0"},
                              {"104", "C0004", "NULL", "NULL", "0"}};
    for (const auto& f : filas)
      Inserta("V_MV_BONOS", {{"IDTIPOBONO", "'   1'"},
                             {"IDBONO", L(f[0])},
                             {"CUENTA", L(f[1])},
                             {"DESCRIPCIONCUENTA", "'KIOSCO'"},
                             {"FECHACARGA", "'2026-12-01 00:00:00'"},
                             {"DESDE", "1"},
                             {"HASTA", "50"},
                             {"TOTAL", "5000"},
                             {"TC", f[2]},
                             {"IDCOMPROBANTE", f[3]},
                             {"ANULADO", f[4]}});
  }
  std::vector<std::string> Elige(const std::string& cuenta, bool pendientes, bool facturadas,
                                 std::function<void(frmConsultaBONOS&)> accion) {
    host.AlMostrarModal("frmConsultaBONOS",
                        [accion](Formulario& f) { accion(dynamic_cast<frmConsultaBONOS&>(f)); });
    ConsultaBonos c(ctx, srv);
    return c.Elige(cuenta, "", pendientes, facturadas);
  }
  static std::vector<std::string> Lista(frmConsultaBONOS& f) {
    std::vector<std::string> l;
    for (const ElementoLista& e : f.Ctrl("ListView1").ListItems()) l.push_back(e.SubItems[0]);
    return l;
  }
};

TEST_F(Bonos, EstadoCuentaYTipoEnLaSentencia) {
  std::vector<std::string> vistos;
  std::string sentencia, titulo;
  Elige(" C0001 ", true, false, [&](frmConsultaBONOS& f) {
    vistos = Lista(f);
    sentencia = f.UltimaSentencia();
    titulo = f.Caption();
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EXPECT_EQ(vistos, (std::vector<std::string>{"102", "101"}));
  EXPECT_EQ(titulo, "Consulta de Chequeras de Bonos Pendientes de Facturar");
  EXPECT_EQ(sentencia,
            " SELECT FECHACARGA, CUENTA , DESCRIPCIONCUENTA, IDBONO,DESDE, HASTA, TOTAL, ANULADO "
            "FROM V_MV_BONOS WHERE  IDTIPOBONO='   1' and  TC is null and idcomprobante is null  "
            "AND cuenta='C0001' ORDER BY IDBONO DESC");
  Elige("", false, true, [&](frmConsultaBONOS& f) {
    vistos = Lista(f);
    titulo = f.Caption();
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EXPECT_EQ(vistos, (std::vector<std::string>{"103"}));
  EXPECT_EQ(titulo, "Consulta de Chequeras de Bonos Facturados");
  Elige("", false, false, [&](frmConsultaBONOS& f) {
    vistos = Lista(f);
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EXPECT_EQ(vistos, (std::vector<std::string>{"104", "103", "102", "101"}));
  // An account with an apostrophe is a value, not SQL.
  Elige("C0001' OR ''='", false, false, [&](frmConsultaBONOS& f) {
    vistos = Lista(f);
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EXPECT_TRUE(vistos.empty());
}

TEST_F(Bonos, TildadasSinFilaSeleccionadaYAnuladasRechazadas) {
  Inserta("V_MV_BONOS", {{"IDTIPOBONO", "'   1'"}, {"IDBONO", "'105'"}, {"CUENTA", "'C0001'"}});
  // List: 105, 102 (annulled), 101. Ticks on 105 and 101, nothing selected.
  auto elegidos = Elige("C0001", true, false, [](frmConsultaBONOS& f) {
    auto& e = f.Ctrl("ListView1").ListItems();
    e[0].Checked = true;
    e[2].Checked = true;
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EXPECT_EQ(elegidos, (std::vector<std::string>{"105", "101"}));
  EXPECT_EQ(CondicionBonos(elegidos), "IN ('105','101')");
  EXPECT_EQ(CondicionBonos({"1'); DELETE FROM V_MV_BONOS; --"}),
            "IN ('1''); DELETE FROM V_MV_BONOS; --')");
  EXPECT_EQ(CondicionBonos({}), "IN (NULL)");

  // An annulled cheque book ticked: told, the window stays; cleared, accepted.
  bool seguiaAbierta = false;
  operador.Responde(msg::OK, "anulada");
  elegidos = Elige("C0001", true, false, [&](frmConsultaBONOS& f) {
    auto& e = f.Ctrl("ListView1").ListItems();
    e[1].Checked = true;
    f.Pulsa(f.Ctrl("CmdAceptar"));
    seguiaAbierta = f.Cargado() && f.OUT_NroComprobante.empty();
    e[1].Checked = false;
    e[0].Selected = true;
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EXPECT_TRUE(seguiaAbierta);
  EXPECT_EQ(elegidos, (std::vector<std::string>{"105"}));
  ASSERT_EQ(operador.Mostrados().size(), 1u);
  EXPECT_EQ(operador.Mostrados()[0].texto,
            "La chequera 102 está anulada: no se puede facturar. Quite su marca para continuar.");

  // Accepting with nothing ticked or selected, or cancelling, chooses nothing.
  EXPECT_TRUE(Elige("C0001", true, false, [](frmConsultaBONOS& f) {
                f.Pulsa(f.Ctrl("CmdAceptar"));
              }).empty());
  EXPECT_TRUE(Elige("C0001", true, false, [](frmConsultaBONOS& f) {
                f.Ctrl("ListView1").ListItems()[0].Checked = true;
                f.Pulsa(f.Ctrl("CmdCancelar"));
              }).empty());
}

TEST_F(Bonos, DibujosYOrden) {
  Elige("C0001", true, false, [](frmConsultaBONOS& f) {
    auto& e = f.Ctrl("ListView1").ListItems();
    EXPECT_EQ(e[0].Icono, "etiqueta:Anulado");
    EXPECT_EQ(e[1].Icono, "etiqueta:BONO");
    EXPECT_EQ(e[1].Text, "01/12/2026");
    EXPECT_EQ(frmConsultaBONOS::ObtieneIndiceImagen("xyz"),
              frmConsultaBONOS::ObtieneIndiceImagen("generico"));
    f.Ctrl("ListView1").ColumnClick(2);  // descending: as listed
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"102", "101"}));
    f.Ctrl("ListView1").ColumnClick(2);
    EXPECT_EQ(Lista(f), (std::vector<std::string>{"101", "102"}));
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
}

}  // namespace
}  // namespace prueba
