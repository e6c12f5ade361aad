// The occasional-customer form: layout, boxes, validation, registry look-up
// and commands. The accounts it adds are in frmclieventual_cuentas.cpp.
#include "fiscal/afip/frmclieventual.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/mod_cuit_afip.h"
#include "lookup/def_qconsulta.h"
#include "lookup/mod_global_consultas.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_controles.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {

// Runs a dialog whose boxes come from one table, each bound to a data field by which the rest of
// the code finds it. Typed, looked-up and registry values all end in CampoValida, which checks
// codes against their tables, fills the description labels and leaves its verdict in error_. Focus
// events keep actual_ (the box F5 works on) and marcaValidar_ (a check still due). The mode flags
// are read while the form loads, and touching a box loads it, so a caller sets them first. The
// closing commands set Aceptar, which the caller reads afterwards.
struct Campo {
  const char* campo;
  const char* etiqueta;
  int maximo;
  const char* tabla;
  int left, top, width;
};
// Row step, first row and left edge of the boxes. The IVA box, on row 6, has its top at 240 + 6 *
// 420 = 2760.
constexpr int kFila = 420, kArriba = 240, kCaja = 1560;
// The boxes, top to bottom; the postal code stands beside the locality.
constexpr Campo kCampos[] = {
    {"NUMERO_DOCUMENTO", "CUIT / DNI", 13, "", kCaja, kArriba, 2000},
    {"CONTACTO", "Nombre", 150, "", kCaja, kArriba + kFila, 7340},
    {"FANTASIA", "Fantasia", 150, "", kCaja, kArriba + 2 * kFila, 7340},
    {"CALLE", "Domicilio", 150, "", kCaja, kArriba + 3 * kFila, 7340},
    {"LOCALIDAD", "Localidad", 150, "", kCaja, kArriba + 4 * kFila, 5000},
    {"CPOSTAL", "CP", 4, "", 7700, kArriba + 4 * kFila, 1200},
    {"PROVINCIA", "Codigo Prov.", 4, "TA_ESTADOS", kCaja, kArriba + 5 * kFila, 700},
    {"IVA", "Cond. de IVA:", 4, "TA_CONDIVA", kCaja, kArriba + 6 * kFila, 700},
    {"DOCUMENTOTIPO", "Tipo Doc.", 4, "TA_TIPODOCUMENTO", kCaja, kArriba + 7 * kFila, 700},
    {"MAIL", "E - MAIL.........:", 150, "", kCaja, kArriba + 8 * kFila, 7340},
};

}  // namespace

// The list is handed out by reference, so a program can change it before the form loads;
// AplicaModo reads it then.
std::vector<std::string>& FrmCliEventual::ProgramasSinAltaHabitual() {
  static std::vector<std::string> programas = {"pdv", "V_MV_TRAKOSPDV"};
  return programas;
}

// Keeps the digits alone, so "12-34" is appended as 1234. A number without digits gives an empty
// address, which CmdConstancia_Click takes as nothing to open.
std::string FrmCliEventual::UrlConstancia(const std::string& numero) {
  std::string digitos;
  for (char c : numero)
    if (c >= '0' && c <= '9') digitos.push_back(c);
  if (digitos.empty()) return {};
  // The setting replaces the whole address up to the number, so it must end exactly where the
  // digits go.
  std::string base = Recorta(ModGlobal::Cfg("URL_CONSTANCIA_AFIP"));
  if (base.empty())
    base =
        "https://seti.afip.gob.ar/padron-puc-constancia-internet/"
        "ConsultaConstanciaAction.do?cuit=";
  return base + digitos;
}

