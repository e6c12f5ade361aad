// FrmMvTrakosTotales: the totals and payment screen of a voucher, a modal
// dialog ("Totales") with two tabs, driven by the totals class clsTotales
// through the PantallaTotales interface.
//
// The totals tab ("&Totales") shows the voucher's totals in 38 boxes bound
// by name (TxtFields, payment/campos_totales.h): subtotals per kind of line,
// discounts (per kind, general, five cascaded ones of purchases), nets, VAT
// at four rates, perceptions, internal taxes, total. The operator may change
// discounts and rates (and, on purchases, the taxes and nets); every change
// runs the computation again from the values kept at load (CalculoTotales).
//
// The payment tab ("Carga de &Medios de pago") takes the payment lines: the
// entry strip (code box TxtAux1, where a card reader also types the stripe,
// description LblDescAux, amount box TxtAux2), ten picture shortcuts of the
// most used payment means, the payment grid MSFlexGrid2 (18 columns,
// voucher/lineas_pago.h) edited in place through txtEdit2, and the payment
// totals with the change ("Su vuelto: ") or the shortfall ("Faltante: ").
//
// Life, as the totals class drives it: it creates the screen and fills the
// record (Registro()); the screen loads at the first touch of a control
// (any PantallaTotales member but Registro) or when shown; MuestraModal
// returns when the operator accepted (pAcepto true) or cancelled. Accepting
// and cancelling only hide the screen: the class unloads it, or keeps it
// while it holds payment lines, which the save then reads (LineasDePago).
//
// Keys of the whole screen (it sees them before its controls): F2 accepts,
// Escape cancels, F5 looks up the field being edited, Shift+Enter goes to
// the next tab. Accepting from the totals tab without payment lines moves to
// the payment tab the first two times.
//
// Field validation is one procedure, CampoValida, choosing its rule by the
// bound field of the control it is given (a total box, the grid's cell
// editor, or the strip's boxes, which stand for the grid's columns 0 and 7).
// A refused text shows its message under "Aviso al operador!!" and sets the
// screen's error flag (HayError) for the caller.
//
// What the screen asks of the rest of the program comes through hooks: the
// card surcharge line of the sales screen (AgregoRegargo), the cash drawer
// (CajonDinero), the card, instalment and currency dialogs (DialogosPago).
// Database reads go through gDB(); settings through ModGlobal::Cfg.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "payment/calculo_totales.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "voucher/pantalla_totales.h"

class FrmMvTrakosTotales : public Formulario, public PantallaTotales {
 public:
  FrmMvTrakosTotales();
  ~FrmMvTrakosTotales() override;

  // A factory for clsTotales that makes this screen.
  static FabricaPantallaTotales Fabrica();

  // ---- PantallaTotales (each but Registro loads the screen first).
  RegistroTotales& Registro() override { return r_; }
  void HabilitaCampoTotal(const std::string& campo, bool habilitado) override;
  void PonTextoCampoTotal(const std::string& campo, const std::string& texto) override;
  void SolapaTotalesVisible(bool visible) override;
  int ValorNoPasarACosto() const override;
  std::string TextoCaja(const std::string& nombre) const override;
  void PonTextoCaja(const std::string& nombre, const std::string& texto) override;
  void CalcularTotales(bool CalcularIVA, bool RecalculaNeto) override;
  void InicializaGrids() override;
  void MediosPagoDefault() override;
  void ObtieneTotales(bool& lerror) override;
  LineasPago LineasDePago() const override;
  void MuestraModal() override;
  void Oculta() override { Hide(); }
  void Descarga() override { Formulario::Descarga(); }

  // ---- Accept, cancel and the whole-screen check.
  // The Accept button (also F2): the VAT-rate check, the payment totals, an
  // unconfirmed strip taken as a line, then Aceptar.
  void PulsaAceptar();
  void Aceptar();
  // Every total box and every payment line through CampoValida; true when
  // all pass (the first failure stops, its message shown).
  bool DatosValidos();
  // The total boxes into the record.
  void CargarValores();
  // The Cancel button (also Escape).
  void Cancelar();
  // Net taxed shown without any VAT rate (companies other than 5 and 7): false.
  bool ValidaAlicuotasNetoGravado() const;

