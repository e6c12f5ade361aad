// Rules of the header fields on the demo database: date, point of sale and
// number, seller, province, sale condition, VAT condition, document number,
// price class, motive, imputation account, document type, deposit, applied
// voucher and price list. Each rule has its table of typed values: good
// ones, empty ones, blanks, letters, quotes, impossible dates, numbers out of
// range, codes of another table or side.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "tests/sales/validacion/validacion_prueba.h"
#include "tests/support/valores_ajuste.h"
#include "voucher/columnas_grilla.h"

namespace {

// The tests here share one pattern: the answer to an expected message box is queued in operador
// before the rule runs, Valida puts a text in a header box and returns whether it was accepted,
// and SinPendientes then proves that the box really appeared. Tables of values go through PRUEBA
// and Prueba. Cases that depend on stored rows, settings or an earlier value are written out,
// because their order matters.
class ReglasEncabezado : public prueba::Validacion {};

// A typed value and what the rule makes of it: the message of a refusal
// ("" when accepted) and the text the box shows afterwards ("=" as typed).
struct Caso {
  const char* texto;
  // A piece of the message is enough, as the short "Numero de CUIT/CUIL incorrecto!" shows. Being
  // empty also means that no box may be expected, so one field decides both the answer queued and
  // the result wanted.
  const char* mensaje;
  // An empty text here means the box must end empty, which differs from "=". A rule may rewrite
  // the box even when it refuses, so refused cases need this value too.
  const char* queda;
};

// Being a free function, it can't reach the fixture's members, so the test hands over its prompter
// and three functions: one to validate, one to read the box and one to set it. The cases run in
// order on the same box, and an accepted value stays there for the next case.
void Prueba(PrompterGuion& op, const char* campo, const std::vector<Caso>& casos,
            const std::function<bool(const char*, const std::string&)>& valida,
            const std::function<std::string(const char*)>& texto,
            const std::function<void(const char*, const std::string&)>& fija) {
  for (const Caso& c : casos) {
    // Read before the rule runs, since afterwards the box holds the refused text, perhaps already
    // padded.
    const std::string antes = texto(campo);
    // The answer has to be waiting before the call, because the rule shows its box while it runs.
    if (*c.mensaje) op.Responde(msg::OK, c.mensaje);
    EXPECT_EQ(valida(campo, c.texto), *c.mensaje == '\0') << campo << " <" << c.texto << ">";
    // Checked for each case, so that an answer left unused by a silent refusal is reported here
    // and not taken by a later case.
    EXPECT_TRUE(op.SinPendientes()) << campo << " <" << c.texto << ">";
    // The conversion to std::string makes this compare the characters; two const char pointers
    // would be compared by address.
    const std::string queda = std::string(c.queda) == "=" ? c.texto : c.queda;
    EXPECT_EQ(texto(campo), queda) << campo << " <" << c.texto << ">";
    // The operator corrects a refused box before going on.
    if (*c.mensaje) fija(campo, antes);
  }
}

// The cases arrive through the variadic part because the preprocessor splits a braced list at its
// commas, and __VA_ARGS__ joins it again. The lambdas capture this, so the macro works only inside
// a test of a fixture that has operador, Valida, Texto and f.
#define PRUEBA(campo, ...)                                                  \
  Prueba(                                                                   \
      operador, campo, __VA_ARGS__,                                         \
      [this](const char* c, const std::string& x) { return Valida(c, x); }, \
      [this](const char* c) { return Texto(c); },                           \
      [this](const char* c, const std::string& x) { f->Campo(c).SetText(x); })

TEST_F(ReglasEncabezado, Fecha) {
  Tipo("RM");  // no date order for delivery notes
  // The two kinds of refusal are kept apart: 31/02/2026 is no calendar date, while 01/01/2035 is a
  // real one outside the accepted range. Either way the text typed stays in the box.
  PRUEBA("FECHA", {{"14/12/26", "", "="},
                   {"01/03/2026", "", "="},
                   {"31/02/2026", "La Fecha Ingresada no es válida!!!", "="},
                   {"abc", "La Fecha Ingresada no es válida!!!", "="},
                   {"' OR '1'='1", "La Fecha Ingresada no es válida!!!", "="},
                   {"99/99/9999", "La Fecha Ingresada no es válida!!!", "="},
                   {"01/01/2035", "La Fecha Ingresada no esta dentro del Rango Posible", "="},
                   {"31/12/2019", "La Fecha Ingresada no esta dentro del Rango Posible", "="}});
  // The period follows any real date, also one out of range.
  gPeriodo = 0;
  operador.Responde(msg::OK, "Rango Posible");
  Valida("FECHA", "15/06/2035");
  // An empty date proposes the server's and is refused until confirmed.
  operador.Responde(msg::OK, "Debe informar la fecha!!!");
  // The blanks are refused, yet the rule has replaced them with a date by the time it returns,
  // which the next check reads from the box.
  EXPECT_FALSE(Valida("FECHA", "  "));
  EXPECT_TRUE(Fecha::EsFecha(Texto("FECHA"))) << Texto("FECHA");
  // Called directly, not through Valida, because the rule must run on the date just proposed and
  // Valida would need a text to type.
  f->CampoValida(f->Campo("FECHA"));
  EXPECT_FALSE(f->CampoConError);
  // The session's operating date follows as a date alone: with the time, the
  // next voucher's date box would propose it and today's date typed plainly
  // would read as earlier than the vouchers stored since.
  const std::optional<Fecha> operativa = Fecha::Lee(gFechaOperativa.ComoTexto());
  // Stops the test here if the text is no date, since the next line dereferences the optional.
  ASSERT_TRUE(operativa) << gFechaOperativa.ComoTexto();
  EXPECT_EQ(*operativa, operativa->SoloFecha()) << gFechaOperativa.ComoTexto();
  EXPECT_EQ(gFechaOperativa.ComoTexto().find(':'), std::string::npos);
}

TEST_F(ReglasEncabezado, LasFacturasDeUnPuntoDeVentaGuardanElOrdenDeSusFechas) {
  // Each row tests one condition of the look-up. For point 0001 only the 10 December entry should
  // count: the one of the 12th has amount 0, and the one of the 13th belongs to point 0002.
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, IMPORTE, FECHA) VALUES "
      "('FC', '0001', '00000009', 'A', 100, '2026-12-10 00:00:00'),"
      "('FC', '0001', '00000010', 'A', 0, '2026-12-12 00:00:00'),"
      "('FC', '0002', '00000010', 'A', 50, '2026-12-13 00:00:00')");
  Tipo("FC");
  f->Campo("SUCURSAL").SetText("0001");
  operador.Responde(msg::OK,
                    "La fecha del comprobante no puede ser menor a la ingresada en el comprobante "
                    "anterior (10/12/2026)");
  EXPECT_FALSE(Valida("FECHA", "09/12/2026"));
  // The same day is allowed, as only an earlier date is refused. If the zero entry counted, the
  // limit would be 12/12/2026 and this date would fail.
  EXPECT_TRUE(Valida("FECHA", "10/12/2026")) << "entries of amount 0 and other points ignored";
  // Typed without padding on purpose: the look-up must still find the entry stored under '0002',
  // whose date of 13/12/2026 then refuses the 12th.
  f->Campo("SUCURSAL").SetText("2");
  operador.Responde(msg::OK, "(13/12/2026)");
  EXPECT_FALSE(Valida("FECHA", "12/12/2026"));
  Ajusta("NOVALIDARFECHAFACTURA", "SI");
  EXPECT_TRUE(Valida("FECHA", "12/12/2026"));
}

