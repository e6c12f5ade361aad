// Printing a stored voucher on the fiscal printer: what reaches the printer,
// call by call, for each kind of document, printed from the rows the save
// stores.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/fiscal/impresora/fiscal_prueba.h"
#include "tests/support/valores_ajuste.h"

namespace {

using prueba::kConsumidor;
using prueba::kKiosco;
using prueba::kValoresSi;
using prueba::ValorGuardado;
using V = std::vector<std::string>;

class Impresion : public prueba::PruebaImpresion {
 protected:
  // The four calls every voucher starts with.
  static V Apertura(bool sinIva) {
    return {"Puerto = 1", std::string("PreciosSinIva = ") + (sinIva ? "True" : "False"),
            "OpcionInicialPrimera = True", "OpcionInicialSegunda = True"};
  }
  static V Mas(V a, const V& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The printer's VAT breakdown, read after every document it closes.
  static V Desglose() {
    return {"ConsultaPrimerIva", "ConsultaSiguienteIva", "ConsultaSiguienteIva",
            "ConsultaSiguienteIva"};
  }
  void Impreso(const PedidoImpresionFiscal& p) {
    EXPECT_FALSE(p.Error);
    EXPECT_FALSE(p.Abortado);
    EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
    ASSERT_FALSE(sim->Documentos().empty());
    EXPECT_FALSE(sim->Documentos().back().cancelado);
  }
};

TEST_F(Impresion, Ticket) {
  // 300 with VAT: 52,07 of VAT (300 × 21 / 121 = 52,066) on 247,93.
  Cabecera("TK", "000100000016X", 300, kConsumidor,
           {{"NetoGravado", 247.93}, {"ImporteIVA", 52.07}});
  Articulo("TK", "000100000016X", "Coca Cola 500", 2, 150, 123.9669);
  auto p = Pedido("TK", "000100000016X");
  p.ImporteEfectivo = TipoImporte(300);
  EXPECT_EQ(Imprime(p),
            Mas(Mas(Apertura(false),
                    {"AbreComprobanteFiscal(84)", "ImprimeItem(\"COCA COLA 500\", 2, 150, 21, 0)",
                     "ConsultaSubtotal(False)", "ConsultaSubtotal(False)",
                     "ImprimePago(\"Efectivo \", 300)", "CierraComprobanteFiscal"}),
                Desglose()));
  Impreso(p);
  EXPECT_EQ(p.CpteAsociado, "");  // the printer's total and VAT are the stored ones
  EXPECT_EQ(sim->Documentos().back().total, TipoImporte(300));
  EXPECT_EQ(p.TC, "TK");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Impresion, TiqueFacturaAEnModeloDeComandos) {
  Impresora("HASAR SMH/P-715F");
  Cabecera("TKFC", "000100000017A", 242, kKiosco, {{"NetoGravado", 200.0}, {"ImporteIVA", 42.0}});
  Articulo("TKFC", "000100000017A", "Alfajor", 2, 121, 100);
  auto p = Pedido("TKFC", "000100000017A");
  p.ImporteTarjeta = TipoImporte(242);
  EXPECT_EQ(
      Imprime(p),
      Mas(Mas(Apertura(true),
              {"EnviaComando(\"b<FS>KIOSCO EL PROGRESO<FS>30364256589<FS>I<FS>C<FS>PELLEGRINI "
               "4066\")",
               "AbreComprobanteFiscal(65)", "ImprimeItem(\"ALFAJOR\", 2, 100, 21, 0)",
               "ConsultaSubtotal(False)", "ConsultaSubtotal(False)",
               "ImprimePago(\"Tarjeta \", 242)", "CierraComprobanteFiscal"}),
          Desglose()));
  Impreso(p);
  EXPECT_EQ(sim->Documentos().back().letra, 'A');
  EXPECT_EQ(sim->Contador("FA"), 1);
}

TEST_F(Impresion, FacturaBConTareasArticulosYOtrosConceptos) {
  // VAT within the prices: 26,03 of 150, 31,24 of 180, 8,68 of 50, less
  // 0,87 of the discount of 5: 65,08 on 309,92.
  Cabecera("FC", "000100000018B", 385, kConsumidor,
           {{"RETIBR_Importe", 10.0},
            {"IDPROVINCIA", " 20"},
            {"NetoGravado", 309.92},
            {"ImporteIVA", 65.08}});
  Tarea("FC", "000100000018B", "Mano de obra", 90, 100, 82.6446);
  Articulo("FC", "000100000018B", "Yerba 1kg", 1, 200, 165.2893, 21, 10);
  Observacion("FC", "000100000018B", "Flete", 50, 41.3223);
  Observacion("FC", "000100000018B", "Gracias por su compra", 0, 0, "EN");
  auto p = Pedido("FC", "000100000018B");
  p.ImporteEfectivo = TipoImporte(100);
  p.ImporteTarjeta = TipoImporte(50);
  p.ImporteDescuento = TipoImporte(5);
  EXPECT_EQ(Imprime(p),
            Mas(Apertura(false),
                {"DatosComprador(\"CONSUMIDOR FINAL\", \"00020123456\", 48, 77, \"MORENO 2273\")",
                 "AbreComprobanteFiscal(49)",
                 // 1:30 hours at 100: the hours go as the quantity.
                 "ImprimeItem(\"MANO DE OBRA\", 1.5, 100, 21, 0)", "ConsultaSubtotal(False)",
                 "ImprimeItem(\"YERBA 1KG\", 1, 180, 21, 0)", "ConsultaSubtotal(False)",
                 "ImprimeItem(\"FLETE\", 1, 50, 21, 0)", "ConsultaSubtotal(False)",
                 // The discount of the one rate, after its last line.
                 "ImprimeDescuentoItem(\" Descuento \", 5, True)", "ConsultaSubtotal(False)",
                 "ImprimePercepcion(\"IBtos.SC: \", 10)", "ConsultaSubtotal(False)",
                 "ImprimePago(\"Efectivo \", 100)", "ImprimePago(\"Tarjeta \", 50)",
                 "CierraComprobanteFiscal", "ConsultaPrimerIva", "ConsultaSiguienteIva",
                 "ConsultaSiguienteIva", "ConsultaSiguienteIva"}));
  Impreso(p);
  EXPECT_EQ(sim->Documentos().back().total, TipoImporte(385));  // 150 + 180 + 50 - 5 + 10
  EXPECT_EQ(p.CpteAsociado, "");
}

TEST_F(Impresion, NotaDeDebitoA) {
  Cabecera("ND", "000100000019A", 126, kKiosco,
           {{"RETIVA_Importe", 5.0}, {"NetoGravado", 100.0}, {"ImporteIVA", 21.0}});
  Articulo("ND", "000100000019A", "Intereses", 1, 121, 100);
  auto p = Pedido("ND", "000100000019A");
  EXPECT_EQ(
      Imprime(p),
      Mas(Apertura(true),
          {"DatosComprador(\"KIOSCO EL PROGRESO\", \"30364256589\", 67, 73, \"PELLEGRINI 4066\")",
           "AbreComprobanteFiscal(68)", "ImprimeItem(\"INTERESES\", 1, 100, 21, 0)",
           "ConsultaSubtotal(False)", "ImprimePercepcion(\"Perc.IVA: \", 5)",
           "ConsultaSubtotal(False)", "CierraComprobanteFiscal", "ConsultaPrimerIva",
           "ConsultaSiguienteIva", "ConsultaSiguienteIva", "ConsultaSiguienteIva"}));
  Impreso(p);
}

TEST_F(Impresion, NotaDeCreditoAConSuComprobanteAsociado) {
  // On the command models the credit note refers to the voucher it applies
  // to, the one the save passes.
  Impresora("HASAR SMH/P-715F");
  Cabecera("NC", "000100000020A", 126, kKiosco,
           {{"RETIVA_Importe", 5.0}, {"NetoGravado", 100.0}, {"ImporteIVA", 21.0}});
  Articulo("NC", "000100000020A", "Devolucion alfajor", 1, 121, 100);
  auto p = Pedido("NC", "000100000020A");
  p.CpteAsociado = "000100000017A";
  EXPECT_EQ(
      Imprime(p),
      Mas(Apertura(true),
          {"EnviaComando(\"<147><FS>1<FS>0001-00000017\")",
           "EnviaComando(\"b<FS>KIOSCO EL PROGRESO<FS>30364256589<FS>I<FS>C<FS>PELLEGRINI 4066\")",
           "EnviaComando(\"<128><FS>R<FS>T\")",
           "ImprimeItem(\"DEVOLUCION ALFAJOR\", 1, 100, 21, 0)", "ConsultaSubtotal(False)",
           "ImprimePercepcionIva(\"Perc.IVA: \", 5, 0)", "ConsultaSubtotal(False)",
           "EnviaComando(\"<129>\")", "ConsultaPrimerIva", "ConsultaSiguienteIva",
           "ConsultaSiguienteIva", "ConsultaSiguienteIva"}));
  Impreso(p);
  EXPECT_EQ(sim->Documentos().back().asociado, "0001-00000017");
  EXPECT_EQ(sim->Contador("NCA"), 1);
  EXPECT_EQ(p.CpteAsociado, "000100000017A");  // printed as stored: not adjusted
}

TEST_F(Impresion, NotaDeCreditoB) {
  // 10,50 of VAT in 60,50 less 0,09 in the discount of 0,50: 10,41 on 49,59.
  Cabecera("NC", "000100000021B", 60, kConsumidor, {{"NetoGravado", 49.59}, {"ImporteIVA", 10.41}});
  Articulo("NC", "000100000021B", "Devolucion yerba", 1, 60.5, 50);
  auto p = Pedido("NC", "000100000021B");
  p.CpteAsociado = "000100000018B";
  p.ImporteDescuento = TipoImporte::FromTexto("0,5");
  EXPECT_EQ(Imprime(p),
            Mas(Apertura(false),
                {"DatosComprador(\"CONSUMIDOR FINAL\", \"00020123456\", 48, 77)",
                 "DocumentoAsociado(1) = \"000100000018B\"", "AbreDocumentoNoFiscal(83)",
                 "ImprimeItem(\"DEVOLUCION YERBA\", 1, 60.5, 21, 0)", "ConsultaSubtotal(False)",
                 "ImprimeDescuentoItem(\" Descuento \", 0.5, True)", "ConsultaSubtotal(False)",
                 // The note's total against the stored one, before its end.
                 "ConsultaSubtotal(False)", "CierraDocumentoNoFiscal", "ConsultaPrimerIva",
                 "ConsultaSiguienteIva", "ConsultaSiguienteIva", "ConsultaSiguienteIva"}));
  Impreso(p);
  EXPECT_EQ(sim->Contador("NCB"), 1);
  EXPECT_EQ(p.CpteAsociado, "000100000018B");
}

TEST_F(Impresion, RemitoConSusCopias) {
  Cabecera("RM", "000100000022R", 0, kConsumidor);
  Articulo("RM", "000100000022R", "Yerba 1kg", 3, 200, 165.2893);
  Copias("RM", "R", "3");
  auto p = Pedido("RM", "000100000022R");
  EXPECT_EQ(Imprime(p),
            Mas(Apertura(false),
                {"DatosComprador(\"CONSUMIDOR FINAL\", \"00020123456\", 48, 77, \"MORENO 2273\")",
                 "DocumentoAsociado(1) = \"000100000022R\"", "AbreDocumentoNoFiscal(114, 1)",
                 "ImprimeItemRemito(\"YERBA 1KG\", 3)", "ConsultaSubtotal(False)",
                 "CierraDocumentoNoFiscal", "ImprimeCopia", "ImprimeCopia"}));
  Impreso(p);
  EXPECT_EQ(sim->Contador("RM"), 1);
}

// A delivery note's copies: up to five, every copy from the second on; more
// than five, one further copy.
TEST_F(Impresion, CopiasDeUnRemitoUnaSolaRegla) {
  for (auto [copias, esperadas] : {std::pair{"0", 0}, std::pair{"1", 0}, std::pair{"3", 2},
                                   std::pair{"5", 4}, std::pair{"6", 1}, std::pair{"8", 1}}) {
    Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE");
    Ejecutar("DELETE FROM V_MV_CPTE");
    Ejecutar("DELETE FROM V_MV_CPTEINSUMOS");
    Cabecera("RM", "000100000022R", 0, kConsumidor);
    Articulo("RM", "000100000022R", "Yerba 1kg", 3, 200, 165.2893);
    Copias("RM", "R", copias);
    const int antes = sim->CopiasImpresas();
    auto p = Pedido("RM", "000100000022R");
    Imprime(p);
    EXPECT_EQ(sim->CopiasImpresas() - antes, esperadas) << copias << " copias";
  }
}

TEST_F(Impresion, DocumentoDeTexto) {
  Cabecera("PR", "000100000023X", 180);
  Articulo("PR", "000100000023X", "Yerba 1kg", 1, 180, 148.7603);
  auto p = Pedido("PR", "000100000023X");
  EXPECT_EQ(Imprime(p),
            Mas(Apertura(false),
                {"AbreDocumentoTexto", "ImprimeLineaTexto(\"YERBA 1KG 00001.000 0000180.0000\")",
                 "ConsultaSubtotal(False)", "CierraDocumentoNoFiscal"}));
  Impreso(p);
  EXPECT_EQ(sim->Documentos().back().tipo, "TX");
}

TEST_F(Impresion, EncabezadoYPieConLosDatosDeLaVenta) {
  Ajuste("PFHeaderTrailer", "si");
  Ajuste("PFZona", "SI");
  Ejecutar(
      "UPDATE V_TA_Cpra_Vta SET DESCRIPCION = 'CONTADO EFECTIVO' WHERE IDCOND_CPRA_VTA = '   1'");
  Fila("MA_CUENTASADIC", {{"Codigo", "C0000"}, {"ZONA", " CENTRO "}});
  Cabecera("TK", "000100000016X", 150, kConsumidor,
           {{"IDCOND_CPRA_VTA", "   1"},
            {"FechaEstFin", "2026-03-15 00:00:00"},
            {"Observaciones", "Entregar por la tarde, tocar timbre del fondo a la derecha"}});
  Articulo("TK", "000100000016X", "Coca Cola 500", 1, 150, 123.9669);
  auto p = Pedido("TK", "000100000016X");
  const V ordenes = Imprime(p);
  const V encabezado(ordenes.begin() + 4, ordenes.begin() + 11);
  EXPECT_EQ(encabezado, (V{"LineaEncabezado(3) = \"Cajero: ana\"",
                           "LineaEncabezado(4) = \"(1) GOMEZ, MARIA LA - (1) SALON DE VENTAS\"",
                           "LineaEncabezado(5) = \"(1) CONTADO EFECTIVO - ( VTO: 15/03/2026) \"",
                           "LineaEncabezado(11) = \"Entregar por la tarde, tocar timbre del\"",
                           "LineaEncabezado(12) = \"CENTRO\"", "LineaEncabezado(13) = \"\"",
                           "LineaEncabezado(14) = \"\""}));
  Impreso(p);
  // In another program of the suite line 3 names the account.
  Rt_PrnFiscalH::FijaModoEjecucion(Rt_PrnFiscalH::ModoEjecucion::Otro);
  p = Pedido("TK", "000100000016X");
  EXPECT_EQ(Imprime(p)[4], "LineaEncabezado(3) = \"Cuenta: C0000\"");
}

// Both settings are read as stored: a blank around SI makes another value.
TEST_F(Impresion, EncabezadoYZonaSeLeenComoEstanGuardados) {
  Fila("MA_CUENTASADIC", {{"Codigo", "C0000"}, {"ZONA", "CENTRO"}});
  int numero = 30;
  for (const ValorGuardado& c : kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Ajuste("PFHeaderTrailer", c.valor);
    Ajuste("PFZona", c.valor);
    const std::string clave = "0001000000" + std::to_string(numero++) + "X";
    Cabecera("TK", clave, 150, kConsumidor);
    Articulo("TK", clave, "Coca Cola 500", 1, 150, 123.9669);
    auto p = Pedido("TK", clave);
    const V ordenes = Imprime(p);
    const auto hay = [&](const std::string& orden) {
      return std::find(ordenes.begin(), ordenes.end(), orden) != ordenes.end();
    };
    EXPECT_EQ(hay("LineaEncabezado(3) = \"Cajero: ana\""), c.si);
    EXPECT_EQ(hay("LineaEncabezado(12) = \"CENTRO\""), c.si);
    Impreso(p);
  }
}

// The port is taken from the record as the file holds it, padding and all:
// the number is what follows its third character, so a blank in front of
// "COM" leaves no number and the print warns and goes to COM1.
TEST_F(Impresion, ElPuertoSeLeeDelRegistroComoEstaGuardado) {
  struct Caso {
    const char* puerto;
    const char* orden;
    bool aviso;
  };
  const Caso casos[] = {
      {"COM2", "Puerto = 2", false},
      {"COM2 ", "Puerto = 2", false},
      {" COM2", "Puerto = 1", true},
      {"", "Puerto = 1", false},
  };
  int numero = 40;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("'") + c.puerto + "'");
    Impresora("HASAR SMH/P-615F", c.puerto);
    const std::string clave = "0001000000" + std::to_string(numero++) + "X";
    Cabecera("TK", clave, 150, kConsumidor);
    Articulo("TK", clave, "Coca Cola 500", 1, 150, 123.9669);
    auto p = Pedido("TK", clave);
    operador.Limpia();
    if (c.aviso)
      operador.Responde(
          msg::OK, "ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1");
    const V ordenes = Imprime(p);
    ASSERT_FALSE(ordenes.empty());
    EXPECT_EQ(ordenes[0], c.orden);
    EXPECT_EQ(operador.Mostrados().size(), c.aviso ? 1u : 0u);
    Impreso(p);
  }
}

