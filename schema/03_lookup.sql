-- Tables and views of the look-ups and master-data queries: accounts
-- (customers, suppliers and the chart of accounts) with their branches,
-- balances and user rights, document types, business units, deposits,
-- families, article equivalences and views, stock by article, missing-stock
-- reports, tax accounts, import dispatches and cost centres.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md). Codes
-- are stored fitted to their column: numeric codes right-aligned with blanks.

-- The chart of accounts, customers and suppliers included (TIPOCUENTA "C"
-- customer, "P" supplier, "G" any other account). CODIGOOPCIONAL is the code
-- the operator types and sees; an account is a payment means when
-- MEDIODEPAGO holds a kind ("EF", "CH", "TJ", "DB", "RI", "RG", "RB", "RO").
CREATE TABLE MA_CUENTAS (
  CODIGO           VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  CODIGOOPCIONAL   VARCHAR(20) COLLATE NOCASE,
  DESCRIPCION      VARCHAR(100) COLLATE NOCASE,
  TIPOCUENTA       VARCHAR(1) COLLATE NOCASE DEFAULT 'G',
  MEDIODEPAGO      VARCHAR(2) COLLATE NOCASE,
  TIPOVISTA        VARCHAR(2) COLLATE NOCASE,     -- kind of view: "BC" bank account, "CL" customer
  TITULO           BIT DEFAULT 0,                 -- heading account (takes no entries)
  CAJAYBANCO       BIT DEFAULT 0,
  CONTACTO         VARCHAR(100) COLLATE NOCASE,
  TIPO_DOCUMENTO   VARCHAR(4) COLLATE NOCASE,     -- TA_TIPODOCUMENTO
  NUMERO_DOCUMENTO VARCHAR(20) COLLATE NOCASE,    -- as typed, with or without separators
  IVA              VARCHAR(4) COLLATE NOCASE,     -- VAT condition
  IDLISTA          VARCHAR(4) COLLATE NOCASE,     -- price list
  PROCEDENCIA      VARCHAR(4) COLLATE NOCASE,
  LIMITE_CREDITO   MONEY DEFAULT 0,
  IDVENDEDOR       VARCHAR(4) COLLATE NOCASE,
  DOMICILIO        VARCHAR(100) COLLATE NOCASE,
  DOM_CALLE        VARCHAR(100) COLLATE NOCASE,   -- street and number of the address, when kept apart
  DOM_NUMERO       VARCHAR(10) COLLATE NOCASE,
  LOCALIDAD        VARCHAR(50) COLLATE NOCASE,
  TELEFONO         VARCHAR(50) COLLATE NOCASE,
  FAX              VARCHAR(50) COLLATE NOCASE,    -- the account's WhatsApp number
  ZONA             INT DEFAULT 0,
  DADA_DE_BAJA     BIT DEFAULT 0,
  DV               INT DEFAULT 0,                 -- check digit of the code
  AJUSTE           BIT DEFAULT 0,                 -- adjusted for inflation
  INDICE           INT DEFAULT 0,
  BLOQUEO          BIT DEFAULT 0,
  LIBRO_IVA_COMPRAS BIT DEFAULT 0,                -- goes to the purchases VAT book
  LIBRO_IVA_TRAKOS BIT DEFAULT 0,                 -- goes to the sales VAT book
  BIENES           BIT DEFAULT 0,
  MONEDA           INT,                           -- currency of a payment means; above 1 foreign
  NoPideDatosTarjeta BIT,                         -- card account: Null no instalments asked, 1 no card data asked
  Codigo_Deprec_Acumulada VARCHAR(20) COLLATE NOCASE,
  Codigo_Deprec_Ejercicio VARCHAR(20) COLLATE NOCASE,
  CC_DIST          VARCHAR(4) COLLATE NOCASE,     -- cost-centre distribution table (MA_CUENTAS_CCDIST)
  USACCOSTOS       BIT DEFAULT 0                  -- the account's entries are split by cost centre
);
CREATE INDEX IX_MA_CUENTAS_OPCIONAL ON MA_CUENTAS (CODIGOOPCIONAL);
CREATE INDEX IX_MA_CUENTAS_DOCUMENTO ON MA_CUENTAS (NUMERO_DOCUMENTO);
CREATE INDEX IX_MA_CUENTAS_DESCRIPCION ON MA_CUENTAS (DESCRIPCION);
-- Look-ups by a code without its blanks (LTRIM(RTRIM(code)) = value, as the
-- data layer's row look-ups ask) read these instead of every account.
CREATE INDEX IX_MA_CUENTAS_CODIGO_RECORTADO ON MA_CUENTAS (LTRIM(RTRIM(CODIGO)) COLLATE NOCASE);
CREATE INDEX IX_MA_CUENTAS_OPCIONAL_RECORTADO ON MA_CUENTAS (LTRIM(RTRIM(CODIGOOPCIONAL)) COLLATE NOCASE);

-- Additional data of an account: contact, address, VAT condition, document,
-- default sale or purchase condition, motive, price list and class, bank
-- account (CBU) and alias. Accounts added from the sale keep their document
-- and address here only.
CREATE TABLE MA_CUENTASADIC (
  CODIGO           VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  CONTACTO         VARCHAR(150) COLLATE NOCASE,
  IDCOND_CPRA_VTA  VARCHAR(4) COLLATE NOCASE,     -- sale or purchase condition
  IdLISTA          VARCHAR(4) COLLATE NOCASE,     -- price list
  CLASE            VARCHAR(4) COLLATE NOCASE,     -- price class
  IDMOTIVOVTA      VARCHAR(4) COLLATE NOCASE,     -- sale motive
  IdMotivoCpra     VARCHAR(4) COLLATE NOCASE,     -- purchase motive
  CALLE            VARCHAR(50) COLLATE NOCASE,
  CPOSTAL          VARCHAR(8) COLLATE NOCASE,
  LOCALIDAD        VARCHAR(150) COLLATE NOCASE,
  PROVINCIA        VARCHAR(4) COLLATE NOCASE,     -- TA_ESTADOS
  PAIS             VARCHAR(4) COLLATE NOCASE,
  DOCUMENTO_TIPO   VARCHAR(4) COLLATE NOCASE,     -- TA_TIPODOCUMENTO
  NUMERO_DOCUMENTO VARCHAR(20) COLLATE NOCASE,    -- as typed, with or without separators
  IVA              VARCHAR(4) COLLATE NOCASE,     -- TA_CONDIVA
  MAIL             VARCHAR(150) COLLATE NOCASE,
  FCC_Sin_OC       BIT DEFAULT 0,                 -- supplier invoices without purchase order
  CUENTAPRINCIPAL  VARCHAR(20) COLLATE NOCASE,    -- the main account of a branch account
  DESCUENTO        MONEY DEFAULT 0,               -- the customer's discount percent
  ExentoIvaServicios BIT DEFAULT 0,               -- the customer pays no VAT on services,
  ExentoIvaArticulos BIT DEFAULT 0,               -- on articles,
  ExentoIvaOtros   BIT DEFAULT 0,                 -- on other concepts
  LUGARENTREGA     VARCHAR(150) COLLATE NOCASE,   -- delivery place (else the address)
  CBU              VARCHAR(22) COLLATE NOCASE,
  ALIAS            VARCHAR(50) COLLATE NOCASE,
  -- The account's sellers and the sale condition agreed with each.
  idVendedor1 VARCHAR(4) COLLATE NOCASE, IDCOND_CPRA_VTA_VDOR1 VARCHAR(4) COLLATE NOCASE,
  idVendedor2 VARCHAR(4) COLLATE NOCASE, IDCOND_CPRA_VTA_VDOR2 VARCHAR(4) COLLATE NOCASE,
  idVendedor3 VARCHAR(4) COLLATE NOCASE, IDCOND_CPRA_VTA_VDOR3 VARCHAR(4) COLLATE NOCASE,
  idVendedor4 VARCHAR(4) COLLATE NOCASE, IDCOND_CPRA_VTA_VDOR4 VARCHAR(4) COLLATE NOCASE,
  idVendedor5 VARCHAR(4) COLLATE NOCASE, IDCOND_CPRA_VTA_VDOR5 VARCHAR(4) COLLATE NOCASE,
  ZONA             VARCHAR(50) COLLATE NOCASE,    -- printed in the fiscal voucher's trailer
  -- The credit limit the account has with each of those sellers.
  Limite_Credito1 MONEY, Limite_Credito2 MONEY, Limite_Credito3 MONEY, Limite_Credito4 MONEY,
  Limite_Credito5 MONEY,
  NUMERO             VARCHAR(10) COLLATE NOCASE,   -- street number of CALLE
  OBSERVACIONES      VARCHAR(255) COLLATE NOCASE,  -- "*" first: a delivery hint for the vouchers
  CODIGOIMPUTACION   VARCHAR(20) COLLATE NOCASE,   -- account the account's vouchers are imputed to
  RETIVA_IdRetencion VARCHAR(4) COLLATE NOCASE,    -- VAT perception (v_ta_percepcion)
  RETIBR_IdRetencion VARCHAR(4) COLLATE NOCASE,    -- gross-income perception
  CONSIGNACION       MONEY DEFAULT 0               -- commission percent of a consignment settlement
);
CREATE INDEX IX_MA_CUENTASADIC_DOCUMENTO ON MA_CUENTASADIC (NUMERO_DOCUMENTO);
CREATE INDEX IX_MA_CUENTASADIC_CODIGO_RECORTADO ON MA_CUENTASADIC (LTRIM(RTRIM(CODIGO)) COLLATE NOCASE);

-- Customers and suppliers as the screens read them: accounts of kind "C" or
-- "P", or viewed as customers ("CL") or suppliers ("PR"); document, VAT
-- condition and address come from the account, else from its additional data.
CREATE VIEW VT_CLIENTES AS
  SELECT c.CODIGO, c.DESCRIPCION AS RAZON_SOCIAL, c.CONTACTO, c.CODIGOOPCIONAL,
         COALESCE(c.TIPO_DOCUMENTO, a.DOCUMENTO_TIPO) AS TIPO_DOCUMENTO,
         COALESCE(c.NUMERO_DOCUMENTO, a.NUMERO_DOCUMENTO) AS NUMERO_DOCUMENTO,
         COALESCE(c.IVA, a.IVA) AS IVA, COALESCE(c.IDLISTA, a.IdLISTA) AS IDLISTA, c.PROCEDENCIA,
         c.LIMITE_CREDITO, c.IDVENDEDOR, COALESCE(c.DOMICILIO, a.CALLE) AS DOMICILIO,
         COALESCE(c.LOCALIDAD, a.LOCALIDAD) AS LOCALIDAD, c.TELEFONO, c.ZONA,
         c.DADA_DE_BAJA AS Dada_De_Baja,
         COALESCE(c.DOM_CALLE, c.DOMICILIO, a.CALLE) AS Calle,
         COALESCE(c.DOM_NUMERO, a.NUMERO) AS Numero, a.CPOSTAL AS CPostal, a.PROVINCIA AS provincia,
         COALESCE(c.TIPO_DOCUMENTO, a.DOCUMENTO_TIPO) AS documento_tipo, a.IDMOTIVOVTA AS IdMotivoVta,
         a.IdMotivoCpra, a.CLASE AS Clase, a.IDCOND_CPRA_VTA AS IdCOND_CPRA_VTA,
         a.OBSERVACIONES AS Observaciones, a.RETIBR_IdRetencion, a.RETIVA_IdRetencion,
         a.idVendedor1, a.idVendedor2, a.idVendedor3, a.idVendedor4, a.idVendedor5,
         a.Limite_Credito1, a.Limite_Credito2, a.Limite_Credito3, a.Limite_Credito4,
         a.Limite_Credito5, c.BLOQUEO, a.CUENTAPRINCIPAL, a.DESCUENTO, a.FCC_Sin_OC,
         a.ExentoIvaServicios, a.ExentoIvaArticulos, a.ExentoIvaOtros, a.LUGARENTREGA, c.FAX
  FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
  WHERE c.TIPOCUENTA = 'C' OR c.TIPOVISTA = 'CL';
CREATE VIEW VT_PROVEEDORES AS
  SELECT c.CODIGO, c.DESCRIPCION AS RAZON_SOCIAL, c.CONTACTO, c.CODIGOOPCIONAL,
         COALESCE(c.TIPO_DOCUMENTO, a.DOCUMENTO_TIPO) AS TIPO_DOCUMENTO,
         COALESCE(c.NUMERO_DOCUMENTO, a.NUMERO_DOCUMENTO) AS NUMERO_DOCUMENTO,
         COALESCE(c.IVA, a.IVA) AS IVA, COALESCE(c.IDLISTA, a.IdLISTA) AS IDLISTA, c.PROCEDENCIA,
         c.LIMITE_CREDITO, COALESCE(c.DOMICILIO, a.CALLE) AS DOMICILIO,
         COALESCE(c.LOCALIDAD, a.LOCALIDAD) AS LOCALIDAD, c.TELEFONO, c.ZONA,
         c.DADA_DE_BAJA AS Dada_De_Baja,
         COALESCE(c.DOM_CALLE, c.DOMICILIO, a.CALLE) AS Calle,
         COALESCE(c.DOM_NUMERO, a.NUMERO) AS Numero, a.CPOSTAL AS CPostal, a.PROVINCIA AS provincia,
         COALESCE(c.TIPO_DOCUMENTO, a.DOCUMENTO_TIPO) AS documento_tipo, a.IDMOTIVOVTA AS IdMotivoVta,
         a.IdMotivoCpra, a.CLASE AS Clase, a.IDCOND_CPRA_VTA AS IdCOND_CPRA_VTA,
         a.OBSERVACIONES AS Observaciones, a.RETIBR_IdRetencion, a.RETIVA_IdRetencion,
         a.idVendedor1, a.idVendedor2, a.idVendedor3, a.idVendedor4, a.idVendedor5,
         a.Limite_Credito1, a.Limite_Credito2, a.Limite_Credito3, a.Limite_Credito4,
         a.Limite_Credito5, c.BLOQUEO, a.CUENTAPRINCIPAL, a.DESCUENTO, a.FCC_Sin_OC,
         a.ExentoIvaServicios, a.ExentoIvaArticulos, a.ExentoIvaOtros, a.LUGARENTREGA
  FROM MA_CUENTAS c LEFT JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
  WHERE c.TIPOCUENTA = 'P' OR c.TIPOVISTA = 'PR';

-- Branches of an account (delivery addresses of a customer). A voucher for
-- a branch takes the branch's name and address, and every other column the
-- branch holds, over its account's (an empty column: the account's).
-- NOMBRE and DOMICILIO are the name and address of rows written before
-- RAZON_SOCIAL and CALLE, read when those are empty.
CREATE TABLE MA_CUENTASSUC (
  CODIGO             VARCHAR(20) COLLATE NOCASE NOT NULL,
  SUCURSAL           INT NOT NULL,
  NOMBRE             VARCHAR(100) COLLATE NOCASE,
  DOMICILIO          VARCHAR(100) COLLATE NOCASE,
  LOCALIDAD          VARCHAR(50) COLLATE NOCASE,
  RAZON_SOCIAL       VARCHAR(100) COLLATE NOCASE,   -- the branch's name
  CALLE              VARCHAR(100) COLLATE NOCASE,   -- its street (the address, when alone)
  NUMERO             VARCHAR(10) COLLATE NOCASE,    -- street number of CALLE
  CPOSTAL            VARCHAR(8) COLLATE NOCASE,
  PROVINCIA          VARCHAR(4) COLLATE NOCASE,     -- TA_ESTADOS
  TELEFONO           VARCHAR(50) COLLATE NOCASE,
  TIPO_DOCUMENTO     VARCHAR(4) COLLATE NOCASE,     -- TA_TIPODOCUMENTO
  NUMERO_DOCUMENTO   VARCHAR(20) COLLATE NOCASE,
  IVA                VARCHAR(4) COLLATE NOCASE,     -- VAT condition
  IDMOTIVOVTA        VARCHAR(4) COLLATE NOCASE,     -- sale motive
  IdMotivoCpra       VARCHAR(4) COLLATE NOCASE,     -- purchase motive
  IDLISTA            VARCHAR(4) COLLATE NOCASE,     -- price list
  CLASE              VARCHAR(4) COLLATE NOCASE,     -- price class
  IDCOND_CPRA_VTA    VARCHAR(4) COLLATE NOCASE,     -- sale or purchase condition
  OBSERVACIONES      VARCHAR(255) COLLATE NOCASE,
  RETIBR_IdRetencion VARCHAR(4) COLLATE NOCASE,     -- gross-income perception
  RETIVA_IdRetencion VARCHAR(4) COLLATE NOCASE,     -- VAT perception
  PROCEDENCIA        VARCHAR(4) COLLATE NOCASE,
  BLOQUEO            BIT DEFAULT 0,
  DADA_DE_BAJA       BIT DEFAULT 0,                 -- withdrawn: not offered in the look-up
  PRIMARY KEY (CODIGO, SUCURSAL)
);

