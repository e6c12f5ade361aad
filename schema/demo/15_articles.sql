-- Demo settings of the article upkeep: the local stand-in of the supplier's
-- master article base and pictures that ./pos.sh run starts on
-- 127.0.0.1:18444 (pdv-articulos-simulador), the pictures folder under the
-- program folder, and the pictures of a few demo articles (the stand-in
-- writes the files). A shop points these at its supplier (see README). An
-- article created in the upkeep form gets its price in the general list, the
-- one the counter sells from, so it can be sold at once.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('WSArticulos', 'http://127.0.0.1:18444/articulos/', 'DATOS', 0),
  ('WSImagenes', 'http://127.0.0.1:18444', 'DATOS', 0),
  ('RutaImagenes', 'IMAGENES', 'DATOS', 0),
  ('Farn_ListaPR', '1', 'DATOS', 0);
UPDATE V_MA_ARTICULOS SET RutaImagen = 'IMAGENES/' || TRIM(IDARTICULO) || '.png',
       Presentacion = 'PAQUETE', notas = 'Articulo de la demostracion'
 WHERE TRIM(IDARTICULO) IN ('1001', '1002', '1003', '1004', '1005');
