-- Tables of the devices and small shared dialogs. The alerts kept for an
-- account, shown to the operator when the account is chosen on a voucher.
CREATE TABLE MV_ALERTA (
  ID      INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA  VARCHAR(20) COLLATE NOCASE NOT NULL,
  MENSAJE VARCHAR(255) COLLATE NOCASE,
  ACTIVO  BIT DEFAULT 1
);
CREATE INDEX IX_MV_ALERTA_CUENTA ON MV_ALERTA (CUENTA);

-- The weight label being printed by one computer and user: its texts and the
-- picture of its bar code, which the label form reads. Written before the
-- copies are printed and removed after them.
CREATE TABLE AUX_ETIQUETAS_BALANZA (
  USUARIO       VARCHAR(100) COLLATE NOCASE NOT NULL PRIMARY KEY,
  CLIENTE       VARCHAR(255) COLLATE NOCASE,
  NROPEDIDO     VARCHAR(50) COLLATE NOCASE,
  EAN           VARCHAR(50) COLLATE NOCASE,
  CODIGO_BARRAS IMAGE
);
