// The revaluation script of an entry; see cotizacion_asiento.h.
#include "save/cotizacion_asiento.h"

#include <vector>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/regional.h"

// Builds, as text, the SQL that converts a stored entry from a foreign currency to pesos. The
// order of the updates matters, since each works on what the previous one left: convert
// everything, put in the printed figures, match a credit to its invoice, and finally even the two
// sides. The first update multiplies the stored amounts, so the script must run once per entry.
// The open-amount query at the end of the code is embedded in the invoice step.
std::string ActualizaCotizacionAsiento(std::string_view tc, std::string_view sucursal,
                                       std::string_view numero, std::string_view letra, int mes,
                                       int32_t nroAsiento, std::string_view tipoReg,
                                       std::string_view periodo, std::string_view moneda,
                                       TipoImporte cotizacion, int16_t secuenciaResto,
                                       const std::optional<NotaAFacturaEnMoneda>& nota,
                                       const PesosImpresos* impresos) {
  // The code arrives padded, so blanks go first: "   2" reads as 2 and continues, while "   1" or
  // an unreadable code returns an empty script.
  const auto codigo = Regional::LeeEntero(gUtil().QuitaCaracteres(std::string(moneda), " "));
  if (!codigo || *codigo < 2) return {};
  const auto q = [](std::string_view v) { return DB_Dll::SQLValue(Variant(std::string(v))); };
  const std::string r = DB_Dll::SQLValue(Variant(cotizacion), "@");
  std::vector<std::string> piezas;
  // Each amount in pesos is a figure in cents.
  piezas.push_back("update mv_asientos set importe = ROUND(importe * " + r + ", 2), Moneda = " +
                   q(gUtil().CompletaCodigo(moneda, 4)) + ", COTIZACION =  " + r);
  // These pieces continue the SET list of the first update, hence the leading commas. Rows without
  // book columns stay NULL. Rounding each amount alone can split the sides: at a rate of 1.4, a
  // debit of 0.99 becomes 1.39 but three credits of 0.33 become 0.46 each, 1.38 in all. The last
  // update then adds the missing 0.01 to the chosen row.
  for (const char* c :
       {"CabImporte", "LIVA_ImpNetoGrav", "LIVA_ImpNetoNGrav", "LIVA_EXENTO", "LIVA_ImpIVA",
        "LIVA_ImpIVARec", "LIVA_Ret_Perc", "LIVA_Ret_IBtos", "LIVA_Ret_Ganancias", "LIVA_TOTAL",
        "LIVA_ImpIva2", "LIVA_ImpIva3", "LIVA_ImpIva4"})
    piezas.push_back(std::string(",") + c + " = ROUND(" + c + " * " + r + ", 2)");
  // The prefix lets the same key serve the aliased subquery of the last update. The outer
  // parentheses let callers append further AND conditions.
  const auto entrada = [&](const std::string& a) {
    return " WHERE (" + a + "MES_OPERATIVO = " + std::to_string(mes) + " AND " + a +
           "[NUMERO ASIENTO] = " + std::to_string(nroAsiento) + " AND " + a +
           "TIPO_REG = " + q(tipoReg) + " AND " + a + "PERIODO = " + q(periodo) + " AND (" + a +
           "TC = " + q(tc) + " AND " + a + "SUCURSAL = " + q(sucursal) + " AND " + a +
           "NUMERO = " + q(numero) + " AND " + a + "LETRA = " + q(letra) + "))";
  };
  piezas.push_back(entrada(""));
  if (impresos) {
    const auto n = [](TipoImporte x) { return DB_Dll::SQLValue(Variant(x), "@"); };
    // A printed amount replaces the converted one, row by row, found by its sequence within the
    // entry.
    for (const auto& [secuencia, importe] : impresos->filas)
      piezas.push_back("update mv_asientos set importe = " + n(importe) + entrada("") +
                       " AND SECUENCIA = " + std::to_string(secuencia));
    // With no book columns listed the SET would be empty and the statement invalid.
    if (!impresos->libro.empty()) {
      // The book's sign is the one its total was written with.
      std::string columnas;
      for (const auto& [columna, importe] : impresos->libro)
        columnas += (columnas.empty() ? "" : ", ") + columna +
                    " = CASE WHEN LIVA_TOTAL < 0 THEN -1 ELSE 1 END * " + n(importe);
      // The net is what remains of the row's total: 150.00 less other parts of 26.00, and
      // withholdings of 3.00 and 1.00, gives 120.00. COALESCE is needed because one NULL
      // withholding would make the whole result NULL.
      if (impresos->otrasPartes)
        columnas +=
            ", LIVA_ImpNetoGrav = CASE WHEN LIVA_TOTAL < 0 THEN -1 ELSE 1 END * (ABS("
            "LIVA_TOTAL) - " +
            n(*impresos->otrasPartes) +
            " - ABS(COALESCE(LIVA_Ret_Perc, 0)) - ABS(COALESCE(LIVA_Ret_IBtos, 0)))";
      // Without this filter the entry's other rows would receive book amounts too, as a NULL total
      // falls to the ELSE sign.
      piezas.push_back("update mv_asientos set " + columnas + entrada("") +
                       " AND LIVA_TIPO IS NOT NULL");
    }
  }
  if (nota) {
    // The note's rows to the invoice are written before its entry: the open
    // amount read here is the one after the note.
    const std::string toma = DB_Dll::SQLValue(Variant(nota->abiertoAntes), "@") + " - COALESCE((" +
                             AbiertoEnPesosSql(nota->tcFactura, nota->claveFactura) + "), 0)";
    // The credit row takes what the note took off the invoice, but only if the note is used up and
    // the difference is about a cent. With 100.00 open before and nothing after, 99.99 becomes
    // 100.00 and 99.95 stays. A note absent from the view counts as a balance of 1, so nothing
    // changes.
    piezas.push_back(
        "update mv_asientos set importe = " + toma + entrada("") +
        " AND CUENTA = " + q(nota->cuenta) + " AND [DEBE-HABER] = 'H'" +
        " AND ABS(COALESCE((SELECT n.SALDO_EXACTO FROM VE_SALDO_ABIERTO n WHERE TRIM(n.TC) = " +
        q(nota->tcNota) + " AND n.IDCOMPROBANTE = " + q(nota->claveNota) +
        "), 1)) < 0.008 AND ABS(importe - (" + toma + ")) <= 0.011");
  }
  // The rows rounded one by one may leave the sides apart: the row named
  // (the largest sales row) takes what evens them, so the entry balances
  // and the customer's row stays as set above.
  piezas.push_back(
      "update mv_asientos set importe = importe + (CASE WHEN [DEBE-HABER] = 'D' "
      "THEN 1 ELSE -1 END) * (SELECT SUM(CASE WHEN x.[DEBE-HABER] = 'H' THEN "
      "x.importe ELSE -x.importe END) FROM mv_asientos x" +
      entrada("x.") + ")" + entrada("") + " AND SECUENCIA = " + std::to_string(secuenciaResto));
  std::string script;
  // The separator also falls between pieces of one statement, where SQL reads it as white space.
  for (const std::string& p : piezas) script += "\r" + p;
  return script + "\r";
}

// A remainder under 0.008 is zeroed before the rate applies; otherwise 0.005 at a rate of 1000
// would show 5.00 open. A voucher absent from the view gives no row, which the caller's COALESCE
// turns into 0.
std::string AbiertoEnPesosSql(std::string_view tc, std::string_view clave) {
  const auto q = [](std::string_view v) { return DB_Dll::SQLValue(Variant(std::string(v))); };
  // As VE_CPTES_IMPAGOS and VE_CPTES_CREDITOS_PENDIENTES read it.
  return "SELECT ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * "
         "s.COTIZACION, 2) FROM VE_SALDO_ABIERTO s WHERE TRIM(s.TC) = " +
         q(tc) + " AND s.IDCOMPROBANTE = " + q(clave);
}
