-- The mail form's send log: one row per mail sent or failed and per
-- WhatsApp message handed to the browser. The sender, subject, trigger code
-- and sending mailbox are stored whole, as the boxes and settings hold them
-- (a text cut to a width could split a letter such as "ñ" in two).
CREATE TABLE V_MA_EMAILMOV (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  De              TEXT COLLATE NOCASE,
  Para            TEXT COLLATE NOCASE,
  Asunto          TEXT COLLATE NOCASE,
  Mensaje         TEXT COLLATE NOCASE,
  Adjunto         TEXT COLLATE NOCASE,            -- attachment paths separated by ";"
  CodigoActivador TEXT COLLATE NOCASE,
  FechaHora       DATETIME,
  Usuario         VARCHAR(50) COLLATE NOCASE,
  TC              VARCHAR(10) COLLATE NOCASE,
  IdComprobante   VARCHAR(20) COLLATE NOCASE,
  Status          TEXT COLLATE NOCASE,            -- "OK", "HTML" or the failure text
  Cuenta          VARCHAR(20) COLLATE NOCASE,
  CuentaEmail     TEXT COLLATE NOCASE,            -- the sending mailbox, or "Whatsapp"
  Tipo            VARCHAR(1) COLLATE NOCASE,
  contestadopor   VARCHAR(50) COLLATE NOCASE,
  uidl            VARCHAR(100) COLLATE NOCASE
);
CREATE INDEX IX_V_MA_EMAILMOV_UIDL ON V_MA_EMAILMOV (uidl);

-- Mail addresses the recipients look-up offers: every account's own address
-- and every contact's.
CREATE VIEW VT_E_MAIL AS
  SELECT c.CODIGO AS Cuenta, c.DESCRIPCION AS RazonSocial, a.MAIL AS email
  FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO
  WHERE COALESCE(a.MAIL, '') <> ''
  UNION ALL
  SELECT k.CuentaRel AS Cuenta, k.Nombre_y_Apellido AS RazonSocial, k.email AS email
  FROM MA_CONTACTOS k
  WHERE COALESCE(k.email, '') <> '';

-- The contacts of an account with their phones, for the WhatsApp number.
CREATE VIEW VT_MA_CUENTAS_CONTACTOS AS
  SELECT COALESCE(k.CuentaRel, k.Cuenta) AS Cuenta, k.Nombre_y_Apellido, k.Celular, k.Telefono
  FROM MA_CONTACTOS k;

-- Classifications with the colour their rows show in the suite's HTML
-- pages; the mail form writes their style sheet. `Color` is a colour number
-- (0x00BBGGRR as a whole number), NULL for a classification without one.
CREATE TABLE TA_CLASIFICACIONES (
  Codigo      VARCHAR(10) COLLATE NOCASE PRIMARY KEY,
  Descripcion VARCHAR(50) COLLATE NOCASE,
  Color       INT
);