// The switch that lets an invoice go back in date is read as stored, in any
// case of letters: a blank around the word leaves the check on.
TEST_F(ReglasEncabezado, ElAjusteQueNoValidaLaFechaSeLeeComoEstaGuardado) {
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, IMPORTE, FECHA) VALUES "
      "('FC', '0001', '00000009', 'A', 100, '2026-12-10 00:00:00')");
  Tipo("FC");
  for (const prueba::ValorGuardado& v : prueba::kValoresSi) {
    f->Campo("SUCURSAL").SetText("0001");
    Ajusta("NOVALIDARFECHAFACTURA", v.valor);
    // Queued only for stored values that don't count as a yes; with the check off no box appears,
    // and the unused answer would fail the pending check below.
    if (!v.si) operador.Responde(msg::OK, "(10/12/2026)");
    EXPECT_EQ(Valida("FECHA", "09/12/2026"), v.si) << "'" << v.valor << "'";
    EXPECT_TRUE(operador.SinPendientes()) << "'" << v.valor << "'";
  }
}

// The look-up of the previous voucher's date fails: the date is refused.
TEST_F(ReglasEncabezado, UnaConsultaFallidaRechazaLaFecha) {
  // SQLite's own statements: the views that read the table are left as they are.
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio("PRAGMA legacy_alter_table = ON", {}, nullptr));
  // With the table under another name the rule's query fails, which is a different case from
  // finding no earlier voucher: that one would let the date pass.
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio("ALTER TABLE MV_ASIENTOS RENAME TO MV_ASIENTOS_FUERA",
                                          {}, nullptr));
  Tipo("FC");
  f->Campo("SUCURSAL").SetText("0001");
  // The failure's box isn't queued beforehand, so unexpected boxes are tolerated here and the text
  // is looked for afterwards in what was shown.
  operador.FallaSiInesperado(false);
  EXPECT_FALSE(Valida("FECHA", "10/12/2026"));
  EXPECT_NE(Mostrado().find("No se pudo verificar la fecha del comprobante anterior"),
            std::string::npos)
      << Mostrado();
  // Puts the table's name back, so the database is left with the table its views read.
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio("ALTER TABLE MV_ASIENTOS_FUERA RENAME TO MV_ASIENTOS",
                                          {}, nullptr));
}

