// The bar-code reader settings dialog.
#include "devices/frmconfiglector.h"

#include <cctype>

#include "platform/cls_sistema.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "session/mod_global.h"

namespace {

// These texts go unchanged into the settings string that CmdGuardar_Click builds, so each has to
// be a speed the serial port accepts.
const char* const kBaudios[] = {"110",   "300",   "1200",   "2400",   "4800",   "9600",  "19200",
                                "38400", "57600", "115200", "230400", "460800", "921600"};
const char* const kBits[] = {"5", "6", "7", "8"};
// The order is tied to the letters in LetraParidad, which pairs the two by index. Moving or
// inserting an entry here without the same change there would store the wrong parity.
const char* const kParidades[] = {"Par", "Impar", "Ninguna", "Marca", "Espacio"};
const char* const kParada[] = {"1", "1.5", "2"};
const char* const kIntervalos[] = {"200", "100", "200", "300", "400",
                                   "500", "600", "700", "800", "900"};
constexpr const char* kTitulo = "Atencion";

std::string Minusculas(std::string t) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which the bytes of accented letters can be where char is signed.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// The port of a port text: "COM3" gives "3", a device path stays; "" when neither.
std::string PuertoDeTexto(const std::string& texto) {
  const std::string t = Recorta(texto, kEspaciosYTabs);
  // Any text with a slash is taken as a device path and returned as typed, apart from the outer
  // blanks.
  if (t.find('/') != std::string::npos) return t;
  if (t.size() < 4 || Minusculas(t.substr(0, 3)) != "com") return {};
  // Number and range are tested before the digits, and `!n` comes first so that `*n` is never read
  // from an empty result. The digit test then refuses signs and blanks that the number reader
  // might let through.
  const auto n = Regional::LeeEntero(t.substr(3));
  if (!n || *n < 1 || *n > 256 || t.substr(3).find_first_not_of("0123456789") != std::string::npos)
    return {};
  // Writing the number back normalises it: "com03" gives "3", the same form Abre expects to find
  // stored.
  return std::to_string(*n);
}

}  // namespace

// The port and the timer are kept as references to the sales screen's own objects, so saving here
// acts on the live reader. The controls are built now, but the lists and stored values are filled
// in only when the form loads.
FrmConfigLector::FrmConfigLector(const Contexto& ctx, const Servicios& srv, PuertoSerie& puerto,
                                 Control& temporizador)
    : Formulario("FrmConfigLector"), srv_(srv), puerto_(puerto), temporizador_(temporizador) {
  Construye();
  Load = [this] { Abre(); };
}

Prompter& FrmConfigLector::Operador() const { return Servicios::Requiere(srv_.prompt, "prompt"); }

void FrmConfigLector::Construye() {
  SetCaption("Configuracion de Lector de Codigo de Barras");
  Move(0, 0, 5460, 4560);
  SetBorderStyle(3).SetShowInTaskbar(false);
  Agrega(TipoControl::OptionButton, "Option1", 240, 120, 2200, 315).SetCaption("Lector USB");
  Agrega(TipoControl::OptionButton, "Option2", 2640, 120, 2400, 315)
      .SetCaption("Lector RS-232")
      .SetValue(1);
  // Each row gives a label, the name of its combo box and its starting text. Abre and
  // CmdGuardar_Click look the boxes up by these names, so a rename has to be made in all three
  // places.
  struct Fila {
    const char* etiqueta;
    const char* nombre;
    const char* texto;
  } filas[] = {
      {"Puerto:", "CmbPuertos", "COM1"},     {"Baudios:", "CmbBaudios", "9600"},
      {"Paridad:", "CmbParidad", "Ninguna"}, {"Bits de Datos:", "CmbBits", "8"},
      {"Bits de Parada:", "CmbParada", "1"}, {"Intervalo de Actualizacion", "CmbIntervalo", "1"}};
  int top = 600;
  for (const Fila& f : filas) {
    Agrega(TipoControl::Label, std::string("lbl") + f.nombre, 240, top + 40, 2400, 255)
        .SetCaption(f.etiqueta);
    Control& c = Agrega(TipoControl::ComboBox, f.nombre, 2760, top, 2400, 360);
    c.SetFontName("MS Sans Serif").SetFontSize(9.75).SetFontBold(true).SetText(f.texto);
    // Rows are 480 apart starting at 600, so the sixth sits at 3000 and ends at 3360, above the
    // buttons at 3660. A seventh row would run into them.
    top += 480;
  }
  Agrega(TipoControl::CommandButton, "CmdGuardar", 1200, 3660, 1500, 435)
      .SetCaption("&Guardar")
      .Click = [this] { CmdGuardar_Click(); };
  Agrega(TipoControl::CommandButton, "CmdSalir", 2880, 3660, 1500, 435)
      .SetCaption("&Salir")
      .SetCancel(true)
      .Click = [this] { CmdSalir_Click(); };
}

