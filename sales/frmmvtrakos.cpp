// The frame of the sales screen; see frmmvtrakos.h.
#include "sales/frmmvtrakos.h"

#include "data/db_dll.h"
#include "data/sql_builders.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/frm_loginv.h"
#include "session/frminputcontrasenia.h"
#include "session/frmtpvespera.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/principalpdv.h"

namespace {

std::function<void()> gSalidaPrograma;

// The data layer's error report as the reporter of a routine's steps.
int ReportaDB(const ErrorInfo& e, int botones, const std::string& rutina) {
  return gDB().TratamientoErrores(e, botones, rutina);
}

std::string Recorta(std::string_view t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

// A right column: Null grants it, else its truth value.
bool Derecho(const Variant& v) { return v.IsNull() || v.ComoBooleano(); }

BotonBarra Boton(const char* clave, const char* caption, const char* tooltip) {
  BotonBarra b;
  b.Key = clave;
  b.Caption = caption;
  b.ToolTipText = tooltip;
  return b;
}

// The side buttons this frame wires, with their captions.
struct BotonLateral {
  int indice;
  int top;
  const char* caption;
  const char* tooltip;
};
constexpr BotonLateral kBotonesLaterales[] = {
    {8, 2860, "En Espera", "Punto de Venta en Espera"},
    {11, 4380, "Abrir Cajon", "Abrir Cajon"},
    {13, 5140, "Salir", "Salir"},
};

}  // namespace

void FrmMvTrakos::FijaSalidaPrograma(std::function<void()> salida) {
  gSalidaPrograma = std::move(salida);
}

FrmMvTrakos::FrmMvTrakos() : Formulario("FrmMvTrakos") {
  ConstruyeControles();

  Load = [this] {
    PrimeraActivacion = true;
    Pasos p("Form_Load", ReportaDB);
    p([&] { ModGlobalFormularios::ActualizaBarraEstado(Ctrl("sbStatusBar"), ""); });
    p([&] { gControles().AplicaEstiloFormulario(*this, false); });
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { ModGlobalFormularios::RestauraValoresFormulario(*this, "", ""); });
    p([&] { SetCaption("Carga de Comprobantes de Trakos"); });
    p([&] { DatosUsuario(); });
  };
  Activate = [this] {
    Pasos p = Pasos::SaltandoFallos("Form_Activate");
    p([&] { PrimeraActivacion = false; });
    p([&] { ModGlobalFormularios::AplicaSkin(*this); });
  };
  Unload = [this](bool& cancelar) { FormUnload(cancelar); };
  KeyDown = [this](int& tecla, int shift) {
    if (shift != tecla::CtrlMask) return;
    if (tecla == 'W') {
      tecla = 0;
      PuntoDeVentaEnEspera();
    } else if (tecla == 'O') {
      tecla = 0;
      Comando("CERRAR");
    }
  };
}

FrmMvTrakos::~FrmMvTrakos() = default;

