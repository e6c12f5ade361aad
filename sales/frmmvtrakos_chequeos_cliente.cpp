// The customer in the header: the account's data into the header boxes, the
// sale condition of an invoice, the motive's accounts, the pending bonos,
// the descriptions of the coded boxes, and the header of a stored voucher.
#include <cmath>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/lector_conexion.h"

using namespace frmmvtrakos_p;

namespace {

// A column of the row, null-safe and trimmed.
std::string Recortado(Recordset& rs, const char* nombre) {
  return Recorta(gUtil().NuloATexto(rs(nombre).Value()));
}

}  // namespace

// The box CUENTA must already hold the account, because the imputation code is looked up by it and
// not by the row. The row may be an account or one of its branches. The card at the end is built
// from the boxes, so it also shows values that this row did not bring.
void FrmMvTrakos::AsignaDatosclienteTXT(Recordset& LrcsTemp) {
  // A column the row does not have (the branch rows of MA_CUENTASSUC hold
  // only name and address) leaves its box as it was.
  auto copia = [&](const char* campo, const char* columna) {
    // Only a missing column keeps the box; a column that is present but Null empties it.
    if (LrcsTemp.TieneCampo(columna)) Campo(campo).SetText(Recortado(LrcsTemp, columna));
  };
  copia("Nombre", "razon_social");
  // One of the two columns is enough to rewrite the address. "Calle Uno" and "120" give "Calle Uno
  // 120 ", and two empty columns leave only spaces, which is why the card below trims the box
  // before testing it.
  if (LrcsTemp.TieneCampo("Calle") || LrcsTemp.TieneCampo("Numero")) {
    const std::string calle = LrcsTemp.TieneCampo("Calle") ? Recortado(LrcsTemp, "Calle") : "";
    const std::string numero = LrcsTemp.TieneCampo("Numero") ? Recortado(LrcsTemp, "Numero") : "";
    Campo("DOMICILIO").SetText(calle + " " + numero + " ");
  }
  copia("LOCALIDAD", "Localidad");
  copia("CODIGOPOSTAL", "CPostal");
  copia("IDPROVINCIA", "provincia");
  copia("TELEFONO", "Telefono");
  copia("DOCUMENTOTIPO", "documento_tipo");
  copia("DOCUMENTONUMERO", "numero_documento");
  copia("CONDICIONIVA", "Iva");
  // The same box serves both sides: with EsCuentaYOrden it holds the purchase motive, despite its
  // name.
  copia("IdMotivoVta", EsCuentaYOrden ? "IdMotivoCpra" : "IdMotivoVta");
  // The sales price list is the account rule's; a supplier's is its own.
  if (EsCuentaYOrden) copia("IDLISTA", "IdLista");
  Campo("CodigoImputacion")
      .SetText(Recorta(gDB()
                           .DatosTabla("MA_CUENTASADIC", TextoCampo("CUENTA"), "CODIGOIMPUTACION",
                                       "Codigo", DB_Dll::kTexto, {}, true, false)
                           .ComoTexto()));
  copia("CLASEPR", "Clase");
  copia("IDCOND_CPRA_VTA", "IdCOND_CPRA_VTA");
  if (LrcsTemp.TieneCampo("Observaciones")) {
    // Remarks that begin with "*" are a hint for the voucher's remarks.
    const std::string observaciones = Recortado(LrcsTemp, "Observaciones");
    // Three cases: empty remarks clear the box, "*Entregar de tarde" puts "Entregar de tarde" in
    // it, and remarks without the asterisk leave it as it was.
    if (observaciones.empty()) {
      Campo("CONCEPTO").SetText("");
    } else if (observaciones[0] == '*') {
      Campo("CONCEPTO").SetText(observaciones.substr(1));
    }
  }
  copia("RETIBR_IdRetencion", "RETIBR_IdRetencion");
  copia("RETIVA_IdRetencion", "RETIVA_IdRetencion");

  // The customer's card beside the header: name, address, document.
  std::string ficha = Recorta(TextoCampo("Nombre"));
  const std::string domicilio = Recorta(TextoCampo("DOMICILIO"));
  const std::string localidad = Recorta(TextoCampo("LOCALIDAD"));
  // The second line appears when there is an address or a locality, and the dash only with a
  // locality: "Calle Uno 120 - Rosario".
  if (!domicilio.empty() || !localidad.empty())
    ficha += "\r\n" + domicilio + (localidad.empty() ? "" : " - " + localidad);
  const std::string documento = Recorta(TextoCampo("DOCUMENTONUMERO"));
  if (!documento.empty()) ficha += "\r\nCUIT/DNI: " + documento;
  Ctrl("TxtCliente").SetText(ficha.empty() ? "..." : ficha);
}

