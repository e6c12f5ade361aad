// Connection texts of the system turned into ODBC connection strings.
//
// The system opens its server connections with ADO texts such as
//   PROVIDER=SQLOLEDB;Server=SERVIDOR\SQLEXPRESS;Database =PDV;UId=pdv;Pwd=secreto;
// and the ODBC backend reaches the same server through unixODBC. The rules:
//
// 1. A text that names its ODBC source itself (a "DSN", "FileDSN" or "Driver"
//    key) is used as is, without its "Provider" pair; ADO's ODBC provider
//    with only a data source ("Provider=MSDASQL;Data Source=x") becomes "DSN=x".
//    A user or password given apart from the text (ParametrosConexion's
//    usuario and clave, set by Connection::Open's arguments) is added as
//    UID and PWD when the text has none.
// 2. SQL Server providers ("SQLOLEDB", "SQLNCLI...", "MSOLEDBSQL...", "SQL Server")
//    go through FreeTDS's driver:
//      Driver=FreeTDS;Server=<host or host\instance>[;Port=<n>];Database=<db>;
//      UID=<user>;PWD=<password>;ClientCharset=UTF-8;
//    - Server comes from "Server" or, failing it, "Data Source" (the server
//      for SQL Server's providers); "tcp:" in front is dropped; "host,1433"
//      gives Server=host and Port=1433; "(local)", "." and "(localhost)"
//      mean "localhost" (also before "\instance").
//    - Database from "Database" or "Initial Catalog"; user from "UId" or
//      "User Id"; password from "Pwd" or "Password". An empty user asks for
//      no log-in pair; "Integrated Security=SSPI" or "Trusted_Connection=yes"
//      give Trusted_Connection=Yes (Kerberos in FreeTDS).
//    - FreeTDS's own keys pass: "Port", "TDS_Version", "ClientCharset" (which
//      replaces UTF-8: the data layer holds UTF-8 texts), "Encryption",
//      "Language"; ADO's "Application Name" becomes APP, "Workstation ID" WSID,
//      "Current Language" Language. Other ADO keys ("Persist Security Info",
//      "Packet Size" ...) mean nothing to ODBC and are dropped.
// 3. Oracle providers ("OraOLEDB.Oracle...", "MSDAORA...") go through the
//    driver registered as "Oracle" in odbcinst.ini:
//      Driver=Oracle;DBQ=<Data Source>;UID=<User Id>;PWD=<Password>;
// 4. Anything else (SQLite, Jet) is not an ODBC text: Acepta() is false.
//
// "Connect Timeout" (or "Connection Timeout") is not part of the
// ODBC string: it gives the log-in time-out, 15 seconds when absent, as ADO's.
// Values holding ";", braces or blanks at an end are written in braces, with
// "}" doubled, so a password is passed whole whatever it holds.
//
// Secrets: the string holds the password. It is handed to the driver and
// wiped; Oculta() gives the form that may be shown or logged.
#pragma once

#include <string>
#include <string_view>

#include "data/backend.h"

struct DestinoOdbc {
  std::string cadena;       // the ODBC connection string (holds the password)
  bool sqlServer = false;   // known to be SQL Server before connecting (rule 2)
  int tiempoConexion = 15;  // log-in time-out in seconds
};

class ConexionOdbc {
 public:
  // True for the texts of rules 1 to 3.
  static bool Acepta(const ParametrosConexion& p);
  // The ODBC string of a text that Acepta() takes; an empty string otherwise.
  static DestinoOdbc Traducir(const ParametrosConexion& p);
  // An ODBC string with the value of every PWD / Password pair replaced by "***".
  static std::string Oculta(std::string_view cadena);
  // "Clave=Valor;", the value braced when ODBC needs it (see above).
  static std::string Par(std::string_view clave, std::string_view valor);
};
