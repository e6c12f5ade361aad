-- Demo settings of the fiscal printer: the largest ticket and ticket-invoice
-- the printer takes (without a value the program allows 5,000, less than a
-- few articles of the demo's prices).
DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('ImporteMaxTKFis', 'ImporteMaxTKFCFis', 'PV_eFactura');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('ImporteMaxTKFis', '500000', 'DATOS', 0),
  ('ImporteMaxTKFCFis', '500000', 'DATOS', 0);

-- The point of sale of electronic vouchers (the authority's stand-in keeps
-- its numbers apart from the fiscal printer's and the pre-printed ones).
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('PV_eFactura', '2', 'DATOS', 0);
