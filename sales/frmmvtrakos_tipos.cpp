// Voucher types of the sales screen: the type list, the stored type code and
// the type marks of the chosen entry, the choice of a type and the opening
// and closing of the voucher body.
#include <string>

#include "data/db_dll.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_controles.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "sales/checks/regla_tipo_comprobante.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;

namespace frmmvtrakos_p {

// Fills the voucher type list and makes the screen follow the entry chosen. An entry is a caption,
// 30 spaces and a code, and the code is read back from its end. FNTC turns that code into the
// stored type and rewrites the form's type marks on the way, so the methods that call it also
// change state. LlenaTiposComprobante, AgregaTiposFiscales and EligePrimerTipo depend on that
// order, because the last one chooses by position. A choice ends in DetalleOn(false), which closes
// the voucher body.
std::string EntradaTipo(std::string_view caption, std::string_view codigo) {
  return std::string(caption) + std::string(30, ' ') + std::string(codigo);
}

// An empty buscado is found in any text.
bool ContieneSinCaso(std::string_view texto, std::string_view buscado) {
  return Mayusculas(texto).find(Mayusculas(buscado)) != std::string::npos;
}

}  // namespace frmmvtrakos_p

namespace {

// The screen code of a list entry: its last four characters, trimmed.
std::string CodigoDeEntrada(const std::string& entrada) {
  // Four characters are the longest code that can be read back: "NCFP" fills them, while "NC"
  // comes with two spaces of the padding, which the trim removes. A longer code would lose its
  // beginning.
  return Recorta(entrada.size() <= 4 ? entrada : entrada.substr(entrada.size() - 4));
}

// The caption of a list entry: its first 30 characters, trimmed.
std::string TituloDeEntrada(const std::string& entrada) { return Recorta(entrada.substr(0, 30)); }

}  // namespace

bool FrmMvTrakos::ExisteTipoComprobante(std::string_view codigo) {
  // A type counts as existing only when its LETRAS is not blank, so a stored row without letters
  // is treated as absent.
  return !Recorta(gDB().DatosTabla("V_TA_CPTE", codigo, "LETRAS", "CODIGO").ComoTexto()).empty();
}

// Builds one of three lists: delivery notes alone, orders alone or the full one. When both marks
// are set, ListaSoloRemitos wins.
void FrmMvTrakos::LlenaTiposComprobante() {
  Control& tc = Ctrl("CmbTC");
  tc.Clear();
  auto agrega = [&](const char* caption, const char* codigo) {
    tc.AddItem(EntradaTipo(caption, codigo));
  };
  if (ListaSoloRemitos) {
    agrega(CfgSi("UsaRemitoTransporte") ? "Remito Transporte" : "Remito",
           CfgSi("UsaRemitoTransporte") ? "RM-T" : "RM");
  } else if (ListaSoloPedidos) {
    if (ExisteTipoComprobante("NP")) agrega("Nota de Pedidos", "NP");
  } else {
    agrega("Factura", "FC");
    agrega("Factura Contado", "FC-C");
    if (CfgSi("UsaFacturaProformaAnticipo")) agrega("Factura de Anticipo", "FC-A");
    if (CfgSi("UsaFacturaYRemito")) agrega("Factura y Remito", gMaderera ? "RM-F" : "FC-R");
    agrega("Nota de Crédito", "NC");
    agrega("Nota de Débito", "ND");
    if (CfgSi("UsaRemitoTransporte")) {
      agrega("Remito Transporte", "RM-T");
    } else {
      agrega("Remito", "RM");
    }
    if (CfgSi("UsaRemitoContado")) agrega("Remito Contado", "RM-C");
    if (ExisteTipoComprobante("NP")) agrega("Nota de Pedidos", "NP");
    if (gUsaFacturaProforma && ExisteTipoComprobante("FP")) {
      agrega("Factura Proforma", "FP");
      // Index 2 is FP in MnuComprobante1_Click, so the menu entry and the picture button are
      // enabled together with the list entry they look for.
      Ctrl("MnuComprobante1", 2).SetEnabled(true);
      Ctrl("Image1", 2).SetEnabled(true);
      if (CfgSi("UsaFacturaProformaContado")) agrega("Factura Proforma Contado", "FP-C");
    }
    if (gUsaFacturaProforma && ExisteTipoComprobante("NCFP"))
      agrega("Nota de Crédito Proforma", "NCFP");
    // This entry shares the code FC with the plain invoice, so searches by code stop at "Factura".
    // DetalleAplicacion tells it apart by its caption; changing the text here means changing it
    // there, within the 30 characters that are compared.
    agrega("Factura por Cuenta y Orden", "FC");
  }
  // The electronic types also join the orders-only list; only the delivery-note list goes without
  // them.
  if (CfgSi("USAFCELECTRONICA") && !ListaSoloRemitos) {
    agrega("E-Factura", "EFC");
    agrega("E-Nota de Débito", "END");
    agrega("E-Nota de Crédito", "ENC");
    if (!CfgRecortado("PV_eFacturaCredito").empty()) {
      agrega("E-Factura de Crédito Electronica MiPyMEs", "EFCE");
      agrega("E-Nota de Débito Electronica MiPyMEs", "ENDE");
      agrega("E-Nota de Crédito Electronica MiPyMEs", "ENCE");
    }
  }
}

