-- Tables the voucher save writes besides the header, stock and entry rows
-- (05_voucher_numeracion.sql): the voucher's lines (articles, tasks, other
-- concepts and observations), the drivers of delivery trips, and the bonds
-- and mutual-aid items a voucher settles.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md). Codes
-- are stored fitted to their column: numeric codes right-aligned with blanks.

-- Article lines of a stored voucher, one per grid line (Secuencia is the
-- grid row). Nro_Lote and Nro_Serie hold the line's lots and the quantity of
-- each as "|"-separated lists (an incoming line of series: no lots, its
-- series in Nro_Serie), whole, however long. CANTIDADAFACTURAR (and in the base unit
-- CANTIDADAFACTURARUD) is what is still to invoice of an order's line.
CREATE TABLE V_MV_CPTEINSUMOS (
  ID                INTEGER PRIMARY KEY AUTOINCREMENT,
  TC                VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante     VARCHAR(13) COLLATE NOCASE NOT NULL,
  IdComplemento     INT DEFAULT 0,
  IdArticulo        VARCHAR(25) COLLATE NOCASE,
  Descripcion       VARCHAR(255) COLLATE NOCASE,
  Nro_Lote          TEXT COLLATE NOCASE,
  IdOrigen          VARCHAR(4) COLLATE NOCASE,
  Nro_Serie         TEXT COLLATE NOCASE,
  IdUnidad          VARCHAR(4) COLLATE NOCASE,
  IdUnidadBase      VARCHAR(4) COLLATE NOCASE,
  Cantidad          DECIMAL(18,4) DEFAULT 0,
  CantidadUD        DECIMAL(18,4) DEFAULT 0,
  EQUIV_UDBASE      FLOAT DEFAULT 1,
  Costo             MONEY DEFAULT 0,
  Importe           MONEY DEFAULT 0,         -- unit price
  Importe_S_IVA     MONEY DEFAULT 0,         -- unit price without VAT
  Impuestos         MONEY DEFAULT 0,
  Total             MONEY DEFAULT 0,
  Exento            BIT DEFAULT 0,
  IdLista           VARCHAR(4) COLLATE NOCASE,
  PorcDto           DECIMAL(9,4) DEFAULT 0,
  ImporteDto        MONEY DEFAULT 0,
  AlicIVA           DECIMAL(9,4) DEFAULT 0,
  AlicIVARec        DECIMAL(9,4) DEFAULT 0,
  TotalFinal        MONEY DEFAULT 0,
  IdCaja            VARCHAR(4) COLLATE NOCASE,
  Presentacion      VARCHAR(50) COLLATE NOCASE,
  PrecioOld         MONEY DEFAULT 0,
  Espesor           DECIMAL(18,4) DEFAULT 0,  -- timber measures
  Ancho             DECIMAL(18,4) DEFAULT 0,
  UD_PR             VARCHAR(4) COLLATE NOCASE,
  IMPORTE_UD        MONEY DEFAULT 0,
  ControladoPor     VARCHAR(50) COLLATE NOCASE,
  CANTIDAD_ORIGEN   DECIMAL(18,4) DEFAULT 0,
  IdDeposito        VARCHAR(4) COLLATE NOCASE,
  Secuencia         INT,
  CANTIDADAFACTURAR   DECIMAL(18,4),
  CANTIDADAFACTURARUD DECIMAL(18,4),
  Cantidadpreparada   DECIMAL(18,4),     -- what the preparation of an order has set apart
  PALLETS           INT,                     -- preparation order of an order's line
  Recepcion         INT,                     -- -999: a line not to bring into an invoice in parts
  Cant_BL           DECIMAL(18,4),           -- packages, kilograms and cubic metres of the line
  CANT_KG           DECIMAL(18,4),
  CANT_M3           DECIMAL(18,4),
  ITC               MONEY DEFAULT 0,         -- fuel transfer tax per unit
  Precio_Lista      MONEY,                   -- list price of a purchase line
  CodigoArtProveedor VARCHAR(25) COLLATE NOCASE, -- the supplier's code of a purchase line's article
  SUSTITUTO_DE      VARCHAR(25) COLLATE NOCASE     -- an order line's article that this one replaced
);
CREATE INDEX IX_V_MV_CPTEINSUMOS_CPTE ON V_MV_CPTEINSUMOS (TC, IdComprobante);

