// The voucher's header row, the advance update, the trip of a delivery note
// and the link to a delivery-round trip: statements composed, run on the
// schema and read back.
#include <gtest/gtest.h>

#include "tests/save/save_prueba.h"

namespace prueba {
namespace {

// Runs the composer of a voucher's header against a test schema: each test sets the screen state
// and totals, has the statements composed into a list, and checks their text, runs them, or both.
// What was stored is then read back with SELECTs, so truncation, padding and quoting show as the
// database holds them. The helpers fix one voucher id, 000100000045A, which both the composing and
// the reading use; a test that composes twice clears the header table in between. A derived
// fixture adds a trip counter and drivers for delivery notes that open a trip.
class Cabecera : public PruebaEscritores {
 protected:
  std::vector<std::string> Compone(const std::string& tc = "FC", const std::string& ap = "",
                                   const std::string& apTc = "", bool descarga = true) {
    // The list starts with one empty entry and the composer appends after it, which is why the
    // expected shapes below open with [].
    std::vector<std::string> lista{""};
    w.ActualizaDetalleComprobante(lista, tc, "000100000045A", "1", "1", ap, apTc, TipoImporte(1),
                                  descarga, false);
    return lista;
  }
  // The text goes into the SELECT as it stands, so an expression such as SUCURSAL || NUMERO ||
  // LETRA works as well as a column. The type must be the one composed, or no header matches.
  Variant Col(const std::string& columna, const std::string& tc = "FC") {
    return Valor("SELECT " + columna + " FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                 " AND IDCOMPROBANTE = '000100000045A'");
  }
  // The header's INSERT, and its column list.
  static std::string Insert(const std::vector<std::string>& lista) {
    // The blank after the table name matters: without it an INSERT into V_MV_CPTEINSUMOS would
    // match too. rfind with position 0 tests only the start of the statement.
    for (const std::string& s : lista)
      if (s.rfind("INSERT INTO V_MV_CPTE ", 0) == 0) return s;
    return {};
  }
  static std::string Columnas(const std::vector<std::string>& lista) {
    const std::string s = Insert(lista);
    // Cutting before the values keeps a search for a column name from hitting a stored text.
    return s.substr(0, s.find(" VALUES ("));
  }
};

TEST_F(Cabecera, FilaCompletaLeidaDeVuelta) {
  // 40 letters plus " D'ANGELO 1234" make 54 characters; the column keeps 50, so the number is
  // lost, and the apostrophe becomes a blank. The customer's name below keeps its apostrophe.
  estado.FijaCampo("DOMICILIO", std::string(40, 'A') + " D'ANGELO 1234");
  estado.FijaCampo("CODIGOPOSTAL", "S2000ABCD");
  estado.FijaCampo("NOMBRE", "O'BRIEN SRL");
  estado.FijaCampo("NroComprobanteAsociado", "0001-'7'");
  estado.FijaCampo("IdLista", " ");
  estado.FijaCampo("CLASEPR", "3 - MAYORISTA");
  estado.lblDescVencimiento = "14/04/2026";
  totales.mAlicIVARec = "10,5";
  totales.mServiciosSinIVA = TipoImporte::FromTexto("0,5");
  // The second discount of the totals lands in the third pair of columns. Its amount is zero, yet
  // the pair is written because the percentage is not.
  totales.mDescuento2 = 5;
  totales.mImporteDescuento2 = TipoImporte(0);
  totales.mPercepcionIBrutos = TipoImporte(3);
  gUsuarioActual = "o'hara";
  // The origin type is given as "rms" to show that it is stored in capitals and cut to two
  // characters, RM.
  const auto lista = Compone("FC", "000100000070R", "rms");
  Corre(lista);
  EXPECT_EQ(Col("FECHA").ComoTexto(), "15/03/2026");
  EXPECT_EQ(Col("FechaEstFin").ComoTexto(), "14/04/2026");
  EXPECT_EQ(Col("IDCOMPLEMENTO").ComoDoble(), 0);
  EXPECT_EQ(Col("NOMBRE").ComoTexto(), "O'BRIEN SRL");
  EXPECT_EQ(Col("DOMICILIO").ComoTexto(), std::string(40, 'A') + " D ANGELO ");
  // Nine characters go in and seven are kept.
  EXPECT_EQ(Col("CodigoPostal").ComoTexto(), "S2000AB");
  EXPECT_EQ(Col("IdVendedor").ComoTexto(), "   1");
  EXPECT_TRUE(Col("IdLista").IsNull());
  EXPECT_EQ(Col("ClasePrecio").ComoDoble(), 3);
  EXPECT_EQ(Col("TCORIGEN").ComoTexto(), "RM");
  EXPECT_EQ(Col("Importe_S_IVA").ComoDoble(), 100.5);
  EXPECT_EQ(Col("AlicIvaRec").ComoDoble(), 10.5);
  EXPECT_EQ(Col("PorcDescuento3").ComoDoble(), 5);
  EXPECT_EQ(Col("ImpDescuento3").ComoDoble(), 0);
  EXPECT_EQ(Col("RETIBR_Importe").ComoDoble(), 3);
  EXPECT_EQ(Col("NroComprobanteAsociado").ComoTexto(), "0001-'7'");
  EXPECT_EQ(Col("USUARIO").ComoTexto(), "o'hara");
  EXPECT_EQ(Col("UNEGOCIO_DESTINO").ComoTexto(), "   1");
  // The id is split into branch 0001, number 00000045 and letter A; joined again they must give
  // the same 13 characters.
  EXPECT_EQ(Col("SUCURSAL || NUMERO || LETRA").ComoTexto(), "000100000045A");
  EXPECT_EQ(Col("COMPLEMENTARIO").ComoDoble(), 0);
  EXPECT_EQ(Col("BLOQUEADA").ComoDoble(), 0);
  // Only the third discount pair; no currency while it cannot be chosen.
  const std::string c = Columnas(lista);
  EXPECT_EQ(c.find("PorcDescuento1"), std::string::npos);
  EXPECT_NE(c.find("PorcRecargo,PorcDescuento3,ImpDescuento3,ExentoIvaServicios"),
            std::string::npos);
  EXPECT_EQ(c.find("Moneda"), std::string::npos);
}

TEST_F(Cabecera, SinOrigenNiVencimientoNiDescuentos) {
  // A date mask left unfilled counts as no due date and is stored as NULL.
  estado.lblDescVencimiento = "  /  /    ";
  // An id of blanks means no origin, even though an origin type comes with it.
  const auto lista = Compone("FC", "             ", "FC");
  const std::string c = Columnas(lista);
  EXPECT_EQ(c.find("TCOrigen"), std::string::npos);
  // Finding two neighbours joined by a comma proves that no optional column was written between
  // them.
  EXPECT_NE(c.find("IdLista,ImporteServicios"), std::string::npos);
  EXPECT_NE(c.find("PorcRecargo,ExentoIvaServicios"), std::string::npos);
  Corre(lista);
  EXPECT_TRUE(Col("FechaEstFin").IsNull());
}

// One combination of the delivery-round inputs and the IdReparto expected from it: -2 when a whole
// trip number was typed and is in use, -1 when the voucher is included without one, otherwise the
// round already loaded. In the third case 000100000003X with no round loaded gives -2; the same
// number with round 7 loaded gives -1, and so does the short "0001".
struct CasoReparto {
  int chk;
  bool remitoEnReparto;
  const char* tc;
  const char* txtReparto;
  bool usaNro;
  int cargado;
  bool descarga;
  const char* idReparto;  // "" when the column is not written
};

TEST_F(Cabecera, DecisionDeReparto) {
  const CasoReparto casos[] = {
      {1, true, "FC", "", true, 0, true, ""},
      {1, true, "RM", "", false, 0, true, "-1"},
      {1, false, "FC", "000100000003X", true, 0, true, "-2"},
      {2, false, "FC", "000100000003X", false, 0, true, "-1"},
      {1, false, "FC", "0001", true, 0, true, "-1"},
      {1, false, "FC", "000100000003X", true, 7, true, "-1"},
      {0, false, "FC", "", true, 7, true, "7"},
      {0, false, "FC", "", true, 0, true, "0"},
      {0, false, "FC", "", false, 0, true, ""},
      // Ticked, but neither moving stock nor a delivery note: not included.
      {1, false, "PR", "", true, 4, false, "4"},
  };
  for (const CasoReparto& c : casos) {
    SCOPED_TRACE(std::string(c.tc) + " " + c.txtReparto + " " + c.idReparto);
    // The state lives through the whole loop, so every input is set again for each case; one left
    // out would carry over from the case before.
    estado.ChkReparto = c.chk;
    estado.RemitoEnReparto = c.remitoEnReparto;
    estado.txtReparto = c.txtReparto;
    estado.UsaNroReparto = c.usaNro;
    estado.IdRepartoCargado = c.cargado;
    const auto lista = Compone(c.tc, "", "", c.descarga);
    const std::string s = Insert(lista);
    const size_t pos = Columnas(lista).find("IdReparto");
    // This tests the first character for the terminator, so "0" is a value to be written and only
    // "" means no column.
    if (*c.idReparto == 0) {
      EXPECT_EQ(pos, std::string::npos);
    } else {
      ASSERT_NE(pos, std::string::npos);
      // Pins the date as first value and a quoted text as second, which the comma count below
      // relies on.
      EXPECT_NE(s.find("VALUES ('15/03/2026','"), std::string::npos);
      const size_t v = s.find(" VALUES (");
      // Third value: after the date and the time of the save.
      size_t i = s.find(',', s.find(',', v) + 1) + 1;
      // With values '15/03/2026','<time>',-1,... the second comma ends the time, and the text up
      // to the next comma is -1.
      EXPECT_EQ(s.substr(i, s.find(',', i) - i), c.idReparto);
    }
    // The link to the typed trip follows only for -2.
    const bool enlaza = std::string(c.idReparto) == "-2";
    // Compares two booleans, so the link must be there for -2 and must be missing in the other
    // cases.
    EXPECT_EQ(Forma(lista).find("[DELETE FROM MV_APLIC") != std::string::npos, enlaza)
        << Forma(lista);
  }
}

TEST_F(Cabecera, AnticipoMonedaBloqueoYComodato) {
  estado.CmbMonedaVisible = true;
  estado.CodigoMoneda = "2";
  estado.EsFacturaAnticipo = false;
  estado.IdFCAnticipo = "000100000009A";
  estado.CpteBloqueado = true;
  estado.DevolucionComodato = true;
  totales.mImporteFCAnticipo = TipoImporte(50);
  // The advance invoice has to exist beforehand: the save updates it rather than creating it, and
  // its Anticipo must go from 1 to 2.
  Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, Anticipo) VALUES ('FC', '000100000009A', 1)");
  std::vector<std::string> lista{""};
  // Called directly because Compone fixes the rate at 1 and the last flag at false; here the rate
  // 1012,5 must reach Cotizacion.
  w.ActualizaDetalleComprobante(lista, "NP", "000100000045A", "1", "1", "", "",
                                TipoImporte::FromTexto("1012,5"), false, true);
  EXPECT_EQ(Forma(lista), "[][INSERT INTO V_MV_CPT][][Update V_MV_Cpte Set][]");
  Corre(lista);
  EXPECT_EQ(Col("Moneda", "NP").ComoTexto(), "   2");
  EXPECT_EQ(Col("Cotizacion", "NP").ComoDoble(), 1012.5);
  EXPECT_TRUE(Col("BLOQUEADA", "NP").ComoBooleano());
  EXPECT_TRUE(Col("FINALIZADA", "NP").ComoBooleano());
  EXPECT_TRUE(Col("EnComodato", "NP").ComoBooleano());
  EXPECT_EQ(Col("ImpAnticipo", "NP").ComoDoble(), 50);
  EXPECT_EQ(
      Valor("SELECT Anticipo FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000009A'").ComoDoble(), 2);
}

TEST_F(Cabecera, TransportistaOLugarDeEntrega) {
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, DOM_CALLE, DOM_NUMERO, LOCALIDAD) "
      "VALUES ('P0009', 'TRANSPORTES D''ANDREA', 'P', 'RUTA 9', '1500', 'ROLDAN')");
  estado.CuentaTransporte = "P0009";
  Corre(Compone());
  EXPECT_EQ(Col("TRANSPORTE").ComoTexto(), "P0009");
  EXPECT_EQ(Col("TRANSPORTE_NOMBRE").ComoTexto(), "TRANSPORTES D ANDREA");
  // Street and number are joined by one blank, and the town follows after two.
  EXPECT_EQ(Col("TRANSPORTE_DOMICILIO").ComoTexto(), "RUTA 9 1500  ROLDAN");
  // A carrier unknown: its code alone.
  Ejecutar("DELETE FROM V_MV_CPTE");
  estado.CuentaTransporte = "P0404";
  Corre(Compone());
  EXPECT_TRUE(Col("TRANSPORTE_NOMBRE").IsNull());
  // No carrier: the delivery place, in two lines of 100.
  Ejecutar("DELETE FROM V_MV_CPTE");
  // Blanks alone count as no carrier, so the delivery place takes the carrier's name and address
  // columns.
  estado.CuentaTransporte = "   ";
  estado.LugarEntrega = std::string(100, 'L') + "SEGUNDA L'INEA";
  Corre(Compone());
  EXPECT_TRUE(Col("TRANSPORTE").IsNull());
  EXPECT_EQ(Col("TRANSPORTE_NOMBRE").ComoTexto(), std::string(100, 'L'));
  EXPECT_EQ(Col("TRANSPORTE_DOMICILIO").ComoTexto(), "SEGUNDA L INEA");
  // Composing also changes the state: the delivery place itself loses its apostrophes, not just
  // the stored copy.
  EXPECT_EQ(estado.LugarEntrega.find('\''), std::string::npos);
}

