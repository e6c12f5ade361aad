-- Tables of the sales screen: the sale conditions and price lists its header
-- checks codes against, the customers' view it validates accounts in before
-- a type is chosen, and the preparations of orders whose lots and series an
-- invoice of the order takes. Plain SQLite DDL with SQL Server type names
-- (see schema/README.md).

-- Sale conditions (cash, current account ...). HABILITADOPARA: empty for
-- every side, else the sides that may use it ("V" sales, "C" purchases).
CREATE TABLE V_TA_Cpra_Vta (
  IDCOND_CPRA_VTA VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION     VARCHAR(50) COLLATE NOCASE,
  DIAS            INT DEFAULT 0,                  -- days to the due date
  PORCRECARGO     MONEY DEFAULT 0,                -- surcharge percent the condition puts on prices
  CONTADO         BIT DEFAULT 0,                  -- paid at once
  HABILITADOPARA  VARCHAR(4) COLLATE NOCASE,
  CantidadDias    INT DEFAULT 0                   -- days of credit; 0 is a cash condition
);

-- Price lists (heads); the prices of each list live with the articles.
-- TIPOLISTA "V" sales, "C" purchases; a list is valid from VIGENCIADESDE
-- through the whole day of VIGENCIAHASTA (no end date: always).
CREATE TABLE V_MA_PRECIOSCAB (
  IDLISTA       VARCHAR(4) COLLATE NOCASE NOT NULL,
  TIPOLISTA     VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'V',
  NOMBRE        VARCHAR(50) COLLATE NOCASE,
  DESCRIPCION   VARCHAR(50) COLLATE NOCASE,
  CONIVA        BIT DEFAULT 0,                    -- the list's prices include VAT
  VIGENCIADESDE DATETIME,
  VIGENCIAHASTA DATETIME,
  PRIMARY KEY (IDLISTA, TIPOLISTA)
);

-- Units of measure (the articles' and the lines' units).
CREATE TABLE V_TA_UNIDAD (
  IDUNIDAD    VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Purchase motives (the motives of an invoice on behalf of a third party).
CREATE TABLE V_TA_MotivoCpra (
  IdMotivoCpra VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  Descripcion  VARCHAR(50) COLLATE NOCASE
);

-- Bonos issued to an account; TC and IDCOMPROBANTE name the voucher that
-- invoiced one (both Null while it is pending).
CREATE TABLE V_MV_BONOS (
  IDTIPOBONO    VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDBONO        VARCHAR(20) COLLATE NOCASE NOT NULL,
  CUENTA        VARCHAR(20) COLLATE NOCASE,
  FECHACARGA    DATETIME,
  UNITARIO      MONEY DEFAULT 0,
  TC            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE,
  DESCRIPCIONCUENTA VARCHAR(100) COLLATE NOCASE,  -- the account's name when the book was issued
  DESDE         INT,                              -- first and last bond of the cheque book
  HASTA         INT,
  TOTAL         MONEY DEFAULT 0,
  ANULADO       BIT DEFAULT 0,
  CUENTACREDITO VARCHAR(20) COLLATE NOCASE,       -- account credited when its bonds come back
  PRIMARY KEY (IDTIPOBONO, IDBONO)
);
CREATE INDEX IX_V_MV_BONOS_CUENTA ON V_MV_BONOS (CUENTA);

-- The customers' view of the sales screen before a voucher type is chosen.
CREATE VIEW VT_CLIENTESVS AS SELECT * FROM VT_CLIENTES;

-- Preparations of stored orders: the goods picked for an order, with the
-- lots and series picked; a finished preparation has its end date.
CREATE TABLE MV_PREPARACION (
  IDPREPARACION      INTEGER PRIMARY KEY AUTOINCREMENT,
  TC                 VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE      VARCHAR(13) COLLATE NOCASE,
  FECHA              DATETIME,
  FECHA_FINALIZACION DATETIME
);
CREATE TABLE MV_PREPARACION_DETALLES (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  IDPREPARACION INT NOT NULL,
  TC            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE,
  IDARTICULO    VARCHAR(25) COLLATE NOCASE,
  NROLOTE       VARCHAR(50) COLLATE NOCASE,       -- "|"-led list of lots
  NROSERIE      VARCHAR(50) COLLATE NOCASE,       -- "|"-led list of series
  CANTIDAD      DECIMAL(18,4) DEFAULT 0
);
CREATE INDEX IX_MV_PREPARACION_DETALLES_CPTE ON MV_PREPARACION_DETALLES (TC, IDCOMPROBANTE);