-- Order lines still waiting for delivery: not yet prepared in full.
CREATE VIEW VT_V_MV_Insumos_NPPendiente AS
  SELECT TC, IdComprobante AS IDCOMPROBANTE, IdArticulo AS IDARTICULO,
         Cantidad - COALESCE(Cantidadpreparada, 0) AS pendiente
    FROM V_MV_CPTEINSUMOS
   WHERE TC = 'NP' AND COALESCE(Cantidadpreparada, 0) < Cantidad;

-- The quantity of each article on a voucher.
CREATE VIEW VT_V_MV_CPTEINSUMOS_CONS2 AS
  SELECT TC, IdComprobante AS IDCOMPROBANTE, IdArticulo AS IDARTICULO, SUM(Cantidad) AS Cantidad
    FROM V_MV_CPTEINSUMOS
   GROUP BY TC, IdComprobante, IdArticulo;

-- Task (service) lines of a stored voucher; Horas in minutes.
CREATE TABLE V_MV_CPTETAREAS (
  ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
  TC                   VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante        VARCHAR(13) COLLATE NOCASE NOT NULL,
  IdComplemento        INT DEFAULT 0,
  IdTarea              VARCHAR(4) COLLATE NOCASE,
  Descripcion          VARCHAR(255) COLLATE NOCASE,
  DescripcionAdicional VARCHAR(255) COLLATE NOCASE,
  Horas                DECIMAL(18,4) DEFAULT 0,
  ValorHora            MONEY DEFAULT 0,
  ValorHora_S_IVA      MONEY DEFAULT 0,
  Total                MONEY DEFAULT 0,
  Exento               BIT DEFAULT 0,
  AlicIVA              DECIMAL(9,4) DEFAULT 0,
  Secuencia            INT
);
CREATE INDEX IX_V_MV_CPTETAREAS_CPTE ON V_MV_CPTETAREAS (TC, IdComprobante);

-- Diary of a task on a voucher: what was done on a day and the minutes it took.
CREATE TABLE V_MV_DIARIOS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante VARCHAR(13) COLLATE NOCASE NOT NULL,
  IdComplemento INT DEFAULT 0,
  IdTarea       VARCHAR(4) COLLATE NOCASE,
  Fecha         DATETIME,
  Descripcion   VARCHAR(255) COLLATE NOCASE,
  Observaciones TEXT COLLATE NOCASE,
  Minutos       DECIMAL(18,4)
);
CREATE INDEX IX_V_MV_DIARIOS_CPTE ON V_MV_DIARIOS (TC, IdComprobante, IdTarea);

-- Other concepts and remarks of a stored voucher (Tipo_Obs "OC"; the
-- printing also reads "EN" and "PP"), listed in ID order.
CREATE TABLE V_MV_CPTE_OBSERV (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante VARCHAR(13) COLLATE NOCASE NOT NULL,
  IdComplemento INT DEFAULT 0,
  Tipo_Obs      VARCHAR(2) COLLATE NOCASE,
  Observacion   VARCHAR(255) COLLATE NOCASE,
  Importe       MONEY DEFAULT 0,
  Importe_S_IVA MONEY DEFAULT 0,
  IdTipoBono    VARCHAR(4) COLLATE NOCASE,
  IdBono        VARCHAR(20) COLLATE NOCASE,
  secuencia     INT,
  fechavj       DATETIME,                    -- trip of an invoiced delivery note
  NroViaje      VARCHAR(13) COLLATE NOCASE
);
CREATE INDEX IX_V_MV_CPTE_OBSERV_CPTE ON V_MV_CPTE_OBSERV (TC, IdComprobante);

