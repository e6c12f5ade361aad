// FrmMvTrakos: the linked voucher of the save command. An invoice with
// delivery note ("FC-R") or a delivery note with invoice ("RM-F"), once
// stored, offers its counterpart: the delivery note of the invoice from the
// lines still on the screen or, in a timber trade (MADERERA), the invoice of
// the delivery note from its stored lines. The counterpart is applied to the
// voucher really stored: after a renumbering that is the number taken, not
// the one the header showed before the totals.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

using namespace frmmvtrakos_p;

bool FrmMvTrakos::PreparaVinculado(const std::string& tcGuardado,
                                   const std::string& claveGuardada) {
  const std::string pregunta =
      gMaderera ? "Se genera la Factura del Remito " : "Se genera el Remito de la Factura ";
  if (Prompt().MsgBox(pregunta + claveGuardada + "\r\n-Confirma...", msg::YesNo | msg::Question,
                      "Atención!") != msg::Yes)
    return false;

  // The print switch keeps the state it had for the stored voucher.
  Control& imprimir = Ctrl("TbarImp");
  const int impresion = imprimir.Buttons()[0].Value;

  const std::string entrada =
      gMaderera ? EntradaTipo("Factura", "FC") : EntradaTipo("Remito", "RM");
  Control& tipos = Ctrl("CmbTC");
  for (int i = 0; i < tipos.ListCount(); ++i)
    if (tipos.List(i) == entrada) {
      tipos.SetListIndex(i);
      break;
    }
  Revalidando = false;
  CampoValida(Campo("CUENTA"));
  Campo("AP_SUCURSAL").SetText(claveGuardada.substr(0, 4));
  Campo("AP_NUMERO").SetText(claveGuardada.substr(4, 8));
  Campo("AP_LETRA").SetText(claveGuardada.substr(12, 1));
  Campo("CONCEPTO").SetText("Fac." + claveGuardada);

  clsTotales& t = TotalesComando();
  if (gMaderera) {
    // The invoice of the delivery note: its stored lines, priced for the invoice.
    Ctrl("lblTC").SetCaption("RM");
    InicializaGrids(FNTC());
    if (Servicios.AsignarDatosComprobante)
      Servicios.AsignarDatosComprobante(*this, "RM", claveGuardada);
    Grilla& articulos = Grid("MSFlexGrid2");
    Control& editor = Ctrl("txtEdit2");
    for (int i = 1; i < articulos.Rows(); ++i) {
      // The loader leaves an empty row for the next entry: no line to price.
      if (Recorta(articulos.TextMatrix(i, ColArticulos::IdArticulo)).empty()) continue;
      articulos.SetRow(i);
      articulos.SetCol(ColArticulos::Cantidad);
      editor.SetText(articulos.TextMatrix(i, ColArticulos::Cantidad));
      CmnCptes().TextPropiedades(editor, ColArticulos::Cantidad);
      CampoValida(editor);
    }
    const std::string condIva = Recorta(TextoCampo("CONDICIONIVA"));
    bool manual = false;
    t.Totalizar(&Grid("MSFlexGrid1"), &articulos, &Grid("MSFlexGrid3"), condIva,
                ast::ObtieneLetraComprobante(CondicionIvaEmpresa, condIva),
                Ctrl("ChkServiciosExentos").Value() == 1, Ctrl("ChkInsumosExentos").Value() == 1,
                Ctrl("ChkOtrosExentos").Value() == 1, true, "NOENVIADO", "", true,
                TextoCampo("RETIBR_IdRetencion"), TextoCampo("RETIVA_IdRetencion"), manual, "", "",
                false);
  } else {
    Ctrl("lblTC").SetCaption("FC");
  }

  // The carrier of the stored voucher goes with its counterpart (read from
  // the voucher just stored, by its own type).
  const auto guardado =
      LectorComprobantes(FilasDeSesion())
          .LeeUno("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(Recorta(claveGuardada)) +
                  " AND IDCOMPLEMENTO = 0 AND TC = " + DB_Dll::SQLValue(Recorta(tcGuardado)));
  if (guardado && !guardado->Texto("transporte_nombre").empty())
    LugarEntrega = guardado->Texto("transporte_nombre") + guardado->Texto("transporte_domicilio");

  // No payment goes with the counterpart.
  t.mTotalCobrado = TipoImporte();
  t.mTienePagos = false;
  imprimir.Buttons()[0].Value = impresion;
  return true;
}