// Must run after LlenaTiposComprobante, which empties the list. TK goes in before TKFC, and
// EligePrimerTipo counts on both being at the end.
void FrmMvTrakos::AgregaTiposFiscales() {
  Control& tc = Ctrl("CmbTC");
  if (!UsaImpresorFiscal || ListaSoloRemitos) return;
  if (ExisteTipoComprobante("TK")) tc.AddItem(EntradaTipo("Ticket", "TK"));
  if (ExisteTipoComprobante("TKFC")) tc.AddItem(EntradaTipo("Ticket Factura", "TKFC"));
}

void FrmMvTrakos::EligePrimerTipo() {
  Control& tc = Ctrl("CmbTC");
  if (tc.ListCount() == 0) {
    // Nothing to choose: the start-up's error block tells the operator.
    throw ErrorEjecucion(380, "No hay tipos de comprobante habilitados para esta terminal",
                         "FrmMvTrakos");
  }
  tc.SetListIndex(0);
  int indice = 0;
  if (!UsaImpresorFiscal || ListaSoloRemitos) {
    // Without a fiscal printer the second entry is preferred, which in the full list is "Factura
    // Contado"; a list of one entry keeps index 0.
    indice = tc.ListCount() >= 2 ? 1 : 0;
  } else {
    // The fiscal types are the last ones added. With 14 entries ending in TK and TKFC, 14 - 2
    // gives index 12, the ticket; without TK the last entry is taken.
    indice = ExisteTipoComprobante("TK") ? tc.ListCount() - 2 : tc.ListCount() - 1;
  }
  if (indice != tc.ListIndex()) tc.SetListIndex(indice);
}

// Gives the code as the list holds it, such as "FC-C", which FNTC turns into the stored type. With
// nothing selected it gives an empty text.
std::string FrmMvTrakos::CodigoPantalla() const {
  const Control& tc = Ctrl("CmbTC");
  const int i = tc.ListIndex();
  return i < 0 ? std::string() : CodigoDeEntrada(tc.List(i));
}