-- Running balance per account: the row with an empty idvendedor holds the
-- account's total, a row per seller that seller's part (kept by the save
-- while a central server is configured).
CREATE TABLE MA_CUENTAS_SALDOS (
  Cuenta     VARCHAR(20) COLLATE NOCASE NOT NULL,
  idvendedor VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
  Saldo      MONEY DEFAULT 0,
  PRIMARY KEY (Cuenta, idvendedor)
);

-- Balances from the stored vouchers, as every save, credit note and receipt
-- leaves them: the open amount of each voucher (VE_SALDO_ABIERTO, its total
-- less what was applied to it and, a credit, less what it applied) with the
-- seller of its header, in pesos: a voucher in another currency at the rate
-- it was stored with, taken into pesos before it is rounded to the cent.
-- Debts are the invoices, debit notes and tickets (FC, FP, ND, TK, TKFC);
-- credits the credit notes and the receipts (NC, NCFP, CB, CBCT, CBFP). An
-- open amount below zero (a voucher paid beyond its total) counts as it is.
-- Quotations, orders, delivery notes and work orders owe nothing. Read by
-- account (and seller): each reads, through the index of the settled mark,
-- the account's vouchers still open, never the whole history.
CREATE VIEW VE_CPTES_IMPAGOS AS
SELECT s.CUENTA AS Cuenta, s.IdVendedor AS IdVendedor, s.TC AS TC,
       s.IDCOMPROBANTE AS IdComprobante,
       ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * s.COTIZACION, 2) AS SALDO
  FROM VE_SALDO_ABIERTO s
 WHERE s.SALDADO = 0
   AND s.TC IN ('FC', 'FP', 'ND', 'TK', 'TKFC')
   AND ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * s.COTIZACION, 2) <> 0;
