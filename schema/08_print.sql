-- Tables of voucher printing: the per-user print work rows the report forms
-- read, the report form of each report name, and the print settings of each
-- voucher type. Plain SQLite DDL with SQL Server type names (see
-- schema/README.md).

-- Print work rows, one per printed line, title, separator, header or footer
-- of a voucher being printed; each user (computer "|" user) sees only its
-- own rows. Tipo: "" header or footer, "M" section title, "3" separator,
-- "TA" task, "IN" article line, "OC" other concept, "XX" dispatch text,
-- "ZZ" the voucher's lots. The Columna texts are the printed values.
CREATE TABLE AUX_MV_CPTE (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  Usuario         VARCHAR(255) COLLATE NOCASE,
  TC              VARCHAR(4) COLLATE NOCASE,
  IdComprobante   VARCHAR(13) COLLATE NOCASE,
  IdComplemento   INT DEFAULT 0,
  Tipo            VARCHAR(2) COLLATE NOCASE,
  Seccion         TEXT COLLATE NOCASE,
  Encabezado      TEXT COLLATE NOCASE,
  PieDePagina     TEXT COLLATE NOCASE,
  Columna1        TEXT COLLATE NOCASE,
  Columna2        TEXT COLLATE NOCASE,
  Columna3        TEXT COLLATE NOCASE,
  Columna4        TEXT COLLATE NOCASE,
  Columna5        TEXT COLLATE NOCASE,
  Columna6        TEXT COLLATE NOCASE,
  Columna7        TEXT COLLATE NOCASE,
  Columna8        TEXT COLLATE NOCASE,
  Columna9        TEXT COLLATE NOCASE,
  Columna10       TEXT COLLATE NOCASE,
  Columna11       TEXT COLLATE NOCASE,
  Columna12       TEXT COLLATE NOCASE,
  Columna13       TEXT COLLATE NOCASE,
  Columna14       TEXT COLLATE NOCASE,
  Columna15       TEXT COLLATE NOCASE,
  Columna16       TEXT COLLATE NOCASE,
  Columna17       DECIMAL(18,4),                 -- VAT rate, or price per packaging unit
  CANTIDAD_ORIGEN DECIMAL(18,4),
  IMPORTEENLETRAS TEXT COLLATE NOCASE,
  IDARTICULO      VARCHAR(25) COLLATE NOCASE     -- article of an "IN" row (kitchen stations)
);
CREATE INDEX IX_AUX_MV_CPTE_USUARIO ON AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento);

-- The pictures of a printed voucher, one row per user and voucher: the tax
-- authority's QR code, its logo, and the company logo with its place
-- ("NO", "IZ" left, "CE" centred).
CREATE TABLE AUX_MV_CPTEQR (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  Usuario       VARCHAR(50) COLLATE NOCASE,
  TC            VARCHAR(4) COLLATE NOCASE,
  IdComprobante VARCHAR(13) COLLATE NOCASE,
  muestra_logo  VARCHAR(2) COLLATE NOCASE,
  QR_AFIP       IMAGE,
  IMG_AFIP      IMAGE,
  LOGO_EMPRESA  IMAGE
);
CREATE INDEX IX_AUX_MV_CPTEQR_CPTE ON AUX_MV_CPTEQR (TC, IdComprobante, Usuario);

