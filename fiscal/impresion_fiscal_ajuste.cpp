// Adjustment of the stored voucher to the printer's totals: when the total
// the printer closed the document with differs from the stored one, the
// printer's VAT breakdown becomes the voucher's figures (totals object,
// action trail, header row) and the caller gets the marker "AJUSTARIMPORTES".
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
  if (totalImpresora_ == 0) return;
  const Variant guardado = TotalGuardado();
  // A voucher in another currency keeps its amounts: its books hold them at
  // its rate, and the printer's pesos, within the tolerated cents, cannot
  // be written back into its currency without losing them.
  if (guardado.IsNull() || (guardado.ComoImporte() == totalImpresora_ && !ivaDelImpresor_) ||
      !enPesos_) {
    pedido_.CpteAsociado.clear();
    return;
  }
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
