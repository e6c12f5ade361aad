-- Demo rows of the session tables: the settings a fresh terminal starts with
-- and one point of sale. Users with their passwords are added by the session
-- folder's own demo file.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('FECHAOPERATIVADIARIA', 'SI', 'DATOS', 0),
  ('PRECIOSFINALES', 'SI', 'DATOS', 0),
  ('CANTIDADDECIMALES', '2', 'DATOS', 0),
  ('THEME', '1', 'DATOS', 0),
  ('TITULOCLIENTES', 'Clientes', 'DATOS', 0),
  ('TITULOPROVEEDORES', 'Proveedores', 'DATOS', 0),
  ('CONDIVAEMPRESA', '1', 'DATOS', 0);

INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, UNegocio, INTERNET, BAJA, CONECTADO) VALUES
  ('   1', 'CASA CENTRAL', '0001', '   1', 0, 0, 0);
