// FrmBilletes: the till count by bills and coins ("Apertura de Caja", at
// every showing; AbrioLaCaja tells whether this count opened the day). Tab
// "Moneda" lists the payment-means accounts that have denominations, with
// the amount counted of each; tab "Cantidad" shows the denominations of the
// selected account (up to 24 box pairs) with the pieces counted. "&Grabar y
// Volver" stores that account's count and goes back to the list; F2 or
// "[F2]   Aceptar" stores it and hands back in ImporteBilletes the counted
// cash of the cash account; Escape cancels. The stores, the operating day
// and its checks are ArqueoCaja's (payment/arqueo_caja.h).
//
// The change kept in the till from one day to the next is the form's
// interface for its caller: CargarCierreCaja shows it, GrabaCambio stores it
// when it opens the day's till record.
//
// Load-guide mode: with NroGuia set and NoEsGuiaCarga false, the count shown
// is the guide's and acceptance stores the typed count as the guide's cash.
//
// The caller sets FechaOperativa (and the guide), shows the form modally and
// reads Aceptar (true only after an acceptance that stored the count) and
// ImporteBilletes. A store that fails keeps the typed count on the screen
// and tells the operator.
#pragma once

#include <string>
#include <vector>

#include "payment/arqueo_caja.h"
#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmBilletes : public Formulario {
 public:
  FrmBilletes(const Contexto& ctx, const Servicios& srv);

  bool Aceptar = false;
  std::string NroGuia;
  double ImporteBilletes = 0;
  bool NoEsGuiaCarga = true;
  std::string FechaOperativa;

  void CargarArqueo();
  std::string ObtieneCantidad(TipoImporte denominacion, const std::string& cuenta);
  void Inicializa();
  void CargaBillCuenta(std::string& cuenta);
  // Stores the typed count of an account; false (and the operator told) on failure.
  [[nodiscard]] bool GrabaBilletes(const std::string& cuenta);

  void Totaliza();
  void CargarCierreCaja();
  std::string ObtieneCambio(TipoImporte denominacion, const std::string& cuenta);
  std::string ObtieneInicial(TipoImporte denominacion);
  std::string ObtieneCambio2(TipoImporte denominacion);
  // The typed change: when the day's till record is missing, makes it and
  // stores the change under it; when it exists, stores nothing (its change
  // is the one stored when it was made). False (and the operator told) when
  // the store failed.
  [[nodiscard]] bool GrabaCambio();

  Fecha UltimaFecha();
  Fecha UltimaFechaConMov();
  void CampoValida(Control& caja);
  void ValidaFhOperativa();
  // False when the cash account is missing: the program cannot go on.
  [[nodiscard]] bool DatosObligatorios();

  // The commands.
  void Siguiente();
  void GrabarYVolver();
  void Acepta();

  // The 24 box pairs as they stand.
  std::vector<ParConteo> Pares() const;
  // The selected account of the list (-1 when none).
  int Seleccionado() const;
  void Selecciona(int i);
  bool Error() const { return error_; }
  int32_t IdCierre() const { return arqueo_.IdCierre(); }
  // This showing made the day's till record: its count is the opening one.
  bool AbrioLaCaja() const { return abrioLaCaja_; }

 private:
  void Aviso(const std::string& texto, int botones, const std::string& titulo);
  void InformaFallo(const Resultado& r, const std::string& que);
  Control& CajaFecha();
  std::string CuentaSeleccionada() const;

  const Contexto& ctx_;
  const Servicios& srv_;
  ArqueoCaja arqueo_;
  bool abrioLaCaja_ = false;
  bool error_ = false;
  bool enSiguiente_ = false;
};
