// The CAE request inside the save: an approval stores the voucher with its
// CAE in one transaction; a refusal, service errors, faults, a time-out and
// a dropped connection store nothing and tell the operator; an approval that
// was not stored is taken again by the next save of the voucher.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/db_dll.h"
#include "fiscal/afip/cae_pendientes.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

class SolicitaCae : public PruebaAfip {
 protected:
  // Numbers the voucher as the sales screen does: last authorised + 1.
  void Numera(CpteDePrueba& c) {
    const std::string u = Ultimo(c);
    ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    c.numero = std::stol(u) + 1;
  }
  std::string Dato(const std::string& columna, const CpteDePrueba& c) {
    return Valor("SELECT " + columna + " FROM V_MV_CPTE_ELECTRONICOS WHERE TC = '" + c.tc +
                 "' AND IDCOMPROBANTE = '" + c.Clave() + "'")
        .ComoTexto();
  }
  int Guardados() {
    return Filas("V_MV_CPTE") + Filas("V_MV_CPTE_ELECTRONICOS") + Filas("MV_ASIENTOS");
  }
};

TEST_F(SolicitaCae, LaAprobacionGuardaElComprobanteConSuCae) {
  CpteDePrueba c;
  Numera(c);
  ASSERT_EQ(c.numero, 1);
  std::string mensaje;
  ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
  EXPECT_EQ(mensaje, "");
  const std::string cae = Dato("CAE", c);
  ASSERT_EQ(cae.size(), 14u);
  EXPECT_EQ(Dato("IdRequerimiento", c), cae);
  EXPECT_EQ(Dato("Resultado", c), "A");
  EXPECT_EQ(Dato("VtoCAE", c), "20261112");  // ten days after the voucher's date
  EXPECT_EQ(Dato("Fecha_Cpte", c), "20261102");
  EXPECT_EQ(Dato("Tipo_Cpte", c), "6");
  EXPECT_EQ(Dato("Punto_Vta", c), "3");
  EXPECT_EQ(Dato("Cpte_Desde", c), "00000001");
  EXPECT_EQ(Dato("Tipo_Doc", c), "96");
  EXPECT_EQ(Dato("Nro_Doc", c), "30111222");
  EXPECT_EQ(Dato("Imp_Total", c), "121");
  EXPECT_EQ(Dato("Imp_NetoGrav", c), "100");
  EXPECT_EQ(Dato("CantReg", c), "1");
  EXPECT_EQ(Dato("Error", c), "");
  const std::string barra = Dato("CodigoBarraCAE", c);
  EXPECT_EQ(barra.substr(0, 19), "3071234567100600003");
  EXPECT_EQ(barra.substr(19, 14), cae);
  EXPECT_EQ(barra.substr(33, 8), "20261112");
  EXPECT_EQ(Valor("SELECT NROCAI FROM MV_ASIENTOS").ComoTexto(), cae);
  EXPECT_EQ(Valor("SELECT FHVTOCAI FROM MV_ASIENTOS").ComoTexto(), "20261112");
  EXPECT_EQ(Valor("SELECT CODCPTEAFIP FROM V_MV_CPTE").ComoTexto(), "6");
  EXPECT_TRUE(ModWSFE_Afip::ExisteCpteElectronico("FC", c.Clave()));
  EXPECT_EQ(sim->Ultimo(prueba::kCuitEmpresa, 3, 6), 1);

  // The next voucher follows.
  CpteDePrueba d;
  Numera(d);
  EXPECT_EQ(d.numero, 2);
  ASSERT_TRUE(Graba(d, mensaje)) << mensaje;
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 2);
}

