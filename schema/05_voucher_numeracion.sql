-- Tables of the numbering and accounting services: voucher types with their
-- number ranges (talonarios), the talonarios of other systems and the numbers
-- taken; the stored voucher keys the numbering looks at (sales headers, stock
-- rows, trips, purchase vouchers); accounting entries with their cost-centre
-- split and applications; sub-journals and tax-account imputation; banks,
-- chequebooks, cheques in portfolio and issued; bank reconciliations.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md). Codes
-- are stored fitted to their column: numeric codes right-aligned with blanks.

-- Voucher types, one row per talonario (number range) of a type. For each
-- letter L of A, B, C, E, R, X, M: L_SUC_DEFAULT the point of sale that issues
-- it, L_NRO_DESDE and L_NRO_HASTA its range (0 to 0: none set), L_ULTIMO_NRO
-- the next number to issue, LVence the day after which the range is closed.
CREATE TABLE V_TA_CPTE (
  CODIGO                 VARCHAR(4) COLLATE NOCASE NOT NULL,
  TALONARIO              INT NOT NULL DEFAULT 1,
  DESCRIPCION            VARCHAR(50) COLLATE NOCASE,
  Sistema                VARCHAR(20) COLLATE NOCASE,   -- "Contable" marks accounting vouchers
  EXTERNO                BIT,                          -- any number accepted, nothing advanced
  Modificanumeracion     BIT DEFAULT 0,                -- the operator may change the number
  UNEGOCIO               VARCHAR(4) COLLATE NOCASE,    -- Null or empty: any business unit
  LETRAS                 VARCHAR(7) COLLATE NOCASE,    -- letters served ("AB")
  A_SUC_DEFAULT INT, A_NRO_DESDE INT, A_NRO_HASTA INT, A_ULTIMO_NRO INT, AVence DATETIME,
  B_SUC_DEFAULT INT, B_NRO_DESDE INT, B_NRO_HASTA INT, B_ULTIMO_NRO INT, BVence DATETIME,
  C_SUC_DEFAULT INT, C_NRO_DESDE INT, C_NRO_HASTA INT, C_ULTIMO_NRO INT, CVence DATETIME,
  E_SUC_DEFAULT INT, E_NRO_DESDE INT, E_NRO_HASTA INT, E_ULTIMO_NRO INT, EVence DATETIME,
  R_SUC_DEFAULT INT, R_NRO_DESDE INT, R_NRO_HASTA INT, R_ULTIMO_NRO INT, RVence DATETIME,
  X_SUC_DEFAULT INT, X_NRO_DESDE INT, X_NRO_HASTA INT, X_ULTIMO_NRO INT, XVence DATETIME,
  M_SUC_DEFAULT INT, M_NRO_DESDE INT, M_NRO_HASTA INT, M_ULTIMO_NRO INT, MVence DATETIME,
  fechahora_modificacion DATETIME,                     -- last change of a next number
  ES                     VARCHAR(1) COLLATE NOCASE,    -- stock: "E" adds, "S" takes (else the type lists)
  Signo                  SMALLINT,                     -- VAT book and balances: +1 / -1 (Null: by rules)
  DebeHaber              VARCHAR(1) COLLATE NOCASE,    -- accounting side "D" / "H"
  PIDEVENCIMIENTO        BIT DEFAULT 0,                -- asks for a due date
  IdDeposito             VARCHAR(4) COLLATE NOCASE,    -- deposit proposed by the sales screen
  PRIMARY KEY (CODIGO, TALONARIO)
);

-- Talonarios of the voucher types of other systems of the suite, same layout.
CREATE TABLE TA_Comprobantes (
  CODIGO                 VARCHAR(4) COLLATE NOCASE NOT NULL,
  SISTEMA                VARCHAR(20) COLLATE NOCASE NOT NULL,
  TALONARIO              INT NOT NULL DEFAULT 1,
  DESCRIPCION            VARCHAR(50) COLLATE NOCASE,
  EXTERNO                BIT,
  Modificanumeracion     BIT DEFAULT 0,
  UNEGOCIO               VARCHAR(4) COLLATE NOCASE,
  LETRAS                 VARCHAR(7) COLLATE NOCASE,
  A_SUC_DEFAULT INT, A_NRO_DESDE INT, A_NRO_HASTA INT, A_ULTIMO_NRO INT, AVence DATETIME,
  B_SUC_DEFAULT INT, B_NRO_DESDE INT, B_NRO_HASTA INT, B_ULTIMO_NRO INT, BVence DATETIME,
  C_SUC_DEFAULT INT, C_NRO_DESDE INT, C_NRO_HASTA INT, C_ULTIMO_NRO INT, CVence DATETIME,
  E_SUC_DEFAULT INT, E_NRO_DESDE INT, E_NRO_HASTA INT, E_ULTIMO_NRO INT, EVence DATETIME,
  R_SUC_DEFAULT INT, R_NRO_DESDE INT, R_NRO_HASTA INT, R_ULTIMO_NRO INT, RVence DATETIME,
  X_SUC_DEFAULT INT, X_NRO_DESDE INT, X_NRO_HASTA INT, X_ULTIMO_NRO INT, XVence DATETIME,
  M_SUC_DEFAULT INT, M_NRO_DESDE INT, M_NRO_HASTA INT, M_ULTIMO_NRO INT, MVence DATETIME,
  fechahora_modificacion DATETIME,
  PRIMARY KEY (CODIGO, SISTEMA, TALONARIO)
);