TEST_F(Impresion, DescripcionesYUnidades) {
  // Width 21 unless the record says otherwise; long descriptions up to 50
  // when the record allows them; the code and the unit before the text.
  struct Caso {
    const char *ancho, *codigo, *larga, *unidad;
    std::string descripcion, enviada;
  };
  const std::string d26 = "Galletitas de agua x 300g";  // 25 characters
  const std::string d60(60, 'x');
  const Caso casos[] = {
      {"", "", "", "", d26, "GALLETITAS DE AGUA X "},
      {"1", "", "S", "", d26, "GALLETITAS DE AGUA X 300G"},
      {"0", "", "S", "", d60, std::string(50, 'X')},
      {"30", "", "", "", d26, "GALLETITAS DE AGUA X 300G"},
      {"", "S", "", "", "Yerba", "1001 YERBA"},
      {"", "S", "", "si", "Yerba", "UN -1001 YERBA"},
      {"", "", "", "NO", "Yerba", "YERBA"},
  };
  for (const Caso& c : casos) {
    Impresora("HASAR SMH/P-615F", "COM1", c.ancho, c.codigo, c.larga);
    Ajuste("PFIncluyeUnidad", c.unidad);
    Ejecutar("DELETE FROM V_MV_CPTE");
    Ejecutar("DELETE FROM V_MV_CPTEINSUMOS");
    Cabecera("TK", "000100000016X", 10);
    Articulo("TK", "000100000016X", c.descripcion, 1, 10, 8.2645);
    auto p = Pedido("TK", "000100000016X");
    const V ordenes = Imprime(p);
    ASSERT_GE(ordenes.size(), 6u);
    EXPECT_EQ(ordenes[5], "ImprimeItem(\"" + c.enviada + "\", 1, 10, 21, 0)") << c.descripcion;
  }
}

