// The shared error report: box, answer words, the QKERR.LOG line byte for
// byte, the error-number-0 rule and a log that cannot be written. Also the
// scripted prompter that these tests (and every other program's) rely on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/cls_dialogo_archivo.h"
#include "platform/prompter_guion.h"
#include "platform/reporte_error.h"
#include "platform/reportes_diferidos.h"

namespace fs = std::filesystem;

namespace {

// Runs the error reporter against a scripted operator and a private log file, then inspects the
// answer returned, the boxes shown and the bytes written. The fixture gives each test its own
// folder and a PrompterGuion that Prompt() resolves to while it lives. Answers are queued before
// the call that consumes them, and an unscripted box throws by default. The closing tests use the
// prompter alone, covering order, mismatches, nesting and the file dialog.
class ReporteErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the folder is removed first in case an
    // earlier process with the same id left one behind.
    dir_ = fs::temp_directory_path() /
           ("pdv_reporte_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = (dir_ / kArchivoLogErrores).string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps CR LF and single-byte accents as written. A missing log reads as an empty
  // string.
  std::string LeeLog() const {
    std::ifstream f(log_, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string log_;
  PrompterGuion op_;
};

// The error text is trimmed before it enters the message, and the title joins source, routine and
// suffix in that order.
TEST_F(ReporteErrorTest, MuestraLaCajaYDevuelveLaRespuesta) {
  op_.Responde(msg::Retry);
  ErrorInfo e{3704, "  La operación no está permitida  ", "ADODB.Recordset"};
  int r = ReportaError(e, kBotonesErrorDefecto, "AbrirRecordset", kSufijoErrorDatos, log_, false);
  EXPECT_EQ(r, msg::Retry);
  ASSERT_EQ(op_.Mostrados().size(), 1u);
  const PromptMostrado& p = op_.Ultimo();
  EXPECT_EQ(p.texto, "Ha ocurrido el Siguiente Error (3704) La operación no está permitida");
  EXPECT_EQ(p.titulo, "ADODB.Recordset - AbrirRecordset Aviso al operador!!! - 5 ");
  // Fixes the numeric value of kBotonesErrorDefecto, which other tests here pass as a bare 18.
  EXPECT_EQ(p.botones, 18);
}

// While a deferral lives no box is shown: each report is logged as left,
// counted as a step undone and answered with its box's leaving button; the
// first text is kept for the one message of the work that deferred them,
// nested guards sharing the outermost's. After it, boxes show again.
TEST_F(ReporteErrorTest, DiferidosNoMuestranCajaYGuardanElPrimero) {
  const ErrorInfo primero{-2147217900, "Falla provocada", "Proveedor SQLite de pdv"};
  const ErrorInfo segundo{3704, "La operación no está permitida", "ADODB.Recordset"};
  // The counter outlives each test, so only its increase is checked.
  const long antes = ErroresSinReintento();
  {
    ReportesDiferidos d;
    EXPECT_EQ(d.Primero(), "");
    struct Caso {
      int botones;
      int respuesta;
    };
    // Each pair holds the buttons and the answer that gives up: Retry is never returned, even
    // where the box offers it.
    const Caso casos[] = {{kBotonesErrorDefecto, msg::Abort},
                          {msg::OKOnly | msg::Critical, msg::OK},
                          {msg::RetryCancel, msg::Cancel},
                          {msg::YesNo, msg::No}};
    for (const Caso& c : casos)
      EXPECT_EQ(ReportaError(primero, c.botones, "Cfg", kSufijoErrorDatos, log_, false),
                c.respuesta)
          << c.botones;
    {
      ReportesDiferidos interno;
      // This variant counts as a step undone but writes no log line, which is why the totals below
      // differ by one.
      EXPECT_EQ(CajaErrorSinLog("Sin log", kBotonesErrorDefecto, "Aviso al Operador"), msg::Abort);
      ReportaError(segundo, kBotonesErrorDefecto, "Cfg", kSufijoErrorDatos, log_, false);
      // The inner guard reports the outer guard's first text, not the one just deferred inside it.
      EXPECT_EQ(interno.Primero(), TextoCajaError(primero));
    }
    EXPECT_EQ(d.Primero(), TextoCajaError(primero));
  }
  EXPECT_TRUE(op_.Mostrados().empty());
  // Four reports from the table, one box without log and one nested report make six; five of them
  // reach the log.
  EXPECT_EQ(ErroresSinReintento() - antes, 6);
  const std::string log = LeeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
  EXPECT_NE(log.find(" : Abortar"), std::string::npos) << log;

  // Queued only now that both guards are gone. Getting Retry back shows that the operator is being
  // asked again.
  op_.Responde(msg::Retry);
  EXPECT_EQ(ReportaError(segundo, kBotonesErrorDefecto, "Cfg", kSufijoErrorDatos, log_, false),
            msg::Retry);
  EXPECT_EQ(op_.Mostrados().size(), 1u);
}

TEST_F(ReporteErrorTest, LineaDelLogEnWindows1252ConFechaMesDiaAnio) {
  op_.Responde(msg::Ignore);
  ErrorInfo e{-2147217900, "Sintaxis incorrecta cerca de 'ñ'", "Microsoft OLE DB"};
  ReportaError(e, kBotonesErrorDefecto, "Grabar", kSufijoErrorGlobal, log_, true);
  std::string bytes = LeeLog();
  // One line, CR LF, single-byte accents (ñ 0xF1, ó 0xF3).
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // In UTF-8 the ñ would take two bytes, neither of them 0xF1, so finding that byte shows the text
  // was converted on writing.
  EXPECT_NE(bytes.find('\xF1'), std::string::npos);
  EXPECT_NE(bytes.find("Respondi\xF3 : Ignorar\r\n"), std::string::npos);
  // The whole file must match, so a second line would fail. The dots stand for the accented
  // characters, each a single byte in the log.
  std::regex forma(
      "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - Grabar Mensaje Ha ocurrido el "
      "Siguiente Error \\(-2147217900\\) Sintaxis incorrecta cerca de '.' Respondi. : "
      "Ignorar\r\n");
  EXPECT_TRUE(std::regex_match(bytes, forma)) << bytes;
  // Month first: the first field is the current month.
  std::time_t t = std::time(nullptr);
  std::tm hoy{};
  localtime_r(&t, &hoy);
  // In MM-DD-YYYY the month fills positions 0 and 1 and the year starts at 6. tm_mon counts from
  // zero, hence the added one.
  EXPECT_EQ(std::stoi(bytes.substr(0, 2)), hoy.tm_mon + 1);
  EXPECT_EQ(std::stoi(bytes.substr(6, 4)), hoy.tm_year + 1900);
}

TEST_F(ReporteErrorTest, LineaArmadaCampoPorCampo) {
  // tm_year counts from 1900 and tm_mon from zero, so 11 is December. Day 31 cannot be a month,
  // which makes a swapped order obvious.
  std::tm m{};
  m.tm_year = 2024 - 1900;
  m.tm_mon = 11;
  m.tm_mday = 31;
  m.tm_hour = 7;
  m.tm_min = 5;
  m.tm_sec = 9;
  EXPECT_EQ(LineaLogError(m, "X", "  texto  ", msg::Abort),
            "12-31-2024 07:05:09 Rutina: - X Mensaje texto Respondió : Abortar\r\n");
  // An empty routine drops the dash but keeps both spaces around it, and OK has no answer word, so
  // the line ends right after the colon and space.
  EXPECT_EQ(LineaLogError(m, "", "t", msg::OK),
            "12-31-2024 07:05:09 Rutina:  Mensaje t Respondió : \r\n");
}

// Answers without a word, here 1 and 0, give an empty string rather than a number or an error.
TEST_F(ReporteErrorTest, PalabrasDeRespuesta) {
  const std::pair<int, const char*> casos[] = {{4, "Reintentar"}, {5, "Ignorar"}, {3, "Abortar"},
                                               {2, "Cancelar"},   {6, "Sí"},      {7, "No"},
                                               {1, ""},           {0, ""}};
  for (auto [r, palabra] : casos) EXPECT_EQ(PalabraRespuesta(r), palabra) << r;
}

// Without a routine the separating dash disappears from the title too, and the suffix follows the
// source directly.
TEST_F(ReporteErrorTest, SinRutinaElTituloSigueALaFuente) {
  op_.Responde(msg::Abort);
  ReportaError({11, "Conexión perdida", "DB_Dll"}, kBotonesErrorDefecto, "", kSufijoErrorDatos,
               log_, false);
  EXPECT_EQ(op_.Ultimo().titulo, "DB_Dll Aviso al operador!!! - 5 ");
  EXPECT_NE(LeeLog().find(" Rutina:  Mensaje Ha ocurrido"), std::string::npos);
}

TEST_F(ReporteErrorTest, BotonesSiNoSeRegistranYSeDevuelven) {
  op_.Responde(msg::No);
  int r = ReportaError({13, "No coinciden los tipos", "x"}, msg::YesNo | msg::Critical, "R",
                       kSufijoErrorDatos, log_, false);
  EXPECT_EQ(r, msg::No);
  // YesNo is 4 and Critical is 16; the box receives their sum unchanged.
  EXPECT_EQ(op_.Ultimo().botones, 20);
  EXPECT_NE(LeeLog().find("Respondi\xF3 : No\r\n"), std::string::npos);
}

// No answer is queued, so showing a box would throw. The last argument makes the reporter open the
// log before it looks at the error number, which is why only the second call leaves a file.
TEST_F(ReporteErrorTest, ErrorCeroNoMuestraNiRegistra) {
  // The data layer's reporter leaves no file; the global one creates it empty.
  EXPECT_EQ(ReportaError({0, "nada", "x"}, 18, "R", kSufijoErrorDatos, log_, false), 0);
  EXPECT_FALSE(fs::exists(log_));
  EXPECT_EQ(ReportaError({0, "nada", "x"}, 18, "R", kSufijoErrorGlobal, log_, true), 0);
  EXPECT_TRUE(fs::exists(log_));
  EXPECT_EQ(fs::file_size(log_), 0u);
  EXPECT_TRUE(op_.Mostrados().empty());
}

TEST_F(ReporteErrorTest, LogQueNoSePuedeEscribirNoAlcanzaAlLlamador) {
  // Two ways for opening to fail: the parent folder is missing, or the path is itself a folder.
  const std::string rutas[] = {(dir_ / "no_existe" / kArchivoLogErrores).string(),
                               dir_.string()};  // a folder, not a file
  for (const std::string& ruta : rutas) {
    // With true, the early opening of the log fails as well as the later write, and neither may
    // reach the caller.
    for (bool antes : {false, true}) {
      op_.Responde(msg::Ignore);
      // Starts at 0, which is not Ignore, so a call that assigned nothing could not pass.
      int r = 0;
      EXPECT_NO_THROW(r = ReportaError({53, "No se encontró el archivo", "x"}, 18, "R",
                                       kSufijoErrorDatos, ruta, antes));
      EXPECT_EQ(r, msg::Ignore) << ruta;
    }
  }
  // The reporter must not create missing parent folders to make its log fit.
  EXPECT_FALSE(fs::exists(dir_ / "no_existe"));
  // Two paths by two modes queue four answers. None left over means each box was shown despite the
  // failed log.
  EXPECT_TRUE(op_.SinPendientes());
}

TEST_F(ReporteErrorTest, LineasSeAgreganAlFinal) {
  std::ofstream(log_, std::ios::binary) << "previa\r\n";
  op_.Responde(msg::Retry);
  op_.Responde(msg::Abort);
  ReportaError({1, "a", "s"}, 18, "Uno", kSufijoErrorDatos, log_, false);
  ReportaError({2, "b", "s"}, 18, "Dos", kSufijoErrorDatos, log_, false);
  std::string log = LeeLog();
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // earlier content is still first.
  EXPECT_EQ(log.rfind("previa\r\n", 0), 0u);
  EXPECT_LT(log.find("- Uno"), log.find("- Dos"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
}

// The log may hold connection and statement details: it is created readable
// by its owner alone, whatever the process's umask, and a log left readable
// by others is closed to them on the next line.
TEST_F(ReporteErrorTest, ElLogEsSoloDeSuDueno) {
  // Under 022 an ordinary file creation would typically end as 0644, so 0600 has to come from the
  // reporter. The mask belongs to the whole process and is put back at the end.
  const mode_t antes = ::umask(022);
  op_.Responde(msg::Ignore);
  op_.Responde(msg::Ignore);
  ReportaError({1, "a", "s"}, 18, "Uno", kSufijoErrorDatos, log_, false);
  struct stat datos {};
  ASSERT_EQ(::stat(log_.c_str(), &datos), 0);
  EXPECT_EQ(datos.st_mode & 0777, 0600u);
  // Stands in for a log left open to others; the next report must tighten it.
  ASSERT_EQ(::chmod(log_.c_str(), 0644), 0);
  ReportaError({2, "b", "s"}, 18, "Dos", kSufijoErrorDatos, log_, false);
  ASSERT_EQ(::stat(log_.c_str(), &datos), 0);
  EXPECT_EQ(datos.st_mode & 0777, 0600u);
  const std::string log = LeeLog();
  // Two lines show that the permissions were changed on the existing file without losing what it
  // held.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  ::umask(antes);
}

// ---- the scripted prompter ---------------------------------------------------

TEST(PrompterGuion, RespondeEnOrdenYRegistraTodo) {
  PrompterGuion op;
  // The second argument is text the prompt must contain, so an answer cannot be spent on the wrong
  // question.
  op.Responde(msg::Yes, "¿Desea");
  op.RespondeTexto("1234");
  op.CancelaEntrada();
  EXPECT_EQ(Prompt().MsgBox("¿Desea grabar?", msg::YesNo, "Atención"), msg::Yes);
  EXPECT_EQ(Prompt().InputBox("Clave", "Aviso", "0"), "1234");
  bool cancelado = false;
  // Cancelling returns an empty string, not the default "x". The flag is what separates it from an
  // empty entry.
  EXPECT_EQ(Prompt().InputBox("Otra", "Aviso", "x", &cancelado), "");
  EXPECT_TRUE(cancelado);
  ASSERT_EQ(op.Mostrados().size(), 3u);
  EXPECT_EQ(op.Mostrados()[0].titulo, "Atención");
  EXPECT_EQ(op.Mostrados()[1].tipo, PromptMostrado::InputBox);
  EXPECT_EQ(op.Mostrados()[1].defecto, "0");
  EXPECT_TRUE(op.SinPendientes());
}

// An unexpected prompt both throws and is recorded, so it can still be found if the calling code
// swallows the exception.
TEST(PrompterGuion, PromptInesperadoFallaConSuTexto) {
  PrompterGuion op;
  try {
    Prompt().MsgBox("No hay stock", 0, "Aviso");
    FAIL() << "se esperaba PromptInesperado";
  } catch (const PromptInesperado& e) {
    EXPECT_NE(e.descripcion.find("No hay stock"), std::string::npos);
  }
  // A queued answer is not enough: its expected text is absent from this prompt, so the call is
  // refused like an unscripted one.
  op.Responde(msg::OK, "otra cosa");
  EXPECT_THROW(Prompt().MsgBox("No hay stock", 0, "Aviso"), PromptInesperado);
  EXPECT_EQ(op.Inesperados().size(), 2u);
  // Clears the recorded surprises too, so the count below is 1 and not 3.
  op.Limpia();
  op.RespondeTexto("x");
  EXPECT_THROW(Prompt().MsgBox("Caja", 0, "Aviso"), PromptInesperado);  // wrong kind
  ASSERT_EQ(op.Inesperados().size(), 1u);
  EXPECT_NE(op.Inesperados()[0].find("esperaba un InputBox"), std::string::npos);
}

// With failing turned off, each unexpected box is still recorded but gets a fixed answer.
// RetryCancel yields Cancel, although Retry comes first, because a caller that loops on Retry
// would never finish.
TEST(PrompterGuion, SinFallarContestaComoElPorDefecto) {
  PrompterGuion op;
  op.FallaSiInesperado(false);
  EXPECT_EQ(Prompt().MsgBox("x", msg::AbortRetryIgnore | msg::Critical, "t"), msg::Abort);
  EXPECT_EQ(Prompt().MsgBox("x", msg::YesNo, "t"), msg::Yes);
  EXPECT_EQ(Prompt().MsgBox("x", msg::RetryCancel, "t"), msg::Cancel);  // never a retry
  EXPECT_EQ(op.Inesperados().size(), 3u);
}

// Each prompter remembers the one it replaced, so they must be destroyed in reverse order of
// creation, as nested scopes guarantee.
TEST(PrompterGuion, RestauraElAnteriorAlTerminar) {
  Prompter* antes = &Prompt();
  {
    PrompterGuion externo;
    {
      PrompterGuion interno;
      EXPECT_EQ(&Prompt(), &interno);
    }
    EXPECT_EQ(&Prompt(), &externo);
  }
  EXPECT_EQ(&Prompt(), antes);
}

TEST(PrompterGuion, ElDialogoDeArchivoDevuelveLaRutaGuionada) {
  PrompterGuion op;
  // "Importar" is matched against the dialog's title, as message text is for a box.
  op.RespondeArchivo("/tmp/lineas.txt", "Importar");
  op.RespondeArchivo("");  // cancelled
  ClsDialogoArchivo dlg;
  dlg.Titulo = "Importar Articulos";
  dlg.Filtro = "Archivos de Texto|*.txt";
  dlg.MuestraAbrir();
  EXPECT_EQ(dlg.NombreArchivo, "/tmp/lineas.txt");
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_EQ(op.Mostrados()[0].tipo, PromptMostrado::Archivo);
  // A file dialog has no default text, so its record keeps the filter in that field.
  EXPECT_EQ(op.Mostrados()[0].defecto, "Archivos de Texto|*.txt");
  dlg.MuestraAbrir();
  // Cancelling clears the path from the previous call, so a caller cannot mistake the old file for
  // a new choice.
  EXPECT_EQ(dlg.NombreArchivo, "");
  // A text answer belongs to an InputBox; a file dialog that meets it throws instead of taking "x"
  // as a path.
  op.RespondeTexto("x");
  EXPECT_THROW(dlg.MuestraAbrir(), PromptInesperado);
  EXPECT_NE(op.Inesperados().back().find("esperaba un InputBox"), std::string::npos);
}

}  // namespace
