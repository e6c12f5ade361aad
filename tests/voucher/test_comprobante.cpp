// The stored voucher as a value: its key parts, the header's typed columns
// (amounts, rates, dates, currency, marks), a statement that selects only a
// few columns, the lines of the three grids with lots and series, and the
// CAE of an electronic voucher.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "support/base_prueba.h"
#include "voucher/comprobante.h"
#include "voucher/lector_conexion.h"

namespace {

// Checks that a stored voucher comes back as a typed value. The first tests call plain functions
// and need no database: splitting an identifier, splitting a bar-separated list and classifying a
// code. The rest share a fixture that stores an invoice with its lines, plus a second header,
// before each test, and read them through a LectorComprobantes over the fixture's connection.
// Busca looks a voucher up by key, while LeeUno and Lee run a statement of the caller's. Lines and
// electronic data arrive only when the matching option is passed. Tests that need other data
// change the rows before reading them.
struct CasoClave {
  const char* id;
  const char* sucursal;
  const char* numero;
  const char* letra;
};

class ClaveDeComprobante : public ::testing::TestWithParam<CasoClave> {};

TEST_P(ClaveDeComprobante, PartesDelIdentificador) {
  const CasoClave& c = GetParam();
  // The type is padded to show that it is trimmed; the complement passes through as given.
  const ClaveComprobante k = ClaveComprobante::De(" FC ", c.id, 2);
  EXPECT_EQ(k.TC, "FC");
  EXPECT_EQ(k.Sucursal, c.sucursal) << c.id;
  EXPECT_EQ(k.Numero, c.numero) << c.id;
  EXPECT_EQ(k.Letra, c.letra) << c.id;
  EXPECT_EQ(k.Complemento, 2);
}

// The cut is by position: four characters of branch, up to eight of number, the rest as letter.
// "000300000012B" gives "0003", "00000012" and "B". A short identifier fills the parts from the
// left, so "0003000000" leaves six digits of number and no letter. Outer blanks must go before the
// cut, or every part would shift.
INSTANTIATE_TEST_SUITE_P(Casos, ClaveDeComprobante,
                         ::testing::Values(CasoClave{"000300000012B", "0003", "00000012", "B"},
                                           CasoClave{" 000300000012B ", "0003", "00000012", "B"},
                                           CasoClave{"0003000000", "0003", "000000", ""},
                                           CasoClave{"00", "00", "", ""},
                                           CasoClave{"", "", "", ""}));

TEST(ListaDeLotes, ElementosSinVacios) {
  // The text has five pieces between bars, and the blank one and the empty one after the last bar
  // are dropped. An element's index in the result can therefore differ from its place in the
  // stored text.
  EXPECT_EQ(ElementosLista("L1|L2| |L3|"), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_TRUE(ElementosLista("").empty());
  EXPECT_EQ(ElementosLista(" A "), (std::vector<std::string>{"A"}));
}

TEST(CodigoAfip, FacturaDeCredito) {
  // The accepted codes form three runs of three. The gaps between them (204, 205, 209 and 210) are
  // in the rejected list below, so a plain range check from 201 to 213 would not pass.
  for (long c : {201L, 202L, 203L, 206L, 207L, 208L, 211L, 212L, 213L})
    EXPECT_TRUE(EsCodigoFacturaCredito(c)) << c;
  for (long c : {0L, 1L, 6L, 11L, 200L, 204L, 205L, 209L, 210L, 214L})
    EXPECT_FALSE(EsCodigoFacturaCredito(c)) << c;
}

class LecturaComprobante : public PruebaConBase {
 protected:
  void SetUp() override {
    // This override replaces the base fixture's SetUp, so it has to be called explicitly, before
    // the inserts run.
    PruebaConBase::SetUp();
    // Moneda and UNEGOCIO are stored with leading blanks to exercise trimming, and IMPORTE has
    // four decimals to show that none are lost. FechaGrabacion is left out on purpose: a later
    // check expects it to have no value.
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, DOCUMENTOTIPO, "
        "DOCUMENTONUMERO, CondicionIva, FECHA, FechaEstFin, Moneda, Cotizacion, IMPORTE, "
        "NetoGravado, NetoNoGravado, AlicIva, ImporteIVA, AlicIva2, ImporteIVA2, AlicIva3, "
        "IMPIVA3, RETIBR_Importe, RETIVA_Importe, TCORIGEN, COMPROBANTEORIGEN, ANULADA, "
        "CodCpteAfip, UNEGOCIO, TRANSPORTE_NOMBRE) VALUES ('FC', '000300000012B', 0, "
        "'C001', 'Ana O''Neill', '80', '20-12345678-3', '1', '2024-03-05', '2024-04-04', "
        "'   2', 950.5, 1331.2345, 1000, 10, 21, 210, 10.5, 0, 27, 0, 12.34, 5.6, 'NP', "
        "'000100000007X', 0, '201', '  1', 'Depósito central')");
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
        "Descripcion, Nro_Lote, Nro_Serie, Cantidad, Importe, Total, AlicIVA, Secuencia) VALUES "
        "('FC', '000300000012B', 0, 'A1', 'Tornillo', 'L1|L2', '3|4', 7, 10, 70, 21, 1)");
    // This line has no lot, series or VAT rate, and its quantity is fractional.
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
        "Descripcion, Cantidad, Importe, Total, Secuencia) VALUES "
        "('FC', '000300000012B', 0, 'A2', 'Tuerca', 1.5, 2, 3, 2)");
    // The total of 150 agrees with 90 being minutes: 1.5 hours at 100.
    Ejecutar(
        "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IdTarea, Descripcion, "
        "Horas, ValorHora, Total, Secuencia) VALUES ('FC', '000300000012B', 0, 'T1', 'Armado', "
        "90, 100, 150, 1)");
    Ejecutar(
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
        "Importe) VALUES ('FC', '000300000012B', 0, 'OC', 'Flete', 25)");
    Ejecutar(
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
        "Importe) VALUES ('FC', '000300000012B', 0, 'EN', 'Entregar por la tarde', 0)");
    // Another voucher of the same number in another type: never mixed in.
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES ('NC', "
        "'000300000012B', 0, -5)");
  }
};

