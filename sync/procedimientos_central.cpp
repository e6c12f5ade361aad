#include "sync/procedimientos_central.h"

#include "data/db_dll.h"
#include "data/fecha_sql.h"
#include "data/procedimientos.h"

namespace {

std::string Q(const Variant& v) { return DB_Dll::SQLValue(v.ComoTexto()); }

long long Entero(const Variant& v, const char* que) {
  if (v.EsNumero()) return v.ComoEntero();
  const std::string t = v.ComoTexto();
  try {
    size_t fin = 0;
    const long long n = std::stoll(t, &fin);
    if (fin == t.size()) return n;
  } catch (const std::exception&) {
  }
  throw FalloSql(245, std::string("El valor de ") + que + " no es un número: " + t);
}

std::string Numero(const Variant& v) { return DB_Dll::SQLValue(v.ComoTexto(), "@"); }

void ActualizaControl(ContextoProcedimiento& c) {
  if (c.Cantidad() < 4) throw FalloSql(201, "sp_ActualizaControl espera el cliente, el archivo, el id y la ruta.");
  const long long id = Entero(c.Argumento(2), "id");
  std::string donde = " WHERE IDCLIENTE = " + Q(c.Argumento(0)) + " AND ARCHIVO = " +
                      Q(c.Argumento(1)) + " AND id = " + std::to_string(id) + " AND RUTA = " +
                      Q(c.Argumento(3));
  if (c.Cantidad() >= 9 && !c.Argumento(8).ComoTexto().empty())
    donde += " AND TIPO = " + Q(c.Argumento(8));
  const ResultadoConsulta r = c.Consultar("SELECT COUNT(*) FROM CONTROL_ENVIO" + donde);
  if (r.filas.empty() || r.filas[0].empty() || r.filas[0][0].ComoEntero() == 0)
    throw FalloSql(50000, "El servidor central no tiene el envío " + std::to_string(id) +
                              " del cliente " + c.Argumento(0).ComoTexto() + " para la ruta " +
                              c.Argumento(3).ComoTexto() + ".");
  c.Ejecutar("UPDATE CONTROL_ENVIO SET PENDIENTE = 0, FechaHora = GETDATE()" + donde);
}

void ActualizaControlTransmision(ContextoProcedimiento& c) {
  if (c.Cantidad() < 13) throw FalloSql(201, "sp_ActualizaControlTransmision espera trece argumentos.");
  const std::string modo = c.Argumento(0).ComoTexto();
  const std::string clave = c.Argumento(1).ComoTexto();
  const size_t guion = clave.rfind('-');
  const std::string cliente = guion == std::string::npos ? clave : clave.substr(0, guion);
  const long long sincro = guion == std::string::npos ? 0 : Entero(Variant(clave.substr(guion + 1)), "la sincronización");
  PartesFecha p;
  if (!FechaSql::Leer(c.Argumento(2).ComoTexto(), p)) throw FalloSql(241, "La fecha de la transmisión no es válida.");
  const std::string dia = Q(Variant(FechaSql::Iso(PartesFecha{p.anio, p.mes, p.dia})));
  const std::string donde = " WHERE IDCLIENTE = " + Q(Variant(cliente)) + " AND LTRIM(TPV) = LTRIM(" +
                            Q(c.Argumento(3)) + ") AND CODIGO = " + Q(c.Argumento(9)) +
                            " AND FECHA = " + dia + " AND SUCURSAL = " + Q(c.Argumento(8)) +
                            " AND Idsincro = " + std::to_string(sincro);
  const bool envia = modo == "A" || modo == "a";
  const std::string cambios =
      envia ? "Registros = " + std::to_string(Entero(c.Argumento(7), "los registros")) +
                  ", Importe = " + Numero(c.Argumento(6))
            : "RegistrosTPV = " + std::to_string(Entero(c.Argumento(5), "los registros")) +
                  ", ImporteTPV = " + Numero(c.Argumento(4));
  const ResultadoConsulta r = c.Consultar("SELECT COUNT(*) FROM MV_TRANSMISIONESCTROL" + donde);
  if (!r.filas.empty() && !r.filas[0].empty() && r.filas[0][0].ComoEntero() > 0) {
    c.Ejecutar("UPDATE MV_TRANSMISIONESCTROL SET " + cambios + ", Unegocio = " + Q(c.Argumento(10)) +
               ", Transmision = " + std::to_string(Entero(c.Argumento(12), "la transmisión")) + donde);
    return;
  }
  c.Ejecutar(
      "INSERT INTO MV_TRANSMISIONESCTROL (Fecha, Codigo, Sucursal, TPV, ImporteTPV, RegistrosTPV, "
      "Unegocio, Tipo, Tabla, Transmision, PDV_ORG, Registros, Importe, IDCLIENTE, Idsincro) VALUES (" +
      dia + ", " + Q(c.Argumento(9)) + ", " + Q(c.Argumento(8)) + ", " + Q(c.Argumento(3)) + ", " +
      (envia ? std::string("0, 0") : Numero(c.Argumento(4)) + ", " + std::to_string(Entero(c.Argumento(5), "los registros"))) +
      ", " + Q(c.Argumento(10)) + ", " + Q(Variant(modo)) + ", " + Q(c.Argumento(11)) + ", " +
      std::to_string(Entero(c.Argumento(12), "la transmisión")) + ", " + Q(c.Argumento(3)) + ", " +
      (envia ? std::to_string(Entero(c.Argumento(7), "los registros")) + ", " + Numero(c.Argumento(6))
             : std::string("NULL, NULL")) +
      ", " + Q(Variant(cliente)) + ", " + std::to_string(sincro) + ")");
}

}  // namespace

void RegistraProcedimientosCentrales() {
  Procedimientos::Registrar("sp_ActualizaControl", ActualizaControl);
  Procedimientos::Registrar("sp_ActualizaControlTransmision", ActualizaControlTransmision);
}
