#include "articles/ficha_articulo.h"

#include <map>

#include "articles/imagenes_articulo.h"
#include "articles/precio_articulo.h"
#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "platform/tipo_importe.h"

namespace {
std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "'"); }
// Null and empty balances count as 0.
TipoImporte Importe(const Variant& v) { return v.ComoImporte(); }
}  // namespace

FichaArticulo FichaArticulo::Carga(Connection& cnn, const std::string& codigo,
                                   const std::string& carpetaPrograma,
                                   const std::string& rutaImagenes, int decimales,
                                   const std::function<int(const ErrorInfo&)>& alFallar) {
  FichaArticulo f;
  const std::string k = Recorta(codigo, kBlancosYFinesDeLinea);
  if (k.empty()) return f;
  ClsUtiles u;
  const std::string c = Q(u.CompletaCodigo(k, 25));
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
  if (lee("SELECT CantidadUd AS STOCK, iddeposito FROM STK_STOCK_UDKG WHERE IDARTICULO = " + c +
              " ORDER BY iddeposito",
          st) != Paso::Hecho ||
      st.Eof())
    return f;
  // Pending purchase orders per deposit, in the article's unit.
  std::map<std::string, TipoImporte> compras;
  Recordset oc;
  const Paso pasoCompras = lee(
      "SELECT i.IdDeposito AS dep, SUM(i.Cantidad - COALESCE(i.CantidadRecibida, 0)) AS pendiente "
      "FROM C_MV_CPTEINSUMOS i WHERE i.TC = 'OC' AND i.IDARTICULO = " +
          c + " AND (i.IdUnidad IS NULL OR LTRIM(RTRIM(i.IdUnidad)) = " + Q(unidad) +
          ") AND i.Cantidad > COALESCE(i.CantidadRecibida, 0) GROUP BY i.IdDeposito",
      oc);
  if (pasoCompras == Paso::Fin) return f;
  for (; pasoCompras == Paso::Hecho && !oc.Eof(); oc.MoveNext())
    compras[Recorta(oc.Fields("dep").Value().ComoTexto(), kBlancosYFinesDeLinea)] =
        Importe(oc.Fields("pendiente").Value());
  int depositos = 0;
  TipoImporte total, pendienteCompra;
  for (; !st.Eof(); st.MoveNext()) {
    const TipoImporte saldo = Importe(st.Fields("STOCK").Value());
    const std::string dep =
        Recorta(st.Fields("iddeposito").Value().ComoTexto(), kBlancosYFinesDeLinea);
    if (saldo != 0) {
      ++depositos;
      f.filas.push_back({"Saldo Dep. " + dep, TextoImporte(saldo, decimales), false});
      total = total + saldo;
    }
    auto it = compras.find(dep);
    if (it != compras.end() && it->second > 0) pendienteCompra = pendienteCompra + it->second;
  }
  if (depositos > 1) f.filas.push_back({"Saldo Total", TextoImporte(total, decimales), false});
  TipoImporte disponible = total;
  Recordset np;
  const Paso pasoPedidos = lee(
      "SELECT SUM(n.pendiente) AS pendiente FROM VT_V_MV_INSUMOS_NPPENDIENTE n LEFT JOIN V_MV_CPTE "
      "v ON n.TC = v.TC "
      "AND n.IDCOMPROBANTE = v.IDCOMPROBANTE WHERE n.IDARTICULO = " +
          c + " AND v.FINALIZADA = 0",
      np);
  if (pasoPedidos == Paso::Fin) return f;
  if (pasoPedidos == Paso::Hecho && !np.Eof() && !np.Fields("pendiente").Value().IsNull()) {
    const TipoImporte pedidos = Importe(np.Fields("pendiente").Value());
    f.filas.push_back({"Pedidos Pendientes.", pedidos.Texto(), false});
    disponible = total - pedidos;
  }
  if (disponible < 0) disponible = TipoImporte();
  f.filas.push_back({"Stock Disponible", TextoImporte(disponible, decimales), true});
  std::string fecha;
  if (pendienteCompra != 0) {
    Recordset fe;
    const Paso pasoFecha =
        lee("SELECT MAX(c.FechaEntrega) AS FECHA FROM C_MV_CPTE c INNER JOIN C_MV_CPTEINSUMOS i ON "
            "c.TC = i.TC AND "
            "c.IDCOMPROBANTE = i.IdComprobante WHERE c.TC = 'OC' AND i.IDARTICULO = " +
                c,
            fe);
    if (pasoFecha == Paso::Fin) return f;
    if (pasoFecha == Paso::Hecho && !fe.Eof() && !fe.Fields("FECHA").Value().IsNull())
      fecha = " | " + fe.Fields("FECHA").Value().ComoTexto();
  }
  f.filas.push_back(
      {"O.Compra Pendientes", TextoImporte(pendienteCompra, decimales) + fecha, false});
  return f;
}