// Asks whether an invoice is cash or on account and makes the condition box agree. The account's
// own condition is read first, and then only FC, FP and TKFC vouchers with an account other than
// the configured final consumer go on to the menu. A choice also raises CondicionElegidaEnLista,
// which tells the load of a stored voucher not to put its own condition over it.
void FrmMvTrakos::ConfirmaCondicionVenta() {
  DB_Dll& db = gDB();
  const std::string cuenta = Recorta(TextoCampo("CUENTA"));
  Recordset rs;
  // The outer join still returns the account when it has no condition. The condition columns are
  // then Null, and the account counts neither as cash nor as credit.
  db.AbrirRecordset(
      "SELECT     dbo.MA_CUENTASADIC.CODIGO, dbo.V_TA_Cpra_Vta.IDCond_Cpra_Vta, "
      "dbo.V_TA_Cpra_Vta.Descripcion, dbo.V_TA_Cpra_Vta.CantidadDias FROM    "
      "dbo.MA_CUENTASADIC LEFT OUTER JOIN dbo.V_TA_Cpra_Vta ON "
      "dbo.MA_CUENTASADIC.idCond_Cpra_Vta = dbo.V_TA_Cpra_Vta.IDCond_Cpra_Vta WHERE CODIGO=" +
          DB_Dll::SQLValue(cuenta),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  const bool hayCondicion = rs.State() != ad::StateClosed && !rs.Eof();
  const std::string diasMaestro =
      hayCondicion ? gUtil().NuloATexto(rs("cantidaddias").Value()) : std::string();
  // Compared as text because Null days come out as "": an account with no condition must not be
  // taken for one that is cash only.
  const bool contadoEnMaestro = hayCondicion && diasMaestro == "0";
  // The account's own condition, when it gives days of credit.
  const std::string condicionMaestro =
      hayCondicion && gUtil().TextoAEntero(diasMaestro) > 0
          ? Recorta(gUtil().NuloATexto(rs("IDCond_Cpra_Vta").Value()))
          : std::string();
  // The values needed are already copied into strings, so the recordset does not stay open while
  // the menu waits for the operator.
  db.CierraRecordset(rs);

  const std::string tc = FNTC();
  if (!IgualesSinCaso(tc, "FC") && !IgualesSinCaso(tc, "FP") && !IgualesSinCaso(tc, "TKFC")) return;
  if (cuenta.empty()) return;
  // Sales to this account are not asked about, and VentaContado and the condition box keep their
  // values.
  if (IgualesSinCaso(Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal")), cuenta)) return;
  const std::string contado = "C O N T A D O ";
  const std::string corriente = "C U E N T A   C O R R I E N T E ";
  const std::string elegida =
      gConsultas().MenuOpciones("CONDICION DE VENTA", {contado, corriente, "Cancelar"});
  // The answer is compared with the same strings that were offered, so menu and test cannot drift
  // apart if the wording changes.
  if (elegida == contado) {
    VentaContado = true;
  } else if (elegida == corriente) {
    // An account whose own condition has 0 days cannot buy on account: the operator is told, and
    // the sale goes on as cash, not cancelled.
    if (contadoEnMaestro) {
      Prompt().MsgBox(
          "No puede Seleccionar Cta Corriente teniendo informado Contado en el maestro de "
          "clientes",
          msg::Critical | msg::OKOnly, "Aviso al Operador");
      VentaContado = true;
    } else {
      VentaContado = false;
    }
  } else {
    // Cancelling, or any answer other than the two conditions, leaves the sale, the box and the
    // flag unchanged.
    return;
  }
  // The sale condition box says what was chosen, or the sale would be
  // stored under the condition the box kept: cash with days of credit, or
  // on account with none.
  CondicionElegidaEnLista = true;
  // condicionMaestro is empty unless the account's condition gives days of credit, and the cash
  // branch does not use it.
  PoneCondicionVenta(VentaContado, condicionMaestro);
}

// Puts into the box a condition that matches the choice. Cash keeps a condition of no days or
// takes the first one with 0 days; on account prefers the account's own and otherwise takes the
// first credit condition enabled for this side. If the table offers none, the box keeps its code.
void FrmMvTrakos::PoneCondicionVenta(bool contado, const std::string& condicionCuenta) {
  DB_Dll& db = gDB();
  auto diasDe = [&](const std::string& codigo) {
    return gUtil().TextoAEntero(gUtil().NuloATexto(
        db.DatosTabla("V_TA_Cpra_Vta", codigo, "CantidadDias", "IdCond_Cpra_Vta")));
  };
  const std::string actual = Recorta(TextoCampo("IDCOND_CPRA_VTA"));
  std::string condicion;
  // With a 30-day code in the box the test fails and the query picks a cash one; with a 0-day code
  // the box is left alone, even if it is not the first in the table.
  if (contado) {
    // A cash condition already in the box stays; otherwise the first one.
    if (!actual.empty() && diasDe(actual) < 1) return;
    condicion =
        "SELECT IDCond_Cpra_Vta FROM V_TA_Cpra_Vta WHERE CantidadDias = 0 "
        "ORDER BY IDCond_Cpra_Vta";
  } else {
    // The account's own condition goes in without looking at HABILITADOPARA.
    // ConfirmaCondicionVenta has already made sure that it has more than 0 days.
    if (!condicionCuenta.empty()) {
      Campo("IDCOND_CPRA_VTA").SetText(condicionCuenta);
      return;
    }
    // The first condition with days of credit offered for this kind of account.
    condicion =
        "SELECT IDCond_Cpra_Vta FROM V_TA_Cpra_Vta WHERE CantidadDias > 0 AND "
        "(HABILITADOPARA IS NULL OR HABILITADOPARA = '' OR CHARINDEX('" +
        std::string(CuentaEsProveedor ? "C" : "V") +
        "',HABILITADOPARA,1)>0) ORDER BY IDCond_Cpra_Vta";
  }
  // Only the first row is read, so the ORDER BY in both queries decides the result: the lowest
  // code that qualifies.
  Recordset rs;
  db.AbrirRecordset(condicion, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  const std::string codigo = rs.State() != ad::StateClosed && !rs.Eof()
                                 ? Recorta(gUtil().NuloATexto(rs("IDCond_Cpra_Vta").Value()))
                                 : std::string();
  db.CierraRecordset(rs);
  if (!codigo.empty()) Campo("IDCOND_CPRA_VTA").SetText(codigo);
}

// Returns true when the voucher can be posted to accounts, and writes Mensaje only when it returns
// false. Without a motive, a filled CodigoImputacion box is enough; with one, the accounts table
// must have a row for that motive together with the customer's IVA condition, and the imputation
// code is not considered.
bool FrmMvTrakos::ValidaImputacionMotivo(std::string_view Motivo, std::string& Mensaje) {
  const std::string motivo = Recorta(Motivo);
  const char* lado = EsCuentaYOrden ? "Compra" : "Venta";
  if (motivo.empty()) {
    if (!Recorta(TextoCampo("CodigoImputacion")).empty()) return true;
    Mensaje = std::string("Debe Informar el Motivo de ") + lado + " o el Codigo de Imputación";
    return false;
  }
  // Both codes are completed to 4 positions before the query, because the table is searched by
  // exact equality.
  const std::string condicion = gUtil().CompletaCodigo(Recorta(TextoCampo("CONDICIONIVA")), 4);
  const std::string clave = gUtil().CompletaCodigo(motivo, 4);
  const std::string sql =
      EsCuentaYOrden
          ? "SELECT * FROM V_TA_INPUT_COMPRAS WHERE Condiva = " + DB_Dll::SQLValue(condicion) +
                " AND IdMotivoCPRA = " + DB_Dll::SQLValue(clave)
          : "SELECT * FROM V_TA_INPUT_TRAKOS WHERE Condiva = " + DB_Dll::SQLValue(condicion) +
                " AND IdMotivoVta = " + DB_Dll::SQLValue(clave);
  DB_Dll& db = gDB();
  Recordset rs;
  db.AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
  db.CierraRecordset(rs);
  if (hay) return true;
  Mensaje = std::string("No se han informado Cuentas para asignar al Motivo de ") + lado +
            " especificado y la condición de IVA Especificada... -Verifique las Tablas de "
            "Motivos de " +
            lado + "! ";
  return false;
}

// A bono is pending while it has neither TC nor IDCOMPROBANTE. The question appears only if there
// is at least one, and a yes runs the handler of toolbar button 5, as a click would.
void FrmMvTrakos::AvisaBonosPendientes() {
  DB_Dll& db = gDB();
  Recordset rs;
  db.AbrirRecordset(
      "SELECT * FROM V_MV_BONOS WHERE CUENTA = " + DB_Dll::SQLValue(TextoCampo("CUENTA")) +
          " AND TC IS NULL AND IDCOMPROBANTE IS NULL",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
  db.CierraRecordset(rs);
  if (hay && Prompt().MsgBox("Tiene bonos pendientes de facturar.\r\n¿Desea visualizarlos?",
                             msg::YesNo | msg::Question, "Atención") == msg::Yes)
    TbrCargaCpte_ButtonClick(5);
}

// The form's own properties drive the lookup: a label and a box belong together when their
// DataField is equal, the box's Tag names the table and the label's Tag the column to show. A new
// coded box needs these properties set and, if its key column has another name, a case below.
void FrmMvTrakos::VerRelacion() {
  try {
    DB_Dll& db = gDB();
    const std::vector<Control*> cajas = Arreglo("txtfields").Elementos();
    for (Control* etiqueta : Arreglo("lblDesc").Elementos()) {
      for (Control* caja : cajas) {
        const std::string campo = Recorta(caja->DataField());
        const std::string tabla = Recorta(caja->Tag());
        // A box without a field or table, or one tagged FECHA, has no description to look up.
        if (campo.empty() || tabla.empty() || IgualesSinCaso(tabla, "FECHA") ||
            !IgualesSinCaso(Recorta(etiqueta->DataField()), campo))
          continue;
        const std::string codigo = Recorta(caja->Text());
        // An empty code is not an error: the label shows dots and no query is made.
        if (codigo.empty()) {
          etiqueta->SetCaption("...");
          continue;
        }
        // By default the key column has the name of the box's field. Provinces and IVA conditions
        // are keyed by CODIGO, price lists are narrowed to the type in PrefijoTablas, and the
        // motive changes to the purchase table with EsCuentaYOrden.
        std::string buscaEn = tabla;
        std::string columna = campo;
        std::string condicion;
        if (IgualesSinCaso(campo, "idprovincia") || IgualesSinCaso(campo, "Condicioniva")) {
          columna = "CODIGO";
        } else if (IgualesSinCaso(campo, "IdLista")) {
          condicion = " TipoLista = " + DB_Dll::SQLValue(PrefijoTablas) + " ";
        } else if (IgualesSinCaso(campo, "IdMotivoVta") && EsCuentaYOrden) {
          buscaEn = "V_TA_MotivoCpra";
          columna = "IdMotivoCpra";
        }
        const std::string descripcion =
            db.DatosTabla(buscaEn, codigo, Recorta(etiqueta->Tag()), columna, DB_Dll::kTexto,
                          condicion, true, false)
                .ComoTexto();
        etiqueta->SetCaption(TipoOracion(descripcion));
        // A row with a blank description counts as a missing code too. CampoConError is raised
        // here and not cleared, and the loops go on, so two wrong codes give two messages.
        if (descripcion.empty()) {
          CampoConError = true;
          Prompt().MsgBox("Codigo Inexistente, Tabla " + caja->Tag(),
                          msg::Information | msg::OKOnly, "Aviso al operador...");
          // Selects the wrong code in its box so that what is typed next replaces it.
          caja->SetSelStart(0);
          caja->SetSelLength(static_cast<int>(Recorta(caja->Text()).size()));
        }
      }
    }
  } catch (const std::exception&) {
    // Only descriptions: a failure ends the refresh where it stands.
  }
}

// Converts the current row and passes it to the overload that does the work. Without a current row
// an empty FilaDatos is converted instead.
void FrmMvTrakos::AsignaDatosEncabezadoCpte(Recordset& LrcsTemp) {
  AsignaDatosEncabezadoCpte(ComprobanteDeFila(FilaActual(LrcsTemp).value_or(FilaDatos())));
}

// The reader does not touch the connection itself: it runs its queries through this function,
// which copies the rows out before closing the recordset, so the voucher returned does not depend
// on it.
std::optional<Comprobante> FrmMvTrakos::LeeComprobanteGuardado(const std::string& sentencia) {
  const LectorComprobantes lector([](const std::string& s) {
    Recordset rs;
    gDB().AbrirRecordset(s, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    std::vector<FilaDatos> filas = FilasDeRecordset(rs);
    gDB().CierraRecordset(rs);
    return filas;
  });
  return lector.LeeUno(sentencia);
}

// The order matters: account and branch go in and are validated first, which may fill boxes from
// the customer, and the stored values are written over them afterwards. Each write is a step of
// its own. The currency, rate and discounts go to members that the line calculations use, such as
// AsignaRSArtic for the rate.
void FrmMvTrakos::AsignaDatosEncabezadoCpte(const Comprobante& c) {
  Pasos p("AsignaDatosEncabezadoCpte", ReportadorDB());
  auto copia = [&](const char* campo, const std::string& valor) {
    p([&] { Campo(campo).SetText(valor); });
  };
  // Only a column that is not Null replaces the box.
  auto copiaNoNula = [&](const char* campo, const char* columna, const std::string& valor) {
    // The column is named apart from the box because they can differ: the box IdMotivoVta is
    // filled from IdMotivoCpraVta.
    if (c.Nulo(columna)) return false;
    // Set only after the text is in the box, so the result tells whether the copy really happened;
    // the deposit check below depends on it.
    bool copiada = false;
    p([&] {
      Campo(campo).SetText(valor);
      copiada = true;
    });
    return copiada;
  };
  // Only into an empty box.
  auto completa = [&](const char* campo, const std::string& valor) {
    p([&] {
      if (Recorta(TextoCampo(campo)).empty()) Campo(campo).SetText(valor);
    });
  };
  copia("CUENTA", c.Cuenta);
  copia("SucursalCuenta", c.SucursalCuenta);
  // The account and branch are checked as the operator's typing would be
  // (this may fill the customer's data); the stored values then win, but
  // for a sale condition the operator has just chosen in the list.
  CondicionElegidaEnLista = false;
  p([&] { CampoValida(Campo("SucursalCuenta")); });
  copia("Nombre", c.Nombre);
  copia("TELEFONO", c.Telefono);
  copia("DOMICILIO", c.Domicilio);
  copia("LOCALIDAD", c.Localidad);
  copia("CODIGOPOSTAL", c.CodigoPostal);
  copia("IDPROVINCIA", c.IdProvincia);
  copia("NroComprobanteAsociado", c.ComprobanteAsociado);
  copia("CONDICIONIVA", c.CondicionIva);
  // Unlike the values above, the document type and number only fill gaps: what the validation
  // brought from the customer stays.
  completa("DOCUMENTOTIPO", c.DocumentoTipo);
  completa("DOCUMENTONUMERO", c.DocumentoNumero);
  copia("CLASEPR", c.ClasePrecio);
  if (copiaNoNula("IDDEPOSITO", "IdDeposito", c.IdDeposito)) {
    // A deposit of another business unit, or one that no longer exists,
    // gives way to the operator's own.
    p([&] {
      // A deposit found for the voucher's business unit is kept; this return leaves the step, not
      // the method.
      if (ModGlobalConsultas::ObtieneUnidadNegocioDeposito(UnidadNegocioCpte,
                                                           TextoCampo("IDDEPOSITO")))
        return;
      std::string motivo;
      bool modifica = false;
      Campo("IDDEPOSITO")
          .SetText(Recorta(
              ModGlobalConsultas::ObtieneDepositoUsuario(gUsuarioActual, false, motivo, modifica)));
    });
  }
  copiaNoNula("IdMotivoVta", "IdMotivoCpraVta", c.IdMotivo);
  // The flag was cleared just before the validation, so if it is set here, the operator chose a
  // condition during this very load.
  if (!CondicionElegidaEnLista) copiaNoNula("IDCOND_CPRA_VTA", "IdCOND_CPRA_VTA", c.CondicionVenta);
  copiaNoNula("IdVendedor", "IdVendedor", c.IdVendedor);
  copiaNoNula("IDLISTA", "IdLista", c.IdLista);
  // With a single currency, MonedaCpte and CotizacionCpte keep the values they had.
  if (gUsaMultiplesMonedas) {
    MonedaCpte = c.Moneda.empty() ? "1" : c.Moneda;
    CotizacionCpte = c.Cotizacion;
    p([&] {
      // Choosing the entry runs the list's own handling, which shows the
      // rate of the voucher date; the voucher keeps its stored rate.
      const TipoImporte guardada = CotizacionCpte;
      Control& monedas = Ctrl("CmbMoneda");
      // The list must be in the order of the currency numbers, starting at 1: currency 2 is entry
      // 1. With two entries, currency 3 gives index 2 and is refused before anything is selected.
      const long indice = std::lround(gUtil().TextoADoble(MonedaCpte)) - 1;
      if (indice < 0 || indice >= monedas.ListCount())
        throw ErrorEjecucion(380, "Valor de propiedad no válido", "CmbMoneda");
      monedas.SetListIndex(static_cast<int>(indice));
      CotizacionCpte = guardada;
    });
    // The currency of a stored voucher cannot be changed from the list.
    p([&] { Ctrl("CmbMoneda").SetEnabled(false); });
  }
  // The members count from 1 and the array from 0, so discount 1 comes from position 0.
  PorcDescuento1 = c.PorcDescuento[0];
  PorcDescuento2 = c.PorcDescuento[1];
  PorcDescuento3 = c.PorcDescuento[2];
  PorcDescuento4 = c.PorcDescuento[3];
}
