// The central server's connection of the session context, opened on demand:
// one way for every subsystem that reads or writes on the central server
// (synchronisation, the card issuers' exchange).
#pragma once

struct Contexto;

// True when the context's central connection is open, opening it first when
// it is the session's own central instance and still closed (with the
// session's central coordinates). A context without a central connection
// answers false.
bool ConectaCentral(const Contexto& ctx);
