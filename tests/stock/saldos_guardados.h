// The check of the kept stock balances: every balance kept per article, unit
// and deposit (STK_SALDOS_GUARDADOS) against the sum of its movements
// (STK_MOVIMIENTOS_UNIDADES), both ways, so a balance kept for a key no
// movement has, or a key moved without its kept balance, counts too.
#pragma once

namespace prueba {

// Counts the keys whose kept balance differs from the sum of their movements.
inline constexpr const char* kSaldosGuardadosDistintos =
    "SELECT COUNT(*) FROM (SELECT a, e, d FROM ("
    " SELECT IDARTICULO AS a, EQUIVALENCIA AS e, IDDEPOSITO AS d, STOCK AS g, 0 AS m"
    "   FROM STK_SALDOS_GUARDADOS"
    " UNION ALL"
    " SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''), 0,"
    "        COALESCE(CANTIDAD, 0)"
    "   FROM STK_MOVIMIENTOS_UNIDADES) x"
    " GROUP BY a, e, d HAVING ABS(SUM(g) - SUM(m)) > 0.00005) y";

}  // namespace prueba