TEST_F(ReglasEncabezado, PuntoDeVentaYNumero) {
  Tipo("FC");
  const char* refusal = "El punto de venta informado no corresponde con la configuración";
  f->Campo("NUMERO").SetText("00000077");
  // The box of a refused value shows how far the rule got: 7 is padded to 0007 before it is
  // compared with the configuration, whereas 0 and abc are turned down unpadded. 99999 already
  // exceeds four digits and stays as it is.
  PRUEBA("SUCURSAL", {{"0", "Debe Informar la sucursal de Comprobante", "0"},
                      {"abc", "Debe Informar la sucursal de Comprobante", "abc"},
                      {"'", "Debe Informar la sucursal de Comprobante", "'"},
                      {"7", refusal, "0007"},
                      {"99999", refusal, "99999"}});
  EXPECT_EQ(Texto("NUMERO"), "00000077") << "a refused point of sale leaves the number";
  EXPECT_TRUE(Valida("SUCURSAL", "1"));
  EXPECT_EQ(Texto("SUCURSAL"), "0001");
  EXPECT_EQ(Texto("NUMERO").size(), 8u) << "the next number proposed";
  // The accepted point of sale above proposed another number, so the marker is set again before
  // the re-check.
  f->Campo("NUMERO").SetText("00000077");
  f->Revalidando = true;
  EXPECT_TRUE(Valida("SUCURSAL", "1"));
  EXPECT_EQ(Texto("NUMERO"), "00000077") << "the re-check renumbers nothing";
  f->Revalidando = false;

  // Padding comes before the test for zero, so a refused 0 is left as 00000000; text that is no
  // number isn't padded.
  PRUEBA("NUMERO", {{"123", "", "00000123"},
                    {"00000123", "", "="},
                    {"0", "Debe Informar el Numero de Comprobante", "00000000"},
                    {"abc", "Debe Informar el Numero de Comprobante", "abc"}});
  // On the fiscal printer both are the printer's: anything passes unchanged.
  f->PEnControladorFiscal = true;
  PRUEBA("SUCURSAL", {{"0", "", "="}, {"abc", "", "="}});
  PRUEBA("NUMERO", {{"0", "", "="}});
}

