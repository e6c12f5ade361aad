// The check of the kept stock balances: every balance kept per article, unit
// and deposit (STK_SALDOS_GUARDADOS) against the sum of its movements
// (STK_MOVIMIENTOS_UNIDADES), and every balance kept per lot, series and
// position (STK_SALDOS_LOTES) and per position, lot and unit
// (STK_SALDOS_POSICIONES) against the stock rows that are not annulled, both
// ways, so a balance kept for a key no movement has, or a key moved without
// its kept balance, counts too. The lot and position balances count their
// rows as well: a key whose rows all went is no balance.
#pragma once

namespace prueba {

// Counts the keys whose kept balance differs from the sum of their movements.
inline constexpr const char* kSaldosGuardadosDistintos =
    "SELECT (SELECT COUNT(*) FROM (SELECT a, e, d FROM ("
    " SELECT IDARTICULO AS a, EQUIVALENCIA AS e, IDDEPOSITO AS d, STOCK AS g, 0 AS m"
    "   FROM STK_SALDOS_GUARDADOS"
    " UNION ALL"
    " SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''), 0,"
    "        COALESCE(CANTIDAD, 0)"
    "   FROM STK_MOVIMIENTOS_UNIDADES) x"
    " GROUP BY a, e, d HAVING ABS(SUM(g) - SUM(m)) > 0.00005) y)"
    " + (SELECT COUNT(*) FROM (SELECT a FROM ("
    " SELECT IDARTICULO AS a, IDDEPOSITO AS d, NROLOTE AS l, NROSERIE AS s, IDPOSICION AS p,"
    "        CANTIDAD AS g, FILAS AS fg, 0 AS m, 0 AS fm"
    "   FROM STK_SALDOS_LOTES"
    " UNION ALL"
    " SELECT COALESCE(IDARTICULO, ''), COALESCE(IdDeposito, ''), COALESCE(NroLote, ''),"
    "        COALESCE(NroSerie, ''), COALESCE(TRIM(IdPosicion), ''), 0, 0, COALESCE(CANTIDAD, 0), 1"
    "   FROM V_MV_STOCK WHERE COALESCE(ANULADO, 0) = 0) x"
    " GROUP BY a, d, l, s, p"
    " HAVING ABS(SUM(g) - SUM(m)) > 0.00005 OR SUM(fg) <> SUM(fm)) y)"
    " + (SELECT COUNT(*) FROM (SELECT a FROM ("
    " SELECT IDARTICULO AS a, IDDEPOSITO AS d, IDPOSICION AS p, NROLOTE AS l, IDUNIDAD AS u,"
    "        SALDO AS g, FILAS AS fg, 0 AS m, 0 AS fm"
    "   FROM STK_SALDOS_POSICIONES"
    " UNION ALL"
    " SELECT COALESCE(IDARTICULO, ''), COALESCE(IdDeposito, ''), COALESCE(TRIM(IdPosicion), ''),"
    "        COALESCE(NroLote, ''), COALESCE(IdUnidad, ''), 0, 0, COALESCE(CANTIDAD, 0), 1"
    "   FROM V_MV_STOCK WHERE COALESCE(ANULADO, 0) = 0) x"
    " GROUP BY a, d, p, l, u"
    " HAVING ABS(SUM(g) - SUM(m)) > 0.00005 OR SUM(fg) <> SUM(fm)) y)";

}  // namespace prueba
