-- Tables read by the voucher arithmetic: article prices (master and price
-- lists), currencies and exchange rates, tasks, perceptions, unit
-- equivalences, the purchase VAT book and the suppliers' purchase conditions.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md). Codes
-- are stored fitted to their column: numeric codes right-aligned with blanks.

-- Article master as the sales screen reads it: prices by class, currency,
-- VAT exemption and internal taxes per unit.
CREATE TABLE V_MA_ARTICULOS (
  IDARTICULO  VARCHAR(25) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(100) COLLATE NOCASE,
  IDUNIDAD    VARCHAR(4) COLLATE NOCASE,       -- base unit
  COSTO       MONEY DEFAULT 0,                 -- price class 0
  PRECIO1     MONEY DEFAULT 0,
  PRECIO2     MONEY DEFAULT 0,
  PRECIO3     MONEY DEFAULT 0,
  PRECIO4     MONEY DEFAULT 0,
  PRECIO5     MONEY DEFAULT 0,
  PRECIO6     MONEY DEFAULT 0,
  PRECIO7     MONEY DEFAULT 0,
  PRECIO8     MONEY DEFAULT 0,
  Moneda      VARCHAR(4) COLLATE NOCASE DEFAULT '1',  -- "0" counts as the local "1"
  TasaIVA     DECIMAL(6,2) DEFAULT 21,         -- VAT rate of the article, percent
  Exento      BIT DEFAULT 0,                   -- exempt from VAT
  Impuestos   MONEY DEFAULT 0,                 -- internal taxes per unit
  UsaLote     BIT DEFAULT 0,
  Perecedero  BIT DEFAULT 0,
  UsaTalle    BIT DEFAULT 0,
  -- Look-ups and code resolution: bar codes with the unit each one sells,
  -- the supplier's own code, business unit, families and stock points.
  codigobarra        VARCHAR(25) COLLATE NOCASE,  -- main bar code
  CODIGOBARRADUN     VARCHAR(25) COLLATE NOCASE,  -- bar code of the bulk pack
  UD_TTE             VARCHAR(4) COLLATE NOCASE,   -- unit of the bulk pack (Null: base unit)
  CODIGOBARRA1       VARCHAR(25) COLLATE NOCASE,
  CODIGOBARRA2       VARCHAR(25) COLLATE NOCASE,
  CODIGOBARRA3       VARCHAR(25) COLLATE NOCASE,
  CODIGOBARRA4       VARCHAR(25) COLLATE NOCASE,
  UMCB1              VARCHAR(4) COLLATE NOCASE,   -- unit of CODIGOBARRA1 (Null: base unit)
  UMCB2              VARCHAR(4) COLLATE NOCASE,
  UMCB3              VARCHAR(4) COLLATE NOCASE,
  UMCB4              VARCHAR(4) COLLATE NOCASE,
  idTipo             VARCHAR(4) COLLATE NOCASE,   -- kind of article, also its business unit
  IdFamilia          VARCHAR(10) COLLATE NOCASE,  -- V_TA_FAMILIAS
  DescripAbrev       VARCHAR(30) COLLATE NOCASE,  -- short description
  CodigoArtProveedor VARCHAR(25) COLLATE NOCASE,  -- the supplier's code of the article
  CuentaProveedor    VARCHAR(20) COLLATE NOCASE,  -- the supplier's account (MA_CUENTAS)
  SUSPENDIDO         BIT DEFAULT 0,               -- left out of the look-ups
  PUNTOPEDIDO        DECIMAL(18,4) DEFAULT 0,     -- reorder point
  pesable            BIT DEFAULT 0,               -- sold by weight (scale labels)
  RutaImagen         VARCHAR(255) COLLATE NOCASE, -- picture file of the article
  -- Stock: kept by series, made here ("PRODUCCION": its recipe is not
  -- consumed when it is sold) and the account its stock is valued on.
  UsaSerie           BIT DEFAULT 0,
  PROCEDENCIA        VARCHAR(20) COLLATE NOCASE,
  CuentaContableC    VARCHAR(20) COLLATE NOCASE,
  idrubro            VARCHAR(4) COLLATE NOCASE,   -- article family (kitchen stations route by it)
  talledefault       VARCHAR(10) COLLATE NOCASE,  -- where an order line is prepared: "C" kitchen, "B" bar
  CuentaContable     VARCHAR(20) COLLATE NOCASE,  -- ledger account of the article's sales
  PUNTOMAXIMO        DECIMAL(18,4) DEFAULT 0,     -- maximum stock
  -- Sale of the article: purchase unit, presentation, perception code, the
  -- loan and sales blocks, and the timber measures it is sold by.
  ud_cpra            VARCHAR(4) COLLATE NOCASE,   -- purchase unit
  Presentacion       VARCHAR(50) COLLATE NOCASE,
  IdPercepcion       VARCHAR(4) COLLATE NOCASE,   -- V_Ta_Percepcion
  EnComodato         BIT DEFAULT 0,               -- may be lent (loan delivery notes)
  SUSPENDIDOV        BIT DEFAULT 0,               -- blocked for sales
  pidemedidas        VARCHAR(10) COLLATE NOCASE,  -- sold by thickness, width and length
  Espesor            DECIMAL(18,4) DEFAULT 0,
  Ancho              DECIMAL(18,4) DEFAULT 0,
  Largo              DECIMAL(18,4) DEFAULT 0,
  -- Upkeep of the article (article form): a running number of the row (the
  -- automatic bar code), creation and last cost change, the picture stored
  -- in the row (Null when it lives in RutaImagen), the data sheet's texts,
  -- and whether the row was last written by a trigger.
  id                 INT,
  fhalta             DATETIME,
  fhultimocosto      DATETIME,
  Imagen             IMAGE,
  ubicacion_habitual VARCHAR(50) COLLATE NOCASE,
  notas              TEXT COLLATE NOCASE,
  Observaciones      TEXT COLLATE NOCASE,
  DesdeTrigger       BIT DEFAULT 0
);
CREATE INDEX IX_V_MA_ARTICULOS_CB ON V_MA_ARTICULOS (codigobarra);
CREATE INDEX IX_V_MA_ARTICULOS_CBDUN ON V_MA_ARTICULOS (CODIGOBARRADUN);
CREATE INDEX IX_V_MA_ARTICULOS_CB1 ON V_MA_ARTICULOS (CODIGOBARRA1);
CREATE INDEX IX_V_MA_ARTICULOS_CB2 ON V_MA_ARTICULOS (CODIGOBARRA2);
CREATE INDEX IX_V_MA_ARTICULOS_CB3 ON V_MA_ARTICULOS (CODIGOBARRA3);
CREATE INDEX IX_V_MA_ARTICULOS_CB4 ON V_MA_ARTICULOS (CODIGOBARRA4);
CREATE INDEX IX_V_MA_ARTICULOS_PROV ON V_MA_ARTICULOS (CodigoArtProveedor, CuentaProveedor);
CREATE INDEX IX_V_MA_ARTICULOS_DESC ON V_MA_ARTICULOS (DESCRIPCION);
-- The next internal number of a new article (MAX(id)).
CREATE INDEX IX_V_MA_ARTICULOS_ID ON V_MA_ARTICULOS (id);
-- Look-ups by the code without its blanks (LTRIM(RTRIM(IDARTICULO)) = value).
CREATE INDEX IX_V_MA_ARTICULOS_RECORTADO ON V_MA_ARTICULOS (LTRIM(RTRIM(IDARTICULO)) COLLATE NOCASE);