TEST_F(LecturaComprobante, CabeceraTipada) {
  LectorComprobantes lector(FilasDeConexion(cnn));
  const auto c = lector.Busca("FC", "000300000012B");
  // ASSERT rather than EXPECT, because the checks below dereference the optional.
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->Clave.TC, "FC");
  EXPECT_EQ(c->Clave.IdComprobante(), "000300000012B");
  EXPECT_EQ(c->Clave.Letra, "B");
  EXPECT_EQ(c->Cuenta, "C001");
  EXPECT_EQ(c->Nombre, "Ana O'Neill");
  EXPECT_EQ(c->DocumentoTipo, "80");
  EXPECT_EQ(c->DocumentoNumero, "20-12345678-3");
  ASSERT_TRUE(c->FechaComprobante.has_value());
  // Day and month differ here, so swapping them would show.
  EXPECT_EQ(*c->FechaComprobante, Fecha(2024, 3, 5));
  ASSERT_TRUE(c->FechaVencimiento.has_value());
  EXPECT_EQ(*c->FechaVencimiento, Fecha(2024, 4, 4));
  EXPECT_FALSE(c->FechaGrabacion.has_value());
  EXPECT_EQ(c->Moneda, "2");
  // FromTexto takes a decimal comma, although the SQL literal was written with a point.
  EXPECT_EQ(c->Cotizacion, TipoImporte::FromTexto("950,5"));
  EXPECT_EQ(c->Importe, TipoImporte::FromTexto("1331,2345"));
  EXPECT_EQ(c->NetoGravado, TipoImporte(1000));
  // Index 0 is the pair of columns without a number, AlicIva and ImporteIVA; indexes 1 and 2 are
  // the pairs numbered 2 and 3. A rate is kept even when its amount is 0, as with 10.5 and 27.
  EXPECT_EQ(c->Iva[0].Alicuota, TipoImporte(21));
  EXPECT_EQ(c->Iva[0].Importe, TipoImporte(210));
  EXPECT_EQ(c->Iva[1].Alicuota, TipoImporte::FromTexto("10,5"));
  EXPECT_EQ(c->Iva[2].Alicuota, TipoImporte(27));
  EXPECT_EQ(c->RetIbr, TipoImporte::FromTexto("12,34"));
  EXPECT_EQ(c->RetIva, TipoImporte::FromTexto("5,6"));
  EXPECT_EQ(c->TcOrigen, "NP");
  EXPECT_EQ(c->ComprobanteOrigen, "000100000007X");
  EXPECT_EQ(c->UNegocio, "1");
  EXPECT_EQ(c->TransporteNombre, "Depósito central");
  EXPECT_FALSE(c->Anulada);
  // Both marks come from CodCpteAfip, here 201, without asking for the electronic data.
  EXPECT_TRUE(c->Electronico);
  EXPECT_TRUE(c->FacturaCredito);
  // The stored row stays with the value for columns copied as they are.
  EXPECT_EQ(c->Texto("NOMBRE"), "Ana O'Neill");
  // An unknown column reads as empty text instead of failing, so a misspelt name looks just like
  // an empty column.
  EXPECT_EQ(c->Texto("NO_EXISTE"), "");
  // Without lines unless asked.
  EXPECT_TRUE(c->Articulos.empty());
}

