// Header rules of the field validation: date and postal code, point of sale
// and number, seller, province, sale condition (with its due date and
// surcharge), VAT condition, document number, price class, motive,
// imputation account, document type, deposit, applied voucher and price list.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/grillas_venta.h"
#include "sales/validation/validacion_campo.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"

using namespace validacion_p;

// ---------------------------------------------------------------- date

void ValidacionCampo::ReglaFecha() {
  if (valor_.empty()) {
    // The server's date and time is proposed; the operator confirms it.
    const Fecha ahora = ModGlobal::FechaHoraServidor();
    texto_.SetText(ahora.TextoFechaHora());
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    Rechaza("Debe informar la fecha!!!");
  }
  // The text may not be a date, and fecha is dereferenced below; that is valid only because
  // Rechaza does not return.
  const std::optional<Fecha> fecha = Fecha::Lee(valor_);
  if (!fecha) Rechaza("La Fecha Ingresada no es válida!!!");
  // The period follows the typed date even when the range check then rejects it.
  gPeriodo = ModGlobalConsultas::ObtienePeriodoEjercicio(valor_);
  if (!ast::FechaEnRangoOperativo(*fecha))
    Rechaza("La Fecha Ingresada no esta dentro del Rango Posible");
  const std::string tc = f_.FNTC();
  // Other voucher types need only the range check, and the setting lifts the order check for these
  // too.
  if (!EsUno(tc, {"FC", "NC", "ND", "TK", "TKFC"}) ||
      IgualesSinCaso(ModGlobal::Cfg("NOVALIDARFECHAFACTURA"), "SI"))
    return;
  // Invoices, tickets and notes of one point of sale keep their dates in order.
  const std::string sucursal =
      Ceros(std::to_string(gUtil().TextoALargo(TextoCabecera("SUCURSAL"))), 4);
  Recordset rs;
  // The branch is compared as four digits, so 3 is searched as 0003. Rows come newest first and
  // only the first is read, which gives the latest date of this type at this point of sale.
  gDB().AbrirRecordset("SELECT TOP 10 FECHA FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                           " AND SUCURSAL = " + DB_Dll::SQLValue(sucursal) +
                           " AND  IMPORTE > 0 ORDER BY FECHA DESC",
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  // A look-up that failed proves nothing: the date is not taken unchecked.
  if (rs.State() == ad::StateClosed)
    Rechaza(
        "No se pudo verificar la fecha del comprobante anterior: la fecha no se acepta. "
        "Vuelva a intentarlo.");
  if (!HayFila(rs)) return;
  // The value and its text are taken before the recordset is closed, since the message below still
  // needs them.
  const Variant ultima = rs("FECHA").Value();
  const std::string texto = gUtil().NuloATexto(ultima);
  gDB().CierraRecordset(rs);
  const std::optional<Fecha> cabecera = Fecha::Lee(TextoCabecera("FECHA"));
  // An equal date passes; only an earlier one is rejected.
  if (!texto.empty() && cabecera && ultima.ComoFecha() > *cabecera)
    Rechaza(
        "La fecha del comprobante no puede ser menor a la ingresada en el comprobante anterior (" +
        texto + ")");
}

// ---------------------------------------------------------------- point of sale and number

void ValidacionCampo::ReglaSucursal() {
  if (f_.PEnControladorFiscal) return;
  // Internal numbering overrides whatever was typed, in the box and in valor_ alike, so the checks
  // below see 9999.
  if (f_.NumeracionInterna) {
    texto_.SetText("9999");
    valor_ = "9999";
  }
  if (!valor_.empty()) {
    // Zero is rejected before padding; 3 is then shown as 0003, while valor_ keeps the unpadded
    // text. An empty value skips this and is left to the point-of-sale check.
    if (Plano(valor_) == 0) Rechaza("Debe Informar la sucursal de Comprobante");
    texto_.SetText(Ceros(valor_, 4));
  }
  std::string numero;
  if (!ast::ValidaPuntoVentaCpte(f_.FNTC(), valor_, TextoCabecera("LETRA"), numero, true, ""))
    Rechaza(
        "El punto de venta informado no corresponde con la configuración del comprobante "
        "ingresado.\r\nVerifique las Tablas de Comprobantes");
  // A revalidation keeps the number already in the header.
  if (!f_.Revalidando) FijaCabecera("NUMERO", numero);
}

void ValidacionCampo::ReglaNumero() {
  if (f_.PEnControladorFiscal) return;
  // An electronic voucher shows no number: the authority's comes with it.
  // Without it the voucher cannot be stored: the operator is told that the
  // authority did not answer and may ask again.
  if (f_.esElectronica && EsUno(f_.FNTC(), {"FC", "NC", "ND"})) {
    PideNumeroAfip();
    return;
  }
  if (valor_.empty()) return;
  // When the authority's number is already held, the box is left as it is.
  if (f_.esElectronica && !Recorta(f_.NumeroAfip).empty()) return;
  // 125 becomes 00000125. The zero test comes after the padding, so a rejected zero stays in the
  // box as eight zeros.
  texto_.SetText(Ceros(valor_, 8));
  if (Plano(valor_) == 0) Rechaza("Debe Informar el Numero de Comprobante");
}

// Returns only when NumeroAfip has a value; each retry asks for the number again through
// AsignarNumeroComprobante. Answering anything but yes leaves through Rechaza with an empty
// message, because the operator has just read the reason.
void ValidacionCampo::PideNumeroAfip() {
  while (Recorta(f_.NumeroAfip).empty()) {
    const std::string motivo = Recorta(ModWSFE_Afip::gMensajeErrorAfip);
    const std::string aviso =
        "No se pudo obtener el número del comprobante electrónico: AFIP no responde." +
        (motivo.empty() ? std::string() : "\r\n" + motivo) + "\r\n¿Desea reintentar?";
    if (Prompt().MsgBox(aviso, msg::YesNo | msg::Question, "Aviso al operador!") != msg::Yes)
      Rechaza({});
    f_.AsignarNumeroComprobante(false);
  }
}

// ---------------------------------------------------------------- customer-related codes

void ValidacionCampo::ReglaVendedor() {
  if (!valor_.empty()) {
    // No recordset is passed, as only the existence of the seller matters here.
    if (!BuscaRegistro(gDB(), "V_TA_VENDEDORES", valor_, "IDVENDEDOR", nullptr, 8, {}, true))
      Rechaza("El Vendedor Informado no existe");
    f_.CargarDeposito();
  }
  // The credit is checked even with no seller given; credit notes are exempt, as in the account
  // rule.
  if (!Igual(f_.FNTC(), "NC")) {
    std::string cuenta = TextoCabecera("CUENTA");
    f_.CreditoExcedido(cuenta);
  }
}

void ValidacionCampo::ReglaCondicionVenta() {
  AplicaCondicionVenta();
  if (f_.Revalidando) return;
  // The condition typed decides whether the sale is paid at the counter, as
  // the answer of the list "CONDICION DE VENTA" does: the last one chosen
  // holds, so the same sale is never stored two ways. A condition with days
  // of credit goes to the customer's account, on a cash invoice ("Factura
  // Contado") too; a ticket stays cash whatever condition it shows.
  const std::string tc = f_.FNTC();
  if (Igual(tc, "TK")) {
    f_.VentaContado = true;
    return;
  }
  Recordset& rs = Rs();
  // Rs() still holds the condition row that AplicaCondicionVenta has just used. 0 days makes a
  // counter sale and 30 days a sale on account.
  const std::string dias =
      HayFila(rs) && rs.TieneCampo("CANTIDADDIAS") ? Campo(rs, "CANTIDADDIAS") : std::string();
  f_.VentaContado = gUtil().TextoAEntero(dias) < 1;
}

// Shared by the condition box and the customer load. It looks up the condition in the header,
// shows the due date and applies the surcharge, and it leaves campo_ on IDCOND_CPRA_VTA, so a
// caller that needs another field must restore it.
void ValidacionCampo::AplicaCondicionVenta() {
  Control& vencimiento = f_.Ctrl("lblDescVencimiento");
  // The blank date remains when the voucher date is empty or cannot be read.
  vencimiento.SetCaption(" /  /");
  campo_ = "IDCOND_CPRA_VTA";
  RefrescaTagEditor();
  const std::string fechaTexto = TextoCabecera("FECHA");
  if (!Recorta(fechaTexto).empty()) {
    if (const std::optional<Fecha> fecha = Fecha::Lee(fechaTexto)) {
      // The due date is the voucher date plus the days of credit: the 10th of a 31-day month plus
      // 30 days gives the 9th of the next. Null days give the voucher date itself.
      const Variant dias = Rs()("CANTIDADDIAS").Value();
      vencimiento.SetCaption(
          dias.IsNull()
              ? fechaTexto
              : fecha->AgregaDias(static_cast<int64_t>(Plano(dias.ComoTexto()))).TextoFecha());
    }
  }
  // A revalidation refreshes the due date but leaves the surcharge and the prices alone.
  if (f_.Revalidando) return;
  const std::string recargo = Campo(Rs(), "PORCRECARGO");
  Control& porcentaje = Cabecera("PorcRecargo");
  // Compared as amounts rather than as text, so a mere difference in format does not recalculate
  // the prices.
  if (Importe(recargo) != Importe(porcentaje.Text())) {
    Prompt().MsgBox(
        "Atención, el sistema recalculará los precios, la condicion de venta de este cliente tiene "
        "un recargo del " +
            recargo + " %",
        msg::Information, "Atención");
    // The new surcharge goes into the header before the lines are totalled again.
    porcentaje.SetText(recargo);
    int16_t clase = 0;
    f_.Grillas().TotalizarDetalleArticulos(true, clase, "");
  }
  porcentaje.SetText(recargo);
}

void ValidacionCampo::ReglaCondicionIva() {
  // A change of letter, say from B to A, asks for a new number. With no previous letter there is
  // nothing to compare, so the number stays.
  if (!f_.Revalidando && !f_.LetraAnterior.empty() &&
      !IgualesSinCaso(TextoCabecera("LETRA"), f_.LetraAnterior))
    f_.AsignarNumeroComprobante(false);
  RefrescaTagEditor();
  if (f_.Revalidando) return;
  int16_t clase = 0;
  GrillasVenta& g = f_.Grillas();
  // The VAT condition affects articles, tasks and other concepts alike, so all three grids are
  // totalled again.
  g.TotalizarDetalleArticulos(false, clase, "");
  g.TotalizarDetalleTareas();
  g.TotalizarDetalleOtrosConceptos(f_.CondicionIvaEmpresa, condIvaCliente_);
}

// Checks the typed number against the document type in the header, as the customer load does with
// the number it brings.
void ValidacionCampo::ReglaDocumentoNumero() {
  if (!ModGlobalConsultas::ValidaCuit(valor_, TextoCabecera("DOCUMENTOTIPO")))
    Rechaza("Numero de CUIT/CUIL incorrecto!");
}

void ValidacionCampo::ReglaClasePrecio() {
  const double clase = Plano(valor_);
  if (clase < 0 || clase > 8)
    Rechaza("La Clase de Precio Informada es Incorrecta Debe ser de 1 a 8 o 0 para el costo");
  int16_t entera = Entero16(clase);
  // The first argument asks for the prices to be recalculated. An invoice made from a delivery
  // note always passes false, so the note's prices hold; elsewhere a fresh entry recalculates and
  // a revalidation does not.
  const bool deRemito = Igual(f_.Ctrl("lblTC").Caption(), "RM") && EsUno(f_.FNTC(), {"FC", "FP"});
  f_.Grillas().TotalizarDetalleArticulos(deRemito ? false : !f_.Revalidando, entera, codigoLista_);
}

// ---------------------------------------------------------------- motive and imputation

void ValidacionCampo::ReglaMotivo() {
  RefrescaTagEditor();
  // mensaje_ is handed to the check and carries the reason that RechazaConMensaje shows.
  if (!f_.ValidaImputacionMotivo(valor_, mensaje_)) RechazaConMensaje();
}

void ValidacionCampo::ReglaImputacion() {
  if (valor_.empty()) return;
  DB_Dll& db = gDB();
  // The code is tried first and the optional code second. A match on the optional one puts the
  // account's real code in the box and in valor_, so the permission check below works on that.
  // Either way the checks that follow read the row from Rs().
  if (!db.ExisteEnTabla("MA_CUENTAS", valor_, "CODIGO", &Rs(), DB_Dll::kTexto)) {
    if (!db.ExisteEnTabla("MA_CUENTAS", valor_, "CODIGOOPCIONAL", &Rs(), DB_Dll::kTexto))
      Rechaza("Codigo de Cuenta Inexistente ");
    texto_.SetText(Recorta(Campo(Rs(), "Codigo")));
    valor_ = texto_.Text();
  }
  if (!ModGlobalConsultas::UsuarioHabilitadoCuenta(gUsuarioActual, valor_))
    Rechaza("La Cuenta: " + valor_ + " está reservada.");
  // A heading account only groups others and takes no entries.
  if (Rs()("Titulo").Value().ComoBooleano()) Rechaza("Codigo de Cuenta no Imputable");
  if (!Recorta(Campo(Rs(), "TipoVista")).empty())
    Rechaza(
        "Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser de un Cliente, "
        "Proveedor o de Bancos");
  if (!Recorta(Campo(Rs(), "MedioDePago")).empty())
    Rechaza(
        "Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser utilizada como "
        "medios de pago");
  f_.Ctrl("lblDescImputacion").SetCaption(Campo(Rs(), "Descripcion"));
}

// ---------------------------------------------------------------- deposit and applied voucher

void ValidacionCampo::ReglaDeposito() {
  RefrescaTagEditor();
  // The lines must be updated before DepositoAnterior is overwritten, because the update compares
  // the old deposit with the new one.
  ActualizaDepositoLineas();
  f_.DepositoAnterior = valor_;
}

// Carries a changed deposit to the article lines. Going from 01 to 02 sets 02 on every line with
// an article, whatever deposit that line had. Nothing happens on the first deposit chosen, on an
// unchanged one, or when each line asks for its own.
void ValidacionCampo::ActualizaDepositoLineas() {
  if (Recorta(f_.DepositoAnterior).empty() || Igual(f_.DepositoAnterior, valor_) ||
      f_.PideDepositoLinea)
    return;
  Grilla& g = Articulos();
  // Starts at 1 to leave row 0 untouched; rows without an article are skipped.
  for (int fila = 1; fila < g.Rows(); ++fila)
    if (!Recorta(g.TextMatrix(fila, ColArticulos::IdArticulo)).empty())
      g.SetTextMatrix(fila, ColArticulos::IdDeposito, valor_);
}

void ValidacionCampo::ReglaComprobanteAplicado(int digitos) {
  // With 8 digits, 57 is shown as 00000057; with 0 digits the text stays as typed.
  if (digitos > 0 && !valor_.empty()) texto_.SetText(Ceros(valor_, digitos));
  // The currency is checked before anything is taken from the applied voucher, so a rejection
  // comes before its currency or lines reach this one.
  if (const std::string rechazo = f_.RechazoMonedaDeLaFactura(); !rechazo.empty()) Rechaza(rechazo);
  f_.TomaMonedaDeLaFactura();
  f_.LineasALaFactura();
}

// ---------------------------------------------------------------- price list

void ValidacionCampo::ReglaListaPrecios() {
  if (!valor_.empty()) {
    // The code is completed to 4 characters for the search, and TIPOLISTA limits it to the lists
    // of this kind of voucher.
    const std::string condicion =
        " IDLISTA = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(valor_, 4)) +
        " AND TIPOLISTA = " + DB_Dll::SQLValue(f_.PrefijoTablas);
    if (!BuscaRegistro(gDB(), "V_MA_PRECIOSCAB", valor_, "IdLista", &Rs(), 3, condicion, true))
      Rechaza("La Lista de precios informada no existe!!!");
    const Variant desde = Rs()("VIGENCIADESDE").Value();
    const Variant hasta = Rs()("VIGENCIAHASTA").Value();
    const std::string hoy = ModGlobal::FechaHoraServidor().TextoFechaCorta();
    // A null or empty limit is replaced by today's date, so both the comparison and the message
    // have a text to use.
    const std::string textoDesde =
        desde.IsNull() || gUtil().NuloATexto(desde).empty() ? hoy : gUtil().NuloATexto(desde);
    const std::string textoHasta =
        hasta.IsNull() || gUtil().NuloATexto(hasta).empty() ? hoy : gUtil().NuloATexto(hasta);
    if (!hasta.IsNull()) {
      // A list is valid through the whole of its last day.
      const std::optional<Fecha> d = Fecha::Lee(textoDesde), h = Fecha::Lee(textoHasta);
      // For a list ending on the 31st the limit is midnight at the start of the 1st: it is
      // accepted at 23:59 on the 31st and refused from 00:00. SoloFecha drops the time so that the
      // extra day counts from midnight.
      const bool enPeriodo = d && h && *d <= ModGlobal::FechaHoraServidor() &&
                             h->SoloFecha().AgregaDias(1) > ModGlobal::FechaHoraServidor();
      if (!enPeriodo)
        Rechaza(
            "La lista de precios ingresada no está bajo los períodos de vigencia.\r\nVigencia "
            "Desde: " +
            textoDesde + "\r\n VigenciaHasta: " + textoHasta);
    }
  }
  const std::string aplicado = Recorta(f_.Ctrl("lblTC").Caption());
  const std::string lista = TextoNumero(Plano(valor_));
  // The applied voucher decides what happens to the prices: a delivery note being invoiced keeps
  // them, an NP lets the operator choose, and everything else, including an NP under revalidation,
  // goes through ValidoSiRecalculaArticulos.
  if (Igual(aplicado, "RM") && EsUno(f_.FNTC(), {"FC", "FP"})) {
    f_.Grillas().TotalizarDetalleArticulos(false, clasePrecio_, lista);
  } else if (Igual(aplicado, "NP") && !f_.Revalidando) {
    // Any answer but yes leaves the lines with the prices they have, although the list itself is
    // accepted.
    if (Prompt().MsgBox(
            "Desea que el sistema recalcule los precios en base a la lista seleccionada?",
            msg::YesNo | msg::Question, "Atencion!") == msg::Yes)
      f_.Grillas().TotalizarDetalleArticulos(true, clasePrecio_, lista);
  } else {
    texto_.SetText(valor_);
    f_.ValidoSiRecalculaArticulos(true);
  }
}
