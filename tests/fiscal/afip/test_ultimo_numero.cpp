// The last authorised number: 0 and n, per voucher code and point of sale;
// a failed request is a visible failure and never a number; an incompatible
// type or letter is told; the status window shows the steps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

class UltimoNumero : public PruebaAfip {};

TEST_F(UltimoNumero, CeroYElUltimoDeCadaTipoYPunto) {
  sim->FijaUltimo(prueba::kCuitEmpresa, 3, 6, 41);
  sim->FijaUltimo(prueba::kCuitEmpresa, 3, 1, 7);
  CpteDePrueba fcb, fca, ncb, otroPunto;
  fca.letra = "A";
  ncb.tc = "NC";
  otroPunto.puntoVenta = 4;
  EXPECT_EQ(Ultimo(fcb), "41");
  EXPECT_EQ(Ultimo(fca), "7");
  EXPECT_EQ(Ultimo(ncb), "0");
  EXPECT_EQ(Ultimo(otroPunto), "0");
  EXPECT_TRUE(ModWSFE_Afip::gMensajeErrorAfip.empty());
  // A credit invoice asks for its own series.
  fcb.credito = true;
  sim->FijaUltimo(prueba::kCuitEmpresa, 3, 206, 3);
  EXPECT_EQ(Ultimo(fcb), "3");
}

TEST_F(UltimoNumero, LaVentanaMuestraLosPasos) {
  ASSERT_EQ(Ultimo(CpteDePrueba()), "0");
  ASSERT_TRUE(HayStatusPeticionRentas());
  FrmStatusPeticionRentas& v = frmStatusPeticionRentas();
  EXPECT_FALSE(v.Visible());
  const std::string& t = v.txtDisplay.Text();
  for (const char* linea : {"Creando Objecto WSAA\r\n", "Creando Objecto WSFEv1\r\n",
                            "Obteniendo Número de Comprobante\r\n", "Obteniendo Token y Firma\r\n",
                            "Conectando al WSFE\r\n", "appserver status OK\r\n",
                            "dbserver status OK\r\n", "authserver status OK\r\n"})
    EXPECT_NE(t.find(linea), std::string::npos) << linea;
  EXPECT_EQ(v.LblModo.Caption(), "AMBIENTE DE PRUEBA");
  // A second numbering shows its lines under the first one's.
  ASSERT_EQ(Ultimo(CpteDePrueba()), "0");
  EXPECT_NE(v.txtDisplay.Text().find("Creando Objecto WSAA", t.size() / 2), std::string::npos);
}

TEST_F(UltimoNumero, UnaFallaNoProponeElNumeroUno) {
  struct Caso {
    SimuladorAfip::Falla falla;
    const char* texto;
  } casos[] = {{SimuladorAfip::Falla::Errores, "501: Error interno de aplicacion"},
               {SimuladorAfip::Falla::FaltaSoap, "Error interno del servicio"},
               {SimuladorAfip::Falla::NoXml, "no es un mensaje SOAP"},
               {SimuladorAfip::Falla::Demora, "no respondió a tiempo"}};
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0");  // the ticket is in place: the failures are the service's
  for (const Caso& k : casos) {
    sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, k.falla, 1, {}, "FECompUltimoAutorizado");
    operador.Responde(msg::OK, k.texto);
    const std::string numero = Ultimo(c);
    EXPECT_EQ(numero, "") << k.texto;
    EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(k.texto), std::string::npos)
        << ModWSFE_Afip::gMensajeErrorAfip;
    EXPECT_EQ(operador.Ultimo().botones & msg::Critical, msg::Critical);
  }
  EXPECT_TRUE(operador.SinPendientes());
  // The failures reached the exception log, without the ticket's token.
  const std::string log = ModWSFE_Afip::ArchivoExcepciones();
  std::ifstream f(log);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_NE(s.str().find("Error interno del servicio"), std::string::npos);
  EXPECT_EQ(s.str().find(ModWSFE_Afip::gToken), std::string::npos);
  EXPECT_NE(s.str().find("<ar:Token>***</ar:Token>"), std::string::npos);
  // In the program's log folder, for the owner only.
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(carpeta.Archivo("log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UltimoNumero, TipoOLetraSinCodigo) {
  CpteDePrueba c;
  c.tc = "TK";
  operador.Responde(msg::OK, "no es compatible con facturación electrónica");
  EXPECT_EQ(Ultimo(c), "");
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
  c.tc = "FC";
  c.letra = "E";
  operador.Responde(msg::OK, "no es compatible");
  EXPECT_EQ(Ultimo(c), "");
}

TEST_F(UltimoNumero, SinAjustesSeMuestraElMotivo) {
  Cambia("WSFE_URL", " ");
  operador.Responde(msg::OK, "(WSFE) no está correctamente configurada");
  EXPECT_EQ(Ultimo(CpteDePrueba()), "");
  EXPECT_EQ(sim->Logins(), 0);
}

}  // namespace