-- Prices of an article in a price list (sales "V" or purchases "C").
CREATE TABLE VT_MA_PRECIOS_ARTICULOS (
  IDLISTA             VARCHAR(4) COLLATE NOCASE NOT NULL,
  TIPOLISTA           VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'V',
  IDARTICULO          VARCHAR(25) COLLATE NOCASE NOT NULL,
  COSTO               MONEY DEFAULT 0,
  PRECIO1             MONEY DEFAULT 0,
  PRECIO2             MONEY DEFAULT 0,
  PRECIO3             MONEY DEFAULT 0,
  PRECIO4             MONEY DEFAULT 0,
  PRECIO5             MONEY DEFAULT 0,
  PRECIO6             MONEY DEFAULT 0,
  PRECIO7             MONEY DEFAULT 0,
  PRECIO8             MONEY DEFAULT 0,
  PRECIO9             MONEY DEFAULT 0,    -- pack price of the first quantity offer
  PRECIO10            MONEY DEFAULT 0,    -- pack price of the second quantity offer
  idMoneda            VARCHAR(4) COLLATE NOCASE DEFAULT '1',
  Exento              BIT DEFAULT 0,
  Impuestos           MONEY DEFAULT 0,
  coniva              BIT DEFAULT 0,      -- the list's prices include VAT
  IDARTICULOPROVEEDOR VARCHAR(25) COLLATE NOCASE,
  fhofertadesde       DATETIME,           -- offer window (open end when null)
  fhofertahasta       DATETIME,
  cantidadof2         MONEY DEFAULT 0,    -- pack sizes of the quantity offers
  cantidadof3         MONEY DEFAULT 0,
  FhDtoDesde          DATETIME,           -- validity of the supplier's discounts
  FhDtoHasta          DATETIME,
  Dto4                DECIMAL(9,4) DEFAULT 0,
  Dto5                DECIMAL(9,4) DEFAULT 0,
  Dto6                DECIMAL(9,4) DEFAULT 0,
  Dto7                DECIMAL(9,4) DEFAULT 0,
  Dto8                DECIMAL(9,4) DEFAULT 0,
  Dto9                DECIMAL(9,4) DEFAULT 0,
  Rec1                DECIMAL(9,4) DEFAULT 0,
  Rec2                DECIMAL(9,4) DEFAULT 0,
  Rec3                DECIMAL(9,4) DEFAULT 0,
  -- Written by the article upkeep with the row: the list's name when the row
  -- was made, the margin percent, and the article's description, rubro and
  -- unit as the row was last stored. (A new column here is listed in the
  -- view V_MA_PRECIOS too.)
  NOMBRE              VARCHAR(50) COLLATE NOCASE,
  UTILIDAD            MONEY DEFAULT 0,
  DESCRIPCIONARTICULO VARCHAR(100) COLLATE NOCASE,
  RUBRO               VARCHAR(4) COLLATE NOCASE,
  Idunidad            VARCHAR(4) COLLATE NOCASE,
  PRIMARY KEY (IDLISTA, TIPOLISTA, IDARTICULO)
);

