// A stored voucher named on the command line ("@TC=NP|@Sucursal=0001|
// @Numero=00001234|@Letra=X|@Cliente=C0001|"): the new voucher starts from it.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

// Starts a new voucher from a stored one. The first method splits the command line into the Param
// members and sets CpteDesdeParametros only when all five values are present; the second relies on
// those members, so it has to run later. It validates the customer, reads the stored voucher,
// loads it into the form, adjusts the lines of a prepared order and finally notes the applied
// voucher. A false result means the customer or the voucher was not accepted.
void FrmMvTrakos::LeeParametrosComprobante(const std::string& linea) {
  Pasos p("Form_Load", ReportadorDB());
  std::string* valores[] = {&ParamTC, &ParamSucursal, &ParamNumero, &ParamLetra, &ParamCliente};
  const char* nombres[] = {"@TC", "@Sucursal", "@Numero", "@Letra", "@Cliente"};
  for (int i = 0; i < 5; ++i) {
    valores[i]->clear();
    // A value without its closing "|" is reported; ignoring it leaves it empty.
    p([&] { *valores[i] = ModGlobal::ExtraeValorParametro(linea, nombres[i]); });
  }
  // A leading "*" is a mark, not part of the type: "*NP" sets the flag and leaves "NP". It is
  // removed before the completeness test, so a lone "*" does not count as a type.
  TipoProformaDeParametros = !ParamTC.empty() && ParamTC[0] == '*';
  if (TipoProformaDeParametros) ParamTC = ParamTC.substr(1);
  CpteDesdeParametros = !Recorta(ParamTC).empty() && !ParamSucursal.empty() &&
                        !ParamNumero.empty() && !ParamLetra.empty() && !ParamCliente.empty();
}

bool FrmMvTrakos::CargaComprobanteDeParametros() {
  const std::string tc = Recorta(ParamTC);
  // Builds the stored identifier: "0001", "00001234" and "X" give "000100001234X". The parts are
  // not padded here, so they must arrive at full width.
  const std::string clave = ParamSucursal + ParamNumero + ParamLetra;
  // 4: the customer.
  Control& cuenta = Campo("CUENTA");
  cuenta.SetText(ParamCliente);
  CampoValida(cuenta);
  if (CampoConError) return false;
  // 5-6: the stored voucher, lines and header.
  const std::optional<Comprobante> guardado = LeeComprobanteGuardado(
      "SELECT * FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
      " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) + " AND IDCOMPLEMENTO = 0");
  // A voucher that is not stored loads nothing, and the new voucher does not
  // name it as its applied voucher (it would apply to nothing).
  if (!guardado) return false;
  // The callback is optional. The header is assigned after it, so the stored header's values are
  // the last written.
  if (Servicios.AsignarDatosComprobante) Servicios.AsignarDatosComprobante(*this, tc, clave);
  AsignaDatosEncabezadoCpte(*guardado);

  // 7-9: an order invoiced with the quantities of its finished preparations.
  if (IgualesSinCaso(Recorta(Ctrl("lblTC").Caption()), "NP") && FacturaPedidosPreparados) {
    CargadoDesdePreparacion = true;
    Grilla& g = Grid("MSFlexGrid2");
    // Both codes are completed to 25 and compared without case, so differences in padding do not
    // matter. A repeated article resolves to its first row; -1 means it is not in the grid.
    auto filaDe = [&](const std::string& articulo) {
      for (int f = 1; f < g.Rows(); ++f) {
        if (IgualesSinCaso(gUtil().CompletaCodigo(g.TextMatrix(f, ColArticulos::IdArticulo), 25),
                           gUtil().CompletaCodigo(articulo, 25)))
          return f;
      }
      return -1;
    };
    Recordset r;
    gDB().AbrirRecordset(
        " Select idarticulo, cantidadafacturar  From v_mv_cpteinsumos WHERE  "
        "v_mv_cpteinsumos.TC=" +
            DB_Dll::SQLValue(tc) +
            " and  v_mv_cpteinsumos.idcomprobante= " + DB_Dll::SQLValue(clave),
        r, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    while (r.State() != ad::StateClosed && !r.Eof()) {
      // Looked up afresh for each record because RemoveItem shifts the rows below. Articles the
      // query does not return keep their quantity.
      const int f = filaDe(r("idarticulo").Value().ComoTexto());
      if (f > 0) {
        const std::string cantidad = gUtil().NuloATexto(r("cantidadafacturar").Value());
        if (Numero(cantidad) != 0) {
          g.SetTextMatrix(f, ColArticulos::Cantidad, cantidad);
        } else if (g.Rows() > 2) {
          g.RemoveItem(f);
        } else {
          for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(f, c, "");
        }
      }
      r.MoveNext();
    }
    gDB().CierraRecordset(r);
    gDB().AbrirRecordset(
        " Select idarticulo,nroserie,nrolote From MV_PREPARACION_DETALLES, MV_PREPARACION  WHERE "
        "MV_PREPARACION_DETALLES.TC=" +
            DB_Dll::SQLValue(tc) +
            " and MV_PREPARACION_DETALLES.idcomprobante= " + DB_Dll::SQLValue(clave) +
            " and MV_PREPARACION.idpreparacion = MV_PREPARACION_DETALLES.idpreparacion and not "
            "MV_PREPARACION.fecha_finalizacion is null ",
        r, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    // Joins values that begin and end with the same mark: "|A1|" followed by "|A2|" gives
    // "|A1|A2|". The empty test also matters because substr(1) on an empty string throws.
    auto agrega = [&](int f, int col, const std::string& valor) {
      const std::string actual = g.TextMatrix(f, col);
      g.SetTextMatrix(
          f, col, actual + (Recorta(actual).empty() || valor.empty() ? valor : valor.substr(1)));
    };
    while (r.State() != ad::StateClosed && !r.Eof()) {
      const int f = filaDe(r("idarticulo").Value().ComoTexto());
      if (f > 0) {
        agrega(f, ColArticulos::NroLote, gUtil().NuloATexto(r("nrolote").Value()));
        agrega(f, ColArticulos::NroSerie, gUtil().NuloATexto(r("nroserie").Value()));
      }
      r.MoveNext();
    }
    gDB().CierraRecordset(r);
  }
  // 10-11: the applied voucher.
  Ctrl("lblTC").SetCaption(tc);
  Campo("AP_Sucursal").SetText(ParamSucursal);
  Campo("AP_Numero").SetText(ParamNumero);
  Campo("AP_Letra").SetText(ParamLetra);
  return true;
}