TEST_F(ReglasEncabezado, VendedorProvinciaYTipoDeDocumento) {
  PRUEBA("IdVendedor", {{"", "", ""},
                        {"1", "", "1"},
                        {"99", "El Vendedor Informado no existe", "="},
                        {"' OR '1'='1", "El Vendedor Informado no existe", "="}});
  // The message names the box's data field, not the name used to find the box, so the expected
  // text is built from DataField.
  const std::string provincia =
      "El Código informado para el Campo: " + f->Campo("IDPROVINCIA").DataField() + " no existe";
  PRUEBA("IDPROVINCIA", {{"1", "", "="},
                         {"", "", ""},
                         {"99", provincia.c_str(), "="},
                         {"x'", provincia.c_str(), "="}});
  const std::string documento =
      "El Código informado para el Campo: " + f->Campo("DOCUMENTOTIPO").DataField() + " no existe";
  PRUEBA("DOCUMENTOTIPO", {{"80", "", "="}, {"81", documento.c_str(), "="}});
}

TEST_F(ReglasEncabezado, CondicionDeVentaConSuVencimientoYRecargo) {
  // Codes are stored padded with blanks to four characters, while the operator types a plain 2.
  // The update must use the stored form or it would match no row.
  Ejecutar("UPDATE V_TA_Cpra_Vta SET PORCRECARGO = 10 WHERE IDCOND_CPRA_VTA = '   2'");
  const std::string noExiste =
      "El campo Seleccionado para la Tabla " + f->Campo("IDCOND_CPRA_VTA").Tag() + " no existe";
  Control& vence = f->Ctrl("lblDescVencimiento");
  f->Campo("FECHA").SetText("01/03/2026");
  f->Campo("PorcRecargo").SetText("0");
  EXPECT_TRUE(Valida("IDCOND_CPRA_VTA", "1"));
  EXPECT_EQ(vence.Caption(), "01/03/2026") << "no days: due on the voucher's date";
  operador.Responde(msg::OK, "tiene un recargo del 10 %");
  EXPECT_TRUE(Valida("IDCOND_CPRA_VTA", "2"));
  // Thirty days after 01/03/2026, which still falls in March because the month has 31 days.
  EXPECT_EQ(vence.Caption(), "31/03/2026");
  // Compared as amounts, since the box may write the same surcharge as 10 or 10,00.
  EXPECT_EQ(gUtil().TextoAMoneda(Texto("PorcRecargo")), gUtil().TextoAMoneda("10"));
  f->Campo("PorcRecargo").SetText("10,00");
  EXPECT_TRUE(Valida("IDCOND_CPRA_VTA", "2")) << "the same surcharge: no question";
  // Purchases' conditions, unknown ones and an empty one are refused.
  for (const char* malo : {"3", "9", "", "' --"}) {
    // An empty condition is refused as a required field first.
    operador.Responde(msg::OK, *malo ? noExiste : std::string("Se debe informar el Campo: "));
    EXPECT_FALSE(Valida("IDCOND_CPRA_VTA", malo)) << malo;
    EXPECT_TRUE(operador.SinPendientes()) << malo;
  }
  // A refused condition also clears the due date, so the 31/03/2026 of the last accepted one
  // doesn't linger.
  EXPECT_EQ(vence.Caption(), " /  /");
  // The re-check shows the due date but does not touch the surcharge.
  f->Campo("PorcRecargo").SetText("0");
  // SetText places an impossible date without running the date's own rule, which would have
  // refused it.
  f->Campo("FECHA").SetText("31/02/2026");
  f->Revalidando = true;
  EXPECT_TRUE(Valida("IDCOND_CPRA_VTA", "2"));
  EXPECT_EQ(Texto("PorcRecargo"), "0");
  EXPECT_EQ(vence.Caption(), " /  /") << "no date, no due date";
}

