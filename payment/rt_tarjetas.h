// Rt_Tarjetas: card issuers. A card read by the magnetic-card reader (which
// types the stripe into the payment code box) is told by its issuer: the
// first digits of the card number, kept as prefixes (EMISOR) of the table
// TA_TARJETAS, each with the card account (CUENTA, a code of MA_CUENTAS)
// that payments by that issuer go to.
//
// Stripe texts: the reader types the stripe as keystrokes, with its line
// ends, and on a Spanish keyboard its characters come out as that layout
// gives them ("&" for "^", "ñ" for ";"). The issuer code is the first seven
// characters after the start characters ("%", the track-1 format letter "B"
// and "ñ", each dropped once). The issuer is the first stored one that
// begins with that code, or else with its head of six characters, five and
// so on down to one.
//
// The links are the shop's (IDCLIENTE: the setting FTP_CODIGOCTA of the
// statistics database). IntercambioTarjetas brings the shop's links from the
// central server when the sales screen opens and sends them back when it
// closes; a link changed here and not sent yet is marked PENDIENTE, and a
// download leaves it as it is.
#pragma once

#include <string>
#include <string_view>

#include "data/resultado.h"
#include "session/contexto.h"

class Rt_Tarjetas {
 public:
  // A text of fewer than seven characters identifies nothing (`Emisor` and
  // `Cuenta` are left as they are). Otherwise `Banda` comes back without its
  // line ends and start characters, `Emisor` is the issuer code and `Cuenta`
  // the account of the issuer found (empty when none), and `Codigo` that
  // account's short code (CODIGOOPCIONAL). `Codigo` is empty when no issuer
  // or account is found. Reads gDB(); a failing query throws ErrorEjecucion
  // to the caller.
  static void IdentificaTarjetaPorBanda(std::string& Banda, std::string& Emisor,
                                        std::string& Cuenta, std::string& Codigo);
  // Records `Prefijo` (the first digits of a card number) as an issuer of
  // `Cuenta` for this shop, replacing its earlier link, in one transaction:
  // on a failure the old link stays. Marked to be sent to the central server.
  static Resultado RegistraEmisor(std::string_view Prefijo, std::string_view Cuenta);
  // Characters of an issuer code.
  static constexpr size_t kLargoEmisor = 7;
  // The shop's customer code on the central server (FTP_CODIGOCTA), trimmed.
  static std::string IdCliente();
};

// The exchange of the shop's links with the central server (ctx.dbCentral).
class IntercambioTarjetas {
 public:
  IntercambioTarjetas(const Contexto& ctx, const Servicios& srv);
  // The central's links of the shop into the local table: new ones added,
  // changed accounts taken, withdrawn ones (BAJA, or Null) removed; a local
  // link not sent yet is left alone. Fails when the central server cannot
  // be reached; each row is applied whole or not at all.
  Resultado Descarga();
  // The local links of the shop to the central server, as not withdrawn;
  // those sent are no longer pending. Fails when the central server cannot
  // be reached (nothing is sent, nothing changes locally).
  Resultado Sube();
  // Rows applied by the last exchange.
  int Aplicadas() const { return aplicadas_; }

 private:
  DB_Dll* Central() const;
  const Contexto& ctx_;
  int aplicadas_ = 0;
};
