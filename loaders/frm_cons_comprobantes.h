// FrmConsComprobantes ("Consulta de Comprobantes"): the voucher picker's
// dialog. It lists the stored vouchers of one type or named view (the
// pending delivery notes, a customer's advance invoices...), lets the
// operator narrow the list by name or number, sort it by a column, and
// choose one voucher (several ticked purchase orders); what the choice gives
// back is decided in consulta_cptes.h.
//
// Opened only through ConsultaComprobantes (consulta_comprobantes.h), which
// sets TC and filtro, shows it modally and reads NroComprobante,
// IdComplemento and Proveedor once it closes. The view is settled when it
// loads: every later search ("&Buscar") lists the same view.
//
// The list is filled in one pass over a forward-only result set; while a
// long list fills, pending window events are let run every few hundredths
// of a second so the window does not freeze.
#pragma once

#include <string>

#include "loaders/consulta_cptes.h"
#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmConsComprobantes : public Formulario {
 public:
  FrmConsComprobantes(const Contexto& contexto, const Servicios& servicios);

  // Set by the entry before showing; TC loses its view suffix on loading.
  std::string TC;
  std::string filtro;
  // Set on accepting (see EligeFila); left as they were on cancelling.
  std::string NroComprobante;
  std::string IdComplemento;
  std::string Proveedor;

  // Empties the list and fills it again from the query of the view.
  void ConsultaCptes();
  // Lays out the columns of the view's type.
  void Encolumnar();
  // What the list holds as rows (for the choice and for tests).
  std::vector<FilaConsulta> Filas();
  const VistaConsulta& Vista() const { return vista_; }
  // The statement of the last query.
  const std::string& UltimaSentencia() const { return sentencia_; }

  // The operator's actions.
  void Acepta();
  void Cancela();
  void OrdenaPorColumna(int columna);  // columna counted from 1

 private:
  void Construye();
  void SeleccionaAyuda(Control& caja);

  const Contexto& ctx_;
  const Servicios& srv_;
  VistaConsulta vista_;
  std::string sentencia_;
  bool descendente_ = false;  // the list's one sort direction; starts ascending
};