-- Report form files by report name ("FC-A"), or by computer, user and name
-- ("CAJA1|ana|FC-A"): the form of the main print and copy 1, and of copies
-- 2 to 4. A file is a path ending in ".rpt", a bare name in the program
-- folder, or blank for the default form of the name.
CREATE TABLE TA_REPORTES (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  NOMBRE   VARCHAR(255) COLLATE NOCASE NOT NULL,
  Archivo  VARCHAR(255) COLLATE NOCASE,
  Archivo2 VARCHAR(255) COLLATE NOCASE,
  Archivo3 VARCHAR(255) COLLATE NOCASE,
  Archivo4 VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX IX_TA_REPORTES_NOMBRE ON TA_REPORTES (NOMBRE);

-- Print settings of a voucher type and letter, for one computer and user
-- (USUARIO "computer|user") or for everybody (USUARIO Null): the printer
-- ("name|port"), copies, lines per sheet and the default destination
-- ("Pantalla", "Impresora", "E-M@ail", "Ninguno", "Selectivo",
-- "Controlador Fiscal:", "Comandera : <name>").
CREATE TABLE TA_CONFIG_IMP_CPTE (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  TC             VARCHAR(4) COLLATE NOCASE NOT NULL,
  LETRA          VARCHAR(1) COLLATE NOCASE NOT NULL,
  USUARIO        VARCHAR(255) COLLATE NOCASE,
  impresora      VARCHAR(255) COLLATE NOCASE,
  CantCopias     VARCHAR(10) COLLATE NOCASE,
  CantLineas     VARCHAR(10) COLLATE NOCASE,
  DestinoDefault VARCHAR(100) COLLATE NOCASE
);
CREATE INDEX IX_TA_CONFIG_IMP_CPTE_TIPO ON TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO);

