-- Tables of the payment means: card instalment plans (and, for cash
-- accounts, the bills and coins of the till count) and card issuers.
-- Plain SQLite DDL with SQL Server type names (see schema/README.md).

-- Rows by account: for a card account (CUENTA, a code of MA_CUENTAS) each
-- row is an instalment plan, DENOMINACION the number of instalments and
-- RECARGO the surcharge percentage; for a cash account each row is a bill
-- or coin of that denomination.
CREATE TABLE TA_MONEDAS_BILLETE (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA       VARCHAR(20) COLLATE NOCASE NOT NULL,
  DENOMINACION MONEY NOT NULL,
  RECARGO      DECIMAL(9,4) DEFAULT 0,
  DESCRIPCION  VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX IX_TA_MONEDAS_BILLETE_CUENTA ON TA_MONEDAS_BILLETE (CUENTA, DENOMINACION);

-- Card issuers: the first digits of a card number (EMISOR) and the card
-- account that payments by that issuer go to.
CREATE TABLE TA_TARJETAS (
  EMISOR      VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  CUENTA      VARCHAR(20) COLLATE NOCASE NOT NULL,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);