void FrmMvTrakos::ConstruyeControles() {
  SetCaption("Carga de Comprobantes de Trakos");
  SetKeyPreview(true);
  Move(0, 0, 12600, 8400);

  Control& menu = Agrega(TipoControl::Toolbar, "MnuOperaciones", 0, 0, 12600, 405);
  menu.AgregaBoton(Boton("MnuComprobante4", "Punto de Venta en Espera", "Ctrl+W"));
  menu.AgregaBoton(Boton("MnuComprobante6", "Abrir Cajon", "Ctrl+J"));
  menu.AgregaBoton(Boton("Mnu_CerrarSesion", "Cerrar Sesion", "Ctrl+O"));
  menu.AgregaBoton(Boton("MnuSalir", "&Salir", ""));
  menu.ButtonClick = [this, &menu](int boton) {
    const std::string clave = menu.Buttons().at(static_cast<size_t>(boton - 1)).Key;
    if (clave == "MnuComprobante4") {
      PuntoDeVentaEnEspera();
    } else if (clave == "Mnu_CerrarSesion" || clave == "MnuSalir") {
      Comando("CERRAR");
    }
  };

  Control& imp = Agrega(TipoControl::Toolbar, "TbarImp", 0, 420, 12600, 405);
  imp.AgregaBoton(Boton("Imprimir", "Imprimir Comprobante", "Imprimir Comprobante"));
  imp.AgregaBoton(Boton("FijarFecha", "Fijar Fecha", "Fijar Fecha de Facturación"));
  imp.AgregaBoton(Boton("FijarCliente", "Fijar Cliente", "Fijar Cliente"));
  imp.AgregaBoton(Boton("CambiarUsuario", "Cambiar usuario", "Usuario: "));
  imp.ButtonClick = [this](int boton) {
    if (boton == 4) CambiaUsuario();
  };

  for (const BotonLateral& b : kBotonesLaterales) {
    Control& c =
        AgregaElemento(TipoControl::CommandButton, "Image1", b.indice, 120, 900 + b.top, 1020, 345);
    c.SetCaption(b.caption).SetToolTipText(b.tooltip).SetTabStop(false);
    const int indice = b.indice;
    c.Click = [this, indice] {
      if (indice == 8) PuntoDeVentaEnEspera();
      if (indice == 13) Comando("CERRAR");
    };
  }

  Agrega(TipoControl::Frame, "FrmEnc", 1320, 900, 10935, 1000).SetCaption("Encabezado");
  struct Caja {
    int indice;
    const char* campo;
    const char* titulo;
    int left;
  };
  const Caja cajas[] = {{21, "IDLISTA", "Lista", 240},
                        {24, "PorcRecargo", "% Recargo", 2400},
                        {25, "IDDEPOSITO", "Deposito", 4560}};
  for (const Caja& c : cajas) {
    AgregaElemento(TipoControl::Label, "lblCampo", c.indice, c.left, 300, 1000, 255)
        .SetCaption(c.titulo)
        .SetContainer("FrmEnc");
    AgregaElemento(TipoControl::TextBox, "txtfields", c.indice, c.left + 1020, 270, 900, 315)
        .SetDataField(c.campo)
        .SetMaxLength(10)
        .SetContainer("FrmEnc");
  }

  Control& barra = Agrega(TipoControl::StatusBar, "sbStatusBar");
  for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"}) {
    PanelEstado panel;
    panel.Key = clave;
    panel.Width = std::string_view(clave) == "MENSAJE" ? 4200 : 1800;
    barra.AgregaPanel(panel);
  }
}

bool FrmMvTrakos::UsuarioModificaListaPrecios(std::string_view usuario) {
  DB_Dll& db = gDB();
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE=" + DB_Dll::SQLValue(usuario), rs,
                    nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  bool puede = false;
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    const Variant v = rs("ModificaListaPrecios").Value();
    puede = !v.IsNull() && v.ComoBooleano();
  }
  db.CierraRecordset(rs);
  return puede;
}

void FrmMvTrakos::DatosUsuario() {
  Pasos p = Pasos::SaltandoFallos("DatosUsuario");
  DB_Dll& db = gDB();
  Control& imp = Ctrl("TbarImp");
  ArregloControles campos = Arreglo("txtfields");
  Recordset rs;
  bool hay = false;
  p([&] { hay = BuscaRegistro(db, "TA_Usuarios", gUsuarioActual, "Nombre", &rs, 8, {}, true); });
  if (!hay) {
    p([&] {
      BotonBarra& b = imp.Button("CambiarUsuario");
      b.Enabled = false;
      b.ToolTipText = "Usuario: " + gUsuarioActual + "(Inexistente)";
      imp.Refresh();
    });
    PuedeModificarPrecio = PuedeCantidadNegativa = PuedeDescontar = PuedeRecargar = true;
  } else {
    p([&] {
      imp.Button("CambiarUsuario").ToolTipText = "Usuario: " + gUsuarioActual;
      imp.Refresh();
    });
    p([&] { PuedeModificarPrecio = Derecho(rs("V_ModificaPrecio").Value()); });
    p([&] { PuedeCantidadNegativa = Derecho(rs("V_CantidadNegativa").Value()); });
    p([&] { PuedeDescontar = Derecho(rs("V_Descuentos").Value()); });
    p([&] { PuedeRecargar = Derecho(rs("V_Recargos").Value()); });
    p([&] {
      const Variant cajon = rs("V_Abrircajon").Value();
      if (cajon.IsNull()) return;
      Ctrl("MnuOperaciones").SetButtonEnabled("MnuComprobante6", cajon.ComoBooleano());
      Ctrl("Image1", 11).SetEnabled(cajon.ComoBooleano());
    });
    p([&] { gCaja = gUtil().NuloATexto(rs("IDCAJA").Value()); });
    p([&] {
      const std::string deposito = gUtil().NuloATexto(rs("IdDeposito").Value());
      if (!deposito.empty())
        campos(gControles().IndiceDataField("IdDeposito", campos)).SetText(Recorta(deposito));
    });
  }
  p([&] { db.CierraRecordset(rs); });
  p([&] { campos(gControles().IndiceDataField("PorcRecargo", campos)).SetEnabled(PuedeRecargar); });
  p([&] { PuedeModificarLista = UsuarioModificaListaPrecios(gUsuarioActual); });
  p([&] {
    campos(gControles().IndiceDataField("IDLISTA", campos)).SetEnabled(PuedeModificarLista);
  });
}

