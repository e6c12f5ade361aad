#include "sync/control_transmision.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "data/db_dll.h"
#include "data/fecha_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "session/contexto.h"
#include "sync/aviso_sincronizacion.h"
#include "sync/configuracion_sync.h"
#include "sync/tablas_maestras.h"

namespace {

std::string TextoInicio(int e) {
  switch (e) {
    case ENOENT:
      return "Archivo no encontrado";
    case ENOTDIR:
      return "Carpeta no existe";
    case EACCES:
    case EPERM:
      return "Acceso denegado";
    case ENOMEM:
      return "Sin memoria";
    case ENOEXEC:
      return "Invalid EXE file or error in EXE image";
    case ETXTBSY:
      return "A sharing violation occurred";
    default:
      return "Error desconocido";
  }
}

// ISO date and time that SQL Server and the embedded engine read alike.
std::string FechaHoraIso(const PartesFecha& p) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", p.anio, p.mes, p.dia, p.hora,
                p.minuto, p.segundo);
  return b;
}

}  // namespace

ControlTransmision::ControlTransmision(Contexto& ctx, Servicios& srv, AvisoSincronizacion* aviso)
    : ctx_(ctx), srv_(srv), aviso_(aviso) {}

Resultado ControlTransmision::EjecutaYEspera(const std::string& programa,
                                             const std::vector<std::string>& argumentos,
                                             std::string& mensajeError, int* codigo,
                                             const std::function<void()>& eventos) {
  constexpr const char* kRutina = "EjecutaYEspera";
  int tubo[2];
  if (pipe2(tubo, O_CLOEXEC) != 0) {
    mensajeError = TextoInicio(errno);
    return Resultado::Falla(kRutina, mensajeError);
  }
  std::vector<std::string> copia = argumentos;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(programa.c_str()));
  for (std::string& a : copia) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(tubo[0]);
    close(tubo[1]);
    mensajeError = TextoInicio(errno);
    return Resultado::Falla(kRutina, mensajeError);
  }
  if (pid == 0) {
    close(tubo[0]);
    execvp(programa.c_str(), argv.data());
    const int e = errno;
    (void)!write(tubo[1], &e, sizeof e);
    _exit(127);
  }
  close(tubo[1]);
  int errorHijo = 0;
  const ssize_t leidos = read(tubo[0], &errorHijo, sizeof errorHijo);
  close(tubo[0]);
  int estado = 0;
  if (leidos == static_cast<ssize_t>(sizeof errorHijo)) {
    waitpid(pid, &estado, 0);
    mensajeError = TextoInicio(errorHijo);
    return Resultado::Falla(kRutina, mensajeError + ": " + programa);
  }
  while (true) {
    const pid_t r = waitpid(pid, &estado, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      mensajeError = "Error desconocido";
      return Resultado::Falla(kRutina, mensajeError);
    }
    if (eventos) eventos();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFSIGNALED(estado)) {
    if (codigo) *codigo = 128 + WTERMSIG(estado);
    mensajeError = "El programa " + programa + " terminó por la señal " +
                   std::to_string(WTERMSIG(estado)) + ".";
    return Resultado::Falla(kRutina, mensajeError);
  }
  const int salida = WEXITSTATUS(estado);
  if (codigo) *codigo = salida;
  if (salida != 0) {
    mensajeError =
        "El programa " + programa + " terminó con el código " + std::to_string(salida) + ".";
    return Resultado::Falla(kRutina, mensajeError, salida);
  }
  return Resultado::Ok();
}

