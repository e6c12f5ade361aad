-- Tables and views of the stock movements: stock motives and sales motives,
-- recipes (the inputs an article is made of), stock reservations of
-- deliveries, and the stock balances. The stock rows themselves are
-- V_MV_STOCK (05_voucher_numeracion.sql).
--
-- The balances are views over the stock rows, so they always agree with the
-- movements stored: a voucher's rows count from the moment they are
-- committed, an annulled voucher's rows (ANULADO 1) no longer count. The
-- balances by article, unit and deposit (STK_SALDOS_GUARDADOS) and by lot,
-- series and position (STK_SALDOS_LOTES, STK_SALDOS_POSICIONES, read
-- through their views) are kept in tables, moved by triggers in the same
-- transaction as the stock rows, so the checks of a line read a few rows by
-- key instead of the article's whole history.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md). Codes
-- are stored fitted to their column: numeric codes right-aligned with blanks.

-- Stock motives, with the account the stock entry of a movement books
-- against (empty: no entry).
CREATE TABLE V_TA_MOTIVOSTOCK (
  IDMOTIVOSTOCK  VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION    VARCHAR(50) COLLATE NOCASE,
  CUENTACONTABLE VARCHAR(20) COLLATE NOCASE
);

-- Sales motives; their cost-of-goods-sold account is in V_TA_INPUT_TRAKOS.
CREATE TABLE V_TA_MOTIVOVTA (
  IDMOTIVOVTA VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Recipes: the inputs one unit of an article consumes (or, for articles whose
-- lines say so, the percentage of the line's quantity), in the unit of the
-- input. An input code beginning with "*" is a free text, no article. Rows
-- are read in ID order.
CREATE TABLE V_MA_INSUMOS (
  ID               INTEGER PRIMARY KEY AUTOINCREMENT,
  IDARTICULO       VARCHAR(25) COLLATE NOCASE NOT NULL,
  IdArticuloInsumo VARCHAR(25) COLLATE NOCASE,
  IdUnidadInsumo   VARCHAR(4) COLLATE NOCASE,
  Cantidad         FLOAT DEFAULT 0
);
CREATE INDEX IX_V_MA_INSUMOS_ARTICULO ON V_MA_INSUMOS (IDARTICULO);

-- Stock set aside for deliveries, per deposit, preparation, article, unit and
-- lot, held by a voucher (an order, or the delivery note or invoice that took
-- the order's reservations over).
CREATE TABLE V_MV_RESERVAS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  IDDEPOSITO    VARCHAR(4) COLLATE NOCASE,
  IDPREPARACION INT,                              -- Null for reservations of article lines
  TC            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE,
  IDARTICULO    VARCHAR(25) COLLATE NOCASE,
  IDUNIDAD      VARCHAR(4) COLLATE NOCASE,
  CANTIDAD      DECIMAL(18,4) DEFAULT 0,
  NROLOTE       VARCHAR(25) COLLATE NOCASE
);
CREATE INDEX IX_V_MV_RESERVAS_CPTE ON V_MV_RESERVAS (TC, IDCOMPROBANTE);

-- Stock by article, deposit, lot, series and storage position, and by
-- article, deposit, position, lot and unit, kept as the stock rows move: the
-- lot and position balances of the sale road (a line's lots and positions,
-- the automatic lot proposal, the lot-and-position dialog) read a handful
-- of rows by key, never the article's whole history. One row per key that
-- ever moved; a missing article, deposit, lot, series or position is kept
-- as '' (a blank position too), the quantity rounded to four decimals, and
-- FILAS counts the stock rows that make it up, so a key whose rows were all
-- annulled or deleted is no balance. The stock rows' triggers below keep
-- them in the same transaction as the rows.
CREATE TABLE STK_SALDOS_LOTES (
  IDARTICULO VARCHAR(25) COLLATE NOCASE NOT NULL,
  IDDEPOSITO VARCHAR(4) COLLATE NOCASE NOT NULL,
  NROLOTE    VARCHAR(25) COLLATE NOCASE NOT NULL,
  NROSERIE   VARCHAR(25) COLLATE NOCASE NOT NULL,
  IDPOSICION VARCHAR(15) COLLATE NOCASE NOT NULL,
  CANTIDAD   DECIMAL(18,4) NOT NULL DEFAULT 0,
  FILAS      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION)
);
CREATE TABLE STK_SALDOS_POSICIONES (
  IDARTICULO VARCHAR(25) COLLATE NOCASE NOT NULL,
  IDDEPOSITO VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDPOSICION VARCHAR(15) COLLATE NOCASE NOT NULL,
  NROLOTE    VARCHAR(25) COLLATE NOCASE NOT NULL,
  IDUNIDAD   VARCHAR(4) COLLATE NOCASE NOT NULL,
  SALDO      DECIMAL(18,4) NOT NULL DEFAULT 0,
  FILAS      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD)
);