void FrmConfigLector::Abre() {
  Centra();
  // Settings are kept per computer: the name becomes the end of each key, so the keys built here
  // must match those CmdGuardar_Click writes.
  const std::string pc = gEquipo().NombrePC();
  Control& puertos = Ctrl("CmbPuertos");
  for (int i = 1; i <= 6; ++i) puertos.AddItem("COM" + std::to_string(i));
  // The stored port is either a bare number such as "3" or a device path, as PuertoDeTexto returns
  // it.
  const std::string guardado = Recorta(ModGlobal::Cfg("CfgScannerPuerto_" + pc), kEspaciosYTabs);
  const auto n = Regional::LeeEntero(guardado);
  if (guardado.empty()) {
    puertos.SetListIndex(0);
  } else if (n && *n >= 1 && *n <= 6) {
    // The list starts at COM1 with index 0, so stored port 3 selects index 2.
    puertos.SetListIndex(static_cast<int>(*n) - 1);
  } else {
    // A port beyond the list (COM12, a device path) is shown as stored.
    puertos.SetText(guardado.find('/') != std::string::npos ? guardado : "COM" + guardado);
  }
  for (const char* v : kBaudios) Ctrl("CmbBaudios").AddItem(v);
  for (const char* v : kBits) Ctrl("CmbBits").AddItem(v);
  for (const char* v : kIntervalos) Ctrl("CmbIntervalo").AddItem(v);
  for (const char* v : kParidades) Ctrl("CmbParidad").AddItem(v);
  for (const char* v : kParada) Ctrl("CmbParada").AddItem(v);
  const std::string intervalo = Recorta(ModGlobal::Cfg("CfgScannerTimer_" + pc), kEspaciosYTabs);
  // The interval is set as text rather than by index, so a stored value that is not among the list
  // entries is still shown. This replaces the starting text given in Construye.
  Ctrl("CmbIntervalo").SetText(intervalo.empty() ? "200" : intervalo);
}

std::string FrmConfigLector::LetraParidad(const std::string& texto) {
  const std::string t = Minusculas(Recorta(texto, kEspaciosYTabs));
  // Letter i belongs to kParidades[i]: " IMPAR " is trimmed and lowered, matches index 1 and gives
  // "o". The loop bound of 5 must follow the length of both.
  const char* letras = "eonms";
  for (int i = 0; i < 5; ++i) {
    if (t == Minusculas(kParidades[i])) return std::string(1, letras[i]);
  }
  return {};
}

void FrmConfigLector::CmdGuardar_Click() {
  const std::string puerto = PuertoDeTexto(Ctrl("CmbPuertos").Text());
  const std::string letra = LetraParidad(Ctrl("CmbParidad").Text());
  // The parts are joined as speed, parity, data bits and stop bits, for example "9600,n,8,1". An
  // unknown parity leaves its place empty, but the check below stops before such a string is used.
  const std::string settings = Recorta(Ctrl("CmbBaudios").Text(), kEspaciosYTabs) + "," + letra +
                               "," + Recorta(Ctrl("CmbBits").Text(), kEspaciosYTabs) + "," +
                               Recorta(Ctrl("CmbParada").Text(), kEspaciosYTabs);
  const std::string intervaloTexto = Recorta(Ctrl("CmbIntervalo").Text(), kEspaciosYTabs);
  const auto intervalo = Regional::LeeEntero(intervaloTexto);
  // An empty `error` means everything passed. The checks form one chain, so the operator is told
  // only the first problem found.
  std::string error;
  if (puerto.empty()) {
    error = "El puerto \"" + Recorta(Ctrl("CmbPuertos").Text(), kEspaciosYTabs) +
            "\" no es válido: elija COM1 a COM6 o escriba COM y el número del puerto.";
  } else if (letra.empty()) {
    error =
        "La paridad \"" + Recorta(Ctrl("CmbParidad").Text(), kEspaciosYTabs) + "\" no es válida.";
  } else if (!intervalo || *intervalo <= 0 ||
             intervaloTexto.find_first_not_of("0123456789") != std::string::npos) {
    error = "El intervalo de actualización debe ser un número entero de milisegundos.";
  } else {
    // The settings are tried on a temporary port object that is never opened. A bad combination
    // raises its error here, while the sales screen's reader is still untouched.
    try {
      PuertoSerie prueba;
      prueba.SetSettings(settings);
    } catch (const ErrorEjecucion& e) {
      error = "La configuración del puerto " + settings + " no es válida: " + e.Info().Description;
    }
  }
  if (!error.empty()) {
    Operador().MsgBox(error, msg::Exclamation, kTitulo);
    return;  // nothing applied or stored; the operator corrects it
  }
  // Applied to the sales screen's reader at once; a port that cannot be
  // opened is told, and the settings are stored all the same.
  try {
    // An open port is closed before its device and settings are changed, and opened again only
    // once both are in place. An error at any of these steps jumps to the message below, and the
    // storing still goes on.
    if (puerto_.PortOpen()) puerto_.SetPortOpen(false);
    puerto_.SetDispositivo(PuertoSerie::RutaDePuerto(puerto));
    puerto_.SetSettings(settings);
    puerto_.SetPortOpen(true);
  } catch (const ErrorEjecucion& e) {
    Operador().MsgBox("No se pudo abrir el lector de códigos de barras: " + e.Info().Description,
                      msg::Exclamation, kTitulo);
  }
  // The running timer gets a fixed 200 ms whatever interval was chosen; the chosen value is only
  // stored.
  temporizador_.SetInterval(200);
  // Reading `*intervalo` below is valid because an empty result would have set `error` and
  // returned earlier.
  const std::string pc = gEquipo().NombrePC();
  (void)ModGlobal::GrabaCfg("CfgScannerPuerto_" + pc, Variant(puerto));
  (void)ModGlobal::GrabaCfg("CfgScannerSettings_" + pc, Variant(settings));
  (void)ModGlobal::GrabaCfg("CfgScannerTimer_" + pc, Variant(std::to_string(*intervalo)));
  Operador().MsgBox(
      "Para que los cambios tengan efectos deberá salir y volver a ingresar al sistema",
      msg::Information, kTitulo);
  // The dialog closes only on this path; a refused entry returns earlier and leaves it open with
  // the typed texts.
  Descarga();
}

void FrmConfigLector::CmdSalir_Click() { Descarga(); }
