-- Demo rows of the sales screen: the company's VAT condition for the voucher
-- letter, the final consumer the counter sells to by default, the
-- electronic point of sale of every computer (electronic invoicing is on), sale
-- conditions and price lists, and the print toggle and look-up defaults.
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('CONDIVA', '1', 'DATOS', 0),
  ('CUENTACONSUNMIDORFINAL', 'C0000', 'DATOS', 0),
  ('USALISTASDEPRECIOS', 'SI', 'DATOS', 0),
  ('PV_EFACTURA', '1', 'DATOS', 0);

INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, DESCRIPCION, DIAS, CONTADO, HABILITADOPARA, CantidadDias) VALUES
  ('   1', 'CONTADO', 0, 1, NULL, 0),
  ('   2', 'CUENTA CORRIENTE 30 DIAS', 30, 0, 'V', 30),
  ('   3', 'CUENTA CORRIENTE PROVEEDORES', 30, 0, 'C', 30);

INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, DESCRIPCION, CONIVA) VALUES
  ('   1', 'LISTA GENERAL', 'LISTA GENERAL', 0),
  ('   2', 'MAYORISTA', 'MAYORISTA', 0);

INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES
  ('UN', 'UNIDAD'), ('KG', 'KILOGRAMO'), ('CJ', 'CAJA'), ('PK', 'PAQUETE'), ('LT', 'LITRO');
