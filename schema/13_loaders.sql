-- What the loading of stored vouchers reads besides the voucher tables.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md).

-- The quantity of an origin voucher's article that later vouchers applied:
-- the article lines of every voucher, not annulled, whose header names that
-- origin (TCORIGEN, COMPROBANTEORIGEN), one row per origin and article. An
-- invoice of several delivery notes taken together names only the first as
-- its origin and keeps every note's key in the list among its observations
-- (keys of 13 characters, one character apart), and its lines merge the
-- notes' lines: each listed note counts its own lines, taken whole, not the
-- invoice's against the first note.
CREATE VIEW VT_V_MV_INSUMOS_APLICACION AS
  WITH RECURSIVE
  listas (TC, IdComprobante, IdComplemento, TCOrigen, resto) AS (
    SELECT c.TC, c.IDCOMPROBANTE, c.IDCOMPLEMENTO, c.TCORIGEN, o.Observacion
      FROM V_MV_CPTE c
      JOIN V_MV_CPTE_OBSERV o
        ON o.TC = c.TC AND o.IdComprobante = c.IDCOMPROBANTE AND o.IdTipoBono IS NULL
       AND INSTR(o.Observacion, c.COMPROBANTEORIGEN) > 0
     WHERE COALESCE(c.ANULADA, 0) = 0 AND UPPER(TRIM(c.TCORIGEN)) = 'RM'
       AND LENGTH(o.Observacion) > 13
  ),
  remitos (TC, IdComprobante, IdComplemento, TCOrigen, clave, resto) AS (
    SELECT TC, IdComprobante, IdComplemento, TCOrigen, SUBSTR(resto, 1, 13), SUBSTR(resto, 15)
      FROM listas
    UNION ALL
    SELECT TC, IdComprobante, IdComplemento, TCOrigen, SUBSTR(resto, 1, 13), SUBSTR(resto, 15)
      FROM remitos WHERE LENGTH(resto) >= 13
  ),
  aplicado (TCO_ORIGEN, IDCOMPROBANTEORIGEN, IDARTICULO, Cantidad) AS (
    SELECT c.TCORIGEN, c.COMPROBANTEORIGEN, i.IdArticulo, i.Cantidad
      FROM V_MV_CPTE c
      JOIN V_MV_CPTEINSUMOS i
        ON i.TC = c.TC AND i.IdComprobante = c.IDCOMPROBANTE AND i.IdComplemento = c.IDCOMPLEMENTO
     WHERE COALESCE(c.ANULADA, 0) = 0 AND c.TCORIGEN IS NOT NULL AND c.COMPROBANTEORIGEN IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM listas l
                        WHERE l.TC = c.TC AND l.IdComprobante = c.IDCOMPROBANTE
                          AND l.IdComplemento = c.IDCOMPLEMENTO)
    UNION ALL
    SELECT k.TCOrigen, r.IDCOMPROBANTE, i.IdArticulo, i.Cantidad
      FROM (SELECT DISTINCT TC, IdComprobante, IdComplemento, TCOrigen, clave FROM remitos) k
      JOIN V_MV_CPTE r ON r.TC = 'RM' AND r.IDCOMPROBANTE = k.clave AND r.IDCOMPLEMENTO = 0
      JOIN V_MV_CPTEINSUMOS i
        ON i.TC = r.TC AND i.IdComprobante = r.IDCOMPROBANTE AND i.IdComplemento = r.IDCOMPLEMENTO
  )
  SELECT TCO_ORIGEN, IDCOMPROBANTEORIGEN, IDARTICULO, SUM(Cantidad) AS CantidadAplicada
    FROM aplicado
   GROUP BY TCO_ORIGEN, IDCOMPROBANTEORIGEN, IDARTICULO;

-- What the voucher picker lists as pending. A delivery note is pending while
-- it is not annulled, finalised, blocked or a complement.
CREATE VIEW V_RemitosPendientes AS
  SELECT * FROM V_MV_CPTE
   WHERE COALESCE(ANULADA, 0) = 0 AND COALESCE(FINALIZADA, 0) = 0
     AND COALESCE(BLOQUEADA, 0) = 0 AND COALESCE(COMPLEMENTARIO, 0) = 0;

-- A supplier's delivery note pending while it is neither annulled nor closed.
CREATE VIEW C_RemitosPendientes AS
  SELECT * FROM C_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND COALESCE(FINALIZADO, 0) = 0;

-- Work orders not annulled that no voucher, not annulled, was issued from yet.
CREATE VIEW V_OT_Pendientes AS
  SELECT * FROM V_MV_CPTE o
   WHERE COALESCE(o.ANULADA, 0) = 0
     AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE s
                      WHERE s.TCORIGEN = o.TC AND s.COMPROBANTEORIGEN = o.IDCOMPROBANTE
                        AND COALESCE(s.ANULADA, 0) = 0);
CREATE INDEX IX_V_MV_CPTE_ORIGEN ON V_MV_CPTE (TCORIGEN, COMPROBANTEORIGEN);
-- The picker's search by a part of the name or of the number reads every
-- voucher of the type: from this index it reads them in the picker's order
-- (newest number first) and tests name and number without fetching a row
-- that does not match.
CREATE INDEX IX_V_MV_CPTE_BUSQUEDA ON V_MV_CPTE (TC, IDCOMPROBANTE DESC, IDCOMPLEMENTO, NOMBRE);

-- Quotations not annulled and not finalised.
CREATE VIEW V_PR_PENDIENTES AS
  SELECT * FROM V_MV_CPTE WHERE COALESCE(ANULADA, 0) = 0 AND COALESCE(FINALIZADA, 0) = 0;

-- Vouchers exchanged with third parties: when each was sent and received.
CREATE TABLE V_MV_CPTETERCEROS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  FECHA         DATETIME,
  TC            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE,
  IDCOMPLEMENTO INT DEFAULT 0,
  FECHAENVIADO  DATETIME,
  FECHARECIBIDO DATETIME
);

-- Real charges applied to an account (a vehicle's, by its registration):
-- what each charge came to and what is still owed of it.
CREATE TABLE V_MV_CargosAplicados (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA        VARCHAR(20) COLLATE NOCASE NOT NULL,
  MATRICULA     VARCHAR(20) COLLATE NOCASE,
  TC            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE,
  FECHA         DATETIME,
  IMPORTE       MONEY DEFAULT 0,
  SALDO         MONEY DEFAULT 0
);
CREATE INDEX IX_V_MV_CargosAplicados_CUENTA ON V_MV_CargosAplicados (CUENTA);