  // ---- Totals tab.
  // Highlights (or plains) the row label of total box `lIndex`.
  void Resalta(int lIndex, bool Resaltado);
  TipoImporte ImportePorcentajeDto(TipoImporte Importe, double PorcDto) const {
    return CalculoTotales::ImportePorcentajeDto(Importe, PorcDto);
  }
  TipoImporte ImporteMenosPorcDto(TipoImporte Importe, double PorcDto) const {
    return CalculoTotales::ImporteMenosPorcDto(Importe, PorcDto);
  }

  // ---- Validation.
  void CampoValida(Control& control);

  // ---- Payment tab: entry strip, totals, card instalments.
  // The code box's key: Enter takes the typed code (or, after the reader's
  // settle delay, the card read) as the payment means of a new line.
  void TxtAux1_KeyPress(int& KeyAscii);
  // A shortcut picture (or its code label) clicked.
  void ImgMP_Click(int Index);
  // The payment amounts painted: negative ones red on white text.
  void PintarImportes();
  // The withholding totals of the record from the lines.
  void Tot_Retenciones();
  // The instalment plans of card account `pCuenta` (its CODIGO): when one
  // carries a surcharge, the instalments dialog for the amount missing.
  void VerCuotas(const std::string& pCuenta, int& Cuotas, TipoImporte& ImporteTJT,
                 TipoImporte& ImporteRecargoTJT);
  // The card correction button: choose the card account of the current line again.
  void CorrigeTarjeta();

  // ---- Payment grid.
  // Whether any line has a payment means.
  bool CargoMediosDePago();
  // Empties (the only line) or removes line `Enfila`, then re-totals.
  void PagoCpteMPVaciaLinea(int Enfila);
  // Another line (not the current one) carrying the cheque of bank, series
  // and number: true with its row in `Enfila`.
  bool PagoCpteMPDuplicado(const std::string& tc, const std::string& Banco,
                           const std::string& Serie, const std::string& Numero, int& Enfila);
  // Editor properties of grid column `Col` on the editor or a strip box.
  void TextPropiedades(Control& control, int Col);
  // Opens the cell editor over the current cell for a typed character (32:
  // a double click), where the line's kind allows it.
  void MsflexGridEdt(int KeyAscii);
  // The editor's keys Enter, Escape, Up and Down.
  void EditKeyCode(int KeyCode, int Shift);
  // The grid's keys Delete and Insert.
  void MsflexKey(int KeyCode);
  // F5: the look-up of the field being edited.
  void CmdConsultar();
  // Fills the current line with the cheque `NroCheque` ("series-number") of
  // bank `CodBanco` from the portfolio.
  void AgregaCheque(const std::string& CodBanco, const std::string& NroCheque);

  // ---- Procedures no other part of the system calls.
  std::string FNTC() const { return "CB"; }
  std::string ObtieneEQCpteCont(const std::string& tc) const;
  std::string ObtieneTipoRegCont() const;
  std::string NumerarEnBaseA(const std::string& tc) const;
  bool EsBiendeUso(const std::string& QueCuenta, std::string& CDAcum, std::string& CdEjer) const;
  void BlanqueaFila(Grilla& grilla, int Fila, int Desde);

  // ---- Controls and state, for the driver, the renderer and tests.
  Control& TxtFields(int indice) const { return *campos_[static_cast<size_t>(indice)]; }
  // The total box bound to `campo` (no case); ErrorEjecucion 340 when none.
  Control& Campo(const std::string& campo) const;
  Grilla& MSFlexGrid2() const { return *grilla_; }
  Control& SSTab1() const { return *solapas_; }
  bool HayError() const { return mHayError; }
  bool Aceptando() const { return mAceptando; }
  int IntentosAceptar() const { return mIntentosAceptar; }
  Control* CampoActivo() const { return mCampoActivo; }
  const EstadoTotales& Estado() const { return e_; }