-- Numbers taken: each number once (a second insert fails with 2627).
CREATE TABLE V_MV_CTROL_CPTE (
  TC       VARCHAR(4) COLLATE NOCASE NOT NULL,
  SUCURSAL VARCHAR(4) COLLATE NOCASE NOT NULL,
  NUMERO   VARCHAR(8) COLLATE NOCASE NOT NULL,
  LETRA    VARCHAR(1) COLLATE NOCASE NOT NULL,
  PRIMARY KEY (TC, SUCURSAL, NUMERO, LETRA)
);

-- Sales voucher headers, one row per stored voucher, as the save writes it
-- (the header row writer composes the columns in this order; a column left
-- out of a row takes its default). IDCOMPROBANTE is point of sale (4), number
-- (8) and letter (1) joined, and SUCURSAL, NUMERO and LETRA repeat its parts;
-- a voucher's key (type, IDCOMPROBANTE, complement) is unique, so two
-- terminals can never store one number twice. Anticipo: 0 ordinary voucher,
-- 1 advance invoice not yet applied, 2 applied. IdReparto: -1 in a delivery
-- round, -2 in a round and applied to the trip typed, else the round number
-- of a loaded order. Later steps set ANULADA, FINALIZADA and
-- FECHAFINALIZACION, CBU_ALIAS and CodCpteAfip.
CREATE TABLE V_MV_CPTE (
  ID                       INTEGER PRIMARY KEY AUTOINCREMENT,
  FECHA                    DATETIME,
  FechaHora_Grabacion      DATETIME,
  IdReparto                INT,
  Chofer                   VARCHAR(4) COLLATE NOCASE,
  FechaEstFin              DATETIME,                       -- due date of the sale condition
  TC                       VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDCOMPROBANTE            VARCHAR(13) COLLATE NOCASE NOT NULL,
  IDCOMPLEMENTO            INT NOT NULL DEFAULT 0,         -- 0 for the base voucher
  CUENTA                   VARCHAR(20) COLLATE NOCASE,
  SucursalCuenta           INT DEFAULT 0,                  -- branch of the customer
  NOMBRE                   VARCHAR(100) COLLATE NOCASE,
  DOMICILIO                VARCHAR(50) COLLATE NOCASE,
  Localidad                VARCHAR(50) COLLATE NOCASE,
  CodigoPostal             VARCHAR(7) COLLATE NOCASE,
  IDPROVINCIA              VARCHAR(4) COLLATE NOCASE,
  Observaciones            TEXT COLLATE NOCASE,
  TELEFONO                 VARCHAR(50) COLLATE NOCASE,
  DOCUMENTOTIPO            VARCHAR(4) COLLATE NOCASE,
  DOCUMENTONUMERO          VARCHAR(20) COLLATE NOCASE,
  CondicionIva             VARCHAR(4) COLLATE NOCASE,
  IDCOND_CPRA_VTA          VARCHAR(4) COLLATE NOCASE,      -- sale condition
  ClasePrecio              INT DEFAULT 0,
  idmotivocpravta          VARCHAR(4) COLLATE NOCASE,      -- sales motive
  IdVendedor               VARCHAR(4) COLLATE NOCASE,
  IdDeposito               VARCHAR(4) COLLATE NOCASE,
  IdLista                  VARCHAR(4) COLLATE NOCASE,
  TCORIGEN                 VARCHAR(4) COLLATE NOCASE,      -- the voucher this one comes from
  COMPROBANTEORIGEN        VARCHAR(13) COLLATE NOCASE,
  COMPLEMENTOORIGEN        INT DEFAULT 0,
  ImporteServicios         MONEY DEFAULT 0,                -- subtotals without VAT
  ImporteInsumos           MONEY DEFAULT 0,
  ImporteOtrosConceptos    MONEY DEFAULT 0,
  IMPORTE                  MONEY DEFAULT 0,                -- voucher total
  Importe_S_IVA            MONEY DEFAULT 0,
  AlicIva                  DECIMAL(9,4) DEFAULT 0,
  ImporteIVA               MONEY DEFAULT 0,
  AlicIvaRec               DECIMAL(9,4) DEFAULT 0,
  ImporteIVARec            MONEY DEFAULT 0,
  AlicIva2                 DECIMAL(9,4) DEFAULT 0,
  ImporteIVA2              MONEY DEFAULT 0,
  AlicIva3                 DECIMAL(9,4) DEFAULT 0,
  ImporteIVA3              MONEY DEFAULT 0,
  IMPIVA3                  MONEY DEFAULT 0,                -- VAT at the third rate, as the authority's record reads it
  AlicIva4                 DECIMAL(9,4) DEFAULT 0,
  importeImpuestosInternos MONEY DEFAULT 0,
  NetoGravado              MONEY DEFAULT 0,
  NetoNoGravado            MONEY DEFAULT 0,
  PorcRecargo              DECIMAL(9,4) DEFAULT 0,
  PorcDescuento1           DECIMAL(9,4) DEFAULT 0,         -- general discount
  ImpDescuento1            MONEY DEFAULT 0,
  PorcDescuento2           DECIMAL(9,4) DEFAULT 0,         -- on services
  ImpDescuento2            MONEY DEFAULT 0,
  PorcDescuento3           DECIMAL(9,4) DEFAULT 0,         -- on articles
  ImpDescuento3            MONEY DEFAULT 0,
  PorcDescuento4           DECIMAL(9,4) DEFAULT 0,         -- on other concepts
  ImpDescuento4            MONEY DEFAULT 0,
  ExentoIvaServicios       BIT DEFAULT 0,
  ExentoIvaArticulos       BIT DEFAULT 0,
  ExentoIvaOtros           BIT DEFAULT 0,
  Impreso                  BIT DEFAULT 0,
  Devoluciones             DECIMAL(18,4) DEFAULT 0,
  NroComprobanteAsociado   VARCHAR(30) COLLATE NOCASE,
  Anticipo                 INT DEFAULT 0,
  ImpAnticipo              MONEY DEFAULT 0,
  NroAnticipo              VARCHAR(13) COLLATE NOCASE,     -- advance invoice applied
  RETGAN_Importe           MONEY DEFAULT 0,
  RETIBR_Importe           MONEY DEFAULT 0,                -- gross-income perception
  RETIVA_Importe           MONEY DEFAULT 0,                -- VAT perception
  RETSUSS_Importe          MONEY DEFAULT 0,                -- SUSS withholding of a receipt
  Moneda                   VARCHAR(4) COLLATE NOCASE,
  Cotizacion               MONEY DEFAULT 1,
  M3                       DECIMAL(18,4) DEFAULT 0,
  BL                       DECIMAL(18,4) DEFAULT 0,
  KG                       DECIMAL(18,4) DEFAULT 0,
  FechaEstInicio           DATETIME,                       -- estimated delivery date
  TRANSPORTE               VARCHAR(20) COLLATE NOCASE,     -- carrier account
  TRANSPORTE_NOMBRE        VARCHAR(100) COLLATE NOCASE,    -- carrier, or delivery place line 1
  TRANSPORTE_DOMICILIO     VARCHAR(100) COLLATE NOCASE,    -- its address, or place line 2
  UNEGOCIO_DESTINO         VARCHAR(4) COLLATE NOCASE,
  USUARIO                  VARCHAR(50) COLLATE NOCASE,
  UNEGOCIO                 VARCHAR(4) COLLATE NOCASE,
  SUCURSAL                 VARCHAR(4) COLLATE NOCASE,
  NUMERO                   VARCHAR(8) COLLATE NOCASE,
  LETRA                    VARCHAR(1) COLLATE NOCASE,
  EnComodato               BIT DEFAULT 0,                  -- the goods are lent
  BLOQUEADA                BIT DEFAULT 0,
  FINALIZADA               BIT DEFAULT 0,
  CERRADA                  BIT,                            -- an order to be finalised when invoiced
  ANULADA                  BIT DEFAULT 0,
  FECHAFINALIZACION        DATETIME,
  COMPLEMENTARIO           BIT DEFAULT 0,
  CBU_ALIAS                VARCHAR(50) COLLATE NOCASE,
  CodCpteAfip              VARCHAR(4) COLLATE NOCASE,
  APROBADO                 BIT DEFAULT 0,                  -- a quotation or order approved
  Comentarios              TEXT COLLATE NOCASE,            -- a quotation's reference
  FechaPreparacion         DATETIME,                       -- an order prepared for delivery
  IdPalm                   VARCHAR(20) COLLATE NOCASE,     -- the hand-held terminal an order came from
  FechaHora_Modificacion   DATETIME,
  SALDADO                  BIT DEFAULT 0                   -- nothing open: kept by the triggers of schema/09_save.sql
);
CREATE UNIQUE INDEX UX_V_MV_CPTE_CLAVE ON V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO);
-- An account's balance reads only its vouchers not yet settled.
CREATE INDEX IX_V_MV_CPTE_ABIERTOS ON V_MV_CPTE (CUENTA, SALDADO, TC);
-- The voucher picker lists one customer's vouchers of a type, newest first:
-- its first rows are the index's first entries.
CREATE INDEX IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (CUENTA, TC, IDCOMPROBANTE DESC, IDCOMPLEMENTO);
-- The operating day follows the latest sale of the sales types: a few
-- entries of this index read, not a walk over the year's vouchers.
CREATE INDEX IX_V_MV_CPTE_TC_FECHA ON V_MV_CPTE (TC, FECHA);