TEST_F(SolicitaCae, RechazosYFallasNoGuardanNada) {
  using F = SimuladorAfip::Falla;
  struct Caso {
    F falla;
    std::string detalle;
    std::vector<std::string> textos;
  } casos[] = {
      {F::Rechazo,
       "10013: El documento no corresponde",
       {"10013: El documento no corresponde"}},
      {F::Errores, "", {"501: Error interno de aplicacion"}},
      {F::FaltaSoap, "", {"Server: Error interno del servicio"}},
      {F::Http500, "", {"error HTTP 500"}},
      {F::NoXml, "", {"no es un mensaje SOAP", "No se sabe si AFIP autorizó"}},
      {F::RechazoConCae,
       "",
       {"AFIP rechazó el comprobante 000300000001B sin observaciones (resultado \"R\", CAE \"7"}},
      {F::CaeNoNumerico,
       "",
       {"AFIP aprobó el comprobante 000300000001B con un CAE \"7A0B1C2D3E4F56\" y un "
        "vencimiento \"20261112\" que no son válidos"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.textos.front());
    CpteDePrueba c;
    Numera(c);
    sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, k.falla, 1, k.detalle, "FECAESolicitar");
    const int pedidos = sim->Pedidos("FECAESolicitar"), logins = sim->Logins();
    std::string mensaje;
    EXPECT_FALSE(Graba(c, mensaje));
    // None of these is the ticket's refusal: the request is never sent twice
    // (the stand-in counts the requests it read past the HTTP and SOAP layer).
    const bool leido = k.falla != F::Http500 && k.falla != F::NoXml && k.falla != F::FaltaSoap;
    EXPECT_EQ(sim->Pedidos("FECAESolicitar"), pedidos + (leido ? 1 : 0));
    EXPECT_EQ(sim->Logins(), logins);
    for (const std::string& t : k.textos) EXPECT_NE(mensaje.find(t), std::string::npos) << mensaje;
    EXPECT_EQ(mensaje.find("Type mismatch"), std::string::npos) << mensaje;
    EXPECT_EQ(Guardados(), 0);
    // An approval that could not be taken stays open for the next request.
    if (k.falla == F::CaeNoNumerico) {
      const std::vector<CaePendientes::Entrada> abiertas =
          CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas();
      ASSERT_EQ(abiertas.size(), 1u);
      EXPECT_EQ(abiertas[0].estado, "ENVIADO");
    }
  }
}

TEST_F(SolicitaCae, ElTiempoAgotadoNoGuardaNadaYLaAprobacionSeRecupera) {
  CpteDePrueba c;
  Numera(c);
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::Demora, 1, {},
                     "FECAESolicitar");
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find("no respondió a tiempo"), std::string::npos) << mensaje;
  EXPECT_NE(mensaje.find("No se sabe si AFIP autorizó el comprobante 000300000001B"),
            std::string::npos);
  EXPECT_EQ(Guardados(), 0);
  // The service approved it meanwhile: the numbering proposes the same number...
  EXPECT_EQ(sim->Ultimo(prueba::kCuitEmpresa, 3, 6), 1);
  CpteDePrueba otra = c;
  Numera(otra);
  EXPECT_EQ(otra.numero, 1);
  // ...and the save takes the service's approval instead of asking anew.
  ASSERT_TRUE(Graba(otra, mensaje)) << mensaje;
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 1);
  EXPECT_EQ(sim->Pedidos("FECompConsultar"), 1);
  EXPECT_EQ(Dato("CAE", c).size(), 14u);
  // Settled: the numbering moves on.
  CpteDePrueba siguiente;
  Numera(siguiente);
  EXPECT_EQ(siguiente.numero, 2);
}

TEST_F(SolicitaCae, ConexionCortadaTrasLaAprobacionYOtroComprobante) {
  CpteDePrueba c;
  Numera(c);
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::AprobarYCortar, 1, {},
                     "FECAESolicitar");
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find("cortó la conexión"), std::string::npos) << mensaje;
  EXPECT_EQ(Guardados(), 0);
  // Typed again with another total, the voucher is not the one the service holds.
  CpteDePrueba otra = c;
  otra.importe = "242";
  otra.netoGravado = "200";
  otra.iva1 = "42";
  Numera(otra);
  ASSERT_EQ(otra.numero, 1);
  EXPECT_FALSE(Graba(otra, mensaje));
  EXPECT_NE(mensaje.find("AFIP ya autorizó el número 00000001"), std::string::npos) << mensaje;
  EXPECT_NE(mensaje.find("total 121"), std::string::npos) << mensaje;
  EXPECT_EQ(Guardados(), 0);
  // The numbering moves on.
  Numera(otra);
  EXPECT_EQ(otra.numero, 2);
  ASSERT_TRUE(Graba(otra, mensaje)) << mensaje;
}

