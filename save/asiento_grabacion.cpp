// AsientoGrabacion: one entry's rows of MV_ASIENTOS; see the header.
#include "save/asiento_grabacion.h"

#include <limits>

#include "data/db_dll.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "save/save_p.h"
#include "voucher/cls_totales.h"

using namespace save_p;

namespace {

// Turns one row of an accounting entry into an INSERT for MV_ASIENTOS and, in the same call,
// updates the figures the later checks read. Rounding comes first, then the rejection of empty
// rows, then numbering, columns and statement, and last the sums and the kept row. Header values
// and totals are read through references, so both must outlive the object, while the entry's own
// values must be set before the first row. The statements are only queued in the caller's list;
// nothing here runs them.
std::string Entero(int64_t n) { return std::to_string(n); }

// A code fitted to `ancho`, or the bare word for a blank one.
std::string CodigoONulo(std::string_view codigo, int ancho, const char* nulo) {
  // Trimming first makes a code of nothing but blanks a bare NULL word instead of a quoted, padded
  // text.
  const std::string c = Recorta(codigo);
  return c.empty() ? std::string(nulo) : Q(gUtil().CompletaCodigo(c, ancho));
}

// A rate text of the totals ("21", "10,5") as an SQL number.
std::string Tasa(const std::string& texto) { return N(gUtil().TextoAMoneda(texto)); }

}  // namespace