-- The open balance of each stored voucher, as the receipt prints it beside
-- the amount it applies: the voucher's total less every amount applied to
-- it (MV_APLICACION rows whose origin it is), one row per voucher; annulled
-- vouchers are left out. The balance is in the voucher's own currency.
--
-- An application row is in the currency of the voucher that applies it. It
-- is taken into the currency of the voucher it is applied to: the same
-- currency not at all; pesos into another currency at that currency's rate
-- of the applying voucher's date (the last TA_COTIZACION row of that day or
-- before it; the applied voucher's own stored rate when there is none); a
-- foreign voucher's amount into pesos at its own stored rate first. So a
-- receipt in pesos against a dollar invoice pays the dollars its pesos buy
-- on the day it was made, and the invoice is closed when what was applied,
-- so converted, reaches its dollars.
--
-- Not every row is in the voucher's total with taxes: a voucher made from a
-- delivery note, an order, a quotation or a work order applies its own net
-- (its lines without VAT, before its general discount), and so does a
-- credit note applied to its invoice. Such a row takes from the origin its
-- net at the VAT share of the voucher that applies it: that voucher's total
-- over its net after its general discounts (the origin values its goods as
-- it sold them, without the later discount), not the origin's average share,
-- since an origin of two VAT rates does not lose its average share; a row
-- whose applying voucher is not among the stored vouchers (or has no net) is
-- read at the origin's own share. A delivery note invoiced whole under a
-- general discount so closes to nothing. The rows of an invoice of several
-- delivery notes (the notes' keys kept among its observations) carry each
-- note's total, and so do receipts and a ticket or invoice applied to an
-- invoice.
--
-- A credit note is also lowered by what it applied itself: the cash it gave
-- back (its row to the refund receipt, with VAT) and its rows to invoices
-- (its net, at its own share); its link to the delivery note it was made
-- from is no use of its credit. A receipt is lowered by what it applied (its
-- rows carry the applied vouchers' totals): what it collected on account and
-- did not apply is its open credit. A delivery note is lowered by the credit
-- notes made from it (their total, towards 0), which write no application
-- row; a note that wrote one is read by its row instead. The save caps what
-- it applies by this view.
--
-- Each stored voucher's VAT share (its total over its net after its general
-- discounts; Null without a net), its currency ('1' pesos) and the rate that
-- takes its amounts into pesos (1 for pesos).
CREATE VIEW VE_CPTE_PARTE_IVA AS
SELECT ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA,
       COALESCE(NULLIF(TRIM(Moneda), ''), '1') AS MONEDA,
       CASE WHEN COALESCE(NULLIF(TRIM(Moneda), ''), '1') <> '1' AND Cotizacion > 0
            THEN Cotizacion ELSE 1 END AS COTIZACION,
       CAST(IMPORTE AS REAL)
       / NULLIF(CASE WHEN (COALESCE(ImpDescuento1, 0) <> 0 OR COALESCE(ImpDescuento2, 0) <> 0
                           OR COALESCE(ImpDescuento3, 0) <> 0 OR COALESCE(ImpDescuento4, 0) <> 0)
                          AND COALESCE(NetoGravado, 0) + COALESCE(NetoNoGravado, 0) <> 0
                     THEN COALESCE(NetoGravado, 0) + COALESCE(NetoNoGravado, 0)
                     ELSE COALESCE(Importe_S_IVA, 0) END, 0) AS PARTE
  FROM V_MV_CPTE;
-- VE_SALDO_ABIERTO holds the open amount unrounded, with the rate that takes
-- it into pesos and the settled mark, for the balance views. What they read
-- of it is rounded to the cent, and less than a cent is nothing: rows of
-- whole cents read at a VAT share whose total was itself rounded (an
-- invoice under a general discount) leave a fraction of a cent behind, which
-- would show a voucher taken whole as 0,01 open or owed.
CREATE VIEW VE_SALDO_ABIERTO AS
SELECT v.ID AS ID, v.TC AS TC, v.IDCOMPROBANTE AS IDCOMPROBANTE, v.CUENTA AS CUENTA,
       v.IdVendedor AS IdVendedor, v.SALDADO AS SALDADO,
       CASE WHEN v.Cotizacion > 0 THEN v.Cotizacion ELSE 1 END AS COTIZACION,
       COALESCE(NULLIF(TRIM(v.Moneda), ''), '1') AS MONEDA,
       v.IMPORTE - COALESCE((
         SELECT SUM(a.IMPORTE
                    * CASE
                        WHEN (UPPER(TRIM(a.TCO_ORIGEN)) IN ('RM', 'NP', 'PR', 'OT')
                              AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE_OBSERV o
                                               WHERE o.TC = a.TC AND o.IdComprobante = a.IDCOMPROBANTE
                                                 AND o.IdTipoBono IS NULL
                                                 AND INSTR(o.Observacion, a.IDCOMPROBANTE_ORIGEN) > 0))
                          OR (UPPER(TRIM(a.TC)) IN ('NC', 'NCFP') AND UPPER(TRIM(a.TCO_ORIGEN)) = 'FC')
                        THEN COALESCE(ABS(p.PARTE),
                                      (SELECT w.PARTE FROM VE_CPTE_PARTE_IVA w WHERE w.ID = v.ID), 1)
                        ELSE 1
                      END
                    * CASE
                        WHEN p.ID IS NULL OR p.MONEDA = COALESCE(NULLIF(TRIM(v.Moneda), ''), '1')
                        THEN 1
                        ELSE CAST(p.COTIZACION AS REAL)
                             / CASE WHEN COALESCE(NULLIF(TRIM(v.Moneda), ''), '1') = '1' THEN 1
                                    ELSE COALESCE(
                                      NULLIF((SELECT CASE CAST(TRIM(v.Moneda) AS INTEGER)
                                                       WHEN 2 THEN c.MONEDA2 WHEN 3 THEN c.MONEDA3
                                                       WHEN 4 THEN c.MONEDA4 WHEN 5 THEN c.MONEDA5 END
                                                FROM TA_COTIZACION c
                                               WHERE c.FECHA_HORA < DATE(p.FECHA, '+1 day')
                                               ORDER BY c.FECHA_HORA DESC, c.id DESC
                                               LIMIT 1), 0),
                                      NULLIF(v.Cotizacion, 0), 1) END
                      END)
           FROM MV_APLICACION a
           LEFT JOIN VE_CPTE_PARTE_IVA p
             ON p.TC = a.TC AND p.IDCOMPROBANTE = a.IDCOMPROBANTE AND p.IDCOMPLEMENTO = 0
          WHERE a.TCO_ORIGEN = v.TC
            AND a.IDCOMPROBANTE_ORIGEN = v.IDCOMPROBANTE), 0)
       - CASE WHEN UPPER(TRIM(v.TC)) IN ('NC', 'NCFP') THEN COALESCE((
         SELECT SUM(a.IMPORTE
                    * CASE WHEN UPPER(TRIM(a.TCO_ORIGEN)) = 'FC'
                           THEN COALESCE(ABS((SELECT w.PARTE FROM VE_CPTE_PARTE_IVA w
                                               WHERE w.ID = v.ID)), 1)
                           ELSE 1 END)
           FROM MV_APLICACION a
          WHERE a.TC = v.TC
            AND a.IDCOMPROBANTE = v.IDCOMPROBANTE
            AND UPPER(TRIM(a.TCO_ORIGEN)) NOT IN ('RM', 'NP', 'PR', 'OT')), 0) ELSE 0 END
       - CASE WHEN UPPER(TRIM(v.TC)) IN ('CB', 'CBCT', 'CBFP') THEN COALESCE((
         SELECT SUM(a.IMPORTE)
           FROM MV_APLICACION a
          WHERE a.TC = v.TC
            AND a.IDCOMPROBANTE = v.IDCOMPROBANTE), 0) ELSE 0 END
       - CASE WHEN UPPER(TRIM(v.TC)) = 'RM' THEN COALESCE((
         SELECT SUM(CASE WHEN v.IMPORTE < 0 THEN -ABS(n.IMPORTE) ELSE ABS(n.IMPORTE) END)
           FROM V_MV_CPTE n
          WHERE n.TCORIGEN = v.TC
            AND n.COMPROBANTEORIGEN = v.IDCOMPROBANTE
            AND UPPER(TRIM(n.TC)) IN ('NC', 'NCFP')
            AND n.IDCOMPLEMENTO = 0 AND COALESCE(n.ANULADA, 0) = 0
            AND NOT EXISTS (SELECT 1 FROM MV_APLICACION a
                             WHERE a.TCO_ORIGEN = v.TC AND a.IDCOMPROBANTE_ORIGEN = v.IDCOMPROBANTE
                               AND a.TC = n.TC AND a.IDCOMPROBANTE = n.IDCOMPROBANTE)), 0)
         ELSE 0 END AS SALDO_EXACTO
  FROM V_MV_CPTE v
 WHERE v.IDCOMPLEMENTO = 0 AND COALESCE(v.ANULADA, 0) = 0;