-- Stock by article, deposit, lot, series and storage position. A row without
-- lot has NroLote Null; a row without position (Null or blank) counts under
-- IdPosicion Null.
CREATE VIEW STK_SERIES_Y_LOTES AS
  SELECT IDARTICULO, IDDEPOSITO AS IdDeposito, NULLIF(NROLOTE, '') COLLATE NOCASE AS NroLote,
         NULLIF(NROSERIE, '') COLLATE NOCASE AS NroSerie,
         NULLIF(IDPOSICION, '') COLLATE NOCASE AS IdPosicion, CANTIDAD
    FROM STK_SALDOS_LOTES
   WHERE FILAS > 0;

-- Balance of an article per deposit, storage position and lot, in the unit
-- its rows moved in (IdUnidadBase). A row without a position (Null or
-- blank) counts under IdPosicion Null.
CREATE VIEW AC_SALDOSLAYOUT AS
  SELECT IDDEPOSITO, IDARTICULO, NULLIF(IDPOSICION, '') COLLATE NOCASE AS IdPosicion,
         NULLIF(NROLOTE, '') COLLATE NOCASE AS NroLote,
         NULLIF(IDUNIDAD, '') COLLATE NOCASE AS IdUnidadBase, SALDO
    FROM STK_SALDOS_POSICIONES
   WHERE FILAS > 0;

-- The stock rows counted by article, unit (EQUIVALENCIA) and deposit, one row
-- per movement. A row moved in the article's own unit counts there; a row
-- moved in another unit whose quantity in the article's unit is known
-- (CantidadUD in IdUnidadBase) counts in the article's unit; any other row
-- counts in the unit it moved in. Not grouped, so a condition on the article
-- reaches the stock rows' index: SQLite does not carry a condition into a
-- grouped view whose columns compare without regard to case, and the stock
-- check of every line of a save would otherwise read every stock row.
CREATE VIEW STK_MOVIMIENTOS_UNIDADES AS
  SELECT s.ID, s.IDARTICULO, s.IdDeposito AS IDDEPOSITO,
         CASE WHEN s.IdUnidad IS NOT NULL AND s.IdUnidad <> a.IDUNIDAD
                    AND s.IdUnidadBase = a.IDUNIDAD AND s.CantidadUD IS NOT NULL
              THEN s.IdUnidadBase
              ELSE COALESCE(s.IdUnidad, a.IDUNIDAD) END COLLATE NOCASE AS EQUIVALENCIA,
         CASE WHEN s.IdUnidad IS NOT NULL AND s.IdUnidad <> a.IDUNIDAD
                    AND s.IdUnidadBase = a.IDUNIDAD AND s.CantidadUD IS NOT NULL
              THEN s.CantidadUD
              ELSE s.CANTIDAD END AS CANTIDAD
    FROM V_MV_STOCK s LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = s.IDARTICULO
   WHERE COALESCE(s.ANULADO, 0) = 0;

-- Stock by article, unit and deposit: the movements above summed.
CREATE VIEW STK_SALDOS_UNIDADES AS
  SELECT IDARTICULO, EQUIVALENCIA, IDDEPOSITO, SUM(CANTIDAD) AS STOCK
    FROM STK_MOVIMIENTOS_UNIDADES
   GROUP BY IDARTICULO, EQUIVALENCIA, IDDEPOSITO;