TEST_F(Impresion, PreciosDeArticulosPorLetraYDescuento) {
  struct Caso {
    const char* letra;
    bool preciosFinales;
    double porcDto;
    const char* item;
  };
  // Importe 121 and 100 without VAT; with 10 % off, 108.9 and 90.
  const Caso casos[] = {
      {"A", true, 10, "ImprimeItem(\"VINO\", 1, 90, 21, 0)"},
      {"A", true, -5, "ImprimeItem(\"VINO\", 1, 100, 21, 0)"},
      {"A", false, 10, "ImprimeItem(\"VINO\", 1, 108.9, 21, 0)"},
      {"A", false, 0, "ImprimeItem(\"VINO\", 1, 121, 21, 0)"},
      {"B", true, 0, "ImprimeItem(\"VINO\", 1, 121, 21, 0)"},
      {"B", false, 10, "ImprimeItem(\"VINO\", 1, 108.9, 21, 0)"},
  };
  // The headers hold no total: after the line the printer's total is found
  // to differ from it and the document is cancelled, with its message; only
  // the line matters here.
  operador.FallaSiInesperado(false);
  for (const Caso& c : casos) {
    Rt_PrnFiscalH::FijaModoEjecucion(c.preciosFinales ? Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta
                                                      : Rt_PrnFiscalH::ModoEjecucion::Otro);
    Ajuste("PRECIOSFINALES", "NO");
    Ejecutar("DELETE FROM V_MV_CPTE");
    Ejecutar("DELETE FROM V_MV_CPTEINSUMOS");
    const std::string clave = std::string("00010000002") + "4" + c.letra;
    Cabecera("FC", clave, 0, std::string(c.letra) == "A" ? kKiosco : kConsumidor);
    Articulo("FC", clave, "Vino", 1, 121, 100, 21, c.porcDto);
    auto p = Pedido("FC", clave);
    const V ordenes = Imprime(p);
    ASSERT_GE(ordenes.size(), 7u) << c.letra << c.porcDto;
    EXPECT_EQ(ordenes[6], c.item) << c.letra << " " << c.preciosFinales << " " << c.porcDto;
  }
}

