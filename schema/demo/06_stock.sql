-- Demo rows of the stock movements: stock and sales motives with their
-- accounts, the stock voucher types, a driver, and the opening
-- stock of each article as the rows of one initial-stock voucher, so that
-- the balance views start from the stock the look-ups show.

INSERT OR IGNORE INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('MOTIVOSTOCKDEFAULT', '   1', 'STOCK', 0),
  ('MOTIVOSTOCKREMITO', '   1', 'STOCK', 0),
  ('MOTIVOSTOCKTRANSFERENCIAS', '   2', 'STOCK', 0),
  ('MOTIVOSTOCKCOMODATO', '   1', 'STOCK', 0),
  ('MOTIVOSTOCKRECEPCIONOC', '   3', 'STOCK', 0),
  ('COMPRACUENTAREDONDEO', '5901', 'CONTABILIDAD', 0);

INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES
  ('   1', 'VENTAS', '5301'),
  ('   2', 'TRANSFERENCIAS ENTRE DEPOSITOS', '1501'),
  ('   3', 'RECEPCION DE COMPRAS', '2101'),
  ('   4', 'AJUSTES DE INVENTARIO', '5302');

INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES
  ('   1', 'VENTAS DE MOSTRADOR');
UPDATE V_TA_INPUT_TRAKOS SET COSTO_MERCADERIA = '5301' WHERE IDMOTIVOVTA = '   1';
-- The sales accounts of the motive (services, articles, other concepts).
UPDATE V_TA_INPUT_TRAKOS SET Servicios = '4104', Repuestos = '4101', otros = '4101'
 WHERE IDMOTIVOVTA = '   1';

-- Stock voucher types: initial stock, production inputs, cost of goods sold.
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, EXTERNO, Modificanumeracion, UNEGOCIO, LETRAS,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, ES) VALUES
  ('SI', 1, 'STOCK INICIAL', 'STOCK', 0, 0, NULL, 'X', 1, 1, 99999999, 2, 'E'),
  ('PE', 1, 'CONSUMO DE INSUMOS', 'STOCK', 0, 0, NULL, 'X', 1, 1, 99999999, 1, 'S'),
  ('CMV', 1, 'COSTO DE MERCADERIA VENDIDA', 'Contable', 0, 0, NULL, 'X', 1, 1, 99999999, 1, NULL);

INSERT INTO MA_CHOFERES (CODIGO, APELLIDO, NOMBRES, VEHICULO) VALUES
  ('   1', 'GOMEZ', 'RAUL', 'UTILITARIO AB123CD');

-- Opening stock: one row per article and deposit of the look-ups' stock.
INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, Fecha, IdDeposito, IDARTICULO,
                        Descripcion, IdUnidad, CANTIDAD, CantidadUD, IdUnidadBase, IdMotivoStock,
                        UNEGOCIO, ARTMONEDA, ARTCOTIZACION)
  SELECT 'SI', '000100000001X', 0, s.rowid, '2026-01-02 00:00:00', s.IdDeposito, s.IDArticulo,
         a.DESCRIPCION, a.IDUNIDAD, s.CantidadUD, s.CantidadUD, a.IDUNIDAD, '   4', '   1', '   1', 1
    FROM Stk_Stock_UDKG s INNER JOIN V_MA_ARTICULOS a ON a.IDARTICULO = s.IDArticulo
   WHERE s.CantidadUD <> 0;

-- Articles kept by lot, by series and by storage position, with stock in
-- the default deposit, so that a newcomer can sell them: the lots and the
-- series are offered by the lot dialog when the line is entered. Their bar
-- codes put them in the general price list.
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, DescripAbrev, IDUNIDAD, COSTO, PRECIO1, PRECIO2,
                            PRECIO3, Moneda, TasaIVA, Exento, Impuestos, idTipo, IdFamilia,
                            SUSPENDIDO, PUNTOPEDIDO, pesable, UsaLote, UsaSerie, codigobarra) VALUES
  ('                     9001', 'VINO MALBEC 750 ML (POR LOTE)', 'VINO MALBEC 750 ML', 'UN', 2600, 4000, 3800, 3600, '1', 21, 0, 0, '   2', '0101', 0, 0, 0, 1, 0, '            7799001000014'),
  ('                     9002', 'TALADRO PERCUTOR 650 W (POR SERIE)', 'TALADRO PERCUTOR', 'UN', 39000, 60000, 57000, 54000, '1', 21, 0, 0, '   2', '0101', 0, 0, 0, 0, 1, '            7799001000021'),
  ('                     9003', 'CEMENTO PORTLAND 50 KG (POR POSICION)', 'CEMENTO PORTLAND', 'UN', 5200, 8000, 7600, 7200, '1', 21, 0, 0, '   2', '0101', 0, 0, 0, 0, 0, '            7799001000038');

