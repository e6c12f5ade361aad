// The fiscal printer check of the voucher type, reached from the letter and
// the account rules, against a scripted fiscal printer with the screen's
// calls (the number of a type and letter, the failure flag, the date): the
// printer's point of sale, number and date in the header, the letter sent to
// it, retries after a failure, a printer that gives no number, the print
// destination of the type, and the settings that keep the check away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/validacion/validacion_prueba.h"

namespace {

// A fiscal printer that answers as scripted.
struct ImpresoraGuion {
  std::string sucursal = "0003", numero = "00000042", fecha = "261214";
  int fallas = 0;  // calls that fail before it answers
  int llamadas = 0;
  bool error = false;
  std::string letra;  // the letter last asked for

  void Instala(FrmMvTrakos& f) {
    f.Servicios.LeeImpresoraFiscal = [] { return true; };
    f.Servicios.ObtieneNumeroFiscalHasar = [this](const std::string&, const std::string& l,
                                                  std::string& pv, std::string& n) {
      ++llamadas;
      letra = l;
      error = fallas > 0;
      if (error) {
        --fallas;
        pv.clear();
        n.clear();
        return;
      }
      pv = sucursal;
      n = numero;
    };
    f.Servicios.ErrorImpresoraFiscal = [this] { return error; };
    f.Servicios.FechaControladorFiscal = [this] { return fecha; };
  }
};

class ControlFiscal : public prueba::Validacion {
 protected:
  void SetUp() override {
    prueba::Validacion::SetUp();
    f.reset();
    f = std::make_unique<FrmMvTrakos>();
    impresora.Instala(*f);
    f->Show(false);
    Ejecutar(
        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, DestinoDefault) VALUES "
        "('FC', 'A', 'Controlador Fiscal: Hasar'), ('FC', 'B', 'Controlador Fiscal: Hasar'),"
        "('TK', 'X', 'Controlador Fiscal: Hasar'), ('TK', 'C', 'Controlador Fiscal: Hasar'),"
        "('RM', 'R', 'Impresora: Laser')");
  }
  // A new voucher of `tc` for customer `cuenta`, its letter confirmed.
  bool Letra(const char* tc, const char* cuenta, const char* letra) {
    Tipo(tc);
    f->PEnControladorFiscal = false;
    f->Campo("CUENTA").SetText(cuenta);
    const bool consumidor = cuenta == std::string("C0000");
    f->Campo("CONDICIONIVA").SetText(consumidor ? "3" : "1");
    // A registered buyer is named by the CUIT.
    f->Campo("DOCUMENTOTIPO").SetText(consumidor ? "96" : "80");
    f->Campo("DOCUMENTONUMERO").SetText(consumidor ? "" : "30-36425658-9");
    f->Campo("SUCURSAL").SetText("0001");
    f->Campo("NUMERO").SetText("00000005");
    f->Campo("FECHA").SetText("01/12/2026");
    for (const char* c : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"}) f->Campo(c).SetEnabled(true);
    return Valida("LETRA", letra);
  }
  ImpresoraGuion impresora;
};

TEST_F(ControlFiscal, LaImpresoraDaPuntoDeVentaNumeroYFecha) {
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_TRUE(f->PEnControladorFiscal);
  EXPECT_EQ(Texto("SUCURSAL"), "0003");
  EXPECT_EQ(Texto("NUMERO"), "00000042");
  EXPECT_EQ(Texto("LETRA"), "A");
  EXPECT_EQ(Texto("FECHA"), "14/12/26");
  for (const char* c : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"})
    EXPECT_FALSE(f->Campo(c).Enabled()) << c;
  EXPECT_EQ(f->Ctrl("LblDestinoDefault").Caption(), "Destino: Controlador Fiscal: Hasar");
}

TEST_F(ControlFiscal, LaLetraQueSeLePide) {
  // An invoice to a final consumer is "B", written in the header.
  EXPECT_TRUE(Letra("FC", "C0000", "A")) << Mostrado();
  EXPECT_EQ(impresora.letra, "B");
  EXPECT_EQ(Texto("LETRA"), "B");
  // A delivery note keeps its letter and goes to its own printer.
  impresora.llamadas = 0;
  EXPECT_TRUE(Letra("RM", "C0000", "R")) << Mostrado();
  EXPECT_EQ(Texto("LETRA"), "R");
  EXPECT_FALSE(f->PEnControladorFiscal);
  EXPECT_EQ(impresora.llamadas, 0);
  EXPECT_EQ(f->Ctrl("LblDestinoDefault").Caption(), "Destino: Impresora: Laser");
  // An order is never fiscal.
  EXPECT_TRUE(Letra("NP", "C0001", "X")) << Mostrado();
  EXPECT_FALSE(f->PEnControladorFiscal);
  EXPECT_EQ(impresora.llamadas, 0);
}

// The printer's letter is the buyer's, the one the authority's invoice
// would carry: a buyer on the single-tax scheme gets an A (named by the
// CUIT), the final consumer and the exempt buyer a B. Without a CUIT the
// letter A is refused before the printer is asked for a number; a buyer
// charged the surcharge VAT is refused with its condition named.
TEST_F(ControlFiscal, LaLetraEsLaDeLaCondicionDelComprador) {
  const struct {
    const char* condicion;
    const char* tipoDoc;
    const char* documento;
    const char* letra;    // the printer's, "" when refused
    const char* rechazo;  // part of the refusal's text
  } casos[] = {
      {"1", "80", "30-36425658-9", "A", ""},
      {"5", "80", "20-14152040-8", "A", ""},
      {"3", "96", "30111222", "B", ""},
      {"4", "80", "30-36425658-9", "B", ""},
      {"5", "96", "14152040", "", "Falta la CUIT del comprador"},
      {"1", "80", "30-36425658-0", "", "Falta la CUIT del comprador"},
      {"6", "80", "20-12533630-3", "", "SUJETO NO CATEGORIZADO (condición de IVA 6)"},
      {"2", "80", "20-12533630-3", "", "RESPONSABLE NO INSCRIPTO (condición de IVA 2)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("condition ") + c.condicion + " document " + c.documento);
    Tipo("FC");
    f->PEnControladorFiscal = false;
    impresora.llamadas = 0;
    f->Campo("CUENTA").SetText("C0001");
    f->Campo("CONDICIONIVA").SetText(c.condicion);
    f->Campo("DOCUMENTOTIPO").SetText(c.tipoDoc);
    f->Campo("DOCUMENTONUMERO").SetText(c.documento);
    f->Campo("SUCURSAL").SetText("0001");
    f->Campo("NUMERO").SetText("00000005");
    for (const char* k : {"SUCURSAL", "NUMERO", "LETRA", "FECHA"}) f->Campo(k).SetEnabled(true);
    if (*c.rechazo) operador.Responde(msg::OK, c.rechazo);
    EXPECT_EQ(Valida("LETRA", "A"), !*c.rechazo) << Mostrado();
    if (*c.rechazo) {
      EXPECT_EQ(impresora.llamadas, 0) << "the printer was asked for a number";
      EXPECT_FALSE(f->PEnControladorFiscal);
    } else {
      EXPECT_EQ(impresora.letra, c.letra);
      EXPECT_EQ(Texto("LETRA"), c.letra);
      EXPECT_TRUE(f->PEnControladorFiscal);
    }
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  }
  // A company that is not registered issues letter C to every buyer.
  Ejecutar(
      "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, DestinoDefault) VALUES "
      "('FC', 'C', 'Controlador Fiscal: Hasar')");
  f->CondicionIvaEmpresa = "6";
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_EQ(impresora.letra, "C");
  EXPECT_EQ(Texto("LETRA"), "C");
}

TEST_F(ControlFiscal, ReintentosDespuesDeUnaFalla) {
  impresora.fallas = 2;
  operador.Responde(msg::Yes, "Se detecto un error en la impresora fiscal");
  operador.Responde(msg::Yes, "Se detecto un error en la impresora fiscal");
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_EQ(impresora.llamadas, 3);
  EXPECT_TRUE(f->PEnControladorFiscal);
  // Giving up refuses the letter without another box; the header is left as it was.
  impresora.fallas = 1;
  impresora.llamadas = 0;
  operador.Responde(msg::No, "-Desea reintentar conectarse?");
  EXPECT_FALSE(Letra("FC", "C0001", "A"));
  EXPECT_EQ(impresora.llamadas, 1);
  EXPECT_EQ(Texto("NUMERO"), "00000005");
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

TEST_F(ControlFiscal, UnaImpresoraSinNumeroNiFecha) {
  impresora.numero = "";
  operador.Responde(msg::OK, "No se puede conectar al controlador Fiscal");
  EXPECT_FALSE(Letra("FC", "C0001", "A"));
  EXPECT_EQ(Texto("SUCURSAL"), "0003");
  EXPECT_FALSE(f->Campo("LETRA").Enabled());
  // A printer that gives no date leaves the voucher's.
  impresora.numero = "00000043";
  impresora.fecha = "";
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_EQ(Texto("FECHA"), "01/12/2026");
}

// Plain and electronic invoices share the print setting of their type and
// letter. An electronic invoice carries the authority's number and CAE: the
// fiscal printer is never asked for a number of its own nor prints it.
TEST_F(ControlFiscal, UnaFacturaElectronicaNoVaALaImpresoraFiscal) {
  Ajusta("USAFCELECTRONICA", "SI");
  Ajusta("PV_eFactura", "2");
  prueba::ReiniciaModuloAfip();
  std::string error;
  std::unique_ptr<SimuladorAfip> sim = prueba::IniciaAutoridadLocal(
      carpeta.Ruta().string(), [this](const std::string& k, const std::string& v) { Ajusta(k, v); },
      error);
  ASSERT_NE(sim, nullptr) << error;
  f.reset();
  f = std::make_unique<FrmMvTrakos>();
  impresora.Instala(*f);
  f->Show(false);
  impresora.llamadas = 0;
  for (const char* cuenta : {"C0001", "C0000"}) {
    SCOPED_TRACE(cuenta);
    // The final consumer's letter is B: an A would need a CUIT.
    EXPECT_TRUE(Letra("EFC", cuenta, cuenta == std::string("C0000") ? "B" : "A")) << Mostrado();
    EXPECT_TRUE(f->esElectronica);
    EXPECT_FALSE(f->PEnControladorFiscal);
    EXPECT_EQ(impresora.llamadas, 0);
  }
  // The plain invoice of the same setting still goes to the printer.
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_TRUE(f->PEnControladorFiscal);
  EXPECT_GT(impresora.llamadas, 0);
  sim->Detener();
  prueba::ReiniciaModuloAfip();
}

// A type and letter the printer's model cannot print is refused by the
// check itself, with the printer's reason and before any number is asked:
// the voucher is never stored to be annulled after a failed print.
TEST_F(ControlFiscal, UnComprobanteQueLaImpresoraNoEmiteSeRechazaAntes) {
  std::vector<std::string> consultados;
  f->Servicios.ComprobanteFiscalSoportado = [&](const std::string& tc, const std::string& letra,
                                                std::string& mensaje) {
    consultados.push_back(tc + letra);
    if (letra != "A") return true;
    mensaje = "Comprobante no soportado por el modelo de impresora actual PT-272";
    return false;
  };
  operador.Responde(msg::OK, "Comprobante no soportado por el modelo de impresora actual PT-272");
  EXPECT_FALSE(Letra("FC", "C0001", "A"));
  EXPECT_EQ(impresora.llamadas, 0) << "no number is asked for a voucher it cannot print";
  EXPECT_TRUE(f->CampoConError);
  EXPECT_FALSE(f->PEnControladorFiscal);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  // The letter B of a final consumer is printed.
  EXPECT_TRUE(Letra("FC", "C0000", "A")) << Mostrado();
  EXPECT_EQ(impresora.llamadas, 1);
  EXPECT_EQ(consultados, (std::vector<std::string>{"FCA", "FCB"}));
}

TEST_F(ControlFiscal, ElNumeroAlGrabarYElProgramaDeVentasDeLaSuite) {
  f->ValidaNumeroProformaAlGrabar = true;
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_EQ(impresora.llamadas, 0) << "the printer is asked only by the re-check before saving";
  f->Revalidando = true;
  EXPECT_TRUE(Valida("CUENTA", "C0001")) << Mostrado();
  EXPECT_EQ(impresora.llamadas, 1);
  f->Revalidando = false;

  f->ValidaNumeroProformaAlGrabar = false;
  f->NombreEjecutable = "V_MV_TRAKOS";
  EXPECT_TRUE(Letra("FC", "C0001", "A")) << Mostrado();
  EXPECT_EQ(impresora.llamadas, 1);
  EXPECT_FALSE(f->UsaImpresorFiscal);
}

}  // namespace