TEST_F(Impresion, LineasNegativasExentasEImpuestosInternos) {
  // 121 + 100 - 20 - 60 + 5.
  Cabecera("TK", "000100000016X", 146);
  Articulo("TK", "000100000016X", "Fernet", 1, 121, 96.8, 21, 0, 24.2);
  Articulo("TK", "000100000016X", "Pan", 2, 50, 50, 21, 0, 0, "1");
  Articulo("TK", "000100000016X", "Envase", -2, 10, 8.2645);
  Observacion("TK", "000100000016X", "Bonificacion", -60, -50);
  Observacion("TK", "000100000016X", "Sellado", 5, 5);
  auto p = Pedido("TK", "000100000016X");
  const V ordenes = Imprime(p);
  // 96.8 of base and 24.2 of internal taxes: a coefficient of 96.8 / 121 = 0.8.
  EXPECT_EQ(ordenes[5], "ImprimeItem(\"FERNET\", 1, 121, 21, 0.8)");
  // The returned bottles at 21 % go after the goods of their rate, not
  // after the exempt bread, whose rate the printer would book them at.
  EXPECT_EQ(ordenes[7], "ImprimeDescuentoItem(\"ENVASE\", 20, True)");
  EXPECT_EQ(ordenes[9], "ImprimeItem(\"PAN\", 2, 50, 0, 0)");
  EXPECT_EQ(ordenes[11], "ImprimeDescuentoItem(\"BONIFICACION\", 60, True)");
  EXPECT_EQ(ordenes[13], "ImprimeItem(\"SELLADO\", 1, 5, 0, 0)");
  Impreso(p);
}