// More than a look-up: each call rewrites the type marks and may also write the branch box and the
// electronic point. The settings are gathered inside a function handed to the rule, which leaves
// it to the rule whether they are read at all.
std::string FrmMvTrakos::FNTC() {
  const ReglaTipoComprobante::Decision d = ReglaTipoComprobante::Decide(CodigoPantalla(), [] {
    DB_Dll& db = gDB();
    ReglaTipoComprobante::AjustesPuntoVenta a;
    a.UnidadUsaEfc = ModGlobal::TextoABooleano(
        db.DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "Usaefc", "Codigo").ComoTexto(), false);
    if (a.UnidadUsaEfc)
      a.UnidadPdv =
          db.DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "PDV", "Codigo").ComoTexto();
    a.DelEquipo = CfgRecortado("PV_eFactura_" + gEquipo().NombrePC());
    a.General = CfgRecortado("PV_eFactura");
    a.Credito = CfgRecortado("PV_eFacturaCredito");
    return a;
  });
  NumeracionInterna = d.NumeracionInterna;
  EsFacturaContado = d.EsFacturaContado;
  EsFacturaYRemito = d.EsFacturaYRemito;
  EsFacturaAnticipo = d.EsFacturaAnticipo;
  EsRemitoTransporte = d.EsRemitoTransporte;
  // Raised here but not lowered: a later type that is no cash sale leaves VentaContado as it was.
  if (d.VentaContado) VentaContado = true;
  // Internal numbering puts 9999 in the branch box. The electronic point is written to the same
  // box further down, so it would prevail if a type had both.
  if (d.NumeracionInterna) Campo("SUCURSAL").SetText("9999");
  // The electronic kind stays from the electronic type chosen last.
  if (d.Electronico) {
    esFacturaCreditoElectronica = d.FacturaCredito;
    PuntoVentaElectronico = d.PuntoVenta;
  }
  // Unlike the kind and the point above, this mark is stored on every call, so it falls back to
  // false as soon as the type chosen is not electronic.
  esElectronica = d.EsElectronica;
  if (d.EsElectronica) {
    PuntoVentaAsignado = d.PuntoVenta;
    Campo("Sucursal").SetText(PuntoVentaAsignado);
  }
  return d.TC;
}

// The first match wins. An unknown code also gives 0, so the result does not tell whether the type
// is on the list.
int FrmMvTrakos::ObtieneIndexTC(std::string_view TcDefault) const {
  const Control& tc = Ctrl("CmbTC");
  for (int i = 0; i < tc.ListCount(); ++i) {
    if (IgualesSinCaso(CodigoDeEntrada(Mayusculas(tc.List(i))), Recorta(TcDefault))) return i;
  }
  return 0;
}

// Tells whether a voucher of this type takes goods out of stock. RM does, NC, NCFP and NP do not,
// and an invoice or ticket depends on what is applied to it: with an RM applied and
// DescargaStockRemitos on it answers false, with the setting off it answers true.
bool FrmMvTrakos::EsEgresoStock(std::string_view TC) {
  const std::string tc = Mayusculas(Recorta(TC));
  if (tc == "RM") return true;
  if (tc == "NCFP" || tc == "NC" || tc == "NP") return false;
  if (tc == "FC" || tc == "TK" || tc == "TKFC") {
    // One filled box out of the three is enough to count as an applied voucher.
    const bool aplicado =
        !Recorta(TextoCampo("AP_SUCURSAL") + TextoCampo("AP_NUMERO") + TextoCampo("AP_LETRA"))
             .empty();
    const std::string tipoAplicado = Mayusculas(Recorta(Ctrl("lblTC").Caption()));
    // The argument selects this branch, but the exceptions look at the type chosen on the screen,
    // which may be another one.
    const std::string actual = FNTC();
    const bool comoFactura = actual == "FC" || actual == "TKFC" || actual == "TK" || actual == "FP";
    if (aplicado && tipoAplicado == "OT" && comoFactura) return false;
    if (aplicado && tipoAplicado == "RM" && comoFactura && CfgSi("DescargaStockRemitos"))
      return false;
    return true;
  }
  return true;
}

