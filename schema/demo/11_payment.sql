-- Demo payment means: the cash means the totals screen offers, its shortcuts,
-- the instalment plans of the credit cards, a card issuer, a foreign-currency
-- cash account.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES
  ('MEDIODEPAGOCONTADO', 'EF', NULL, 'DATOS', 0),
  ('MPMASUTILIZADOS0', 'EF', '101', 'DATOS', 0),
  ('MPMASUTILIZADOS1', 'TJ', '102', 'DATOS', 0),
  ('MPMASUTILIZADOS2', 'DB', '103', 'DATOS', 0),
  ('MPMASUTILIZADOS3', 'CH', '104', 'DATOS', 0),
  ('MPMASUTILIZADOS4', 'US', '105', 'DATOS', 0),
  ('SOLAPASERVICIOS', 'SERVICIOS', NULL, 'DATOS', 0),
  ('SOLAPAARTICULOS', 'ARTICULOS', NULL, 'DATOS', 0),
  ('SOLAPAOCONCEPTOS', 'OTROS CONCEPTOS', NULL, 'DATOS', 0);

-- Credit cards offer their instalment plans; no card data is asked (the
-- line takes "1" for member, coupon and authorisation).
UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 0 WHERE CODIGO = '1103';
UPDATE MA_CUENTAS SET MONEDA = 2 WHERE CODIGO = '1106';
INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO, DESCRIPCION) VALUES
  ('1103', 1, 0, '1 pago'),
  ('1103', 3, 10, '3 cuotas'),
  ('1103', 6, 20, '6 cuotas');
INSERT INTO TA_TARJETAS (EMISOR, CUENTA, DESCRIPCION) VALUES
  ('450995', '1103', 'VISA'),
  ('539900', '1103', 'MASTERCARD');

-- Cash movements of the till: withdrawals under the voucher type "CJ",
-- booked by default against an expense account enabled for cash and banks.
INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, CAJAYBANCO) VALUES
  ('5301', 'GC', 'GASTOS VARIOS DE CAJA', 'G', 1);
-- The accounts the sale's entries post to by default: the card surcharge
-- ("CtaRecargo" empty) and the rounding cents ("CompraCuentaRedondeo").
INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA) VALUES
  ('43101', '43101', 'RECARGOS POR VENTAS CON TARJETA', 'G'),
  ('5901', '5901', 'DIFERENCIAS DE REDONDEO', 'G');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES
  ('TPV_TCEGRESO', 'CJ', NULL, 'DATOS', 0),
  ('TPV_CUENTAEGRESO', '5301', NULL, 'DATOS', 0),
  ('EQU_CYB_CreditoCaja', 'CJ', NULL, 'DATOS', 0);

-- The till count: bills of the cash account and of the dollars' till, and
-- the change kept in the till (account code empty).
INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES
  ('1101', 1000), ('1101', 500), ('1101', 200), ('1101', 100), ('1101', 50), ('1101', 20),
  ('1101', 10), ('1106', 100), ('1106', 50), ('1106', 20),
  ('', 100), ('', 50), ('', 20), ('', 10);
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES
  ('TPV_CUENTADIF', '5301', NULL, 'DATOS', 0);