TEST_F(Impresion, UnaTareaDeHorasQueNoSonMilesimasVaPorSuImporte) {
  // 20 minutes at 100 an hour: 0.333... hours cannot go as a quantity, so
  // the line goes as one unit at 33.33, what the voucher stored.
  // 5,78 of VAT within 33,33 (33,33 × 21 / 121 = 5,785) on 27,55.
  Cabecera("TK", "000100000016X", 33.33, kConsumidor,
           {{"NetoGravado", 27.55}, {"ImporteIVA", 5.78}});
  Tarea("TK", "000100000016X", "Soporte", 20, 100, 82.6446);
  auto p = Pedido("TK", "000100000016X");
  const V ordenes = Imprime(p);
  EXPECT_EQ(ordenes[5], "ImprimeItem(\"SOPORTE\", 1, 33.33, 21, 0)");
  Impreso(p);
  EXPECT_EQ(p.CpteAsociado, "");
}

TEST_F(Impresion, SeleccionDeVariosComprobantes) {
  for (const char* clave : {"000100000030B", "000100000031B", "000100000032B", "000200000001B"}) {
    Cabecera("TK", clave, 10);
    Articulo("TK", clave, std::string("Item ") + clave, 1, 10, 8.2645);
  }
  // A range: every voucher of the type between both keys, each a document.
  auto p = Pedido("TK", "000100000030B");
  p.SucursalHasta = "0001";
  p.NumeroHasta = "00000031";
  p.LetraHasta = "B";
  Imprime(p);
  EXPECT_EQ(sim->Documentos().size(), 2u);
  // A list of keys wins over the range, and its quotes cannot open the statement.
  p = Pedido("TK", "000100000030B");
  p.ListaIdComprobante = "'000100000032B', '000200000001B'";
  Imprime(p);
  EXPECT_EQ(sim->Documentos().size(), 4u);
  p = Pedido("TK", "000100000030B");
  p.ListaIdComprobante = "'x' OR 1=1 --'";
  operador.Responde(msg::OK,
                    "No se pudo encontrar el Documento que Intenta Imprimir: TK000100000030B");
  Imprime(p);
  EXPECT_TRUE(p.Error);
  // A list of IDs: numbers only.
  p = Pedido("TK", "000100000030B");
  p.ListaID = Valor("SELECT ID FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000030B'").ComoTexto() +
              ", " +
              Valor("SELECT ID FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000031B'").ComoTexto();
  Imprime(p);
  EXPECT_EQ(sim->Documentos().size(), 6u);
  p.ListaID = "1) OR (1=1";
  operador.Responde(msg::OK, "No se pudo encontrar el Documento");
  Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_EQ(sim->Documentos().size(), 6u);
}

TEST_F(Impresion, ComprobanteInexistente) {
  auto p = Pedido("FC", "000100000099B");
  operador.Responde(msg::OK,
                    "No se pudo encontrar el Documento que Intenta Imprimir: FC000100000099B");
  EXPECT_TRUE(Imprime(p).empty());
  EXPECT_TRUE(p.Error);
  EXPECT_FALSE(p.Abortado);
}

}  // namespace