-- VE_SALDADO: the settled mark a voucher should carry (1 when nothing is
-- open of it in pesos, to the cent; never for a voucher in another currency,
-- whose open amount follows the day's rates). The triggers of 09_save.sql
-- and the update of an older file set V_MV_CPTE.SALDADO from it.
CREATE VIEW VE_SALDADO AS
SELECT s.ID AS ID,
       CASE WHEN s.MONEDA <> '1' THEN 0
            ELSE ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END
                       * s.COTIZACION, 2) = 0 END AS SALDADO
  FROM VE_SALDO_ABIERTO s;
-- VE_SALDOAPLICACION: what is open of each voucher, to the cent. An order,
-- delivery note, quotation or work order the save finished (FINALIZADA:
-- taken whole, or closed as the operator chose) has nothing open, whatever
-- its application rows add up to: a delivery note made from an order with a
-- line discount applies the order its own net, which is less than the
-- order's goods though it took them all.
CREATE VIEW VE_SALDOAPLICACION AS
SELECT s.TC AS TCO_ORIGEN,
       SUBSTR(s.IDCOMPROBANTE, 1, 4) AS SUCURSAL_ORIGEN,
       SUBSTR(s.IDCOMPROBANTE, 5, 8) AS NUMERO_ORIGEN,
       SUBSTR(s.IDCOMPROBANTE, 13, 1) AS LETRA_ORIGEN,
       s.IDCOMPROBANTE AS IDCOMPROBANTE_ORIGEN,
       s.CUENTA AS CUENTA,
       ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0
                  WHEN UPPER(TRIM(s.TC)) IN ('RM', 'NP', 'PR', 'OT')
                       AND EXISTS (SELECT 1 FROM V_MV_CPTE f
                                    WHERE f.ID = s.ID AND COALESCE(f.FINALIZADA, 0) <> 0) THEN 0
                  ELSE s.SALDO_EXACTO END, 2) AS SALDO
  FROM VE_SALDO_ABIERTO s;
