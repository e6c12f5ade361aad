#include "sync/recepcion_maestros.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "data/db_dll.h"
#include "data/fecha_sql.h"
#include "data/red/cliente_ftp.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "session/conexion_central.h"
#include "session/contexto.h"
#include "sync/aviso_sincronizacion.h"
#include "sync/carga_tabla.h"
#include "sync/configuracion_sync.h"
#include "sync/control_transmision.h"
#include "sync/escritor_archivo.h"
#include "sync/paquete_tablas.h"
#include "sync/tablas_maestras.h"

namespace fs = std::filesystem;
using ArchivosRecepcion::Variante;

namespace {

std::atomic<bool> gEnCurso{false};

// The reception's hold on the work folder: one in this program (the flag) and
// one among programs (an advisory lock on a file of the folder).
class Turno {
 public:
  explicit Turno(const std::string& carpeta) {
    bool libre = false;
    if (!gEnCurso.compare_exchange_strong(libre, true)) return;
    propio_ = true;
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    fd_ = ::open((ArchivosRecepcion::ConBarra(carpeta) + ".recepcion.bloqueo").c_str(),
                 O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) tomado_ = true;
  }
  ~Turno() {
    if (fd_ >= 0) ::close(fd_);
    if (propio_) gEnCurso = false;
  }
  bool Tomado() const { return tomado_; }

 private:
  bool propio_ = false, tomado_ = false;
  int fd_ = -1;
};

std::string Tabla(std::string_view t) { return std::string(t); }

}  // namespace

bool RecepcionMaestros::EnCurso() { return gEnCurso; }

RecepcionMaestros::RecepcionMaestros(Contexto& ctx, Servicios& srv, AvisoSincronizacion* aviso)
    : ctx_(ctx), srv_(srv), aviso_(aviso) {
  carpeta_ = (fs::path(ctx.carpetaPrograma.empty() ? "." : ctx.carpetaPrograma) /
              "RECIBIR_AUTO_MAESTROSMANUAL")
                 .string();
}

Resultado RecepcionMaestros::InsertarMaestros(const std::string& ruta, int64_t idEnvio,
                                              const std::string& codCliente,
                                              const std::string& archivoElegido) {
  return Recibe(Variante::Primera, ruta, idEnvio, codCliente, archivoElegido);
}

Resultado RecepcionMaestros::InsertarMaestros2(const std::string& ruta, int64_t idEnvio,
                                               const std::string& codCliente) {
  return Recibe(Variante::Segunda, ruta, idEnvio, codCliente, {});
}

