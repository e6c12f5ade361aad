// The scale settings form: its controls, opening, Aceptar and the limit
// boxes' validation and look-up.
#include "devices/frmprops.h"

#include <cctype>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "devices/ajustes_balanza.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/cls_controles.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/puerto_serie.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "session/frm_loginv.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {

const char* const kVelocidades[] = {"110",   "300",    "600",    "1200",  "2400",  "4800",
                                    "9600",  "14400",  "19200",  "28800", "38400", "56000",
                                    "57600", "115200", "128000", "256000"};
const char* const kBitsDatos[] = {"4", "5", "6", "7", "8"};
const char* const kParidades[] = {"Even", "Odd", "None", "Mark", "Space"};
const char* const kBitsParada[] = {"1", "1.5", "2"};
const char* const kFlujo[] = {"Ninguno", "Xon/Xoff", "RTS", "Xon/RTS"};
constexpr long kCian = 0xFFFF00;

std::string Mayusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Selects the entry whose text is `texto`; nothing when none is.
void EligeTexto(Control& combo, const std::string& texto) {
  for (int i = 0; i < combo.ListCount(); ++i) {
    if (combo.List(i) == texto) {
      combo.SetListIndex(i);
      return;
    }
  }
  combo.SetText(texto);
}

}  // namespace

frmProps::frmProps(const Contexto& ctx, const Servicios& srv)
    : Formulario("frmProps"), ctx_(ctx), srv_(srv) {
  Construye();
  Load = [this] { Abre(); };
  Unload = [this](bool&) { ModGlobalFormularios::GuardaValoresFormulario(*this, ""); };
  KeyDown = [this](int& k, int shift) {
    if (shift != 0) return;
    if (k == tecla::Escape) {
      k = 0;
      CmdCancel_Click();
    } else if (k == tecla::F2) {
      k = 0;
      CmdOK_Click();
    } else if (k == tecla::F5) {
      k = 0;
      CmdConsultar_Click();
    }
  };
}

Prompter& frmProps::Operador() const { return Servicios::Requiere(srv_.prompt, "prompt"); }

void frmProps::Construye() {
  SetCaption("Propiedades de CommPort");
  Move(0, 0, 9360, 7200);
  SetBorderStyle(3).SetShowInTaskbar(false).SetKeyPreview(true);
  Agrega(TipoControl::Label, "lblAdmin", 120, 60, 6000, 255)
      .SetCaption("Para realizar cambios debe tener atributos de Administrador")
      .SetFontBold(true);
  Control& usuario = Agrega(TipoControl::Label, "lblusuario", 6240, 60, 2900, 255);
  usuario.SetCaption("Click aqui para cambiar de usuario").SetForeColor(color::Azul);
  usuario.Click = [] {
    Frm_LoginV login;
    login.Show(true);
  };
  ConstruyePuerto();
  ConstruyeLimites();
  Control& ok = Agrega(TipoControl::CommandButton, "cmdOK", 4680, 6600, 1440, 375);
  ok.SetCaption("&Aceptar").Click = [this] { CmdOK_Click(); };
  Control& cancel = Agrega(TipoControl::CommandButton, "cmdCancel", 6240, 6600, 1440, 375);
  cancel.SetCaption("&Cancelar").Click = [this] { CmdCancel_Click(); };
  Control& consultar = Agrega(TipoControl::CommandButton, "CmdConsultar", 7800, 6600, 1440, 375);
  consultar.SetCaption("Consultar").SetEnabled(false).Click = [this] { CmdConsultar_Click(); };
}

