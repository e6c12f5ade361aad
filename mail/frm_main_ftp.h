// frmMainFTP: the interactive FTP window. The operator connects with a
// server ("host" or "host:port"), user and password, sees the current
// remote folder and its entries ("..", folders, files with size, last change
// and attributes), moves through folders (typing a path and Enter, or double
// clicking), uploads, downloads, renames and deletes files, makes and
// removes folders, and chooses active or passive connections and binary or
// ASCII transfers. Encryption is required unless "Permitir FTP sin cifrar"
// is ticked. The last server and user are remembered per user of the
// computer; the password only scrambled, in a file readable by its owner.
#pragma once

#include <string>

#include "mail/cftp.h"
#include "platform/forms/formulario.h"
#include "session/contexto.h"

class frmMainFTP : public Formulario {
 public:
  frmMainFTP(Contexto ctx, Servicios srv);

  cFTP mFTP;

  void cmdConnect_Click();
  void cmdDisconnect_Click();
  void ListaDirectorio();
  void lv_DblClick();
  void cmdDownload_Click();
  void cmdUpload_Click();
  void cmdRename_Click();
  void cmdDelete_Click();
  void cmdCreateDir_Click();
  void TxtDir_Enter();

  // The selected row's name ("" none) and whether it is a folder.
  std::string Seleccionado(bool* carpeta = nullptr) const;
  void Selecciona(const std::string& nombre);
  // The attributes column of an entry: nine cells " A " / " - "...
  static std::string Atributos(const cDirItem& i);
  // The settings file of the window (per computer user).
  std::string ArchivoAjustes() const;

 private:
  Prompter& Prompt() const;
  void LeeAjustes();
  void GrabaAjustes();
  void Progreso(int64_t actual, int64_t total);

  Contexto ctx_;
  Servicios srv_;
};
