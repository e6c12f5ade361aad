// ArqueoCaja: the till count of this till, without a screen. For the
// operating day it keeps one till record (V_MV_CIERRECAJA) and, under its
// closing id, the pieces counted of each denomination of each payment-means
// account (V_MV_CIERRECAJA00; the denominations come from
// TA_MONEDAS_BILLETE). The change kept in the till from one day to the next
// is stored in rows with an empty account code. In the load-guide mode
// (NroGuia not blank) every read takes the rows of that guide instead.
//
// Every store is whole or absent, through TransaccionGrabacion: the till
// record (its closing id taken inside the transaction, so two tills never
// share one), the removal of an account's earlier count and its new rows;
// the record and its opening change (stored only by the call that makes the
// record).
// A failure says why in its Resultado and the caller keeps what the
// operator typed.
//
// The operating day (UltimaFecha) is the day of the latest sales voucher,
// moved forward over every closed day of V_MV_COMANDACAB, and is registered
// there. ValidaFhOperativa checks a typed operating date; DatosObligatorios
// writes the missing cash-desk settings and the cash account's default
// denominations. Every value reaches SQL through DB_Dll::SQLValue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/resultado.h"
#include "platform/fecha.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

// One box pair of the count: the denomination's text and the pieces' text.
struct ParConteo {
  std::string denominacion;
  std::string cantidad;
};

// One item of the account list: code, description, counted amount text.
struct CuentaArqueo {
  std::string cuenta;
  std::string descripcion;
  std::string importe;
};

class ArqueoCaja {
 public:
  static constexpr int kPares = 24;  // box pairs of the form

  ArqueoCaja(const Contexto& ctx, const Servicios& srv);

  // Load-guide number; blank in the till mode.
  std::string NroGuia;

  int32_t IdCierre() const { return idCierre_; }
  void FijaIdCierre(int32_t id) { idCierre_ = id; }
  // The till code: the session's till fitted to 4 characters.
  std::string CodigoCaja() const;

  // The till record of this till for `busca`; when there is none, one is
  // made for `crea` with the next closing id, in its own transaction. Sets
  // the closing id. `creado` (optional) tells whether it was made now.
  Resultado RegistroDelDia(const Fecha& busca, const Fecha& crea, bool* creado = nullptr);
  // Only looks: the closing id of this till's record for `dia`, if any.
  std::optional<int32_t> BuscaRegistro(const Fecha& dia);

  // The account list: consecutive rows of one description make one item
  // with the sum of pieces times denomination.
  std::vector<CuentaArqueo> CargarArqueo();
  // Stored pieces of a denomination of an account ("0" when none).
  std::string ObtieneCantidad(TipoImporte denominacion, const std::string& cuenta);
  // Stored opening change of a denomination for an account code ("0").
  std::string ObtieneCambio(TipoImporte denominacion, const std::string& cuenta);
  // Stored opening change of a denomination in the change rows ("0").
  std::string ObtieneInicial(TipoImporte denominacion);
  // The stored count of an account (of the guide, whatever the account, in
  // the load-guide mode), in the order read, at most 24 pairs.
  std::vector<ParConteo> ConteoGuardado(const std::string& cuenta);
  // The denominations of an account, largest first, at most 24 ("" for the change).
  std::vector<std::string> Denominaciones(const std::string& cuenta);
  // The cash account: the code whose optional code is MedioDePagoContado.
  std::string CuentaEfectivo();

  // Stores the count of an account under the record of UltimaFecha: its
  // earlier rows removed and the pairs with a denomination written, in one
  // transaction. Pieces that are not a number or negative are refused.
  Resultado GrabaBilletes(const std::string& cuenta, const std::vector<ParConteo>& pares);
  // Load-guide mode: the pairs as the guide's cash count, replacing the
  // guide's earlier rows, in one transaction.
  Resultado GrabaGuia(const std::vector<ParConteo>& pares);
  // The opening change: when the record of UltimaFecha is missing, makes it
  // and writes the change rows under it, in one transaction; when it exists,
  // writes nothing. Sets the closing id either way. `grabado` tells whether
  // the rows were written.
  [[nodiscard]] Resultado GrabaCambio(const std::vector<ParConteo>& pares, bool* grabado = nullptr);

  // Operating day of the count: the latest sales day moved over closed days,
  // registered in V_MV_COMANDACAB.
  Fecha UltimaFecha();
  // The day of the latest sales voucher, or the server's day.
  Fecha UltimaFechaConMov();
  // Checks a typed operating date (already a date) and tells the operator
  // why it is refused; false when it is.
  bool ValidaFhOperativa(const std::string& texto);
  // Missing cash-desk settings and the cash account's default denominations;
  // false when the cash account cannot be found (the program cannot go on).
  bool DatosObligatorios();

  // Hour boundaries crossed from `desde` to `hasta`.
  static int64_t HorasCruzadas(const Fecha& desde, const Fecha& hasta);
  // Sum of denomination times pieces over the pairs.
  static TipoImporte Total(const std::vector<ParConteo>& pares);
  // The pieces typed for a denomination in the first pair that holds it ("0").
  static std::string ObtieneCambio2(const std::vector<ParConteo>& pares, TipoImporte denominacion);
  // The message for pieces that are not a count (letters, negative), or nothing.
  static std::optional<std::string> PiezasInvalidas(const std::vector<ParConteo>& pares);

 private:
  std::string Dia(const Fecha& f) const;
  std::string PrimerCampo(const std::string& sql, const char* campo, bool* hay = nullptr);
  Resultado CreaRegistro(const Fecha& dia);
  void Aviso(const std::string& texto, int botones, const std::string& titulo);

  const Contexto& ctx_;
  const Servicios& srv_;
  int32_t idCierre_ = 0;
};
