-- Demo settings of the fiscal printer: the largest ticket and ticket-invoice
-- the printer takes (without a value the program allows 5,000, less than a
-- few articles of the demo's prices).
DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('ImporteMaxTKFis', 'ImporteMaxTKFCFis');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('ImporteMaxTKFis', '500000', 'DATOS', 0),
  ('ImporteMaxTKFCFis', '500000', 'DATOS', 0);

