// The occasional-customer form driven as the sales screen and the operator
// do: codes checked against their tables, the registry filling the boxes,
// the keys, the habitual and occasional commands and the accounts they add
// (one transaction each, the code taken only on success), the certificate.
#include <gtest/gtest.h>

#include "fiscal/afip/frmclieventual.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/session/sesion_prueba.h"
#include "tests/support/valores_ajuste.h"

namespace {

using prueba::kValoresSi;
using prueba::PruebaAfip;
using prueba::ValorGuardado;

class ClienteEventual : public PruebaAfip {
 protected:
  void SetUp() override {
    PruebaAfip::SetUp();
    Configura("UsaFCElectronica", "SI");
    Ejecutar(
        "INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'RESPONSABLE INSCRIPTO'), "
        "('   3', 'CONSUMIDOR FINAL'), ('   5', 'MONOTRIBUTO')");
    Ejecutar(
        "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('  21', 'SANTA FE'), "
        "('03', 'CATAMARCA'), ('   1', 'BUENOS AIRES')");
    // A chart of accounts of levels 1, 1, 2: customer codes 1101, 1102 ...
    Configura("Digitos_Capitulo", "1");
    Configura("Digitos_SubCapitulo", "1");
    Configura("Digitos_Rubro", "2");
    gTituloClientes = "11";
    gTituloProveedores = "21";
    f = std::make_unique<FrmCliEventual>();
    f->esCliente = true;
  }
  void TearDown() override {
    f.reset();
    PruebaAfip::TearDown();
  }
  std::string Texto(const char* campo) { return f->Caja(campo).Text(); }
  std::string Proceso() { return f->Ctrl("LblProceso").Caption(); }
  std::string Adic(const std::string& columna, const std::string& codigo) {
    return Valor("SELECT " + columna + " FROM MA_CUENTASADIC WHERE CODIGO = '" + codigo + "'")
        .ComoTexto();
  }

