-- Demo operators and till. Passwords are stored as salted PBKDF2 hashes of
-- the password in capitals ("PBKDF2v2$iterations$salt$hash"); the demo
-- passwords, taken in any case, are in README.md
-- (DEMO: demo, CAJERO: cajero). Change them with: pdv --set-password USER
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, Administrador, IDCAJA, UNegocio,
                         IdDeposito, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos,
                         V_Recargos, V_Abrircajon, ModificaListaPrecios) VALUES
  ('DEMO', 'PBKDF2v2$100000$f20f74ba4e02bb02117c50f1b1a921dc$056ab12475b3193e22fa1116932071e7a82a8cb5f79a3a2229861cd8346c7a5b', 'RM512QT', 0, 1, '   1', '   1', '   1', 1, 1, 1, 1, 1, 1),
  ('CAJERO', 'PBKDF2v2$100000$a854146eed92e125309613d17d775878$3567ce712bf624390c6fb82ecb31c1862dc66ce716a4be2ea3ab077d774e84f3', 'RM512QT', 0, 0, '   1', '   1', '   1', 1, 0, 0, 0, 1, 0);

INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   1', 'CAJA 1');
