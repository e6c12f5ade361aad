/*
 * Answers from the context's connection when it is open, and otherwise opens only gDBCentral(),
 * because that is the one instance ConectaBaseRemota connects, whatever the context holds.
 */
#include "session/conexion_central.h"

#include "data/db_dll.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"

bool ConectaCentral(const Contexto& ctx) {
  if (ctx.dbCentral == nullptr) return false;
  if (ctx.dbCentral->gCnn.State() == ad::StateOpen) return true;
  if (ctx.dbCentral != &gDBCentral()) return false;
  std::string s = gServidorCentral, b = gBaseCentral, u = gUsuarioCentral, p = gPasswordCentral;
  return ModGlobal::ConectaBaseRemota(s, b, u, p, "", "") &&
         ctx.dbCentral->gCnn.State() == ad::StateOpen;
}