-- Stock rows of stored vouchers: one per voucher line, or per lot, series or
-- size of a line, in the column order the stock writer composes. CANTIDAD
-- carries the stock sign of the voucher type (+ in, - out) in the line's
-- unit (IdUnidad); CantidadUD the same movement in IdUnidadBase. The
-- production inputs a voucher consumes are rows of a stock voucher of type
-- "PE" that point back to it through TC_ORIGEN and IDCOMPROBANTE_ORIGEN. An
-- annulled voucher keeps its rows with ANULADO 1; the balances leave them out.
CREATE TABLE V_MV_STOCK (
  ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
  TC                   VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE        VARCHAR(13) COLLATE NOCASE,
  IDCOMPLEMENTO        INT DEFAULT 0,
  SECUENCIA            INT,
  Fecha                DATETIME,
  IdCaja               VARCHAR(4) COLLATE NOCASE,
  IdDeposito           VARCHAR(4) COLLATE NOCASE,
  IDDEPOSITO_DESTINO   VARCHAR(4) COLLATE NOCASE,   -- the other deposit of a transfer
  IdPosicion           VARCHAR(15) COLLATE NOCASE,  -- storage position
  IDARTICULO           VARCHAR(25) COLLATE NOCASE,
  Descripcion          VARCHAR(255) COLLATE NOCASE,
  NroLote              VARCHAR(25) COLLATE NOCASE,
  ControladoPor        VARCHAR(50) COLLATE NOCASE,
  IdOrigen             VARCHAR(4) COLLATE NOCASE,
  NroSerie             VARCHAR(25) COLLATE NOCASE,
  IdUnidad             VARCHAR(4) COLLATE NOCASE,
  CANTIDAD             DECIMAL(18,4),
  CantidadUD           DECIMAL(18,4),
  IdUnidadBase         VARCHAR(4) COLLATE NOCASE,
  CuentaProveedor      VARCHAR(20) COLLATE NOCASE,
  IdMotivoStock        VARCHAR(4) COLLATE NOCASE,
  PrecioVenta          MONEY DEFAULT 0,
  Importe_S_Iva        MONEY DEFAULT 0,
  Costo                MONEY DEFAULT 0,
  Impuestos            MONEY DEFAULT 0,
  DtoItem              DECIMAL(9,4) DEFAULT 0,
  TC_ORIGEN            VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE_ORIGEN VARCHAR(13) COLLATE NOCASE,
  Id_Origen            DECIMAL(18,4) DEFAULT 0,     -- identifier of the origin line
  IVARI                DECIMAL(9,4) DEFAULT 0,      -- VAT rate
  IVARNI               DECIMAL(9,4) DEFAULT 0,      -- surcharge VAT rate
  IdTecnico            VARCHAR(4) COLLATE NOCASE,
  EQUIV_UDBASE         FLOAT DEFAULT 1,
  IDINSERT             DECIMAL(18,4) DEFAULT 0,
  IDCOMPULSA           DECIMAL(18,4) DEFAULT 0,
  Oferta               DECIMAL(18,4) DEFAULT 0,
  IdVendedor           VARCHAR(4) COLLATE NOCASE,
  Importe_Ud           MONEY DEFAULT 0,
  Ud_Pr                VARCHAR(4) COLLATE NOCASE,
  UNEGOCIO             VARCHAR(4) COLLATE NOCASE,
  ARTMONEDA            VARCHAR(4) COLLATE NOCASE,
  ARTCOTIZACION        MONEY DEFAULT 1,
  EnComodato           BIT DEFAULT 0,
  CANT_BL              DECIMAL(18,4) DEFAULT 0,      -- packages, signed
  CANT_KG              DECIMAL(18,4) DEFAULT 0,      -- kilograms, signed
  CANT_M3              DECIMAL(18,4) DEFAULT 0,      -- cubic metres, signed
  ANULADO              BIT DEFAULT 0,
  IDVIAJE              VARCHAR(13) COLLATE NOCASE,   -- the trip ("TTE" for goods sent by carrier)
  Revisado             BIT DEFAULT 0                 -- a carrier's delivery note checked
);
CREATE INDEX IX_V_MV_STOCK_CPTE ON V_MV_STOCK (TC, IDCOMPROBANTE);
-- By article and deposit, then position: whether an article has stock on
-- positions is a seek past the blank position, not a walk over its history.
CREATE INDEX IX_V_MV_STOCK_ARTICULO ON V_MV_STOCK (IDARTICULO, IdDeposito, IdPosicion);
CREATE INDEX IX_V_MV_STOCK_ORIGEN ON V_MV_STOCK (TC_ORIGEN, IDCOMPROBANTE_ORIGEN);