FrmCliEventual::FrmCliEventual() : Formulario("FrmCliEventual") {
  SetCaption("Cliente | Cliente Eventual");
  Move(0, 0, 9180, 5400);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetKeyPreview(true);

  // Numbers the boxes in table order. Code elsewhere finds them by data field, so rows of kCampos
  // can be moved without touching it.
  int indice = 0;
  for (const Campo& c : kCampos) {
    const bool cp = std::string_view(c.campo) == "CPOSTAL";
    Agrega(TipoControl::Label, std::string("lblCampo") + c.campo, cp ? 7100 : 120, c.top + 40,
           cp ? 540 : 1400, 255)
        .SetCaption(c.etiqueta)
        .SetAlignment(cp ? 1 : 0);
    // The Tag holds the look-up table's name, empty for free text; Consultar depends on it. The
    // handlers below keep a reference to this control, so it must stay in place while the form
    // lives.
    Control& caja =
        AgregaElemento(TipoControl::TextBox, "txtFields", indice++, c.left, c.top, c.width, 315)
            .SetDataField(c.campo)
            .SetMaxLength(c.maximo)
            .SetTag(c.tabla);
    // Entering a box makes it the target of F5 and arms one check for when it is left.
    caja.GotFocus = [this, &caja] {
      actual_ = &caja;
      marcaValidar_ = true;
    };
    // The confirming key checks the box at once and disarms the mark, so that the Validate event
    // of the focus change does not check it again. After an error the focus stays here.
    caja.KeyDown = [this, &caja](int& tecla, int) {
      if (!gControles().EsTeclaConfirma(tecla)) return;
      CampoValida(caja);
      marcaValidar_ = false;
      if (!error_) gControles().PasaFoco(tecla, *this);
    };
    caja.KeyPress = [&caja](int& caracter) { gControles().FiltraTecla(caja, caracter); };
    // Runs when the box is left by other means, such as the mouse. The handler does not touch its
    // argument: a wrong code is reported and error_ set, but leaving the box is not refused here.
    caja.Validate = [this, &caja](bool&) {
      if (marcaValidar_) CampoValida(caja);
      marcaValidar_ = false;
    };
    caja.LostFocus = [&caja] {
      caja.SetBackColor(color::Blanco);
      caja.SetForeColor(color::Negro);
    };
  }
  // Indexes 0, 1 and 2 stand on rows 5, 6 and 7, beside PROVINCIA, IVA and DOCUMENTOTIPO. Detalle
  // relies on this order.
  for (int i = 0; i < 3; ++i)
    AgregaElemento(TipoControl::Label, "lblDetalle", i, 2340, kArriba + (5 + i) * kFila + 40, 3300,
                   255)
        .SetCaption("...");
  Agrega(TipoControl::CommandButton, "CmdValidaCuit", 3660, kArriba - 30, 2600, 375)
      .SetCaption("[F7] &Obtener Datos AFIP");
  Agrega(TipoControl::CommandButton, "CmdConstancia", 5700, kArriba + 5 * kFila, 3200, 1155)
      .SetCaption("Descargar constancia inscripcion");
  const int botones = kArriba + 9 * kFila + 180;
  Agrega(TipoControl::CommandButton, "CmdEventual", 120, botones, 2100, 495);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 2340, botones, 2100, 495);
  Agrega(TipoControl::CommandButton, "cmdConsultar", 4560, botones, 2100, 495)
      .SetCaption("[F5]  Consultar");
  // Without causing validation, the operator can cancel while the current box holds a wrong code.
  Agrega(TipoControl::CommandButton, "CmdCancelar", 6780, botones, 2120, 495)
      .SetCaption("[ESC] &Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);
  Agrega(TipoControl::Label, "LblProceso", 120, botones + 600, 8780, 375)
      .SetCaption("...")
      .SetAlignment(2)
      .SetFontBold(true)
      .SetFontSize(10);

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gControles().AplicaEstiloFormulario(*this, false); });
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Centra(); });
    // Starts with VAT condition 1. Checking it also fills DOCUMENTOTIPO, so both boxes hold a
    // value before the operator types.
    p([&] {
      Caja("IVA").SetText("1");
      CampoValida(Caja("IVA"));
    });
    p([&] { AplicaModo(); });
  };
  // A registry look-up made before the form is seen ends by writing "..." in the status line, over
  // the notice AplicaModo left there. Showing it again here keeps it visible.
  Activate = [this] {
    if (AltaHabitualProhibida()) {
      Ctrl("CmdAceptar").SetEnabled(false);
      MuestraProceso("segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");
    }
  };
  KeyDown = [this](int& tecla, int shift) {
    // Keys pressed with Shift, Ctrl or Alt are left to the focused box.
    if (shift != 0) return;
    switch (tecla) {
      case tecla::F2:
        // The key runs the command whatever its button: the program's name
        // disables only the button. The setting that forbids habitual
        // customers, shown in the status line, stops the key as well.
        if (!AltaHabitualProhibida()) CmdAceptar_Click();
        // A zero key code marks the key as used, so the focused box does not handle it too.
        tecla = 0;
        break;
      case tecla::F3:
        CmdEventual_Click();
        tecla = 0;
        break;
      case tecla::F5:
        Consultar();
        tecla = 0;
        break;
      case tecla::F7:
        CmdValidaCuit_Click();
        tecla = 0;
        break;
      default:
        break;
    }
  };
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdEventual").Click = [this] { CmdEventual_Click(); };
  Ctrl("cmdConsultar").Click = [this] { Consultar(); };
  Ctrl("CmdCancelar").Click = [this] { CmdCancelar_Click(); };
  Ctrl("CmdValidaCuit").Click = [this] { CmdValidaCuit_Click(); };
  Ctrl("CmdConstancia").Click = [this] { CmdConstancia_Click(); };
}

