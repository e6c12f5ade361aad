// Pending lines of the order a retail delivery note was made from ("IN"
// rows with quantity 0 and the ordered quantity in CANTIDAD_ORIGEN), under
// the delivery note's key.
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "print/impresion_p.h"
#include "print/preparacion_impresion.h"
#include "session/mod_global.h"

using namespace impresion_p;

void PreparacionImpresion::ArmaInsumosPedidoPendientes() {
  const Variant origen = Campo("ComprobanteOrigen");
  if (origen.IsNull() || origen.IsEmpty()) return;
  if (!IgualesSinCaso(T(Campo("TcOrigen")), "NP")) return;
  const auto lineas =
      FilasDe("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IDCOMPROBANTE =" + Q(T(origen)) +
              "  ORDER BY ID");
  if (lineas.empty()) return;
  tituloSeccion_ = "Insumos - Materiales Utilizados - Productos (Sin Preparación)";
  ArmaTituloSeccion();
  for (const auto& l : lineas) {
    Intenta([&] {
      const auto pendiente = FilasDe(
          "SELECT TOP 1 * FROM VT_V_MV_Insumos_NPPendiente with(nolock)  WHERE  TC = 'NP' AND "
          "IDCOMPROBANTE = " +
          Q(T(ValorDe(l, "IdComprobante"))) +
          " AND IDARTICULO = " + Q(T(ValorDe(l, "IdArticulo"))));
      if (pendiente.empty()) return;
      const auto importe = [&](const char* c) {
        return ModGlobal::FmtMoneda(T(ValorDe(l, c)), -1, false);
      };
      Fila f = Clave();
      f.Texto("Tipo", "IN")
          .Texto("Columna1", Recorta(T(ValorDe(l, "IdArticulo"))))
          .Texto("Columna2", Recorta(T(ValorDe(l, "Descripcion"))))
          .Texto("Columna3", T(ValorDe(l, "IdUnidad")))
          .Texto("Columna4", "0")
          .Texto("Columna5", importe("Importe"))
          .Texto("Columna6", importe("Total"))
          .Texto("Columna7", importe("Importe_S_IVA"))
          .Texto(
              "Columna8",
              Recorta(gUtil().LimpiaTexto(gUtil().QuitaCaracteres(T(ValorDe(l, "Nro_Lote")), "|"))))
          .Texto("Columna9",
                 gUtil().LimpiaTexto(gUtil().QuitaCaracteres(T(ValorDe(l, "Nro_Serie")), "|")))
          .Texto("Columna10", T(ValorDe(l, "PorcDto")))
          .Texto("Columna11", T(ValorDe(l, "Impuestos")))
          .Texto("Columna12", Regional::TextoDoble(
                                  gUtil().TextoAMoneda(T(ValorDe(l, "ControladoPor"))).ToDouble()))
          .Texto("Columna13", T(ValorDe(l, "CantidadUd")))
          .Texto("Columna14", T(ValorDe(l, "IdUnidadBase")))
          .Texto("Columna15", T(ValorDe(l, "Equiv_UDBase")))
          .Numero("CANTIDAD_ORIGEN", T(ValorDe(l, "Cantidad")))
          .Texto("IDARTICULO", Recorta(T(ValorDe(l, "IdArticulo"))));
      Ejecuta(f.Insert("AUX_MV_CPTE"), "ArmaInsumosPedidoPendientes");
    });
  }
}
