// ModGruposEmp: the group copy of master rows. After a master row was stored
// here, ReplicaEnEmpresasGrupo writes the same row (or its deletion) into the
// database of every active point of sale of the group (V_TA_TPV rows with
// INTERNET = 0 and BAJA = 0, in CODIGO order, skipping those whose exception
// flag covers the table's group) and then, when the settings switch it on,
// into the group server's database. Row by row, statement by statement, each
// statement committing on its target; a target that cannot be reached or
// refuses a statement is told to the operator and the copy goes on.
//
// Values reach the targets' SQL through the data layer's quoting: texts
// keep their apostrophes (doubled), numbers are written with ".", dates as
// ISO literals. A call without key values and without a condition is
// refused (it would write every row of the table). Each target connects with
// its own credentials: a point of sale's V_TA_TPV user and password
// (scrambled in the table), the group server's GRP_User and GRP_Password
// (empty by default).
#pragma once

#include <array>
#include <string>

#include "data/resultado.h"

struct Contexto;
struct Servicios;
class DB_Dll;

class ModGruposEmp {
 public:
  ModGruposEmp(Contexto& ctx, Servicios& srv);

  // `operacion` 1 or 2 copies the row selected by the key values `valores`
  // (SQL literals in the order of the table's key columns; an empty one is
  // left out) and `condicion`; 3 deletes it; any other value connects and
  // writes nothing.
  Resultado ReplicaEnEmpresasGrupo(std::string& tabla, int operacion,
                                   const std::array<std::string, 6>& valores,
                                   const std::string& condicion = {});

  // Whether the table goes to the group server (settings GRP_Deshabilitado and GRP_Tablas).
  static bool TablaReplicable(DB_Dll& db, const std::string& tabla);
  // The key columns of a table (up to eight; empty where it has fewer).
  static std::array<std::string, 8> CamposClaveTabla(const std::string& tabla);
  // The columns of `tabla` as `db`'s schema lists them, without the names in
  // `excluidas` (any case), joined by ","; bracketed with `corchetes`.
  // `tiposDatos` receives their ADO type numbers joined by ",".
  static std::string VerificaCampos(DB_Dll& db, const std::string& tabla,
                                    const std::array<std::string, 5>& excluidas, bool corchetes,
                                    std::string& tiposDatos);

  // The condition text of a copy (" WHERE k1 = v1 AND k2 = v2"...).
  static std::string Condicion(const std::string& condicion, const std::array<std::string, 8>& campos,
                               const std::array<std::string, 6>& valores);

 private:
  struct Destino {
    std::string tipos, servidor, base, usuario, clave, descripcion;
    std::string codigo;  // the point of sale's CODIGO (empty for the group server)
  };
  // Copies to one target; false when it failed (already told).
  bool CopiaEnDestino(const Destino& d, const std::string& tabla, int operacion,
                      const std::array<std::string, 6>& valores, const std::string& condicion);

  Contexto& ctx_;
  Servicios& srv_;
};