void frmProps::ConstruyePuerto() {
  Agrega(TipoControl::TabStrip, "tabSettings", 120, 360, 4440, 6120).SetTabs({"Propiedades"});
  Agrega(TipoControl::Frame, "fraSettings", 0, 0, 4200, 5640).SetContainer("tabSettings", 0);
  auto fila = [this](const char* etiqueta, const char* nombre, int top) -> Control& {
    Agrega(TipoControl::Label, std::string("lbl") + nombre, 120, top + 40, 1500, 255)
        .SetCaption(etiqueta)
        .SetContainer("fraSettings");
    Control& c = Agrega(TipoControl::ComboBox, nombre, 1680, top, 2280, 315);
    c.SetContainer("fraSettings");
    return c;
  };
  fila("Puerto:", "cboPort", 240);
  fila("Velocidad máxima", "cboSpeed", 660).SetStyle(2);
  fila("Bits de datos:", "cboDataBits", 1080).SetStyle(2);
  fila("Paridad:", "cboParity", 1500).SetStyle(2);
  fila("Bits de parada:", "cboStopBits", 1920).SetStyle(2);
  Agrega(TipoControl::Frame, "fraEco", 120, 2400, 3960, 615)
      .SetCaption("&Eco")
      .SetContainer("fraSettings");
  const char* ecos[] = {"Desactivado", "Activado"};
  for (int i = 0; i < 2; ++i) {
    Control& o =
        AgregaElemento(TipoControl::OptionButton, "optEcho", i, 120 + 1900 * i, 240, 1800, 255);
    o.SetCaption(ecos[i]).SetContainer("fraEco");
    o.Click = [this, i] { iTempEcho = i == 1; };
  }
  Agrega(TipoControl::Frame, "fraFlujo", 120, 3120, 3960, 1335)
      .SetCaption("Control de &flujo")
      .SetContainer("fraSettings");
  for (int i = 0; i < 4; ++i) {
    Control& o =
        AgregaElemento(TipoControl::OptionButton, "optFlow", i, 120, 240 + 255 * i, 3600, 255);
    o.SetCaption(kFlujo[i]).SetContainer("fraFlujo");
    o.Click = [this, i] { iFlow = static_cast<int16_t>(i); };
  }
  Agrega(TipoControl::CheckBox, "ChkBalanza", 120, 4560, 3840, 255)
      .SetCaption("Usa Balanza")
      .SetContainer("fraSettings");
  Agrega(TipoControl::CheckBox, "Chkautomatica", 120, 4840, 2200, 255)
      .SetCaption("Lectura automatica")
      .SetContainer("fraSettings");
  Agrega(TipoControl::TextBox, "TxtSegundos", 2400, 4800, 495, 315)
      .SetToolTipText("Segundos para lecura automatica")
      .SetContainer("fraSettings");
  Agrega(TipoControl::Label, "lblSegundos", 2960, 4840, 1200, 450)
      .SetCaption("Segundos para lectura automatica")
      .SetContainer("fraSettings");
  Agrega(TipoControl::CheckBox, "ChkImprimir", 120, 5280, 3840, 255)
      .SetCaption("Imprimir etiqueta")
      .SetContainer("fraSettings");
}