-- Currencies, in CODIGO order ("1" is the local currency).
CREATE TABLE TA_MONEDAS (
  CODIGO      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Exchange rates by moment: one rate column per currency number.
CREATE TABLE TA_COTIZACION (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  FECHA_HORA DATETIME NOT NULL,
  MONEDA1    MONEY DEFAULT 1,
  MONEDA2    MONEY,
  MONEDA3    MONEY,
  MONEDA4    MONEY,
  MONEDA5    MONEY
);
CREATE INDEX IX_TA_COTIZACION_FECHA ON TA_COTIZACION (FECHA_HORA);

-- Tasks of the services grid.
CREATE TABLE V_TA_TAREAS (
  IDTAREA     VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(100) COLLATE NOCASE,
  ValorHora   MONEY DEFAULT 0,   -- hourly value without VAT
  TasaIVA     DECIMAL(6,2) DEFAULT 0,
  Exento      BIT DEFAULT 0,     -- exempt from VAT
  modificavalor BIT DEFAULT 0,   -- the operator may change a task line's amount
  HABILITARPARA VARCHAR(4) COLLATE NOCASE DEFAULT 'VC',  -- "V" offered for sales, "C" for purchases
  CuentaContable VARCHAR(20) COLLATE NOCASE,             -- ledger account of the task
  HorasEstimadas INT DEFAULT 0,                          -- estimated time, minutes
  descripcionadicional VARCHAR(255) COLLATE NOCASE       -- remark put on a new line
);

-- Perceptions (VAT and gross income) by code.
CREATE TABLE V_Ta_Percepcion (
  IdPercepcion      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  Descripcion       VARCHAR(100) COLLATE NOCASE,
  Percepcion        DECIMAL(9,4) DEFAULT 0,  -- percent
  MinimoNoImponible MONEY DEFAULT 0          -- taxed net at or below which none applies
);

-- Unit equivalences per article: a price in IDUNIDAD divided by Coeficiente
-- is the price in IDUNIDAD_EQUIV.
CREATE TABLE S_TA_EQUIV (
  IdArticulo     VARCHAR(25) COLLATE NOCASE NOT NULL,
  IDUNIDAD       VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDUNIDAD_EQUIV VARCHAR(4) COLLATE NOCASE NOT NULL,
  Coeficiente    FLOAT DEFAULT 1,
  PRIMARY KEY (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV)
);

-- Purchase VAT book: the tax totals of each stored purchase voucher.
CREATE TABLE libroivacompras (
  cuenta            VARCHAR(20) COLLATE NOCASE NOT NULL,
  tc                VARCHAR(4) COLLATE NOCASE NOT NULL,
  sucursal          VARCHAR(4) COLLATE NOCASE NOT NULL,
  numero            VARCHAR(8) COLLATE NOCASE NOT NULL,
  letra             VARCHAR(1) COLLATE NOCASE NOT NULL,
  LIVA_TOTAL        MONEY DEFAULT 0,
  liva_impnetograv  MONEY DEFAULT 0,
  LIVA_ImpNetoNGrav MONEY DEFAULT 0,
  Liva_AlicIva      VARCHAR(10) COLLATE NOCASE,
  Liva_AlicIva2     VARCHAR(10) COLLATE NOCASE,
  Liva_AlicIva3     VARCHAR(10) COLLATE NOCASE,
  Liva_ImpIva       MONEY DEFAULT 0,
  Liva_ImpIva2      MONEY DEFAULT 0,
  Liva_ImpIva3      MONEY DEFAULT 0,
  Liva_AlicIvaRec   VARCHAR(10) COLLATE NOCASE,
  Liva_ImpIvaRec    MONEY DEFAULT 0,
  Liva_Exento       MONEY DEFAULT 0,
  Liva_Ret_IBtos    MONEY DEFAULT 0,
  Liva_Ret_Perc     MONEY DEFAULT 0,
  PRIMARY KEY (cuenta, tc, sucursal, numero, letra)
);

-- A supplier's purchase conditions and their five successive discounts.
CREATE TABLE C_PROVEEDORES_CCOMPRA (
  IDPROVEEDOR     VARCHAR(20) COLLATE NOCASE NOT NULL,
  IDCOND_CPRA_VTA VARCHAR(4) COLLATE NOCASE NOT NULL,
  PorDto1         DECIMAL(9,4) DEFAULT 0,
  PorDto2         DECIMAL(9,4) DEFAULT 0,
  PorDto3         DECIMAL(9,4) DEFAULT 0,
  PorDto4         DECIMAL(9,4) DEFAULT 0,
  PorDto5         DECIMAL(9,4) DEFAULT 0,
  PRIMARY KEY (IDPROVEEDOR, IDCOND_CPRA_VTA)
);
