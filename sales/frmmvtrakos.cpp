// The sales screen's life: its events wired to the model, the operator's
// rights, activation, closing, the change of user, the point of sale on
// hold and the restart; see frmmvtrakos.h.
#include "sales/frmmvtrakos.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "platform/cls_controles.h"
#include "platform/cls_dialogo_archivo.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "sales/grillas_venta.h"
#include "session/frm_loginv.h"
#include "session/frminputcontrasenia.h"
#include "session/frmtpvespera.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/principalpdv.h"
#include "voucher/cls_totales.h"

using namespace frmmvtrakos_p;

namespace {

std::function<void()> gSalidaPrograma;

// A right column: Null grants it, else its truth value.
bool Derecho(const Variant& v) { return v.IsNull() || v.ComoBooleano(); }

}  // namespace

Reportador frmmvtrakos_p::ReportadorDB() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return static_cast<int>(gDB().TratamientoErrores(e, botones, rutina));
  };
}

void FrmMvTrakos::FijaSalidaPrograma(std::function<void()> salida) {
  gSalidaPrograma = std::move(salida);
}

FrmMvTrakos::FrmMvTrakos() : Formulario("FrmMvTrakos") {
  ConstruyeControles();
  ConectaEdicionLineas();
  ConectaEntradaRapida();
  ConectaTipoConsulta();
  Kivbar1.Command = [this](std::string& palabra) { Kivbar1_Command(palabra); };
  Load = [this] { FormLoad(); };
  Activate = [this] { FormActivate(); };
  QueryUnload = [this](bool& cancelar, int modo) { FormQueryUnload(cancelar, modo); };
  Unload = [this](bool& cancelar) { FormUnload(cancelar); };
  KeyDown = [this](int& tecla, int shift) { Form_KeyDown(tecla, shift); };
}

FrmMvTrakos::~FrmMvTrakos() = default;

ClsCmnCptesGrillas& FrmMvTrakos::CmnCptes() {
  if (!cmnCptes_) cmnCptes_ = std::make_unique<ClsCmnCptesGrillas>();
  return *cmnCptes_;
}

// The checks read the totals the save command totals with: one object.
clsTotales& FrmMvTrakos::Totales() {
  // The totals work each line in the voucher's currency, as it stands now.
  clsTotales& t = TotalesComando();
  t.MonedaDelComprobante(MonedaCpte);
  return t;
}
GrillasVenta& FrmMvTrakos::Grillas() {
  if (!grillas_) {
    grillas_ = std::make_unique<GrillasVenta>(*this, [this]() -> clsTotales& { return Totales(); });
    grillas_->CargaDeSesion();
    // A line walk validates each line as the program's own re-check.
    grillas_->CampoValida = [this](Control& editor) {
      const bool antes = Revalidando;
      Revalidando = antes || grillas_->Silencioso;
      CampoValida(editor);
      Revalidando = antes;
      grillas_->CampoConError = CampoConError;
    };
  }
  // What the grids read of the form, as it stands now.
  grillas_->CondIvaEmpresa = CondicionIvaEmpresa;
  grillas_->AlicIvaGeneral = AlicuotaIVA;
  grillas_->TipoLista = PrefijoTablas;
  grillas_->MonedaCpte = Recorta(MonedaCpte).empty() ? "1" : Recorta(MonedaCpte);
  grillas_->TipoComprobante = TipoCpteActual;
  return *grillas_;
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
      Ctrl("MnuComprobante6").SetEnabled(cajon.ComoBooleano());
      Ctrl("Image1", 11).SetEnabled(cajon.ComoBooleano());
    });
    p([&] { gCaja = gUtil().NuloATexto(rs("IDCAJA").Value()); });
    p([&] {
      const std::string deposito = gUtil().NuloATexto(rs("IdDeposito").Value());
      if (!deposito.empty()) Campo("IdDeposito").SetText(Recorta(deposito));
    });
  }
  p([&] { db.CierraRecordset(rs); });
  p([&] { Campo("PorcRecargo").SetEnabled(PuedeRecargar); });
  p([&] { PuedeModificarLista = UsuarioModificaListaPrecios(gUsuarioActual); });
  p([&] { Campo("IDLISTA").SetEnabled(PuedeModificarLista); });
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
  // "Salir del Sistema" asks to close the screen; a close that is declined
  // (or refused) leaves the point of sale on hold, never unlocked.
  while (!Espera().Bloquea(this)) {
    Kivbar1.Dispara("CERRAR");
    if (!Cargado()) return;
  }
}

