// Rt_Tarjetas: card issuers. A card read by the magnetic-card reader (which
// types the stripe into the payment code box) is told by its issuer: the
// first digits of the card number, kept as prefixes (EMISOR) of the table
// TA_TARJETAS, each with the card account (CUENTA, a code of MA_CUENTAS)
// that payments by that issuer go to.
//
// Stripe texts: track 1 "%B<number>^<name>^<data>?" or track 2
// ";<number>=<data>?"; the reader may also give the number alone. The
// number part is the run of digits after the start sentinel, and a read is
// whole only when the field separator (^ or =) follows it or the text is all
// digits: a stripe read half (the reader stopped inside the number) names no
// issuer. An issuer is recognised only on a stored prefix of at least six
// characters, the longest first: a shorter one could book a card to another
// issuer's account.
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
  // Normalises `Banda` (sentinels and blanks off; written back), gives the
  // first seven digits of the card number in `Numero`, and finds the issuer
  // whose prefix is the longest that begins the number: its account in
  // `Cuenta` and that account's short code (CODIGOOPCIONAL) in `Codigo`.
  // `Codigo` is empty when no issuer matches (or the read is not whole).
  // Reads gDB(); a failing query throws ErrorEjecucion to the caller.
  static void IdentificaTarjetaPorBanda(std::string& Banda, std::string& Numero,
                                        std::string& Cuenta, std::string& Codigo);
  // Records `Prefijo` (the first digits of a card number) as an issuer of
  // `Cuenta` for this shop, replacing its earlier link, in one transaction:
  // on a failure the old link stays. Marked to be sent to the central server.
  static Resultado RegistraEmisor(std::string_view Prefijo, std::string_view Cuenta);
  // The shortest stored prefix that names an issuer.
  static constexpr size_t kPrefijoMinimo = 6;
  // The shop's customer code on the central server (FTP_CODIGOCTA), trimmed.
  static std::string IdCliente();
  // The card number part of a stripe text; empty when the read is not whole.
  static std::string NumeroDeBanda(std::string_view banda);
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
  const Servicios& srv_;
  int aplicadas_ = 0;
};