void frmProps::ConstruyeLimites() {
  Agrega(TipoControl::CheckBox, "ChkPideCanasto", 4680, 420, 4560, 450)
      .SetCaption("Pide canastos o bandejas  -  Ingrese el peso en gramos");
  Agrega(TipoControl::TextBox, "TxtCanasto", 4680, 900, 1200, 315)
      .SetToolTipText("Peso en Gramos para bandeja");
  Agrega(TipoControl::Frame, "fraLimites", 4680, 1320, 4560, 5160)
      .SetCaption("Limites de tolerancia en Pesajes");
  Agrega(TipoControl::Label, "lblExplica", 120, 240, 4320, 855)
      .SetCaption(
          "El peso del producto puede variar hasta el Porcentaje indicado, solo el "
          "administrador podrá pesar por debajo de dicho porcentaje !")
      .SetContainer("fraLimites");
  Agrega(TipoControl::TextBox, "TxtTol_DifKG", 120, 1140, 735, 315)
      .SetMaxLength(4)
      .SetContainer("fraLimites");
  Agrega(TipoControl::Label, "lblPorc", 900, 1180, 255, 255)
      .SetCaption("%")
      .SetContainer("fraLimites");
  Agrega(TipoControl::Frame, "fraExcepciones", 120, 1560, 4320, 3480)
      .SetCaption("Excepciones por familia")
      .SetContainer("fraLimites");
  for (int n = 0; n < 6; ++n) {
    const int top = 300 + 500 * n;
    const std::string fam = "Fam" + std::to_string(n + 1);
    Control& f = AgregaElemento(TipoControl::TextBox, "txtfields", n, 120, top, 735, 315);
    f.SetDataField(fam).SetTag("v_ta_familias").SetMaxLength(4).SetContainer("fraExcepciones");
    AgregaElemento(TipoControl::Label, "lblDesc", n, 900, top + 30, 2280, 255)
        .SetDataField(fam)
        .SetContainer("fraExcepciones");
  }
  for (int n = 0; n < 6; ++n) {
    const int top = 300 + 500 * n;
    Control& t = AgregaElemento(TipoControl::TextBox, "txtfields", n + 6, 3240, top, 615, 315);
    t.SetDataField("Tol_DifKG" + std::to_string(n + 1)).SetTag(" ").SetMaxLength(4);
    t.SetContainer("fraExcepciones");
    Agrega(TipoControl::Label, "lblPorc" + std::to_string(n + 1), 3900, top + 30, 255, 255)
        .SetCaption("%")
        .SetContainer("fraExcepciones");
  }
  for (Control* c : Arreglo("txtfields").Elementos()) {
    c->GotFocus = [this, c] {
      actual_ = c;
      c->SetBackColor(kCian);
      gControles().SeleccionaTexto(*c);
      Ctrl("CmdConsultar").SetEnabled(!c->Tag().empty());
    };
    c->LostFocus = [c] { c->SetBackColor(color::Blanco); };
    c->KeyDown = [this, c](int& k, int) {
      if (!gControles().EsTeclaConfirma(k)) return;
      CampoValida(*c);
      if (!ErrorValidacion) gControles().PasaFoco(k, *this);
      k = 0;
    };
  }
}

Control& frmProps::CajaLimite(const std::string& campo) const {
  const int i =
      gControles().IndiceDataField(campo, const_cast<frmProps*>(this)->Arreglo("txtfields"));
  return Ctrl("txtfields", i);
}

void frmProps::Abre() {
  Centra();
  LoadPropertySettings();
  Ctrl("ChkBalanza").SetValue(ajustes_balanza::EsSi("USABALANZA") ? 1 : 0);
  Ctrl("Chkautomatica").SetValue(ajustes_balanza::EsSi("USABALANZAAUTOMATICA") ? 1 : 0);
  Ctrl("ChkPideCanasto").SetValue(ajustes_balanza::EsSi("PIDECANASTO") ? 1 : 0);
  Ctrl("ChkImprimir").SetValue(ajustes_balanza::EsSi("IMPRIMEETIQUETA") ? 1 : 0);
  Ctrl("TxtSegundos").SetText(std::to_string(ajustes_balanza::SegundosLectura()));
  const auto canasto = Regional::LeeEntero(ajustes_balanza::Lee("PESOCANASTO", "0"));
  Ctrl("TxtCanasto").SetText(std::to_string(canasto.value_or(0)));
  Ctrl("TxtTol_DifKG").SetText(ModGlobal::Cfg("TxtTol_DifKG"));
  for (int n = 1; n <= 6; ++n) {
    Control& fam = CajaLimite("FAM" + std::to_string(n));
    fam.SetText(ModGlobal::Cfg("DifKG_FAM " + std::to_string(n)));
    CampoValida(fam);
    CajaLimite("Tol_DifKG" + std::to_string(n))
        .SetText(ModGlobal::Cfg("DifKG " + std::to_string(n)));
  }
  if (!ctx_.Db().gEsAdmin) {
    Operador().MsgBox("Estos cambios solo puede ser realizado por un usuario Administrador",
                      msg::Information, "Atencion");
  }
}

