// The parameter line of the suite and the list readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_info.h"
#include "session/mod_global.h"

namespace {

// Reads one field and fails the calling test if it is absent. The starting text "<sin leer>"
// matters because LeeCampoParametro can return true without writing the value, as it does for a
// last field with no ";"; the comparison then shows that text instead of passing as empty.
std::string Campo(const std::string& linea, const char* nombre) {
  std::string v = "<sin leer>";
  EXPECT_TRUE(ModGlobal::LeeCampoParametro(linea, nombre, v)) << nombre << " en " << linea;
  return v;
}

struct Valores {
  const char* servidor;
  const char* base;
  const char* usuario;
  const char* adicional;
  const char* logeado;
  const char* caja;
};

class IdaYVuelta : public ::testing::TestWithParam<Valores> {};

// Builds a line from one row and reads each field back, so writer and reader are checked against
// each other and not against a fixed text.
TEST_P(IdaYVuelta, CadaValorVuelveEntero) {
  const Valores& v = GetParam();
  const std::string linea =
      ModGlobal::ArmaLineaPrograma(v.servidor, v.base, v.usuario, v.adicional, v.logeado, v.caja);
  EXPECT_EQ(Campo(linea, "@Server"), v.servidor);
  EXPECT_EQ(Campo(linea, "@DbName"), v.base);
  EXPECT_EQ(Campo(linea, "@Usuario"), v.usuario);
  EXPECT_EQ(Campo(linea, "@ParametroAdicional"), v.adicional);
  EXPECT_EQ(Campo(linea, "@UsuarioLogeado"), v.logeado);
  EXPECT_EQ(Campo(linea, "@Caja"), v.caja);
  // The password field is present but empty, whatever the row holds.
  EXPECT_EQ(Campo(linea, "@Password"), "");
  EXPECT_NE(linea.find(ModGlobal::kMarcaFinConexion), std::string::npos);

  const std::string conexion = ModGlobal::ArmaParametrosConexion(v.servidor, v.base, v.usuario);
  EXPECT_EQ(Campo(conexion, "@Server"), v.servidor);
  EXPECT_EQ(Campo(conexion, "@DbName"), v.base);
  EXPECT_EQ(Campo(conexion, "@Usuario"), v.usuario);
  // Campo demands that the field exists, so the connection form must carry an empty @Caja even
  // though its builder receives no till.
  EXPECT_EQ(Campo(conexion, "@Caja"), "");
}

// The rows hold what the format itself uses: ";" ends a field, "=" follows a name and blanks at
// the ends are trimmed on reading, so the writer has to protect them. "%3B literal" and "%20" must
// come back as typed, not turned into ";" or a blank.
INSTANTIATE_TEST_SUITE_P(
    Valores, IdaYVuelta,
    ::testing::Values(Valores{"srv01", "Ravozoz", "ana", "", "ANA", "1"},
                      Valores{"srv;01", "base=prueba", "a;b=c", "@IDARTICULO=1001", "ana", "2"},
                      Valores{"mi servidor", "  base con blancos ", " ana", "1", "ana ", ""},
                      Valores{"100%", "%3B literal", "%", "@DESDEPDV;x", "x;y;z", "%20"},
                      Valores{"", "", "", "", "", ""},
                      // Values that hold the name of a later field.
                      Valores{"srv@dbname", "x@Usuario", "ana@cajas.com.ar", "@Caja=9", "ANA@CAJA",
                              "2"}));

// Fixes the exact text, which the round trip cannot see. The connection form puts @Caja before the
// closing mark; the program form opens with " ; " and puts @UsuarioLogeado and @Caja after it.
TEST(LineaDeParametros, TextosQueEscribenLasDosFormas) {
  EXPECT_EQ(ModGlobal::ArmaParametrosConexion("srv01", "Ravozoz", "ana"),
            "@server=srv01; @dbname=Ravozoz; @usuario=ana; @Password=; @ParametroAdicional=; "
            "@Caja=;zorb@");
  EXPECT_EQ(ModGlobal::ArmaLineaPrograma("srv01", "Ravozoz", "ana", "1", "ANA", "3"),
            " ; @server=srv01; @dbname=Ravozoz; @usuario=ana; @Password=; @ParametroAdicional=1; "
            "zorb@ ; @UsuarioLogeado = ANA; @Caja=3;");
}

TEST(LineaDeParametros, ReglasDeLectura) {
  // A line written by another program of the suite, password included.
  const std::string linea =
      "@SERVER= srv01 ;@dbname=Ravozoz; @Usuario= ana ; @Password=a=b; @ParametroAdicional=;zorb@";
  // Names match in any case and blanks around a value are dropped.
  EXPECT_EQ(Campo(linea, "@Server"), "srv01");
  EXPECT_EQ(Campo(linea, "@usuario"), "ana");
  // Only the first "=" separates name from value, so "a=b" arrives whole.
  EXPECT_EQ(Campo(linea, "@Password"), "a=b");
  EXPECT_EQ(Campo(linea, "@ParametroAdicional"), "");

  // A missing field returns false and leaves the caller's variable alone, so a default set
  // beforehand survives.
  std::string valor = "anterior";
  EXPECT_FALSE(ModGlobal::LeeCampoParametro(linea, "@Caja", valor));
  EXPECT_EQ(valor, "anterior");

  // No ";" after the last field: it keeps its value, except the extra
  // parameter, which takes the 19 characters after its name.
  EXPECT_TRUE(ModGlobal::LeeCampoParametro("@Caja=7", "@Caja", valor));
  EXPECT_EQ(valor, "anterior");
  EXPECT_TRUE(ModGlobal::LeeCampoParametro("@ParametroAdicional=0123456789012345678901234",
                                           "@ParametroAdicional", valor));
  // The 19 characters include the "=": once it is removed, 18 digits remain, 0 to 9 and then 0 to
  // 7.
  EXPECT_EQ(valor, "012345678901234567");
}

TEST(Listas, ExtraeValorParametro) {
  // Each value needs its closing "|", the last one included. Blanks around "=" are ignored, and an
  // unknown name gives an empty text, not an error.
  const std::string lista = "@TC=FC|@Sucursal = 0001|@Numero=00000012|@Letra=B|";
  EXPECT_EQ(ModGlobal::ExtraeValorParametro(lista, "@tc"), "FC");
  EXPECT_EQ(ModGlobal::ExtraeValorParametro(lista, "@Sucursal"), "0001");
  EXPECT_EQ(ModGlobal::ExtraeValorParametro(lista, "@Cliente"), "");
  try {
    ModGlobal::ExtraeValorParametro("@TC=FC", "@TC");
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "sin el | de cierre debe fallar";
  } catch (const ErrorEjecucion& e) {
    EXPECT_EQ(e.Info().Number, 5);
  }
}

// Positions count from 1, elements are trimmed and the separator matches in any case. Past the end
// the result depends on the text: "a;b;c" gives nothing for 4, while "a;b;", closed by a
// separator, keeps giving "b" for 3 and for 9.
TEST(Listas, ObtieneElemento) {
  struct Caso {
    const char* texto;
    int numero;
    const char* separador;
    const char* esperado;
  };
  const Caso casos[] = {
      {"a;b;c", 2, ";", "b"},       {"a;b;c", 3, ";", "c"},
      {"a;b;c", 4, ";", ""},        {"a;b;", 2, ";", "b"},
      {"a;b;", 3, ";", "b"},        {"a;b;", 9, ";", "b"},
      {" a ; b ", 2, ";", "b"},     {"", 1, ";", ""},
      {"uno", 1, ";", "uno"},       {"aXbxc", 3, "x", "c"},
      {"1 - 2 - 3", 2, " - ", "2"}, {"a;b", 0, ";", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ModGlobal::ObtieneElemento(c.texto, c.numero, c.separador), c.esperado)
        << "'" << c.texto << "' " << c.numero;
}

// The password of a parameter line passed as arguments is blanked in the
// process's own argument memory (what the process list shows), whatever the
// spelling of its name and wherever the shell split the line; the rest of
// the arguments stays as it was, and the line read before is untouched.
TEST(Parametros, LaClaveSeBorraDeLosArgumentos) {
  // Each password character becomes one "*", so lengths do not change: "dos" gives three and
  // "partes" six, although the shell split them into two arguments. Masking stops at the ";", and
  // the blank in "= s3cr" stays.
  struct Caso {
    std::vector<std::string> argumentos, esperados;
  };
  const Caso casos[] = {
      {{"@Usuario=DEMO; @Password=demo; @Caja=1"}, {"@Usuario=DEMO; @Password=****; @Caja=1"}},
      {{"@PASSWORD= s3cr;@password=x"}, {"@PASSWORD= ****;@password=*"}},
      {{"@Usuario=DEMO;", "@Password=dos", "partes;", "@Caja=2"},
       {"@Usuario=DEMO;", "@Password=***", "******;", "@Caja=2"}},
      {{"@Password=;@Usuario=DEMO"}, {"@Password=;@Usuario=DEMO"}},
      {{"--set-password", "CAJERO", "@Server=(local);"},
       {"--set-password", "CAJERO", "@Server=(local);"}},
  };
  for (const Caso& c : casos) {
    // The copy gives the function writable memory and keeps the originals for the failure message.
    // It must not be resized once argv holds pointers into its strings.
    std::vector<std::string> memoria = c.argumentos;
    std::vector<char*> argv{const_cast<char*>("pdv")};
    for (std::string& a : memoria) argv.push_back(a.data());
    ModGlobal::OcultaClaveEnArgumentos(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(std::string(argv[0]), "pdv");
    for (size_t i = 0; i < memoria.size(); ++i)
      EXPECT_EQ(std::string(argv[i + 1]), c.esperados[i]) << c.argumentos[0];
  }
}

}  // namespace