UPDATE MA_POSICIONES SET IDDEPOSITO = '   1', ordeningreso = 1 WHERE IDPOSICION = 'A-01-01';
UPDATE MA_POSICIONES SET IDDEPOSITO = '   1', ordeningreso = 2 WHERE IDPOSICION = 'A-01-02';
UPDATE MA_POSICIONES SET IDDEPOSITO = '   1', ordeningreso = 3 WHERE IDPOSICION = 'B-02-01';

-- Their opening stock: two lots of wine, three drills by series, cement on
-- two positions and some without a position.
INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, Fecha, IdDeposito, IdPosicion,
                        IDARTICULO, Descripcion, NroLote, NroSerie, IdUnidad, CANTIDAD, CantidadUD,
                        IdUnidadBase, IdMotivoStock, UNEGOCIO, ARTMONEDA, ARTCOTIZACION) VALUES
  ('SI', '000100000002X', 0, 1, '2026-01-02 00:00:00', '   1', NULL, '                     9001', 'VINO MALBEC 750 ML (POR LOTE)', 'L-100', NULL, 'UN', 10, 10, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 2, '2026-01-02 00:00:00', '   1', NULL, '                     9001', 'VINO MALBEC 750 ML (POR LOTE)', 'L-200', NULL, 'UN', 5, 5, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 3, '2026-01-02 00:00:00', '   1', NULL, '                     9002', 'TALADRO PERCUTOR 650 W (POR SERIE)', NULL, 'TP-0001', 'UN', 1, 1, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 4, '2026-01-02 00:00:00', '   1', NULL, '                     9002', 'TALADRO PERCUTOR 650 W (POR SERIE)', NULL, 'TP-0002', 'UN', 1, 1, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 5, '2026-01-02 00:00:00', '   1', NULL, '                     9002', 'TALADRO PERCUTOR 650 W (POR SERIE)', NULL, 'TP-0003', 'UN', 1, 1, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 6, '2026-01-02 00:00:00', '   1', 'A-01-01', '                     9003', 'CEMENTO PORTLAND 50 KG (POR POSICION)', NULL, NULL, 'UN', 20, 20, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 7, '2026-01-02 00:00:00', '   1', 'B-02-01', '                     9003', 'CEMENTO PORTLAND 50 KG (POR POSICION)', NULL, NULL, 'UN', 15, 15, 'UN', '   4', '   1', '   1', 1),
  ('SI', '000100000002X', 0, 8, '2026-01-02 00:00:00', '   1', NULL, '                     9003', 'CEMENTO PORTLAND 50 KG (POR POSICION)', NULL, NULL, 'UN', 5, 5, 'UN', '   4', '   1', '   1', 1);
INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD, CantidadKG) VALUES
  ('                     9001', '   1', 15, 0),
  ('                     9002', '   1', 3, 0),
  ('                     9003', '   1', 40, 0);

-- Cost centres: the services a sale bills (the tasks grid) go to the account
-- 4104, split by its distribution table "SERV" among the shop floor, the
-- wholesale counter and the deliveries; the table asks for confirmation, so
-- saving a sale with a task shows the split. The first-level centres are
-- headings.
INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, CC_DIST, USACCOSTOS) VALUES
  ('4104', '4104', 'SERVICIOS PRESTADOS', 'G', 'SERV', 1);
UPDATE TA_CCOSTO SET TITULO = 1 WHERE Codigo IN ('1', '2');
INSERT INTO MA_CUENTAS_CCDIST (CODIGO, NOMBRE, CONCEPTO, CCOSTO, PORCENTAJE, PIDECONFIRMACION) VALUES
  ('SERV', 'Servicios', 'Mano de obra y capacitación', '21', 60, 0),
  ('SERV', 'Servicios', 'Mano de obra y capacitación', '22', 30, 0),
  ('SERV', 'Servicios', 'Mano de obra y capacitación', '221', 10, 0),
  ('ADM', 'Administración', 'Gastos de administración', '11', 50, 1),
  ('ADM', 'Administración', 'Gastos de administración', '12', 50, 1);