// Sets captions and buttons from EsDesdeMaestro and esCliente as they stand during the load;
// changing the flags later does not redo them. EsDesdeMaestro wins: it hides the occasional
// command and returns before the restrictions below.
void FrmCliEventual::AplicaModo() {
  Control& eventual = Ctrl("CmdEventual");
  Control& aceptar = Ctrl("CmdAceptar");
  if (EsDesdeMaestro) {
    SetCaption("Cliente | Cliente Eventual");
    eventual.SetCaption("[F3] Cliente Eventual").SetEnabled(false).SetVisible(false);
    aceptar.SetCaption("[F2] Aceptar");
    return;
  }
  eventual.SetVisible(true).SetEnabled(true);
  if (esCliente) {
    SetCaption("Cliente | Cliente Eventual");
    eventual.SetCaption("[F3] Cliente Eventual");
    aceptar.SetCaption("[F2] Cliente Habitual");
    if (AltaHabitualProhibida()) {
      aceptar.SetEnabled(false);
      MuestraProceso("segun configuracion NO PERMITIDO ALTA DE CLIENTE HABITUAL");
    }
  } else {
    SetCaption("Carga de Datos de Proveedores");
    eventual.SetCaption("[F3] Proveedor Eventual");
    aceptar.SetCaption("[F2] Proveedor Habitual");
  }
  // Applies to customers and suppliers alike, and disables the button without a notice.
  for (const std::string& programa : ProgramasSinAltaHabitual())
    if (IgualesSinCaso(programa, NombrePrograma())) aceptar.SetEnabled(false);
}

bool FrmCliEventual::AltaHabitualProhibida() {
  return IgualesSinCaso(ModGlobal::Cfg("AltaClientesSoloEventuales"), "SI");
}

// Loading comes first because Load sets the starting values; text put in a box before it would be
// overwritten, as in IVA.
Control& FrmCliEventual::Caja(const std::string& campo) {
  Carga();
  ArregloControles cajas = Arreglo("txtFields");
  return cajas(gControles().IndiceDataField(campo, cajas));
}

