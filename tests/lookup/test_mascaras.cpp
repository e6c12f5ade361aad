// The look-up mask file and the column widths file: layout, default
// records, column lists, cattle-lot masks, whole-file replacement, and
// short or corrupt files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lookup/anchos_columnas.h"
#include "lookup/mascara_consulta.h"
#include "lookup/mod_global_consultas.h"
#include "session/mod_global.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;
using M = ModGlobalConsultas;

// Binary mode keeps each CR LF as two bytes, on which the size checks depend. A file that cannot
// be opened reads as an empty string.
std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
// Replaces the whole file. The stream closes on return, so the bytes are on hand before the tested
// code opens the file.
void Escribe(const std::string& ruta, const std::string& bytes) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// One record takes 1202 bytes: name at 0 and table at 100, with 100 bytes each, columns at 200 and
// a fourth field at 700, with 500 each, and a closing CR LF at 1200. Short values are padded with
// blanks.
TEST(RegistroMascara, CamposDeLargoFijoEnWindows1252) {
  RegMascaraConsulta r{"ÑANDÚ", "V_TA_X", "|A|B|", std::string(600, 'F')};
  const std::string b = r.Bytes();
  ASSERT_EQ(b.size(), 1202u);
  // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
  // the \xD1 escape.
  EXPECT_EQ(b.substr(0, 5), "\xD1" "AND\xDA");
  EXPECT_EQ(b[5], ' ');
  EXPECT_EQ(b.substr(100, 6), "V_TA_X");
  EXPECT_EQ(b.substr(200, 5), "|A|B|");
  EXPECT_EQ(b.substr(700, 500), std::string(500, 'F'));  // cut at the field's length
  EXPECT_EQ(b.substr(1200), "\r\n");
  const RegMascaraConsulta leido = RegMascaraConsulta::DesdeBytes(b);
  // The name is 5 bytes in the file but 7 in UTF-8, since Ñ and Ú take two each. Nombre keeps its
  // padding, hence the cut; TablaLimpia removes it.
  EXPECT_EQ(leido.Nombre.substr(0, 7), "ÑANDÚ");
  EXPECT_EQ(leido.TablaLimpia(), "V_TA_X");
}

class Mascaras : public PruebaConsultas {
 protected:
  std::string Ruta() { return gConsultas().gRutaMascaraConsultas; }
  // Uses new strings for every query, so an expected "" for the key cannot be a leftover.
  std::pair<std::string, std::string> Campos(const std::string& tabla) {
    std::string campos, clave;
    M::ArmaCamposConsulta(tabla, campos, clave);
    return {campos, clave};
  }
};

// The key is the first column of the list. Table names match whatever their case, and an unknown
// table or a missing file gives "*" with an empty key.
TEST_F(Mascaras, RegistrosPorDefectoYListasDeColumnas) {
  M::CreaMascarasConsultas();
  EXPECT_EQ(Lee(Ruta()).size(), 11u * 1202u);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(Campos("V_MA_ARTICULOS"), P("V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO", "V_MA_ARTICULOS.DESCRIPCION"));
  EXPECT_EQ(Campos("Stk_MA_Articulos"),
            P("STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito", "STK_MA_ARTICULOS.DESCRIPCION"));
  // The file was written before this switch is set, so the two stock columns are added when the
  // list is built, not when the record is stored.
  gMostrarStockEnConsultas = true;
  EXPECT_EQ(Campos("Stk_MA_Articulos").first,
            "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido");
  EXPECT_EQ(Campos("vt_clientes"), P("RAZON_SOCIAL,CODIGO,CONTACTO", "RAZON_SOCIAL"));
  EXPECT_EQ(Campos("V_TA_TAREAS"), P("Descripcion,IdTarea", "Descripcion"));  // stored "V_TA_Tareas  "
  EXPECT_EQ(Campos("NO_EXISTE"), P("*", ""));
  std::filesystem::remove(Ruta());
  EXPECT_EQ(Campos("V_MA_ARTICULOS"), P("*", ""));
}

// The default masks are reached here through the session module, which calls what
// InstalaEnLaSesion registered.
TEST_F(Mascaras, LaSesionLosEscribeAlArrancar) {
  LiberaConsultas();
  M::InstalaEnLaSesion();
  ModGlobal::CreaMascarasConsultas();
  // Removes the registered function, so that it does not stay in the session module for later
  // tests.
  ModGlobal::FijaCreaMascarasConsultas({});
  EXPECT_EQ(RegMascaraConsulta::LeeArchivo(gParametrosConsultas.gRutaMascaraConsultas).size(), 11u);
}

