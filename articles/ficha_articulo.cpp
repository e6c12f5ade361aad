/*
 * Reads one article from the database into the rows of its data sheet. The article row comes first
 * and gives the labels, notes and picture paths; the balances per deposit follow, each with its
 * pending purchases, then the customer orders, the available stock and the purchase row. Rows are
 * appended as they are read, so the order of the steps is the order on the sheet. The article
 * query runs outside lee, so its failure goes straight to the caller, while the later statements
 * can be retried, skipped or ended through alFallar.
 */
#include "articles/ficha_articulo.h"

#include <map>

#include "articles/imagenes_articulo.h"
#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "platform/tipo_importe.h"
#include "session/mod_global.h"

namespace {
std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "'"); }
// Null and empty balances count as 0.
TipoImporte Importe(const Variant& v) { return v.ComoImporte(); }
// A quantity as the sheet shows it: the money format with `decimales` (-1:
// the configured decimals), without thousands separators.
std::string Formato(TipoImporte v, int decimales) {
  return ModGlobal::FmtMoneda(v.Texto(), Variant(decimales), false);
}
}  // namespace

// Returns early at several points with what has been gathered so far. A blank code or one without
// a row leaves encontrado false and everything else empty; once the article is found, a shorter
// sheet still counts as found.
FichaArticulo FichaArticulo::Carga(Connection& cnn, const std::string& codigo,
                                   const std::string& carpetaPrograma,
                                   const std::string& rutaImagenes, int decimales,
                                   const std::function<int(const ErrorInfo&)>& alFallar) {
  FichaArticulo f;
  const std::string k = Recorta(codigo, kBlancosYFinesDeLinea);
  if (k.empty()) return f;
  ClsUtiles u;
  // The completed and quoted key serves every statement below; the thumbnail's file name uses the
  // trimmed k instead.
  const std::string c = Q(u.CompletaCodigo(k, 25));
  // The outer joins keep the article's row when its brand, supplier or unit has no match; those
  // descriptions are then null.
  Recordset rs = cnn.Execute(
      "SELECT a.IDUNIDAD, a.RutaImagen, a.Presentacion, t.DESCRIPCION AS descMarca, a.codigobarra, "
      "a.CuentaProveedor, "
      "p.DESCRIPCION AS descProveedor, a.ubicacion_habitual, a.fhultimocosto, a.PUNTOPEDIDO, "
      "a.PUNTOMAXIMO, "
      "a.DESCRIPCION, a.DescripAbrev, a.notas, a.Observaciones, un.DESCRIPCION AS descUnidad "
      "FROM V_MA_ARTICULOS a LEFT JOIN V_TA_TIPOARTICULO t ON t.IDTIPO = a.idTipo "
      "LEFT JOIN MA_CUENTAS p ON p.CODIGO = a.CuentaProveedor LEFT JOIN V_TA_UNIDAD un ON "
      "un.IDUNIDAD = a.IDUNIDAD "
      "WHERE a.IDARTICULO = " +
      c);
  if (rs.Eof()) return f;
  f.encontrado = true;
  auto col = [&](const char* n) { return rs.Fields(n).Value().ComoTexto(); };
  // A blank value gives no row unless siempre is set, which keeps the supplier row even when both
  // its code and name are empty.
  auto agrega = [&](const std::string& etiqueta, const std::string& valor, bool siempre) {
    if (siempre || !Recorta(valor, kBlancosYFinesDeLinea).empty())
      f.filas.push_back({etiqueta, valor, false});
  };
  f.imagen = Recorta(col("RutaImagen"), kBlancosYFinesDeLinea);
  const std::string unidad = Recorta(col("IDUNIDAD"), kBlancosYFinesDeLinea);
  agrega("Presentación", Recorta(col("Presentacion"), kBlancosYFinesDeLinea), false);
  agrega("Marca", Recorta(col("descMarca"), kBlancosYFinesDeLinea), false);
  agrega("Cod. Barra", Recorta(col("codigobarra"), kBlancosYFinesDeLinea), false);
  agrega("Cod. Prov.",
         Recorta(col("CuentaProveedor"), kBlancosYFinesDeLinea) + " " +
             Recorta(col("descProveedor"), kBlancosYFinesDeLinea),
         true);
  agrega("Ubicacion", Recorta(col("ubicacion_habitual"), kBlancosYFinesDeLinea), false);
  agrega("Ult.Cambio Costo", Recorta(col("fhultimocosto"), kBlancosYFinesDeLinea), false);
  agrega("Minimo / Maximo ",
         col("PUNTOPEDIDO") + " / " + col("PUNTOMAXIMO") + " " +
             Recorta(col("descUnidad"), kBlancosYFinesDeLinea),
         true);
  const std::string raya(52, '-');
  f.notas = col("DESCRIPCION") + "\r\n" + col("DescripAbrev") + "\r\n" + raya + "\r\n" +
            col("notas") + "\r\n" + raya + "\r\n" + col("Observaciones") + "\r\n" + raya + "\r\n";
  f.miniatura = ImagenesArticulo(carpetaPrograma, rutaImagenes).Carpeta() + "thumbs3/" +
                ImagenesArticulo::NombreArchivo(k) + ".bmp";

  // The stock rows: a failing statement is told (Retry runs it again);
  // Ignore goes on without it, any other answer ends the rows here.
  enum class Paso { Hecho, Saltado, Fin };
  // destino is assigned only when the statement succeeds, so callers must see Paso::Hecho before
  // reading it. Retry has no limit: the loop runs as long as the operator asks for it.
  auto lee = [&](const std::string& sql, Recordset& destino) {
    for (;;) {
      try {
        destino = cnn.Execute(sql);
        return Paso::Hecho;
      } catch (const ErrorEjecucion& e) {
        if (!alFallar) throw;
        const int r = alFallar(e.Info());
        if (r == msg::Retry) continue;
        return r == msg::Ignore ? Paso::Saltado : Paso::Fin;
      }
    }
  };
  // Stock per deposit.
  Recordset st;
  // An article without stock rows ends here and gets neither the available stock row nor the
  // purchase row.
  if (lee("SELECT CantidadUd AS STOCK, iddeposito FROM STK_STOCK_UDKG WHERE IDARTICULO = " + c +
              " ORDER BY iddeposito",
          st) != Paso::Hecho ||
      st.Eof())
    return f;
  // Pending purchase orders of one deposit, in the article's unit: the
  // database's procedure gives them in its purchase unit and in its base
  // unit; a unit that is neither adds nothing.
  auto pendienteCompras = [&](const std::string& dep, TipoImporte& pendiente) {
    // Cleared first, so a skipped statement or an empty answer adds 0 to the caller's sum.
    pendiente = TipoImporte();
    Recordset oc;
    const Paso paso = lee("EXEC DBO.QK_OC_PENDIENTE " + c + "," + Q(u.CompletaCodigo(dep, 4)), oc);
    if (paso != Paso::Hecho || oc.Eof()) return paso;
    auto texto = [&](const char* n) {
      return Recorta(u.NuloATexto(oc.Fields(n).Value()), kBlancosYFinesDeLinea);
    };
    // With the article in "UN", purchases in "CJ" and base unit "UN", the first test fails and
    // SUMACANTIDADud is taken. When both units match, the purchase unit's figure wins.
    if (IgualesSinCaso(texto("IdUnidad"), unidad))
      pendiente = Importe(oc.Fields("SUMACANTIDAD").Value());
    else if (IgualesSinCaso(texto("IdUnidadBase"), unidad))
      pendiente = Importe(oc.Fields("SUMACANTIDADud").Value());
    // A negative figure counts as 0, so one deposit cannot reduce what is pending for the others.
    if (pendiente < 0) pendiente = TipoImporte();
    return paso;
  };
  int depositos = 0;
  TipoImporte total, pendienteCompra;
  for (; !st.Eof(); st.MoveNext()) {
    const TipoImporte saldo = Importe(st.Fields("STOCK").Value());
    const std::string dep =
        Recorta(st.Fields("iddeposito").Value().ComoTexto(), kBlancosYFinesDeLinea);
    // A zero balance shows no row and does not count as a deposit, but its pending purchases are
    // still asked for below.
    if (saldo != 0) {
      ++depositos;
      f.filas.push_back({"Saldo Dep. " + dep, Formato(saldo, decimales), false});
      total = total + saldo;
    }
    TipoImporte pendiente;
    if (pendienteCompras(dep, pendiente) == Paso::Fin) return f;
    pendienteCompra = pendienteCompra + pendiente;
  }
  // With a single deposit the total would only repeat its balance. Balances of 5 and -5 do show a
  // total, of 0, because deposits are counted and not the sum.
  if (depositos > 1) f.filas.push_back({"Saldo Total", Formato(total, decimales), false});
  TipoImporte disponible = total;
  Recordset np;
  const Paso pasoPedidos = lee(
      "SELECT SUM(n.pendiente) AS pendiente FROM VT_V_MV_INSUMOS_NPPENDIENTE n LEFT JOIN V_MV_CPTE "
      "v ON n.TC = v.TC "
      "AND n.IDCOMPROBANTE = v.IDCOMPROBANTE WHERE n.IDARTICULO = " +
          c + " AND v.FINALIZADA = 0",
      np);
  if (pasoPedidos == Paso::Fin) return f;
  // SUM without GROUP BY returns one row even when no order matches, with a null value, so the
  // null test is what detects "no orders".
  if (pasoPedidos == Paso::Hecho && !np.Eof() && !np.Fields("pendiente").Value().IsNull()) {
    const TipoImporte pedidos = Importe(np.Fields("pendiente").Value());
    f.filas.push_back({"Pedidos Pendientes.", pedidos.Texto(), false});
    disponible = total - pedidos;
  }
  // Balance 10 with 4 ordered leaves 6; with 12 ordered the -2 is shown as 0. A negative total
  // without orders is raised to 0 as well.
  if (disponible < 0) disponible = TipoImporte();
  f.filas.push_back({"Stock Disponible", Formato(disponible, decimales), true});
  std::string fecha;
  // The date is looked up only when something is pending. It stays empty when the statement is
  // skipped or finds none, and the row below is then added without it.
  if (pendienteCompra != 0) {
    Recordset fe;
    const Paso pasoFecha =
        lee("SELECT MAX(c.FechaEntrega) AS FECHA FROM C_MV_CPTE c INNER JOIN C_MV_CPTEINSUMOS i ON "
            "c.TC = i.TC AND "
            "c.IDCOMPROBANTE = i.IdComprobante AND c.CUENTA = i.Cuenta WHERE c.TC = 'OC' AND "
            "i.IDARTICULO = " +
                c,
            fe);
    if (pasoFecha == Paso::Fin) return f;
    if (pasoFecha == Paso::Hecho && !fe.Eof() && !fe.Fields("FECHA").Value().IsNull())
      fecha = " | " + fe.Fields("FECHA").Value().ComoTexto();
  }
  f.filas.push_back({"O.Compra Pendientes", Formato(pendienteCompra, decimales) + fecha, false});
  return f;
}
