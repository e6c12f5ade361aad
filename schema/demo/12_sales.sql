-- Demo rows of the sales screen: the company's VAT condition for the voucher
-- letter, the final consumer the counter sells to by default, the
-- electronic point of sale of every computer (electronic invoicing is on), sale
-- conditions and price lists (a customer without a price class buys in
-- class 1, and a voucher starts with the counter's sales motive), and the
-- print toggle and look-up defaults.
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('CONDIVA', '1', 'DATOS', 0),
  ('CUENTACONSUNMIDORFINAL', 'C0000', 'DATOS', 0),
  ('USALISTASDEPRECIOS', 'SI', 'DATOS', 0),
  ('PV_EFACTURA', '1', 'DATOS', 0),
  ('ClaseDePrecioDefault', '1', 'DATOS', 0),
  ('MotivoTrakosDefault', '1', 'DATOS', 0);

INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, DESCRIPCION, DIAS, CONTADO, HABILITADOPARA, CantidadDias) VALUES
  ('   1', 'CONTADO', 0, 1, NULL, 0),
  ('   2', 'CUENTA CORRIENTE 30 DIAS', 30, 0, 'V', 30),
  ('   3', 'CUENTA CORRIENTE PROVEEDORES', 30, 0, 'C', 30);

INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, DESCRIPCION, CONIVA) VALUES
  ('   1', 'LISTA GENERAL', 'LISTA GENERAL', 0),
  ('   2', 'MAYORISTA', 'MAYORISTA', 0);

INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES
  ('UN', 'UNIDAD'), ('KG', 'KILOGRAMO'), ('CJ', 'CAJA'), ('PK', 'PAQUETE'), ('LT', 'LITRO');

-- The general list prices every article the counter scans (those with a bar
-- code) at its master's prices (net of VAT, as the master's), so a counter
-- sale to a customer of list 1 prices each scanned article; rows already in
-- the list stay, and articles without a bar code stay out of it.
INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, PRECIO2,
                                     PRECIO3, idMoneda, Exento, Impuestos, coniva)
  SELECT '   1', 'V', a.IDARTICULO, a.COSTO, a.PRECIO1, a.PRECIO2, a.PRECIO3,
         COALESCE(NULLIF(a.Moneda, ''), '1'), COALESCE(a.Exento, 0), COALESCE(a.Impuestos, 0), 0
    FROM V_MA_ARTICULOS a
   WHERE TRIM(COALESCE(a.codigobarra, '')) <> ''
     AND NOT EXISTS (SELECT 1 FROM VT_MA_PRECIOS_ARTICULOS p
                      WHERE p.IDLISTA = '   1' AND p.TIPOLISTA = 'V' AND p.IDARTICULO = a.IDARTICULO);
