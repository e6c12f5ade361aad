// The registry of stored procedures; see procedimientos.h.
#include "data/procedimientos.h"

#include <map>

#include "data/db_dll.h"
#include "platform/encoding.h"

namespace {

// QK_OC_PENDIENTE article, deposit: what of the article is still to arrive
// by the purchase orders of that deposit. One row: IdUnidad, the article's
// purchase unit (its base unit when it has none), IdUnidadBase, its base
// unit, and the quantities not yet received of the order lines written in
// each: SUMACANTIDAD in the purchase unit, SUMACANTIDADud in the base unit
// (a line without a unit is in the base unit). No row for an article that
// does not exist.
void OcPendiente(ContextoProcedimiento& c) {
  const std::string articulo = DB_Dll::SQLValue(c.Argumento(0), "'");
  const std::string deposito = DB_Dll::SQLValue(c.Argumento(1), "'");
  const std::string compra =
      "COALESCE(NULLIF(LTRIM(RTRIM(a.ud_cpra)), ''), LTRIM(RTRIM(a.IDUNIDAD)))";
  auto suma = [&](const std::string& unidad) {
    return "(SELECT COALESCE(SUM(i.Cantidad - COALESCE(i.CantidadRecibida, 0)), 0) "
           "FROM C_MV_CPTEINSUMOS i WHERE i.TC = 'OC' AND i.IDARTICULO = a.IDARTICULO "
           "AND i.IdDeposito = " +
           deposito +
           " AND i.Cantidad > COALESCE(i.CantidadRecibida, 0) "
           "AND LTRIM(RTRIM(COALESCE(i.IdUnidad, a.IDUNIDAD))) = " +
           unidad + ")";
  };
  c.Devolver(
      c.Consultar("SELECT " + compra + " AS IdUnidad, a.IDUNIDAD AS IdUnidadBase, " + suma(compra) +
                  " AS SUMACANTIDAD, " + suma("LTRIM(RTRIM(a.IDUNIDAD))") +
                  " AS SUMACANTIDADud FROM V_MA_ARTICULOS a WHERE a.IDARTICULO = " + articulo));
}

// The database's own procedures are there from the start; the program and
// the tests add theirs.
std::map<std::string, Procedimiento>& Registro() {
  static std::map<std::string, Procedimiento> r{{"qk_oc_pendiente", &OcPendiente}};
  return r;
}

}  // namespace

FalloSql::FalloSql(long nativo, std::string descripcion)
    : FalloSql(ErrorNativo(nativo, std::move(descripcion))) {}

void Procedimientos::Registrar(std::string_view nombre, Procedimiento p) {
  Registro()[MinusculasUtf8(nombre)] = std::move(p);
}

void Procedimientos::Quitar(std::string_view nombre) { Registro().erase(MinusculasUtf8(nombre)); }

const Procedimiento* Procedimientos::Buscar(std::string_view nombre) {
  auto it = Registro().find(MinusculasUtf8(nombre));
  return it == Registro().end() ? nullptr : &it->second;
}