-- Stock by article, unit and deposit kept as it moves: the movements above
-- summed, one row per key that ever moved (a missing article, unit or
-- deposit is kept as ''), rounded to four decimals. The triggers below take
-- a stock row's share out before it changes or goes and put it in after it
-- is added or changed, reading the share through the view above, so the
-- kept balance counts exactly what the view counts; a change to an article's
-- unit (which decides the unit its movements count in) moves its shares too.
-- The stock check reads it by key (stock/stock.cpp).
CREATE TABLE STK_SALDOS_GUARDADOS (
  IDARTICULO   VARCHAR(25) COLLATE NOCASE NOT NULL,
  EQUIVALENCIA VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDDEPOSITO   VARCHAR(4) COLLATE NOCASE NOT NULL,
  STOCK        DECIMAL(18,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
);

CREATE TRIGGER pdv_saldo_stock_alta AFTER INSERT ON V_MV_STOCK
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE ID = NEW.ID
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
  INSERT INTO STK_SALDOS_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, CANTIDAD, FILAS)
  SELECT COALESCE(NEW.IDARTICULO, ''), COALESCE(NEW.IdDeposito, ''), COALESCE(NEW.NroLote, ''),
         COALESCE(NEW.NroSerie, ''), COALESCE(TRIM(NEW.IdPosicion), ''),
         ROUND(COALESCE(NEW.CANTIDAD, 0), 4), 1
   WHERE COALESCE(NEW.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION)
  DO UPDATE SET CANTIDAD = ROUND(CANTIDAD + excluded.CANTIDAD, 4), FILAS = FILAS + excluded.FILAS;
  INSERT INTO STK_SALDOS_POSICIONES (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD, SALDO, FILAS)
  SELECT COALESCE(NEW.IDARTICULO, ''), COALESCE(NEW.IdDeposito, ''), COALESCE(TRIM(NEW.IdPosicion), ''),
         COALESCE(NEW.NroLote, ''), COALESCE(NEW.IdUnidad, ''), ROUND(COALESCE(NEW.CANTIDAD, 0), 4),
         1
   WHERE COALESCE(NEW.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD)
  DO UPDATE SET SALDO = ROUND(SALDO + excluded.SALDO, 4), FILAS = FILAS + excluded.FILAS;
END;
CREATE TRIGGER pdv_saldo_stock_cambio_antes BEFORE UPDATE OF IDARTICULO, IdDeposito, IdUnidad,
  CANTIDAD, CantidadUD, IdUnidadBase, ANULADO, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(-SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE ID = OLD.ID
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
  INSERT INTO STK_SALDOS_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, CANTIDAD, FILAS)
  SELECT COALESCE(OLD.IDARTICULO, ''), COALESCE(OLD.IdDeposito, ''), COALESCE(OLD.NroLote, ''),
         COALESCE(OLD.NroSerie, ''), COALESCE(TRIM(OLD.IdPosicion), ''),
         ROUND(-COALESCE(OLD.CANTIDAD, 0), 4), -1
   WHERE COALESCE(OLD.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION)
  DO UPDATE SET CANTIDAD = ROUND(CANTIDAD + excluded.CANTIDAD, 4), FILAS = FILAS + excluded.FILAS;
  INSERT INTO STK_SALDOS_POSICIONES (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD, SALDO, FILAS)
  SELECT COALESCE(OLD.IDARTICULO, ''), COALESCE(OLD.IdDeposito, ''), COALESCE(TRIM(OLD.IdPosicion), ''),
         COALESCE(OLD.NroLote, ''), COALESCE(OLD.IdUnidad, ''), ROUND(-COALESCE(OLD.CANTIDAD, 0), 4),
         -1
   WHERE COALESCE(OLD.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD)
  DO UPDATE SET SALDO = ROUND(SALDO + excluded.SALDO, 4), FILAS = FILAS + excluded.FILAS;