TEST_F(ReglasEncabezado, CondicionDeIvaYDocumento) {
  const std::string iva =
      "El Código informado para el Campo: " + f->Campo("CONDICIONIVA").DataField() + " no existe";
  PRUEBA("CONDICIONIVA", {{"1", "", "="}, {"99", iva.c_str(), "="}, {"x';--", iva.c_str(), "="}});
  f->Campo("DOCUMENTOTIPO").SetText("80");
  const char* cuit = "Numero de CUIT/CUIL incorrecto!";
  // Type 80 brings in the CUIT check digit. For 3036425658 the weights 5,4,3,2,7,6,5,4,3,2 add up
  // to 156; 156 mod 11 is 2, and 11 - 2 gives 9. So an ending in 9 passes, with or without dashes,
  // and an ending in 8 fails.
  PRUEBA("DOCUMENTONUMERO", {{"30364256589", "", "="},
                             {"30-36425658-9", "", "="},
                             {"30364256588", cuit, "="},
                             {"3036425658", cuit, "="},
                             {"abc", cuit, "="},
                             {"' OR 1=1", cuit, "="}});
  f->Campo("DOCUMENTOTIPO").SetText("96");
  // With type 96 the same rule checks neither length nor digits, so the document type must be set
  // before the number is validated.
  PRUEBA("DOCUMENTONUMERO", {{"12", "", "="}, {"abc", "", "="}});
}

TEST_F(ReglasEncabezado, ClaseDePrecio) {
  const char* mal =
      "La Clase de Precio Informada es Incorrecta Debe ser de 1 a 8 o 0 para el costo";
  // Only the bounds are checked: 2.5 lies between them and passes, and so does a text that is no
  // number. 99999999999 doesn't fit a 32-bit integer and must end in the ordinary refusal, not in
  // a conversion failure.
  PRUEBA("CLASEPR", {{"0", "", "="},
                     {"8", "", "="},
                     {"2.5", "", "="},
                     {"abc", "", "="},
                     {"9", mal, "="},
                     {"-1", mal, "="},
                     {"99999999999", mal, "="}});
}

TEST_F(ReglasEncabezado, MotivoEImputacion) {
  const std::string motivo =
      "El Código informado para el Campo: " + f->Campo("IdMotivoVta").DataField() + " no existe";
  PRUEBA("IdMotivoVta", {{"1", "", "="}, {"77", motivo.c_str(), "="}});

  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA) VALUES "
      "('4199', 'VARI', 'INGRESOS VARIOS', 'G')");
  // An optional code is replaced by the account's own code before the account is judged, so CHBN
  // leaves 110701 and ROTR leaves 1204 in the box even though both are refused.
  PRUEBA("CodigoImputacion",
         {{"", "", ""},
          {"4199", "", "="},
          {"VARI", "", "4199"},
          {"ZZZ", "Codigo de Cuenta Inexistente ", "="},
          {"' OR '1'='1", "Codigo de Cuenta Inexistente ", "="},
          {"1107", "Codigo de Cuenta no Imputable", "="},
          {"C0001", "La cuenta no debe ser de un Cliente, Proveedor o de Bancos", "="},
          {"CHBN", "La cuenta no debe ser de un Cliente, Proveedor o de Bancos", "110701"},
          {"ROTR", "La cuenta no debe ser utilizada como medios de pago", "1204"}});
  // The last case of the table was refused and its box set back by SetText alone, so the rule runs
  // once more on a good account to fill the description.
  EXPECT_TRUE(Valida("CodigoImputacion", "4199"));
  EXPECT_EQ(f->Ctrl("lblDescImputacion").Caption(), "INGRESOS VARIOS");
  // An account reserved to other user groups.
  gBloqueoActivo = true;
  Ejecutar("UPDATE TA_USUARIOS SET GRUPO = 'CAJAS' WHERE NOMBRE = 'DEMO'");
  Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('4199', 'GERENCIA')");
  // VARI is typed but the message names 4199: the reservation is checked on the resolved account,
  // so an optional code can't get round it.
  operador.Responde(msg::OK, "La Cuenta: 4199 está reservada.");
  EXPECT_FALSE(Valida("CodigoImputacion", "VARI"));
}