// Refits the screen to the new type. FNTC has to run before the number and the print button are
// handled, since both go by the type and the marks it leaves.
void FrmMvTrakos::CmbTC_Click() {
  Kivbar1.SetPropiedad(5, false);
  DetalleAplicacion();
  const std::string codigo = FNTC();
  QuitaAplicadoQueElTipoNoLleva();
  // The authority numbers each type, letter and point of sale apart: a
  // number held for the type left behind is no number of this one.
  if (!NumeroAfip.empty()) {
    NumeroAfip.clear();
    // A new number is asked for only if one was held before and the new type is an electronic FC,
    // NC or ND; otherwise the number stays empty.
    if (esElectronica && (codigo == "FC" || codigo == "NC" || codigo == "ND"))
      AsignarNumeroComprobante(false);
  }
  Control& imp = Ctrl("TbarImp");
  // The print choice is kept for each user key and stored type. Only a value of 1 presses the
  // button.
  const std::string valor =
      gIni().LeeValor(ModGlobal::kArchivoIni, gClavePCUsuario + "ImpresionTrakos", codigo, "");
  imp.Buttons()[0].Value = Numero(valor) == 1 ? 1 : 0;
  imp.Refresh();
  const Control& tc = Ctrl("CmbTC");
  const std::string entrada = tc.ListIndex() >= 0 ? tc.List(tc.ListIndex()) : std::string();
  // Taking four characters off the end removes the code, and for a short one part of the padding
  // as well: "RM" goes with two spaces. The trim clears the rest and leaves the caption.
  SetCaption("Carga de Comprobantes" + std::string(25, ' ') +
             Mayusculas(Recorta(entrada.size() > 4 ? entrada.substr(0, entrada.size() - 4) : "")));
  DetalleOn(false);
}

void FrmMvTrakos::CmbTC_KeyDown(int& KeyCode, int) {
  if (KeyCode == tecla::Enter) {
    gControles().PasaFoco(tecla::Enter, *this);
  } else if (KeyCode == tecla::Delete || KeyCode == tecla::Back) {
    // Keeps the entry from being edited: the deleting keys act as a left arrow, and any other key
    // outside the run of arrow codes is cancelled with 0.
    KeyCode = tecla::Left;
  } else if (KeyCode < tecla::Left || KeyCode > tecla::Down) {
    KeyCode = 0;
  }
  DetalleAplicacion();
}

// Chooses a type by its menu or button index and prepares the account for it. With index 3 over a
// shown invoice it also rebuilds the screen as that invoice's credit note. The shown type, key and
// account are read at the start because the later steps overwrite those boxes.
void FrmMvTrakos::MnuComprobante1_Click(int Index) {
  Pasos p = Pasos::SaltandoFallos("MnuComprobante1_Click");
  static const char* const kCodigos[] = {"TK", "TKFC", "FP", "NC", "FC-C", "EFC"};
  Control& cuenta = Campo("CUENTA");
  // A stored invoice shown on the screen and turned into a credit note: the
  // note keeps its account, names it in its "Aplicacion" boxes and is made
  // of what is left to credit of it, as a note's screen that names it.
  const std::string mostrado = Mayusculas(Recorta(Ctrl("lblTC").Caption()));
  const std::string factura = Recorta(TextoCampo("AP_SUCURSAL")) +
                              Recorta(TextoCampo("AP_NUMERO")) + Recorta(TextoCampo("AP_LETRA"));
  // The 13 characters are a complete key, 4 of branch, 8 of number and 1 of letter; the cuts near
  // the end of the method rely on that length.
  const bool deFactura =
      Index == 3 && CpteDesdeParametros && factura.size() == 13 &&
      (mostrado == "FC" || mostrado == "TK" || mostrado == "TKFC" || mostrado == "FP") &&
      IgualesSinCaso(mostrado, Recorta(ParamTC)) && Servicios.AsignarDatosComprobante;
  const std::string cuentaFactura = deFactura ? TextoCampo("CUENTA") : std::string();
  if (Index >= 0 && Index <= 5) {
    p([&] {
      Control& tc = Ctrl("CmbTC");
      // If the code is not on the list the selection stays as it was, and the steps that follow
      // work with whatever type FNTC then reports.
      for (int i = 0; i < tc.ListCount(); ++i) {
        if (IgualesSinCaso(CodigoDeEntrada(tc.List(i)), kCodigos[Index])) {
          tc.SetListIndex(i);
          break;
        }
      }
    });
    p([&] { DetalleAplicacion(); });
    std::string codigo;
    p([&] { codigo = FNTC(); });
    p([&] { QuitaAplicadoQueElTipoNoLleva(); });
    p([&] {
      // There is no opposite case here because DetalleAplicacion, run just before, enables the box
      // for every type but TK.
      if (codigo == "TK") cuenta.SetEnabled(false);
    });
    p([&] {
      if (cuenta.Enabled()) SetFocus(cuenta);
    });
    if (codigo == "FP" || codigo == "TKFC" || codigo == "RM") {
      p([&] {
        SetFocus(cuenta);
        cuenta.SetCausesValidation(false);
        Kivbar1.SetPropiedad(5, true);
        // CmdConsultar is pointed at the account through ControlActivo. The text is emptied first,
        // so an account filled in by DetalleAplicacion does not stay for these types.
        ControlActivo = &cuenta;
        cuenta.SetText("");
        CmdConsultar();
      });
    } else {
      p([&] {
        // The invoice's account goes back in before the validation, which then works on it and not
        // on an account left by the change of type.
        if (deFactura) cuenta.SetText(cuentaFactura);
      });
      p([&] { CampoValida(cuenta); });
    }
  }
  // The type is asked for again, because the list may have had no NC entry; in that case the
  // invoice is not loaded.
  if (deFactura && FNTC() == "NC") {
    p([&] {
      InicializaGrids("");
      Servicios.AsignarDatosComprobante(*this, mostrado, factura);
    });
    p([&] {
      // Written after the load, as the steps since the start may have emptied or changed these
      // boxes. "000100001234A" is put back as 0001, 00001234 and A.
      Ctrl("lblTC").SetCaption(mostrado);
      Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      Campo("AP_LETRA").SetText(factura.substr(12, 1));
    });
  }
  p([&] { SetFocus(Ctrl("TxtAux1")); });
}

