// The utility library: conversions, code fitting, text helpers, credential
// scrambling, the error box and the date prompt, the computer services and
// the program folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/error_esperado.h"
#include "platform/lanzador_procesos.h"
#include "platform/rutas.h"

namespace fs = std::filesystem;

namespace {

// Answers prompts from a queue and records what was shown.
class Operador final : public Prompter {
 public:
  // Swaps itself in as the current prompter and keeps the one it replaces, which the destructor
  // puts back. The object must therefore outlive each prompt of its test, and nested ones must end
  // in reverse order.
  Operador() { anterior_ = SetPrompter(this); }
  ~Operador() override { SetPrompter(anterior_); }
  int MsgBox(const std::string& texto, int botones, const std::string& titulo) override {
    mostrados.push_back({texto, titulo, botones, {}});
    // With no answer queued the box returns OK, so a plain notice needs no script. PideFecha's
    // warning about a bad date is answered this way.
    int r = respuestas.empty() ? msg::OK : respuestas.front();
    if (!respuestas.empty()) respuestas.pop_front();
    return r;
  }
  std::string InputBox(const std::string& prompt, const std::string& titulo,
                       const std::string& defecto, bool* cancelado) override {
    // The -1 marks an input box among the records, since a MsgBox entry carries the caller's
    // button flags there.
    mostrados.push_back({prompt, titulo, -1, defecto});
    // An empty queue stands for the operator pressing Cancel. A queued empty string is different:
    // it is an accepted, empty answer.
    bool cancela = textos.empty();
    std::string t = cancela ? "" : textos.front();
    if (!cancela) textos.pop_front();
    if (cancelado) *cancelado = cancela;
    return t;
  }
  struct Mostrado {
    std::string texto, titulo;
    int botones;
    std::string defecto;
  };
  std::vector<Mostrado> mostrados;
  std::deque<int> respuestas;
  std::deque<std::string> textos;