Frm_LoginV& FrmMvTrakos::LoginV() {
  if (!login_) login_ = std::make_unique<Frm_LoginV>();
  return *login_;
}

FrmTPVEspera& FrmMvTrakos::Espera() {
  if (!espera_) espera_ = std::make_unique<FrmTPVEspera>();
  return *espera_;
}

FrmInputContrasenia& FrmMvTrakos::InputContrasenia() {
  if (!contrasenia_) contrasenia_ = std::make_unique<FrmInputContrasenia>();
  return *contrasenia_;
}

void FrmMvTrakos::CambiaUsuario() {
  Frm_LoginV& login = LoginV();
  login.Show(true);
  if (!login.OK) return;
  DB_Dll& db = gDB();
  std::string linea = PrincipalPDV::LineaConexion(db.gServidor, db.gDBName, Recorta(login.Usuario),
                                                  Recorta(login.Clave));
  login.Clave.clear();
  if (db.gOpenFlag) {
    // The operator's session ends here: its leaving time is written while its
    // connection is still open, so it is kept even when the new session
    // cannot be made and the program ends.
    Pasos::SaltandoFallos("CambiaUsuario")([] { ModGlobal::RegistraEgresoUsuario(); });
    Pasos::SaltandoFallos("CambiaUsuario")([&] { db.gCnn.Close(); });
    db.gOpenFlag = false;
  }
  std::string conexion;
  const bool iniciado = ModGlobal::InicializaSistema(false, linea, conexion, 3);
  linea.clear();
  if (!iniciado) {
    // The session cannot go on without its connection: the program ends.
    Pasos::SaltandoFallos("CambiaUsuario")(
        [&] { ModGlobalFormularios::GuardaValoresFormulario(*this, ""); });
    Hide();
    if (gSalidaPrograma) gSalidaPrograma();
    return;
  }
  gUsuarioConexion = Variant(gDB().gUsuario);
  gPasswordConexion = Variant(gDB().gUserPassWord);
  Pasos p = Pasos::SaltandoFallos("CambiaUsuario");
  p([] { PrincipalPDV::ArmaParametrosConexion(); });
  p([&] {
    Control& barra = Ctrl("sbStatusBar");
    barra.SetPanelText("SERVER", "");
    ModGlobalFormularios::ActualizaBarraEstado(barra, "");
  });
  p([&] { DatosUsuario(); });
}

void FrmMvTrakos::PuntoDeVentaEnEspera() {
  if (!Espera().Bloquea(this)) Comando("CERRAR");
}

bool FrmMvTrakos::Comando(std::string_view palabra) {
  if (IgualesSinCaso(palabra, "CERRAR")) {
    Descarga(modo_descarga::Codigo);
    return true;
  }
  return false;
}

void FrmMvTrakos::Autollamada() {
  Pasos p = Pasos::SaltandoFallos("Autollamada");
  p([] { ModGlobal::ConfirmaTransaccionesPendientes(); });
  p([] {
    ModGlobal::EjecutaConConexion(RutaEjecutable(), gParametrosConexion + " ;@PREVIAINSTANCIA");
  });
}

void FrmMvTrakos::FormUnload(bool& cancelar) {
  Pasos p("Form_Unload", ReportaDB);
  p([] { ModGlobal::ConfirmaTransaccionesPendientes(); });
  p([&] { ModGlobalFormularios::GuardaValoresFormulario(*this, ""); });
  p([&] {
    if (AlLiberar) AlLiberar();
  });
  if (CpteDesdeParametros) {
    p([&] { Hide(); });
    return;
  }
  p([&] {
    if (!ReinicioAutomatico && AlSalir) AlSalir();
  });
  p([] { ModGlobal::FinalizaSistema(); });
  p([&] { Hide(); });
  // Left after an error or not, no window is left: the program ends.
  if (gSalidaPrograma) gSalidaPrograma();
}