TEST_F(SolicitaCae, UnRegistroQueNoSePuedeGuardarSeRecupera) {
  CpteDePrueba c;
  Numera(c);
  // SQLite's own DDL, not SQL Server text: the trigger fails every record.
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
      "CREATE TRIGGER falla_registro BEFORE INSERT ON V_MV_CPTE_ELECTRONICOS BEGIN "
      "SELECT RAISE(ABORT, 'disco lleno'); END",
      {}, nullptr));
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find("AFIP autorizó el comprobante FC 000300000001B (CAE 7"), std::string::npos)
      << mensaje;
  EXPECT_NE(mensaje.find("disco lleno"), std::string::npos);
  EXPECT_EQ(Guardados(), 0);
  // The approval is kept in the owner-only log with the voucher's identity.
  const std::vector<CaePendientes::Entrada> abiertas =
      CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas();
  ASSERT_EQ(abiertas.size(), 1u);
  EXPECT_EQ(abiertas[0].estado, "APROBADO");
  EXPECT_EQ(abiertas[0].idComprobante, "000300000001B");
  EXPECT_EQ(abiertas[0].vencimiento, "20261112");
  const std::string cae = abiertas[0].cae;

  Ejecutar("DROP TRIGGER falla_registro");
  CpteDePrueba otra = c;
  Numera(otra);
  EXPECT_EQ(otra.numero, 1);
  ASSERT_TRUE(Graba(otra, mensaje)) << mensaje;
  EXPECT_EQ(Dato("CAE", c), cae);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 1);
}

// The log of pending approvals cannot be written (here a folder stands in
// its place): no request leaves, nothing is stored, the operator is told.
TEST_F(SolicitaCae, SinPoderAnotarElPedidoNoSeEnviaNada) {
  CpteDePrueba c;
  Numera(c);
  const std::string log = ModWSFE_Afip::ArchivoPendientes();
  ASSERT_FALSE(log.empty());
  std::filesystem::remove(log);
  std::filesystem::create_directory(log);
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find("No se pudo anotar el pedido de CAE del comprobante 000300000001B"),
            std::string::npos)
      << mensaje;
  EXPECT_NE(mensaje.find("no se envió a AFIP"), std::string::npos);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 0);
  EXPECT_EQ(sim->Ultimo(prueba::kCuitEmpresa, 3, 6), 0);
  EXPECT_EQ(Guardados(), 0);
  std::filesystem::remove(log);
  // Writable again: the same number is asked for and stored.
  ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
}

// The approval's record fails and its line cannot be written again: the
// operator reads the CAE to note; the request's line still keeps the voucher
// open, so after a restart the same number takes the authority's approval.
TEST_F(SolicitaCae, UnaAprobacionQueNoSePuedeAnotarSeDiceYSeRecupera) {
  CpteDePrueba c;
  Numera(c);
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
      "CREATE TRIGGER falla_registro BEFORE INSERT ON V_MV_CPTE_ELECTRONICOS BEGIN "
      "SELECT RAISE(ABORT, 'disco lleno'); END",
      {}, nullptr));
  const std::string log = ModWSFE_Afip::ArchivoPendientes();
  gDB().gCnn.BeginTrans();
  Inserta(c);
  std::string tc = c.tc, clave = c.Clave(), sentencias, mensaje;
  ASSERT_TRUE(ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, TipoImporte(100), {}, {}, false))
      << mensaje;
  // The disk fills up between the approval and its record.
  std::filesystem::rename(log, log + ".aparte");
  std::filesystem::create_directory(log);
  EXPECT_FALSE(ModWSFE_Afip::GrabaRegistroElectronico(sentencias, mensaje));
  gDB().gCnn.RollbackTrans();
  EXPECT_NE(mensaje.find("NO se pudo anotar"), std::string::npos) << mensaje;
  EXPECT_NE(mensaje.find("Anote el CAE 7"), std::string::npos) << mensaje;
  EXPECT_EQ(Guardados(), 0);

  // Restarted with the log back: the request's line leads to the approval.
  std::filesystem::remove(log);
  std::filesystem::rename(log + ".aparte", log);
  Ejecutar("DROP TRIGGER falla_registro");
  CpteDePrueba otra = c;
  Numera(otra);
  EXPECT_EQ(otra.numero, 1);
  ASSERT_TRUE(Graba(otra, mensaje)) << mensaje;
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 1);
  EXPECT_EQ(Dato("CAE", c).size(), 14u);
}

TEST_F(SolicitaCae, SinNumeracionPreviaOConClaveInvalida) {
  CpteDePrueba c;
  std::string tc = "FC", clave = c.Clave(), sentencias, mensaje;
  EXPECT_FALSE(ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, {}, {}, {}, false));
  EXPECT_NE(mensaje.find("vuelva a numerar"), std::string::npos);
  Numera(c);
  clave = "0003000000X1B";
  EXPECT_FALSE(ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, {}, {}, {}, false));
  EXPECT_NE(mensaje.find("no tiene la forma"), std::string::npos);
  clave = "000300000009B";  // not stored
  EXPECT_FALSE(ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, {}, {}, {}, false));
  EXPECT_NE(mensaje.find("No se encontró el comprobante FC 000300000009B"), std::string::npos);
  EXPECT_EQ(sentencias, "");
}

}  // namespace
