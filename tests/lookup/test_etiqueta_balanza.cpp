// Scale label decoding: the label test, offset and sign, each mask row and
// the decimals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "lookup/etiqueta_balanza.h"
#include "platform/error_info.h"
#include "rutas_compilacion.h"

namespace {

// A 13-digit text with its EAN-13 check digit appended to 12 digits.
std::string Ean(const std::string& doce) {
  int s = 0;
  for (size_t i = 0; i < 12; ++i) s += (doce[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return doce + std::to_string((10 - s % 10) % 10);
}
// A 12-digit UPC-A text from 11 digits.
std::string Upc(const std::string& once) { return Ean("0" + once).substr(1); }

struct Caso {
  const char* nombre;
  std::string mascara;
  std::string texto;
  std::string decimales;
  std::string codigo;  // expected code afterwards
  double cantidad;     // expected quantity (caller passes 7)
  double precio;       // expected price (caller passes 9.99)
  int signo;
  bool decodificada;
};

class Etiquetas : public ::testing::TestWithParam<Caso> {};

TEST_P(Etiquetas, DecodificaComoDiceLaMascara) {
  const Caso& c = GetParam();
  std::string codigo = c.texto;
  double cantidad = 7;
  TipoImporte precio = TipoImporte::FromTexto("9.99");
  const auto r = EtiquetaBalanza::Decodifica(codigo, cantidad, precio, c.mascara, c.decimales);
  EXPECT_EQ(codigo, c.codigo);
  EXPECT_DOUBLE_EQ(cantidad, c.cantidad);
  EXPECT_EQ(precio, TipoImporte::FromDouble(c.precio));
  EXPECT_EQ(r.Signo, c.signo);
  EXPECT_EQ(r.Decodificada, c.decodificada);
}

const std::string kPrecio = Ean("212345001234");  // 2, 12345, 001234, check
const std::string kPeso = Ean("201234501250");    // 20, 12345, 01250, check

INSTANTIATE_TEST_SUITE_P(
    Mascaras, Etiquetas,
    ::testing::Values(
        Caso{"PrecioEnEtiqueta", "2CCCCCTTTTTT0", kPrecio, "2", "12345", 1, 12.34, 1, true},
        Caso{"DevolucionNiegaCantidadYPrecio", "2CCCCCTTTTTT0", "-" + kPrecio, "2", "12345", -1,
             -12.34, -1, true},
        Caso{"PesoEnMilesimos", "0CCCCCPPPPP", kPeso, "2", "12345", 1.25, 9.99, 1, true},
        Caso{"CantidadConDecimalesDoce", "0CCCCCQQQQQ", Upc("01234500030"), "2", "12345", 0.3, 9.99,
             1, true},
        Caso{"MascaraEnMinusculas", "0ccccCppppp", kPeso, "2", "12345", 1.25, 9.99, 1, true},
        Caso{"MascaraConBlancosNoDecodifica", " 0CCCCCPPPPP", kPeso, "2", kPeso, 7, 9.99, 1, false},
        Caso{"MascaraVaciaSoloSigno", "", "-" + kPrecio, "2", kPrecio, 7, 9.99, -1, false},
        // A field that is not all digits makes no label: the text stays whole
        // for the look-up, and nothing is read from it.
        Caso{"DoceLetras", "CCCCCTTTTTT", "ABCDEFGHIJKL", "2", "ABCDEFGHIJKL", 7, 9.99, 1, false},
        Caso{"PesoConSignoMenos", "0CCCCCQQQQQ", "X42345-99999", "0", "X42345-99999", 7, 9.99, 1,
             false},
        Caso{"PesoConLetras", "0CCCCCPPPPP", "X42345ABCDE0", "2", "X42345ABCDE0", 7, 9.99, 1,
             false},
        Caso{"PesoConExponente", "CCCCCCQQQQQ", "X423451e9990", "2", "X423451e9990", 7, 9.99, 1,
             false},
        Caso{"ImporteConBlancos", "CCCCCCTTTTT", "123456 12 34", "2", "123456 12 34", 7, 9.99, 1,
             false},
        Caso{"CodigoConLetrasYCampoDeDigitos", "CCCCCTTTTTT", "ABCDE0012340", "2", "ABCDE", 1,
             12.34, 1, true},
        Caso{"CodigoNumericoSinCeros", "CCCCCCQQQQQ", Ean("200123400500"), "2", "1234", 5, 9.99, 1,
             true},
        // The code part is read as a number and written back whole, sign included.
        Caso{"CodigoNumericoNegativo", "CCCCCCQQQQQ", "-0123400500X", "2", "-1234", 5, 9.99, 1,
             true},
        Caso{"SoloCodigoConCero", "CCCCC0QQQQQ", kPeso, "2", "01234", 7, 9.99, 1, true},
        Caso{"CodigoYCampoFijoIgnorado", "CCCC0TTTTTT", kPrecio, "2", "1234", 1, 9.99, 1, true},
        Caso{"PesoDeCinco", "CCCCC0PPPPP", Ean("212345001250"), "2", "12345", 1.25, 9.99, 1, true},
        Caso{"TresDecimales", "0CCCCCQQQQQ", kPeso, "3", "12345", 1.25, 9.99, 1, true},
        Caso{"DecimalesFueraDeRangoComoDos", "0CCCCCQQQQQ", kPeso, "9", "12345", 12.5, 9.99, 1,
             true},
        // Thirteen digits beginning with 2 are a label whatever their last digit.
        Caso{"TreceDigitosSinDigitoDeControl", "2CCCCCTTTTTT0", "2123450012340", "2", "12345", 1,
             12.34, 1, true},
        Caso{"PesoDeTreceSinDigitoDeControl", "0CCCCCPPPPP", "2012345012509", "2", "12345", 1.25,
             9.99, 1, true},
        Caso{"EmpiezaConUnoNoEsEtiqueta", "2CCCCCTTTTTT0", Ean("112345001234"), "2",
             Ean("112345001234"), 7, 9.99, 1, false},
        Caso{"MenosDosDeTreceNoEsEtiqueta", "2CCCCCTTTTTT0", "-212345001234", "2", "-212345001234",
             7, 9.99, 1, false},
        // A price row on a label with blanks after it: the code stays, only the sign applies.
        Caso{"DevolucionConBlancosSoloSigno", "2CCCCCTTTTTT0", "-012345001234  ", "2",
             "012345001234  ", -1, -9.99, -1, false},
        // Twelve digits: a scanner that drops the check digit; nothing to test.
        Caso{"DoceDigitosSinDigitoDeControl", "0CCCCCQQQQQ", "012345000301", "2", "12345", 0.3,
             9.99, 1, true}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

}  // namespace

namespace {

// Under "CCCCCCQQQQQ" the code part is a number: one that is not is a type
// error, so no article (and no line) comes of the label.
TEST(EtiquetaBalanza, CodigoQueNoEsNumeroEsErrorDeTipo) {
  for (const char* texto : {"ABCDEF00500X", "12A45600500X"}) {
    SCOPED_TRACE(texto);
    std::string codigo = texto;
    double cantidad = 7;
    TipoImporte precio;
    try {
      (void)EtiquetaBalanza::Decodifica(codigo, cantidad, precio, "CCCCCCQQQQQ", "2");
      ADD_FAILURE() << "decodificó " << codigo;
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, errnum::TypeMismatch);
    }
    EXPECT_EQ(codigo, texto);
    EXPECT_EQ(cantidad, 7);
  }
}

// Random texts of every kind through every mask: no exception but the type
// error of a code part that is no number, and a code that never grows.
TEST(EtiquetaBalanza, EntradasAlAzarNuncaFallan) {
  const char* mascaras[] = {"2CCCCCTTTTTT0",
                            "0CCCCCTTTTT",
                            "CCCCCTTTTTT",
                            "CCCC0TTTTTT",
                            "CCCCCCTTTTT",
                            "CCCCC0PPPPP",
                            "CCCCC0QQQQQ",
                            "CCCCCCPPPPP",
                            "CCCCCTTTTT",
                            "CCCCTTTTT",
                            "CCCCCCQQQQQ",
                            "00CCCCPPPPP",
                            "00CCCCQQQQQ",
                            "0CCCCCPPPPP",
                            "0CCCCCQQQQQ",
                            "CCCCCPPPPPP",
                            "",
                            "X"};
  const std::string alfabeto = "0123456789-2 *.,'AbÑ\xC3\xA1\xFF";
  unsigned semilla = 12345;
  auto azar = [&] { return semilla = semilla * 1103515245u + 12345u; };
  for (int i = 0; i < 20000; ++i) {
    std::string texto;
    const size_t largo = azar() % 16;
    for (size_t k = 0; k < largo; ++k) texto += alfabeto[azar() % alfabeto.size()];
    if (i % 3 == 0)
      texto = (i % 2 ? "-" : "") + std::to_string(azar() % 10) + std::to_string(azar()) + "00";
    for (const char* m : mascaras) {
      std::string codigo = texto;
      double cantidad = 0;
      TipoImporte precio;
      try {
        (void)EtiquetaBalanza::Decodifica(codigo, cantidad, precio, m, std::to_string(azar() % 7));
      } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(std::string(m), "CCCCCCQQQQQ");
        EXPECT_EQ(e.Info().Number, errnum::TypeMismatch);
      }
      EXPECT_LE(codigo.size(), texto.size());
    }
  }
}

// The README's table of scale labels: each worked label, decoded with its
// mask, reads what the table says, from the digits its pattern marks; a
// digit marked as not read ("x", or the last one, "k") changes nothing when
// it changes. Every mask the decoder reads has its row.
TEST(EtiquetasDelManual, CadaEtiquetaTrabajadaSeLeeComoDiceLaTabla) {
  std::ifstream f(std::string(PDV_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(f.good());
  const std::regex fila(
      R"(^\| `([0-9CPQT]+)`[^|]*\| `([2xCPQTk]{13})` \| `([0-9]{13})` \| `([0-9]+)`[^,]*, (.*) \|$)");
  std::set<std::string> vistas;
  std::string linea;
  while (std::getline(f, linea)) {
    std::smatch m;
    if (!std::regex_match(linea, m, fila)) continue;
    const std::string mascara = m[1], patron = m[2], etiqueta = m[3], leido = m[5];
    SCOPED_TRACE(mascara + " " + etiqueta);
    vistas.insert(mascara);
    auto decodifica = [&](std::string texto, double& cantidad, TipoImporte& precio) {
      cantidad = 1;
      precio = TipoImporte::FromTexto("9.99");
      (void)EtiquetaBalanza::Decodifica(texto, cantidad, precio, mascara, "2");
      return texto;
    };
    double cantidad = 0;
    TipoImporte precio;
    const std::string codigo = decodifica(etiqueta, cantidad, precio);
    EXPECT_EQ(codigo, std::string(m[4]));
    // The code is the digits marked C (under "CCCCCCQQQQQ" without its leading zeros).
    std::string marcado, campo;
    char clase = 0;
    for (size_t i = 0; i < patron.size(); ++i) {
      if (patron[i] == 'C') marcado += etiqueta[i];
      if (patron[i] == 'P' || patron[i] == 'Q' || patron[i] == 'T') {
        campo += etiqueta[i];
        clase = patron[i];
      }
    }
    if (mascara == "CCCCCCQQQQQ") marcado = std::to_string(std::stoll(marcado));
    EXPECT_EQ(codigo, marcado);
    // The field is the digits marked P, Q or T, read as the table says.
    char texto[64];
    if (clase == 'P') {
      EXPECT_DOUBLE_EQ(cantidad, std::stod(campo) / 1000);
      std::snprintf(texto, sizeof texto, "%.3f kg", cantidad);
    } else if (clase == 'Q') {
      EXPECT_DOUBLE_EQ(cantidad, std::stod(campo) / 100);
      std::snprintf(texto, sizeof texto, "quantity %.2f", cantidad);
    } else if (clase == 'T') {
      EXPECT_EQ(precio, TipoImporte::FromDouble(std::stod(campo) / 100));
      std::snprintf(texto, sizeof texto, "amount %.2f", precio.ToDouble());
    } else {
      EXPECT_EQ(cantidad, 1);
      EXPECT_EQ(precio, TipoImporte::FromTexto("9.99"));
      std::snprintf(texto, sizeof texto, "nothing more");
    }
    std::string esperado = texto;
    for (char& c : esperado)
      if (c == '.') c = ',';
    EXPECT_EQ(leido, esperado);
    // A digit not read changes nothing.
    for (size_t i = 0; i < patron.size(); ++i) {
      if (patron[i] != 'x' && patron[i] != 'k') continue;
      std::string otra = etiqueta;
      otra[i] = otra[i] == '7' ? '3' : '7';
      double otraCantidad = 0;
      TipoImporte otroPrecio;
      EXPECT_EQ(decodifica(otra, otraCantidad, otroPrecio), codigo) << otra;
      EXPECT_DOUBLE_EQ(otraCantidad, cantidad) << otra;
      EXPECT_EQ(otroPrecio, precio) << otra;
    }
  }
  for (const char* m :
       {"0CCCCCPPPPP", "00CCCCPPPPP", "CCCCC0PPPPP", "CCCCCCPPPPP", "CCCCCPPPPPP", "0CCCCCQQQQQ",
        "00CCCCQQQQQ", "CCCCCCQQQQQ", "2CCCCCTTTTTT0", "0CCCCCTTTTT", "CCCCCTTTTTT", "CCCCCCTTTTT",
        "CCCCCTTTTT", "CCCCTTTTT", "CCCC0TTTTTT", "CCCCC0QQQQQ"})
    EXPECT_TRUE(vistas.count(m)) << m << " has no worked label";
}

}  // namespace
