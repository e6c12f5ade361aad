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
UPDATE V_TA_INPUT_TRAKOS SET Servicios = '4101', Repuestos = '4101', otros = '4101'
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
