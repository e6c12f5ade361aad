-- Demo prices, currencies, rates, tasks, perceptions and unit equivalences.
INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES ('1', 'Pesos'), ('2', 'Dólares'), ('3', 'Euros');
INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES
  ('2026-12-01 00:00:00', 1, 1050, 1120),
  ('2026-12-14 00:00:00', 1, 1075.5, 1150);

INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, PRECIO1, PRECIO2, PRECIO3,
                            Moneda, TasaIVA, Exento, Impuestos, UsaLote) VALUES
  ('A1001', 'Yerba mate 1 kg', 'UN', 2500, 3630, 3400, 3200, '1', 21, 0, 0, 1),
  ('A1002', 'Harina 000 1 kg', 'UN', 600, 1105, 1050, 1000, '1', 10.5, 0, 0, 0),
  ('A1003', 'Gaseosa cola 2,25 l', 'UN', 1400, 2420, 2300, 2200, '1', 21, 0, 150, 0),
  ('A1004', 'Libro de cuentos', 'UN', 5000, 9000, 8500, 8000, '1', 0, 1, 0, 0),
  ('A2001', 'Tornillo 6 x 1', 'UN', 20, 45, 40, 38, '1', 21, 0, 0, 0),
  ('A3001', 'Notebook 14', 'UN', 450, 700, 680, 650, '2', 21, 0, 0, 0);

INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, PRECIO2,
                                     PRECIO9, PRECIO10, cantidadof2, cantidadof3, idMoneda,
                                     coniva, fhofertadesde, fhofertahasta) VALUES
  ('   1', 'V', 'A1001', 2500, 3630, 3500, 0, 0, 0, 0, '1', 1, NULL, NULL),
  ('   1', 'V', 'A1002', 600, 1000, 950, 2850, 5400, 3, 6, '1', 0, NULL, NULL),
  ('   1', 'V', 'A1003', 1400, 2420, 2300, 0, 0, 0, 0, '1', 1, '2026-12-01 00:00:00', '2026-12-31 23:59:59'),
  ('   1', 'V', 'A2001', 20, 45, 40, 0, 0, 0, 0, '1', 1, NULL, NULL),
  ('   2', 'V', 'A1001', 2500, 3300, 3200, 0, 0, 0, 0, '1', 0, NULL, NULL);

INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, ValorHora, TasaIVA, Exento, HorasEstimadas) VALUES
  ('   1', 'Mano de obra', 10000, 21, 0, 60),
  ('   2', 'Capacitación', 8000, 0, 1, 90);

INSERT INTO V_Ta_Percepcion (IdPercepcion, Descripcion, Percepcion, MinimoNoImponible) VALUES
  ('   1', 'Percepción IVA 3 %', 3, 0),
  ('   2', 'Percepción IIBB Buenos Aires 3 %', 3, 0),
  ('   3', 'Percepción IIBB CABA 2 %', 2, 5000);

INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
  ('A2001', 'UN', 'CJ', 0.01),
  ('A2001', 'PK', 'UN', 10);
