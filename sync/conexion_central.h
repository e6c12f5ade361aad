// The central server's connection of the session context, opened on demand.
#pragma once

struct Contexto;

// True when the context's central connection is open, opening it first when
// it is the session's own central instance and still closed (with the
// session's central coordinates). A context without a central connection
// answers false.
bool ConectaCentral(Contexto& ctx);