TEST_F(Cabecera, FechaDeEntregaQueNoEsFechaYFechaInvalida) {
  // February has no day 31, so the voucher's own date replaces it, both in the state and in the
  // header.
  estado.FechaEntrega = "31/02/2026";
  Corre(Compone());
  EXPECT_EQ(estado.FechaEntrega, "15/03/2026");
  EXPECT_EQ(Col("FechaEstInicio").ComoTexto(), "15/03/2026");
  estado.FijaCampo("FECHA", "99/99/2026");
  std::vector<std::string> lista{""};
  // A bad voucher date has no such replacement: composing throws, before any statement is run.
  EXPECT_THROW(w.ActualizaDetalleComprobante(lista, "FC", "000100000046A", "1", "1", "", "",
                                             TipoImporte(1), true, false),
               ErrorEjecucion);
}

class Viaje : public Cabecera {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the rows below are inserted into the database it
    // prepares.
    Cabecera::SetUp();
    Ejecutar(
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, X_NRO_DESDE, "
        "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('VJ', 1, 'X', 1, 1, 99999999, 0)");
    // Codes are stored padded to four places while the state holds "1", so the lookup has to pad.
    // The second driver has no surname, for the name check.
    Ejecutar(
        "INSERT INTO MA_CHOFERES (CODIGO, APELLIDO, NOMBRES, VEHICULO) VALUES "
        "('   1', 'GOMEZ', 'RAUL', 'UTILITARIO'), ('   2', NULL, 'ANA', NULL)");
    estado.TipoComprobante = "RM";
    estado.EsRemitoTransporte = true;
    estado.ChoferReparto = "1";
    estado.LugarEntrega = "DEPOSITO NORTE";
    totales.mTotalKG = TipoImporte(12);
  }
};

