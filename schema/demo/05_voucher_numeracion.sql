-- Demo rows of the numbering and accounting services: voucher types with
-- their number ranges, the chart-of-accounts layout with bank accounts under
-- their titles, sub-journals, the tax accounts of the sales and purchase
-- motives, banks and chequebooks, one cheque in portfolio and a finalised
-- bank reconciliation.

-- Chart layout 1, 1, 2, 1 (level ends 1, 2, 4, 5): a new customer or
-- supplier account is drawn five characters wide under its heading account
-- ("C" and "P" below, the settings TITULOCLIENTES and TITULOPROVEEDORES), so
-- it follows the demo's C0001... and P0001... in text order too. The bank
-- accounts hang under their titles (1107, 1108); the chequebooks name each
-- bank's own accounts.
INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('DIGITOS_CAPITULO', '1', 'CONTABILIDAD', 0),
  ('DIGITOS_SUBCAPITULO', '1', 'CONTABILIDAD', 0),
  ('DIGITOS_RUBRO', '2', 'CONTABILIDAD', 0),
  ('DIGITOS_SUBRUBRO', '1', 'CONTABILIDAD', 0),
  ('DIGITOS_CUENTA', '0', 'CONTABILIDAD', 0),
  ('DIGITOS_SUBCUENTA', '0', 'CONTABILIDAD', 0),
  ('TITULOBANCOS', '1107', 'CONTABILIDAD', 0),
  ('TITULOBANCOSDIFERIDO', '1108', 'CONTABILIDAD', 0),
  ('CUENTADESCUENTOSOBTENIDOS', '5101', 'CONTABILIDAD', 0),
  ('FECHAOPERDESDE', '01/01/2020', 'CONTABILIDAD', 0),
  ('FECHAOPERHASTA', '31/12/2030', 'CONTABILIDAD', 0),
  ('EQU_FC', 'FC', 'CONTABILIDAD', 0),
  ('EQU_NC', 'NC', 'CONTABILIDAD', 0),
  ('EQU_ND', 'ND', 'CONTABILIDAD', 0),
  ('EQU_TK', 'TK', 'CONTABILIDAD', 0),
  ('EQU_TKFC', 'TKFC', 'CONTABILIDAD', 0),
  ('EQU_FP', 'FP', 'CONTABILIDAD', 0),
  ('EQU_CB', 'CB', 'CONTABILIDAD', 0),
  ('EQU_CBCT', 'CBCT', 'CONTABILIDAD', 0),
  ('EQU_PG', 'PG', 'CONTABILIDAD', 0),
  ('EQU_FCC', 'FCC', 'CONTABILIDAD', 0),
  ('EQU_NCC', 'NCC', 'CONTABILIDAD', 0),
  ('EQU_NDC', 'NDC', 'CONTABILIDAD', 0);

INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, MEDIODEPAGO, TIPOVISTA, TITULO) VALUES
  ('1107', '1107', 'BANCOS CUENTA CORRIENTE', 'G', NULL, NULL, 1),
  ('110701', 'CHBN', 'BANCO NACION CTA CTE - CHEQUES PROPIOS', 'G', 'CH', 'BC', 0),
  ('110707', 'CHBG', 'BANCO GALICIA CTA CTE - CHEQUES PROPIOS', 'G', 'CH', 'BC', 0),
  ('1108', '1108', 'BANCOS CHEQUES DIFERIDOS', 'G', NULL, NULL, 1),
  ('110801', 'DIBN', 'BANCO NACION - CHEQUES DIFERIDOS', 'G', 'CH', 'BC', 0),
  ('110807', 'DIBG', 'BANCO GALICIA - CHEQUES DIFERIDOS', 'G', 'CH', 'BC', 0),
  ('1204', 'ROTR', 'OTRAS RETENCIONES SUFRIDAS', 'G', 'RO', NULL, 0),
  ('2106', '2106', 'RETENCIONES A DEPOSITAR', 'G', NULL, NULL, 0),
  ('4103', '4103', 'RECARGOS FINANCIEROS', 'G', NULL, NULL, 0);
-- The heading accounts of customers and suppliers.
INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, TITULO) VALUES
  ('C', 'CLIENTES', 'G', 1),
  ('P', 'PROVEEDORES', 'G', 1);