-- Trips of delivery rounds (type "VJ", letter "X"), one row per trip.
CREATE TABLE MV_VIAJES (
  TC            VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE NOT NULL,
  FECHA         DATETIME,
  vehiculo      VARCHAR(50) COLLATE NOCASE,
  chofer        VARCHAR(4) COLLATE NOCASE,
  Nombre_chofer VARCHAR(100) COLLATE NOCASE,
  Precinto      VARCHAR(50) COLLATE NOCASE,
  Observaciones VARCHAR(200) COLLATE NOCASE,        -- delivery place
  Total_kilos   DECIMAL(18,4) DEFAULT 0,
  Total_bultos  DECIMAL(18,4) DEFAULT 0,
  Total_m3      DECIMAL(18,4) DEFAULT 0,
  PRIMARY KEY (TC, IDCOMPROBANTE)
);

-- Purchase vouchers (the numbering reads those of its own purchase orders, "OC").
CREATE TABLE C_MV_CPTE (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            VARCHAR(4) COLLATE NOCASE NOT NULL,
  IDCOMPROBANTE VARCHAR(13) COLLATE NOCASE NOT NULL,
  SUCURSAL      VARCHAR(4) COLLATE NOCASE,
  NUMERO        VARCHAR(8) COLLATE NOCASE,
  LETRA         VARCHAR(1) COLLATE NOCASE,
  CUENTA        VARCHAR(20) COLLATE NOCASE,
  FECHA         DATETIME,
  IMPORTE       MONEY DEFAULT 0,                  -- the voucher's total (a receipt prints it)
  FechaRecepcion DATETIME,                        -- a purchase order received
  FechaEntrega  DATETIME,                         -- the delivery date agreed with the supplier
  NOMBRE        VARCHAR(100) COLLATE NOCASE,      -- the supplier's name
  ANULADA       BIT DEFAULT 0,
  APROBADO      BIT DEFAULT 0,                    -- a purchase order approved
  FINALIZADO    BIT DEFAULT 0,                    -- a purchase order or delivery note closed
  Comentarios   TEXT COLLATE NOCASE,
  Garantia      BIT DEFAULT 0                     -- a purchase order under guarantee
);
CREATE INDEX IX_C_MV_CPTE_CPTE ON C_MV_CPTE (TC, IDCOMPROBANTE);

