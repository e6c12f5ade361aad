// FrmLoteyPosicion: the dialog in which the operator spreads the quantity of
// one article line over the storage positions of a deposit or, for an
// article also kept by lot, over pairs of lot and position.
//
// The grid lists every position (and lot) of the article in the deposit with
// a balance above zero (AC_SALDOSLAYOUT joined with MA_POSICIONES), each
// balance converted into the line's unit IUNIDAD, and last the balance the
// deposit holds without a position (also converted). A balance in a unit
// with no equivalence to IUNIDAD cannot be converted: the operator is told
// and the row offers nothing (DISPONIBLE 0). Without an earlier distribution
// the dialog proposes one; with one (EsConsultaDePosicionLote) it shows it.
//
// Use: set the public variables, CargaDatos(), set lblArticulo's caption,
// Show(true); after it hides read Posiciones ('|P01*3|P07*2|*1|': position,
// "*", quantity; an empty position is the deposit row) and, with lots,
// Lotes ('|L1|L2||', paired by position). A cancel leaves both empty.
//
// Quantities are regional texts read with the project's one conversion
// (12,5 is twelve and a half). A typed quantity that is no number, empty,
// negative or above the row's DISPONIBLE is refused; the acceptance checks
// every row again, and a sum below Cantidad1 is accepted (lowering
// Cantidad1) only when MostrarForm allows a shortfall.
//
// With EsEntrada the goods come in (a returned line): every position of the
// deposit (MA_POSICIONES, in its ordering) is a row, with no deposit row and
// no balance to cap a quantity, nothing is proposed, and the acceptance
// takes only a sum equal to Cantidad1: every unit names the position it
// goes into.
#pragma once

#include <string>

#include "sales/lotes/dialogo_lotes.h"

class FrmLoteyPosicion : public DialogoLotes {
 public:
  FrmLoteyPosicion(const Contexto& ctx, Servicios& servicios);

  std::string Deposito;
  std::string Articulo;
  std::string ArticuloDescripcion;
  std::string IUNIDAD;
  double Cantidad1 = 0;
  bool EsPosicion = false;
  bool EsLote = false;
  bool EsPosicionYLote = false;
  bool EsConsultaDePosicionLote = false;
  bool EsEntrada = false;
  std::string PosicionesAnteriores, LotesAnteriores;
  bool MostrarForm = false;
  std::string Posiciones, Lotes;

  void CargaDatos();
  void InicializaGrid();
  void VerificaAnteriores();
  void SumaFilas(int MenosCual, double& Suma) const;
  bool ValidaCantidadCantidadPedida() const;
  void CmdAceptar_Click() override;
  void CmdCancelar_Click() override;
  bool CampoValida(Control& editor);
  void CompletaTodoIgual();
  void Toolbar1_ButtonClick(int indice);
  // The deposit row (the balance without a position); 0 when there is none.
  int FilaDeposito() const { return filaDeposito_; }

 private:
  void ProponeAutomaticamente();
  void Mueve(int tecla);
  // The reason a quantity typed for row `fila` is refused, "" when taken.
  std::string MotivoCantidad(const std::string& texto, int fila) const;
  // A balance of the article in `unidad` converted into IUNIDAD; false
  // (with the operator told) when the units have no equivalence.
  bool Convierte(const std::string& unidad, double saldo, const std::string& donde,
                 double& convertido);
  double Numero(int fila, int col) const;
  // The outgoing rows: the positions (and lots) holding a balance of the
  // article, then the deposit row; false when the balances cannot be read.
  bool PosicionesConSaldo();
  // The incoming mode's rows: the deposit's positions.
  void PosicionesDelDeposito();

  bool HayErrorCampo = false;
  int filaDeposito_ = 0;
};