END;
CREATE TRIGGER pdv_saldo_stock_cambio AFTER UPDATE OF IDARTICULO, IdDeposito, IdUnidad,
  CANTIDAD, CantidadUD, IdUnidadBase, ANULADO, NroLote, NroSerie, IdPosicion ON V_MV_STOCK
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE ID = NEW.ID
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
  INSERT INTO STK_SALDOS_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, CANTIDAD, FILAS)
  SELECT COALESCE(NEW.IDARTICULO, ''), COALESCE(NEW.IdDeposito, ''), COALESCE(NEW.NroLote, ''),
         COALESCE(NEW.NroSerie, ''), COALESCE(TRIM(NEW.IdPosicion), ''),
         ROUND(COALESCE(NEW.CANTIDAD, 0), 4), 1
   WHERE COALESCE(NEW.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION)
  DO UPDATE SET CANTIDAD = ROUND(CANTIDAD + excluded.CANTIDAD, 4), FILAS = FILAS + excluded.FILAS;
  INSERT INTO STK_SALDOS_POSICIONES (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD, SALDO, FILAS)
  SELECT COALESCE(NEW.IDARTICULO, ''), COALESCE(NEW.IdDeposito, ''), COALESCE(TRIM(NEW.IdPosicion), ''),
         COALESCE(NEW.NroLote, ''), COALESCE(NEW.IdUnidad, ''), ROUND(COALESCE(NEW.CANTIDAD, 0), 4),
         1
   WHERE COALESCE(NEW.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD)
  DO UPDATE SET SALDO = ROUND(SALDO + excluded.SALDO, 4), FILAS = FILAS + excluded.FILAS;
