-- The customers' opening balances, as the vouchers still open when the shop
-- started on this terminal (point of sale 0000, numbered apart from the
-- vouchers it issues): C0001 owed two debit notes (15.230,50) and paid the
-- second with the demo's receipt 0001-00000001-X (10.230,50 left), C0003
-- owes one (48.000,00) and C0002 holds a credit note not yet applied
-- (1.200,00). The balance views read them as any stored voucher. Debit
-- notes, not invoices: the operating date the terminal proposes follows the
-- last invoice or ticket stored, which an opening balance is not.
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE,
                       IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion, Observaciones) VALUES
  ('ND', '000000000001A', 0, '0000', '00000001', 'A', '2026-11-30 00:00:00', 'C0001', 'KIOSCO EL PROGRESO',
   '   1', 10230.5, 10230.5, 1, 'SALDO INICIAL'),
  ('ND', '000000000002A', 0, '0000', '00000002', 'A', '2026-11-30 00:00:00', 'C0001', 'KIOSCO EL PROGRESO',
   '   1', 5000, 5000, 1, 'SALDO INICIAL'),
  ('ND', '000000000001B', 0, '0000', '00000001', 'B', '2026-11-30 00:00:00', 'C0003', 'RESTAURANTE LA ESQUINA',
   '   2', 48000, 48000, 1, 'SALDO INICIAL'),
  ('NC', '000000000001B', 0, '0000', '00000001', 'B', '2026-11-30 00:00:00', 'C0002', 'ALMACEN DON TITO',
   '   1', 1200, 1200, 1, 'SALDO INICIAL');

-- Each opening voucher's entry: the customer against the opening balances'
-- account, so the ledger tells what the balances tell. No VAT-book figures,
-- no cash: neither the VAT book, the till nor the Z counts them.
INSERT OR IGNORE INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, TITULO) VALUES
  ('3101', '3101', 'APERTURA DE SALDOS', 'G', 0);
INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CabCuenta, CabNombre, CUENTA, "DEBE-HABER",
                         IMPORTE, CABIMPORTE, DETALLE, "NUMERO ASIENTO", FECHA, PERIODO, MES_OPERATIVO,
                         TIPO_REG, IdVendedor) VALUES
  ('ND', '0000', '00000001', 'A', 1, 'C0001', 'KIOSCO EL PROGRESO', 'C0001', 'D', 10230.5, 10230.5,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1'),
  ('ND', '0000', '00000001', 'A', 2, 'C0001', 'KIOSCO EL PROGRESO', '3101', 'H', 10230.5, 10230.5,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1'),
  ('ND', '0000', '00000002', 'A', 1, 'C0001', 'KIOSCO EL PROGRESO', 'C0001', 'D', 5000, 5000,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1'),
  ('ND', '0000', '00000002', 'A', 2, 'C0001', 'KIOSCO EL PROGRESO', '3101', 'H', 5000, 5000,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1'),
  ('ND', '0000', '00000001', 'B', 1, 'C0003', 'RESTAURANTE LA ESQUINA', 'C0003', 'D', 48000, 48000,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   2'),
  ('ND', '0000', '00000001', 'B', 2, 'C0003', 'RESTAURANTE LA ESQUINA', '3101', 'H', 48000, 48000,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   2'),
  ('NC', '0000', '00000001', 'B', 1, 'C0002', 'ALMACEN DON TITO', '3101', 'D', 1200, 1200,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1'),
  ('NC', '0000', '00000001', 'B', 2, 'C0002', 'ALMACEN DON TITO', 'C0002', 'H', 1200, 1200,
   'SALDO INICIAL', 0, '2026-11-30 00:00:00', 2026, 11, 'APER', '   1');

-- The demo's receipt 0001-00000001-X (its entry and cheque are the demo's)
-- paid C0001's second opening debit note.
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE,
                       IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion) VALUES
  ('CB', '000100000001X', 0, '0001', '00000001', 'X', '2026-12-10 00:00:00', 'C0001', 'KIOSCO EL PROGRESO',
   '   1', 5000, 5000, 1);
INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN,
                           LETRA_ORIGEN, IMPORTE) VALUES
  ('C0001', 'CB', '0001', '00000001', 'X', 'ND', '0000', '00000002', 'A', 5000);
