// The screen's timer: the serial bar-code scanner's poll and the rotation of
// the advertising pictures.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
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

// What one tick read, without the blanks around it and without the line end
// (CR or CR LF) a scanner sends after each code: with it the code box would
// hold it after the code, and no article has such a code.
std::string SinBlancosNiFinDeLinea(const std::string& texto) {
  const char* const kQuita = " \r\n";
  const size_t desde = texto.find_first_not_of(kQuita);
  if (desde == std::string::npos) return {};
  return texto.substr(desde, texto.find_last_not_of(kQuita) - desde + 1);
}

}  // namespace

void FrmMvTrakos::ConfiguraEscaner() {
  Control& timer = Ctrl("Timer1");
  const std::string pc = gEquipo().NombrePC();
  const std::string puerto = CfgRecortado("CfgScannerpuerto_" + pc);
  const std::string settings = CfgRecortado("CfgScannerSettings_" + pc);
  const std::string intervalo = CfgRecortado("CfgScannerTimer_" + pc);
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
  // Every step passes over its failure and the tick goes on: a port that
  // fails is tried again at the next tick.
  std::string leido;
  try {
    if (MSComm1.PortOpen()) leido = MSComm1.Input();
  } catch (...) {
  }
  const std::string codigo = SinBlancosNiFinDeLinea(leido);
  if (!codigo.empty()) {
    try {
      if (iIngresarContra) {
        InputContrasenia().Ctrl("txtfields").SetText(codigo);
      } else {
        Control& caja = Ctrl("TxtAux1");
        caja.SetText(caja.Text() + codigo);
        int enter = tecla::Enter;
        TxtAux1_KeyPress(enter);
      }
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