// Clears the applied voucher when the type now chosen cannot carry it, and tells the operator.
// With the three boxes empty it ends at once, without a message.
void FrmMvTrakos::QuitaAplicadoQueElTipoNoLleva() {
  ReglaNotaAplicada::Datos aplicado;
  aplicado.Sucursal = Recorta(TextoCampo("AP_SUCURSAL"));
  aplicado.Numero = Recorta(TextoCampo("AP_NUMERO"));
  aplicado.Letra = Recorta(TextoCampo("AP_LETRA"));
  if ((aplicado.Sucursal + aplicado.Numero + aplicado.Letra).empty()) return;
  // A key typed in a note's boxes shows no type: it is an invoice when it
  // names a stored one of the account, as the note's save reads it.
  aplicado.TC = "NC";
  aplicado.TipoAplicado = Recorta(Ctrl("lblTC").Caption());
  aplicado.Cuenta = TextoCampo("CUENTA");
  const std::string tipo = ReglaNotaAplicada(ContextoDeLaSesion()).TipoAplicado(aplicado);
  if (ReglaTipoComprobante::PuedeLlevarAplicado(FNTC(), tipo)) return;
  // The message below can still name the voucher because aplicado holds copies of the boxes
  // emptied here.
  for (const char* c : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"}) Campo(c).SetText("");
  Ctrl("lblTC").SetCaption("...");
  const Control& lista = Ctrl("CmbTC");
  const std::string entrada = lista.ListIndex() >= 0 ? lista.List(lista.ListIndex()) : "";
  Prompt().MsgBox("El comprobante " + Recorta(tipo) + " " + aplicado.Sucursal + "-" +
                      aplicado.Numero + " " + aplicado.Letra + " no puede quedar asociado a " +
                      TituloDeEntrada(entrada) + ": se quitó del comprobante.",
                  msg::Information, "Aviso al Operador");
}

// The parameter reads the other way round: true opens the body for entry and locks the type list,
// false closes the body and frees the list. The steps go from the general to the particular, so
// moving one up can let a wider setting undo it.
void FrmMvTrakos::DetalleOn(bool Off) {
  ArregloControles cajas = Arreglo("txtfields");
  if (Off) {
    Kivbar1.SetPropiedad(4, true);
    // The whole array is set first and single fields afterwards, so the date and the payment
    // condition stay open even when EncabezadoBloqueado closes the header.
    for (Control* c : cajas.Elementos()) c->SetEnabled(!EncabezadoBloqueado);
    Kivbar1.SetPropiedad(8, false);
    // A stored order others applied is only looked at: no save.
    Kivbar1.SetPropiedad(1, !CpteSoloLectura);
    Kivbar1.SetPropiedad(7, false);
    Kivbar1.SetPropiedad(3, true);
    Kivbar1.SetPropiedad(2, false);
    Campo("Fecha").SetEnabled(true);
    Campo("IdCond_Cpra_Vta").SetEnabled(true);
  } else {
    for (Control* c : cajas.Elementos()) c->SetEnabled(false);
    Ctrl("FrmEnc").SetEnabled(true);
    Campo("CUENTA").SetEnabled(false);
    Kivbar1.SetPropiedad(8, true);
    Kivbar1.SetPropiedad(7, false);
    Kivbar1.SetPropiedad(3, false);
    Kivbar1.SetPropiedad(1, false);
    Kivbar1.SetPropiedad(2, true);
  }
  // The type can be changed only while the body is closed. With EsComodato the list is left in the
  // state it had.
  if (!EsComodato) Ctrl("CmbTC").SetEnabled(!Off);
  Control& carga = Ctrl("TbrCargaCpte");
  carga.SetEnabled(Off);
  Ctrl("TbarImp").SetEnabled(Off);
  Kivbar1.SetPropiedad(6, true);
  const std::string tc = FNTC();
  for (const char* campo : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"}) {
    Campo(campo).SetEnabled(tc != "FC");
  }
  std::vector<BotonBarra>& b = carga.Buttons();
  carga.SetVisible(tc == "NP" || tc == "TKFC" || tc == "RM" || tc == "FP" || tc == "FC");
  // The buttons count from 0. Buttons 4 and 5 are hidden for every type, and the FC branch shows
  // them again.
  b[4].Visible = b[5].Visible = false;
  if (tc == "RM") {
    b[1].Visible = b[2].Visible = false;
  } else if (tc == "FC") {
    // The second test matters when no distribution account is set: an empty one would equal an
    // empty CUENTA box and hide button 3.
    if (IgualesSinCaso(TextoCampo("CUENTA"), CuentaCentroDistribucion) &&
        !CuentaCentroDistribucion.empty())
      b[3].Visible = false;
    b[4].Visible = b[5].Visible = true;
  } else if (tc == "NP") {
    b[1].Visible = b[2].Visible = b[3].Visible = false;
  } else {
    b[2].Visible = b[3].Visible = true;
  }
  // Has to come after the choices by type, which it overrides: the bar is shown and enabled even
  // with the body closed, and buttons 0 to 3 are hidden.
  if (EsCuentaYOrden) {
    carga.SetVisible(true).SetEnabled(true);
    b[4].Visible = true;
    b[0].Visible = b[1].Visible = b[2].Visible = b[3].Visible = false;
  }
  carga.Refresh();
  Ctrl("FrmDetalle").SetEnabled(Off);
  Ctrl("FrmObserv").SetEnabled(Off);
  Campo("Concepto").SetEnabled(true);
  // The three marks start from 0 on each call, so one changed by hand does not outlast it. FP and
  // NCFP then set all three unless ProformaRobaIva is on.
  Ctrl("ChkServiciosExentos").SetValue(0);
  Ctrl("ChkInsumosExentos").SetValue(0);
  Ctrl("ChkOtrosExentos").SetValue(0);
  if ((tc == "NCFP" || tc == "FP") && !ProformaRobaIva) {
    Ctrl("ChkServiciosExentos").SetValue(1);
    Ctrl("ChkInsumosExentos").SetValue(1);
    Ctrl("ChkOtrosExentos").SetValue(1);
  }
  if (EsFacturaAnticipo) {
    carga.SetVisible(false);
    MuestraSolapas(false, false, true);
  } else {
    MuestraSolapas(SolapaServiciosVisible, SolapaArticulosVisible, SolapaOConceptosVisible);
  }
  // These three follow the rights alone, with the body open or closed.
  Campo("PorcRecargo").SetEnabled(PuedeRecargar);
  Campo("CLASEPR").SetEnabled(gModificaCPrecioV);
  Campo("IDLISTA").SetEnabled(PuedeModificarLista);
  // Closed at the end because the loop over the fields may have enabled it; FNTC writes this box
  // itself.
  Campo("SUCURSAL").SetEnabled(false);
}

// Fits the header to the chosen type and can be run again without harm to a typed account, since
// an account is filled in only while the box counts as empty.
void FrmMvTrakos::DetalleAplicacion() {
  const std::string tc = FNTC();
  Control& cuenta = Campo("CUENTA");
  const std::string consumidorFinal = CfgRecortado("CuentaConsunmidorFinal");
  // The customers' title shown in the box counts as empty, just as a blank does.
  auto cuentaVacia = [&] {
    const std::string t = Recorta(cuenta.Text());
    return t.empty() || IgualesSinCaso(t, Recorta(gTituloClientes));
  };
  Control* titulo = nullptr;
  for (Control* l : Arreglo("LblTitulo").Elementos()) {
    if (IgualesSinCaso(l->DataField(), "Aplicacion")) titulo = l;
  }
  if (tc == "TK" || tc == "TKFC" || tc == "FP" || tc == "FC") {
    if (titulo) titulo->SetCaption("Cpte Asoc.");
    Ctrl("lblTC").SetVisible(true);
    // A ticket is always a cash sale here, while TKFC and FC are one only when EsFacturaContado is
    // set, so the FNTC call at the top has to come first.
    const bool contado = tc == "TK" || ((tc == "TKFC" || tc == "FC") && EsFacturaContado);
    if (contado && cuentaVacia()) cuenta.SetText(consumidorFinal);
  } else {
    if (titulo) titulo->SetCaption("Aplicacion");
    Ctrl("lblTC").SetVisible(false);
  }
  if (!consumidorFinal.empty() && cuentaVacia()) cuenta.SetText(consumidorFinal);
  if (tc == "FP" && !ProformaRobaIva) {
    Ctrl("ChkServiciosExentos").SetValue(1);
    Ctrl("ChkInsumosExentos").SetValue(1);
    Ctrl("ChkOtrosExentos").SetValue(1);
  }
  Control& reparto = Ctrl("ChkReparto");
  // FijarEgresoPorReparto ticks the mark and locks it; without that setting the operator's value
  // is kept. When the type takes no stock or the module is off, the mark is cleared before it is
  // hidden, so no unseen tick remains.
  if (EsEgresoStock(tc) && CfgSi("UsaModuloRepartos")) {
    reparto.SetVisible(true);
    if (CfgSi("FijarEgresoPorReparto")) {
      reparto.SetValue(1);
      reparto.SetEnabled(false);
    } else {
      reparto.SetEnabled(true);
    }
  } else {
    reparto.SetValue(0);
    reparto.SetVisible(false);
  }
  // 18 and 21 are the lengths of the two words, so the parameter has to begin with one of them. In
  // that case the account view and the tables below are left as they were.
  const bool proveedores =
      ContieneSinCaso(gParametroAdicional.substr(0, 18), "DebitosProveedores") ||
      ContieneSinCaso(gParametroAdicional.substr(0, 21), "DevolucionProveedores");
  if (!proveedores) {
    const Control& lista = Ctrl("CmbTC");
    const std::string entrada = lista.ListIndex() >= 0 ? lista.List(lista.ListIndex()) : "";
    // The code alone cannot decide, as two entries carry FC, so the caption is compared too. A
    // match turns the screen from the customers' view and tables to the suppliers'.
    EsCuentaYOrden =
        tc == "FC" && IgualesSinCaso(TituloDeEntrada(entrada), "Factura por Cuenta y Orden");
    VistaCuentas = EsCuentaYOrden ? "VT_Proveedores" : "VT_Clientes";
    PrefijoTablas = EsCuentaYOrden ? "C" : "V";
    TablaMotivos = EsCuentaYOrden ? "V_TA_MotivoCpra" : "V_TA_MotivoVta";
  }
  // The bar is hidden until DetalleOn decides by type whether to show it, so in CmbTC_Click that
  // call has to come after this one.
  Ctrl("TbrCargaCpte").SetVisible(false);
  if (tc != "TK") {
    cuenta.SetEnabled(true);
  } else if (cuentaVacia()) {
    cuenta.SetText(consumidorFinal);
  }
}
