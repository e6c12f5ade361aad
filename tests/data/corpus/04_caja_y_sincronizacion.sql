--- billetes_de_la_caja
INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES('      1120',1000)
INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES('      1120',500)
INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES('      1120',0.25)
--- billetes_ordenados
-- valor: 1000
SELECT DENOMINACION FROM TA_MONEDAS_BILLETE WHERE CUENTA = '      1120' ORDER BY DENOMINACION DESC
--- billetes_con_cuenta_y_colacion
-- filas: 0
select a.*, b.descripcion from ta_monedas_billete a inner join ma_cuentas b on a.cuenta COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI order by cuenta asc, denominacion desc
--- cierre_detalle
INSERT INTO V_MV_CIERRECAJA00 (IDCIERRE, NROGUIACARGA, CUENTAMONEDA, DENOMINACION, CANTIDAD) VALUES (7, 'G-15', '      1120', 1000, 3)
--- cierre_detalle_por_guia
-- filas: 1
select * from v_mv_cierrecaja00 where NroGuiaCarga = 'G-15' and cuentamoneda = '      1120' and denominacion = 1000
--- cierre_detalle_por_id_citado
-- filas: 1
select * from v_mv_cierrecaja00 where idcierre='7' and cuentamoneda='      1120'
--- cierre_detalle_borra
DELETE FROM V_MV_CIERRECAJA00 where CUENTAMONEDA='      1120' AND IDCIERRE=7
--- tarjetas_alta
insert into ta_tarjetas (idcliente,cuenta,emisor) values('C001', '      1130','VI')
--- tarjetas_por_emisor
-- filas: 1
SELECT * FROM TA_TARJETAS WHERE EMISOR LIKE 'v%'
--- tarjetas_actualiza
UPDATE TA_TARJETAS SET CUENTA = '      1131' where IDCLIENTE = 'C001' AND EMISOR = 'VI'
--- tarjetas_borra
Delete ta_tarjetas where emisor = 'VI'
--- bonos_pendientes_del_dia
-- filas: 0
SELECT SUM(V_MV_BONOS.UNITARIO) AS IMPORTE,CuentaCredito FROM V_MV_BONOS INNER JOIN V_MV_BONOS_DETALLE ON V_MV_BONOS.IDBONO = V_MV_BONOS_DETALLE.IDBONO AND V_MV_BONOS.IDTIPOBONO=V_MV_BONOS_DETALLE.IDTIPOBONO WHERE (IDNC='' OR IDNC IS NULL) AND FECHARECEPCION='14/12/2026' GROUP BY FECHARECEPCION, CUENTACREDITO
--- bonos_resumen
-- filas: 0
SELECT FECHARECEPCION, SUM(UNITARIO)AS IMPORTE , ' Resumen del dia...' AS X FROM V_MV_BONOS_DETALLE INNER JOIN V_MV_BONOS ON V_MV_BONOS_DETALLE.IDBONO = V_MV_BONOS.IDBONO AND V_MV_BONOS_DETALLE.IDTIPOBONO=V_MV_BONOS.IDTIPOBONO WHERE (IDNC='' OR IDNC IS NULL) AND (FECHARECEPCION<>'' OR NOT FECHARECEPCION IS NULL) GROUP BY FECHARECEPCION ORDER BY FECHARECEPCION
--- mutuales_facturadas
UPDATE V_MV_MUTUALES SET FACTURA='000100000123B'  where ID =1 or ID =2
--- auxiliar_de_impresion
DELETE Aux_MV_Cpte where USUARIO = 'CAJA1|ANA' 
INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES ('CAJA1|ANA','FC  ','000100000123B','0','3')
--- auxiliar_identidad
-- valor: 1
SELECT @@IDENTITY AS ID FROM AUX_MV_CPTE
--- auxiliar_importe_en_letras
UPDATE AUX_MV_CPTE SET IMPORTEENLETRAS = ' MIL QUINIENTOS DOCE CON 50/100' WHERE USUARIO = 'CAJA1|ANA' AND TC = 'FC  ' AND IDCOMPROBANTE = '000100000123B' AND IDCOMPLEMENTO = 0
--- auxiliar_seccion_si_no_existe
if not exists(select Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION from Aux_MV_Cpte where Usuario = 'CAJA1|ANA' and Tipo = 'ZZ') INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo,SECCION) VALUES ('CAJA1|ANA','FC  ','000100000123B','0','ZZ','Lotes: L1')
--- auxiliar_contado
-- valor: 2
SELECT COUNT(*) FROM AUX_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000123B'
--- auxiliar_vacio_para_campos
-- filas: 0
SELECT TOP 0 * FROM AUX_MV_CPTE
--- control_de_envio
-- filas: 0
SELECT * FROM CONTROL_ENVIO WHERE PENDIENTE=1 AND IDCLIENTE='C001' AND RUTA='5-POS' AND TIPO='M' AND ARCHIVO='TABLAS.RAR'
--- transmision_registro
INSERT INTO MV_TRANSMISIONESCTROL (Fecha,Codigo,Sucursal,TPV,ImporteTPV,RegistrosTPV,Unegocio,Tipo,Tabla,Transmision,PDV_ORG,Registros,Importe) VALUES (convert(varchar(10), getdate(), 103),'ARTICULOS','0001','   1',0,0,'   1','M','V_MA_ARTICULOS',1,'   1',120,0)
--- transmision_del_dia
-- filas: 1
SELECT * FROM MV_TRANSMISIONESCTROL WHERE LTRIM(TPV)='1' AND CODIGO='ARTICULOS'
--- control_remoto
exec sp_ActualizaControl 'C001','TABLAS.RAR',7,'5-POS',0,'','',0,'M'
--- carga_quita_restricciones
ALTER TABLE S_TA_EQUIV DROP CONSTRAINT FK_S_TA_EQUIV_V_MA_ARTICULOS
ALTER TABLE V_MV_Stock DROP CONSTRAINT FK_V_MV_Stock_V_MA_ARTICULOS
--- carga_vacia_tabla
TRUNCATE TABLE V_TA_RUBROS
--- carga_rubros_si_no_existe
if not exists(select idrubro from v_ta_rubros where idrubro = '01') INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('01', 'Almacén')
if exists(select idrubro from v_ta_rubros where idrubro = '01') UPDATE V_TA_RUBROS SET DESCRIPCION = 'ALMACÉN' WHERE IDRUBRO = '01'
--- carga_rubro_en_mayusculas
-- valor: ALMACÉN
SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '01'
--- agrega_columna_faltante
ALTER TABLE dbo.V_TA_RUBROS ADD Orden int  Null  CONSTRAINT DF_V_TA_RUBROS_Orden DEFAULT (0)
--- columna_agregada
-- valor: 0
SELECT Orden FROM V_TA_RUBROS WHERE IDRUBRO = '01'
--- agrega_texto_con_largo_controlado
ALTER TABLE dbo.V_TA_RUBROS ADD Abrev varchar(3)  Null 
--- texto_largo_en_columna_agregada
-- error: 8152
UPDATE V_TA_RUBROS SET Abrev = 'ALMA' WHERE IDRUBRO = '01'