// The first matching record in the file wins, and creating the defaults keeps records already
// there. The second table name is given its length, 9 letters plus 2 null characters, because a
// plain literal would end at the first null; C3 BF is character 255 in UTF-8.
TEST_F(Mascaras, RegistroPropioDeStkYCaracteresDeRelleno) {
  RegMascaraConsulta stk{"STK", "STK_MA_ARTICULOS", "|IDARTICULO|DESCRIPCION|Stock|", ""};
  // A table field padded with characters 0 and 255 by another program.
  RegMascaraConsulta raro{"RARO", std::string("V_TA_RARA\0\0", 11) + "\xC3\xBF", "|X|Y|", ""};
  ASSERT_TRUE(RegMascaraConsulta::Agrega(Ruta(), {stk, raro}));
  M::CreaMascarasConsultas();
  EXPECT_EQ(Campos("STK_MA_ARTICULOS").first, "STK_MA_ARTICULOS.IDARTICULO,STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.Stock");
  EXPECT_EQ(Campos("v_ta_rara").first, "X,Y");
  // Placed after the article record, the STK record loses.
  std::filesystem::remove(Ruta());
  M::CreaMascarasConsultas();
  ASSERT_TRUE(RegMascaraConsulta::Agrega(Ruta(), {stk}));
  EXPECT_EQ(Campos("STK_MA_ARTICULOS").first, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito");
}

TEST_F(Mascaras, MascarasDeTropaConSusAnchos) {
  M::CreaMascarasConsultas();
  Escribe(carpeta.Archivo("CONSULTASLEN.QDL"), "\"V_MV_TROPA\",\"1|2|\"\r\n\"OTRA\",\"5|\"\r\n");
  M::AgregaMascaraTropa("V_MV_TROPA");
  // A table that is not one of the cattle-lot views adds nothing, hence 11 + 2 = 13 records below.
  M::AgregaMascaraTropa("otra_tabla");
  M::AgregaMascaraTropa("v_mv_tropa_stock");
  EXPECT_EQ(Lee(Ruta()).size(), 13u * 1202u);
  EXPECT_EQ(Campos("V_MV_TROPA").first, "FechaDte,Dte,IdTropa,Patente,Chofer,NroGuia,CuitVendedor");
  // The old V_MV_TROPA row is dropped and its replacement goes to the end, with one width for each
  // of the seven columns.
  EXPECT_EQ(Lee(carpeta.Archivo("CONSULTASLEN.QDL")),
            "\"OTRA\",\"5|\"\r\n"
            "\"V_MV_TROPA\",\"1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|\"\r\n"
            "\"v_mv_tropa_stock\",\"1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|"
            "419.8328|\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(carpeta.Archivo("CONSULTASLEN.AUX")));
}

TEST_F(Mascaras, ArchivoCortoOCorruptoNoRompeNada) {
  // A partial record at the end is no record, and the next one overwrites it.
  M::CreaMascarasConsultas();
  std::string bytes = Lee(Ruta());
  // Eleven records end at byte 13222 and 500 stray bytes follow. The next record is written from
  // 13222, so the file ends at 14424, exactly 12 records.
  Escribe(Ruta(), bytes + std::string(500, 'x'));
  EXPECT_EQ(RegMascaraConsulta::LeeArchivo(Ruta()).size(), 11u);
  M::AgregaMascaraTropa("V_MV_TROPA");
  EXPECT_EQ(Lee(Ruta()).size(), 12u * 1202u);
  // Garbage of every byte value, and a file shorter than one record.
  std::string basura;
  // Since 37 is odd, the product runs through all 256 byte values.
  for (int i = 0; i < 5000; ++i) basura += static_cast<char>((i * 37) % 256);
  Escribe(Ruta(), basura);
  EXPECT_EQ(Campos("V_MA_ARTICULOS").first, "*");
  Escribe(Ruta(), "ARTICULOS   V_MA_ARTICULOS");
  EXPECT_TRUE(RegMascaraConsulta::LeeArchivo(Ruta()).empty());
  EXPECT_FALSE(RegMascaraConsulta::Busca(Ruta(), "V_MA_ARTICULOS").has_value());
}

TEST_F(Mascaras, ArchivoDeAnchosSeReemplazaEntero) {
  const std::string ruta = carpeta.Archivo("CONSULTASLEN.QDL");
  Escribe(ruta, "\"A\",\"1|2|\"\r\n\"b\",\"3|\"\r\n\"C\",\"4|\"\r\n\"a\",\"9|\"\r\n");
  // Rows are matched without regard to case, so both "A" and "a" go; the others keep their order.
  ASSERT_TRUE(AnchosColumnas::Graba(ruta, "a", "100|200,5|"));
  EXPECT_EQ(Lee(ruta), "\"b\",\"3|\"\r\n\"C\",\"4|\"\r\n\"a\",\"100|200,5|\"\r\n");
  const auto registros = AnchosColumnas::Lee(ruta);
  ASSERT_EQ(registros.size(), 3u);
  // A decimal comma is accepted, and a width counts only once its closing bar is there: in
  // "1529.188|12" the 12 is dropped.
  EXPECT_EQ(AnchosColumnas::Anchos(registros[2].Anchos), (std::vector<double>{100, 200.5}));
  EXPECT_EQ(AnchosColumnas::Anchos("1529.188|12"), std::vector<double>{1529.188});
  // The temporary file cannot be written: the old file is left whole.
  std::filesystem::create_directory(carpeta.Archivo("CONSULTASLEN.AUX"));
  EXPECT_FALSE(AnchosColumnas::Graba(ruta, "b", "7|"));
  EXPECT_EQ(Lee(ruta), "\"b\",\"3|\"\r\n\"C\",\"4|\"\r\n\"a\",\"100|200,5|\"\r\n");
  // A field with a comma inside its quotes, and an unquoted one.
  Escribe(ruta, "\"x,y\",\"5|\"\r\n  z , 6|\r\n");
  const auto r = AnchosColumnas::Lee(ruta);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Tabla, "x,y");
  EXPECT_EQ(r[1].Tabla, "z");
  EXPECT_EQ(r[1].Anchos, "6|");
}

}  // namespace