CREATE VIEW VE_CPTES_CREDITOS_PENDIENTES AS
SELECT s.CUENTA AS Cuenta, s.IdVendedor AS IdVendedor, s.TC AS TC,
       s.IDCOMPROBANTE AS IdComprobante,
       ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * s.COTIZACION, 2) AS SALDO
  FROM VE_SALDO_ABIERTO s
 WHERE s.SALDADO = 0
   AND s.TC IN ('NC', 'NCFP', 'CB', 'CBCT', 'CBFP')
   AND ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * s.COTIZACION, 2) <> 0;
-- One row per account: what it owes less its credits. Not a grouping of the
-- voucher rows: the engine does not carry an account asked for into a
-- grouping on a case-insensitive column, and would add up every account's
-- vouchers to give one.
CREATE VIEW Ve_SaldosCta AS
SELECT c.CODIGO AS Cuenta,
       ROUND(COALESCE((SELECT SUM(i.SALDO) FROM VE_CPTES_IMPAGOS i
                        WHERE i.Cuenta = c.CODIGO), 0)
             - COALESCE((SELECT SUM(k.SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES k
                          WHERE k.Cuenta = c.CODIGO), 0), 2) AS Saldo
  FROM MA_CUENTAS c;

-- Which groups of users may use an account (an account without rows: everybody).
CREATE TABLE MA_CUENTAS_USUARIOS (
  CUENTA    VARCHAR(20) COLLATE NOCASE NOT NULL,
  GRUPOUSER VARCHAR(50) COLLATE NOCASE NOT NULL,
  PRIMARY KEY (CUENTA, GRUPOUSER)
);
CREATE INDEX IX_MA_CUENTAS_USUARIOS_GRUPO ON MA_CUENTAS_USUARIOS (GRUPOUSER);

-- Document types; the CUIT and CUIL types are told by their description.
CREATE TABLE TA_TIPODOCUMENTO (
  Codigo      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  Descripcion VARCHAR(50) COLLATE NOCASE
);

-- Provinces (the codes of the buyer's province on vouchers and accounts).
CREATE TABLE TA_ESTADOS (
  CODIGO      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- VAT conditions of customers, suppliers and the company (1 registered,
-- 2 not registered, 3 final consumer, 4 exempt, 5 single-tax scheme,
-- 6 not categorised, 7 abroad).
CREATE TABLE TA_CONDIVA (
  CODIGO      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Business units: the company name and CUIT they issue under, and their deposits.
-- A unit with USAEFC set has its own electronic-invoicing identity: its CUIT
-- and the paths of its certificate and private key.
CREATE TABLE V_TA_UNIDADNEGOCIO (
  CODIGO                VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION           VARCHAR(50) COLLATE NOCASE,
  RAZON_SOCIAL          VARCHAR(100) COLLATE NOCASE,
  CUIT                  VARCHAR(13) COLLATE NOCASE,
  DEPOSITOSASOCIADOS    VARCHAR(4) COLLATE NOCASE,  -- deposit of the unit's vouchers
  IDDEPOSITODIF         VARCHAR(4) COLLATE NOCASE,  -- deposit for differences
  MOTIVOPARADIFERENCIAS VARCHAR(4) COLLATE NOCASE,  -- stock motive for differences
  MODIFICADIFERENCIAS   BIT,                        -- 1: differences may not be changed
  USAEFC                BIT DEFAULT 0,
  RUTA_CRT              VARCHAR(255) COLLATE NOCASE,
  RUTA_KEY              VARCHAR(255) COLLATE NOCASE,
  PDV                   VARCHAR(4) COLLATE NOCASE,  -- point of sale the unit issues from
  ruta_reporte          VARCHAR(255) COLLATE NOCASE -- folder of the unit's report forms
);

-- Deposits (warehouses) and the business unit each belongs to (empty: none).
CREATE TABLE V_TA_DEPOSITO (
  IDDEPOSITO    VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION   VARCHAR(50) COLLATE NOCASE,
  UNIDADNEGOCIO VARCHAR(4) COLLATE NOCASE
);

-- Article families, coded by levels (01, 0101, 010101 ...).
CREATE TABLE V_TA_FAMILIAS (
  IDFAMILIA   VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE,
  MkBase      DECIMAL(9,4) DEFAULT 0              -- base mark-up percent (0: the parent family's)
);

-- Article rubros (the control totals of a voucher group its article lines by them).
CREATE TABLE V_TA_RUBROS (
  IDRUBRO     VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE,
  PESABLE     BIT DEFAULT 0                       -- its articles are sold by weight
);

-- Kinds of articles (shown as the brand in the similar-articles list).
CREATE TABLE V_TA_TIPOARTICULO (
  IDTIPO      VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);

-- Pairs of equivalent articles; the relation has no direction.
CREATE TABLE b_articulos_equivalencias (
  IdArticulo1 VARCHAR(25) COLLATE NOCASE NOT NULL,
  IdArticulo2 VARCHAR(25) COLLATE NOCASE NOT NULL,
  PRIMARY KEY (IdArticulo1, IdArticulo2)
);
CREATE INDEX IX_b_articulos_equivalencias_2 ON b_articulos_equivalencias (IdArticulo2);

-- Stock of each article per deposit, in units and kilograms.
CREATE TABLE Stk_Stock_UDKG (
  IDArticulo VARCHAR(25) COLLATE NOCASE NOT NULL,
  IdDeposito VARCHAR(4) COLLATE NOCASE NOT NULL,
  CantidadUD DECIMAL(18,4) DEFAULT 0,
  CantidadKG DECIMAL(18,4) DEFAULT 0,
  PRIMARY KEY (IDArticulo, IdDeposito)
);

-- The article views of the look-ups: the articles as listed, with their
-- stock per deposit, and with their kind and list price.
CREATE VIEW VT_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS;
CREATE VIEW STK_MA_ARTICULOS AS
  SELECT a.*, s.IdDeposito AS Deposito, IFNULL(s.CantidadUD, 0) AS Stock
  FROM V_MA_ARTICULOS a LEFT JOIN Stk_Stock_UDKG s ON s.IDArticulo = a.IDARTICULO;
CREATE VIEW VT_RubroTipoArtDesc AS
  SELECT a.IDARTICULO, t.DESCRIPCION AS DescrTipo, a.PRECIO1 AS Precio1
  FROM V_MA_ARTICULOS a LEFT JOIN V_TA_TIPOARTICULO t ON t.IDTIPO = a.idTipo;

-- Prices by list as the article look-ups join them, with the unit of the
-- article (the one the price row recorded when the article is not there).
CREATE VIEW V_MA_PRECIOS AS
  SELECT p.IDLISTA, p.TIPOLISTA, p.IDARTICULO, p.COSTO, p.PRECIO1, p.PRECIO2, p.PRECIO3,
         p.PRECIO4, p.PRECIO5, p.PRECIO6, p.PRECIO7, p.PRECIO8, p.PRECIO9, p.PRECIO10,
         p.idMoneda, p.Exento, p.Impuestos, p.coniva, p.IDARTICULOPROVEEDOR, p.fhofertadesde,
         p.fhofertahasta, p.cantidadof2, p.cantidadof3, p.FhDtoDesde, p.FhDtoHasta, p.Dto4,
         p.Dto5, p.Dto6, p.Dto7, p.Dto8, p.Dto9, p.Rec1, p.Rec2, p.Rec3, p.NOMBRE, p.UTILIDAD,
         p.DESCRIPCIONARTICULO, p.RUBRO, COALESCE(a.IDUNIDAD, p.Idunidad) AS idunidad
  FROM VT_MA_PRECIOS_ARTICULOS p LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO;

-- Voucher types as the table look-ups list them: one row per type (its first
-- talonario), the columns as declared (the types belong to the vouchers' tables).
CREATE VIEW VT_TA_Cpte AS
  SELECT c.CODIGO AS Codigo, c.DESCRIPCION AS Descripcion FROM V_TA_CPTE c
  WHERE c.TALONARIO = (SELECT MIN(t.TALONARIO) FROM V_TA_CPTE t WHERE t.CODIGO = c.CODIGO);

-- Articles the operator reported as missing from stock (F12 in a look-up).
CREATE TABLE V_MV_FALTANTES (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  FechaHora   DATETIME,
  IdArticulo  VARCHAR(25) COLLATE NOCASE,
  Descripcion VARCHAR(100) COLLATE NOCASE,
  Usuario     VARCHAR(50) COLLATE NOCASE
);

-- The company's VAT and withholding accounts, one row: purchases (CFI_, VAT
-- credit) and sales (DFI_, VAT debit).
CREATE TABLE Ta_CuentasIVA (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  CFI_IVARI    VARCHAR(20) COLLATE NOCASE,
  CFI_IVARI1   VARCHAR(20) COLLATE NOCASE,
  CFI_IVARI2   VARCHAR(20) COLLATE NOCASE,
  CFI_IVARI3   VARCHAR(20) COLLATE NOCASE,
  CFI_IVARI4   VARCHAR(20) COLLATE NOCASE,
  CFI_IVARI5   VARCHAR(20) COLLATE NOCASE,
  CFI_RETPERC  VARCHAR(20) COLLATE NOCASE,
  CFI_RETIGAN  VARCHAR(20) COLLATE NOCASE,
  CFI_RETIBTOS VARCHAR(20) COLLATE NOCASE,
  DFI_IVARI    VARCHAR(20) COLLATE NOCASE,
  DFI_IVARNI   VARCHAR(20) COLLATE NOCASE,
  DFI_IVAREC   VARCHAR(20) COLLATE NOCASE,
  DFI_RETPERC  VARCHAR(20) COLLATE NOCASE,
  DFI_RETIBTOS VARCHAR(20) COLLATE NOCASE,
  DFI_IVARM    VARCHAR(20) COLLATE NOCASE,
  DFI_IVACF    VARCHAR(20) COLLATE NOCASE,
  -- perceptions, internal taxes and discounts of sales (V_DFI_) and purchases (C_CFI_)
  V_DFI_PERCIVA   VARCHAR(20) COLLATE NOCASE,
  V_DFI_PERCIB    VARCHAR(20) COLLATE NOCASE,
  V_DFI_IMPINT    VARCHAR(20) COLLATE NOCASE,
  V_DFI_DESCUENTO VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCIVA   VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCIB    VARCHAR(20) COLLATE NOCASE,
  C_CFI_PERCGAN   VARCHAR(20) COLLATE NOCASE,
  C_CFI_IMPINT    VARCHAR(20) COLLATE NOCASE,
  C_CFI_DESCUENTO VARCHAR(20) COLLATE NOCASE,
  -- withholdings and discount of receipts (CB_) and payments (PG_)
  CB_RETIVA       VARCHAR(20) COLLATE NOCASE,
  CB_RETGAN       VARCHAR(20) COLLATE NOCASE,
  CB_RETIB        VARCHAR(20) COLLATE NOCASE,
  CB_DESCUENTO    VARCHAR(20) COLLATE NOCASE,
  PG_RETIVA       VARCHAR(20) COLLATE NOCASE,
  PG_RETGAN       VARCHAR(20) COLLATE NOCASE,
  PG_RETIB        VARCHAR(20) COLLATE NOCASE,
  PG_DESCUENTO    VARCHAR(20) COLLATE NOCASE
);

-- Import dispatches by lot number: who controlled them and their origin.
CREATE TABLE stk_despachos (
  NroLote       VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
  ControladoPor VARCHAR(50) COLLATE NOCASE,
  Descripcion   VARCHAR(100) COLLATE NOCASE,
  IdOrigen      VARCHAR(4) COLLATE NOCASE,
  fecha         DATETIME                       -- date the dispatch entered the country
);

-- Storage positions of articles, in the deposit that holds them;
-- ordeningreso orders the positions goods are taken from.
CREATE TABLE MA_POSICIONES (
  IDPOSICION  VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE,
  IDDEPOSITO  VARCHAR(4) COLLATE NOCASE,
  ordeningreso INT DEFAULT 0
);

-- Cost centres, coded by levels.
CREATE TABLE TA_CCOSTO (
  Codigo      VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE,
  TITULO      BIT DEFAULT 0                      -- a heading: takes no amounts
);

-- Sellers.
CREATE TABLE V_TA_VENDEDORES (
  IDVENDEDOR VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  NOMBRE     VARCHAR(50) COLLATE NOCASE,
  IdDeposito VARCHAR(4) COLLATE NOCASE      -- the deposit the seller's vouchers leave from
);

-- Technicians, maintenance items, contacts and e-mail events: the default
-- look-up masks and the pattern look-ups list them.
CREATE TABLE V_TA_TECNICOS (
  IDTECNICO VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  NOMBRE    VARCHAR(50) COLLATE NOCASE
);
CREATE TABLE V_MA_MANTENIMIENTOS (
  CODIGO      VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(100) COLLATE NOCASE
);
CREATE TABLE MA_CONTACTOS (
  idContacto        INTEGER PRIMARY KEY AUTOINCREMENT,
  Cuenta            VARCHAR(20) COLLATE NOCASE,
  Nombre_y_Apellido VARCHAR(100) COLLATE NOCASE,
  Domicilio         VARCHAR(100) COLLATE NOCASE,
  Localidad         VARCHAR(50) COLLATE NOCASE,
  Telefono          VARCHAR(50) COLLATE NOCASE,
  Celular           VARCHAR(50) COLLATE NOCASE,
  -- Which vouchers of the account a contact receives by mail.
  CuentaRel         VARCHAR(20) COLLATE NOCASE,   -- the account the contact belongs to
  email             VARCHAR(100) COLLATE NOCASE,
  mailPGCB          BIT DEFAULT 0,                -- receipts and payments
  MAILOT            BIT DEFAULT 0,                -- work orders
  MAILOC            BIT DEFAULT 0                 -- purchase orders
);
CREATE INDEX IX_MA_CONTACTOS_CUENTAREL ON MA_CONTACTOS (CuentaRel);
CREATE TABLE V_MA_EMAIL (
  EVENTO      VARCHAR(50) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(100) COLLATE NOCASE,
  DESTINO     VARCHAR(255) COLLATE NOCASE,
  -- The mail template of the voucher types named in CodigoActivador.
  CodigoActivador VARCHAR(255) COLLATE NOCASE,
  Baja            INT DEFAULT 0,                 -- 0: the template is active
  SinConfirmacion BIT,                           -- 1: sent without showing the form
  De              VARCHAR(150) COLLATE NOCASE,
  Para            VARCHAR(255) COLLATE NOCASE,
  Asunto          VARCHAR(150) COLLATE NOCASE,
  Mensaje         TEXT COLLATE NOCASE
);

-- Addressees of deliveries: customer, code (16, blank-padded) and branch
-- (6) make the identifier the pattern look-up gives back and cuts apart
-- (its first four characters are taken as the customer).
CREATE TABLE MA_DESTINATARIOS (
  Cliente   VARCHAR(20) COLLATE NOCASE NOT NULL,
  Codigo    VARCHAR(16) COLLATE NOCASE NOT NULL,
  Sucursal  VARCHAR(6) COLLATE NOCASE NOT NULL,
  Nombre    VARCHAR(100) COLLATE NOCASE,
  Domicilio VARCHAR(100) COLLATE NOCASE,
  PRIMARY KEY (Cliente, Codigo, Sucursal)
);
