-- An exempt customer, so the demo has one of each VAT condition a counter
-- meets (registered, final consumer, single-tax scheme, not categorised,
-- exempt).
INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, MEDIODEPAGO, TIPO_DOCUMENTO,
                        NUMERO_DOCUMENTO, IVA, IDLISTA, LIMITE_CREDITO, IDVENDEDOR, CONTACTO,
                        DOMICILIO, LOCALIDAD, TELEFONO, ZONA, DADA_DE_BAJA)
  SELECT 'C0099', '199', 'ASOCIACION BOMBEROS VOLUNTARIOS', 'C', NULL, '  80', '30712345671',
         '   4', '   1', 0, '   1', 'JUAN PEREZ', 'SAN MARTIN 100', 'NEUQUEN', '0299-4420000', 1, 0
   WHERE NOT EXISTS (SELECT 1 FROM MA_CUENTAS WHERE CODIGO = 'C0099');

-- Every demo customer buys under the counter sales motive, whose accounts
-- the sales entry takes for each VAT condition (V_TA_INPUT_TRAKOS): the
-- sales screen fills the motive from the customer's additional data.
INSERT INTO MA_CUENTASADIC (CODIGO, IDMOTIVOVTA)
  SELECT c.CODIGO, '   1' FROM MA_CUENTAS c
   WHERE c.TIPOCUENTA = 'C'
     AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC a WHERE a.CODIGO = c.CODIGO);
UPDATE MA_CUENTASADIC SET IDMOTIVOVTA = '   1'
 WHERE IDMOTIVOVTA IS NULL AND CODIGO IN (SELECT CODIGO FROM MA_CUENTAS WHERE TIPOCUENTA = 'C');

-- The general list also prices the weighed articles, whose scale labels the
-- counter scans (the article's five digits and the weight), at their
-- master's prices, as it does the articles with a bar code.
INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, PRECIO2,
                                     PRECIO3, idMoneda, Exento, Impuestos, coniva)
  SELECT '   1', 'V', a.IDARTICULO, a.COSTO, a.PRECIO1, a.PRECIO2, a.PRECIO3,
         COALESCE(NULLIF(a.Moneda, ''), '1'), COALESCE(a.Exento, 0), COALESCE(a.Impuestos, 0), 0
    FROM V_MA_ARTICULOS a
   WHERE a.pesable = 1
     AND NOT EXISTS (SELECT 1 FROM VT_MA_PRECIOS_ARTICULOS p
                      WHERE p.IDLISTA = '   1' AND p.TIPOLISTA = 'V' AND p.IDARTICULO = a.IDARTICULO);
