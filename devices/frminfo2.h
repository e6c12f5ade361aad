// FrmInfo2 ("Información del Sistema"): the activity monitor. The upper part
// tells the program's version, the server and database of the main
// connection, the database's size, the server's version and edition, the
// computer and the signed-in user. The lower part, shown while "&Ver
// Actividad Actual" is ticked, is a live log: Aviso hands it a message,
// which moves the progress line, adds a time-stamped line to the list (main
// messages only) and is appended to "ControlTimer.log" in the program folder
// (the file is opened by the first logged message and closed with the
// window). While the box is unticked messages are neither shown nor logged,
// though the progress line's step still advances.
//
// ZorbCloud gives the server facts; on a server without them (the embedded
// engine answers what it can) the fields stay empty. Nothing here reports
// an error: a step that fails is skipped.
#pragma once

#include <fstream>
#include <string>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class ZorbCloud {
 public:
  // SERVERPROPERTY product version, edition and machine name of `db`; the
  // texts keep their values when no row comes back.
  static void DatosServidorSQL(DB_Dll& db, std::string& SqlVersion, std::string& SqlEdition,
                               std::string& SqlMachinName);
  // The database size as the server writes it (sp_spaceused's DATABASE_SIZE);
  // on the embedded engine the size of its pages. Unchanged when unknown.
  static void TamanioBaseDatos(DB_Dll& db, std::string& Tamanio);
};

class FrmInfo2 : public Formulario {
 public:
  static constexpr int kAltoSinActividad = 2385;
  static constexpr int kAltoConActividad = 6240;
  static constexpr const char* kArchivoLog = "ControlTimer.log";

  FrmInfo2(const Contexto& ctx, const Servicios& srv);
  ~FrmInfo2() override;

  // One activity message; a secondary one only moves the progress line.
  void Aviso(const std::string& Mensaje, bool Secundario);
  // Heights and the activity flag after the check box.
  void AjustaPantalla();

  bool Actividad() const { return actividad_; }
  int Paso() const { return paso_; }
  // The information text of the upper part.
  std::string TextoInformacion() const;

 private:
  void Construye();
  void Abre();
  void Registra(const std::string& linea);

  const Contexto& ctx_;
  bool actividad_ = false;
  int paso_ = 0;
  std::ofstream log_;
  bool logAbierto_ = false;
};