Control* FrmCliEventual::Detalle(const std::string& campo) {
  if (IgualesSinCaso(campo, "PROVINCIA")) return &Ctrl("lblDetalle", 0);
  if (IgualesSinCaso(campo, "IVA")) return &Ctrl("lblDetalle", 1);
  if (IgualesSinCaso(campo, "DOCUMENTOTIPO")) return &Ctrl("lblDetalle", 2);
  return nullptr;
}

Control& FrmCliEventual::Lbl() { return Ctrl("LblProceso"); }

void FrmCliEventual::MuestraProceso(const std::string& texto) {
  Lbl().SetCaption(texto);
  Lbl().Refresh();
}

// The verdict is reset at each call, so error_ speaks of the last box checked and not of the whole
// form. Boxes without a table pass untouched.
void FrmCliEventual::CampoValida(Control& Texto) {
  const std::string codigo = Recorta(Texto.Text());
  const std::string campo = Recorta(Texto.DataField());
  error_ = false;
  std::string aviso;
  // Not null inside the branches below, since Detalle answers for the same three names.
  Control* detalle = Detalle(campo);
  const auto busca = [&](const char* tabla, std::string& descripcion) {
    Recordset rs;
    const bool existe = gDB().ExisteEnTabla(tabla, codigo, "Codigo", &rs);
    if (existe) descripcion = gUtil().NuloATexto(rs("Descripcion").Value());
    gDB().CierraRecordset(rs);
    return existe;
  };
  std::string descripcion;
  if (IgualesSinCaso(campo, "PROVINCIA")) {
    // An empty province is accepted, and its label stays as it is.
    if (!codigo.empty()) {
      if (busca("TA_ESTADOS", descripcion)) {
        detalle->SetCaption(descripcion);
      } else {
        detalle->SetCaption("...");
        error_ = true;
        aviso = "La Provincia ingresada no existe";
      }
    }
  } else if (IgualesSinCaso(campo, "IVA")) {
    if (codigo.empty()) {
      detalle->SetCaption("...");
    } else if (busca("TA_CONDIVA", descripcion)) {
      detalle->SetCaption(descripcion);
      // An accepted condition also decides the kind of document: 3 gives kind 3, another code
      // gives the CUIT's kind. Just the box is written here; its label changes when DOCUMENTOTIPO
      // is itself checked.
      Caja("DOCUMENTOTIPO")
          .SetText(codigo == "3" ? std::string("3")
                                 : Recorta(ModGlobalConsultas::ObtieneTipoDocCuit()));
    } else {
      error_ = true;
      aviso = "La condicion de Iva ingresada no existe";
      detalle->SetCaption("...");
    }
  } else if (IgualesSinCaso(campo, "DOCUMENTOTIPO")) {
    if (codigo.empty()) {
      detalle->SetCaption("...");
    } else if (busca("TA_TIPODOCUMENTO", descripcion)) {
      detalle->SetCaption(descripcion);
    } else {
      error_ = true;
      aviso = "El tipo de documento ingresado no existe";
      detalle->SetCaption("...");
    }
  }
  if (!aviso.empty()) {
    gDisplay().CartelCerrar();
    MuestraProceso(aviso);
  }
}