TEST_F(Viaje, PrimerViajeDeUnRemito) {
  const auto lista = Compone("RM");
  EXPECT_EQ(Forma(lista), "[][INSERT INTO V_MV_CPT][][ UPDATE V_TA_CPTE SE][][]");
  Corre(lista);
  EXPECT_EQ(Valor("SELECT IDCOMPROBANTE FROM MV_VIAJES").ComoTexto(), "000100000001X");
  EXPECT_EQ(Valor("SELECT Nombre_chofer FROM MV_VIAJES").ComoTexto(), "GOMEZ, RAUL");
  EXPECT_EQ(Valor("SELECT FECHA FROM MV_VIAJES").ComoTexto(), "15/03/2026");
  EXPECT_EQ(Valor("SELECT Total_kilos FROM MV_VIAJES").ComoDoble(), 12);
  // The counter holds the next number to give: the first trip took 1 and left 2.
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'").ComoDoble(), 2);
  // In this link the delivery note is the voucher and the trip is its origin.
  EXPECT_EQ(Valor("SELECT IDCOMPROBANTE || '>' || IDCOMPROBANTE_ORIGEN || ' ' || IMPORTE FROM "
                  "MV_APLICACION WHERE TC = 'VJ'")
                .ComoTexto(),
            "000100000045A>000100000001X 121");
  // Other drivers: unknown (empty name and vehicle) or without surname.
  for (const auto& [chofer, nombre] :
       std::vector<std::pair<std::string, std::string>>{{"9", ""}, {"2", ", ANA"}}) {
    estado.ChoferReparto = chofer;
    std::vector<std::string> l{""};
    w.ActualizaViaje(l, "RM", "000100000046R");
    EXPECT_NE(l[1].find("," + DB_Dll::SQLValue(nombre) + ","), std::string::npos) << l[1];
  }
  std::vector<std::string> otro{""};
  // The type passed in decides, not the one in the state, which is still RM: an invoice opens no
  // trip and the list keeps just its initial entry.
  w.ActualizaViaje(otro, "FC", "000100000047A");
  EXPECT_EQ(otro.size(), 1u);
}

