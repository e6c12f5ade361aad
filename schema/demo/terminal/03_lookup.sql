-- The customers' opening balances, as the vouchers still open when the shop
-- started on this terminal (point of sale 0000, numbered apart from the
-- vouchers it issues): C0001 owes two debit notes (15.230,50), C0003 one
-- (48.000,00) and C0002 holds a credit note not yet applied (1.200,00). The
-- balance views read them as any stored voucher. Debit notes, not invoices:
-- the operating date the terminal proposes follows the last invoice or
-- ticket stored, which an opening balance is not.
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