// Translates through kTabla and then confirms that the code exists in TA_ESTADOS, trying it with a
// leading zero as well. Registry number 5 becomes "2", then "02" if "2" is not found; 15 is not in
// the table and gives "".
std::string FrmCliEventual::CodProvincia(const std::string& prov) {
  static constexpr std::pair<int, int> kTabla[] = {
      {0, 0},  {1, 1},  {2, 3},   {3, 4},   {4, 5},   {5, 2},   {6, 9},   {7, 12},
      {8, 11}, {9, 15}, {10, 17}, {11, 18}, {12, 21}, {13, 19}, {14, 22}, {16, 6},
      {17, 7}, {18, 8}, {19, 13}, {20, 14}, {21, 10}, {22, 16}, {23, 20}, {24, 23}};
  const std::string t = Recorta(prov);
  // Text other than digits is turned away first, because atoi would read it as 0, which is a valid
  // entry of the table.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return {};
  const int numero = std::atoi(t.c_str());
  std::string codigo;
  for (const auto& [registro, sistema] : kTabla)
    if (registro == numero) codigo = std::to_string(sistema);
  if (codigo.empty()) return {};
  const auto existe = [](const std::string& c) {
    Recordset rs;
    // LTRIM is on the column because codes may be stored padded with blanks on the left.
    gDB().AbrirRecordset("SELECT * FROM TA_ESTADOS WHERE LTRIM(CODIGO)=" + DB_Dll::SQLValue(c), rs,
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
    gDB().CierraRecordset(rs);
    return hay;
  };
  if (existe(codigo)) return codigo;
  if (codigo.size() == 1 && existe("0" + codigo)) return "0" + codigo;
  return {};
}

void FrmCliEventual::CmdValidaCuit_Click() {
  MuestraProceso("Procesando...");
  Refresh();
  const std::string numero = Caja("NUMERO_DOCUMENTO").Text();
  // Eight characters once the dots are out mean a DNI: "12.345.678" goes as kind 3. Other lengths
  // go as kind 1.
  const std::string tipo = gUtil().QuitaCaracteres(numero, ".").size() == 8 ? "3" : "1";
  bool valido = false;
  Pasos p("CmdValidaCuit_Click", [](const ErrorInfo& e, int botones, const std::string& r) {
    return gUtil().TratamientoError(e, r, botones);
  });
  p([&] { valido = ModGlobalConsultas::ValidaCuit(numero, tipo); });
  std::string limpio = gUtil().QuitaCaracteres(numero, "-", "/", ". ");
  // A kind of document that is no CUIT passes the check digit whatever it
  // holds; the registry is asked only for a number of digits.
  if (limpio.empty() || limpio.find_first_not_of("0123456789") != std::string::npos) valido = false;
  // p is false when the check itself failed, a case treated like a number that is not valid.
  if (!p || !valido) {
    MuestraProceso("El Cuit Informado no es válido!");
    return;
  }
  // Answers the registry does not give keep what the boxes hold.
  std::string nombre = Caja("CONTACTO").Text(), tipoDoc, nroDoc, calle = Caja("CALLE").Text(),
              localidad = Caja("LOCALIDAD").Text(), cp = Caja("CPOSTAL").Text(), provincia,
              condicion, mensaje;
  int hayError = 0;
  ModCuitAFIP::ConsultaPadronCuit(limpio, nombre, tipoDoc, nroDoc, calle, localidad, cp, provincia,
                                  condicion, hayError, mensaje, tipo == "3");
  // On an error the boxes keep their contents and two labels go back to dots. The reason goes to
  // the status line, and for -1 also to a message box the operator must close.
  if (hayError != 0) {
    MuestraProceso(mensaje);
    Detalle("IVA")->SetCaption("...");
    Detalle("DOCUMENTOTIPO")->SetCaption("...");
    if (hayError == -1) Prompt().MsgBox(mensaje, msg::Information, "Atencion");
    return;
  }
  Caja("CONTACTO").SetText(nombre);
  Caja("CALLE").SetText(calle);
  Caja("LOCALIDAD").SetText(localidad);
  // The number goes back without its separators, in the form the registry was asked with.
  Caja("NUMERO_DOCUMENTO").SetText(limpio);
  // With no condition in the answer, the person is taken as condition 3.
  Caja("IVA").SetText(condicion.empty() ? "3" : condicion);
  // This value stands unless the IVA check below accepts condition 3, which changes it to kind 3.
  Caja("DOCUMENTOTIPO").SetText(Recorta(ModGlobalConsultas::ObtieneTipoDocCuit()));
  // No province in the answer keeps the box as it was; a province that CodProvincia cannot
  // translate empties it.
  if (!provincia.empty()) {
    const std::string codigo = CodProvincia(provincia);
    Caja("PROVINCIA").SetText(codigo);
  }
  Caja("CPOSTAL").SetText(Recorta(cp));
  // IVA must come before DOCUMENTOTIPO, because its check may rewrite that box; the last check
  // then shows the label of the final value.
  for (const char* campo : {"PROVINCIA", "IVA", "DOCUMENTOTIPO"}) CampoValida(Caja(campo));
  MuestraProceso("...");
}

void FrmCliEventual::Consultar() {
  // No box has had the focus yet, as when the form is driven before it is shown.
  if (!actual_) return;
  std::string tabla = actual_->Tag();
  if (Recorta(tabla).empty()) return;
  Pasos p("", [](const ErrorInfo& e, int botones, const std::string& r) {
    return gUtil().TratamientoError(e, r, botones);
  });
  std::string elegido;
  p([&] {
    std::string campos = "CODIGO, DESCRIPCION", devuelto = "CODIGO", segundo = "DESCRIPCION";
    // devuelto goes in as the name of the column wanted and is read afterwards as the chosen code.
    // If the look-up fails, elegido stays empty and the box is not changed.
    Def_QConsulta::ConsultaTabla(tabla, campos, devuelto, segundo, true);
    elegido = Recorta(devuelto);
  });
  if (elegido.empty()) return;
  Control& caja = *actual_;
  caja.SetText(elegido);
  int enter = tecla::Enter;
  // Plays the confirming key on the box, so a chosen code is checked and the focus moves on just
  // as if it had been typed.
  if (caja.KeyDown) caja.KeyDown(enter, 0);
}

// Aceptar tells that the command was used, not that an account was stored; gCodigo shows that. The
// form is hidden rather than unloaded so that the caller can still read the boxes.
void FrmCliEventual::CmdAceptar_Click() {
  Aceptar = true;
  if (!EsDesdeMaestro) {
    if (esCliente) {
      AgregarCliente(false);
    } else {
      AgregarProveedor(false);
    }
  }
  Hide();
}

// The generic account is created once: while the setting names one, the command just accepts the
// typed data.
void FrmCliEventual::CmdEventual_Click() {
  const char* clave = esCliente ? "CUENTACONSUMIDORFINAL" : "CUENTAPROVEEDORESVARIOS";
  if (Recorta(ModGlobal::Cfg(clave)).empty()) {
    if (esCliente) {
      AgregarCliente(true);
    } else {
      AgregarProveedor(true);
    }
    // An empty gCodigo means no account was had; the setting then stays empty and the next use
    // tries again. After saving, gCodigo is cleared so the caller does not take the generic
    // account for this person's own.
    if (!gCodigo.empty()) {
      ModGlobal::GrabaCfg(clave, Variant(Recorta(gCodigo)), {}, false, "DATOS", true);
      gCodigo.clear();
    }
  }
  Aceptar = true;
  Hide();
}

void FrmCliEventual::CmdCancelar_Click() {
  // Unlike the accepting commands this unloads the form, so the boxes are not meant to be read
  // afterwards.
  Aceptar = false;
  Descarga();
}

void FrmCliEventual::CmdConstancia_Click() {
  // Only the document's digits reach the address; no shell is involved.
  const std::string url = UrlConstancia(Recorta(Caja("NUMERO_DOCUMENTO").Text()));
  // With no digits in the box the command does nothing.
  if (!url.empty()) gEquipo().EjecutaArchivo(0, "open", url);
}

std::map<std::string, std::string> FrmCliEventual::DatosParaEncabezado() {
  std::map<std::string, std::string> datos;
  // FANTASIA, CPOSTAL and MAIL are left out, so a caller that needs them must read their boxes
  // through Caja.
  for (const char* campo :
       {"CONTACTO", "CALLE", "LOCALIDAD", "IVA", "NUMERO_DOCUMENTO", "DOCUMENTOTIPO", "PROVINCIA"})
    datos[campo] = Caja(campo).Text();
  return datos;
}
