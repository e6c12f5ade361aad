-- Every demo customer buys under the counter sales motive, whose accounts
-- the sales entry takes for each VAT condition (V_TA_INPUT_TRAKOS): the
-- sales screen fills the motive from the customer's additional data.
INSERT INTO MA_CUENTASADIC (CODIGO, IDMOTIVOVTA)
  SELECT c.CODIGO, '   1' FROM MA_CUENTAS c
   WHERE c.TIPOCUENTA = 'C'
     AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC a WHERE a.CODIGO = c.CODIGO);
UPDATE MA_CUENTASADIC SET IDMOTIVOVTA = '   1'
 WHERE IDMOTIVOVTA IS NULL AND CODIGO IN (SELECT CODIGO FROM MA_CUENTAS WHERE TIPOCUENTA = 'C');