void frmProps::LoadPropertySettings() {
  const std::string puerto = Recorta(ajustes_balanza::Lee("CommPort", "1"), kEspaciosYTabs);
  Control& port = Ctrl("cboPort");
  port.Clear();
  for (int i = 1; i <= 16; ++i) port.AddItem("COM" + std::to_string(i));
  const auto n = Regional::LeeEntero(puerto);
  if (n && *n >= 1 && *n <= 16) {
    port.SetListIndex(static_cast<int>(*n) - 1);
  } else {
    port.SetText(puerto);  // a device path, kept as it is
  }
  Control& speed = Ctrl("cboSpeed");
  Control& bits = Ctrl("cboDataBits");
  Control& parity = Ctrl("cboParity");
  Control& stop = Ctrl("cboStopBits");
  speed.Clear();
  bits.Clear();
  parity.Clear();
  stop.Clear();
  for (const char* v : kVelocidades) speed.AddItem(v);
  for (const char* v : kBitsDatos) bits.AddItem(v);
  for (const char* v : kParidades) parity.AddItem(v);
  for (const char* v : kBitsParada) stop.AddItem(v);
  // "speed,p,d,s" read from its end, as the stored text has always been laid out.
  const std::string s = ajustes_balanza::Lee("Settings", "9600,n,8,1");
  const int k = s.find('.') != std::string::npos ? 2 : 0;
  const int largo = static_cast<int>(s.size());
  if (largo - k - 6 > 0) {
    EligeTexto(speed, s.substr(0, static_cast<size_t>(largo - k - 6)));
    const char p = static_cast<char>(std::tolower(static_cast<unsigned char>(s[largo - k - 5])));
    const std::string letras = "eonms";
    if (const size_t i = letras.find(p); i != std::string::npos)
      parity.SetListIndex(static_cast<int>(i));
    EligeTexto(bits, s.substr(static_cast<size_t>(largo - k - 3), 1));
    EligeTexto(stop, s.substr(static_cast<size_t>(largo - k - 1)));
  }
  const auto flujo = Regional::LeeEntero(ajustes_balanza::Lee("Handshaking", "0"));
  const int f = flujo && *flujo >= 0 && *flujo <= 3 ? static_cast<int>(*flujo) : 0;
  Ctrl("optFlow", f).SetValue(1);
  iFlow = static_cast<int16_t>(f);
  Ctrl("optEcho", 0).SetValue(1);
  iTempEcho = false;
}

std::string frmProps::SettingsElegidos() const {
  const std::string paridad = Ctrl("cboParity").Text();
  return Recorta(Ctrl("cboSpeed").Text(), kEspaciosYTabs) + "," +
         paridad.substr(0, paridad.empty() ? 0 : 1) + "," +
         Recorta(Ctrl("cboDataBits").Text(), kEspaciosYTabs) + "," +
         Recorta(Ctrl("cboStopBits").Text(), kEspaciosYTabs);
}

void frmProps::CmdOK_Click() {
  const std::string settings = SettingsElegidos();
  try {
    PuertoSerie prueba;
    prueba.SetSettings(settings);
  } catch (const ErrorEjecucion& e) {
    Operador().MsgBox("La configuración del puerto no es válida: " + e.Info().Description,
                      msg::Exclamation, "Atencion");
    return;  // nothing stored; the operator chooses again
  }
  Control& port = Ctrl("cboPort");
  const std::string puerto = port.ListIndex() >= 0 ? std::to_string(port.ListIndex() + 1)
                                                   : Recorta(port.Text(), kEspaciosYTabs);
  bool grabado = ajustes_balanza::Graba("Settings", settings);
  grabado = ajustes_balanza::Graba("CommPort", puerto) && grabado;
  grabado = ajustes_balanza::Graba("Handshaking", " " + std::to_string(iFlow)) && grabado;
  grabado = ajustes_balanza::Graba("Echo", iTempEcho ? "Verdadero" : "Falso") && grabado;
  grabado = ajustes_balanza::Graba("USABALANZA",
                                   ajustes_balanza::SiNo(Ctrl("ChkBalanza").Value() == 1)) &&
            grabado;
  grabado = ajustes_balanza::Graba("USABALANZAAUTOMATICA",
                                   ajustes_balanza::SiNo(Ctrl("Chkautomatica").Value() == 1)) &&
            grabado;
  grabado = ajustes_balanza::Graba("IMPRIMEETIQUETA",
                                   ajustes_balanza::SiNo(Ctrl("ChkImprimir").Value() == 1)) &&
            grabado;
  if (!grabado) {
    Operador().MsgBox("No se pudieron grabar las propiedades de la balanza en " +
                          ClsIni::RutaArchivo(ajustes_balanza::kArchivo),
                      msg::Exclamation, "Atencion");
  }
  if (ctx_.Db().gEsAdmin) {
    GrabaBalanza();
  } else {
    Operador().MsgBox("Las configuraciones de Peso y limites se graba solo como administrador ",
                      msg::OKOnly);
  }
  Descarga();
}