UPDATE MA_CUENTAS SET TIPOVISTA = 'CL' WHERE TIPOCUENTA = 'C';
UPDATE MA_CUENTAS SET TIPOVISTA = 'PR' WHERE TIPOCUENTA = 'P';
UPDATE MA_CUENTAS SET TIPOVISTA = 'BC' WHERE CODIGO = '1105';

UPDATE Ta_CuentasIVA SET
  V_DFI_PERCIVA = '2103', V_DFI_PERCIB = '2104', V_DFI_IMPINT = '2105', V_DFI_DESCUENTO = '4102',
  C_CFI_PERCIVA = '1301', C_CFI_PERCIB = '1301', C_CFI_IMPINT = '5201', C_CFI_DESCUENTO = '5101',
  CB_RETIVA = '1201', CB_RETGAN = '1202', CB_RETIB = '1203', CB_DESCUENTO = '4102',
  PG_RETIVA = '2106', PG_RETGAN = '2106', PG_RETIB = '2106', PG_DESCUENTO = '5101';

-- Voucher types of the sales screen, the counter, stock, purchases and the
-- accounting, each with one talonario for point of sale 1.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, EXTERNO, Modificanumeracion, UNEGOCIO, LETRAS,
                       A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO,
                       B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO,
                       R_SUC_DEFAULT, R_NRO_DESDE, R_NRO_HASTA, R_ULTIMO_NRO,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
  ('FC', 1, 'FACTURA', 'TRAKOS', 0, 0, NULL, 'AB', 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('NC', 1, 'NOTA DE CREDITO', 'TRAKOS', 0, 0, NULL, 'AB', 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('ND', 1, 'NOTA DE DEBITO', 'TRAKOS', 0, 0, NULL, 'AB', 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('TK', 1, 'TICKET', 'TRAKOS', 0, 0, NULL, 'B', NULL, NULL, NULL, NULL, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('TKFC', 1, 'TICKET FACTURA', 'TRAKOS', 0, 0, NULL, 'AB', 1, 1, 99999999, 1, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  ('FP', 1, 'FACTURA PROFORMA', 'TRAKOS', 0, 1, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('RM', 1, 'REMITO', 'TRAKOS', 0, 0, NULL, 'R', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1, NULL, NULL, NULL, NULL),
  ('NP', 1, 'NOTA DE PEDIDO', 'TRAKOS', 0, 1, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('PR', 1, 'PRESUPUESTO', 'TRAKOS', 0, 1, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('OT', 1, 'ORDEN DE TRABAJO', 'TRAKOS', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('CB', 1, 'RECIBO', 'TRAKOS', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 2),
  ('CBCT', 1, 'RECIBO DE CONTADO', 'TRAKOS', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('VJ', 1, 'VIAJE DE REPARTO', 'TRAKOS', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('AJP', 1, 'AJUSTE POSITIVO DE STOCK', 'STOCK', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('AJN', 1, 'AJUSTE NEGATIVO DE STOCK', 'STOCK', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('OC', 1, 'ORDEN DE COMPRA', 'COMPRAS', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1),
  ('FCC', 1, 'FACTURA DE COMPRA', 'COMPRAS', 1, 1, NULL, 'ABCX', 1, 0, 0, 1, 1, 0, 0, 1, NULL, NULL, NULL, NULL, 1, 0, 0, 1),
  ('CJ', 1, 'MOVIMIENTO DE CAJA', 'Contable', 0, 0, NULL, 'X', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 1, 99999999, 1);
-- The point of sale of a talonario is read from its first column, whatever
-- letters it issues: the delivery notes' and orders' talonarios are of point 1.
UPDATE V_TA_CPTE SET A_SUC_DEFAULT = COALESCE(R_SUC_DEFAULT, X_SUC_DEFAULT)
  WHERE A_SUC_DEFAULT IS NULL AND CODIGO IN ('RM', 'NP', 'FP', 'PR', 'OT');
-- The stock direction of the sales types, as the type set-up writes it:
-- what the shop sells leaves stock ("S"), a credit note takes it back ("E").
-- Without it a ticket, whose type no built-in list names, would enter stock.
UPDATE V_TA_CPTE SET ES = 'S' WHERE ES IS NULL AND CODIGO IN ('FC', 'ND', 'TK', 'TKFC', 'RM');
UPDATE V_TA_CPTE SET ES = 'E' WHERE ES IS NULL AND CODIGO = 'NC';

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES
  ('VTAS', 'SUBDIARIO DE VENTAS'),
  ('CPRA', 'SUBDIARIO DE COMPRAS'),
  ('CAJA', 'SUBDIARIO DE CAJA');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES
  ('FC', 'VTAS'), ('NC', 'VTAS'), ('ND', 'VTAS'), ('TK', 'VTAS'), ('TKFC', 'VTAS'),
  ('FCC', 'CPRA'), ('NCC', 'CPRA'), ('NDC', 'CPRA'),
  ('CB', 'CAJA'), ('CBCT', 'CAJA'), ('CJ', 'CAJA'), ('PG', 'CAJA');

-- Sales motive 1 and purchase motive 1 for the usual VAT conditions.
INSERT INTO V_TA_INPUT_TRAKOS (IDMOTIVOVTA, CONDIVA, DFI_IVARI, DFI_IVARNI, V_DFI_PERCIVA, V_DFI_PERCIB,
                               V_DFI_IMPINT, V_DFI_IMPITC, V_DFI_DESCUENTO) VALUES
  ('   1', '   1', '2101', NULL, '2103', '2104', '2105', NULL, '4102'),
  ('   1', '   3', '2101', NULL, NULL, '2104', '2105', NULL, '4102'),
  ('   1', '   5', '2101', NULL, NULL, '2104', '2105', NULL, '4102'),
  ('   1', '   4', '2101', NULL, NULL, '2104', '2105', NULL, '4102'),
  ('   1', '   6', '2101', NULL, NULL, '2104', '2105', NULL, '4102');
INSERT INTO V_TA_INPUT_COMPRAS (IDMOTIVOCPRA, CONDIVA, CFI_IVARI, CFI_IVARNI, C_CFI_PERCIVA, C_CFI_PERCIB,
                                C_CFI_PERCGAN, C_CFI_IMPINT, C_CFI_IMPITC, C_CFI_DESCUENTO) VALUES
  ('   1', '   1', '1301', NULL, '1301', '1301', NULL, '5201', NULL, '5101');

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
  ('   1', 'BANCO DE LA NACION ARGENTINA'),
  ('   7', 'BANCO DE GALICIA Y BUENOS AIRES'),
  ('  11', 'BANCO PROVINCIA DE BUENOS AIRES');
INSERT INTO V_TA_CTRL_CHEQUERAS (IdBanco, Serie, Numero_Desde, Numero_Hasta, CuentaBanco, CuentaBancoDiferido) VALUES
  ('   1', 'A', 1, 50, '110701', '110801'),
  ('   1', 'A', 51, 100, '110701', '110801'),
  ('   7', 'B', 1001, 1500, '110707', '110807');

-- Receipt 0001-00000001-X: a customer's cheque of Banco Provincia, still in
-- portfolio, that KIOSCO EL PROGRESO (C0001) paid. The demo terminal's rows
-- store its header and apply it to the opening debit note it paid.
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CabCuenta, CabNombre, CUENTA, "DEBE-HABER",
                         IMPORTE, CABIMPORTE, DETALLE, "NUMERO ASIENTO", FECHA, PERIODO, MES_OPERATIVO,
                         TIPO_REG, IdBanco, NROCOMPROBANTEBANCARIO, Vencimiento) VALUES
  ('CB', '0001', '00000001', 'X', 1, 'C0001', 'KIOSCO EL PROGRESO', '1102', 'D', 5000, 5000,
   'Cheque recibido', 1, '2026-12-10 00:00:00', 2026, 12, 'CAJA', '  11', '0001-00012345', '2026-12-20 00:00:00'),
  ('CB', '0001', '00000001', 'X', 2, 'C0001', 'KIOSCO EL PROGRESO', 'C0001', 'H', 5000, 5000,
   'Cobranza', 1, '2026-12-10 00:00:00', 2026, 12, 'CAJA', NULL, NULL, NULL);

-- November's reconciliation of Banco Nacion is finalised; December's is open.
INSERT INTO MV_CONCILIACIONES (CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES
  ('110701', '2026-11-01 00:00:00', '2026-11-30 00:00:00', 1),
  ('110701', '2026-12-01 00:00:00', '2026-12-31 00:00:00', 0);
