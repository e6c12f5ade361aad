-- What the loading of stored vouchers reads besides the voucher tables.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md).

-- The quantity of an origin voucher's article that later vouchers applied:
-- the article lines of every voucher, not annulled, whose header names that
-- origin (TCORIGEN, COMPROBANTEORIGEN), one row per origin and article.
CREATE VIEW VT_V_MV_INSUMOS_APLICACION AS
  SELECT c.TCORIGEN AS TCO_ORIGEN, c.COMPROBANTEORIGEN AS IDCOMPROBANTEORIGEN,
         i.IdArticulo AS IDARTICULO, SUM(i.Cantidad) AS CantidadAplicada
    FROM V_MV_CPTE c
    JOIN V_MV_CPTEINSUMOS i
      ON i.TC = c.TC AND i.IdComprobante = c.IDCOMPROBANTE AND i.IdComplemento = c.IDCOMPLEMENTO
   WHERE COALESCE(c.ANULADA, 0) = 0 AND c.TCORIGEN IS NOT NULL AND c.COMPROBANTEORIGEN IS NOT NULL
   GROUP BY c.TCORIGEN, c.COMPROBANTEORIGEN, i.IdArticulo;