Resultado RecepcionMaestros::Recibe(Variante v, const std::string& ruta, int64_t idEnvio,
                                    const std::string& codCliente, const std::string& elegido) {
  const char* rutina = v == Variante::Primera ? "InsertarMaestros" : "InsertarMaestros2";
  avisos_.clear();
  cargadas_.clear();
  faltantes_.clear();
  log_.clear();
  Turno turno(carpeta_);
  if (!turno.Tomado())
    return Resultado::Falla(rutina,
                            "Ya hay una recepción de maestros en curso. Espere a que termine.");

  DB_Dll& db = ctx_.Db();
  DB_Dll* estadisticas = ConfiguracionSync::BaseDeAjustesFtp(ctx_);
  const bool porArchivo = v == Variante::Primera && !elegido.empty();
  const std::string w = ArchivosRecepcion::ConBarra(carpeta_);
  const fs::path carpeta(carpeta_);
  std::error_code ec;

  // 1. Clean-up of the previous reception.
  if (const fs::path t = PaqueteTablas::BuscaSinCaso(carpeta, "TABLAS_AUTO"); !t.empty()) {
    fs::remove_all(t, ec);
    if (ec)
      return Resultado::Falla(
          rutina, "No se pudo borrar la carpeta " + t.string() + " de la recepción anterior.");
  }
  for (const char* n :
       {"TABLAS.RAR", "TABLAS.RAR.parcial", "Comandos.txt", "Insertar.sql", "Descargar.cmd"})
    if (const fs::path a = PaqueteTablas::BuscaSinCaso(carpeta, n); !a.empty()) fs::remove(a, ec);
  fs::create_directories(carpeta, ec);
  if (!fs::is_directory(carpeta))
    return Resultado::Falla(rutina, "No se pudo crear la carpeta de recepción " + carpeta_ + ".");

  // 2. The record files.
  ArchivosRecepcion::Datos d;
  d.carpetaTrabajo = carpeta_;
  d.servidor = db.gServidor;
  d.base = db.gDBName.empty() ? db.gCnn.DefaultDatabase() : db.gDBName;
  d.base = fs::path(d.base).stem().string();
  std::string version, edicion, maquina;
  // A failed question: retry asks again, ignore goes on without a version,
  // any other answer leaves the reception.
  for (;;) {
    const Resultado r = EscritorArchivo::DatosVersionSQL(db, version, edicion, maquina);
    if (r) break;
    const int respuesta = gUtil().TratamientoError(r.Error());
    if (respuesta == msg::Retry) continue;
    if (respuesta == msg::Ignore) break;
    return r;
  }
  if (const std::string vs = ConfiguracionSync::Valor(&db, "VersionSQL");
      !ConfiguracionSync::Recorta(vs).empty())
    version = vs;
  d.herramienta = ArchivosRecepcion::HerramientaSql(version);
  const PartesFecha ahora = FechaSql::Ahora();
  d.sello = ArchivosRecepcion::Sello(ahora);
  d.nombreLog = "Insertar_" + d.sello + ".LOG";
  for (int n = 2; fs::exists(w + d.nombreLog); ++n)
    d.nombreLog = "Insertar_" + d.sello + "_" + std::to_string(n) + ".LOG";
  log_ = w + d.nombreLog;
  d.porArchivo = porArchivo;
  d.archivoElegido = elegido;
  const std::string ftpServidor = ConfiguracionSync::Recortado(estadisticas, "FTP_SERVER");
  const std::string ftpUsuario = ConfiguracionSync::Recortado(estadisticas, "FTP_USER");
  d.ftpServidor = ftpServidor;
  d.ftpUsuario = ftpUsuario;
  d.codCliente = codCliente;
  d.ruta = ruta;
  if (auto r = EscritorArchivo::CrearArchivo(w + "Descargar.cmd",
                                             ArchivosRecepcion::LineasDescargar(d, v));
      !r)
    return r;
  if (!porArchivo)
    if (auto r = EscritorArchivo::CrearArchivo(w + "Comandos.txt",
                                               ArchivosRecepcion::LineasComandos(d, v));
        !r)
      return r;
  if (auto r = EscritorArchivo::CrearArchivo(w + "Insertar.sql",
                                             ArchivosRecepcion::LineasInsertar(d, v));
      !r)
    return r;
  auto anota = [&](const std::string& linea, bool nuevo = false) {
    (void)EscritorArchivo::CrearArchivo(log_, linea, nuevo);
  };
  anota("Recepción de maestros " + FechaSql::Iso(ahora) +
            (porArchivo ? " desde " + elegido : " por FTP del cliente " + codCliente),
        true);
  auto falla = [&](const std::string& paso, const Resultado& r) {
    anota(paso + ": " + r.Descripcion());
    return Resultado::Falla(
        rutina, paso + ": " + r.Descripcion() + " El paquete no se marcó como recibido.");
  };

  // 3. The package.
  fs::path paquete;
  if (porArchivo) {
    paquete = elegido;
  } else {
    DestinoFtp destino =
        DestinoFtp::Desde(ftpServidor, ftpUsuario,
                          gUtil().Decodifica(ConfiguracionSync::Valor(estadisticas, "FTP_PASS")));
    destino.segundosConexion = segConexion_;
    destino.segundosSinDatos = segSinDatos_;
    std::vector<std::string> carpetas = {"Clientes", ConfiguracionSync::Recorta(codCliente)};
    if (v == Variante::Segunda) carpetas.push_back(ConfiguracionSync::Recorta(ruta));
    // A package larger than what it may expand to is no package of ours:
    // its download stops at that bound and leaves nothing on the disk.
    const uint64_t maximo = PaqueteTablas::LimitesDeAjustes(&db).bytes;
    destino.maximoDescarga =
        maximo > static_cast<uint64_t>(INT64_MAX) ? 0 : static_cast<int64_t>(maximo);
    paquete = carpeta / "TABLAS.RAR";
    DoEvents();
    if (auto r = ClienteFtp(destino).Descarga(carpetas, "TABLAS.RAR", paquete.string()); !r) {
      if (r.Error().Number == ClienteFtp::kExcedeMaximo)
        r = Resultado::Falla(rutina,
                             "El paquete TABLAS.RAR del servidor FTP pesa más de " +
                                 std::to_string(maximo / (1024 * 1024)) +
                                 " MB (ajuste PAQUETE_MAXMB): no se descargó.",
                             r.Error().Number);
      return falla("No se pudo descargar el paquete", r);
    }
  }

  // 4. Unpacking.
  DoEvents();
  if (auto r = PaqueteTablas::Desempaqueta(paquete, carpeta, nullptr,
                                           PaqueteTablas::LimitesDeAjustes(&db));
      !r)
    return falla("No se pudo desempaquetar el paquete", r);
  const fs::path tablas = PaqueteTablas::BuscaSinCaso(carpeta, "TABLAS_AUTO");
  std::vector<std::pair<const TablasMaestras::ArchivoTabla*, fs::path>> presentes;
  for (const auto& a : TablasMaestras::kOrdenCarga)
    if (fs::path f = PaqueteTablas::BuscaSinCaso(tablas, a.archivo);
        !f.empty() && fs::is_regular_file(f))
      presentes.emplace_back(&a, f);
  if (presentes.empty())
    return falla(
        "No se pudo desempaquetar el paquete",
        Resultado::Falla(
            rutina, "El paquete no trae los archivos de las tablas en su carpeta TABLAS_AUTO."));

  // 5. Every file is read and checked first, so a malformed package changes no table.
  for (const auto& [a, f] : presentes) {
    DoEvents();
    if (auto r = CargaTabla::Comprueba(db.gCnn, Tabla(a->tabla), f); !r) {
      anota(std::string(a->etiqueta) + " INCORRECTO.");
      return falla("El paquete trae un archivo que no se puede cargar y no se cargó ninguna tabla",
                   r);
    }
  }
  // Then the loads, one transaction per table.
  std::vector<std::string> fallidas;
  for (const auto& a : TablasMaestras::kOrdenCarga) {
    const std::string etiqueta(a.etiqueta);
    auto it = std::find_if(presentes.begin(), presentes.end(),
                           [&](const auto& p) { return p.first == &a; });
    if (it == presentes.end()) {
      anota("NO");
      faltantes_.push_back(std::string(a.archivo));
      avisos_.push_back("El paquete no trae " + std::string(a.archivo) + ": la tabla " +
                        Tabla(a.tabla) + " conserva sus filas.");
      continue;
    }
    DoEvents();
    long long filas = 0;
    if (auto r = CargaTabla::Carga(db.gCnn, Tabla(a.tabla), it->second, &filas); !r) {
      anota(etiqueta + " INCORRECTO.");
      anota("    " + r.Descripcion());
      fallidas.push_back(r.Descripcion());
      continue;
    }
    anota(etiqueta + " CORRECTO.");
    anota("    " + std::to_string(filas) + " filas.");
    cargadas_.push_back(Tabla(a.tabla));
  }
  if (!fallidas.empty()) {
    std::string texto =
        fallidas.size() == 1
            ? "No se pudo cargar una tabla del paquete: "
            : "No se pudieron cargar " + std::to_string(fallidas.size()) + " tablas del paquete: ";
    for (size_t i = 0; i < fallidas.size(); ++i) texto += (i ? " " : "") + fallidas[i];
    return Resultado::Falla(rutina, texto + " El paquete no se marcó como recibido.");
  }

  // 6. Central server: the mark and the records.
  const bool conectado = ConectaCentral(ctx_);
  if (!conectado) {
    anota("Sin conexión con el servidor central.");
    if (porArchivo) return Resultado::Ok();
    return Resultado::Falla(rutina,
                            "Las tablas se cargaron, pero no se pudo conectar con el servidor "
                            "central: el paquete sigue pendiente y se ofrecerá otra vez.");
  }
  std::vector<std::string> problemas;
  if (!porArchivo) {
    DB_Dll& central = *ctx_.dbCentral;
    const std::string sql = "exec sp_ActualizaControl " + DB_Dll::SQLValue(codCliente) +
                            ",'TABLAS.RAR'," + std::to_string(idEnvio) + "," +
                            DB_Dll::SQLValue(ruta) + ",0,'','',0,'M'";
    if (!central.EjecutaConsultaSQL(sql) || central.gCnn.Errors.Count() > 0) {
      const std::string d2 = central.gCnn.Errors.Count() > 0
                                 ? central.gCnn.Errors(0).Description
                                 : central.ErrorUltimaEjecucion().Description;
      anota("El servidor central no marcó el paquete: " + d2);
      problemas.push_back("El servidor central no marcó el paquete como recibido: " + d2);
    }
  }
  std::string codigoTPV = ConfiguracionSync::Valor(&db, "TPV_CODIGO");
  ControlTransmision control(ctx_, srv_, aviso_);
  int indice = 0;
  for (const auto& a : TablasMaestras::kOrdenRegistro) {
    const bool cargada = std::any_of(cargadas_.begin(), cargadas_.end(), [&](const std::string& t) {
      return IgualesSinCaso(t, a.tabla);
    });
    if (!cargada) continue;
    std::string nombre(a.tabla), etiqueta = "E";
    if (auto r = control.RegistraControlTransmision(codCliente, codigoTPV, nombre, etiqueta, 0,
                                                    false, true, indice, true, 0);
        !r) {
      anota(r.Descripcion());
      if (problemas.empty() || problemas.back() != r.Descripcion())
        problemas.push_back(r.Descripcion());
    }
    ++indice;
  }
  if (aviso_) aviso_->Titulo("Recepción Finalizada");
  if (!problemas.empty()) {
    std::string texto;
    for (const std::string& p : problemas) texto += (texto.empty() ? "" : " ") + p;
    return Resultado::Falla(rutina, "Las tablas se cargaron. " + texto);
  }
  return Resultado::Ok();
}