Resultado ControlTransmision::RegistraControlTransmision(
    const std::string& codCliente, std::string& codigoTPV, std::string& nombreTabla,
    std::string& etiqueta, long nroTransmision, bool grabaLocal, bool conectado, int indiceAviso,
    bool mostrarAviso, long nroSincro) {
  constexpr const char* kRutina = "RegistraControlTransmision";
  if (!conectado) return Resultado::Ok();
  DB_Dll& db = ctx_.Db();
  if (ctx_.dbCentral == nullptr || ctx_.dbCentral->gCnn.State() != ad::StateOpen)
    return Resultado::Falla(kRutina, "No hay conexión con el servidor central.");
  DB_Dll& central = *ctx_.dbCentral;
  try {
    // Local count and cost sum. The table name comes from the fixed list of the callers.
    long long registros = 0;
    {
      Recordset rs = db.gCnn.Execute("SELECT COUNT(*) As Registros FROM " + nombreTabla);
      if (rs.State() == ad::StateOpen && !rs.Eof())
        registros = rs("Registros").Value().ComoEntero();
    }
    std::string costo;
    if (IgualesSinCaso(nombreTabla, "V_MA_PRECIOS") ||
        IgualesSinCaso(nombreTabla, "V_MA_ARTICULOS")) {
      Recordset rs = db.gCnn.Execute("SELECT SUM(COSTO) AS COSTO FROM " + nombreTabla);
      if (rs.State() == ad::StateOpen && !rs.Eof() && !rs("COSTO").Value().IsNull())
        costo = DB_Dll::SQLValue(rs("COSTO").Value(), "@");
    }
    if (const std::string_view e = TablasMaestras::Etiqueta(nombreTabla); !e.empty()) etiqueta = e;
    nombreTabla = "Maestros";
    const bool enviando = ConfiguracionSync::Recortado(&db, "TPV_SERVER").empty();
    const std::string modo = enviando ? "A" : "M";
    const std::string titulo = enviando ? "Enviando Información" : "Recibiendo Información";
    if (mostrarAviso && aviso_) {
      if (indiceAviso == 0) aviso_->Ubica();
      aviso_->ActualizarInfo(indiceAviso, etiqueta, titulo, "1");
    }
    codigoTPV = gUtil().CompletaCodigo(codigoTPV, 4);
    const std::string tpv = ConfiguracionSync::Recorta(codigoTPV);
    // The event loop runs once here, once after the point of sale is read
    // and once before the central count is read, so the notice is painted.
    DoEvents();

    std::string sucursal, unegocio;
    {
      Recordset rs = central.gCnn.Execute(
          "SELECT * FROM V_TA_TPV WHERE IDCLIENTE = " + DB_Dll::SQLValue(codCliente) +
          " AND LTRIM(CODIGO) = " + DB_Dll::SQLValue(tpv));
      if (rs.State() != ad::StateOpen || rs.Eof())
        return Resultado::Falla(kRutina, "El servidor central no tiene el punto de venta " + tpv +
                                             " del cliente " + codCliente + ".");
      sucursal = ConfiguracionSync::Recorta(rs("sucursal").Value().ComoTexto());
      unegocio = gUtil().CompletaCodigo(rs("UNegocio").Value().ComoTexto());
    }
    DoEvents();
    const PartesFecha ahora = FechaSql::Ahora();
    const std::string importe = costo.empty() ? "" : costo;
    const std::string clave = codCliente + "-" + std::to_string(nroSincro);
    auto q = [](const std::string& s) { return DB_Dll::SQLValue(s); };
    std::string sql = "exec sp_ActualizaControlTransmision " + q(modo) + "," + q(clave) + "," +
                      q(FechaHoraIso(ahora)) + "," + q(codigoTPV) + ",";
    if (enviando)
      sql +=
          "0,0," + (importe.empty() ? std::string("0") : importe) + "," + std::to_string(registros);
    else
      sql +=
          (importe.empty() ? std::string("1") : importe) + "," + std::to_string(registros) + ",0,0";
    sql += "," + q(sucursal) + "," + q(etiqueta) + "," + q(unegocio) + "," + q(nombreTabla) + "," +
           std::to_string(nroTransmision);
    if (!central.EjecutaConsultaSQL(sql) || central.gCnn.Errors.Count() > 0) {
      const std::string d = central.gCnn.Errors.Count() > 0
                                ? central.gCnn.Errors(0).Description
                                : central.ErrorUltimaEjecucion().Description;
      return Resultado::Falla(
          kRutina, "El servidor central no registró la transmisión de " + etiqueta + ": " + d);
    }
    if (grabaLocal) {
      std::vector<Variant> v = {
          Variant(FechaSql::Iso(PartesFecha{ahora.anio, ahora.mes, ahora.dia})),
          Variant(etiqueta),
          Variant(sucursal),
          Variant(codigoTPV),
          Variant(unegocio),
          Variant(nombreTabla),
          Variant(static_cast<long long>(nroTransmision)),
          Variant(codigoTPV),
          Variant(registros),
          Variant(importe.empty() ? 0.0 : std::stod(importe))};
      long long n = 0;
      if (!db.gCnn.Motor()->EjecutarPropio(
              "INSERT INTO MV_TRANSMISIONESCTROL (Fecha, Codigo, Sucursal, TPV, ImporteTPV, "
              "RegistrosTPV, Unegocio, Tipo, Tabla, Transmision, PDV_ORG, Registros, Importe) "
              "VALUES (?, ?, ?, ?, 0, 0, ?, 'E', ?, ?, ?, ?, ?)",
              v, &n))
        return Resultado::Falla(
            kRutina, "No se pudo grabar el control local de la transmisión de " + etiqueta + ".");
    }
    DoEvents();
    {
      char hoy[16];
      std::snprintf(hoy, sizeof hoy, "%04d-%02d-%02d", ahora.anio, ahora.mes, ahora.dia);
      Recordset rs = central.gCnn.Execute(
          "SELECT * FROM MV_TRANSMISIONESCTROL WHERE IDCLIENTE = " + q(codCliente) +
          " AND LTRIM(TPV) = " + q(tpv) + " AND CODIGO = " + q(etiqueta) +
          " AND FECHA = " + q(hoy) + " AND SUCURSAL = " + q(sucursal) +
          " AND Idsincro = " + std::to_string(nroSincro));
      if (rs.State() == ad::StateOpen && !rs.Eof() && aviso_) {
        const long long centralCuenta =
            rs("Registros").Value().IsNull() ? 0 : rs("Registros").Value().ComoEntero();
        aviso_->ActualizarInfo(indiceAviso, etiqueta, "", registros < centralCuenta ? "3" : "2");
      }
    }
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
}
