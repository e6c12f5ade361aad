-- Demo settings of electronic invoicing: the local stand-in of the tax
-- authority's services that ./pos.sh run starts on 127.0.0.1:18443
-- (pdv-afip-simulador), and the demo certificate and key it writes into the
-- program folder. A shop replaces these with the authority's addresses and
-- its own certificate (see README). WSFE_CUIT is the company's CUIT (setting
-- CUIT), the one printed on the vouchers and in their QR.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('WSFE_CUIT', '30-71234567-1', 'DATOS', 0),
  ('WSAA_URL', 'https://127.0.0.1:18443/ws/services/LoginCms', 'DATOS', 0),
  ('WSFE_URL', 'https://127.0.0.1:18443/wsfev1/service.asmx', 'DATOS', 0),
  ('PADRON_URL', 'https://127.0.0.1:18443/sr-padron/webservices/personaServiceA5', 'DATOS', 0),
  ('PADRON_A13_URL', 'https://127.0.0.1:18443/sr-padron/webservices/personaServiceA13', 'DATOS', 0),
  ('RUTA_CRT', 'afip_demo.crt', 'DATOS', 0),
  ('RUTA_ARCHIVOPRIVADA', 'afip_demo.key', 'DATOS', 0),
  ('USAFCELECTRONICA', 'SI', 'DATOS', 0),
  ('AFIP_TIMEOUT', '20', 'DATOS', 0);