  std::unique_ptr<FrmCliEventual> f;
};

TEST_F(ClienteEventual, AlCargarLaCondicionDeIvaYLosTitulos) {
  EXPECT_EQ(Texto("IVA"), "1");
  EXPECT_EQ(f->Detalle("IVA")->Caption(), "RESPONSABLE INSCRIPTO");
  EXPECT_EQ(Texto("DOCUMENTOTIPO"), "80");
  EXPECT_EQ(f->Caption(), "Cliente | Cliente Eventual");
  EXPECT_EQ(f->Ctrl("CmdAceptar").Caption(), "[F2] Cliente Habitual");
  EXPECT_EQ(f->Ctrl("CmdEventual").Caption(), "[F3] Cliente Eventual");

  FrmCliEventual proveedor;
  proveedor.Caja("IVA");
  EXPECT_EQ(proveedor.Caption(), "Carga de Datos de Proveedores");
  EXPECT_EQ(proveedor.Ctrl("CmdAceptar").Caption(), "[F2] Proveedor Habitual");
}

TEST_F(ClienteEventual, CodigosQueNoExisten) {
  struct Caso {
    const char* campo;
    const char* valor;
    const char* aviso;
  } casos[] = {{"PROVINCIA", "99", "La Provincia ingresada no existe"},
               {"IVA", "8", "La condicion de Iva ingresada no existe"},
               {"DOCUMENTOTIPO", "44", "El tipo de documento ingresado no existe"}};
  for (const Caso& c : casos) {
    f->Caja(c.campo).SetText(c.valor);
    f->CampoValida(f->Caja(c.campo));
    EXPECT_TRUE(f->Error());
    EXPECT_EQ(Proceso(), c.aviso);
    EXPECT_EQ(f->Detalle(c.campo)->Caption(), "...");
  }
  // Condition 3 takes document type 3 with it.
  f->Caja("IVA").SetText("3");
  f->CampoValida(f->Caja("IVA"));
  EXPECT_FALSE(f->Error());
  EXPECT_EQ(Texto("DOCUMENTOTIPO"), "3");
  EXPECT_EQ(f->Detalle("IVA")->Caption(), "CONSUMIDOR FINAL");
}

TEST_F(ClienteEventual, ElPadronLlenaLasCajas) {
  f->Caja("NUMERO_DOCUMENTO").SetText("20-30111222-0");
  f->Caja("FANTASIA").SetText("LA ESQUINA");
  f->CmdValidaCuit_Click();
  EXPECT_EQ(Texto("CONTACTO"), "GOMEZ ANA MARIA");
  EXPECT_EQ(Texto("CALLE"), "SAN MARTIN 123");
  EXPECT_EQ(Texto("LOCALIDAD"), "ROSARIO");
  EXPECT_EQ(Texto("CPOSTAL"), "2000");
  EXPECT_EQ(Texto("NUMERO_DOCUMENTO"), "20301112220");
  EXPECT_EQ(Texto("PROVINCIA"), "21");
  EXPECT_EQ(f->Detalle("PROVINCIA")->Caption(), "SANTA FE");
  EXPECT_EQ(Texto("IVA"), "5");
  EXPECT_EQ(f->Detalle("IVA")->Caption(), "MONOTRIBUTO");
  EXPECT_EQ(Texto("FANTASIA"), "LA ESQUINA");
  EXPECT_EQ(Proceso(), "...");
}

TEST_F(ClienteEventual, CuitInvalidoYRegistroQueRechaza) {
  f->Caja("NUMERO_DOCUMENTO").SetText("20-30111222-5");
  f->Caja("CONTACTO").SetText("TIPEADO");
  f->CmdValidaCuit_Click();
  EXPECT_EQ(Proceso(), "El Cuit Informado no es válido!");
  EXPECT_EQ(sim->Logins(), 0);
  // A person the registry does not know: its box, and the boxes keep what they held.
  f->Caja("NUMERO_DOCUMENTO").SetText("20111111112");
  f->Caja("CALLE").SetText("MITRE 10");
  operador.Responde(msg::OK, "No existe persona con ese Id");
  f->CmdValidaCuit_Click();
  EXPECT_EQ(Texto("CONTACTO"), "TIPEADO");
  EXPECT_EQ(Texto("CALLE"), "MITRE 10");
  EXPECT_EQ(Texto("IVA"), "1");
  EXPECT_EQ(Proceso(), "Server: No existe persona con ese Id");
  // The registry out of reach: its text in the label and in a box titled "Atencion".
  sim->ProgramaFalla(SimuladorAfip::Servicio::Padron, SimuladorAfip::Falla::Demora);
  operador.Responde(msg::OK, "Error al intentar obtener los datos del sitio");
  f->CmdValidaCuit_Click();
  EXPECT_EQ(operador.Ultimo().titulo, "Atencion");
  EXPECT_EQ(Texto("CONTACTO"), "TIPEADO");
}

// F7 with no number typed asks the registry nothing: it says the number is
// not valid, as for a wrong check digit, instead of the registry's error 13.
// The demo's document types: code 1 is no CUIT type, so the check digit
// alone would let an empty number through.
TEST_F(ClienteEventual, SinNumeroNoSeConsulta) {
  Ejecutar("DELETE FROM TA_TIPODOCUMENTO WHERE Codigo IN ('   1', '   3')");
  for (const char* numero : {"", "   ", "...", "20-ABC"}) {
    SCOPED_TRACE(std::string("[") + numero + "]");
    f->Caja("NUMERO_DOCUMENTO").SetText(numero);
    f->CmdValidaCuit_Click();
    EXPECT_EQ(Proceso(), "El Cuit Informado no es válido!");
    EXPECT_EQ(sim->Logins(), 0);
    EXPECT_TRUE(operador.Mostrados().empty());
  }
}

TEST_F(ClienteEventual, UnDniSeConsultaComoDni) {
  f->Caja("NUMERO_DOCUMENTO").SetText("30.111.222");
  f->CmdValidaCuit_Click();
  EXPECT_EQ(Texto("CONTACTO"), "GOMEZ ANA MARIA");
  EXPECT_EQ(Texto("NUMERO_DOCUMENTO"), "30111222");
  EXPECT_EQ(sim->Pedidos("getIdPersonaListByDocumento"), 1);
}

TEST_F(ClienteEventual, ProvinciasDelPadron) {
  EXPECT_EQ(f->CodProvincia("12"), "21");
  EXPECT_EQ(f->CodProvincia("2"), "03");  // stored with a leading zero
  EXPECT_EQ(f->CodProvincia("1"), "1");
  EXPECT_EQ(f->CodProvincia("15"), "");
  EXPECT_EQ(f->CodProvincia("7"), "");  // Mendoza, 12, is not in this table
  EXPECT_EQ(f->CodProvincia("x'"), "");
}

// The setting is read as stored: a blank around SI makes another value.
TEST_F(ClienteEventual, ElAjusteQueProhibeElAltaSeLeeComoEstaGuardado) {
  for (const ValorGuardado& c : kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Cambia("AltaClientesSoloEventuales", c.valor);
    f->Ctrl("CmdAceptar").SetEnabled(true);
    f->Activate();
    EXPECT_EQ(f->Ctrl("CmdAceptar").Enabled(), !c.si);
  }
}

// The setting that forbids habitual customers stops F2 as it stops the button.
TEST_F(ClienteEventual, F2NoAgregaSiElAjusteLoProhibe) {
  Configura("AltaClientesSoloEventuales", "si");
  f->Caja("CONTACTO").SetText("NUEVO");
  f->Caja("NUMERO_DOCUMENTO").SetText("20301112220");
  f->Activate();
  EXPECT_FALSE(f->Ctrl("CmdAceptar").Enabled());
  EXPECT_EQ(Proceso(), "segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");
  f->PulsaTecla(tecla::F2);
  EXPECT_FALSE(f->Aceptar);
  EXPECT_EQ(Filas("MA_CUENTAS"), 0);
  Cambia("AltaClientesSoloEventuales", "NO");
  f->Ctrl("CmdAceptar").SetEnabled(true);
  f->PulsaTecla(tecla::F2);
  EXPECT_TRUE(f->Aceptar);
  EXPECT_EQ(f->gCodigo, "1101");
}

// Run as one of the programs whose button is disabled by their name, F2
// still adds the habitual account: the key runs the command, whatever the
// button.
TEST_F(ClienteEventual, F2AgregaAunqueElNombreDelProgramaDeshabiliteElBoton) {
  auto& programas = FrmCliEventual::ProgramasSinAltaHabitual();
  struct Restaura {
    std::vector<std::string>& lista;
    std::vector<std::string> antes = lista;
    ~Restaura() { lista = antes; }
  } restaura{programas};
  programas.push_back(NombrePrograma());
  f->Caja("CONTACTO").SetText("NUEVO");
  f->Caja("NUMERO_DOCUMENTO").SetText("20301112220");
  f->Activate();
  EXPECT_FALSE(f->Ctrl("CmdAceptar").Enabled());
  EXPECT_EQ(Proceso(), "...");  // disabled without a message
  f->PulsaTecla(tecla::F2);
  EXPECT_TRUE(f->Aceptar);
  EXPECT_EQ(f->gCodigo, "1101");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1101'").ComoTexto(), "NUEVO");
}

TEST_F(ClienteEventual, ClienteHabitualEnUnaTransaccion) {
  f->Caja("CONTACTO").SetText("O'BRIEN HNOS");
  f->Caja("FANTASIA").SetText("LA ESQUINA");
  f->Caja("NUMERO_DOCUMENTO").SetText("20-30111222-0");
  f->Caja("CALLE").SetText(std::string(60, 'C'));
  f->Caja("PROVINCIA").SetText("21");
  f->AgregarCliente(false);
  EXPECT_EQ(f->gCodigo, "1101");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = '1101'").ComoTexto(),
            "O'BRIEN HNOS");
  EXPECT_EQ(Valor("SELECT TIPOVISTA FROM MA_CUENTAS WHERE CODIGO = '1101'").ComoTexto(), "CL");
  EXPECT_TRUE(
      Valor("SELECT LIBRO_IVA_TRAKOS FROM MA_CUENTAS WHERE CODIGO = '1101'").ComoBooleano());
  EXPECT_EQ(Adic("CONTACTO", "1101"), "LA ESQUINA");
  EXPECT_EQ(Adic("CALLE", "1101"), std::string(50, 'C'));
  EXPECT_EQ(Adic("CPOSTAL", "1101"), "1");
  EXPECT_EQ(Adic("LOCALIDAD", "1101"), ".");
  EXPECT_EQ(Adic("PROVINCIA", "1101"), "  21");
  EXPECT_EQ(Adic("PAIS", "1101"), "   1");
  EXPECT_EQ(Adic("IdLISTA", "1101"), " ");  // a setting without a row reads one blank
  EXPECT_EQ(Adic("NUMERO_DOCUMENTO", "1101"), "20-30111222-0");

