-- Tables of the start-up and the status bar: the tills of the point of sale.
-- Plain SQLite DDL with SQL Server type names.

-- Tills (cash desks); the status bar creates a missing one as "CAJA <code>".
CREATE TABLE V_TA_CAJAS (
  IDCAJAS     VARCHAR(4) COLLATE NOCASE PRIMARY KEY,
  DESCRIPCION VARCHAR(50) COLLATE NOCASE
);
