// frmConsultaBONOS ("Consulta de Chequeras de Bonos"): the bond cheque books
// of one bond type, optionally of one account, pending billing, billed or
// both; the operator ticks one or more (or selects one) and accepts.
//
// ConsultaBonos is the entry: it shows the window modally and returns the
// chosen cheque-book numbers as a list. Ticked rows count whether or not a
// row is selected; an annulled cheque book cannot be chosen: accepting with
// one tells the operator so and leaves the window open with the ticks as
// they were. A cancelled window gives an empty list. CondicionBonos turns
// the list into the "IN (...)" the loads use, every number quoted, so a
// number never reaches SQL text bare.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class frmConsultaBONOS : public Formulario {
 public:
  frmConsultaBONOS(const Contexto& contexto, const Servicios& servicios);

  std::string IN_Cuenta;
  std::string IN_idTipoBONO;
  bool IN_SoloChequerasPendientes = false;
  bool IN_SoloChequerasFacturadas = false;
  // The IDBONO values chosen, separated by ","; untouched on cancelling.
  std::string OUT_NroComprobante;

  void Encolumnar();
  // The position (from 1) of the picture tagged `tag`, else of "Generico".
  static int ObtieneIndiceImagen(const std::string& tag);
  const std::string& UltimaSentencia() const { return sentencia_; }

  void Acepta();

 private:
  void Carga_();
  const Contexto& ctx_;
  const Servicios& srv_;
  std::string sentencia_;
  bool descendente_ = false;
};

class ConsultaBonos {
 public:
  ConsultaBonos(const Contexto& contexto, const Servicios& servicios);
  // The cheque books of `cuenta` (blank: all accounts) and bond type
  // `tipoBono` (blank: "   1") that the operator chose; empty when none.
  std::vector<std::string> Elige(const std::string& cuenta, const std::string& tipoBono,
                                 bool soloPendientes, bool soloFacturadas);

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};

// "IN ('1','2')" for the numbers of `bonos`; "IN (NULL)" (matches nothing) for none.
std::string CondicionBonos(const std::vector<std::string>& bonos);
