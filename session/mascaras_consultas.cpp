// The default look-up masks written at start-up when the mask file is missing.
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mascara_consulta.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

void ModGlobal::CreaMascarasConsultas() {
  static const RegMascaraConsulta kMascaras[] = {
      {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""},
      {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|", ""},
      {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", ""},
      {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|", ""},
      {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", ""},
      {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|", ""},
      {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|", ""},
      {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", ""},
      {"TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea|", ""},
      {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|", ""},
      {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", ""},
  };
  const std::string ruta = NormalizaRuta(gParametrosConsultas.gRutaMascaraConsultas);
  for (const RegMascaraConsulta& m : kMascaras) {
    RegMascaraConsulta r = m;
    r.Nombre = texto_sesion::Recorta(r.Nombre);
    r.Campos = texto_sesion::Recorta(r.Campos);
    RegMascaraConsulta::Agrega(ruta, r);
  }
}