END;
CREATE TRIGGER pdv_saldo_stock_baja BEFORE DELETE ON V_MV_STOCK
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(-SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE ID = OLD.ID
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
  INSERT INTO STK_SALDOS_LOTES (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION, CANTIDAD, FILAS)
  SELECT COALESCE(OLD.IDARTICULO, ''), COALESCE(OLD.IdDeposito, ''), COALESCE(OLD.NroLote, ''),
         COALESCE(OLD.NroSerie, ''), COALESCE(TRIM(OLD.IdPosicion), ''),
         ROUND(-COALESCE(OLD.CANTIDAD, 0), 4), -1
   WHERE COALESCE(OLD.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, NROLOTE, NROSERIE, IDPOSICION)
  DO UPDATE SET CANTIDAD = ROUND(CANTIDAD + excluded.CANTIDAD, 4), FILAS = FILAS + excluded.FILAS;
  INSERT INTO STK_SALDOS_POSICIONES (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD, SALDO, FILAS)
  SELECT COALESCE(OLD.IDARTICULO, ''), COALESCE(OLD.IdDeposito, ''), COALESCE(TRIM(OLD.IdPosicion), ''),
         COALESCE(OLD.NroLote, ''), COALESCE(OLD.IdUnidad, ''), ROUND(-COALESCE(OLD.CANTIDAD, 0), 4),
         -1
   WHERE COALESCE(OLD.ANULADO, 0) = 0
  ON CONFLICT (IDARTICULO, IDDEPOSITO, IDPOSICION, NROLOTE, IDUNIDAD)
  DO UPDATE SET SALDO = ROUND(SALDO + excluded.SALDO, 4), FILAS = FILAS + excluded.FILAS;
END;
CREATE TRIGGER pdv_saldo_articulo_alta_antes BEFORE INSERT ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(-SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO = NEW.IDARTICULO
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;
CREATE TRIGGER pdv_saldo_articulo_alta AFTER INSERT ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO = NEW.IDARTICULO
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;
CREATE TRIGGER pdv_saldo_articulo_cambio_antes BEFORE UPDATE OF IDARTICULO, IDUNIDAD ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(-SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO IN (OLD.IDARTICULO, NEW.IDARTICULO)
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;
CREATE TRIGGER pdv_saldo_articulo_cambio AFTER UPDATE OF IDARTICULO, IDUNIDAD ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO IN (OLD.IDARTICULO, NEW.IDARTICULO)
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;
CREATE TRIGGER pdv_saldo_articulo_baja_antes BEFORE DELETE ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(-SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO = OLD.IDARTICULO
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;
CREATE TRIGGER pdv_saldo_articulo_baja AFTER DELETE ON V_MA_ARTICULOS
BEGIN
  INSERT INTO STK_SALDOS_GUARDADOS (IDARTICULO, EQUIVALENCIA, IDDEPOSITO, STOCK)
  SELECT COALESCE(IDARTICULO, ''), COALESCE(EQUIVALENCIA, ''), COALESCE(IDDEPOSITO, ''),
         ROUND(SUM(COALESCE(CANTIDAD, 0)), 4)
    FROM STK_MOVIMIENTOS_UNIDADES WHERE IDARTICULO = OLD.IDARTICULO
   GROUP BY 1, 2, 3
  ON CONFLICT (IDARTICULO, EQUIVALENCIA, IDDEPOSITO)
  DO UPDATE SET STOCK = ROUND(STOCK + excluded.STOCK, 4);
END;

-- What the stock rows moved against an origin voucher (an order delivered, a
-- purchase order received), per article, under the origin's type and key.
-- The production inputs ("PE") a voucher consumed are not deliveries.
CREATE VIEW VT_V_MV_Stock_Cons AS
  SELECT TC_ORIGEN AS TC, IDCOMPROBANTE_ORIGEN AS IDCOMPROBANTE, IDARTICULO,
         ABS(SUM(CANTIDAD)) AS CANTIDAD
    FROM V_MV_STOCK
   WHERE COALESCE(ANULADO, 0) = 0 AND TC_ORIGEN IS NOT NULL AND IDCOMPROBANTE_ORIGEN IS NOT NULL
     AND TC <> 'PE'
   GROUP BY TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IDARTICULO;

-- The last automatic lot number given (one row, ID 1). A number is taken
-- here in the writer's transaction, above the highest numeric lot stored,
-- so two terminals never give the same lot even before either has stored
-- its stock rows.
CREATE TABLE V_TA_LOTE_AUTOMATICO (
  ID     INT PRIMARY KEY,
  ULTIMO INT DEFAULT 0
);

-- Cost-centre splits of accounts. An account's own split, one row per cost
-- centre (the first row's flags speak for the account: the split varies by
-- business unit, and it needs no confirmation); the same per business unit;
-- and named distribution tables that accounts point to (MA_CUENTAS.CC_DIST),
-- whose first row's flag says whether they need no confirmation.
CREATE TABLE MA_CUENTASCCOSTO (
  CODIGO           VARCHAR(20) COLLATE NOCASE NOT NULL,
  CCOSTO           VARCHAR(20) COLLATE NOCASE NOT NULL,
  PORCENTAJE       DECIMAL(9,4) DEFAULT 0,
  VARIABLEPORUD    BIT DEFAULT 0,
  PIDECONFIRMACION BIT,
  PRIMARY KEY (CODIGO, CCOSTO)
);
CREATE TABLE MA_CUENTASCCOSTO_UNEG (
  CODIGO     VARCHAR(20) COLLATE NOCASE NOT NULL,
  UNEGOCIO   VARCHAR(4) COLLATE NOCASE NOT NULL,
  CCOSTO     VARCHAR(20) COLLATE NOCASE NOT NULL,
  PORCENTAJE DECIMAL(9,4) DEFAULT 0,
  PRIMARY KEY (CODIGO, UNEGOCIO, CCOSTO)
);
CREATE TABLE MA_CUENTAS_CCDIST (
  CODIGO           VARCHAR(4) COLLATE NOCASE NOT NULL,
  NOMBRE           VARCHAR(50) COLLATE NOCASE,
  CONCEPTO         VARCHAR(100) COLLATE NOCASE,
  CCOSTO           VARCHAR(20) COLLATE NOCASE NOT NULL,
  PORCENTAJE       DECIMAL(9,4) DEFAULT 0,
  PIDECONFIRMACION BIT,
  PRIMARY KEY (CODIGO, CCOSTO)
);