void FrmMvTrakos::FormActivate() {
  Pasos p = Pasos::SaltandoFallos("Form_Activate");
  p([&] { DetalleAplicacion(); });
  if (PrimeraActivacion) {
    PrimeraActivacion = false;
    p([&] { SetFocus(Campo("CUENTA")); });
    p([&] { CampoValida(Campo("CUENTA")); });
  }
  p([&] { SetFocus(Ctrl("TxtAux1")); });
  p([&] { RestauraAnchoColumnas(); });
  p([&] { ModGlobalFormularios::AplicaSkin(*this); });
  p([&] {
    if (Ctrl("chkDatosImg").Value() != 0) FichaArticulo(true);
  });
}

void FrmMvTrakos::Autollamada() {
  Pasos p = Pasos::SaltandoFallos("Autollamada");
  // Open transactions are closed the safe way: a batch stopped before its
  // own COMMIT is rolled back and logged, never committed half-done.
  p([] { ModGlobal::ConfirmaTransaccionesPendientes(); });
  p([&] {
    if (Servicios.FinalizaControladorFiscal) Servicios.FinalizaControladorFiscal();
  });
  // The new copy is not waited for: whether it started or not, this copy
  // closes next.
  p([&] {
    (void)ModGlobal::EjecutaConConexion(RutaEjecutable(),
                                        gParametrosConexion + " ;@PREVIAINSTANCIA");
  });
}

bool FrmMvTrakos::CuentaComprobanteGrabado() {
  ++ComprobantesGrabados;
  if (LimiteFacturasMemoria <= 0 || ComprobantesGrabados != LimiteFacturasMemoria) return false;
  ReinicioAutomatico = true;
  Autollamada();
  Descarga(modo_descarga::Codigo);
  return true;
}

bool FrmMvTrakos::HayLineasCargadas() {
  for (const char* nombre : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"}) {
    Grilla& g = Grid(nombre);
    for (int i = 1; i < g.Rows(); ++i)
      if (!Recorta(g.TextMatrix(i, 0)).empty()) return true;
  }
  return false;
}

void FrmMvTrakos::FormQueryUnload(bool& cancelar, int modo) {
  // Only the operator's close box asks; the program's own ends (a request to
  // end, the restart) have asked already or must not wait on anyone.
  if (modo != modo_descarga::Cerrado || CpteDesdeParametros || !HayLineasCargadas()) return;
  const TipoImporte total = TotalesComando().mTotal;
  if (!gClaveCancelacion.empty() && total > 0 && !ClaveCancelacionAceptada()) {
    cancelar = true;
    return;
  }
  if (!AbandonaCarga()) cancelar = true;
}

void FrmMvTrakos::FormUnload(bool& cancelar) {
  (void)cancelar;  // closing is never refused
  Pasos p("Form_Unload", ReportadorDB());
  p([] { ModGlobal::ConfirmaTransaccionesPendientes(); });
  p([&] { ModGlobalFormularios::GuardaValoresFormulario(*this, ""); });
  p([&] {
    if (AlLiberar) AlLiberar();
  });
  p([&] {
    if (MSComm1.PortOpen()) MSComm1.SetPortOpen(false);
  });
  if (CpteDesdeParametros) {
    p([&] { Hide(); });
    return;
  }
  p([&] {
    if (ReinicioAutomatico) return;
    if (AlSalir) AlSalir();
    if (Servicios.SubeTarjetasEmisores) Servicios.SubeTarjetasEmisores();
  });
  p([] { ModGlobal::FinalizaSistema(); });
  p([&] { Hide(); });
  // Left after an error or not, no window is left: the program ends.
  if (gSalidaPrograma) gSalidaPrograma();
}
