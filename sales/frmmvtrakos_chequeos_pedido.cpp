// Orders (notas de pedido): the reload of a stored order typed in the
// header, view only once other vouchers applied it, and the check that an
// article put on the invoice of an order is in that order.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"

using namespace frmmvtrakos_p;

// Looks for vouchers that applied the order, then checks that the order exists, and only then
// changes the grids and header. An unknown order returns quietly with the body untouched. Mensaje
// is written only if the order has been applied.
void FrmMvTrakos::ValidacionesNotasPedidos(std::string& Mensaje) {
  DB_Dll& db = gDB();
  Kivbar1.SetPropiedad(1, true);
  // The key joins branch, number and letter at fixed widths: 1, 123 and A give 000100000123A. The
  // same padded parts are used in the query on applications.
  const std::string sucursal = Ceros(gUtil().TextoALargo(TextoCampo("SUCURSAL")), 4);
  const std::string numero = Ceros(gUtil().TextoALargo(TextoCampo("NUMERO")), 8);
  const std::string letra = TextoCampo("LETRA");
  const std::string clave = sucursal + numero + letra;

  // Vouchers applied to the order; trips do not count.
  bool aplicada = false;
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM MV_APLICACION WHERE TCo_Origen = 'NP' AND Sucursal_Origen = " +
                        DB_Dll::SQLValue(sucursal) +
                        " AND NUMERO_ORIGEN = " + DB_Dll::SQLValue(numero) +
                        " AND LETRA_ORIGEN = " + DB_Dll::SQLValue(letra) + " and TC<>'VJ'",
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    aplicada = true;
    Mensaje =
        "La Nota de Pedido Ingresada, se encuentra afectada por los siguientes comprobantes : ";
    // Lists every applied voucher on its own line, as type, dash, branch, number and letter.
    for (; !rs.Eof(); rs.MoveNext()) {
      Mensaje += "\r" + gUtil().NuloATexto(rs("TC").Value()) + "-" +
                 gUtil().NuloATexto(rs("sucursal").Value()) +
                 gUtil().NuloATexto(rs("Numero").Value()) + gUtil().NuloATexto(rs("letra").Value());
    }
  }
  db.CierraRecordset(rs);

  Recordset cabecera;
  // When the order is found, its header row stays open in cabecera just long enough to read the
  // account.
  if (!BuscaRegistro(db, "V_MV_CPTE", clave, "IdComprobante", &cabecera, DB_Dll::kTexto,
                     " WHERE IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) + " AND TC = 'NP'", true))
    return;
  const std::string cuenta = Recorta(gUtil().NuloATexto(cabecera("Cuenta").Value()));
  db.CierraRecordset(cabecera);

  if (aplicada) {
    Mensaje += "\rNo se podrá modificar el comprobante solamente podrá visualizarlo.";
    Prompt().MsgBox(Mensaje, msg::YesNo | msg::Question, "Aviso al Operador");
    // View only until the screen is reset: the voucher body opens below, but
    // the save command stays off (DetalleOn keeps it so).
    CpteSoloLectura = true;
    Kivbar1.SetPropiedad(1, false);
  }

  InicializaGrids("");
  // The loader is an optional service. Without it the operator is told, and the account is still
  // filled in and the header locked.
  if (Servicios.AsignarDatosComprobante) {
    Servicios.AsignarDatosComprobante(*this, FNTC(), clave);
  } else {
    Prompt().MsgBox("La carga de comprobantes registrados no está disponible en esta terminal.",
                    msg::Information, "Aviso al operador");
  }
  // Written after the load and validated as if typed, so the account's checks run before the
  // header is locked.
  Campo("CUENTA").SetText(cuenta);
  CampoValida(Campo("CUENTA"));
  EncabezadoBloqueado = true;
  CargadoDesdePedido = false;
  // Comes last because it reads CpteSoloLectura, which must already be set for an applied order.
  DetalleOn(true);
}

// True means the article may go on the line: either the order has it, or the operator accepted it
// anyway. In the second case Rs has no row, so the caller must check before reading it. Rs is left
// open for the caller. The three parts of the number are joined as they come and must already be
// padded, as 0001, 00000123 and A.
bool FrmMvTrakos::ValidaArticuloEnPedido(std::string_view IdArticulo, std::string_view Sucursal,
                                         std::string_view Numero, std::string_view Letra,
                                         Recordset& Rs) {
  // The article code is completed to 25 positions because the comparison is exact.
  gDB().AbrirRecordset(
      "SELECT * FROM V_MV_CPTEINSUMOS WHERE IDARTICULO = " +
          DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(IdArticulo), 25)) +
          " AND TC = 'NP' AND IDCOMPROBANTE = " +
          DB_Dll::SQLValue(std::string(Sucursal) + std::string(Numero) + std::string(Letra)),
      Rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (Rs.State() != ad::StateClosed && !Rs.Eof()) return true;
  return Prompt().MsgBox(
             "El Articulo que esta introduciendo no existe en el pedido, es esto correcto?",
             msg::YesNo | msg::Question, "Facturación de Notas de Pedido") == msg::Yes;
}