-- The settled mark of V_MV_CPTE (SALDADO): 1 when nothing is open of a
-- voucher in pesos (its open amount, VE_SALDO_ABIERTO, to the cent), so an account's
-- balance reads only the vouchers still open, whatever its history. Kept by
-- these triggers for every writer of the file: a voucher's mark is worked
-- out again when its header, an application row it writes or receives, the
-- observations that list the delivery notes it applies, or a credit note
-- made from it changes. A voucher in another currency is never marked: what
-- a payment in pesos takes off it follows the day's rates, which change
-- without a voucher changing.
CREATE TRIGGER pdv_saldado_cpte_alta AFTER INSERT ON V_MV_CPTE
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TC AND o.IDCOMPROBANTE = NEW.IDCOMPROBANTE AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = NEW.TC AND a.IDCOMPROBANTE = NEW.IDCOMPROBANTE
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TCORIGEN AND o.IDCOMPROBANTE = NEW.COMPROBANTEORIGEN
                   AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_cpte_cambio AFTER UPDATE OF TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA,
  IMPORTE, Importe_S_IVA, NetoGravado, NetoNoGravado, ImpDescuento1, ImpDescuento2, ImpDescuento3,
  ImpDescuento4, Moneda, Cotizacion, ANULADA, TCORIGEN, COMPROBANTEORIGEN ON V_MV_CPTE
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TC AND o.IDCOMPROBANTE = NEW.IDCOMPROBANTE AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = NEW.TC AND a.IDCOMPROBANTE = NEW.IDCOMPROBANTE
                UNION SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = OLD.TC AND a.IDCOMPROBANTE = OLD.IDCOMPROBANTE
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TCORIGEN AND o.IDCOMPROBANTE = NEW.COMPROBANTEORIGEN
                   AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TCORIGEN AND o.IDCOMPROBANTE = OLD.COMPROBANTEORIGEN
                   AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_cpte_baja AFTER DELETE ON V_MV_CPTE
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = OLD.TC AND a.IDCOMPROBANTE = OLD.IDCOMPROBANTE
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TCORIGEN AND o.IDCOMPROBANTE = OLD.COMPROBANTEORIGEN
                   AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_aplicacion_alta AFTER INSERT ON MV_APLICACION
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TCO_ORIGEN AND o.IDCOMPROBANTE = COALESCE(NEW.IDCOMPROBANTE_ORIGEN, NEW.SUCURSAL_ORIGEN || NEW.NUMERO_ORIGEN || NEW.LETRA_ORIGEN) AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TC AND o.IDCOMPROBANTE = COALESCE(NEW.IDCOMPROBANTE, NEW.SUCURSAL || NEW.NUMERO || NEW.LETRA) AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_aplicacion_cambio AFTER UPDATE ON MV_APLICACION
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TCO_ORIGEN AND o.IDCOMPROBANTE = COALESCE(NEW.IDCOMPROBANTE_ORIGEN, NEW.SUCURSAL_ORIGEN || NEW.NUMERO_ORIGEN || NEW.LETRA_ORIGEN) AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = NEW.TC AND o.IDCOMPROBANTE = COALESCE(NEW.IDCOMPROBANTE, NEW.SUCURSAL || NEW.NUMERO || NEW.LETRA) AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TCO_ORIGEN AND o.IDCOMPROBANTE = COALESCE(OLD.IDCOMPROBANTE_ORIGEN, OLD.SUCURSAL_ORIGEN || OLD.NUMERO_ORIGEN || OLD.LETRA_ORIGEN) AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TC AND o.IDCOMPROBANTE = COALESCE(OLD.IDCOMPROBANTE, OLD.SUCURSAL || OLD.NUMERO || OLD.LETRA) AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_aplicacion_baja AFTER DELETE ON MV_APLICACION
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TCO_ORIGEN AND o.IDCOMPROBANTE = COALESCE(OLD.IDCOMPROBANTE_ORIGEN, OLD.SUCURSAL_ORIGEN || OLD.NUMERO_ORIGEN || OLD.LETRA_ORIGEN) AND o.IDCOMPLEMENTO = 0
                UNION SELECT o.ID FROM V_MV_CPTE o
                 WHERE o.TC = OLD.TC AND o.IDCOMPROBANTE = COALESCE(OLD.IDCOMPROBANTE, OLD.SUCURSAL || OLD.NUMERO || OLD.LETRA) AND o.IDCOMPLEMENTO = 0);
