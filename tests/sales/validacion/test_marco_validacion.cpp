// The frame of the field validation: the company's VAT condition, the
// required header fields, a box without a rule, the quiet mode of loads, a
// failure inside a rule, and a refusal written into the line in bar-code mode.
#include <gtest/gtest.h>

#include <string>

#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/validacion/validacion_prueba.h"
#include "voucher/columnas_grilla.h"

namespace {

class MarcoValidacion : public prueba::Validacion {};

TEST_F(MarcoValidacion, SinCondicionDeIvaDeLaEmpresaSeRechazaTodoCampo) {
  f->CondicionIvaEmpresa = "";
  for (const char* campo : {"CodigoPostal", "TELEFONO", "CUENTA"}) {
    operador.Responde(msg::OK, "No se ha Informado la Condición de Iva de la empresa");
    EXPECT_FALSE(Valida(campo, "")) << campo;
  }
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(MarcoValidacion, LosCamposRequeridosNoQuedanVacios) {
  for (const char* campo :
       {"CUENTA", "SUCURSAL", "NUMERO", "LETRA", "Nombre", "DOMICILIO", "LOCALIDAD", "CONDICIONIVA",
        "DOCUMENTOTIPO", "IDCOND_CPRA_VTA", "CLASEPR", "IdMotivoVta"}) {
    for (const char* vacio : {"", "    "}) {
      const std::string enCaja = f->Campo(campo).DataField();
      operador.Responde(msg::OK, "Se debe informar el Campo: " + enCaja);
      EXPECT_FALSE(Valida(campo, vacio)) << campo;
      EXPECT_TRUE(operador.SinPendientes()) << campo;
    }
  }
  // Fields whose names only look alike are not required.
  for (const char* campo : {"SucursalCuenta", "DOCUMENTONUMERO", "AP_NUMERO", "AP_SUCURSAL",
                            "CodigoPostal", "TELEFONO", "IdVendedor"})
    EXPECT_TRUE(Valida(campo, "")) << campo;
  // The re-check of the voucher enforces them too.
  f->Revalidando = true;
  operador.Responde(msg::OK, "Se debe informar el Campo: ");
  EXPECT_FALSE(Valida("LETRA", ""));
}

TEST_F(MarcoValidacion, UnaCajaSinCampoNiReglaSeAcepta) {
  Control& caja = f->Ctrl("TxtAux3");
  caja.SetDataField("");
  caja.SetText("cualquier cosa ' ; --");
  f->CampoValida(caja);
  EXPECT_FALSE(f->CampoConError);
  EXPECT_EQ(f->Tag(), caja.Tag());
}

TEST_F(MarcoValidacion, CargandoLineasLosRechazosNoSeMuestran) {
  f->ValidacionSilenciosa = true;
  EXPECT_FALSE(Valida("CUENTA", ""));
  EXPECT_FALSE(Valida("CLASEPR", "9"));
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
}

TEST_F(MarcoValidacion, UnaFallaDentroDeUnaReglaRechazaElCampoYSeInforma) {
  int llamadas = 0;
  // The fiscal printer's set-up fails while the account is checked.
  f->Servicios.LeeImpresoraFiscal = [&]() -> bool {
    ++llamadas;
    throw ErrorEjecucion(8020, "El puerto no responde", "ImpresoraFiscal");
  };
  operador.Responde(msg::Retry, "El puerto no responde");
  operador.Responde(msg::Abort, "El puerto no responde");
  EXPECT_FALSE(Valida("CUENTA", "C0001")) << "a failure never lets the field through";
  EXPECT_EQ(llamadas, 2) << "Retry runs the rule again";
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NE(Mostrado().find("CAMPO_VALIDA"), std::string::npos) << Mostrado();

  // While lines are loaded the failure refuses without a box.
  f->ValidacionSilenciosa = true;
  const size_t antes = operador.Mostrados().size();
  EXPECT_FALSE(Valida("CUENTA", "C0001"));
  EXPECT_EQ(operador.Mostrados().size(), antes);
}

TEST_F(MarcoValidacion, EnModoCodigoDeBarrasElRechazoSeDiceSoloEnSuAviso) {
  // With and without bar-code mode the box tells it; the line's description
  // and the refused cell stay as they were.
  for (int codigoDeBarras : {1, 0}) {
    SCOPED_TRACE(codigoDeBarras);
    f->Ctrl("ChkCodigoBarra").SetValue(codigoDeBarras);
    Grilla& g = Articulos();
    g.SetTextMatrix(1, ColArticulos::Descripcion, "YERBA MATE SUAVE 500 G");
    operador.Responde(msg::OK, "Debe ingresar un valor numerico");
    EXPECT_FALSE(ValidaArticulo(1, ColArticulos::Cantidad, "Cantidad", "dos"));
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(Celda(1, ColArticulos::Descripcion), "YERBA MATE SUAVE 500 G");
    EXPECT_EQ(g.ColorTextoCelda(1, ColArticulos::Cantidad), 0);
    EXPECT_EQ(g.ColorFondoCelda(1, ColArticulos::Cantidad), 0);
    EXPECT_FALSE(g.NegritaCelda(1, ColArticulos::Cantidad));
  }
}

}  // namespace
