-- Pending vouchers of a customer (ALMACEN DON TITO, C0002), so that a newcomer
-- can press a button of the load toolbar and invoice them: an approved
-- quotation, two delivery notes not yet invoiced and an order, prepared the
-- day it was taken (an order without a preparation date is not listed
-- among the pending orders). Amounts are
-- the articles' list prices without VAT and with 21 % VAT; each header holds
-- its articles' subtotal and its VAT, as the save writes them, and the
-- customer's address, phone, document and price class as the save copies
-- them from the account (a load copies the stored header over the
-- account's, so a header without them would empty the invoice's), and the
-- talonarios go on after these numbers, so the next voucher of each type
-- never meets one of them.

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE,
                       DOMICILIO, Localidad, TELEFONO, DOCUMENTOTIPO, DOCUMENTONUMERO, ClasePrecio,
                       CondicionIva, IDCOND_CPRA_VTA, IdDeposito, Cotizacion, Moneda, IMPORTE,
                       Importe_S_IVA, NetoGravado, ImporteInsumos, AlicIva, ImporteIVA,
                       ANULADA, FINALIZADA, APROBADO, EnComodato) VALUES
  ('PR', '000100000101X', 0, '0001', '00000101', 'X', '2026-03-09 00:00:00', 'C0002', 'ALMACEN DON TITO', 'MORENO 2796', 'CORRIENTES', '0341-4453451', '  80', '30445601655', 1, '   1', '   1', '   1', 1, '1', 11240.9, 9290.0, 9290.0, 9290.0, 21, 1950.9, 0, 0, 1, 0),
  ('RM', '000100000201R', 0, '0001', '00000201', 'R', '2026-03-10 00:00:00', 'C0002', 'ALMACEN DON TITO', 'MORENO 2796', 'CORRIENTES', '0341-4453451', '  80', '30445601655', 1, '   1', '   1', '   1', 1, '1', 21199.2, 17520.0, 17520.0, 17520.0, 21, 3679.2, 0, 0, 0, 0),
  ('RM', '000100000202R', 0, '0001', '00000202', 'R', '2026-03-11 00:00:00', 'C0002', 'ALMACEN DON TITO', 'MORENO 2796', 'CORRIENTES', '0341-4453451', '  80', '30445601655', 1, '   1', '   1', '   1', 1, '1', 14326.4, 11840.0, 11840.0, 11840.0, 21, 2486.4, 0, 0, 0, 0),
  ('NP', '000100000301X', 0, '0001', '00000301', 'X', '2026-03-12 00:00:00', 'C0002', 'ALMACEN DON TITO', 'MORENO 2796', 'CORRIENTES', '0341-4453451', '  80', '30445601655', 1, '   1', '   1', '   1', 1, '1', 47407.8, 39180.0, 39180.0, 39180.0, 21, 8227.8, 0, 0, 1, 0);
UPDATE V_MV_CPTE SET FechaPreparacion = '2026-03-12 00:00:00' WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000301X';
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 102 WHERE CODIGO = 'PR' AND TALONARIO = 1 AND X_ULTIMO_NRO <= 101;
UPDATE V_TA_CPTE SET R_ULTIMO_NRO = 203 WHERE CODIGO = 'RM' AND TALONARIO = 1 AND R_ULTIMO_NRO <= 202;
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 302 WHERE CODIGO = 'NP' AND TALONARIO = 1 AND X_ULTIMO_NRO <= 301;

INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, IdUnidad,
                              IdUnidadBase, Cantidad, Importe, Importe_S_IVA, Total, TotalFinal,
                              AlicIVA, Exento, Secuencia) VALUES
  ('PR', '000100000101X', 0, '                     1001', 'YERBA MATE SUAVE 500 G', 'UN', 'UN', 3, 2504.7, 2070.0, 7514.1, 7514.1, 21, 0, 1),
  ('PR', '000100000101X', 0, '                     1071', 'GALLETITAS DE AGUA 300 G', 'UN', 'UN', 2, 1863.4, 1540.0, 3726.8, 3726.8, 21, 0, 2),
  ('RM', '000100000201R', 0, '                     1001', 'YERBA MATE SUAVE 500 G', 'UN', 'UN', 4, 2504.7, 2070.0, 10018.8, 10018.8, 21, 0, 1),
  ('RM', '000100000201R', 0, '                     1134', 'CERVEZA NEGRA LATA 473 ML', 'UN', 'UN', 6, 1863.4, 1540.0, 11180.4, 11180.4, 21, 0, 2),
  ('RM', '000100000202R', 0, '                     1071', 'GALLETITAS DE AGUA 300 G', 'UN', 'UN', 5, 1863.4, 1540.0, 9317.0, 9317.0, 21, 0, 1),
  ('RM', '000100000202R', 0, '                     1001', 'YERBA MATE SUAVE 500 G', 'UN', 'UN', 2, 2504.7, 2070.0, 5009.4, 5009.4, 21, 0, 2),
  ('NP', '000100000301X', 0, '                     1001', 'YERBA MATE SUAVE 500 G', 'UN', 'UN', 10, 2504.7, 2070.0, 25047.0, 25047.0, 21, 0, 1),
  ('NP', '000100000301X', 0, '                     1134', 'CERVEZA NEGRA LATA 473 ML', 'UN', 'UN', 12, 1863.4, 1540.0, 22360.8, 22360.8, 21, 0, 2);
