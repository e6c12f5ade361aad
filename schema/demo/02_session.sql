-- Demo rows of the session tables: the settings a fresh terminal starts with,
-- the running fiscal year, the sales program's menu entry and one point of
-- sale. Users with their passwords come with the log-in forms' demo rows.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('FECHAOPERATIVADIARIA', 'SI', 'DATOS', 0),
  ('PRECIOSFINALES', 'SI', 'DATOS', 0),
  ('CANTIDADDECIMALES', '2', 'DATOS', 0),
  ('THEME', '1', 'DATOS', 0),
  ('TITULOCLIENTES', 'C', 'DATOS', 0),
  ('TITULOPROVEEDORES', 'P', 'DATOS', 0),
  ('CONDIVAEMPRESA', '1', 'DATOS', 0),
  ('PERIODO', '1', 'DATOS', 0),
  ('[FECHA HASTA]', '31/12/2026', 'DATOS', 0),
  ('UNIDADDEMEDIDA_KG', 'KG', 'DATOS', 0),
  ('MAXDTO', '15', 'DATOS', 0),
  ('MAXDTOPROFORMA', '25', 'DATOS', 0),
  ('CFONDO', '16776960', 'DATOS', 0),
  ('CLETRA', '0', 'DATOS', 0);

INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, "FECHA DESDE", "FECHA HASTA") VALUES
  (1, 'EJERCICIO 2026', '2026-01-01 00:00:00', '2026-12-31 00:00:00');

INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES
  ('V01', 'V_MV_TRAKOS', 'Punto de Venta');

INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, UNegocio, INTERNET, BAJA, CONECTADO) VALUES
  ('   1', 'CASA CENTRAL', '0001', '   1', 0, 0, 0);