  // The sales screen's surcharge line for a card surcharge (its AgregoRegargo):
  // it adds the line and re-totals the voucher through the totals class.
  std::function<void(TipoImporte&)> AgregoRegargo;

 private:
  void ConstruyeControles();
  void ConstruyeSolapaTotales();
  void ConstruyeSolapaPagos();
  void CargaFormulario();
  void Activacion();
  void CambioSolapa();
  void TeclaFormulario(int& KeyCode, int Shift);
  void Asegura();
  // The focus to `c`, passing over a control that cannot take it now.
  void Foco(Control& c);
  void MuestraMensaje(const std::string& texto);
  void Refuerza(const std::string& texto);
  std::string Fmt(TipoImporte importe) const;
  TipoImporte Caja(const char* nombre) const;
  TipoImporte ValorCampo(int indice) const;
  void EscribeTextos(const TextosTotales& t);
  LineaPago Linea(int fila) const;

  // Total boxes.
  void CampoGotFocus(int i);
  void CampoLostFocus(int i);
  void CampoKeyDown(int i, int& KeyCode, int Shift);
  void ReconstruyeManual();
  bool ValidaCampoTotal(Control& c, int indice, const std::string& texto, bool netosCambiados);

  // Entry strip and card reader.
  void TxtAux1KeyDown(int& KeyCode, int Shift);
  void TxtAux2KeyPress(int& KeyAscii);
  void TickLector();
  void ProcesaImporte();
  void SiguienteLinea();
  // The grid's in-place editor, left open when the operator goes to the
  // strip, is given up as Escape gives it up: its text never reaches the
  // cell the strip fills.
  void DejaEditorGrilla();

  // Payment cells.
  bool ValidaCuenta(Control& c, const std::string& texto);
  bool ValidaImporte(Control& c, const std::string& texto);
  bool ValidaCheque(Control& c, const std::string& campo, const std::string& texto);
  void EditorGotFocus();
  void GrillaGotFocus();
  void GrillaLeaveCell();
  void GrillaEnterCell();
  void EditorKeyDown(int& KeyCode, int Shift);
  bool CeldaBloqueada(int fila, int col) const;

  RegistroTotales r_;
  EstadoTotales e_;
  CalculoTotales calculo_;
  std::vector<Control*> campos_;
  Grilla* grilla_ = nullptr;
  Control* solapas_ = nullptr;
  Control* editor_ = nullptr;
  Control* aux1_ = nullptr;
  Control* aux2_ = nullptr;

  // State shared by the screen's procedures.
  bool mHayError = false;
  bool mAceptando = false;
  int mIntentosAceptar = 0;
  std::string mMedioPagoContado;
  // The vouchers' total ("TxtTot_Debitos") the strip's proposal and the
  // shortfall were last worked out for.
  TipoImporte debitosPropuestos_;
  bool mCobranzaPFSoloEfectivo = false;
  std::string mPorcentDescuentoAnt, mPorcentDescuento1Ant, mPorcentDescuento2Ant,
      mPorcentDescuento3Ant, mAlicIvaAnt, mAlicIvaRecAnt, mAlicIva2Ant, mAlicIva3Ant;
  Control* mCampoActivo = nullptr;
  bool mTeclaEnLectura = false;
  bool mReenviandoEnter = false;
  // The code in the code box became the payment means of a line; leaving the
  // box does not take it again until it is typed anew.
  bool mCodigoTomado = false;
  bool cambiando_solapa_ = false;   // the tab change is moving the focus
  bool procesando_codigo_ = false;  // the code box's Enter is being processed
  bool enter_consumido_ = false;    // Shift+Enter changed the tab
  std::string mNumeroTarjeta;       // the number part of the last card read
  int mCuotasTarjeta = 0;
  TipoImporte mImporteTarjeta, mRecargoTarjeta;
};
