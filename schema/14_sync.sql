-- Multi-site synchronisation.

-- Packages the central server leaves for its points of sale (on the central
-- database): one row per package, pending until the point of sale received it.
CREATE TABLE CONTROL_ENVIO (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  IdCliente  VARCHAR(20) COLLATE NOCASE NOT NULL,  -- customer of the receiving installation
  Ruta       VARCHAR(60) COLLATE NOCASE NOT NULL,  -- "<branch>-<database>" of the point of sale
  Tipo       VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'M',  -- "M" master tables
  ARCHIVO    VARCHAR(100) COLLATE NOCASE,           -- "TABLAS.RAR"
  PENDIENTE  BIT NOT NULL DEFAULT 1,
  FechaHora  DATETIME                               -- when it was received
);
CREATE INDEX IX_CONTROL_ENVIO ON CONTROL_ENVIO (IdCliente, Ruta, PENDIENTE);

-- Transmission control of master tables: the counts and cost sums of each
-- table sent and received, per customer, synchronisation, point of sale,
-- label and day (on the central database; a point of sale may keep its own).
CREATE TABLE MV_TRANSMISIONESCTROL (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  Fecha        DATETIME,
  Codigo       VARCHAR(30) COLLATE NOCASE,   -- the table's label ("Articulos")
  Sucursal     VARCHAR(4) COLLATE NOCASE,
  TPV          VARCHAR(4) COLLATE NOCASE,
  ImporteTPV   MONEY DEFAULT 0,              -- receiver's cost sum
  RegistrosTPV INT DEFAULT 0,                -- receiver's count
  Unegocio     VARCHAR(4) COLLATE NOCASE,
  Tipo         VARCHAR(1) COLLATE NOCASE,
  Tabla        VARCHAR(30) COLLATE NOCASE,
  Transmision  INT DEFAULT 0,
  PDV_ORG      VARCHAR(4) COLLATE NOCASE,
  Registros    INT,                          -- sender's count
  Importe      MONEY,                        -- sender's cost sum
  IDCLIENTE    VARCHAR(20) COLLATE NOCASE,
  Idsincro     INT DEFAULT 0
);
CREATE INDEX IX_MV_TRANSMISIONESCTROL ON MV_TRANSMISIONESCTROL (IDCLIENTE, TPV, Codigo, Fecha);
