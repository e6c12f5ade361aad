// Article rows of a prepared voucher ("IN"), with their lot and series
// texts, one row per import dispatch the lines name ("XX") and one row with
// the lots of the whole voucher ("ZZ").
//
// Each row carries its article code in IDARTICULO as well, which the
// kitchen stations of an order select by. A dispatch is looked up once, by
// the line's plain lot, and both its texts come from that row.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "print/preparacion_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

std::string Importe(const Variant& v) { return ModGlobal::FmtMoneda(T(v), -1, false); }

// A number as the system writes it: no grouping, decimal comma, no trailing zeros.
std::string NumeroSimple(const std::string& texto) {
  return Regional::TextoDoble(gUtil().TextoAMoneda(texto).ToDouble());
}

// Each line's share, to the cent, of `objetivo` in proportion to `bases`,
// the cents rounding leaves given to the largest line, so that the shares
// add up to it.
std::vector<double> Partes(const std::vector<double>& bases, double objetivo) {
  double suma = 0;
  for (double b : bases) suma += b;
  std::vector<double> partes;
  if (suma == 0) return partes;
  double repartido = 0;
  size_t mayor = 0;
  for (size_t i = 0; i < bases.size(); ++i) {
    partes.push_back(std::round(bases[i] * objetivo / suma * 100) / 100);
    repartido += partes.back();
    if (std::fabs(bases[i]) > std::fabs(bases[mayor])) mayor = i;
  }
  partes[mayor] = std::round((partes[mayor] + objetivo - repartido) * 100) / 100;
  return partes;
}

double Numero(const Variant& v) { return gUtil().TextoAMoneda(T(v)).ToDouble(); }

}  // namespace

std::vector<double> PreparacionImpresion::PartesPercepciones(
    const std::vector<std::map<std::string, Variant>>& lineas, bool discriminaIva) {
  // Under final prices a perception is inside the prices the lines were
  // stored at, and the voucher's net and VAT were worked back out of them:
  // each line shows its share of what the perceptions leave (its net on
  // the letters that show VAT apart, else its amount with VAT), as the
  // fiscal printer charges it, so the lines add up to the voucher's net or
  // to its total less the perceptions. Only for a voucher of article lines
  // alone, without a general discount; any other keeps its lines as stored.
  const double percepciones = Numero(Campo("RetIVA_importe")) + Numero(Campo("RETIBR_Importe"));
  if (percepciones == 0 || Numero(Campo("PorcDescuento1")) != 0) return {};
  if (!FilasDe("SELECT ID FROM V_MV_CPTETAREAS" + filtro_).empty() ||
      !FilasDe("SELECT ID FROM V_MV_CPTE_OBSERV" + filtro_ + " AND Tipo_Obs = 'OC'").empty())
    return {};
  std::vector<double> bases;
  double suma = 0;
  for (const auto& l : lineas) {
    bases.push_back(discriminaIva
                        ? Numero(ValorDe(l, "Cantidad")) * Numero(ValorDe(l, "Importe_S_IVA")) *
                              (1 - Numero(ValorDe(l, "PorcDto")) / 100)
                        : Numero(ValorDe(l, "Total")));
    suma += bases.back();
  }
  const double objetivo =
      discriminaIva ? Numero(Campo("NetoGravado")) : Numero(Campo("Importe")) - percepciones;
  // Lines that already add up to it (perceptions added to the prices) stay.
  if (suma == 0 || std::fabs(suma - objetivo) <= 0.02) return {};
  return Partes(bases, objetivo);
}

