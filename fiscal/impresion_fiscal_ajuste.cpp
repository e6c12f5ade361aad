// Adjustment of the stored voucher to the printer's totals: when the total
// the printer closed the document with, or its VAT of a rate, its nets or its
// internal taxes, differ from the stored ones, the printer's breakdown
// becomes the voucher's figures (totals object, action trail, header row)
// and the caller gets the marker "AJUSTARIMPORTES". A voucher in another
// currency keeps its header; the printer's pesos go back to the caller.
#include <map>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresion_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"

using namespace fiscal_p;

namespace {

// One answer of a VAT query: its rate and VAT amount; the sums it adds to.
struct Desglose {
  TipoImporte netoGravado, netoNoGravado, internos, recargo;
  TipoImporte alicuota[4], iva[4];
};

}  // namespace

void ImpresionFiscal::AjustaImportes() {
  pedido_.EnPesos.reset();
  if (totalImpresora_ == 0) return;
  const Variant guardado = TotalGuardado();
  if (guardado.IsNull()) {
    pedido_.CpteAsociado.clear();
    return;
  }
  // The printer's breakdown is read on every document it closed: the VAT
  // book must hold, rate by rate, what its memory holds, and equal totals
  // can still part a cent of VAT between two rates, or between an item's
  // VAT worked on its own and a rate's worked on its net.
  Desglose d;
  for (int i = 0; i < 4; ++i) {
    S([&] {
      if (i == 0)
        hasar_.ConsultaPrimerIva();
      else
        hasar_.ConsultaSiguienteIva();
    });
    const std::string respuesta = V([&] { return hasar_.CampoRespuesta(0); });
    long n = -1;
    if (!respuesta.empty()) {
      n = 0;
      for (char c : respuesta) n += c == ImpresoraFiscal::kSeparador;
    }
    auto campo = [&](long k) { return Moneda(V([&] { return hasar_.CampoRespuesta(k); })); };
    if (n >= 4) d.alicuota[i] = campo(4);
    if (n >= 5) d.iva[i] = campo(5);
    if (n >= 6) d.internos += campo(6);
    // Surcharge VAT is summed over all groups, like every other part.
    if (n >= 7) d.recargo += campo(7);
    if (n >= 8) (d.alicuota[i] > 0 ? d.netoGravado : d.netoNoGravado) += campo(8);
  }

  // What the stored voucher holds, in pesos to the cent as its books hold
  // it, against what the printer charged.
  const auto pesos = [&](const char* columna) {
    return PesosAlCentavo(ImporteDe(Columna(columna)));
  };
  std::map<TipoImporte, TipoImporte> ivaGuardado, ivaImpreso;
  const std::pair<const char*, const char*> tasas[] = {
      {"AlicIVA", "ImporteIVA"}, {"AlicIva2", "ImporteIVA2"}, {"AlicIva3", "ImporteIVA3"}};
  for (const auto& [alicuota, importe] : tasas) {
    const TipoImporte a = ImporteDe(Columna(alicuota));
    const TipoImporte v = pesos(importe);
    if (a > 0 && !v.EsCero()) ivaGuardado[RedondeaLejos(a, 2)] += v;
  }
  for (int i = 0; i < 4; ++i)
    if (d.alicuota[i] > 0 && !d.iva[i].EsCero())
      ivaImpreso[RedondeaLejos(d.alicuota[i], 2)] += d.iva[i];
  const bool igual =
      guardado.ComoImporte() == totalImpresora_ && ivaGuardado == ivaImpreso &&
      pesos("NetoGravado") == d.netoGravado && pesos("NetoNoGravado") == d.netoNoGravado &&
      pesos("importeImpuestosInternos") == d.internos && pesos("ImporteIVARec") == d.recargo;
  // A voucher in another currency keeps its amounts in its currency: the
  // printer's pesos cannot be written back into dollars without losing
  // them. Its entry in pesos takes them instead.
  if (!enPesos_) {
    pedido_.CpteAsociado.clear();
    if (igual) return;
    PedidoImpresionFiscal::Impreso impreso;
    impreso.Total = totalImpresora_;
    impreso.NetoGravado = d.netoGravado;
    impreso.NetoNoGravado = d.netoNoGravado;
    impreso.Internos = d.internos;
    impreso.IvaRecargo = d.recargo;
    for (int i = 0; i < 3; ++i) {
      impreso.Alicuota[i] = d.alicuota[i];
      impreso.Iva[i] = d.iva[i];
    }
    pedido_.EnPesos = impreso;
    return;
  }
  if (igual) {
    pedido_.CpteAsociado.clear();
    return;
  }

  // Marked only once the breakdown is read: a run given up during the queries
  // leaves the voucher as stored and the marker as it was.
  pedido_.CpteAsociado = "AJUSTARIMPORTES";
  totales_.mTotal = totalImpresora_;
  totales_.mNetoGravado = d.netoGravado;
  totales_.mNetoNoGravado = d.netoNoGravado;
  totales_.mImporteIVA = d.iva[0];
  totales_.mImporteIVARec = d.recargo;
  totales_.mImpuestoInterno = d.internos;
  totales_.mAlicIVA = d.alicuota[0].Texto();
  totales_.mAlicIVA2 = d.alicuota[1].Texto();
  totales_.mAlicIVA3 = d.alicuota[2].Texto();
  totales_.mImporteIVA2 = d.iva[1];
  totales_.mImporteIVA3 = d.iva[2];

  const std::string clave = cpte_->Clave.IdComprobante();
  RegistraAbmCpte(gDB(), pedido_.TC, clave, "0", false, true, false,
                  "ajuste x redondeo automatico");

  auto monto = [](TipoImporte v) { return DB_Dll::SQLValue(Variant(v), "@"); };
  std::string sql =
      "Update  V_MV_CPTE SET Importe = " + monto(totalImpresora_) +
      ", NetoGravado = " + monto(d.netoGravado) + ", NetoNoGravado = " + monto(d.netoNoGravado) +
      ", Importe_S_IVa = " + monto(d.netoGravado + d.netoNoGravado) +
      ", ImporteIVA = " + monto(d.iva[0]) + ", ImporteIVArec = " + monto(d.recargo) +
      ", ImporteImpuestosInternos = " + monto(d.internos) + ", AlicIVA = " + monto(d.alicuota[0]) +
      ", AlicIVA2 = " + monto(d.alicuota[1]) + ", AlicIVA3 = " + monto(d.alicuota[2]) +
      ", AlicIVA4 = " + monto(d.alicuota[3]) + ", ImporteIVA2 = " + monto(d.iva[1]) +
      ", ImporteIVA3 = " + monto(d.iva[2]) + ", impIva3 = " + monto(d.iva[2]) +
      " WHERE TC = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(pedido_.TC, 4)) +
      " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) + " AND IDCOMPLEMENTO = " + complemento_;
  gDB().EjecutaConsultaSQL(sql);
  if (gDB().gCnn.Errors.Count() > 0) Prompt().MsgBox(gDB().gCnn.Errors(0).Description, msg::OKOnly);

  // The stored parts must add up to the printed total; when the printer's
  // answers do not (a missing field, a fourth rate), the operator is told.
  const TipoImporte partes = d.netoGravado + d.netoNoGravado + d.iva[0] + d.iva[1] + d.iva[2] +
                             d.internos + d.recargo + percepcionIB_ + percepcionIVA_;
  if (partes != totalImpresora_)
    Prompt().MsgBox("Los importes informados por el controlador fiscal para el comprobante " +
                        pedido_.TC + " " + clave + " no suman su total (" +
                        TextoPunto(totalImpresora_) + "; diferencia " +
                        TextoPunto(totalImpresora_ - partes) + "). Revise el comprobante.",
                    msg::OKOnly | msg::Exclamation, "Aviso al operador");
}
