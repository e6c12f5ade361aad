// The files a reception of master tables leaves in its work folder as the
// record of what it did: the command file "Descargar.cmd", the FTP command
// file "Comandos.txt" and the load script "Insertar.sql", line by line.
//
// The reception does the work itself (the fetch, the unpacking and the load,
// see recepcion_maestros.h); these files keep the commands an operator of
// the central side knows, so a reception can be read and repeated by hand.
// Secrets are left out: the "user" line of the FTP commands carries the user
// name only (the FTP client asks for the password), and the load line gives
// the SQL tool its login without a password.
//
// Two forms exist, one per reception procedure: the first (Variante::Primera)
// fetches from the customer's folder and its script tests each file before
// it opens a transaction; the second (Variante::Segunda) fetches from the
// point of sale's folder inside the customer's, begins its FTP commands with
// a bare "ftp " line and opens each block's transaction before the test.
#pragma once

#include <string>
#include <vector>

#include "data/fecha_sql.h"

namespace ArchivosRecepcion {

enum class Variante { Primera, Segunda };

struct Datos {
  std::string carpetaTrabajo;   // the work folder, with or without a closing separator
  std::string servidor;         // server of the local connection
  std::string base;             // database name of the local connection
  std::string herramienta;      // "OSQL.EXE" or "SQLcmd.EXE"
  std::string sello;            // stamp of the load log's name
  bool porArchivo = false;      // a package chosen on disk instead of the FTP fetch
  std::string archivoElegido;   // that package's path
  std::string ftpServidor, ftpUsuario;
  std::string codCliente;       // customer's folder on the FTP server
  std::string ruta;             // point of sale's folder (second form)
  std::string nombreLog;        // the load log's file name (Insertar_<stamp>.LOG unless taken)
};

// The folder closed by one separator ("/" on this system).
std::string ConBarra(const std::string& carpeta);
// The folder without a closing separator.
std::string SinBarra(const std::string& carpeta);

// Year, month, hour, minute and second without leading zeros, joined by "_".
std::string Sello(const PartesFecha& p);
// "OSQL.EXE" when the version begins "8." (any case), else "SQLcmd.EXE".
std::string HerramientaSql(const std::string& version);

std::vector<std::string> LineasDescargar(const Datos& d, Variante v);
std::vector<std::string> LineasComandos(const Datos& d, Variante v);
std::vector<std::string> LineasInsertar(const Datos& d, Variante v);
// "ALTER TABLE <t> DROP CONSTRAINT <k>" for the sixteen keys, in order.
std::vector<std::string> SentenciasClavesForaneas();

}  // namespace ArchivosRecepcion
