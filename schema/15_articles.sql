-- Articles and pictures.

-- Lines of the purchase vouchers (purchase orders "OC"): the quantity
-- ordered of an article for a deposit and how much of it was received. The
-- article data sheet shows what is still pending.
CREATE TABLE C_MV_CPTEINSUMOS (
  ID               INTEGER PRIMARY KEY AUTOINCREMENT,
  TC               VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante    VARCHAR(13) COLLATE NOCASE NOT NULL,
  Cuenta           VARCHAR(20) COLLATE NOCASE,
  IDARTICULO       VARCHAR(25) COLLATE NOCASE NOT NULL,
  IdDeposito       VARCHAR(4) COLLATE NOCASE,
  IdUnidad         VARCHAR(4) COLLATE NOCASE,
  Cantidad         DECIMAL(18,4) DEFAULT 0,
  CantidadRecibida DECIMAL(18,4) DEFAULT 0,
  Importe          MONEY,                  -- unit price bought at
  Impuestos        MONEY,                  -- internal taxes per unit
  AlicIVA          DECIMAL(6,2)            -- VAT rate of the line (0: the general rate)
);
CREATE INDEX IX_C_MV_CPTEINSUMOS_ART ON C_MV_CPTEINSUMOS (IDARTICULO, TC);
CREATE INDEX IX_C_MV_CPTEINSUMOS_CPTE ON C_MV_CPTEINSUMOS (TC, IdComprobante);

-- The data sheet sums an article's open order lines.
CREATE INDEX IX_V_MV_CPTEINSUMOS_ART ON V_MV_CPTEINSUMOS (IdArticulo);

-- The picture files of an article save that are waiting to be put in
-- place: the save writes the picture and its thumbnails beside their names
-- under a mark of its own, records the mark here in its own transaction,
-- and renames the files once it has committed. A mark found here when the
-- article upkeep opens is a committed save cut short (its files are put in
-- place then); working files whose mark is not here belong to no stored
-- row and are removed.
CREATE TABLE MA_ARTICULOS_IMAGEN_PENDIENTE (
  MARCA      VARCHAR(40) COLLATE NOCASE PRIMARY KEY,
  IDARTICULO VARCHAR(25) COLLATE NOCASE NOT NULL,
  FECHA      DATETIME
);
