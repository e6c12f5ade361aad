#include "voucher/lector_conexion.h"

#include "data/connection.h"
#include "data/recordset.h"

LectorFilas LectorDeConexion(Connection& cnn) {
  return [&cnn](const std::string& sentencia) -> std::optional<FilaDatos> {
    Recordset rs;
    rs.Open(sentencia, cnn, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateOpen || rs.Eof()) return std::nullopt;
    FilaDatos fila;
    for (long i = 0; i < rs.FieldCount(); ++i) fila.Agrega(rs(i).Name(), rs(i).Value());
    return fila;
  };
}