// What the sales screen copies into its header: the account's branch and
// contact columns as text, the discount rates as stored (four decimals: a
// third of a hundred is kept as 33.3333), and which columns are Null; the
// same from the row a recordset stands on.
TEST_F(LecturaComprobante, CabeceraDeLaPantallaDeVentas) {
  Ejecutar(
      "UPDATE V_MV_CPTE SET SucursalCuenta = 3, TELEFONO = ' 0343-4221100 ', CodigoPostal = "
      "'3100', NroComprobanteAsociado = 'OC-9', ClasePrecio = 2, idmotivocpravta = '   4', "
      "IdDeposito = NULL, PorcDescuento1 = 100.0 / 3, PorcDescuento2 = 0, PorcDescuento3 = 2.5, "
      "PorcDescuento4 = NULL WHERE TC = 'FC'");
  const std::string sql = "SELECT * FROM V_MV_CPTE WHERE TC = 'FC'";
  // The reader is a temporary that is gone after this statement, so the voucher must stay usable
  // without it.
  const auto leido = LectorComprobantes(FilasDeConexion(cnn)).LeeUno(sql);
  ASSERT_TRUE(leido.has_value());
  Recordset rs;
  rs.Open(sql, cnn, ad::OpenForwardOnly, ad::LockReadOnly);
  // The row is taken while the recordset is open but used after Close, so it has to hold its own
  // values.
  const std::optional<FilaDatos> fila = FilaActual(rs);
  rs.Close();
  ASSERT_TRUE(fila.has_value());
  const Comprobante deFila = ComprobanteDeFila(*fila);
  for (const Comprobante* c : {&*leido, &deFila}) {
    EXPECT_EQ(c->SucursalCuenta, "3");
    EXPECT_EQ(c->Telefono, "0343-4221100");
    EXPECT_EQ(c->CodigoPostal, "3100");
    EXPECT_EQ(c->ComprobanteAsociado, "OC-9");
    EXPECT_EQ(c->ClasePrecio, "2");
    EXPECT_EQ(c->IdMotivo, "4");
    // The comparison is exact, with no tolerance: a value carrying more decimals than the stored
    // 33.3333 would fail.
    EXPECT_EQ(c->PorcDescuento[0], 33.3333);
    EXPECT_EQ(c->PorcDescuento[1], 0);
    EXPECT_EQ(c->PorcDescuento[2], 2.5);
    // A Null rate reads as 0, the same as the stored 0 of PorcDescuento2. Only Nulo tells the two
    // apart.
    EXPECT_EQ(c->PorcDescuento[3], 0);
    EXPECT_TRUE(c->Nulo("IdDeposito"));
    EXPECT_TRUE(c->Nulo("PorcDescuento4"));
    EXPECT_FALSE(c->Nulo("idMotivoCpraVta"));
    // A column missing from the row also counts as Null, so Nulo cannot tell whether the statement
    // selected it.
    EXPECT_TRUE(c->Nulo("NO_EXISTE"));
  }
}

