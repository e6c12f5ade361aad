// Reception of a master-table package from the central server
// (FrmSincroPDV.InsertarMaestros and its second form InsertarMaestros2).
//
// One reception, in the work folder (by default RECIBIR_AUTO_MAESTROSMANUAL
// in the program folder):
//   1. clean up what the previous reception left (the table folder, the
//      package and the generated files; logs stay);
//   2. write the record files "Descargar.cmd", "Comandos.txt" (FTP only) and
//      "Insertar.sql" as the central side knows them (archivos_recepcion.h);
//   3. fetch "TABLAS.RAR" by FTP from Clientes/<customer>[/<route>], or take
//      the package the operator chose;
//   4. unpack it; the table files must lie in its folder "TABLAS_AUTO";
//   5. load each table file present into its table, one transaction per
//      table (carga_tabla.h), writing "<TAG> CORRECTO.", "<TAG> INCORRECTO."
//      or "NO" into the load log "Insertar_<stamp>.LOG" (a log never replaces
//      an earlier one);
//   6. when the fetch, the unpacking and every load succeeded, mark the
//      package received on the central server (sp_ActualizaControl, FTP
//      only), and record each loaded table (RegistraControlTransmision);
//   7. title the notice "Recepción Finalizada".
// A failed step leaves the package pending on the central server and comes
// back as the failure the operator reads, naming the step; a table whose
// file did not come keeps its rows and is told in Avisos().
// Only one reception runs at a time (in this program and, through a lock on
// the work folder, in any other on the same computer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/resultado.h"
#include "sync/archivos_recepcion.h"

struct Contexto;
struct Servicios;
class AvisoSincronizacion;

class RecepcionMaestros {
 public:
  RecepcionMaestros(Contexto& ctx, Servicios& srv, AvisoSincronizacion* aviso = nullptr);

  // The work folder (created when missing).
  void CarpetaTrabajo(std::string carpeta) { carpeta_ = std::move(carpeta); }
  const std::string& CarpetaTrabajo() const { return carpeta_; }
  // Timeouts of the FTP fetch, in seconds (tests shorten them).
  void TiemposFtp(long conexion, long sinDatos) {
    segConexion_ = conexion;
    segSinDatos_ = sinDatos;
  }

  // Receives one package. With `archivoElegido` not empty the package is that
  // file (the operator's choice) and the central server's pending list is
  // left alone; otherwise it is fetched by FTP.
  Resultado InsertarMaestros(const std::string& ruta, int64_t idEnvio, const std::string& codCliente,
                             const std::string& archivoElegido = {});
  // The second form: always by FTP, from Clientes/<customer>/<route>.
  Resultado InsertarMaestros2(const std::string& ruta, int64_t idEnvio,
                              const std::string& codCliente);

  // What the last reception told besides its result (tables that did not come).
  const std::vector<std::string>& Avisos() const { return avisos_; }
  // The table files the last package did not bring.
  const std::vector<std::string>& Faltantes() const { return faltantes_; }
  // The load log of the last reception ("" before the first).
  const std::string& ArchivoLog() const { return log_; }
  // The tables loaded by the last reception, in load order.
  const std::vector<std::string>& TablasCargadas() const { return cargadas_; }
  // Whether a reception is running now.
  static bool EnCurso();

 private:
  Resultado Recibe(ArchivosRecepcion::Variante v, const std::string& ruta, int64_t idEnvio,
                   const std::string& codCliente, const std::string& archivoElegido);

  Contexto& ctx_;
  Servicios& srv_;
  AvisoSincronizacion* aviso_;
  std::string carpeta_;
  long segConexion_ = 20, segSinDatos_ = 60;
  std::vector<std::string> avisos_;
  std::vector<std::string> cargadas_;
  std::vector<std::string> faltantes_;
  std::string log_;
};