-- Accounting entry lines. Text columns are Unicode texts (the counter-entry
-- copies rows column by column and writes by the columns' types); an entry is
-- numbered within its operating month, period and register type. The first
-- column is the voucher type, never an identity: the counter-entry copies it.
CREATE TABLE MV_ASIENTOS (
  TC                     NVARCHAR(4) COLLATE NOCASE NOT NULL,
  SUCURSAL               NVARCHAR(4) COLLATE NOCASE NOT NULL,
  NUMERO                 NVARCHAR(8) COLLATE NOCASE NOT NULL,
  LETRA                  NVARCHAR(1) COLLATE NOCASE NOT NULL,
  SECUENCIA              INT DEFAULT 0,
  CabCuenta              NVARCHAR(20) COLLATE NOCASE,   -- account of the entry's head (the party)
  CabNombre              NVARCHAR(100) COLLATE NOCASE,
  CUENTA                 NVARCHAR(20) COLLATE NOCASE,
  "DEBE-HABER"           NVARCHAR(1) COLLATE NOCASE,    -- "D" debit, "H" credit
  IMPORTE                MONEY DEFAULT 0,
  CABIMPORTE             MONEY DEFAULT 0,
  DETALLE                NVARCHAR(255) COLLATE NOCASE,
  "NUMERO ASIENTO"       INT,
  CONCILIADO             BIT DEFAULT 0,
  ESTADO                 INT DEFAULT 0,
  FECHA                  DATETIME,
  FECHASUBDIARIO         DATETIME,
  PERIODO                INT,
  MES_OPERATIVO          INT,
  TIPO_REG               NVARCHAR(4) COLLATE NOCASE,    -- sub-journal (register type)
  TC_ORIGEN              NVARCHAR(4) COLLATE NOCASE,
  CPTE_ORIGEN            NVARCHAR(13) COLLATE NOCASE,
  Moneda                 NVARCHAR(4) COLLATE NOCASE,
  liva_aliciva           DECIMAL(6,2),
  ChPropio               BIT,                           -- own cheque
  IdBanco                NVARCHAR(4) COLLATE NOCASE,
  NROCOMPROBANTEBANCARIO NVARCHAR(30) COLLATE NOCASE,   -- cheque key: series "-" number
  Vencimiento            DATETIME,
  tj_observaciones       NVARCHAR(100) COLLATE NOCASE,
  TJ_NroCupon            NVARCHAR(20) COLLATE NOCASE,
  TJ_NroSocio            NVARCHAR(30) COLLATE NOCASE,
  TJ_cuotas              INT,
  NROCAI                 NVARCHAR(20) COLLATE NOCASE,
  FHVTOCAI               NVARCHAR(10) COLLATE NOCASE,
  -- Written by the save and the stock entry: the row's party, currency,
  -- motive, user and station, and the VAT-book figures of the entry's first
  -- row (an annulment puts them to 0).
  SucursalCuenta         INT DEFAULT 0,
  CabCuit                NVARCHAR(20) COLLATE NOCASE,
  CabCondIVA             NVARCHAR(4) COLLATE NOCASE,
  Cotizacion             MONEY DEFAULT 1,
  IdVendedor             NVARCHAR(4) COLLATE NOCASE,
  IdMotivo               NVARCHAR(4) COLLATE NOCASE,
  Clearing               INT DEFAULT 0,
  CuentaOrigen           NVARCHAR(20) COLLATE NOCASE,
  TJ_Autorizo            NVARCHAR(20) COLLATE NOCASE,
  USUARIO_LOGEADO        NVARCHAR(50) COLLATE NOCASE,
  Ajuste_Hasta           NVARCHAR(4) COLLATE NOCASE,
  IdCajas                NVARCHAR(4) COLLATE NOCASE,
  Unegocio               NVARCHAR(4) COLLATE NOCASE,
  FechaHora_Grabacion    DATETIME,
  LIVA_TIPO              NVARCHAR(10) COLLATE NOCASE,   -- "Trakos" sales, "Compras" purchases
  LIVA_TOTAL             MONEY DEFAULT 0,
  LIVA_IMPNETOGRAV       MONEY DEFAULT 0,
  LIVA_IMPNETONGRAV      MONEY DEFAULT 0,
  LIVA_IMPIVA            MONEY DEFAULT 0,
  LIVA_IMPIVAREC         MONEY DEFAULT 0,
  LIVA_IMPIVA2           MONEY DEFAULT 0,
  LIVA_IMPIVA3           MONEY DEFAULT 0,
  LIVA_IMPIVA4           MONEY DEFAULT 0,
  LIVA_EXENTO            MONEY DEFAULT 0,
  LIVA_RET_GANANCIAS     MONEY DEFAULT 0,
  LIVA_RET_IBTOS         MONEY DEFAULT 0,
  LIVA_RET_PERC          MONEY DEFAULT 0,
  LIVA_ALICIVAREC        DECIMAL(6,2),
  LIVA_ALICIVA2          DECIMAL(6,2),
  LIVA_ALICIVA3          DECIMAL(6,2),
  rowguid                NVARCHAR(36) COLLATE NOCASE PRIMARY KEY DEFAULT (lower(hex(randomblob(16))))
);
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA);
CREATE INDEX IX_MV_ASIENTOS_NUMERO ON MV_ASIENTOS (MES_OPERATIVO, PERIODO, TIPO_REG, "NUMERO ASIENTO");
CREATE INDEX IX_MV_ASIENTOS_CUENTA ON MV_ASIENTOS (CUENTA, FECHA);
-- The header check's last entries of a voucher type and point of sale, newest first.
CREATE INDEX IX_MV_ASIENTOS_TC_FECHA ON MV_ASIENTOS (TC, SUCURSAL, FECHA);