END;
CREATE TRIGGER pdv_saldado_observacion_alta AFTER INSERT ON V_MV_CPTE_OBSERV
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = NEW.TC AND a.IDCOMPROBANTE = NEW.IdComprobante);
END;
CREATE TRIGGER pdv_saldado_observacion_cambio AFTER UPDATE ON V_MV_CPTE_OBSERV
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = NEW.TC AND a.IDCOMPROBANTE = NEW.IdComprobante
                UNION SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = OLD.TC AND a.IDCOMPROBANTE = OLD.IdComprobante);
END;
CREATE TRIGGER pdv_saldado_observacion_baja AFTER DELETE ON V_MV_CPTE_OBSERV
BEGIN
  UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s WHERE s.ID = V_MV_CPTE.ID), 1)
   WHERE ID IN (SELECT o.ID FROM MV_APLICACION a
                  JOIN V_MV_CPTE o ON o.TC = a.TCO_ORIGEN AND o.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN
                                  AND o.IDCOMPLEMENTO = 0
                 WHERE a.TC = OLD.TC AND a.IDCOMPROBANTE = OLD.IdComprobante);
END;

-- Drivers of the delivery trips.
CREATE TABLE MA_CHOFERES (
  CODIGO   VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  APELLIDO VARCHAR(50) COLLATE NOCASE,
  NOMBRES  VARCHAR(50) COLLATE NOCASE,
  VEHICULO VARCHAR(50) COLLATE NOCASE
);

-- Bonds and mutual-aid items a voucher settles: the credit note that took a
-- bond (IDNC), the invoice that billed an item (FACTURA). Annulling the
-- voucher frees them again.
CREATE TABLE V_MV_BONOS_DETALLE (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  IDTIPOBONO VARCHAR(4) COLLATE NOCASE,
  IDBONO     VARCHAR(20) COLLATE NOCASE,
  IMPORTE    MONEY DEFAULT 0,
  IDNC       VARCHAR(13) COLLATE NOCASE,
  FECHARECEPCION DATETIME                    -- the day the bond came back
);
CREATE INDEX IX_V_MV_BONOS_DETALLE_FECHA ON V_MV_BONOS_DETALLE (FECHARECEPCION);
CREATE TABLE V_MV_MUTUALES (
  ID       INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA   VARCHAR(20) COLLATE NOCASE,
  IMPORTE  MONEY DEFAULT 0,
  FACTURA  VARCHAR(13) COLLATE NOCASE,
  IDMUTUAL VARCHAR(20) COLLATE NOCASE,   -- the mutual-aid society's own number of the item
  OBSERVACIONES VARCHAR(255) COLLATE NOCASE
);

-- Audit rows of vouchers saved with an exceeded credit limit that the
-- settings let through (MOTIVO '02'), stored with the voucher.
CREATE TABLE MA_CLAVEPIN (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  FECHASOLICITUD DATETIME,
  HORASOLICITUD  VARCHAR(8) COLLATE NOCASE,
  TC             VARCHAR(4) COLLATE NOCASE,
  IDCOMPROBANTE  VARCHAR(13) COLLATE NOCASE,
  MOTIVO         VARCHAR(2) COLLATE NOCASE,
  Mensaje_1      VARCHAR(100) COLLATE NOCASE,
  Autorizado     BIT DEFAULT 0,
  Mensaje_2      VARCHAR(255) COLLATE NOCASE,
  usuario        VARCHAR(50) COLLATE NOCASE
);
