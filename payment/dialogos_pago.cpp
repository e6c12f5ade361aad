// The payment dialogs through the prompter; see dialogos_pago.h.
#include "payment/dialogos_pago.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "payment/rt_tarjetas.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"

namespace {

constexpr const char* kAviso = "Aviso al operador!!";

std::string Recorta(std::string_view t) {
  const size_t a = t.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(" \t") - a + 1));
}

std::string Texto(const Variant& v) { return Recorta(v.ComoTexto()); }

struct Plan {
  int cuotas;
  TipoImporte recargo;  // percentage
};

DialogosPagoPrompter gPorDefecto;
DialogosPago* gDialogos = &gPorDefecto;

}  // namespace

DialogosPago& Dialogos() { return *gDialogos; }

DialogosPago* FijaDialogosPago(DialogosPago* d) {
  DialogosPago* anterior = gDialogos;
  gDialogos = d ? d : &gPorDefecto;
  return anterior;
}

std::optional<DialogosPago::Cuotas> DialogosPagoPrompter::PideCuotas(TipoImporte totalTjt,
                                                                     const std::string& cuenta) {
  std::vector<Plan> planes;
  Recordset rs;
  gDB().AbrirRecordset("SELECT DENOMINACION, RECARGO FROM TA_MONEDAS_BILLETE WHERE CUENTA = " +
                           DB_Dll::SQLValue(Variant(cuenta)) + " ORDER BY DENOMINACION ",
                       rs, nullptr, 0, 1);
  std::string lista;
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    Plan p{static_cast<int>(rs("DENOMINACION").Value().ComoEntero()),
           rs("RECARGO").Value().IsNull() ? TipoImporte() : rs("RECARGO").Value().ComoImporte()};
    planes.push_back(p);
    lista += "\r\n" + std::to_string(p.cuotas) + " cuotas: " + p.recargo.Texto() + " %";
  }
  gDB().CierraRecordset(rs);
  const std::string titulo = "Cobranzas con Tarjetas de Crédito. ";
  const std::string pregunta = "Importe: " + totalTjt.Texto() + "\r\nCantidad de cuotas:" + lista;
  for (;;) {
    bool cancelado = false;
    std::string texto = Prompt().InputBox(pregunta, titulo, "1", &cancelado);
    if (cancelado || Recorta(texto).empty()) return std::nullopt;
    auto n = Regional::LeeEntero(texto);
    if (!n || *n < 1 || *n > 999) {
      Prompt().MsgBox("Debe informar una cantidad de cuotas valida", msg::Critical, kAviso);
      continue;
    }
    for (const Plan& p : planes) {
      if (p.cuotas < *n) continue;
      Cuotas c;
      c.cuotas = static_cast<int>(*n);
      c.recargo = TipoImporte::FromDouble(totalTjt.ToDouble() * p.recargo.ToDouble() / 100);
      c.importe = totalTjt + c.recargo;
      return c;
    }
    Prompt().MsgBox("No hay un plan de " + std::to_string(*n) + " cuotas para esta tarjeta",
                    msg::Critical, kAviso);
  }
}

std::optional<std::string> DialogosPagoPrompter::EligeTarjeta(const std::string& codtarjeta) {
  std::string banda = codtarjeta, numero, cuenta, codigo;
  Rt_Tarjetas::IdentificaTarjetaPorBanda(banda, numero, cuenta, codigo);
  std::string lista;
  Recordset rs;
  gDB().AbrirRecordset(
      "SELECT CODIGOOPCIONAL, DESCRIPCION FROM MA_CUENTAS with(nolock)  WHERE MEDIODEPAGO = 'TJ' "
      "ORDER BY CODIGOOPCIONAL",
      rs, nullptr, 0, 1);
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
    lista += "\r\n" + Texto(rs("CODIGOOPCIONAL").Value()) + ": " + Texto(rs("DESCRIPCION").Value());
  gDB().CierraRecordset(rs);
  for (;;) {
    bool cancelado = false;
    std::string elegido = Recorta(Prompt().InputBox("Código de la tarjeta:" + lista,
                                                    "Tarjeta de Credito", codigo, &cancelado));
    if (cancelado || elegido.empty()) return std::nullopt;
    Recordset fila;
    if (gDB().ExisteEnTabla("MA_CUENTAS", elegido, "CODIGOOPCIONAL", &fila, DB_Dll::kTexto, {}) &&
        Recorta(fila("MEDIODEPAGO").Value().ComoTexto()) == "TJ") {
      Rt_Tarjetas::RegistraEmisor(numero, Texto(fila("CODIGO").Value()));
      return elegido;
    }
    Prompt().MsgBox("El código informado no es una tarjeta de crédito", msg::Critical, kAviso);
  }
}

void DialogosPagoPrompter::PideDatosTarjetaCredito(const std::string& codigo,
                                                   const std::string& descripcion,
                                                   std::string& socio, std::string& cupon,
                                                   std::string& cuotas, std::string& autorizacion,
                                                   std::string& observaciones) {
  const std::string titulo = "Datos de la Tarjeta - " + Recorta(codigo) + " " + descripcion;
  for (auto [pregunta, valor] : {std::pair<const char*, std::string*>{"Número de socio:", &socio},
                                 {"Número de cupón:", &cupon},
                                 {"Cuotas:", &cuotas},
                                 {"Autorización:", &autorizacion}}) {
    bool cancelado = false;
    std::string texto = Prompt().InputBox(pregunta, titulo, *valor, &cancelado);
    if (cancelado) return;
    *valor = Recorta(texto);
  }
  (void)observaciones;  // kept as the line holds it
}

void DialogosPagoPrompter::PideCotizacionMoneda(std::string& moneda, std::string& cotizacion,
                                                std::string& cantidad, std::string& importe,
                                                const std::string& fecha) {
  cantidad.clear();
  importe.clear();
  std::string m = Recorta(moneda), f = fecha;
  std::optional<TipoImporte> tasa = ModGlobalConsultas::ObtieneCotizacionMoneda(m, f);
  if (!tasa || *tasa <= 0) {
    Prompt().MsgBox("No se pudo obtener la cotización de la moneda " + m, msg::Critical, kAviso);
    return;
  }
  moneda = m;
  cotizacion = tasa->Texto();
  std::string nombre = Texto(gDB().DatosTabla("TA_MONEDAS", m, "DESCRIPCION", "CODIGO"));
  if (nombre.empty()) nombre = "moneda " + m;
  for (;;) {
    bool cancelado = false;
    std::string texto = Prompt().InputBox(
        "Cantidad en " + nombre + " (cotización " + cotizacion + "):", "Cotización de Moneda", "",
        &cancelado);
    if (cancelado || Recorta(texto).empty()) return;
    std::optional<TipoImporte> q;
    try {
      q = Regional::LeeImporte(texto);
    } catch (const ErrorEjecucion&) {
      q.reset();
    }
    if (!q || *q <= 0) {
      Prompt().MsgBox("Debe informar una cantidad numérica mayor a cero", msg::Critical, kAviso);
      continue;
    }
    cantidad = q->Texto();
    importe = (*q * *tasa).Texto();
    return;
  }
}