-- Cost-centre split of entry lines; its entry numbers count with MV_ASIENTOS'.
CREATE TABLE MV_ASIENTOSCCOSTO (
  ID               INTEGER PRIMARY KEY AUTOINCREMENT,
  TC               NVARCHAR(4) COLLATE NOCASE,
  SUCURSAL         NVARCHAR(4) COLLATE NOCASE,
  NUMERO           NVARCHAR(8) COLLATE NOCASE,
  LETRA            NVARCHAR(1) COLLATE NOCASE,
  SECUENCIA        INT,
  CUENTA           NVARCHAR(20) COLLATE NOCASE,
  IDCCOSTO         NVARCHAR(20) COLLATE NOCASE,
  "DEBE-HABER"     NVARCHAR(1) COLLATE NOCASE,
  IMPORTE          MONEY DEFAULT 0,
  FECHA            DATETIME,
  PERIODO          INT,
  MES_OPERATIVO    INT,
  TIPO_REG         NVARCHAR(4) COLLATE NOCASE,
  "NUMERO ASIENTO" INT,
  MONEDA           NVARCHAR(4) COLLATE NOCASE,
  CCOSTO           NVARCHAR(20) COLLATE NOCASE,    -- the cost centre of the split (TA_CCOSTO)
  PORCENTAJE       DECIMAL(9,4) DEFAULT 0          -- its share of the entry line
);
CREATE INDEX IX_MV_ASIENTOSCCOSTO_NUMERO ON MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, "NUMERO ASIENTO");