void PreparacionImpresion::ArmaTextosLote(const std::map<std::string, Variant>& linea, Fila& fila) {
  const std::string loteGuardado = T(ValorDe(linea, "Nro_Lote"));
  const std::string serie = T(ValorDe(linea, "Nro_Serie"));
  std::string lotes = loteGuardado;
  textoLotes_ = ModGlobalImpresion::Cuenta_Series_Lotes(lotes, serie);
  textoColumnaLote_ = textoLotes_;
  textoDespacho_.clear();
  if (IgualesSinCaso(tc_, "nc"))
    textoLotes_ = gUtil().QuitaCaracteres(QuitaMarcas(loteGuardado), "|");
  if (Recorta(textoLotes_).size() > 50)
    textoLotes_ = gUtil().AlineaIzquierda(Recorta(textoLotes_), 50);
  if (!Recorta(textoColumnaLote_).empty()) {
    // The dispatch of the lot, if it is one: the lot column shows who
    // controlled it and its origin date; the dispatch row its own text.
    const std::string lote = Recorta(textoColumnaLote_);
    const auto despacho =
        FilasDe(" select * from stk_despachos where ltrim(rtrim(NroLote)) = " + Q(lote));
    if (!despacho.empty()) {
      const std::string controlado = Recorta(T(ValorDe(despacho[0], "ControladoPor")));
      const std::string descripcion = Recorta(T(ValorDe(despacho[0], "Descripcion")));
      std::string columna = lote;
      if (!controlado.empty()) columna += " /" + controlado;
      if (!descripcion.empty()) columna += "/Orig." + gUtil().FechaSQL(descripcion);
      textoColumnaLote_ = gUtil().LimpiaTexto(columna);
      textoDespacho_ = gUtil().LimpiaTexto(lote + " - " + Recorta(gUtil().FechaSQL(controlado)) +
                                           " Orig." + descripcion);
    }
  } else {
    textoColumnaLote_ = loteGuardado;
  }
  fila.Texto("Columna8", gUtil().AlineaIzquierda(Recorta(textoColumnaLote_), 50));
  resumenLotes_ += " " + Recorta(textoLotes_);
  fila.Texto("Columna9", gUtil().LimpiaTexto(gUtil().QuitaCaracteres(serie, "|")));
}

void PreparacionImpresion::ArmaFilaDespacho() {
  if (Recorta(textoDespacho_).empty()) return;
  const auto hay = FilasDe("select ID from Aux_MV_Cpte" + CondicionFilas() +
                           " and Tipo = 'XX' and SECCION = " + Q(textoDespacho_));
  if (!hay.empty()) return;
  Ejecuta(Clave().Texto("Tipo", "XX").Texto("SECCION", textoDespacho_).Insert("Aux_MV_Cpte"),
          "ArmaInsumos");
}

