// Other concepts of a prepared voucher ("OC" rows): free lines with an
// amount (without VAT on a voucher of letter A or M, whose forms print the
// lines without VAT and the VAT apart) and the trip they belong to.
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "print/impresion_p.h"
#include "print/preparacion_impresion.h"
#include "session/mod_global.h"

using namespace impresion_p;

void PreparacionImpresion::ArmaOtrosConceptos() {
  if (!Recorta(p_.IdTarea).empty()) return;
  // The setting as stored: "SI " is no "SI".
  const bool sinCeros = IgualesSinCaso(ModGlobal::Cfg("IgnoraImportesCeroEnOC"), "SI");
  const auto filas =
      FilasDe("SELECT * FROM V_MV_CPTE_Observ " + filtro_ + " AND Tipo_Obs = 'OC'  ORDER BY ID");
  if (filas.empty()) return;
  tituloSeccion_ = "Otros Conceptos - Observaciones - Comentarios";
  ArmaTituloSeccion();
  for (const auto& r : filas) {
    Intenta([&] {
      const auto importe = [&](const Variant& v) {
        if (sinCeros && gUtil().TextoAMoneda(T(v)).EsCero()) return std::string();
        return ModGlobal::FmtMoneda(T(v), -1, false);
      };
      const std::string id = Recorta(T(ValorDe(r, "IdComprobante")));
      const bool letraA = !id.empty() && (IgualesSinCaso(id.substr(id.size() - 1), "A") ||
                                          IgualesSinCaso(id.substr(id.size() - 1), "M"));
      const Variant viaje = ValorDe(r, "fechavj"), nro = ValorDe(r, "NroViaje");
      Fila f = Clave();
      f.Texto("Tipo", "OC")
          .Texto("Columna1", "")
          .Texto("Columna2", Recorta(T(ValorDe(r, "Observacion"))))
          .Texto("Columna3", "0")
          .Texto("Columna4", "0")
          .Texto("Columna5", "0")
          .Texto("Columna6", importe(ValorDe(r, letraA ? "Importe_S_IVA" : "Importe")))
          .Texto("Columna7", importe(ValorDe(r, "Importe_S_IVA")))
          .Texto("Columna8", "0");
      if (viaje.IsNull() || viaje.IsEmpty())
        f.Nulo("Columna12");
      else
        f.Texto("Columna12", Regional::Formato(viaje.ComoFecha(), "dd/mm/yyyy"));
      if (nro.IsNull() || nro.IsEmpty())
        f.Nulo("Columna13");
      else
        f.Texto("Columna13", T(nro));
      Ejecuta(f.Insert("AUX_MV_CPTE"), "ArmaOtrosConceptos");
    });
  }
}