-- Applications of one voucher (TC, point of sale, number, letter) to another
-- (the _ORIGEN columns). IDCOMPROBANTE and IDCOMPROBANTE_ORIGEN are the parts
-- joined; a row written without them gets them filled.
CREATE TABLE MV_APLICACION (
  ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA               VARCHAR(20) COLLATE NOCASE,
  TC                   VARCHAR(4) COLLATE NOCASE,
  SUCURSAL             VARCHAR(4) COLLATE NOCASE,
  NUMERO               VARCHAR(8) COLLATE NOCASE,
  LETRA                VARCHAR(1) COLLATE NOCASE,
  IDCOMPROBANTE        VARCHAR(13) COLLATE NOCASE,
  TCO_ORIGEN           VARCHAR(4) COLLATE NOCASE,
  SUCURSAL_ORIGEN      VARCHAR(4) COLLATE NOCASE,
  NUMERO_ORIGEN        VARCHAR(8) COLLATE NOCASE,
  LETRA_ORIGEN         VARCHAR(1) COLLATE NOCASE,
  IDCOMPROBANTE_ORIGEN VARCHAR(13) COLLATE NOCASE,
  IDCOMPLEMENTO_ORIGEN INT DEFAULT 0,
  IMPORTE              MONEY DEFAULT 0,
  TC_PRINT             VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE_PRINT  VARCHAR(13) COLLATE NOCASE
);
CREATE INDEX IX_MV_APLICACION_CPTE ON MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA);
-- What is still open of an origin voucher (the save caps what it applies to it).
CREATE INDEX IX_MV_APLICACION_ORIGEN ON MV_APLICACION (TCO_ORIGEN, IDCOMPROBANTE_ORIGEN);
-- What a credit note applied itself (its open balance), and the VAT share of
-- the voucher an application row comes from.
CREATE INDEX IX_MV_APLICACION_APLICA ON MV_APLICACION (TC, IDCOMPROBANTE);
-- The receipt printed at a sale on account reads its applications by the voucher it prints.
CREATE INDEX IX_MV_APLICACION_PRINT ON MV_APLICACION (TC_PRINT, IDCOMPROBANTE_PRINT);
CREATE TRIGGER pdv_claves_mv_aplicacion AFTER INSERT ON MV_APLICACION
WHEN NEW.IDCOMPROBANTE IS NULL OR NEW.IDCOMPROBANTE_ORIGEN IS NULL
BEGIN
  UPDATE MV_APLICACION
     SET IDCOMPROBANTE = COALESCE(IDCOMPROBANTE, SUCURSAL || NUMERO || LETRA),
         IDCOMPROBANTE_ORIGEN = COALESCE(IDCOMPROBANTE_ORIGEN,
                                         SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN)
   WHERE ID = NEW.ID;
END;

-- Sub-journals, and the sub-journal of each voucher type (the first row of a type counts).
CREATE TABLE MA_SUBDIARIOS (
  CODIGO      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  TC        VARCHAR(4) COLLATE NOCASE NOT NULL,
  Subdiario VARCHAR(4) COLLATE NOCASE
);
CREATE INDEX IX_MA_SUBDIARIOSCOMPROBANTES_TC ON MA_SUBDIARIOSCOMPROBANTES (TC);

