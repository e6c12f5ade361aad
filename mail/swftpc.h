// SWFTPc: the FTP job driver. A job is described by a command text of pairs
// "KEY=value;" or by a TrabajoFtp: download one remote file or a whole
// remote folder, upload one local file, a whole local folder or the files
// named in a command file, or delete one remote file. The driver connects
// with its own cFTP (passive, binary), makes the remote folder DIRWEB when it
// is missing, keeps the operator informed on a notice beside the task bar,
// reconnects and retries once an upload that fails in a folder or
// command-file job, and returns a failure flag (true: failed).
//
//   SWFTPc drv(ctx, srv);
//   bool fallo = drv.EjecutaComandoFTP(
//       "DOWNLOAD=NO;SERVER=ftp.casa.com.ar;PUERTO=21;USUARIO=pdv;PASSWORD=...;"
//       "ARCHIVO=ComandosI.txt;DIRWEB=docs/2024;DIRDESTINO=/var/pdv/;");
//
// Keys: DOWNLOAD ("SI", "NO", "BORRAR"), SERVER, PUERTO ("21" when empty),
// USUARIO, PASSWORD, ARCHIVO ("TODOS", "ComandosI.txt" or one file name),
// DIRWEB ("/" when empty), DIRDESTINO (local folder), PROXY, PROXYPASS, and
// SINCIFRADO ("SI": plain FTP is allowed for this server; otherwise the
// session must be encrypted). Each key is found by its whole name, in any
// case, as the name of a pair: never inside another key's name or inside a
// value. A value runs to the next ";" (the last pair may end the text).
//
// Callers that hold a password pass a TrabajoFtp (EjecutaTrabajo): no
// password is written into a text or file for them.
//
// The result: a command-file upload fails unless every named file was
// uploaded; a single upload, download or delete fails when it failed; a
// folder job fails when any of its files failed; a job that cannot connect
// fails. A blank command text opens the FTP window (modally) and returns true.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class cFTP;

struct TrabajoFtp {
  std::string descarga, servidor, usuario, clave, puerto, archivo, dirWeb, dirDestino, proxy,
      proxyPass;
  bool sinCifrado = false;
};

// The notice of a job: caption, LblTitulo, LblInfo and the progress bar pb.
class FrmNotificacionRecepcioon : public Formulario {
 public:
  FrmNotificacionRecepcioon();
};

class SWFTPc {
 public:
  SWFTPc(Contexto ctx, Servicios srv);
  ~SWFTPc();

  bool EjecutaComandoFTP(const std::string& comando);
  bool EjecutaTrabajo(TrabajoFtp t);

  // The value of `clave` in the command text ("" when no pair names it).
  static std::string LeeClave(const std::string& comando, const std::string& clave);
  static TrabajoFtp LeeComando(const std::string& comando);

  // The server tried when the job's server does not answer ("" none: the
  // setting "FTP_SERVIDOR_ALTERNATIVO").
  std::string servidorAlternativo;
  // Seconds to reach the server and without data during a transfer.
  long segundosConexion = 20, segundosSinDatos = 60;

  // What the notice showed, in order (caption, title, info), for the record.
  const std::vector<std::string>& Avisos() const { return avisos_; }
  FrmNotificacionRecepcioon& Aviso() { return aviso_; }

 private:
  bool Conecta(cFTP& f, TrabajoFtp& t);
  void Muestra(const std::string& caption, const std::string& titulo, const std::string& info);
  // One upload, and after a failure one reconnection and one retry; the
  // command-file job shows the retry and its success on the notice.
  bool SubeConReintento(cFTP& f, TrabajoFtp& t, const std::string& nombre,
                        const std::string& titulo, bool muestraReintento);
  int Pregunta(const std::string& error, const TrabajoFtp& t, const std::string& linea);

  Contexto ctx_;
  Servicios srv_;
  FrmNotificacionRecepcioon aviso_;
  std::vector<std::string> avisos_;
  bool mostrado_ = false;
};
