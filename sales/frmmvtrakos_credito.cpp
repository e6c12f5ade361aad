// The credit limit of the customer: overall and for the header's seller, and
// the supervisor's authorisation that lets one voucher go over it when the
// setting PideClave_LimiteCredito asks for a password.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/clave_usuario.h"
#include "session/frminputcontrasenia.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"

using namespace frmmvtrakos_p;

namespace {

// A limit column: Null or empty is no limit (0).
TipoImporte Limite(Recordset& rs, const std::string& columna) {
  return gUtil().TextoAMoneda(Recorta(gUtil().NuloATexto(rs(columna).Value())));
}

std::string PieMensaje(const clsTotales& t) {
  return "\rComprobante Actual:" + t.mTotal.Texto() +
         "\rCobranza Actual:" + t.mTotalCobrado.Texto();
}

}  // namespace

bool FrmMvTrakos::CreditoExcedido(std::string& Cuenta, ChequeoCredito* Chequeo) {
  if (LimiteExcedido) return true;
  if (EsModificacionRemitos) return false;
  // A cash sale to the final consumer gives no credit: there is no limit to exceed.
  if (VentaContado && !Recorta(Cuenta).empty() &&
      IgualesSinCaso(Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal")), Recorta(Cuenta)))
    return false;
  Recordset rs;
  if (!ModGlobalConsultas::BuscaCuentaSucursal("vt_clientes", Cuenta, rs, true, 0)) return false;
  const clsTotales& t = Totales();
  const bool conClave = gPideClaveLimiteCredito;
  SaldoCreditoExcedido = TipoImporte();
  // `avisa` is the answer of the check as the operator is told it; with the
  // password setting that answer stays false, but a limit exceeded without
  // an authorisation for this voucher still refuses it (`excedido`).
  bool avisa = false, excedido = false;
  auto exceso = [&](TipoImporte proyectado, const std::string& mensaje) {
    if (proyectado > SaldoCreditoExcedido) SaldoCreditoExcedido = proyectado;
    if (conClave) {
      if (!Revalidando) Prompt().MsgBox(mensaje, msg::Information, "ATENCIóN!!!");
      const bool autorizado = IgualesSinCaso(Recorta(CuentaCreditoAutorizada), Recorta(Cuenta)) &&
                              !Recorta(CuentaCreditoAutorizada).empty() &&
                              proyectado <= SaldoCreditoAutorizado;
      if (!autorizado) excedido = true;
    } else {
      Prompt().MsgBox(mensaje, msg::Information, "ATENCIóN!!!");
      avisa = excedido = true;
    }
  };

  const TipoImporte limite = Limite(rs, "LIMITE_CREDITO");
  if (Chequeo) Chequeo->Limite = limite;
  if (limite > 0) {
    TipoImporte saldo;
    if (Chequeo && Chequeo->SaldoGeneral) {
      saldo = *Chequeo->SaldoGeneral;
      SaldoCuentaTexto = saldo.Texto();
    } else if (IgualesSinCaso(SaldoCuentaTexto, "No Obtenido")) {
      saldo = ModGlobalConsultas::ObtieneSaldoCuenta(Variant(Cuenta), "");
      SaldoCuentaTexto = saldo.Texto();
    } else {
      saldo = gUtil().TextoAMoneda(SaldoCuentaTexto);
    }
    if (Chequeo) Chequeo->UsadoGeneral = saldo;
    const TipoImporte proyectado = saldo + t.mTotal - t.mTotalCobrado;
    if (proyectado > limite) {
      exceso(proyectado, "Credito Excedido, Limite establecido: " + limite.Texto() +
                             "\r Saldo Actual: " + saldo.Texto() + PieMensaje(t));
    }
  }

  const std::string vendedor = Recorta(TextoCampo("IdVendedor"));
  if (!avisa && !vendedor.empty()) {
    TipoImporte limiteVendedor;
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      if (IgualesSinCaso(Recorta(gUtil().NuloATexto(rs("idvendedor" + n).Value())), vendedor))
        limiteVendedor = Limite(rs, "Limite_Credito" + n);
    }
    if (Chequeo) Chequeo->LimiteVendedor = limiteVendedor;
    if (limiteVendedor > 0) {
      const TipoImporte saldo =
          Chequeo && Chequeo->SaldoVendedor
              ? *Chequeo->SaldoVendedor
              : ModGlobalConsultas::ObtieneSaldoCuenta(Variant(Cuenta), vendedor);
      if (Chequeo) Chequeo->UsadoVendedor = saldo;
      const TipoImporte proyectado = saldo + t.mTotal - t.mTotalCobrado;
      if (proyectado > limiteVendedor) {
        gDisplay().CartelCerrar();
        exceso(proyectado, "Credito Excedido, Limite establecido: " + limiteVendedor.Texto() +
                               (conClave ? "\r Saldo Actual : " : "\r Saldo Actual: ") +
                               saldo.Texto() + " (para el vendedor: " + vendedor + ") " +
                               PieMensaje(t));
      }
    }
  }
  gDB().CierraRecordset(rs);
  if (excedido) LimiteExcedido = true;
  return excedido;
}

bool FrmMvTrakos::AutorizaLimiteCredito(std::string_view Cuenta) {
  const TipoImporte saldo = SaldoCreditoExcedido;
  bool cancelado = false;
  const std::string usuario =
      Recorta(Prompt().InputBox("Crédito excedido: usuario que autoriza el comprobante",
                                "Autorización de Crédito", {}, &cancelado));
  if (cancelado || usuario.empty()) return false;

  FrmInputContrasenia& clave = InputContrasenia();
  clave.Carga();
  clave.Ctrl("ImgCandado").SetVisible(true);
  clave.Ctrl("txtfields").SetText("");
  iIngresarContra = true;
  clave.Show(true);
  iIngresarContra = false;
  if (!clave.iAcepto) return false;

  // Only an administrator's own password authorises, checked as at the
  // sign-in (an earlier form stored again as a hash) on the supervisor's row
  // of this system, another program's row of the name only when this system
  // has none; any other user is a wrong key.
  bool administrador = false;
  std::string nombre, guardada;
  Recordset rs;
  DB_Dll& db = gDB();
  db.AbrirRecordset(ClaveUsuario::ConsultaUsuario(usuario), rs, nullptr, ad::OpenForwardOnly,
                    ad::LockReadOnly);
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    administrador = gUtil().TextoALargo(gUtil().NuloATexto(rs("Administrador").Value())) == 1;
    nombre = Recorta(gUtil().NuloATexto(rs("NOMBRE").Value()));
    guardada = gUtil().NuloATexto(rs("Password").Value());
  }
  db.CierraRecordset(rs);
  const bool correcta = administrador && ClaveUsuario::Comprueba(db, nombre, clave.ClaveIngresada(),
                                                                 guardada, "AutorizaLimiteCredito");
  clave.Ctrl("txtfields").SetText("");
  if (!correcta) {
    Prompt().MsgBox("CLAVE INCORRECTA, INTENTELO NUEVAMENTE", msg::Critical, "ATENCION");
    return false;
  }
  CuentaCreditoAutorizada = Recorta(Cuenta);
  SaldoCreditoAutorizado = saldo;
  UsuarioAutorizaCredito = usuario;
  LimiteExcedido = false;
  return true;
}

bool FrmMvTrakos::CreditoRechazaGrabacion(std::string Cuenta, ChequeoCredito* Chequeo) {
  LimiteExcedido = false;
  if (!CreditoExcedido(Cuenta, Chequeo)) return false;
  if (!gPideClaveLimiteCredito) return true;
  return !AutorizaLimiteCredito(Cuenta);
}