  // The same customer, typed without dashes, is found: nothing is written.
  FrmCliEventual otra;
  otra.esCliente = true;
  otra.Caja("NUMERO_DOCUMENTO").SetText("20301112220");
  otra.AgregarCliente(false);
  EXPECT_EQ(otra.gCodigo, "1101");
  EXPECT_EQ(Filas("MA_CUENTAS"), 1);

  // The next one takes the next code.
  FrmCliEventual tercera;
  tercera.esCliente = true;
  tercera.Caja("CONTACTO").SetText("TERCERO");
  tercera.Caja("NUMERO_DOCUMENTO").SetText("27382132977");
  tercera.AgregarCliente(false);
  EXPECT_EQ(tercera.gCodigo, "1102");
}

TEST_F(ClienteEventual, UnaCuentaQueNoSePuedeGuardarNoDejaNada) {
  ASSERT_TRUE(
      cnn.Motor()->EjecutarPropio("CREATE TRIGGER falla_adic BEFORE INSERT ON MA_CUENTASADIC BEGIN "
                                  "SELECT RAISE(ABORT, 'sin lugar'); END",
                                  {}, nullptr));
  f->gCodigo = "anterior";
  f->Caja("CONTACTO").SetText("NUEVO");
  f->Caja("NUMERO_DOCUMENTO").SetText("20301112220");
  operador.Responde(msg::OK, "sin lugar");
  f->AgregarCliente(false);
  EXPECT_EQ(f->gCodigo, "anterior");
  EXPECT_EQ(Filas("MA_CUENTAS"), 0);

  // A code already taken by another kind of account: nothing written, and said.
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio("DROP TRIGGER falla_adic", {}, nullptr));
  Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1101', 'BANCO')");
  operador.Responde(msg::OK, "La cuenta 1101 ya existe");
  f->AgregarCliente(false);
  EXPECT_EQ(f->gCodigo, "anterior");
  EXPECT_EQ(Filas("MA_CUENTASADIC"), 0);
}