void PreparacionImpresion::ArmaInsumos() {
  if (!Recorta(p_.IdTarea).empty()) return;
  resumenLotes_.clear();
  const auto lineas = FilasDe(
      "SELECT i.*, (SELECT MIN(a.CodigoArtProveedor) FROM V_MA_ARTICULOS a WHERE "
      "LTRIM(RTRIM(a.IDARTICULO)) = LTRIM(RTRIM(i.IdArticulo)) COLLATE NOCASE) AS "
      "CODIGOARTPROVEEDOR_ARTICULO FROM V_MV_CPTEINSUMOS i " +
      gUtil().Reemplaza(filtro_, " WHERE TC = ", " WHERE i.TC = ") + " ORDER BY i.ID");
  if (lineas.empty()) return;
  const std::string t = Recorta(tc_);
  tituloSeccion_ = (IgualesSinCaso(t, "PR") || IgualesSinCaso(t, "OT"))
                       ? "Insumos - Materiales a Utilizar - Productos"
                       : "Insumos - Materiales Utilizados - Productos";
  ArmaTituloSeccion();
  const bool robaIva = AjusteSiComoEsta("RobaIvaProforma");
  const bool condicion1 = Recorta(T(Campo("CondicionIva"))) == "1";
  const bool discriminaIva =
      IgualesSinCaso(Recorta(letra_), "A") || IgualesSinCaso(Recorta(letra_), "M");
  std::vector<double> partes;
  Intenta([&] { partes = PartesPercepciones(lineas, discriminaIva); });
  size_t indice = 0;
  for (const auto& l : lineas) {
    const size_t esta = indice++;
    Intenta([&] {
      const std::string descripcion = Recorta(T(ValorDe(l, "Descripcion")));
      Fila f = Clave();
      f.Texto("Tipo", "IN")
          .Texto("Columna1", Recorta(T(ValorDe(l, "IdArticulo"))))
          .Texto("Columna2", descripcion)
          .Texto("Columna3", T(ValorDe(l, "IdUnidad")))
          .Texto("Columna4", T(ValorDe(l, "Cantidad")));
      // A proforma for a registered customer shows its prices with VAT when
      // they were stored without it.
      const Variant imp = ValorDe(l, "Importe"), sin = ValorDe(l, "Importe_S_IVA"),
                    alic = ValorDe(l, "AlicIVA"), total = ValorDe(l, "Total");
      const std::string tcLinea = T(ValorDe(l, "TC"));
      const bool conIva = robaIva &&
                          (IgualesSinCaso(tcLinea, "FP") || IgualesSinCaso(tcLinea, "NCFP")) &&
                          condicion1 && !imp.IsNull() && !sin.IsNull() && !alic.IsNull() &&
                          imp.ComoImporte() == sin.ComoImporte() && alic.ComoDoble() > 0;
      if (conIva) {
        const double a = alic.ComoDoble();
        const TipoImporte unitario =
            TipoImporte::FromDouble(imp.ComoDoble() + imp.ComoDoble() * a / 100);
        const TipoImporte linea =
            TipoImporte::FromDouble(total.ComoDoble() + total.ComoDoble() * a / 100);
        f.Texto("Columna5", ModGlobal::FmtMoneda(unitario.Texto(), -1, false))
            .Texto("Columna6", ModGlobal::FmtMoneda(linea.Texto(), -1, false));
      } else if (!partes.empty() && !discriminaIva) {
        // The line's share of what the perceptions leave of its price.
        const double cantidad = Numero(ValorDe(l, "Cantidad"));
        const double unitario = cantidad != 0 ? partes[esta] / cantidad : partes[esta];
        f.Texto("Columna5",
                ModGlobal::FmtMoneda(TipoImporte::FromDouble(unitario).Texto(), -1, false))
            .Texto("Columna6",
                   ModGlobal::FmtMoneda(TipoImporte::FromDouble(partes[esta]).Texto(), -1, false));
      } else {
        // As stored, for every letter: shops' own forms read these columns.
        // The forms of the letters that show the VAT apart print Columna7.
        f.Texto("Columna5", Importe(imp)).Texto("Columna6", Importe(total));
      }
      if (!partes.empty() && discriminaIva) {
        // The unit net whose line (quantity by it, less the line's discount)
        // is the line's share of the voucher's net.
        const double divisor =
            Numero(ValorDe(l, "Cantidad")) * (1 - Numero(ValorDe(l, "PorcDto")) / 100);
        f.Texto(
            "Columna7",
            TipoImporte::FromDouble(divisor != 0 ? partes[esta] / divisor : partes[esta]).Texto());
      } else {
        f.Texto("Columna7", Importe(sin));
      }
      ArmaTextosLote(l, f);
      f.Texto("Columna10", T(ValorDe(l, "PorcDto")))
          .Texto("Columna11", T(ValorDe(l, "Impuestos")))
          .Texto("Columna12", NumeroSimple(T(ValorDe(l, "ControladoPor"))))
          .Texto("Columna13", T(ValorDe(l, "CantidadUd")))
          .Texto("Columna14", T(ValorDe(l, "IdUnidadBase")))
          .Texto("Columna15", T(ValorDe(l, "Equiv_UDBase")))
          .Numero("CANTIDAD_ORIGEN", T(ValorDe(l, "CANTIDAD_ORIGEN")));
      if (gMaderera) {
        f.Texto("COLUMNA16", T(ValorDe(l, "Ud_Pr")))
            .Numero("COLUMNA17", T(ValorDe(l, "Importe_Ud")));
      } else {
        f.Numero("COLUMNA17", T(ValorDe(l, "AlicIVA")))
            .Texto("Columna16", gUtil().AlineaIzquierda(descripcion, 50))
            .Texto("PiedePagina", Recorta(T(ValorDe(l, "CODIGOARTPROVEEDOR_ARTICULO"))));
      }
      f.Texto("IDARTICULO", Recorta(T(ValorDe(l, "IdArticulo"))));
      Ejecuta(f.Insert("AUX_MV_CPTE"), "ArmaInsumos");
      ArmaFilaDespacho();
    });
  }
  resumenLotes_ = Recorta(resumenLotes_);
  if (!resumenLotes_.empty()) ArmaFilaCierre(resumenLotes_);
}
