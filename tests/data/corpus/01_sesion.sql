--- datos_de_prueba
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES ('PRECIOSFINALES', 'SI', 'DATOS', 0)
INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, UNegocio, INTERNET, BAJA) VALUES ('   1', 'CASA CENTRAL', '0001', '   1', 0, 0)
--- configuracion_lee
-- filas: 1
-- valor: SI
SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'PRECIOSFINALES'
--- configuracion_sin_fila
-- filas: 0
SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'NOEXISTE'
--- configuracion_fecha_en_mayusculas
-- filas: 0
SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'
--- configuracion_graba_lee_para_actualizar
SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = 'PreciosFinales'
--- configuracion_inserta
insert into TA_CONFIGURACION (Grupo,Clave,Valor,Descripcion) values('DATOS','TALLE_ART_   1','M','Talle del articulo')
--- configuracion_maximo_descripcion
-- valor: Talle del articulo
SELECT MAX(DESCRIPCION) AS Maximo From TA_CONFIGURACION WHERE CLAVE LIKE 'TALLE_ART_%'
--- configuracion_like_guion_bajo
-- filas: 0
SELECT * FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NPS_IMPRESION_%'
--- usuario_alta
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, IDCAJA, UNegocio, Administrador, GRUPO) VALUES ('ana', 'v1$x', 'RM512QT', 0, '   1', '   1', 1, '')
--- usuario_por_nombre_con_blanco_final
-- filas: 1
SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' 
--- usuario_lista_del_login
-- filas: 1
SELECT * FROM TA_USUARIOS WHERE SISTEMA = 'RM512QT' AND ESGRUPO = 0 ORDER BY NOMBRE
--- usuario_de_la_sesion
-- filas: 1
Select * from ta_usuarios  with(nolock)  where Nombre = 'Ana'
--- usuario_administrador
-- valor: 1
SELECT TOP 1  * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ana'
--- usuario_unidad_de_negocio
-- filas: 0
Select unegocio,descripcion from ta_usuarios inner join v_ta_unidadnegocio on unegocio = codigo where nombre = 'ana'
--- tareas_del_menu
-- filas: 0
SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'ana ') AND (TA_MENU.Proceso LIKE '%V_MV_TRAKOS%')
--- ejercicio_vigente
-- filas: 0
Select * from mv_ejercicios where [Fecha hasta] > '14/12/2026 10:30:00'
--- ejercicio_alta
INSERT INTO MV_EJERCICIOS (PERIODO,DESCRIPCION,[FECHA DESDE],[FECHA HASTA]) VALUES (1,'EJERCICIO 2026','01/01/2026','31/12/2026')
--- ejercicio_maximo
-- valor: 2026-12-31 00:00:00
SELECT MAX([FECHA HASTA]) AS MAYOR FROM MV_EJERCICIOS
--- ejercicio_de_una_fecha
-- filas: 1
Select * from MV_EJERCICIOS  with(nolock)  where [FECHA DESDE] <= '14/12/26' and [FECHA HASTA] >= '14/12/26'
--- ejercicio_por_periodo
-- filas: 1
SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = 1
--- calendario_procedimiento
qk_CreaCalendario '01/01/2027','31/12/2027'
--- calendario_procedimiento_compacto
qk_CreaCalendario '20280101','20281231'
--- calendario_domingos
update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') AND YEAR(FECHA) = 2027
--- calendario_domingos_contados
-- valor: 52
SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1
--- calendario_domingos_con_dos_blancos
update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw,  Fecha) in ('Domingo','Sunday') AND YEAR(FECHA) = 2028
--- fecha_del_servidor
-- filas: 1
select  getDate() as fecha
--- transacciones_abiertas
-- valor: 0
SELECT @@TRANCOUNT
--- dia_operativo_ultima_venta
-- filas: 1
select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'tkfc' or tc = 'fp' or tc = 'fc') 
--- dia_operativo_alta
INSERT INTO V_MV_COMANDACAB (FECHA) VALUES('14/12/2026')
--- dia_operativo_existe_comparado_como_texto
-- filas: 1
SELECT TOP 1  * FROM V_MV_COMANDACAB with(nolock)  WHERE LTRIM(RTRIM(FECHA)) ='14/12/2026'
--- dia_operativo_cerrado
-- filas: 0
SELECT * FROM V_MV_COMANDACAB with(nolock)   WHERE FECHA='14/12/2026' AND CERRADA=1
--- dia_operativo_abierto_anterior
-- filas: 1
Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or cerrada = 0) and fecha <> '15/12/2026'
--- dia_operativo_ultimo_cierre
-- filas: 1
 SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB
