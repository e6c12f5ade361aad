// The control-of-differences report: an HTML page listing the stored
// vouchers of V_MV_CPTE chosen by filters (dates, accounts, name, voucher
// type, point of sale, number, letter, user; with the detail flag their
// article lines too), each with links that identify it, and its style sheet
// "Style_CtrlDIFF.css". Two twins: clsCtrolConsCptesTrks, and clsCtrolCptes,
// which adds a business-unit filter and column, an action link, leaves out
// annulled and (by setting) pro-forma vouchers and ends with a summary by
// business unit and voucher type. Both also tell the colour of an account
// code's chart level and the code lengths of the next deeper and higher
// levels.
//
// Every filter value reaches the statement through the data layer's quoting
// routine; every value read from the database is written HTML-escaped, and
// link targets are quoted (and escaped), so a name with "<", "&" or a quote
// shows as text and a voucher key cannot break out of its link. Pages and
// style sheet are Windows-1252 with CR LF line ends, written whole.
#pragma once

#include <cstdint>
#include <string>

#include "data/resultado.h"
#include "session/contexto.h"

// The filters of one report (empty: no filter; a text of blanks filters on blanks).
struct FiltrosCtrolCptes {
  std::string FechaDesde, FechaHasta;
  std::string CuentaDesde, CuentaHasta;
  std::string Nombre;  // "*" or "%" make it a pattern
  std::string TC;
  std::string Sucursal, Numero, Letra;
  std::string Usuario;  // "*" or "%" make it a pattern
  bool ConDetalle = false;
  std::string UNegocio;  // clsCtrolCptes only; trimmed before the test
};

class CtrolCptesBase {
 public:
  CtrolCptesBase(const Contexto& ctx, const Servicios& srv, bool completo);
  virtual ~CtrolCptesBase() = default;

  // Writes "Style_CtrlDIFF.css" into `carpeta` (with or without a final
  // separator); throws ErrorEjecucion when the file cannot be written.
  void writeStyleCSS(const std::string& carpeta) const;
  // Writes the report page to `archivo` under `titulo`. A failure closes the
  // file, is shown with the routine name "Generar" and comes back.
  Resultado writeHTML(const std::string& archivo, const std::string& titulo,
                      const FiltrosCtrolCptes& filtros) const;
  std::string ObtenerColorNivel(const std::string& cuenta) const;
  int16_t ObtenerProximaCuenta(const std::string& cuenta) const;
  int16_t ObtenerAnteriorCuenta(const std::string& cuenta) const;
  std::string getCabeceraHTML(const std::string& titulo, bool sinBody) const;

  // The condition and the statements a report runs (for tests and callers).
  std::string Condicion(const FiltrosCtrolCptes& f) const;
  std::string Sentencia(const FiltrosCtrolCptes& f) const;

  // A value as HTML text.
  static std::string Escapa(const std::string& texto);

 protected:
  const Contexto& ctx_;
  const Servicios& srv_;
  bool completo_;  // clsCtrolCptes

 private:
  void EscribeFilas(std::string& pagina, const FiltrosCtrolCptes& f) const;
  void EscribeResumen(std::string& pagina, const std::string& condicion) const;
};

class clsCtrolConsCptesTrks : public CtrolCptesBase {
 public:
  clsCtrolConsCptesTrks(const Contexto& ctx, const Servicios& srv)
      : CtrolCptesBase(ctx, srv, false) {}
};

class clsCtrolCptes : public CtrolCptesBase {
 public:
  clsCtrolCptes(const Contexto& ctx, const Servicios& srv) : CtrolCptesBase(ctx, srv, true) {}
};
