-- Tables of the data layer: the failed-script log and the voucher action trail.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md).

-- Failed scripts of the one-transaction runner and of the save, one row each.
CREATE TABLE AUX_ERR (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Proceso     VARCHAR(100) COLLATE NOCASE,   -- program (executable name) that ran the script
  fecha       DATETIME,                      -- when it failed
  Error       INT,                           -- native error number
  Descripcion VARCHAR(250) COLLATE NOCASE,   -- provider's description, blank-padded to 250
  sql         TEXT COLLATE NOCASE,           -- the script as sent
  Pc          VARCHAR(50) COLLATE NOCASE,    -- computer name
  Usuario     VARCHAR(50) COLLATE NOCASE     -- database user of the main connection
);

-- Who did what to a voucher, and from which computer: entry rows ("IN") of the
-- voucher being typed and audit rows ('A' added, 'M' modified, 'B' deleted).
CREATE TABLE V_MV_CPTEACCIONES (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            VARCHAR(4) COLLATE NOCASE NOT NULL,   -- voucher type, fitted to 4 characters
  IdComprobante VARCHAR(13) COLLATE NOCASE NOT NULL,  -- point of sale, number and letter
  IdComplemento INT DEFAULT 0,
  Tipo_accion   VARCHAR(2) COLLATE NOCASE NOT NULL,   -- IN, A, M, B
  FECHAHORA     DATETIME,                             -- server date and time of the action
  Usuario       VARCHAR(50) COLLATE NOCASE,
  PC            VARCHAR(50) COLLATE NOCASE,
  SYSTEMUSER    VARCHAR(100) COLLATE NOCASE,          -- note: running total, reason, program
  NUMEROASIENTO INT                                   -- accounting entry of the voucher, when known
);
CREATE INDEX IX_V_MV_CPTEACCIONES_CPTE ON V_MV_CPTEACCIONES (IdComprobante, TC);
