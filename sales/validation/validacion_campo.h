// ValidacionCampo: one run of the sales screen's field validation
// (FrmMvTrakos::CampoValida). The box being confirmed or left names its rule
// through its bound field (DataField); the run prepares the values every rule
// shares, enforces the required header fields, runs the rule and ends in one
// of two ways:
//
//   accepted  CampoConError stays false; the descriptions of the coded header
//             boxes are refreshed (VerRelacion) unless the program re-checks
//             the voucher (Revalidando);
//   refused   CampoConError is true and the rule's message is shown once in a
//             critical box "Aviso al operador" (none while lines are loaded,
//             ValidacionSilenciosa); no message is ever written into a cell
//             of the line grids.
//
// A run-time failure inside a rule (a database error, a value that cannot be
// converted) refuses the field: the error box "CAMPO_VALIDA" is shown (not
// while lines are loaded) and Retry runs the whole rule again; any other
// answer leaves the field refused. A failure never lets a field through.
//
// The rules live in the files beside this one, by the field they check:
//   validacion_campo.cpp            the frame, the code check of a coded box
//   validacion_campo_encabezado.cpp date, postal code, point of sale, number,
//                                   seller, province, sale and VAT condition,
//                                   document, price class, motive, imputation,
//                                   document type, deposit, applied voucher,
//                                   price list
//   validacion_campo_cuenta.cpp     the customer account and its load
//   validacion_campo_letra.cpp      the letter, stored vouchers, modification
//                                   of stored delivery notes and orders, the
//                                   fiscal printer check of the voucher type
//   validacion_campo_lineas.cpp     quantity, unit price, services, other
//                                   concepts, measures, taxes, discount,
//                                   units, line deposit and price list, line
//                                   amounts and the voucher total
//   validacion_campo_articulo.cpp   the article code of a line
//
// Every value typed by the operator reaches SQL through DB_Dll::SQLValue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/tipo_importe.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "sales/validation/regla_letra_comprador.h"

class Control;
class FrmMvTrakos;
class Grilla;
class Recordset;

class ValidacionCampo {
 public:
  ValidacionCampo(FrmMvTrakos& form, Control& texto);
  ~ValidacionCampo();
  ValidacionCampo(const ValidacionCampo&) = delete;
  ValidacionCampo& operator=(const ValidacionCampo&) = delete;

  // Runs the validation; the outcome is the form's CampoConError.
  void Ejecuta();

  // The required header fields, as one text: a field whose name occurs in
  // it (without regard to case) may not be left empty.
  static constexpr const char* kCamposRequeridos =
      "CUENTA, SUCURSAL , NUMERO , LETRA , NOMBRE , DOMICILIO , LOCALIDAD ,  CondicionIVA , "
      "DOCUMENTOTIPO , IDCOND_CPRA_VTA ,  CLASEPR, IdMotivoVta";

 private:
  // How a rule leaves before its end: refused (the message is in mensaje_),
  // or at once without any end (the field stays as the rule left it).
  struct Rechazo {};
  struct Fin {};

  // ---- The frame (validacion_campo.cpp).
  void Entrada();
  void Despacha();
  void FinAceptado();
  void FinRechazado();
  // Refuses the field with `mensaje` (in a box titled `titulo`): CampoConError
  // and the refused end.
  [[noreturn]] void Rechaza(const std::string& mensaje, const char* titulo = "Aviso al operador");
  // Ends the refused way with the message a called routine left (it may be empty).
  [[noreturn]] void RechazaConMensaje();
  // Ends at once: no end runs.
  [[noreturn]] void Termina();
  // The shared code check of a coded box against its look-up table.
  void RefrescaTagEditor();
  // A header box by bound field, its text, and its text trimmed.
  Control& Cabecera(const std::string& campo);
  std::string TextoCabecera(const std::string& campo);
  void FijaCabecera(const std::string& campo, const std::string& texto);
  // The validated box is ... (by name, without regard to case).
  bool EsControl(const char* nombre) const;
  Recordset& Rs();

  // ---- Header rules (validacion_campo_encabezado.cpp).
  void ReglaFecha();
  void ReglaSucursal();
  void ReglaNumero();
  // Asks the authority's number of an electronic voucher again while the
  // operator wants to retry; refused (quietly: the operator was told) when
  // they give up.
  void PideNumeroAfip();
  void ReglaVendedor();
  void ReglaCondicionVenta();
  void AplicaCondicionVenta();
  void ReglaCondicionIva();
  void ReglaDocumentoNumero();
  void ReglaClasePrecio();
  void ReglaMotivo();
  void ReglaImputacion();
  void ReglaDeposito();
  void ActualizaDepositoLineas();
  void ReglaComprobanteAplicado(int digitos);
  void ReglaListaPrecios();

  // ---- Account (validacion_campo_cuenta.cpp).
  void ReglaCuenta();
  void CargaDatosCliente();

