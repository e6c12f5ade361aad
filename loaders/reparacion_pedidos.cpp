// The repair of an order stored under point of sale 9999 before it is
// loaded: a line without internal taxes whose article has them takes the
// article's; under final prices, a letter-A line whose price was stored
// without VAT gets its price with VAT and its total, the line's discount
// taken off as the save stores totals. Each update runs on its own, on the
// table the lines were read from; a failing one is shown and the load goes
// on either way.
#include <cmath>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "loaders/carga_comprobante_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "voucher/ast.h"

namespace {

double Redondea4(double v) { return std::nearbyint(v * 10000.0) / 10000.0; }
std::string Numero(double v) { return DB_Dll::SQLValue(Variant(Redondea4(v)), "@"); }

}  // namespace

void CargaEnCurso::ReparaPedido() {
  DB_Dll& db = d_.ctx_.Db();
  // Each statement runs on its own: a failing one is shown and the walk
  // goes on with the next (a later load repairs what is left).
  const auto corre = [&](const std::string& sql) {
    if (db.EjecutaConsultaSQL(sql)) return;
    const std::string error = db.gCnn.Errors.Count() > 0 ? db.gCnn.Errors(0).Description
                                                         : db.ErrorUltimaEjecucion().Description;
    d_.srv_.prompt->MsgBox(error, msg::OKOnly);
  };
  const LectorComprobantes lector(FilasDeConexion(db.gCnn));
  auto c = lector.LeeUno("SELECT * FROM " + Prefijo + "MV_CPTE  " + WhereCpte + OrdenId);
  // No header: there is no row to read its VAT condition from, an error of
  // the load.
  if (!c)
    throw ErrorEjecucion(3021, "BOF o EOF es True, o el registro actual se eliminó",
                         "ADODB.Recordset");
  SeleccionLineas s;
  s.Prefijo = Prefijo;
  s.Donde = WhereCpte;
  lector.LeeLineas(*c, s);
  // The lines of the table they were read from (a purchases order's ids
  // name no sales line).
  const std::string tabla = Prefijo + "MV_CPTEINSUMOS";
  for (const LineaArticuloComprobante& l : c->Articulos) {
    const ArticuloCarga& a = Articulo(l.IdArticulo);
    const std::string id = std::to_string(l.Id);
    if (a.Encontrado && gUtil().TextoAMoneda(a.Texto("Impuestos")) > TipoImporte() &&
        !l.Nulo("Impuestos") && l.Impuestos == TipoImporte())
      corre("update " + tabla + " set impuestos = " +
            DB_Dll::SQLValue(Variant(a.Texto("Impuestos")), "@") + " where id = " + id);
    if (PreciosFinales && !l.Nulo("Exento") && !l.Exento && !l.Nulo("Importe") &&
        !l.Nulo("Importe_S_IVA") && l.Precio == l.PrecioSinIva &&
        Letra(c->Texto("CondicionIva")) == "A") {
      const double alic = l.AlicIva.ToDouble();
      const double p = Redondea4(l.PrecioSinIva.ToDouble() * (alic / 100 + 1));
      // The discount as the save takes it off: per unit on the price
      // without VAT, for the line, with its VAT.
      const double dtoUnitario = Redondea4(l.PrecioSinIva.ToDouble() * l.PorcDto / 100);
      const double dtoConIva = Redondea4(Redondea4(dtoUnitario * l.Cantidad) * (alic / 100 + 1));
      const double t = Redondea4(p * l.Cantidad) - dtoConIva;
      corre("update " + tabla + " set IMPORTE = " + Numero(p) + ", TOTAL = " + Numero(t) +
            " where id = " + id);
    }
  }
}
