/*
 * Runs a statement and hands back its first row as a copy that no longer depends on the recordset.
 */
#include "voucher/lector_conexion.h"

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "session/globales.h"

std::optional<FilaDatos> FilaActual(Recordset& rs) {
  // The state is tested first, so a closed recordset is never asked for Bof or Eof.
  if (rs.State() != ad::StateOpen || rs.Bof() || rs.Eof()) return std::nullopt;
  FilaDatos fila;
  for (long i = 0; i < rs.FieldCount(); ++i) fila.Agrega(rs(i).Name(), rs(i).Value());
  return fila;
}

LectorFilas LectorDeConexion(Connection& cnn) {
  // The connection is captured by reference and must outlive the returned reader.
  return [&cnn](const std::string& sentencia) -> std::optional<FilaDatos> {
    Recordset rs;
    rs.Open(sentencia, cnn, ad::OpenForwardOnly, ad::LockReadOnly);
    return FilaActual(rs);
  };
}

LectorFilas LectorDeSesion() {
  return [](const std::string& sentencia) -> std::optional<FilaDatos> {
    Recordset rs;
    gDB().AbrirRecordset(sentencia, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    auto fila = FilaActual(rs);
    gDB().CierraRecordset(rs);
    return fila;
  };
}