void frmProps::GrabaBalanza() {
  bool grabado = ajustes_balanza::Graba("PIDECANASTO",
                                        ajustes_balanza::SiNo(Ctrl("ChkPideCanasto").Value() == 1));
  grabado = ajustes_balanza::Graba("PESOCANASTO", Ctrl("TxtCanasto").Text()) && grabado;
  grabado = ajustes_balanza::Graba("USABALANZASEGUNDOS", Ctrl("TxtSegundos").Text()) && grabado;
  if (!grabado) {
    Operador().MsgBox("No se pudieron grabar las propiedades de la balanza en " +
                          ClsIni::RutaArchivo(ajustes_balanza::kArchivo),
                      msg::Exclamation, "Atencion");
  }
  // GrabaCfg reports a failed write itself.
  (void)ModGlobal::GrabaCfg("TxtTol_DifKG", Variant(Ctrl("TxtTol_DifKG").Text()));
  for (int n = 1; n <= 6; ++n) {
    const std::string i = std::to_string(n);
    (void)ModGlobal::GrabaCfg("DifKG_FAM " + i, Variant(CajaLimite("FAM" + i).Text()));
    (void)ModGlobal::GrabaCfg("DifKG " + i, Variant(CajaLimite("Tol_DifKG" + i).Text()));
  }
}

void frmProps::CmdCancel_Click() { Descarga(); }

void frmProps::CampoValida(Control& caja) {
  ErrorValidacion = false;
  const std::string texto = Recorta(caja.Text(), kEspaciosYTabs);
  const std::string campo = Mayusculas(Recorta(caja.DataField(), kEspaciosYTabs));
  std::string error;
  if (campo.size() == 4 && campo.rfind("FAM", 0) == 0 && campo[3] >= '1' && campo[3] <= '6') {
    if (texto.empty()) return;
    Recordset rs;
    if (ctx_.Db().ExisteEnTabla("V_TA_FAMILIAs", texto, "IDFAMILIA", &rs)) {
      const int i = gControles().IndiceDataField(caja.DataField(), Arreglo("lblDesc"));
      if (i >= 0) Ctrl("lblDesc", i).SetCaption(gUtil().NuloATexto(rs("Descripcion").Value()));
      ctx_.Db().CierraRecordset(rs);
    } else {
      error = "Codigo Inexistente!";
    }
  } else if (campo.rfind("TOL_DIFKG", 0) == 0) {
    if (!texto.empty() && !gUtil().EsNumerico(texto)) error = "Debe ingresar un valor numérico";
  }
  if (error.empty()) return;
  ErrorValidacion = true;
  Operador().MsgBox(error, msg::Critical, "Aviso al operador...");
  if (caja.PuedeRecibirFoco() && Visible()) caja.SetFocus();
}

void frmProps::CmdConsultar_Click() {
  if (actual_ == nullptr || actual_->Tag().empty()) return;
  if (Mayusculas(actual_->Tag()) == "V_TA_FAMILIAS") {
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "IDFAMILIA";
    c.ConsultaSearch("select IdFamilia,Descripcion from  V_TA_FAMILIAS order by IdFamilia", nullptr,
                     false);
    actual_->SetText(Recorta(c.ValorDevuelto.ComoTexto(), kEspaciosYTabs));
  }
  if (actual_->PuedeRecibirFoco() && Visible()) actual_->SetFocus();
  int enter = tecla::Enter;
  actual_->KeyDown(enter, 0);
}