TEST_F(ReglasEncabezado, ElDepositoPasaALasLineas) {
  Grilla& g = Articulos();
  g.SetRows(4);
  g.SetTextMatrix(1, ColArticulos::IdArticulo, "A1001");
  g.SetTextMatrix(1, ColArticulos::IdDeposito, "1");
  g.SetTextMatrix(3, ColArticulos::IdArticulo, "A1002");
  g.SetTextMatrix(3, ColArticulos::IdDeposito, "1");
  // With no earlier deposit remembered, the next accepted one counts as the first and only sets
  // the starting point.
  f->DepositoAnterior.clear();
  const std::string noExiste =
      "El Código informado para el Campo: " + f->Campo("IdDeposito").DataField() + " no existe";
  PRUEBA("IdDeposito", {{"9", noExiste.c_str(), "="}});
  EXPECT_TRUE(Valida("IdDeposito", "2")) << "the first deposit changes no line";
  EXPECT_EQ(Celda(1, ColArticulos::IdDeposito), "1");
  // The change from 2 to 3 reaches every line with an article, even though these lines held 1 and
  // not the header's earlier 2.
  EXPECT_TRUE(Valida("IdDeposito", "3"));
  EXPECT_EQ(Celda(1, ColArticulos::IdDeposito), "3");
  EXPECT_EQ(Celda(3, ColArticulos::IdDeposito), "3");
  EXPECT_EQ(Celda(2, ColArticulos::IdDeposito), "") << "a line without article is left alone";
  f->PideDepositoLinea = true;
  EXPECT_TRUE(Valida("IdDeposito", "2"));
  EXPECT_EQ(Celda(1, ColArticulos::IdDeposito), "3") << "lines asking their own deposit";
}

TEST_F(ReglasEncabezado, ComprobanteAplicado) {
  // Only numeric texts are padded, to four digits here and to eight for the number below; anything
  // else is accepted as typed, since these fields refuse none of these values.
  PRUEBA("AP_SUCURSAL", {{"12", "", "0012"}, {"", "", ""}, {"abc", "", "="}, {"0012", "", "="}});
  PRUEBA("AP_NUMERO", {{"123", "", "00000123"}, {"", "", ""}, {"1x", "", "="}});
  PRUEBA("AP_LETRA", {{"A", "", "="}, {"'", "", "="}});
}

TEST_F(ReglasEncabezado, ListaDePrecios) {
  // Built from today's date so that the lists around the limit stay expired, current and future
  // whenever the test runs.
  const std::string hoy = Fecha::Hoy().TextoISO();
  const std::string ayer = Fecha::Hoy().AgregaDias(-1).TextoISO();
  const std::string manana = Fecha::Hoy().AgregaDias(1).TextoISO();
  Ejecutar(
      "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE, VIGENCIADESDE, VIGENCIAHASTA) "
      "VALUES ('   3', 'V', 'VENCIDA', '2026-01-01 00:00:00', '" +
      ayer +
      "'),"
      "('   4', 'V', 'HASTA HOY', '2026-01-01 00:00:00', '" +
      hoy +
      "'),"
      "('   5', 'V', 'DESDE MANANA', '" +
      manana +
      "', '2099-01-01 00:00:00'),"
      "('   6', 'C', 'DE COMPRAS', NULL, NULL),"
      "('   7', 'V', 'SIN FIN', '2099-01-01 00:00:00', NULL)");
  const char* noExiste = "La Lista de precios informada no existe!!!";
  const char* vigencia = "La lista de precios ingresada no está bajo los períodos de vigencia.";
  // List 6 exists but is of type C, so it is refused as unknown. List 4 is still valid on its last
  // day. List 7 starts in 2099 yet passes, because without an end date the period isn't applied.
  PRUEBA("IDLISTA", {{"1", "", "="},
                     {"", "", ""},
                     {"9", noExiste, "="},
                     {"6", noExiste, "="},
                     {"' OR '1'='1", noExiste, "="},
                     {"3", vigencia, "="},
                     {"4", "", "="},
                     {"5", vigencia, "="},
                     {"7", "", "="}});
}

}  // namespace
