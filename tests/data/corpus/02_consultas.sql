--- datos_de_prueba
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) VALUES ('      1120', 'Caja pesos', 'EF', 'EF')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) VALUES ('      1130', 'Tarjeta Visa', 'VI', 'TJ')
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional) VALUES ('     C0001', 'Peña Ñandú S.A.', NULL)
INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, IdLISTA, IVA, ALIAS, CBU, idVendedor1) VALUES ('     C0001', 'José', '   1', '1', 'pena.nandu', '0110', '   2')
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, CODIGOBARRA1, UMCB1, Pesable, Suspendido, SuspendidoV, COSTO, IdFamilia) VALUES ('                     1001', 'Yerba 1kg', 'UN', '7790001000010', '7790001000027', 'CJ', 0, 0, 0, 850.5, '01')
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, Pesable, Suspendido, SuspendidoV, COSTO, IdFamilia) VALUES ('                     2001', 'Queso por kilo', 'KG', '2001', 1, 0, 0, 4200, '0102')
INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION, MkBase) VALUES ('01', 'Almacén', 30)
INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION, MkBase) VALUES ('0102', 'Fiambres', 45.5)
INSERT INTO ma_destinatarios (Cliente, Codigo, Sucursal, Nombre, Domicilio) VALUES ('     C0001', '   1', '0001', 'Sucursal Centro', 'San Martín 100')
INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('13/12/2026', 1, 1010.5)
INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda1, Moneda2) VALUES ('14/12/2026 09:00', 1, 1012.25)
INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HABILITARPARA, ValorHora, Exento, modificavalor) VALUES ('  10', 'Instalación', 'VC', 5000, 0, 1)
INSERT INTO STK_STOCK_UDKG (IDARTICULO, IDDEPOSITO, CantidadUd) VALUES ('                     2001', '   1', 12.75)
--- cuenta_por_codigo
-- filas: 1
SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  '      1120'
--- cuenta_por_codigo_opcional_sin_caso
-- filas: 1
SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  'ef'
--- cuenta_existe_recortada
-- filas: 1
SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1120'
--- cuenta_existe_sin_recortar
-- filas: 0
SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO ='1120'
--- cuenta_con_acentos_sin_caso
-- filas: 1
SELECT TOP 1 * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(DESCRIPCION)) ='PEÑA ÑANDÚ S.A.'
--- cuenta_distingue_acentos
-- filas: 0
SELECT * FROM MA_CUENTAS WHERE DESCRIPCION = 'Pena Nandu S.A.'
--- cuenta_con_adicionales
-- filas: 1
SELECT MA_CUENTAS.*, MA_CUENTASADIC.*,MA_CUENTAS.DESCRIPCION AS  Razon_Social FROM MA_CUENTAS INNER JOIN  MA_CUENTASADIC ON  MA_CUENTAS.Codigo = MA_CUENTASADIC.Codigo WHERE MA_CUENTAS.Codigo  = '     C0001'
--- cuenta_alias
-- valor: pena.nandu
SELECT ALIAS, CBU FROM MA_CUENTASADIC WHERE CODIGO='     C0001'
--- vendedores_del_cliente
-- valor:    2
Select isnull(idVendedor1,'') as idVendedor1,isnull(idVendedor2,'') as idVendedor2,isnull(idVendedor3,'')as idVendedor3,isnull(idVendedor4,'') as idVendedor4,isnull(idVendedor5,'') as idVendedor5 from ma_cuentasadic where codigo='     C0001'
--- medios_de_pago
-- filas: 2
Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago is not null AND mediodepago <> '')  order by Descripcion, CodigoOpcional 
--- tarjetas
-- filas: 1
SELECT CODIGOOPCIONAL,DESCRIPCION FROM MA_CUENTAS WHERE MEDIODEPAGO='TJ' order by DESCRIPCION
--- cuentas_sin_medio
-- filas: 1
SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE  (TIPOVISTA IS NULL OR TIPOVISTA = '') AND  (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') AND TITULO = 0 and not codigo in('      1120','      1130')
--- cuentas_de_usuarios_con_prefijo
-- filas: 0
SELECT dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTAS.CodigoOpcional,dbo.MA_CUENTAS_USUARIOS.Cuenta, dbo.MA_CUENTAS_USUARIOS.GrupoUser, dbo.MA_CUENTAS.MedioDePago  FROM dbo.MA_CUENTAS INNER JOIN dbo.MA_CUENTAS_USUARIOS ON dbo.MA_CUENTAS.CODIGO = dbo.MA_CUENTAS_USUARIOS.Cuenta WHERE dbo.MA_CUENTAS_USUARIOS.GrupoUser = 'CAJEROS'
--- destinatarios_buscados
-- filas: 1
SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE Nombre LIKE '%centro%'
--- destinatarios_concatenados
-- valor:      C0001   10001
SELECT Cliente + Codigo + Sucursal AS Id From ma_destinatarios
--- articulo_por_codigo
-- filas: 1
SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = '                     1001'
--- articulo_por_barra
-- filas: 1
SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '7790001000010'
--- articulo_por_barra_alternativa
-- filas: 1
SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = '7790001000027'
--- articulo_existe_con_nolock
-- filas: 1
SELECT * FROM V_MA_ARTICULOS  with(nolock)  WHERE IDARTICULO = '                     1001'
--- articulo_unidad
-- valor: UN
SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = '                     1001'
--- articulo_mayor_codigo
-- valor:                      2001
SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0
--- articulo_mayor_desde
-- valor:                      2001
SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE IDARTICULO > '                     1001' and SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0
--- articulos_pesables
-- filas: 1
SELECT idArticulo,Descripcion FROM V_MA_ARTICULOS where pesable = 1 and suspendidov=0 and suspendido = 0 
--- articulo_margen_familia
-- valor: 45.5
select MkBase from v_ta_familias where idfamilia LIKE '01%' ORDER BY IDFAMILIA DESC
--- familias_para_ver
-- filas: 2
SELECT     TOP 100 PERCENT IdFamilia, Descripcion  FROM V_TA_FAMILIAS ORDER BY IdFamilia
--- familias_ordenadas
-- filas: 2
select IdFamilia,Descripcion from  V_TA_FAMILIAS order by IdFamilia
--- stock_kilos
-- valor: 12.75
SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = '                     2001' AND IDDEPOSITO = '   1'
--- stock_por_deposito
-- filas: 1
SELECT CantidadUd AS STOCK , iddeposito FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = '                     2001'
--- cotizacion_del_dia
-- filas: 1
select * from ta_cotizacion  with(nolock)  where fecha_hora = '13/12/2026'
--- cotizacion_anterior
-- valor: 1
select top 1 * from ta_cotizacion  with(nolock)  where fecha_hora < '14/12/2026' order by fecha_hora desc
--- cotizacion_del_dia_ultima
-- valor: 2
SELECT top 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '14/12/2026' AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = '14/12/2026')
--- cotizacion_por_fecha_jet
-- filas: 1
SELECT TOP 1 * FROM TA_COTIZACION with(nolock)  WHERE FECHA_HORA = #13/12/2026# 
--- tarea_habilitada
-- filas: 1
SELECT TOP 1 * FROM V_TA_TAREAS with(nolock)  WHERE  IDTAREA = '  10' AND CHARINDEX('V',HABILITARPARA)>0
--- tarea_no_habilitada
-- filas: 0
SELECT TOP 1 * FROM V_TA_TAREAS with(nolock)  WHERE  IDTAREA = '  10' AND CHARINDEX('X',HABILITARPARA)>0
--- maximo_sin_bloqueo
-- valor: 2
SELECT MAX(ID) AS MAYOR FROM TA_COTIZACION
--- minimo_con_bloqueo
-- valor: 1
SELECT MIN(ID) AS MENOR FROM TA_COTIZACION  with(nolock)  WHERE ID > 0
--- conversion_de_fecha
-- valor: 14/12/2026
SELECT convert(varchar(10), FECHA_HORA, 103) FROM TA_COTIZACION WHERE ID = 2
--- cantidad_de_caracteres
-- valor: 9
SELECT LEN(DESCRIPCION + '   ') FROM V_MA_ARTICULOS WHERE IDARTICULO = '                     1001'
--- monedas
-- filas: 0
SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO
--- unidades_de_negocio_con_efc
-- filas: 0
SELECT TOP 1 * FROM V_TA_UNIDADNEGOCIO WHERE USAEFC=1
--- unidad_de_negocio_por_pdv
-- filas: 0
SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)='1'
--- deposito_con_prefijo_de_administrador_quitado
-- filas: 0
Select * from v_ta_deposito  with(nolock)  where UNIDADNEGOCIO = '   1'