TEST_F(ClienteEventual, ConsumidorFinalUnaSolaVez) {
  f->Caja("NUMERO_DOCUMENTO").SetText("");
  f->PulsaTecla(tecla::F3);
  EXPECT_TRUE(f->Aceptar);
  EXPECT_EQ(ModGlobal::Cfg("CUENTACONSUMIDORFINAL"), "1101");
  EXPECT_EQ(f->gCodigo, "");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS").ComoTexto(), "Consumidor Final");
  EXPECT_EQ(Adic("NUMERO_DOCUMENTO", "1101"), "99999999995");
  EXPECT_EQ(Adic("IVA", "1101"), "3");
  EXPECT_EQ(Adic("DOCUMENTO_TIPO", "1101"), "3");
  FrmCliEventual segunda;
  segunda.esCliente = true;
  segunda.PulsaTecla(tecla::F3);
  EXPECT_TRUE(segunda.Aceptar);
  EXPECT_EQ(Filas("MA_CUENTAS"), 1);
}

TEST_F(ClienteEventual, ProveedorConSusValoresPorDefecto) {
  Configura("MotivoComprasDefault", "0");
  FrmCliEventual p;
  p.Caja("CONTACTO").SetText("");
  p.AgregarProveedor(false);
  EXPECT_EQ(p.gCodigo, "2101");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM MA_CUENTAS").ComoTexto(), ".");
  EXPECT_EQ(Valor("SELECT TIPOVISTA FROM MA_CUENTAS").ComoTexto(), "PR");
  EXPECT_EQ(Adic("IdMotivoCpra", "2101"), "   1");
  EXPECT_EQ(Adic("IDCOND_CPRA_VTA", "2101"), "   1");
  EXPECT_EQ(Adic("NUMERO_DOCUMENTO", "2101"), "111");
  EXPECT_EQ(Adic("CONTACTO", "2101"), ".");
  EXPECT_TRUE(Valor("SELECT FCC_Sin_OC FROM MA_CUENTASADIC").ComoBooleano());
}

TEST_F(ClienteEventual, ConstanciaSoloConLosDigitos) {
  prueba::LanzadorQueAnota lanzador;
  f->Caja("NUMERO_DOCUMENTO").SetText("20-30111222-0;x");
  f->CmdConstancia_Click();
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  ASSERT_EQ(lanzador.llamadas[0].argumentos.size(), 1u);
  const std::string& url = lanzador.llamadas[0].argumentos[0];
  EXPECT_EQ(url.substr(url.size() - 12), "=20301112220");
  f->Caja("NUMERO_DOCUMENTO").SetText("; rm -rf /");
  f->CmdConstancia_Click();
  EXPECT_EQ(lanzador.llamadas.size(), 1u);
}

// Accepted, the header takes back the seven boxes as the operator left
// them, an emptied one included; trade name, postal code and mail stay out.
TEST_F(ClienteEventual, AlEncabezadoVanLasCajasComoQuedaron) {
  f->Caja("CONTACTO").SetText("ALGUIEN");
  f->Caja("CALLE").SetText("  ");
  f->Caja("LOCALIDAD").SetText("");
  f->Caja("CPOSTAL").SetText("1900");
  const auto datos = f->DatosParaEncabezado();
  EXPECT_EQ(datos.size(), 7u);
  EXPECT_EQ(datos.at("CONTACTO"), "ALGUIEN");
  EXPECT_EQ(datos.at("CALLE"), "  ");
  EXPECT_EQ(datos.at("LOCALIDAD"), "");
  EXPECT_EQ(datos.at("IVA"), "1");
  EXPECT_EQ(datos.count("CPOSTAL"), 0u);
}

}  // namespace
