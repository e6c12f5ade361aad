-- Tables of the tax-authority services: the electronic authorisation (CAE)
-- of each electronic voucher. Plain SQLite DDL with SQL Server type names
-- (see schema/README.md).

-- One row per authorisation answer stored for a voucher (a voucher is
-- electronic and authorised when it has one). Dates are texts "yyyymmdd" as
-- the tax authority writes them; Punto_Vta, Tipo_Doc and Tipo_Cpte are the
-- authority's numbers; CodigoBarraCAE is the bar-code text printed under the
-- voucher. Written in the save's transaction, together with the voucher.
CREATE TABLE V_MV_CPTE_ELECTRONICOS (
  ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
  IdRequerimiento       VARCHAR(20) COLLATE NOCASE,
  CantReg               INT DEFAULT 1,
  Presta_Serv           INT DEFAULT 0,
  TC                    VARCHAR(4) COLLATE NOCASE NOT NULL,
  IdComprobante         VARCHAR(13) COLLATE NOCASE NOT NULL,
  Tipo_Doc              INT,
  Nro_Doc               VARCHAR(20) COLLATE NOCASE,
  Tipo_Cpte             INT,
  Punto_Vta             INT,
  Cpte_Desde            VARCHAR(8) COLLATE NOCASE,
  Cpte_Hasta            VARCHAR(8) COLLATE NOCASE,
  Imp_Total             MONEY DEFAULT 0,
  Imp_NoGrav            MONEY DEFAULT 0,
  Imp_NetoGrav          MONEY DEFAULT 0,
  Imp_ImpuestoLiquidado MONEY DEFAULT 0,
  Imp_Impuestos_Rni     MONEY DEFAULT 0,
  Imp_OPExentas         MONEY DEFAULT 0,
  Fh_Serv_Desde         VARCHAR(8) COLLATE NOCASE,
  Fh_Serv_Hasta         VARCHAR(8) COLLATE NOCASE,
  Fh_Vto                VARCHAR(8) COLLATE NOCASE,
  Fecha_Cpte            VARCHAR(8) COLLATE NOCASE,
  Resultado             VARCHAR(1) COLLATE NOCASE,
  Motivo                VARCHAR(2) COLLATE NOCASE,
  CAE                   VARCHAR(20) COLLATE NOCASE,
  Error                 VARCHAR(1000) COLLATE NOCASE,
  VtoCAE                VARCHAR(10) COLLATE NOCASE,
  CodigoBarraCAE        VARCHAR(60) COLLATE NOCASE
);
CREATE INDEX IX_V_MV_CPTE_ELECTRONICOS_CPTE ON V_MV_CPTE_ELECTRONICOS (TC, IdComprobante);
-- An approval's CAE is looked up on the other vouchers before it is stored.
CREATE INDEX IX_V_MV_CPTE_ELECTRONICOS_CAE ON V_MV_CPTE_ELECTRONICOS (CAE);