bool AsientoGrabacion::Agrega(std::vector<std::string>& lista, const DatosFilaAsiento& dada) {
  // Every amount of an entry is a figure in cents: a net kept at four
  // decimals (a card surcharge's, say) is booked rounded, and the sums the
  // balance check reads are the sums of what is booked, so the rounding row
  // that evens them is in cents too.
  DatosFilaAsiento fila = dada;
  // Rounding must precede the zero test: 0.0040 becomes 0.00 and the row is skipped, while 12.3456
  // is booked as 12.35. It works on the copy, so the caller's row keeps its unrounded amount.
  fila.Importe = Centavos(fila.Importe);
  if (Recorta(fila.Cuenta).empty() || fila.Importe.EsCero()) return false;
  // Tested before the increment, because one more than 32767 does not fit the 16-bit counter.
  if (Secuencia == std::numeric_limits<int16_t>::max())
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento: el asiento tiene demasiadas líneas");
  // Skipped rows have already returned, so they leave no gap: from 0 the first written row gets 1,
  // and an entry continued from 5 gets 6.
  ++Secuencia;

  const ContextoAsientos& c = ctx_;
  std::vector<CampoSQL> campos;
  campos.reserve(64);
  // The value must already be finished SQL text: quoted by Q, formatted by N, or a bare literal
  // such as 0 or Null.
  const auto campo = [&](const char* nombre, std::string valor) {
    campos.push_back({nombre, std::move(valor)});
  };
  const int mes = c.Dia.Mes();
  campo("Fecha", Q(c.FechaTexto));
  campo("FechaSubDiario", Q(c.FechaTexto));
  campo("Mes_Operativo", Q(Entero(mes)));
  campo("[NUMERO ASIENTO]", Entero(NroAsiento));
  campo("Cuenta", Q(fila.Cuenta));
  campo("SucursalCuenta", Entero(static_cast<int64_t>(ValorNumerico(fila.SucursalCuenta))));
  campo("Secuencia", Entero(Secuencia));
  campo("CabImporte", N(tot_.mTotal));
  campo("[Debe-Haber]", Q(fila.DebeHaber));
  campo("Importe", N(fila.Importe));
  campo("Periodo", Q(Periodo));
  campo("TC", Q(TC));
  campo("Sucursal", Q(Sucursal));
  campo("Numero", Q(Numero));
  campo("Letra", Q(Letra));
  campo("Tipo_Reg", Q(TipoReg));
  campo("Detalle", Q(Utf8Izquierda(Recorta(c.Detalle), 200)));
  campo("Moneda", Q(gUtil().CompletaCodigo(fila.Moneda, 4)));
  campo("cotizacion", N(fila.Cotizacion));
  campo("IdVendedor", CodigoONulo(c.IdVendedor, 4, "Null"));
  campo("IdMotivo", Q(Ajusta(fila.Motivo, 4)));

  // Only a row that gets this far uses up the flag. A skipped first row therefore leaves the book
  // columns to the next one, and the book counts the voucher once per entry.
  if (!SinColumnasLibro) {
    SinColumnasLibro = true;
    // With a sign of -1 a total of 121.00 is stored as -121.00 in the columns multiplied by it;
    // the row's own Importe is not touched.
    const TipoImporte s = TipoImporte(c.SignoLibro);
    campo("CabCuenta", Q(Recorta(c.CabCuenta)));
    campo("CabNombre", Q(Recorta(c.CabNombre)));
    campo("CabCuit", Q(Recorta(c.CabCuit)));
    campo("CabCondIVA", Q(Ajusta(c.CabCondIVA, 4)));
    campo("LIVA_TIPO", c.Compras ? "'Compras'" : "'Trakos'");
    // The VAT book's columns in cents, whatever the letter.
    campo("LIVA_TOTAL", N(Centavos(tot_.mTotal) * s));
    campo("LIVA_IMPNETOGRAV", N(Centavos(tot_.mNetoGravado) * s));
    campo("LIVA_IMPNETONGRAV", N(Centavos(tot_.mNetoNoGravado) * s));
    // The three VAT amounts come from one call, already in cents, so they are only given the sign
    // here.
    const IvaEnCentavos iva = IvaDelComprobante(tot_);
    campo("LIVA_IMPIVA", N(iva.iva * s));
    campo("LIVA_IMPIVAREC", N(Centavos(tot_.mImporteIVARec) * s));
    campo("LIVA_IMPIVA2", N(iva.iva2 * s));
    campo("LIVA_IMPIVA3", N(iva.iva3 * s));
    campo("LIVA_EXENTO", N(Centavos(tot_.mImpuestoInterno) * s));
    campo("LIVA_RET_GANANCIAS", "0");
    campo("LIVA_RET_IBTOS", N(tot_.mPercepcionIBrutos));
    campo("LIVA_RET_PERC", N(tot_.mPercepcionIVA));
    campo("LIVA_ALICIVA", Tasa(tot_.mAlicIVA));
    campo("LIVA_ALICIVAREC", Tasa(tot_.mAlicIVARec));
    campo("LIVA_ALICIVA2", Tasa(tot_.mAlicIVA2));
    campo("LIVA_ALICIVA3", Tasa(tot_.mAlicIVA3));
  }

  if (Recorta(fila.IdBanco).empty()) {
    // A blank or unreadable due-date label yields no date and is stored as Null.
    const std::optional<Fecha> vence = Fecha::Lee(c.Vencimiento);
    campo("Vencimiento", vence ? DB_Dll::SQLValue(Variant(vence->SoloFecha())) : "Null");
  } else {
    campo("IdBanco", Q(gUtil().CompletaCodigo(fila.IdBanco, 4)));
    campo("NroComprobanteBancario", Q(gUtil().CompletaCodigo(fila.NroComprobanteBancario)));
    campo("Clearing", Entero(fila.Clearing));
    campo("ChPropio", fila.ChPropio ? "1" : "0");
    // A bank row falls due on the payment's own date, not on the voucher's label used in the other
    // branch.
    campo("Vencimiento", DB_Dll::SQLValue(Variant(fila.Vencimiento.SoloFecha())));
    campo("CuentaOrigen", Q(c.CuentaCliente));
  }
  if (fila.Tarjeta) {
    campo("TJ_NroSocio", Q(Recorta(fila.TJ_NroSocio)));
    campo("TJ_NroCupon", Q(Recorta(fila.TJ_NroCupon)));
    // Instalments are a whole number; a blank or unreadable one counts as one.
    const double cuotas = ValorNumerico(fila.TJ_Cuotas);
    // The fraction is cut, not rounded: 3.7 gives 3, and zero or a negative value gives 1.
    campo("TJ_Cuotas", Entero(cuotas >= 1 ? static_cast<int64_t>(cuotas) : 1));
    campo("TJ_Autorizo", Q(Recorta(fila.TJ_Autorizo)));
    campo("TJ_Observaciones", Q(fila.TJ_Observaciones));
  }

  campo("USUARIO_LOGEADO", Recorta(c.Usuario).empty() ? std::string("NULL")
                                                      : Q(Utf8Izquierda(Recorta(c.Usuario), 50)));
  campo("Ajuste_Hasta", CodigoONulo(c.TPVCodigo, 4, "NULL"));
  campo("IdCajas", CodigoONulo(c.Caja, 4, "NULL"));
  // The business unit may hold the word Null itself; it then goes out unquoted, or the column
  // would store that word as text.
  campo("Unegocio", Iguales(Recorta(c.UNegocio), "Null") ? std::string("Null") : Q(c.UNegocio));
  campo("FechaHora_Grabacion", DB_Dll::SQLValue(Variant(c.Grabacion)));
  if (!Recorta(c.CpteOrigen).empty()) {
    campo("Tc_Origen", Q(c.TcOrigen));
    campo("CPTE_ORIGEN", Q(c.CpteOrigen));
  }

  std::string sentencia = "INSERT INTO MV_ASIENTOS ";
  ArmaInsertCampos(sentencia, campos, true);
  // The qualifier is needed: inside this method a plain Agrega finds the member function and hides
  // the helper of the same name.
  save_p::Agrega(lista, std::move(sentencia));

  // A side other than D or H adds to neither sum, though its row is still queued and kept.
  if (Iguales(fila.DebeHaber, "D")) {
    Debe += fila.Importe;
  } else if (Iguales(fila.DebeHaber, "H")) {
    Haber += fila.Importe;
  }
  // The values fill FilaAsiento by position. Its last seven fields are all strings, so two swapped
  // ones would still compile and mislead the checks. They are copies, so changing the entry values
  // later does not alter rows already kept.
  filas_.push_back({c.Dia, mes, NroAsiento, fila.Cuenta, Secuencia, fila.DebeHaber, fila.Importe,
                    Periodo, TC, Sucursal, Numero, Letra, TipoReg,
                    gUtil().CompletaCodigo(fila.Moneda, 4)});
  return true;
}
