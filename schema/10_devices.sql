-- Tables of the devices and small shared dialogs: the alerts kept for an
-- account, shown to the operator when the account is chosen on a voucher.
CREATE TABLE MV_ALERTA (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA  VARCHAR(20) COLLATE NOCASE NOT NULL,
  MENSAJE VARCHAR(255) COLLATE NOCASE,
  ACTIVO  BIT DEFAULT 1
);
CREATE INDEX IX_MV_ALERTA_CUENTA ON MV_ALERTA (CUENTA);