TEST_F(LecturaComprobante, SentenciaDeAlgunasColumnas) {
  LectorComprobantes lector(FilasDeConexion(cnn));
  const auto c = lector.LeeUno(
      "SELECT TCORIGEN, COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = "
      "'000300000012B'");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->TcOrigen, "NP");
  EXPECT_EQ(c->ComprobanteOrigen, "000100000007X");
  // The stored amount is 1331.2345, but its column was not selected. A zero here means "not read",
  // not "stored as zero".
  EXPECT_EQ(c->Importe, TipoImporte());
  EXPECT_EQ(c->Cuenta, "");
  EXPECT_FALSE(c->FechaComprobante.has_value());
  // The stored code is 201, yet the mark is false because CodCpteAfip is not among the selected
  // columns. A caller that relies on the mark must select it.
  EXPECT_FALSE(c->Electronico);
  // No row: nothing.
  EXPECT_FALSE(lector.Busca("FC", "999900000001A").has_value());
}

TEST_F(LecturaComprobante, VariosPorSentencia) {
  LectorComprobantes lector(FilasDeConexion(cnn));
  // ORDER BY fixes which voucher comes first; the checks by index depend on it.
  const auto v =
      lector.Lee("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000300000012B' ORDER BY TC");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].Clave.TC, "FC");
  EXPECT_EQ(v[1].Clave.TC, "NC");
  EXPECT_EQ(v[1].Importe, TipoImporte(-5));
  EXPECT_FALSE(v[1].Electronico);
}

TEST_F(LecturaComprobante, LineasConLotesYSeries) {
  LectorComprobantes lector(FilasDeConexion(cnn));
  // One option loads all three lists: articles, services and other concepts. The complement has to
  // be written out because the option follows it.
  const auto c = lector.Busca("FC", "000300000012B", 0, LectorComprobantes::Lineas);
  ASSERT_TRUE(c.has_value());
  ASSERT_EQ(c->Articulos.size(), 2u);
  const auto& a = c->Articulos[0];
  EXPECT_EQ(a.IdArticulo, "A1");
  EXPECT_EQ(a.Cantidad, 7);
  // Precio is filled from the column called Importe, the unit price: 7 x 10 gives the total of 70.
  EXPECT_EQ(a.Precio, TipoImporte(10));
  EXPECT_EQ(a.Total, TipoImporte(70));
  EXPECT_EQ(a.AlicIva, TipoImporte(21));
  EXPECT_EQ(a.Lotes, (std::vector<std::string>{"L1", "L2"}));
  EXPECT_EQ(a.Series, (std::vector<std::string>{"3", "4"}));
  // The raw text is kept beside the split list.
  EXPECT_EQ(a.NroLote, "L1|L2");
  EXPECT_EQ(c->Articulos[1].Cantidad, 1.5);
  // A line stored without lots gives an empty list, not a list with one empty element.
  EXPECT_TRUE(c->Articulos[1].Lotes.empty());
  ASSERT_EQ(c->Servicios.size(), 1u);
  EXPECT_EQ(c->Servicios[0].IdTarea, "T1");
  EXPECT_EQ(c->Servicios[0].Horas, 90);
  EXPECT_EQ(c->Servicios[0].Total, TipoImporte(150));
  // Other concepts only: the remarks of other types are not lines.
  ASSERT_EQ(c->OtrosConceptos.size(), 1u);
  EXPECT_EQ(c->OtrosConceptos[0].Descripcion, "Flete");
  EXPECT_EQ(c->OtrosConceptos[0].Importe, TipoImporte(25));
}

TEST_F(LecturaComprobante, CaeDelComprobanteElectronico) {
  // With the code cleared, only the row in the electronic table can mark this voucher as
  // electronic.
  Ejecutar("UPDATE V_MV_CPTE SET CodCpteAfip = NULL WHERE TC = 'FC'");
  Ejecutar(
      "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IdComprobante, CAE, VtoCAE) VALUES ('FC', "
      "'000300000012B', '74123456789012', '20240315')");
  LectorComprobantes lector(FilasDeConexion(cnn));
  const auto sinCae = lector.Busca("FC", "000300000012B");
  ASSERT_TRUE(sinCae.has_value());
  // The electronic row already exists, but without the option it has no effect on the mark.
  EXPECT_FALSE(sinCae->Electronico);
  EXPECT_FALSE(sinCae->FacturaCredito);
  const auto c = lector.Busca("FC", "000300000012B", 0, LectorComprobantes::Electronico);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->CAE, "74123456789012");
  // The expiry stays as the stored text and is not turned into a date.
  EXPECT_EQ(c->VencimientoCAE, "20240315");
  EXPECT_TRUE(c->Electronico);
}

