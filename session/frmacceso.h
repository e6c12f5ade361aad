// frmAcceso: the connection dialog ("Control de Acceso"), a form model.
//
// The operator types or picks the connection values of the main database:
// user, password, database, server and platform (SQL Server or ORACLE).
// DB_Dll::OpenServerADODB shows it modally through the session's services
// (Pide, installed by ModGlobal::InstalaServiciosSesion): its own values go
// into the boxes first and are read back when `Aceptar` is true. Beside the boxes
// the list "Conexiones registradas" shows the entries of the connection list
// "BASES.TXT" (lbm_common.h); picking one fills the server, database and port
// boxes and empties user and password, which the operator always types.
// "Registrar" tests the typed connection and appends it to the list;
// "Crear Acceso Directo" puts a launcher of the program on the desktop.
//
// Hints: a box that is empty, holds only blanks or holds its hint
// ("ingrese el nombre de la base de datos" ...) shows the hint as its text,
// in colour 2, selected, so that typing replaces it (MensajeInicial, at load,
// when the database, server or password box changes and when the user box
// takes the focus). The hint is the box's content: a box accepted while it
// shows its hint passes the hint on. Sugerencia() gives the hint of a box;
// the tool tips stay the boxes' own ("Ingrese el nombre de usuario" ...).
//
// "Registrar" first tries the connection with the database's name, in
// capitals, as user and password, then (when that fails) opens it the regular
// way with the typed user and password. Both work on the main connection
// itself (the dialog is shown while that connection is being opened):
// whatever it had open is closed, the regular way leaves the typed values in
// it, and a registration ends with it closed.
#pragma once

#include <string>
#include <string_view>

#include "data/servicios_sesion.h"
#include "platform/forms/formulario.h"

class DB_Dll;

class frmAcceso : public Formulario {
 public:
  // The dialog of the session's main connection (gDB).
  frmAcceso();
  // The dialog of the main connection `principal`.
  explicit frmAcceso(DB_Dll& principal);

  // True when the dialog was closed with "Aceptar", false with "Cancelar".
  bool Aceptar = false;

  // Shows the dialog modally with `datos` in its boxes; on "Aceptar" writes
  // the typed values back and answers true.
  static bool Pide(DatosConexion& datos);

  // Runs a command line (program and arguments separated by blanks, "..."
  // keeping blanks) and waits for it, letting window events run. False with
  // "Error al ejecutar el comando" in `Error` when it could not be started.
  bool EjecutarCmdRegDB(std::string& LineaComando, std::string& Error);
  // Fills the list from the connection list and selects the first entry
  // (which applies it to the boxes).
  void llenarlist();
  // Finds the first entry named `Nombre` (trimmed, exact) and keeps its fields.
  void DatosBase(std::string& Nombre);
  // True when a connection with these values opens, tried on the main
  // connection (closed first when its open flag is set, and closed again).
  bool ExisteBaseDeDatos(std::string& Servidor, std::string& Base, std::string& Usuario,
                         std::string& Clave, std::string& Proveedor);
  // Applies the selected list entry to the boxes.
  void AsignarDatosBase();
  // A box that is empty, holds only blanks or holds its hint gets its hint
  // as its text, in colour 2, selected whole.
  void MensajeInicial(Control& Caja);

  // The hint a box offers while it is empty ("" for other controls).
  static std::string Sugerencia(std::string_view caja);
  // The connection list's path: the program folder + "BASES.TXT".
  static std::string RutaLista();

  // What the last look-up found (empty when nothing).
  const std::string& ServidorEncontrado() const { return servidor_; }
  const std::string& BaseEncontrada() const { return base_; }
  const std::string& PuertoRecordado() const { return puerto_; }

  // The buttons' actions, also reachable by clicking them.
  void Registrar();
  void CrearAccesoDirecto();

 private:
  DB_Dll& principal_;
  std::string servidor_, base_, tercero_, cuarto_;
  std::string puerto_;
};