 private:
  Prompter* anterior_;
};

TEST(ClsUtiles, ConversionesDeTexto) {
  ClsUtiles& u = gUtil();
  // Raw() counts ten-thousandths, so 1234.56 gives 12345600. With both marks in the text, the dot
  // groups thousands and the comma is the decimal mark; on the next line a lone dot is the decimal
  // mark, and 12.5 gives 125000.
  EXPECT_EQ(u.TextoAMoneda("1.234,56").Raw(), 12345600);
  EXPECT_EQ(u.TextoAMoneda("0012.5").Raw(), 125000);
  EXPECT_EQ(u.TextoAMoneda("").Raw(), 0);
  EXPECT_EQ(u.TextoAMoneda("  ").Raw(), 0);
  // A text that is no number counts as zero and raises nothing. Only a number out of range is an
  // error, as the Overflow checks below show.
  EXPECT_EQ(u.TextoAMoneda("basura").Raw(), 0);
  EXPECT_EQ(u.TextoAMoneda("125").Raw(), 1250000);
  EXPECT_DOUBLE_EQ(u.TextoADoble("21"), 21.0);
  EXPECT_DOUBLE_EQ(u.TextoADoble("10,5"), 10.5);
  EXPECT_DOUBLE_EQ(u.TextoADoble("x"), 0.0);
  EXPECT_EQ(u.TextoALargo("2147483647"), 2147483647);
  // 12.5 becomes 12, which rules out rounding halves up.
  EXPECT_EQ(u.TextoALargo("12,5"), 12);
  EXPECT_EQ(u.TextoALargo("abc"), 0);
  EXPECT_EQ(u.TextoAEntero("-32768"), -32768);
  // One past the 32-bit maximum, and below one past the 16-bit maximum. The 1e40 cases also show
  // that exponents are read as numbers, because an unreadable text would have given 0 instead of
  // an error.
  EXPECT_EQ(errnum::Overflow, NumeroDeError([&] { u.TextoALargo("2147483648"); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([&] { u.TextoAEntero("32768"); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([&] { u.TextoALargo("1e40"); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([&] { u.TextoAMoneda("1e40"); }));
  EXPECT_EQ(u.NuloATexto(Variant::Nulo()), "");
  EXPECT_EQ(u.NuloATexto(Variant(12.5)), "12,5");
  EXPECT_EQ(u.NuloATexto(Variant("  x ")), "  x ");
}

TEST(ClsUtiles, CompletaCodigo) {
  ClsUtiles& u = gUtil();
  // The code is trimmed first. If only digits remain it is padded on the left to the width, so "1"
  // at 4 gets three blanks; a code with letters or a dash gets no padding. Nothing is cut: "12345"
  // at width 4 stays whole, and so does "7" at width 0.
  struct Caso {
    const char* codigo;
    int ancho;
    const char* esperado;
  } casos[] = {
      {"1", 4, "   1"},      {"  4 ", 4, "   4"}, {"1234", 4, "1234"},
      {"12345", 4, "12345"}, {"NP", 4, "NP"},     {" FC ", 4, "FC"},
      {"", 4, ""},           {"   ", 4, ""},      {"123", 25, "                      123"},
      {"A-1", 25, "A-1"},    {"0001", 4, "0001"}, {"7", 0, "7"},
  };
  for (const Caso& c : casos) {
    std::string r = u.CompletaCodigo(c.codigo, c.ancho);
    EXPECT_EQ(r, c.esperado) << "[" << c.codigo << "]";
    // Holds because the padding is trimmed off before fitting: "   1" goes back to "1" and is
    // padded again to the same four characters.
    EXPECT_EQ(u.CompletaCodigo(r, c.ancho), r) << "fitting again changes nothing";
  }
  // The width may be left out, with the same result as for 4.
  EXPECT_EQ(u.CompletaCodigo("1"), "   1");
  EXPECT_EQ(u.TextoALargo(u.CompletaCodigo("42", 4)), 42);
}

TEST(ClsUtiles, AyudantesDeTexto) {
  ClsUtiles& u = gUtil();
  EXPECT_EQ(u.QuitaCaracteres("12.345.678-9", ".", "-"), "123456789");
  EXPECT_EQ(u.QuitaCaracteres("año ñandú", "ñ"), "ao andú");
  EXPECT_EQ(u.QuitaCaracteres("a'b\"c", "'", "\"", "c"), "ab");
  EXPECT_EQ(u.QuitaCaracteres("D'Ñandú 'ñ'", "'"), "DÑandú ñ") << "multi-byte letters kept whole";
  EXPECT_EQ(u.QuitaCaracteres("sin nada", "'"), "sin nada");
  EXPECT_EQ(u.QuitaCaracteres("", "'"), "");
  // An empty text to remove leaves the input as it is, and so does an empty search text in
  // Reemplaza below.
  EXPECT_EQ(u.QuitaCaracteres("abc", ""), "abc");
  EXPECT_EQ(u.Reemplaza("a,b,,c", ",", ";"), "a;b;;c");
  // Text already put in is not searched again. Three letters become six; a second look at the
  // result would find new matches without end.
  EXPECT_EQ(u.Reemplaza("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(u.Reemplaza("abc", "", "x"), "abc");
  // The search ignores case, so v_ma_Articulos matches too, and both occurrences take the new name
  // exactly as given.
  EXPECT_EQ(
      u.ReemplazaMarca("select * from v_ma_Articulos where x in (select 1 from V_MA_ARTICULOS)",
                       "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
      "select * from VT_MA_ARTICULOS where x in (select 1 from VT_MA_ARTICULOS)");
  EXPECT_EQ(u.CuentaElementos(""), 0);
  EXPECT_EQ(u.CuentaElementos("LEN"), 1);
  EXPECT_EQ(u.CuentaElementos("  LEN  "), 1);
  // A run of white space separates once, so "\r\n" adds no empty element: SELECT, a, FROM and b
  // make 4.
  EXPECT_EQ(u.CuentaElementos("SELECT a\tFROM\r\nb"), 4);
  EXPECT_EQ(u.AlineaIzquierda("abc", 5), "abc  ");
  EXPECT_EQ(u.AlineaIzquierda("abcdef", 3), "abc");
  // Width is counted in characters, not bytes. "ñan" takes four bytes in UTF-8, and cutting at
  // three bytes would lose the n.
  EXPECT_EQ(u.AlineaIzquierda("ñandú", 3), "ñan");
  EXPECT_EQ(u.AlineaIzquierda("ñ", 2), "ñ ");
  EXPECT_EQ(u.AlineaIzquierda("x", 0), "");
  // Only trailing blanks go; the next line keeps the leading ones.
  EXPECT_EQ(u.ValorATexto("ABC   "), "ABC");
  EXPECT_EQ(u.ValorATexto("  A B  "), "  A B");
  EXPECT_EQ(u.LimpiaTexto("'FC'"), "FC");
  // Both kinds of quotes, tabs and line breaks are dropped without a blank in their place, while
  // ordinary blanks and slashes stay.
  EXPECT_EQ(u.LimpiaTexto("a\tb\r\n\"c\" /Orig. 01/02/2024"), "abc /Orig. 01/02/2024");
  EXPECT_TRUE(u.EstaEnLista("IR", {"AJP", "AJN", "VS", "IR"}));
  // Texts match without regard to case or trailing blanks, but a leading blank makes them differ.
  // Numbers match by value across types, so 3 equals TipoImporte(3), yet the number 3 is not the
  // text "3". Null does not match even the empty text.
  EXPECT_TRUE(u.EstaEnLista("ajp ", {"AJP", "AJN"}));
  EXPECT_FALSE(u.EstaEnLista(" AJP", {"AJP"}));
  EXPECT_FALSE(u.EstaEnLista("FC", {"AJP", "AJN"}));
  EXPECT_TRUE(u.EstaEnLista(3, {1, 2.0, TipoImporte(3)}));
  EXPECT_FALSE(u.EstaEnLista(3, {"3"}));
  EXPECT_FALSE(u.EstaEnLista(Variant::Nulo(), {""}));
  EXPECT_EQ(u.FechaSQL("5/3/24"), "05/03/2024");
  EXPECT_EQ(u.FechaSQL("2024-03-05 10:20:30"), "05/03/2024 10:20:30");
  // A text that cannot be read as a date comes back unchanged, with no error, so the caller gets
  // no sign that it was not converted.
  EXPECT_EQ(u.FechaSQL("no es fecha"), "no es fecha");
  bool relleno = false;
  u.VerificaNumeroCuenta(" 0072 ", relleno);
  EXPECT_FALSE(relleno);
  u.VerificaNumeroCuenta("B-72", relleno);
  EXPECT_TRUE(relleno);
}

TEST(ClsUtiles, RutasConAmbosSeparadores) {
  ClsUtiles& u = gUtil();
  EXPECT_EQ(u.AgregaBarra("/opt/pdv"), "/opt/pdv/");
  EXPECT_EQ(u.AgregaBarra("/opt/pdv/"), "/opt/pdv/");
  EXPECT_EQ(u.AgregaBarra("/opt/pdv//"), "/opt/pdv/");
  EXPECT_EQ(u.AgregaBarra("C:\\Sistema\\"), "C:/Sistema/");
  EXPECT_EQ(u.AgregaBarra("dir\\sub"), "dir/sub/");
  EXPECT_EQ(u.AgregaBarra("/"), "/");
  // Empty must stay empty: adding the slash would turn "no folder" into the root folder.
  EXPECT_EQ(u.AgregaBarra(""), "");
  std::string c, n, e;
  // The cuts fall at the last separator and the last dot, so "art.01" keeps its inner dot. The
  // folder keeps its backslashes, unlike in AgregaBarra, and the extension comes without its dot.
  u.DescomponeRuta("C:\\fotos\\art.01.JPG", c, n, e);
  EXPECT_EQ(c, "C:\\fotos\\");
  EXPECT_EQ(n, "art.01");
  EXPECT_EQ(e, "JPG");
  u.DescomponeRuta("/a/b/sinext", c, n, e);
  EXPECT_EQ(c + n, "/a/b/sinext");
  EXPECT_EQ(e, "");
  // Exactly one slash is left at the joint, although both parts bring a separator of their own.
  EXPECT_EQ(UneRuta("/a\\b/", "\\c.txt"), "/a/b/c.txt");
  EXPECT_EQ(CarpetaDe("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(CarpetaDe("c.txt"), "");
  EXPECT_EQ(NombreDe("a\\b\\c.txt"), "c.txt");
}

TEST(ClsUtiles, CodificaYDecodificaSonReversibles) {
  ClsUtiles& u = gUtil();
  // The awkward inputs are multi-byte letters, a long text, the marker used as a value and an
  // embedded zero byte. That last one needs its length of 3, since a plain literal would end at
  // the zero.
  const std::string valores[] = {"sa",
                                 "Contraseña€",
                                 "x",
                                 std::string(300, 'z'),
                                 "{PDV1}",
                                 std::string("a\0b", 3),
                                 "with space , and = ;"};
  for (const std::string& v : valores) {
    std::string c = u.Codifica(v);
    EXPECT_EQ(c.rfind(ClsUtiles::kPrefijoCodificado, 0), 0u);
    // Short values are skipped because a text such as "x" can turn up in the encoded output by
    // chance. The prefix is skipped because each encoded value begins with it.
    if (v.size() >= 5 && v != ClsUtiles::kPrefijoCodificado) {
      EXPECT_EQ(c.find(v), std::string::npos);
    }
    EXPECT_EQ(c.find_first_of(",=;\r\n \""), std::string::npos) << "safe in INI and CSV lines";
    EXPECT_EQ(u.Decodifica(c), v);
  }
  EXPECT_NE(u.Codifica("clave"), u.Codifica("clave")) << "a fresh nonce each time";
  EXPECT_EQ(u.Codifica(""), "");
  EXPECT_EQ(u.Decodifica(""), "");
  // A value without the prefix is returned as it stands, so settings stored in plain text can
  // still be read.
  EXPECT_EQ(u.Decodifica("viejo en claro"), "viejo en claro");
  EXPECT_EQ(u.Decodifica("{PDV1}!!no base64"), "{PDV1}!!no base64");
  std::string c = u.Codifica("clave");
  // The choice between A and B makes sure that the new character differs from the old one,
  // whatever the nonce produced.
  c[c.size() - 3] = c[c.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(u.Decodifica(c), c) << "a damaged value is not turned into a wrong password";
}

TEST(ClsUtiles, TratamientoErrorPreguntaPorElPrompter) {
  Operador op;
  // TratamientoError hands back the prompter's answer as it is. The third call shows it: Abort is
  // returned although that box offers only Retry and Cancel.
  op.respuestas = {msg::Retry, msg::Ignore, msg::Abort};
  ErrorInfo e{6, "Desbordamiento", "clsTotales"};
  EXPECT_EQ(gUtil().TratamientoError(e, "TotalizarLineaArticulos"), msg::Retry);
  EXPECT_EQ(gUtil().TratamientoError(e), msg::Ignore);
  // With an empty source the title starts at the routine, without the dash. The flags passed here
  // replace the default ones completely, so Critical is not added.
  EXPECT_EQ(gUtil().TratamientoError(ErrorInfo{53, "No existe", ""}, "Rutina", msg::RetryCancel),
            msg::Abort);
  ASSERT_EQ(op.mostrados.size(), 3u);
  EXPECT_EQ(op.mostrados[0].texto, "Ha ocurrido el Siguiente Error (6) Desbordamiento");
  EXPECT_EQ(op.mostrados[0].titulo, "clsTotales - TotalizarLineaArticulos Aviso al operador!!!");
  EXPECT_EQ(op.mostrados[0].botones, msg::AbortRetryIgnore | msg::Critical);
  EXPECT_EQ(op.mostrados[2].titulo, "Rutina Aviso al operador!!!");
  EXPECT_EQ(op.mostrados[2].botones, msg::RetryCancel);
}

TEST(ClsUtiles, PideFecha) {
  Operador op;
  std::string f = "01/01/2024";
  // The first text is refused, a warning appears, and the second prompt offers the refused text
  // for correction. That makes three records: prompt, warning, prompt. The accepted 5/3/24 is
  // stored in its full form.
  op.textos = {"31/02/2024", "5/3/24"};
  EXPECT_TRUE(gUtil().PideFecha(f));
  EXPECT_EQ(f, "05/03/2024");
  ASSERT_EQ(op.mostrados.size(), 3u);
  EXPECT_EQ(op.mostrados[0].defecto, "01/01/2024");
  EXPECT_EQ(op.mostrados[1].texto, "La fecha ingresada no es válida.");
  EXPECT_EQ(op.mostrados[2].defecto, "31/02/2024");
  // The queue is empty by now, so Operador reports a cancel and f must keep its date.
  EXPECT_FALSE(gUtil().PideFecha(f)) << "cancelled";
  EXPECT_EQ(f, "05/03/2024");
  op.textos = {"x", "y", "z"};
  // Three bad texts do not touch f either, whether the last refusal or a cancel ends the asking.
  EXPECT_FALSE(gUtil().PideFecha(f));
  EXPECT_EQ(f, "05/03/2024");
}

TEST(ClsUtiles, RelojArena) {
  std::vector<bool> visto;
  gUtil().FijaManejadorRelojArena([&](bool a) { visto.push_back(a); });
  gUtil().RelojArena(true);
  EXPECT_TRUE(gUtil().RelojArenaActivo());
  gUtil().RelojArena(false);
  // The handler refers to the local visto, while gUtil() outlives this test. Left in place, it
  // would write to a destroyed vector at the next change.
  gUtil().FijaManejadorRelojArena(nullptr);
  EXPECT_EQ(visto, (std::vector<bool>{true, false}));
}

// Notes each launch and starts nothing. It reports success every time, so a false from
// EjecutaArchivo must come from its own checks.
class LanzadorQueAnota final : public LanzadorProcesos {
 public:
  bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
             const std::string& carpeta) override {
    llamadas.push_back({programa, argumentos, carpeta});
    return true;
  }
  struct Llamada {
    std::string programa;
    std::vector<std::string> argumentos;
    std::string carpeta;
  };
  std::vector<Llamada> llamadas;
};

TEST(ClsSistema, EjecutaArchivoSinShell) {
  LanzadorQueAnota l;
  ClsSistema& s = gEquipo();
  s.FijaLanzador(&l);
  EXPECT_TRUE(s.EjecutaArchivo(0, "open", "https://www.google.com/search?q=tornillo+1/2"));
  // The semicolon and blanks stay inside a single argument, so no part of the name can run as a
  // command. Only the backslashes change.
  EXPECT_TRUE(s.EjecutaArchivo(0, "", "C:\\tmp\\factura; rm -rf ~.pdf", {}, "", 6));
  // A name starting with a dash would be taken for an option by xdg-open; the "./" in front makes
  // it a path.
  EXPECT_TRUE(s.EjecutaArchivo(0, "", "-rf.pdf"));
  EXPECT_TRUE(s.EjecutaArchivo(0, "", "/usr/bin/programa", {"@server=x", "a b"}, "/tmp"));
  // A blank name is refused before the launcher is reached, which is why five calls leave four
  // records.
  EXPECT_FALSE(s.EjecutaArchivo(0, "", "   "));
  // The shared object holds a pointer to the local l. It is cleared before the ASSERT, which would
  // leave the test at once on failure.
  s.FijaLanzador(nullptr);
  ASSERT_EQ(l.llamadas.size(), 4u);
  EXPECT_EQ(l.llamadas[0].programa, "xdg-open");
  EXPECT_EQ(l.llamadas[0].argumentos,
            std::vector<std::string>{"https://www.google.com/search?q=tornillo+1/2"});
  EXPECT_EQ(l.llamadas[1].argumentos, std::vector<std::string>{"C:/tmp/factura; rm -rf ~.pdf"});
  EXPECT_EQ(l.llamadas[2].argumentos, std::vector<std::string>{"./-rf.pdf"});
  EXPECT_EQ(l.llamadas[3].programa, "/usr/bin/programa");
  EXPECT_EQ(l.llamadas[3].argumentos, (std::vector<std::string>{"@server=x", "a b"}));
  EXPECT_EQ(l.llamadas[3].carpeta, "/tmp");
}

TEST(ClsSistema, LanzadorDelSistemaInformaSiPudoArrancar) {
  // A writable array, because mkdtemp replaces the X's in place.
  char plantilla[] = "/tmp/pdv_lanza_XXXXXX";
  fs::path dir = mkdtemp(plantilla);
  // The blanks in the name show that it travels as one argument, and the relative name that the
  // child runs in the given folder.
  EXPECT_TRUE(LanzadorDelSistema().Lanza("touch", {"creado por el hijo"}, dir.string()));
  // Lanza may return before the child has done its work, so the file is awaited for up to 200
  // times 10 ms, two seconds.
  for (int i = 0; i < 200 && !fs::exists(dir / "creado por el hijo"); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(dir / "creado por el hijo"));
  EXPECT_FALSE(LanzadorDelSistema().Lanza("/no/existe/programa", {}, ""));
  EXPECT_FALSE(LanzadorDelSistema().Lanza("true", {}, "/no/existe/carpeta"));
  fs::remove_all(dir);
}

TEST(ClsSistema, NombresYCarpetas) {
  ClsSistema& s = gEquipo();
  EXPECT_FALSE(s.NombrePC().empty());
  EXPECT_EQ(s.NombrePC().find('.'), std::string::npos);
  EXPECT_FALSE(s.NombreUsuario().empty());
  std::string tmp = s.CarpetaTemporal();
  EXPECT_EQ(tmp.back(), '/');
  EXPECT_TRUE(fs::is_directory(tmp));
  setenv("TMPDIR", "/no/existe", 1);
  // TMPDIR is read again at each call, and one that names no folder gives way to /tmp/.
  EXPECT_EQ(s.CarpetaTemporal(), "/tmp/");
  unsetenv("TMPDIR");
  auto t0 = std::chrono::steady_clock::now();
  s.Espera(20);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20));
}

TEST(Rutas, CarpetaDelProgramaYNombresSinCaso) {
  const char* casa = std::getenv("HOME");
  // HOME is copied because a later setenv may invalidate the pointer from getenv. Afterwards casa
  // only tells whether the variable was set.
  std::string casaAnterior = casa ? casa : "";
  char plantilla[] = "/tmp/pdv_rutas_XXXXXX";
  fs::path dir = mkdtemp(plantilla);
  setenv("PDV_HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(CarpetaPrograma(), (dir / "home").string());
  EXPECT_TRUE(fs::is_directory(dir / "home")) << "created when missing";
  fs::create_directories(dir / "home" / "Mascaras");
  std::ofstream(dir / "home" / "Mascaras" / "Consultas.QDL") << "x";
  EXPECT_EQ(RutaEnCarpetaPrograma("mascaras\\consultas.qdl"),
            (dir / "home" / "Mascaras" / "Consultas.QDL").string());
  // Folders that exist take their spelling from the disk; a last part that does not exist keeps
  // the caller's.
  EXPECT_EQ(RutaEnCarpetaPrograma("MASCARAS/nuevo.txt"),
            (dir / "home" / "Mascaras" / "nuevo.txt").string());
  EXPECT_EQ(BuscaSinCaso((dir / "HOME" / "mascaras").string()),
            (dir / "home" / "Mascaras").string());
  unsetenv("PDV_HOME");
  // Without PDV_HOME: the executable's folder when writable.
  EXPECT_EQ(CarpetaPrograma(), CarpetaDe(RutaEjecutable()));
  EXPECT_EQ(NombrePrograma(), "test_platform");
  // A read-only executable folder: the user's data folder, created.
  fs::create_directories(dir / "bin");
  chmod((dir / "bin").c_str(), 0555);
  setenv("XDG_DATA_HOME", (dir / "datos").c_str(), 1);
  EXPECT_EQ(CarpetaProgramaPara((dir / "bin").string()),
            (dir / "datos" / "test_platform").string());
  EXPECT_TRUE(fs::is_directory(dir / "datos" / "test_platform"));
  // A relative XDG_DATA_HOME is ignored, and the folder under HOME is used instead.
  setenv("XDG_DATA_HOME", "relativa", 1);
  setenv("HOME", (dir / "casa").c_str(), 1);
  EXPECT_EQ(CarpetaProgramaPara((dir / "bin").string()),
            (dir / "casa" / ".local" / "share" / "test_platform").string());
  unsetenv("XDG_DATA_HOME");
  if (casa) setenv("HOME", casaAnterior.c_str(), 1);
  // Write permission comes back before the cleanup, since entries of a read-only folder cannot be
  // deleted.
  chmod((dir / "bin").c_str(), 0755);
  fs::remove_all(dir);
}

}  // namespace