TEST_F(Viaje, DentroDeLaTransaccionDosRemitosNoCompartenViaje) {
  for (const char* id : {"000100000045A", "000100000046A"}) {
    std::vector<std::string> lista{""};
    // Each note is composed and run within one transaction, committed before the next begins, so
    // the second must see the advanced counter and take trip 2.
    gDB().gCnn.BeginTrans();
    w.ActualizaViaje(lista, "RM", id);
    for (const std::string& s : lista)
      if (!s.empty()) gDB().EjecutaConsultaSQL(s);
    gDB().gCnn.CommitTrans();
  }
  EXPECT_EQ(
      Valor("SELECT MIN(IDCOMPROBANTE) || ' ' || MAX(IDCOMPROBANTE) FROM MV_VIAJES").ComoTexto(),
      "000100000001X 000100000002X");
}

TEST_F(Viaje, RemitoEnUnRepartoConViajeTipeado) {
  estado.ChkReparto = 1;
  estado.UsaNroReparto = true;
  estado.txtReparto = "000100000099X";
  estado.FijaCampo("NUMERO", "45");
  const auto lista = Compone("RM");
  // Order matters here: the note's own trip is written first, then the DELETE removes its link,
  // and the last INSERT ties the note to the typed trip.
  EXPECT_EQ(
      Forma(lista),
      "[][INSERT INTO V_MV_CPT][][ UPDATE V_TA_CPTE SE][][][DELETE FROM MV_APLIC][][ insert into "
      "mv_APLI][]");
  Corre(lista);
  // The trip of the delivery note lost its link to the typed trip's.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION").ComoDoble(), 1);
  // The roles are reversed from the note's own trip: the typed trip is the voucher and the note is
  // the origin, its number 45 padded to eight digits.
  EXPECT_EQ(Valor("SELECT IDCOMPROBANTE || ' ' || NUMERO_ORIGEN FROM MV_APLICACION").ComoTexto(),
            "000100000099X 00000045");
}

}  // namespace
}  // namespace prueba
