// The system-information window: the facts it shows, and the activity part
// (progress line, list and log file) with the box ticked and unticked.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "devices/frminfo2.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// Opens the system-information window and sends it notices through Aviso, comparing the progress
// line, the list and the log file on disk. The box ChkActividad decides whether a notice is shown
// and logged, while the step counter moves on even with it unticked. Log and Lineas read the file
// back so that its lines can be counted against the list.
class Info : public prueba::PruebaDispositivos {
 protected:
  std::string Log() {
    std::ifstream in(carpeta.Archivo(FrmInfo2::kArchivoLog));
    std::stringstream ss;
    // With no log file the stream has nothing to copy and the result is an empty text, which is
    // what the unticked case expects.
    ss << in.rdbuf();
    return ss.str();
  }
  static int Lineas(const std::string& t) {
    int n = 0;
    for (char c : t) n += c == '\n';
    return n;
  }
};

TEST_F(Info, MuestraLosDatosDelSistemaYNoRegistraSinActividad) {
  FrmInfo2 f(ctx, srv);
  f.Show(false);
  EXPECT_EQ(f.Height(), FrmInfo2::kAltoSinActividad);
  const std::string info = f.Ctrl("LblMensaje").Caption();
  EXPECT_NE(info.find(" - Monitor de Actividades "), std::string::npos);
  EXPECT_NE(info.find("\r\n BASE.......: " + archivo), std::string::npos) << info;
  EXPECT_NE(info.find(" VERSION SQL: "), std::string::npos);
  EXPECT_NE(info.find("SQLite"), std::string::npos) << info;
  // The embedded engine is no SQL Server: the size stays empty.
  EXPECT_NE(info.find("\r\n TAMAÑO.....:\r\n"), std::string::npos) << info;
  EXPECT_NE(info.find(" USUARIO....: DEMO"), std::string::npos);
  f.Aviso("nada", false);
  EXPECT_EQ(f.Ctrl("LstActividad").ListCount(), 0);
  EXPECT_EQ(f.Paso(), 1);  // the step advances all the same
  EXPECT_EQ(Log(), "");
}

TEST_F(Info, ConActividadMuestraYRegistraCadaAviso) {
  FrmInfo2 f(ctx, srv);
  f.Show(false);
  f.Pulsa(f.Ctrl("ChkActividad"));
  EXPECT_EQ(f.Height(), FrmInfo2::kAltoConActividad);
  ASSERT_EQ(f.Ctrl("LstActividad").ListCount(), 1);
  EXPECT_NE(f.Ctrl("LstActividad").List(0).find(" | *** MOSTRAR ACTIVIDAD = "), std::string::npos);
  // Ticking the box has already used the first step with its own notice, so the bars start at two
  // marks. After seven marks the bar starts again at one.
  const char* barras[] = {"||.....", "|||....", "||||...", "|||||..",
                          "||||||.", "||||||| ", "|......", "||....."};
  for (const char* b : barras) {
    f.Aviso("paso", false);
    EXPECT_EQ(f.Ctrl("LblInfo").Caption(), b);
  }
  // One line from ticking the box plus the eight notices of the loop.
  EXPECT_EQ(f.Ctrl("LstActividad").ListCount(), 9);
  // With true the text goes beside the bar and into the log but not into the list: the log reaches
  // 10 lines while the list stays at 9.
  f.Aviso("secundario", true);
  EXPECT_EQ(f.Ctrl("LstActividad").ListCount(), 9);
  EXPECT_EQ(f.Ctrl("LblInfo").Caption(), "|||.... secundario");
  EXPECT_EQ(Lineas(Log()), 10);
  f.Pulsa(f.Ctrl("ChkActividad"));  // unticked
  EXPECT_EQ(f.Height(), FrmInfo2::kAltoSinActividad);
  f.Aviso("oculto", false);
  EXPECT_EQ(Lineas(Log()), 10);
  EXPECT_EQ(f.Ctrl("LstActividad").ListCount(), 9);
}

}  // namespace
