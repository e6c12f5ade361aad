-- Demo operators and till. Passwords are stored as salted PBKDF2 hashes
-- ("PBKDF2v1$iterations$salt$hash"); the demo passwords are in README.md
-- (DEMO: demo, CAJERO: cajero). Change them with: pdv --set-password USER
INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, Administrador, IDCAJA, UNegocio,
                         IdDeposito, V_ModificaPrecio, V_CantidadNegativa, V_Descuentos,
                         V_Recargos, V_Abrircajon, ModificaListaPrecios) VALUES
  ('DEMO', 'PBKDF2v1$100000$f20f74ba4e02bb02117c50f1b1a921dc$5dd1e89b0ad8985025e5ebf738a6805ee1a2cac6a184c589b18185bddf3ef757', 'RM512QT', 0, 1, '   1', '   1', '   1', 1, 1, 1, 1, 1, 1),
  ('CAJERO', 'PBKDF2v1$100000$a854146eed92e125309613d17d775878$ed7058b26f3f550872de5548fcf418245c973800c67fee041687ac3d3c1a31e0', 'RM512QT', 0, 0, '   1', '   1', '   1', 1, 0, 0, 0, 1, 0);

INSERT INTO V_TA_CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   1', 'CAJA 1');
