-- Demo rows of the provinces and VAT conditions (codes fitted to 4).
INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES
  ('   0', 'CIUDAD AUTONOMA DE BUENOS AIRES'),
  ('   1', 'BUENOS AIRES'),
  ('   2', 'ENTRE RIOS'),
  ('   3', 'CATAMARCA'),
  ('   4', 'CORDOBA'),
  ('   5', 'CORRIENTES'),
  ('   6', 'CHACO'),
  ('   7', 'CHUBUT'),
  ('   8', 'FORMOSA'),
  ('   9', 'JUJUY'),
  ('  10', 'LA PAMPA'),
  ('  11', 'LA RIOJA'),
  ('  12', 'MENDOZA'),
  ('  13', 'MISIONES'),
  ('  14', 'NEUQUEN'),
  ('  15', 'SALTA'),
  ('  16', 'RIO NEGRO'),
  ('  17', 'SAN JUAN'),
  ('  18', 'SAN LUIS'),
  ('  19', 'SANTIAGO DEL ESTERO'),
  ('  20', 'SANTA CRUZ'),
  ('  21', 'SANTA FE'),
  ('  22', 'TUCUMAN'),
  ('  23', 'TIERRA DEL FUEGO');

INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES
  ('   1', 'RESPONSABLE INSCRIPTO'), ('   2', 'RESPONSABLE NO INSCRIPTO'),
  ('   3', 'CONSUMIDOR FINAL'), ('   4', 'EXENTO'), ('   5', 'RESPONSABLE MONOTRIBUTO'),
  ('   6', 'SUJETO NO CATEGORIZADO'), ('   7', 'DEL EXTERIOR');
