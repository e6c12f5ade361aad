-- Tables of start-up, session and settings: settings, users and their menu
-- tasks, fiscal years and calendar, operating days, access log, points of
-- sale, form layouts. Plain SQLite DDL with SQL Server type names.

-- Settings of the installation, one row per key (keys stored trimmed, upper case).
CREATE TABLE TA_CONFIGURACION (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  CLAVE           VARCHAR(100) COLLATE NOCASE NOT NULL UNIQUE,
  VALOR           VARCHAR(1000) COLLATE NOCASE,
  VALORAUX        VARCHAR(255) COLLATE NOCASE,
  GRUPO           VARCHAR(50) COLLATE NOCASE,
  PoliticaNegocio BIT DEFAULT 0,
  DESCRIPCION     VARCHAR(255) COLLATE NOCASE
);

-- Operators (and groups of operators) of the suite's programs.
CREATE TABLE TA_USUARIOS (
  ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
  NOMBRE               VARCHAR(50) COLLATE NOCASE NOT NULL,
  Password             VARCHAR(255) COLLATE NOCASE,  -- salted hash with a version prefix; a row of the old scrambled form is checked by its rule and stored again as a hash at its next sign-in
  SISTEMA              VARCHAR(20) COLLATE NOCASE DEFAULT 'RM512QT',
  ESGRUPO              INT DEFAULT 0,                 -- 0 a user, else a group of users
  GRUPO                VARCHAR(50) COLLATE NOCASE,    -- the user's group (accounts allowed)
  Administrador        INT DEFAULT 0,                 -- 1: database administrator
  IDCAJA               VARCHAR(4) COLLATE NOCASE,     -- till
  UNegocio             VARCHAR(4) COLLATE NOCASE,     -- business unit
  IdDeposito           VARCHAR(4) COLLATE NOCASE,     -- deposit proposed by the sales screen
  sucot                VARCHAR(4) COLLATE NOCASE,     -- point of sale for numbering
  letot                VARCHAR(1) COLLATE NOCASE,     -- letter for numbering
  verproforma          BIT,                           -- may use pro-forma invoices
  V_ModificaPrecio     BIT,                           -- rights on the sales screen (Null: granted)
  V_CantidadNegativa   BIT,
  V_Descuentos         BIT,
  V_Recargos           BIT,
  V_Abrircajon         BIT,
  ModificaListaPrecios BIT,
  -- The user's own mail account for the mail form (else the settings).
  eMail_Server         VARCHAR(20) COLLATE NOCASE,    -- kind: Gmail, Hotmail, Otro
  email_usuario        VARCHAR(150) COLLATE NOCASE,
  email_Password       VARCHAR(255) COLLATE NOCASE,   -- the password as the mail server takes it: sent as stored
  Email_Nombre         VARCHAR(100) COLLATE NOCASE,   -- sender's display name
  email_ServerOtro     VARCHAR(150) COLLATE NOCASE,   -- outgoing server of the kind Otro
  email_de             VARCHAR(150) COLLATE NOCASE    -- sender address proposed
);
CREATE UNIQUE INDEX UX_TA_USUARIOS_NOMBRE ON TA_USUARIOS (NOMBRE, SISTEMA);

-- Menu entries of the suite and the tasks (entries) granted to each user.
CREATE TABLE TA_MENU (
  Clave   VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
  Proceso VARCHAR(100) COLLATE NOCASE,   -- program or form the entry runs
  Nombre  VARCHAR(100) COLLATE NOCASE
);
CREATE TABLE TA_TAREAS (
  USUARIO VARCHAR(50) COLLATE NOCASE NOT NULL,
  TAREA   VARCHAR(20) COLLATE NOCASE NOT NULL,  -- TA_MENU.Clave
  PRIMARY KEY (USUARIO, TAREA)
);

-- Fiscal years.
CREATE TABLE MV_EJERCICIOS (
  PERIODO       INT PRIMARY KEY,
  DESCRIPCION   VARCHAR(50) COLLATE NOCASE,
  "FECHA DESDE" DATETIME,
  "FECHA HASTA" DATETIME
);

-- Working-day calendar, one row per day (filled by the procedure qk_CreaCalendario).
CREATE TABLE MA_CALENDARIO (
  Fecha       DATETIME PRIMARY KEY,
  nolaborable BIT DEFAULT 0
);

-- Operating days of the counter; a closed day cannot be reopened here.
CREATE TABLE V_MV_COMANDACAB (
  FECHA     DATETIME PRIMARY KEY,
  CERRADA   BIT,                          -- 1 closed; Null or 0 open
  Usuario   VARCHAR(50) COLLATE NOCASE,   -- who closed it
  FechaHora DATETIME                      -- when it was closed
);

-- Access log: one row per session of a program.
CREATE TABLE Control_Acceso (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  Maquina       VARCHAR(50) COLLATE NOCASE,
  Usuario       VARCHAR(50) COLLATE NOCASE,
  Formulario    VARCHAR(50) COLLATE NOCASE,   -- process name in the menu table, V_MV_TRAKOS
  Tarea         VARCHAR(100) COLLATE NOCASE,
  Ingreso       DATETIME,
  NombreUsuario VARCHAR(50) COLLATE NOCASE,
  EGRESO        DATETIME                      -- Null while the session runs
);

-- Points of sale of the company (and of a group of companies).
CREATE TABLE V_TA_TPV (
  ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
  CODIGO              VARCHAR(4) COLLATE NOCASE NOT NULL UNIQUE,
  DESCRIPCION         VARCHAR(50) COLLATE NOCASE,
  IDCLIENTE           VARCHAR(20) COLLATE NOCASE,   -- customer id towards the central server
  SUCURSAL            VARCHAR(4) COLLATE NOCASE,
  UNegocio            VARCHAR(4) COLLATE NOCASE,
  SERVER              VARCHAR(100) COLLATE NOCASE,
  DBNAME              VARCHAR(100) COLLATE NOCASE,
  USUARIO             VARCHAR(50) COLLATE NOCASE,
  PASSWORD            VARCHAR(255) COLLATE NOCASE,  -- kept scrambled
  INTERNET            BIT DEFAULT 0,
  BAJA                BIT DEFAULT 0,
  CONECTADO           BIT DEFAULT 0,                -- reaches the central server
  ULTIMA_DETECCION    DATETIME,                     -- last failed attempt
  OL_ExceptoArticulos BIT,
  OL_ExceptoPrecios   BIT,
  OL_ExceptoCuentas   BIT,
  OL_ExceptoTablas    BIT
);

-- Layout of forms per user (control values, column widths, window position).
CREATE TABLE TA_CONFIG_FORM (
  ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  FORMULARIO VARCHAR(100) COLLATE NOCASE NOT NULL,
  USUARIO    VARCHAR(50) COLLATE NOCASE,
  TIPOOBJETO VARCHAR(50) COLLATE NOCASE,
  NOMBRE     VARCHAR(50) COLLATE NOCASE,
  PROPIEDAD  VARCHAR(50) COLLATE NOCASE,
  DATAFIELD  VARCHAR(50) COLLATE NOCASE,
  VALOR      VARCHAR(4000) COLLATE NOCASE
);
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE);
