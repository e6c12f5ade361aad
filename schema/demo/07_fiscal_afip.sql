-- Demo settings of electronic invoicing: the local stand-in of the tax
-- authority's services that ./pos.sh run starts on 127.0.0.1:18443
-- (pdv-afip-simulador), and the demo certificate and key it writes into the
-- program folder. A shop replaces these with the authority's addresses and
-- its own certificate (see README). WSFE_CUIT is the company's CUIT (setting
-- CUIT), the one printed on the vouchers and in their QR. Electronic
-- vouchers have their own point of sale (PV_eFactura, 0002) with its own
-- talonario of invoices and notes, apart from the printed one of 0001, so the
-- authority's numbers never meet the printed ones.
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, PoliticaNegocio) VALUES
  ('WSFE_CUIT', '30-71234567-1', 'DATOS', 0),
  ('PV_eFactura', '2', 'DATOS', 0),
  ('WSAA_URL', 'https://127.0.0.1:18443/ws/services/LoginCms', 'DATOS', 0),
  ('WSFE_URL', 'https://127.0.0.1:18443/wsfev1/service.asmx', 'DATOS', 0),
  ('PADRON_URL', 'https://127.0.0.1:18443/sr-padron/webservices/personaServiceA5', 'DATOS', 0),
  ('PADRON_A13_URL', 'https://127.0.0.1:18443/sr-padron/webservices/personaServiceA13', 'DATOS', 0),
  ('RUTA_CRT', 'afip_demo.crt', 'DATOS', 0),
  ('RUTA_ARCHIVOPRIVADA', 'afip_demo.key', 'DATOS', 0),
  ('USAFCELECTRONICA', 'SI', 'DATOS', 0),
  ('AFIP_TIMEOUT', '20', 'DATOS', 0);

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, EXTERNO, Modificanumeracion, UNEGOCIO, LETRAS,
                       A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO,
                       B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO) VALUES
  ('FC', 2, 'FACTURA ELECTRONICA', 'TRAKOS', 0, 0, NULL, 'AB', 2, 1, 99999999, 0, 2, 1, 99999999, 0),
  ('NC', 2, 'NOTA DE CREDITO ELECTRONICA', 'TRAKOS', 0, 0, NULL, 'AB', 2, 1, 99999999, 0, 2, 1, 99999999, 0),
  ('ND', 2, 'NOTA DE DEBITO ELECTRONICA', 'TRAKOS', 0, 0, NULL, 'AB', 2, 1, 99999999, 0, 2, 1, 99999999, 0);
