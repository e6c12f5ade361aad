// The authority's codes: voucher codes by type and letter, document codes,
// the receiver's VAT condition, the bar code and its check digit, and the
// stored authorisation of a voucher.
#include <gtest/gtest.h>

#include "data/db_dll.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::PruebaSesion;

// The credit flag moves an invoice A from 1 to 201, but an M invoice is 51 even with it. Case and
// surrounding blanks do not matter, and a type or letter without a code gives 0.
TEST(CodigosAfip, ComprobantesPorTipoYLetra) {
  struct Caso {
    const char* tipo;
    const char* letra;
    bool credito;
    int codigo;
  } casos[] = {{"FC", "A", false, 1},   {"FC", "a", true, 201}, {"FC", "M", true, 51},
               {"NC", "B", false, 8},   {"ND", "C", true, 212}, {"NC", "M", false, 53},
               {" FC ", "B", false, 6}, {"TK", "B", false, 0},  {"FC", "E", false, 0},
               {"FC", "X", true, 0},    {"nd", "a", false, 2},  {"NC", "C", true, 213}};
  for (const Caso& c : casos)
    EXPECT_EQ(ModWSFE_Afip::CodigoCpteAfip(c.tipo, c.letra, c.credito), c.codigo)
        << c.tipo << c.letra << c.credito;
}

// The stored code may come padded or bare. Conditions 1 and 2 share the receiver code 1, while an
// empty, unknown or non-numeric condition gives 0.
TEST(CodigosAfip, CondicionIvaDelReceptor) {
  const std::pair<const char*, int> casos[] = {{"   1", 1}, {"2", 1}, {" 3", 5}, {"4", 4},
                                               {"5", 6},    {"6", 7}, {"7", 9},  {"", 0},
                                               {"8", 0},    {"X", 0}};
  for (const auto& [condicion, id] : casos)
    EXPECT_EQ(ModWSFE_Afip::CondicionIVAReceptor(condicion), id) << condicion;
}

// Positions count from the left starting at one. The digit is what the weighted sum lacks to reach
// the next multiple of ten, so it is 0, not 10, when the sum is already there.
TEST(CodigosAfip, DigitoVerificador) {
  // Odd positions 1 + 3 = 4, times 3 is 12, plus the even position 2 is 14: 6 reaches 20.
  EXPECT_EQ(ModWSFE_Afip::DigitoVerificador("123"), "6");
  // 3 x (1 + 9) + 9 = 39: 1 reaches 40.
  EXPECT_EQ(ModWSFE_Afip::DigitoVerificador("199"), "1");
  // 3 x 5 + 5 = 20, already a multiple of ten.
  EXPECT_EQ(ModWSFE_Afip::DigitoVerificador("55"), "0");
  // A character that is not a digit raises an error rather than entering the sum.
  EXPECT_THROW(ModWSFE_Afip::DigitoVerificador("12a"), ErrorEjecucion);
}

// The arguments are variables because the call rewrites them: the CUIT loses its dashes, the date
// turns into year, month and day, and the code is padded to three digits.
TEST(CodigosAfip, CodigoDeBarrasReescribeSusArgumentos) {
  std::string cuit = "20-12345678-6", pv = "0003", cae = "71234567890123", vto = "12/11/2026",
              codigo = "6";
  const std::string barra = ModWSFE_Afip::CodigoBarraCAE(cuit, pv, cae, vto, codigo);
  EXPECT_EQ(cuit, "20123456786");
  EXPECT_EQ(vto, "20261112");
  EXPECT_EQ(codigo, "006");
  // Widths 11, 3, 5, 14 and 8 make 41 characters, and the check digit is the 42nd. The point of
  // sale takes five digits here, not the four it was passed with.
  const std::string sin =
      "20123456786"
      "006"
      "00003"
      "71234567890123"
      "20261112";
  // Stops the test on a wrong length, since substr(41) throws on a string shorter than 41.
  ASSERT_EQ(barra.size(), 42u);
  EXPECT_EQ(barra.substr(0, 41), sin);
  // Odd positions sum 65, even positions 61: 3 x 65 + 61 = 256, and 4 reaches 260.
  EXPECT_EQ(barra.substr(41), "4");

  std::string v2 = "20261112", c2 = "11", cu2 = "20123456786", p2 = "12", ca2 = cae;
  ModWSFE_Afip::CodigoBarraCAE(cu2, p2, ca2, v2, c2);
  EXPECT_EQ(v2, "20261112");  // without "/" it stays as it came
  EXPECT_EQ(c2, "011");
}

class CodigosConBase : public PruebaSesion {};

// Codes 1 to 4 and 80 get no row from this test and are mapped by the code itself. Codes 9 to 13
// go by description, whatever its punctuation or case: "L_C" gives 90. An unrecognised description
// or a code without a row, such as 77, falls to 99.
TEST_F(CodigosConBase, DocumentosPorCodigoYPorDescripcion) {
  Ejecutar(
      "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('   9', 'C.I. Extranjera'), "
      "('  10', 'D.N.I.'), ('  11', 'L_C'), ('  12', 'Otro'), ('  13', 'pasaporte')");
  const std::pair<const char*, int> casos[] = {{"1", 80},  {" 2 ", 86},  {"3", 96},  {"4", 89},
                                               {"80", 80}, {"   9", 91}, {"10", 96}, {"11", 90},
                                               {"12", 99}, {"13", 94},   {"77", 99}};
  for (const auto& [codigo, afip] : casos)
    EXPECT_EQ(ModWSFE_Afip::TipoDocumentoAfip(codigo), afip) << codigo;
}

TEST_F(CodigosConBase, ComprobanteElectronicoExistente) {
  EXPECT_FALSE(ModWSFE_Afip::ExisteCpteElectronico("FC", "000300000001B"));
  // Stores the same voucher twice, so the lookup must also answer true when more than one row
  // matches.
  for (int i = 0; i < 2; ++i)
    Ejecutar(
        "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IdComprobante, CAE) VALUES ('FC', "
        "'000300000001B', '71234567890123')");
  EXPECT_TRUE(ModWSFE_Afip::ExisteCpteElectronico("FC", "000300000001B"));
  // The type is part of the match: the same key under another type is not found.
  EXPECT_FALSE(ModWSFE_Afip::ExisteCpteElectronico("NC", "000300000001B"));
  // A key holding an apostrophe stays one literal.
  EXPECT_FALSE(ModWSFE_Afip::ExisteCpteElectronico("FC", "0' OR '1'='1"));
}

}  // namespace