// What the loads from a pending voucher and the receipt ask of a voucher:
// the approval mark (none when Null), the delivery round, the exemption
// marks, the advance mark, the discount and the social-security
// withholding; of an order's lines, the article it replaced and the
// quantity to invoice in the other unit.
TEST_F(LecturaComprobante, MarcasDeLaCargaYDelRecibo) {
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, APROBADO, IdReparto, "
      "ExentoIvaArticulos, ExentoIvaServicios, ExentoIvaOtros, Anticipo, ImpDescuento1, "
      "RetSuss_Importe, RetGan_Importe) VALUES ('NP', '000300000013B', 0, 0, -2, 1, 0, 1, 1, "
      "12.5, 3.25, 7)");
  Ejecutar(
      "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
      "SUSTITUTO_DE, CANTIDADAFACTURAR, CANTIDADAFACTURARUD, Secuencia) VALUES ('NP', "
      "'000300000013B', 0, 'A3', ' A1 ', 4, 2.5, 1)");
  LectorComprobantes lector(FilasDeConexion(cnn));
  const auto np = lector.Busca("NP", "000300000013B", 0, LectorComprobantes::Lineas);
  ASSERT_TRUE(np.has_value());
  // Comparing with a filled optional demands a stored "no"; an absent mark would fail.
  EXPECT_EQ(np->Aprobado, std::optional<bool>(false));
  // A negative round is a real value and must not be taken for "none".
  EXPECT_EQ(np->IdReparto, std::optional<long>(-2));
  EXPECT_TRUE(np->ExentoIvaArticulos);
  EXPECT_FALSE(np->ExentoIvaServicios);
  EXPECT_TRUE(np->ExentoIvaOtros);
  EXPECT_TRUE(np->Anticipo);
  EXPECT_EQ(np->Descuento, TipoImporte::FromTexto("12,5"));
  EXPECT_EQ(np->RetSuss, TipoImporte::FromTexto("3,25"));
  EXPECT_EQ(np->RetGan, TipoImporte(7));
  ASSERT_EQ(np->Articulos.size(), 1u);
  EXPECT_EQ(np->Articulos[0].SustitutoDe, "A1");
  EXPECT_EQ(np->Articulos[0].CantidadAFacturar, std::optional<double>(4));
  EXPECT_EQ(np->Articulos[0].CantidadAFacturarUD, std::optional<double>(2.5));

  // Nulls: no approval mark (rows stored before the mark had a default),
  // no delivery round, nothing to invoice.
  Ejecutar("UPDATE V_MV_CPTE SET APROBADO = NULL WHERE TC = 'FC'");
  const auto fc = lector.Busca("FC", "000300000012B", 0, LectorComprobantes::Lineas);
  ASSERT_TRUE(fc.has_value());
  EXPECT_FALSE(fc->Aprobado.has_value());
  EXPECT_FALSE(fc->IdReparto.has_value());
  // This mark is a plain bool, so unlike Aprobado it cannot tell Null from a stored 0.
  EXPECT_FALSE(fc->ExentoIvaArticulos);
  EXPECT_FALSE(fc->Anticipo);
  EXPECT_EQ(fc->Descuento, TipoImporte());
  ASSERT_FALSE(fc->Articulos.empty());
  EXPECT_EQ(fc->Articulos[0].SustitutoDe, "");
  EXPECT_FALSE(fc->Articulos[0].CantidadAFacturarUD.has_value());
}

TEST_F(LecturaComprobante, SentenciaQueFallaLlegaAlLlamador) {
  LectorComprobantes lector(FilasDeConexion(cnn));
  // The error must reach the caller as an exception, since an empty list would look like a search
  // without matches. The cast only discards the result.
  EXPECT_THROW((void)lector.Lee("SELECT * FROM TABLA_QUE_NO_EXISTE"), ErrorEjecucion);
}

}  // namespace