--- acceso_alta
INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES ('CAJA1','ANA','V_MV_TRAKOS','','14/12/26 10:30','ana')
--- acceso_identidad
-- valor: 1
SELECT @@IDENTITY
--- acceso_ultimo
-- filas: 1
Select TOP 1 * from Control_Acceso  with(nolock) 
--- acceso_egreso
UPDATE CONTROL_ACCESO  SET EGRESO = '14/12/26 18:05' WHERE EGRESO IS NULL AND  ID = 1
--- acceso_egreso_una_sola_vez
-- valor: 2026-12-14 18:05:00
SELECT EGRESO FROM Control_Acceso WHERE id = 1
--- caja_crea
INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('   1','CAJA 1')
--- tpv_conectado
UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = '   1'
--- tpv_no_conectado
UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = '14/12/2026 10:31:05' WHERE CODIGO = '   1'
--- tpv_por_servidor
UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = 'central'
--- tpv_del_grupo
-- filas: 1
SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO 
--- tpv_del_cliente
-- filas: 0
SELECT * FROM V_TA_TPV WHERE IDCLIENTE='C001' AND LTRIM(CODIGO)='1'
--- traza_entrada
 INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER) VALUES ('FC  ','000100000123B',0,'IN','14/12/2026 10:30:15','ana','CAJA1','$ 1250,5')
--- traza_busca_entrada
-- filas: 1
select * from v_mv_cpteacciones where tc = 'FC  ' and Idcomprobante = '000100000123B' and Tipo_accion = 'IN' and FECHAHORA = '14/12/2026 10:30:15'
--- traza_actualiza_nota
update v_mv_cpteacciones set SYSTEMUSER = '14/12/2026 10:31:00 $ 1300' where tc = 'FC  ' and Idcomprobante = '000100000123B' and Tipo_accion = 'IN' and FECHAHORA = '14/12/2026 10:30:15'
--- traza_cierra
DELETE v_mv_cpteacciones where tc = 'FC  ' and Idcomprobante = '000100000123B' and Tipo_accion = 'IN' and FECHAHORA = '14/12/2026 10:30:15'
--- traza_anulada_previamente
-- filas: 0
SELECT TOP 1 * FROM V_MV_cpteACCIONES with(nolock)  WHERE IDCOMPROBANTE = '000100000123B' AND TC = 'OT' ORDER BY ID
--- formulario_borra
DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'FrmMvTrakos' AND USUARIO= 'ana' and Nombre = 'Txtfields'
--- formulario_graba
INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ('FrmMvTrakos','ana','TEXTBOX','Txtfields','Text','Cuenta','   12')
--- formulario_lee
-- filas: 1
SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = 'FrmMvTrakos' AND USUARIO = 'ana' AND TIPOOBJETO = 'TEXTBOX' AND NOMBRE='Txtfields' AND DATAFIELD='Cuenta' AND PROPIEDAD='Text' order by id
--- error_de_script
-- filas: 0
select  top 1 * from AUX_ERR  with(nolock) 
--- transacciones_pendientes
BEGIN TRANSACTION 

 UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = '   1'
COMMIT TRANSACTION
--- propiedades_del_servidor
-- filas: 1
SELECT SERVERPROPERTY('productversion') as productversion,  SERVERPROPERTY ('productlevel') as productlevel,  SERVERPROPERTY ('edition') as edition,  SERVERPROPERTY('MachineName') as MachineName
