DELETE Aux_MV_Cpte where USUARIO = 'CAJA1|ANA' 
INSERT INTO Aux_MV_Cpte(Usuario,TC,IdComprobante,IdComplemento,Tipo) VALUES ('CAJA1|ANA','FC  ','000100000123B','0','3')