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
// The list shows the first rows of the query at once and reads on as the
// operator scrolls near its end (a page more, each twice as many rows as
// those read), presses End or sorts by a column (every row); a search runs
// the query again with its condition, so it finds old vouchers too. Views
// whose query is not read by pages (see SentenciaPrimeras) are read whole.
// While many rows are read, pending window events are let run every few
// hundredths of a second so the window does not freeze.
#pragma once

#include <string>

#include "loaders/consulta_cptes.h"
#include "platform/forms/formulario.h"
#include "platform/pasos.h"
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

  // Empties the list and fills it again with the first rows of the query of
  // the view.
  void ConsultaCptes();
  // Reads on: the next page of rows (false when none was left), or every row
  // left. What a failure lists and leaves is what ConsultaCptes does.
  bool LeeMas();
  void LeeTodo();
  // Every row of the query is listed.
  bool Completa() const { return completa_; }
  // Lays out the columns of the view's type.
  void Encolumnar();
  // What the list holds as rows (for the choice and for tests).
  std::vector<FilaConsultaCptes> Filas();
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
  // Lists the query's rows after those listed: up to the statement's first
  // `hasta` rows (0: all); false when it listed none.
  bool LeeHasta(Pasos& p, long hasta);

  const Contexto& ctx_;
  VistaConsulta vista_;
  std::string sentencia_;
  AjustesConsultaCptes ajustes_;
  bool completa_ = true;
  bool leyendo_ = false;
  long consulta_ = 0;         // queries run, so a read knows a later search replaced it
  long leidas_ = 0;           // rows of the statement passed (listed or left out by the filler)
  std::string ultimaClave_;   // IDCOMPROBANTE of the last of them
  bool descendente_ = false;  // the list's one sort direction; starts ascending
};
