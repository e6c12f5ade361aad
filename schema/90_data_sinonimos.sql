-- Synonyms of the restricted tables, read by database users who are not
-- administrators (the data layer points their statements here). On SQL
-- Server each is a synonym the shop's administrator restricts per user; on
-- SQLite, which has neither users nor synonyms, each is a view of the whole
-- table, so the statements of such a user run unchanged. Views are read-only:
-- writes through a synonym need the SQL Server database.
-- This file runs after every folder's tables (hence its number).
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;
