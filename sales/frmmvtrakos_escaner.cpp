// The screen's timer: the serial bar-code scanner's poll and the rotation of
// the advertising pictures.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/rotacion_publicidad.h"
#include "session/frminputcontrasenia.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;
namespace fs = std::filesystem;

namespace {

// What a scanner sends split into codes: every line end closes one. False
// when the text holds bytes no scanner sends for a code (control characters,
// letters outside plain ASCII): the reading is noise and is dropped whole.
bool CodigosLeidos(const std::string& texto, std::vector<std::string>& codigos) {
  std::string actual;
  for (unsigned char c : texto) {
    if (c == '\r' || c == '\n') {
      if (!Recorta(actual).empty()) codigos.push_back(Recorta(actual));
      actual.clear();
    } else if (c == '\t') {
      actual += ' ';
    } else if (c < 32 || c >= 127) {
      return false;
    } else {
      actual += static_cast<char>(c);
    }
  }
  if (!Recorta(actual).empty()) codigos.push_back(Recorta(actual));
  return true;
}

}  // namespace

void FrmMvTrakos::ConfiguraEscaner() {
  Control& timer = Ctrl("Timer1");
  const std::string pc = gEquipo().NombrePC();
  const std::string puerto = CfgRecortado("CfgScannerpuerto_" + pc);
  const std::string settings = CfgRecortado("CfgScannerSettings_" + pc);
  const std::string intervalo = CfgRecortado("CfgScannerTimer_" + pc);
  escanerAvisado_ = false;
  if (!puerto.empty() && !settings.empty() && !intervalo.empty()) {
    if (MSComm1.PortOpen()) MSComm1.SetPortOpen(false);
    const std::string ruta = PuertoSerie::RutaDePuerto(puerto);
    if (ruta.empty()) {
      throw ErrorEjecucion(8002, "El puerto del lector de códigos (" + puerto + ") no es válido",
                           "MSComm1");
    }
    MSComm1.SetDispositivo(ruta);
    MSComm1.SetSettings(settings);
    MSComm1.SetPortOpen(true);
    const long ms = std::lround(Numero(intervalo));
    timer.SetInterval(static_cast<int>(std::clamp<long>(ms, 0, 3600000)));
  }
  if (timer.Interval() == 0) timer.SetInterval(10000);
}

void FrmMvTrakos::Timer1_Timer() {
  // A tick never stops the screen: each failure is told (once for a lost
  // device) and the next tick goes on.
  std::string leido;
  if (MSComm1.PortOpen()) {
    try {
      leido = MSComm1.Input();
    } catch (const ErrorEjecucion& e) {
      if (!escanerAvisado_) {
        escanerAvisado_ = true;
        Prompt().MsgBox(
            "Se perdió la comunicación con el lector de códigos de barras (" +
                e.Info().Description +
                "). Verifique la conexión del lector; los códigos se pueden seguir tipeando.",
            msg::Exclamation, "Aviso al operador");
      }
    }
  }
  std::vector<std::string> codigos;
  if (!Recorta(leido).empty()) {
    if (!CodigosLeidos(leido, codigos)) {
      try {
        Ctrl("sbStatusBar").SetPanelText("MENSAJE", "Lectura del escáner no válida: se descartó");
      } catch (...) {
      }
      codigos.clear();
    }
  }
  for (const std::string& codigo : codigos) {
    try {
      if (iIngresarContra) {
        InputContrasenia().Ctrl("txtfields").SetText(codigo);
        continue;
      }
      Control& caja = Ctrl("TxtAux1");
      caja.SetText(caja.Text() + codigo);
      int enter = tecla::Enter;
      TxtAux1_KeyPress(enter);
    } catch (...) {
    }
  }
  try {
    RefrescaPublicidad();
  } catch (...) {
  }
}

std::string FrmMvTrakos::CarpetaPublicidad() {
  const fs::path imagenes = fs::path(CarpetaPrograma()) / "IMAGENES";
  std::error_code ec;
  fs::create_directories(imagenes / "IMAGENES_PUBLICIDAD", ec);
  return (imagenes / "IMAGENES_PUBLICIDAD").string();
}

void FrmMvTrakos::ActivaPublicidad() {
  const std::string imagen = RotacionPublicidad::Siguiente(CarpetaPublicidad(), proximaImagen_);
  if (imagen.empty()) return;  // the picture stays as it is
  Ctrl("PicPublicidad").SetPicture(imagen);
}

void FrmMvTrakos::RefrescaPublicidad() { ActivaPublicidad(); }

void FrmMvTrakos::crearArchivo(const std::string& Ruta, const std::string& Dato, bool NoAgrega) {
  try {
    std::ofstream f(Ruta, std::ios::binary | (NoAgrega ? std::ios::trunc : std::ios::app));
    if (f) f << Dato << "\r\n";
  } catch (...) {
  }
}
