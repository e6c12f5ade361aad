// FrmMvTrakos, steps of the save command around the store: the delivery
// data of a voucher that goes out for delivery, the question about
// finalising an order invoiced with pending lines, and the blocked-order
// notice after an order is stored.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmdatosreparto.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"

using namespace frmmvtrakos_p;

namespace {

// A stored mark as a Boolean: "True" or a number other than 0 is true,
// "False" or 0 false; any other text cannot be read as one.
bool MarcaBooleana(const std::string& texto) {
  // Both callers test for an empty text before coming here, so an order without a mark never
  // reaches the type mismatch error below.
  const std::string t = Recorta(texto);
  if (IgualesSinCaso(t, "True") || IgualesSinCaso(t, "Verdadero")) return true;
  if (IgualesSinCaso(t, "False") || IgualesSinCaso(t, "Falso")) return false;
  if (gUtil().EsNumerico(t)) return gUtil().TextoAMoneda(t) != 0;
  throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos");
}

// Characters 1 to 100 and 101 on of a text (never cutting a character).
std::string Primeros100(const std::string& t) { return Utf8Izquierda(t, 100); }
// The cut falls at the byte length of the first part, so the two parts joined give back the whole
// text; 100 characters or fewer leave this part empty.
std::string Desde101(const std::string& t) { return t.substr(Primeros100(t).size()); }

}  // namespace

// Creates the delivery dialog on first use and then returns the same one. DatosEntregaGrabar drops
// it only after an acceptance, so a cancelled dialog keeps its texts for the next attempt.
FrmDatosReparto& FrmMvTrakos::DatosReparto() {
  if (!datosReparto_) datosReparto_ = std::make_shared<FrmDatosReparto>();
  return *datosReparto_;
}

// Returns true when the save may go on, either because no delivery data is needed or because the
// operator accepted the dialog. On false, the carrier, date and place held by the screen are
// unchanged.
bool FrmMvTrakos::DatosEntregaGrabar() {
  Control& reparto = Ctrl("ChkReparto");
  // EsRemitoTransporte is enough by itself; the check box counts only while it is visible and
  // ticked, with articles on the voucher and RemitoEnReparto not set.
  const bool usa =
      (reparto.Visible() && reparto.Value() == 1 && !RemitoEnReparto && HayArticulos()) ||
      EsRemitoTransporte;
  if (!usa) return true;
  FrmDatosReparto& d = DatosReparto();
  Control& fecha = d.Caja("FechaEntrega");
  Control& lugar1 = d.Caja("Lugar1");
  Control& lugar2 = d.Caja("Lugar2");
  Control& chofer = d.Caja("Chofer");
  const std::string principal = Recorta(CuentaPrincipalCliente);
  if (!principal.empty()) {
    // A customer delivered through a carrier of its own: the carrier's name
    // and address, every time.
    DB_Dll& db = gDB();
    Recordset rs;
    if (db.ExisteEnTabla("VT_PROVEEDORES", principal, "CODIGO", &rs, DB_Dll::kTexto)) {
      // Only the date respects what the box already holds; the two address boxes are overwritten
      // from the supplier row. If no row is found, the boxes stay as they are.
      if (fecha.Text().empty()) fecha.SetText(TextoCampo("Fecha"));
      lugar1.SetText(gUtil().NuloATexto(rs("razon_social").Value()));
      const std::string domicilio = Recorta(gUtil().NuloATexto(rs("Calle").Value())) + " " +
                                    Recorta(gUtil().NuloATexto(rs("Numero").Value())) + "  " +
                                    Recorta(gUtil().NuloATexto(rs("Localidad").Value()));
      lugar2.SetText(Primeros100(domicilio));
    }
    db.CierraRecordset(rs);
  } else {
    const std::string lugar = gUtil().AlineaIzquierda(LugarEntrega, 200);
    // Only empty boxes are filled, so that what the operator typed before cancelling an earlier
    // attempt is not replaced by the voucher's values.
    if (chofer.Text().empty()) chofer.SetText(Recorta(ChoferEntrega));
    if (fecha.Text().empty()) fecha.SetText(TextoCampo("Fecha"));
    if (lugar1.Text().empty()) lugar1.SetText(Primeros100(lugar));
    if (lugar2.Text().empty()) lugar2.SetText(Primeros100(Desde101(lugar)));
  }
  for (Control* c : {&fecha, &lugar1, &lugar2, &chofer}) c->SetText(Recorta(c->Text()));
  // Cleared before showing because the dialog object can survive a cancelled attempt, and the flag
  // is what tells acceptance from closing.
  d.Aceptar = false;
  d.Show(true);
  if (!d.Aceptar) return false;
  // The texts must be read before the dialog is unloaded and released: chofer, fecha, lugar1 and
  // lugar2 are references to its boxes.
  ChoferEntrega = chofer.Text();
  FechaEntregaCpte = fecha.Text();
  // Each box is aligned to 100, which is what lets the split at character 100 above recover the
  // two parts when the dialog opens again.
  LugarEntrega =
      gUtil().AlineaIzquierda(lugar1.Text(), 100) + gUtil().AlineaIzquierda(lugar2.Text(), 100);
  d.Descarga();
  datosReparto_.reset();
  return true;
}

// Sets CierraPedido for the order with the given key. A mark already stored in CERRADA decides
// without asking; the question appears only when that mark is blank, and any answer but Yes leaves
// the order open.
void FrmMvTrakos::PreguntaCierrePedido(const std::string& claveAplicada) {
  const std::string cerrada =
      Recorta(gDB()
                  .DatosTabla("V_MV_CPTE", "NP", "CERRADA", "TC", DB_Dll::kTexto,
                              " TC = 'NP' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(claveAplicada))
                  .ComoTexto());
  if (!cerrada.empty()) {
    CierraPedido = MarcaBooleana(cerrada);
    return;
  }
  CierraPedido = Prompt().MsgBox("La nota de pedido " + claveAplicada +
                                     " quedará con artículos pendientes.\r\n¿Desea Finalizar la "
                                     "Nota de Pedido?",
                                 msg::YesNo | msg::Question, "ATENCIÓN") == msg::Yes;
}

// Looks up the order by the number, letter and account in the header boxes. The observations are
// filled in only for a blocked order; otherwise the caller's text is left untouched.
bool FrmMvTrakos::PedidoBloqueado(bool mostrar, std::string& observaciones) {
  bool bloqueado = false;
  Pasos p("", ReportadorDB());
  p([&] {
    DB_Dll& db = gDB();
    const std::string condicion =
        " TC='NP' AND IDCOMPROBANTE = " +
        DB_Dll::SQLValue(TextoCampo("sucursal") + TextoCampo("numero") + TextoCampo("letra")) +
        " AND CUENTA = " + DB_Dll::SQLValue(TextoCampo("cuenta"));
    const std::string marca =
        db.DatosTabla("V_MV_CPTE", "NP", "Bloqueada", "TC", DB_Dll::kTexto, condicion).ComoTexto();
    if (Recorta(marca).empty() || !MarcaBooleana(marca)) return;
    // Set before the observations are read, so a failure in that second read does not undo the
    // finding that the order is blocked.
    bloqueado = true;
    observaciones =
        db.DatosTabla("V_MV_CPTE", "NP", "Observaciones", "TC", DB_Dll::kTexto, condicion)
            .ComoTexto();
    if (mostrar)
      Prompt().MsgBox(
          "El comprobante ha sido bloqueado porque no cumple las condiciones.\r\nDebe esperar su "
          "autorización.\r\n" +
              observaciones,
          msg::Information, "Aviso al Usuario");
  });
  return bloqueado;
}
