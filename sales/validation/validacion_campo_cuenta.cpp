// The customer account of the voucher (the account box and its branch box)
// and the load of an accepted customer into the header.
#include <string>
#include <utility>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "devices/tooltip.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "sales/frmmvtrakos.h"
#include "sales/validation/validacion_campo.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace validacion_p;

// Accepts the typed account through three look-ups in turn: the customer or supplier view with its
// branch, the chart of accounts, then a document number. A document match writes its account into
// CUENTA and repeats the loop; no match at all ends in the occasional customer. A fresh entry that
// finds an account fills the header through CargaDatosCliente before the voucher detail is opened.
// The steps share the row left in Rs() and rely on Rechaza not returning.
void ValidacionCampo::ReglaCuenta() {
  if (!valor_.empty()) {
    DB_Dll& db = gDB();
    // The check runs again once when a document number found the account.
    for (int pasada = 0;; ++pasada) {
      // A revalidation keeps the mark left by the earlier entry; a fresh entry clears it before
      // the credit is checked again.
      if (!f_.Revalidando) f_.LimiteExcedido = false;
      if (Recorta(TextoCabecera("CUENTA")) == Recorta(f_.CuentaCentroDistribucion))
        Rechaza("Cuenta Reservada para Pedidos de Reposicion y Transferencias");
      // Read from the header on each pass, because a document match has replaced the box content
      // while valor_ still holds what was typed.
      std::string codigo = TextoCabecera("CUENTA");
      const int32_t sucursal = gUtil().TextoALargo(TextoCabecera("SucursalCuenta"));
      // The row found stays in Rs(), and the block check and CargaDatosCliente read it from there,
      // so a step added in between must not reuse that recordset.
      if (ModGlobalConsultas::BuscaCuentaSucursal(f_.VistaCuentas, codigo, Rs(), true, sucursal)) {
        // The code as the account keeps it, whatever case it was typed in.
        const std::string guardado = Recorta(Campo(Rs(), "CODIGO"));
        if (!guardado.empty()) codigo = guardado;
        // Set before the credit check and the customer load, since both treat a supplier
        // differently.
        f_.CuentaEsProveedor = Igual(f_.VistaCuentas, "VT_PROVEEDORES");
        FijaCabecera("CUENTA", codigo);
        if (ModGlobal::TextoABooleano(Campo(Rs(), "BLOQUEO"), true))
          Rechaza("La cuenta " + valor_ + " se encuentra BLOQUEADA.");
        if (!ModGlobalConsultas::UsuarioHabilitadoCuenta(gUsuarioActual, TextoCabecera("CUENTA")))
          Rechaza("La Cuenta: " + TextoCabecera("CUENTA") + " está reservada.");
        if (!Igual(f_.FNTC(), "NC") && !f_.CuentaEsProveedor) {
          if (!f_.Revalidando) f_.SaldoCuentaTexto = "No Obtenido";
          f_.CreditoExcedido(codigo);
        }
        // Revalidation skips the load, so header values changed after the account was entered are
        // not overwritten with the customer's own.
        if (!f_.Revalidando) {
          Tooltip::MuestraAlertasCliente(valor_);
          CargaDatosCliente();
          // CuentaAnterior is the last account this rule accepted. The first account finds it
          // empty and recalculates nothing; moving from one customer to another recalculates the
          // lines, and an error there rejects the change.
          if (!Recorta(f_.CuentaAnterior).empty() &&
              !Igual(TextoCabecera("CUENTA"), f_.CuentaAnterior)) {
            f_.ValidoSiRecalculaArticulos(false);
            if (f_.CampoConError)
              Rechaza("No se puede cambiar el cliente, puede intentarlo nuevamente");
          }
        }
        break;
      }
      // A branch the account does not have is no branch of it.
      if (sucursal >= 1)
        Rechaza("La Sucursal " + std::to_string(sucursal) +
                " de la Cuenta: " + Recorta(TextoCabecera("CUENTA")) + " no existe.");
      // Any account of the chart with additional data.
      Recordset& rs = Rs();
      // Reached only when no branch of 1 or more was given. The inner join leaves out an account
      // that has no row in MA_CUENTASADIC, which then goes on to the document search.
      db.AbrirRecordset(
          "SELECT MA_CUENTAS.*, MA_CUENTASADIC.*,MA_CUENTAS.DESCRIPCION AS  Razon_Social FROM "
          "MA_CUENTAS INNER JOIN  MA_CUENTASADIC ON  MA_CUENTAS.Codigo = MA_CUENTASADIC.Codigo "
          "WHERE MA_CUENTAS.Codigo  = " +
              DB_Dll::SQLValue(codigo),
          rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
      if (HayFila(rs)) {
        const std::string guardado = Recorta(Campo(rs, "CODIGO"));
        if (!guardado.empty()) codigo = guardado;
        // No view tells the kind of account here, so the first digit does: a code starting with 2
        // counts as a supplier unless it is one of the two configured BONOS accounts.
        f_.CuentaEsProveedor = !codigo.empty() && codigo[0] == '2' &&
                               !IgualesSinCaso(codigo, ModGlobal::Cfg("BONOSCuentaADebitar")) &&
                               !IgualesSinCaso(codigo, ModGlobal::Cfg("BONOSCuentaAAcreditar"));
        FijaCabecera("CUENTA", codigo);
        if (ModGlobal::TextoABooleano(Campo(rs, "BLOQUEO"), true))
          Rechaza("La cuenta " + valor_ + " se encuentra BLOQUEADA.");
        if (!ModGlobalConsultas::UsuarioHabilitadoCuenta(gUsuarioActual, TextoCabecera("CUENTA")))
          Rechaza("La Cuenta: " + TextoCabecera("CUENTA") + " está reservada.");
        Tooltip::MuestraAlertasCliente(valor_);
        if (!f_.Revalidando) CargaDatosCliente();
        break;
      }
      // A document number typed in the account box.
      std::string documento = valor_;
      // Only the first pass searches by document. On the second the result is empty, so the loop
      // cannot go round a third time.
      const std::string porDocumento =
          pasada == 0 ? ModGlobalConsultas::BuscaCuentaPorDocumento(documento, true)
                      : std::string();
      FijaCabecera("CUENTA", porDocumento);
      if (!Recorta(porDocumento).empty()) continue;
      // A revalidation must find the account; it never falls through to the occasional customer
      // below.
      if (f_.Revalidando)
        Rechaza(
            "Atención, para que la cuenta sea valida se debe cumplir que:\r\r* La CUENTA existe\r* "
            "La CUENTA es un CLIENTE\r* La cuenta tiene datos adicionales\r\rVerifique los datos y "
            "vuelva a intentarlo!!!");
      // Nothing found: an occasional customer with the typed document.
      FijaCabecera("CUENTA", Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal")));
      FijaCabecera("DOCUMENTONUMERO", valor_);
      f_.MnuCliEventual_Click();
      break;
    }
    // Opening the voucher unticks the exempt boxes; the customer's own
    // exemptions, just loaded, must survive it or its lines would be taxed.
    int exentos[3] = {};
    const char* cajasExentas[3] = {"ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"};
    for (int i = 0; i < 3; ++i) exentos[i] = f_.Ctrl(cajasExentas[i]).Value();
    f_.DetalleOn(true);
    for (int i = 0; i < 3; ++i)
      if (exentos[i] == 1) f_.Ctrl(cajasExentas[i]).SetValue(1);
    if (!f_.Revalidando) {
      // Once an account is accepted its box is locked, unless the setting says it may be changed.
      Cabecera("CUENTA").SetEnabled(
          IgualesSinCaso(ModGlobal::Cfg("ModificaCuentaEnFacturador"), "SI"));
      if (!f_.PedidoExistente) f_.AsignarNumeroComprobante(false);
      // An invoice's customer with advance invoices not yet applied.
      if (f_.Servicios.ConsultaFCAnticipos && !f_.ValidacionSilenciosa && f_.IdFCAnticipo.empty())
        f_.Servicios.ConsultaFCAnticipos(f_, Recorta(TextoCabecera("CUENTA")));
    }
  }
  // Runs for an empty account too, so clearing the box also clears CuentaAnterior. The branch box
  // shares this rule but leaves the previous account as it was.
  if (Igual(campo_, "CUENTA")) {
    f_.CuentaAnterior = TextoCabecera("CUENTA");
    ValidaTipoCpteFiscal();
  }
}

// Copies the customer row that ReglaCuenta left in Rs() into the header and the form, then derives
// the sale condition, exemptions and tags from it. campo_ is saved first because the later steps
// point it at other fields and ReglaCuenta tests it after the return.
void ValidacionCampo::CargaDatosCliente() {
  const std::string campoGuardado = campo_;
  Recordset& rs = Rs();
  const std::string iva = Recorta(Campo(rs, "Iva"));
  // A ticket for a customer who is not a final consumer becomes a ticket-invoice.
  if (Igual(f_.FNTC(), "TK") && iva != "3") {
    Control& tipos = f_.Ctrl("CmbTC");
    for (int i = 0; i < tipos.ListCount(); ++i) {
      const std::string& entrada = tipos.List(i);
      // Entries under four characters are skipped: size() - 4 would wrap round and substr would
      // throw.
      if (entrada.size() >= 4 && Igual(entrada.substr(entrada.size() - 4), "TKFC")) {
        tipos.SetListIndex(i);
        break;
      }
    }
  }
  // Invoicing a delivery note to its own customer keeps what the note put in the header.
  if (Igual(f_.Ctrl("lblTC").Caption(), "RM")) {
    // A recordset of its own, because Rs() still holds the customer row needed below.
    Recordset nota;
    gDB().AbrirRecordset("SELECT TOP 1 Cuenta FROM v_mv_cpte with(nolock)  WHERE TC = 'rm' AND " +
                             std::string("tc = 'RM' and idcomprobante = ") +
                             DB_Dll::SQLValue(Recorta(claveAplicada_)),
                         nota, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    const std::string cuentaNota = HayFila(nota) ? Recorta(Campo(nota, "Cuenta")) : std::string();
    gDB().CierraRecordset(nota);
    // Leaving here needs no restore, as campo_ has not been changed yet.
    if (!cuentaNota.empty() && Igual(cuentaNota, TextoCabecera("CUENTA"))) return;
  }
  f_.AsignaDatosclienteTXT(rs);
  f_.CuentaPrincipalCliente = Campo(rs, "cuentaprincipal");
  f_.DescuentoCliente = Doble(Campo(rs, "Descuento"));
  if (!ModGlobalConsultas::ValidaCuit(TextoCabecera("DOCUMENTONUMERO"),
                                      TextoCabecera("DOCUMENTOTIPO")))
    Rechaza("Numero de CUIT/CUIL incorrecto!\r\nCorrija estos datos y vuelva a intentarlo");
  if (!f_.CuentaEsProveedor) {
    FijaCabecera("IdVendedor", Recorta(Campo(rs, "IdVendedor")));
    f_.CargarDeposito();
    FijaCabecera("IdLista", Recorta(Campo(rs, "IdLista")));
    if (Recorta(TextoCabecera("IdMotivoVta")).empty())
      FijaCabecera("IdMotivoVta", ModGlobal::Cfg("MotivoTrakosDefault"));
    Control& reparto = f_.Ctrl("ChkReparto");
    // A null column leaves the box as it stands, and so does a box that is disabled or hidden.
    const Variant sinOrden = rs("FCC_Sin_OC").Value();
    if (reparto.Enabled() && reparto.Visible() && !sinOrden.IsNull())
      reparto.SetValue(sinOrden.ComoBooleano() ? 1 : 0);
  }
  // Placed after the default motive so that an advance invoice replaces it, even when the header
  // already had one.
  if (!f_.Revalidando && f_.EsFacturaAnticipo)
    FijaCabecera("IdMotivoVta", ModGlobal::Cfg("MotivoTrakosAnticipo"));
  if (Recorta(TextoCabecera("ClasePr")).empty())
    FijaCabecera("ClasePr", ModGlobal::Cfg("ClaseDePrecioDefault"));
  if (Recorta(TextoCabecera("IDCOND_CPRA_VTA")).empty())
    FijaCabecera("IDCOND_CPRA_VTA", ModGlobal::Cfg("CondicionVentaDefault"));
  if (rs("Dada_De_Baja").Value().ComoBooleano())
    Rechaza(
        "La cuenta informada se encuentra cancelada o bloqueada!\r\nCorrija estos datos y vuelva a "
        "intentarlo");
  // Exemptions by kind (a customer of VAT condition 7 is exempt on everything).
  const bool exentoTodo = iva == "7";
  // With condition 7 all three boxes become 1 whatever the columns say; otherwise each box follows
  // its own column.
  const std::pair<const char*, const char*> exenciones[] = {
      {"ChkServiciosExentos", "ExentoIvaServicios"},
      {"ChkInsumosExentos", "ExentoIvaArticulos"},
      {"ChkOtrosExentos", "ExentoIvaOtros"}};
  for (const auto& [caja, columna] : exenciones)
    f_.Ctrl(caja).SetValue(exentoTodo || rs(columna).Value().ComoBooleano() ? 1 : 0);
  f_.ConfirmaCondicionVenta();
  // Last resort when neither the customer, the default nor the confirmation gave a condition, so
  // that AplicaCondicionVenta has a code to look up.
  if (Recorta(TextoCabecera("IDCOND_CPRA_VTA")).empty()) FijaCabecera("IDCOND_CPRA_VTA", "1");
  // Customer columns must be read before AplicaCondicionVenta, which uses the same Rs() for the
  // row of the sale condition.
  f_.LugarEntrega = Campo(rs, "LUGARENTREGA");
  if (f_.LugarEntrega.empty())
    f_.LugarEntrega = TextoCabecera("Domicilio") + " " + TextoCabecera("Localidad");
  AplicaCondicionVenta();
  // RefrescaTagEditor works on the field named by campo_, so each box is made current in turn.
  for (const char* caja : {"IDPROVINCIA", "DOCUMENTOTIPO", "CONDICIONIVA"}) {
    campo_ = Cabecera(caja).DataField();
    RefrescaTagEditor();
  }
  // Comes after the general exemptions because it overrides one of them: here only the VAT
  // condition decides, and 3, 4 or 5 ticks the box.
  if (f_.EsCuentaYOrden)
    f_.Ctrl("ChkOtrosExentos")
        .SetValue(EsUno(TextoCabecera("CONDICIONIVA"), {"5", "4", "3"}) ? 1 : 0);
  campo_ = campoGuardado;
}