  // ---- Letter (validacion_campo_letra.cpp).
  void ReglaLetra();
  void ModificaRemito(const std::string& tc, const std::string& sucursal, const std::string& numero,
                      const std::string& letra);
  void ModificaPedido(const std::string& tc, const std::string& sucursal, const std::string& numero,
                      const std::string& letra);
  void CargaComprobanteGuardado(const std::string& tc, const std::string& clave);
  void ValidaTipoCpteFiscal();
  // The buyer as the header names it, for the letter's rule.
  ReglaLetraComprador::Comprador CompradorCabecera();
  // Refuses a letter A or M voucher to a buyer without a CUIT, when it is
  // `fiscal` (printed by the fiscal printer or authorised by the authority).
  void ExigeCuitLetra(bool fiscal);
  // Refuses a fiscal document (the printer's, or the authority's when
  // `electronico`) to a buyer charged the surcharge VAT.
  void RechazaRecargoFiscal(bool electronico);

  // ---- Line rules (validacion_campo_lineas.cpp).
  Grilla& Articulos();
  std::string LetraPorCondiciones();
  // The line total of row `fila` of the articles grid (the current row when
  // negative).
  void TotalizaLineaArticulo(int fila = -1);
  // Refuses a quantity whose line amount (quantity by unit price) is out of
  // range, or that takes the voucher's total (the other lines as last
  // totalled, and row `fila` of the articles grid with this amount) out of it.
  void RevisaImporteLinea(const std::string& cantidad, const std::string& precio, int fila);
  void MuestraTotalComprobante();
  // Refuses the field when the voucher's total is below zero, leaving the
  // grid as the rule left it (SoloParcialNegativo tells the caller so).
  void RechazaParcialNegativo();
  void RecalculaUnidades(bool largo);
  void ReglaCantidad();
  void ReglaPrecio();
  void RecalculaImportesLinea();
  void ReglaMedida(int columna);
  void ReglaImpuestos();
  void ReglaImporteUnidad();
  void ReglaDescuento();
  void ValidaUnidadExiste();
  void ValidaUnidadBase();
  void ReglaUnidadEquivalente();
  void ReglaUnidadPrecio();
  void ReglaUnidad();
  void ReglaDepositoLinea();
  void ReglaListaLinea();
  void ReglaTarea();
  void TotalizaLineaTarea(const std::string& tarea);
  void ReglaHoras();
  void ReglaValorHora();
  void ReglaConcepto();
  void ReglaConceptoSinIva();
  void ReglaConceptoConIva();

  // ---- Article code (validacion_campo_articulo.cpp).
  void ReglaArticulo();
  void ArticuloEncontrado();
  void ColocaPrecio();
  void ColaArticulo();
  // What the invoice a credit note names sold of an article (nothing when
  // the voucher is no note of an invoice of its own).
  std::optional<ReglaDevolucionFactura::Vendido> VendidoEnFactura(const std::string& articulo);
  // The refusal of `cantidad` on row `fila` of such a note, with the note's
  // other lines of the article, beyond what may still be taken back; empty
  // when it fits.
  std::string ExcesoSobreLoVendido(const ReglaDevolucionFactura::Vendido& v, int fila,
                                   double cantidad);
  // The quantity of the note's lines of row `fila`'s article above it: the
  // units that take the invoice's lines before it, in their order.
  double LineasAnterioresDelArticulo(int fila);
  // The invoice line (of `vendido_`) row `fila`'s first unit falls on.
  size_t LineaDeFactura(int fila);
  // Row `fila` (and the line's working prices) at what invoice line `linea`
  // of `vendido_` charged: prices, discount, rate, exemption, internal taxes.
  void PrecioDeFactura(int fila, size_t linea);
  // The same, the prices written into the row's price cells.
  void PonLineaDeFactura(int fila, size_t linea);
  // The voucher is in another currency than the local one.
  bool EnOtraMoneda() const;
  // The decimals a note line keeps of its invoice line's net (`decimales`
  // those of the line's other prices).
  int DecimalesNetoDeFactura(int decimales) const;
  // Row `fila` cut at the invoice lines its quantity spans: one note line
  // for each, inserted after it, each at its own invoice line's charges.
  void RepartePorLineasDeFactura(int fila);

  FrmMvTrakos& f_;
  Control& texto_;

  // Working values of the run.
  std::string valor_;    // the box's text, trimmed (rules may replace it)
  std::string campo_;    // the bound field, trimmed: the dispatch key
  std::string mensaje_;  // the refusal's message
  const char* tituloMensaje_ = "Aviso al operador";  // its box's title
  std::string claveAplicada_;  // AP_SUCURSAL, AP_NUMERO, AP_LETRA joined, untrimmed
  bool facturaDeRemito_ = false, facturaDePedido_ = false, facturaDeOT_ = false;
  std::string condIvaCliente_;     // CONDICIONIVA, trimmed
  int16_t clasePrecio_ = 0;        // ClasePr as a whole number
  std::string codigoLista_;        // IdLista fitted to width 4
  std::unique_ptr<Recordset> rs_;  // the run's recordset (account row, coded row)

  // The list price with VAT of the line (article rule, line amounts).
  TipoImporte precioConIva_;
  // Article rule: what the code carried and what the list gave.
  bool articuloHallado_ = false;
  std::unique_ptr<Recordset> rsArticulo_;
  std::string codigoArticulo_, unidadBase_, unidadCompra_, descripcion_, listaLinea_;
  double cantidadCodigo_ = 0;
  TipoImporte importeCodigo_, precioLista_;
  bool tieneIva_ = false;
  // A credit note's line: what its invoice sold of the article.
  std::optional<ReglaDevolucionFactura::Vendido> vendido_;
};