-- Tax and discount accounts of a sales motive for one VAT condition.
CREATE TABLE V_TA_INPUT_TRAKOS (
  IDMOTIVOVTA     VARCHAR(4) COLLATE NOCASE NOT NULL,
  CONDIVA         VARCHAR(4) COLLATE NOCASE NOT NULL,
  DFI_IVARI       VARCHAR(20) COLLATE NOCASE,
  DFI_IVARNI      VARCHAR(20) COLLATE NOCASE,
  V_DFI_PERCIVA   VARCHAR(20) COLLATE NOCASE,
  V_DFI_PERCIB    VARCHAR(20) COLLATE NOCASE,
  V_DFI_IMPINT    VARCHAR(20) COLLATE NOCASE,
  V_DFI_IMPITC    VARCHAR(20) COLLATE NOCASE,
  V_DFI_DESCUENTO VARCHAR(20) COLLATE NOCASE,
  COSTO_MERCADERIA VARCHAR(20) COLLATE NOCASE,   -- cost of goods sold of the motive
  -- The sales accounts of the motive: services, articles and other concepts.
  Servicios       VARCHAR(20) COLLATE NOCASE,
  Repuestos       VARCHAR(20) COLLATE NOCASE,
  otros           VARCHAR(20) COLLATE NOCASE,
  PRIMARY KEY (IDMOTIVOVTA, CONDIVA)
);

-- The same for a purchase motive.
CREATE TABLE V_TA_INPUT_COMPRAS (
  IDMOTIVOCPRA    VARCHAR(4) COLLATE NOCASE NOT NULL,
  CONDIVA         VARCHAR(4) COLLATE NOCASE NOT NULL,
  CFI_IVARI       VARCHAR(20) COLLATE NOCASE,
  CFI_IVARNI      VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCIVA   VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCIB    VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCGAN   VARCHAR(20) COLLATE NOCASE,
  C_CFI_IMPINT    VARCHAR(20) COLLATE NOCASE,
  C_CFI_IMPITC    VARCHAR(20) COLLATE NOCASE,
  C_CFI_DESCUENTO VARCHAR(20) COLLATE NOCASE,
  PRIMARY KEY (IDMOTIVOCPRA, CONDIVA)
);

-- Banks.
CREATE TABLE V_TA_BANCOS (
  IDBANCO     VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Chequebooks of the company: the enabled number range of a bank's series
-- and the bank's accounts for current and for deferred cheques.
CREATE TABLE V_TA_CTRL_CHEQUERAS (
  ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
  IdBanco             VARCHAR(4) COLLATE NOCASE NOT NULL,
  Serie               VARCHAR(10) COLLATE NOCASE,
  Numero_Desde        INT,
  Numero_Hasta        INT,
  CuentaBanco         VARCHAR(20) COLLATE NOCASE,
  CuentaBancoDiferido VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX IX_V_TA_CTRL_CHEQUERAS_BANCO ON V_TA_CTRL_CHEQUERAS (IdBanco, Serie);

-- Cheques received and still in portfolio: debit lines on a cheque account
-- that is no bank account, whose bank and cheque key no credit line on that
-- account has taken out again.
CREATE VIEW V_ChequesEnCartera AS
  SELECT a.CUENTA, a.IdBanco, a.NROCOMPROBANTEBANCARIO AS NroComprobanteBancario,
         a.IMPORTE AS Importe, a.Vencimiento, a.FECHA, a.tj_observaciones, a.TC, a.SUCURSAL,
         a.NUMERO, a.LETRA, a.Clearing, a.CuentaOrigen, a.ChPropio
    FROM MV_ASIENTOS a INNER JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA
   WHERE c.MEDIODEPAGO = 'CH' AND COALESCE(c.TipoVista, '') <> 'BC' AND a."DEBE-HABER" = 'D'
     AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS s
                      WHERE s.CUENTA = a.CUENTA AND s."DEBE-HABER" = 'H'
                        AND s.IdBanco = a.IdBanco
                        AND s.NROCOMPROBANTEBANCARIO = a.NROCOMPROBANTEBANCARIO);

-- Own cheques issued: credit lines marked as own cheques, by bank account.
CREATE VIEW V_ChequesFirmados AS
  SELECT CUENTA, IdBanco, NROCOMPROBANTEBANCARIO AS NroComprobanteBancario,
         IMPORTE AS Importe, Vencimiento, FECHA, TC, SUCURSAL, NUMERO, LETRA
    FROM MV_ASIENTOS
   WHERE ChPropio = 1 AND "DEBE-HABER" = 'H';

-- Bank reconciliations of an account over a period of days; once finalised
-- no entry line of that account dated inside the period may change.
CREATE TABLE MV_CONCILIACIONES (
  IDCONCILIACION INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA         VARCHAR(20) COLLATE NOCASE NOT NULL,
  FECHAD         DATETIME NOT NULL,
  FECHAH         DATETIME NOT NULL,
  FINALIZADA     BIT DEFAULT 0
);
CREATE VIEW VT_CUENTAS_CONC AS
  SELECT IDCONCILIACION, CUENTA, FECHAD, FECHAH FROM MV_CONCILIACIONES WHERE FINALIZADA = 1;
