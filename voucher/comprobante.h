// Comprobante: one stored voucher as a value, and LectorComprobantes, the
// one place that maps its stored rows (V_MV_CPTE, V_MV_CPTE_ELECTRONICOS and
// the line tables) into it.
//
// The header is typed: the key (type, point of sale, number, letter,
// complement), the account and its document, the dates, the currency and its
// rate, the amounts as TipoImporte, the totals per VAT rate, the origin
// voucher, and the marks of an electronic voucher and of a credit invoice
// (FCE). The lines of the three grids (services, articles with their lots
// and series, other concepts) are read only when asked for.
//
// Every caller keeps its own statement: the reader runs the text it is given
// ("SELECT * FROM V_MV_CPTE WHERE ..." with the caller's condition, or a
// narrower column list) and maps whatever columns the rows bring; a column
// the statement did not select reads as empty or zero. The stored row stays
// with the value (`Fila`) for the columns a caller copies as they are (the
// print preparation, the screen's header load).
//
//   LectorComprobantes lector(FilasDeSesion());
//   for (Comprobante& c : lector.Lee("SELECT * FROM V_MV_CPTE " + condicion))
//     ... c.Clave.Sucursal, c.Importe, c.Iva[0].Importe ...
//   std::optional<Comprobante> c = lector.Busca("FC", "000100000012B", 0);
//
// Failures of the statement go to the caller as the row source reports them
// (FilasDeConexion throws ErrorEjecucion; FilasDeSesion shows the data
// layer's box and reads no row).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"
#include "voucher/fila_datos.h"

class Connection;
class Recordset;

// The stored key of a voucher. IdComprobante is point of sale (4), number
// (8) and letter (1), as V_MV_CPTE.IDCOMPROBANTE holds it.
struct ClaveComprobante {
  std::string TC;  // trimmed
  std::string Sucursal, Numero, Letra;
  long Complemento = 0;

  std::string IdComprobante() const { return Sucursal + Numero + Letra; }
  // The parts of a stored IDCOMPROBANTE (trimmed first); a short key gives
  // empty parts, never an error.
  static ClaveComprobante De(std::string_view tc, std::string_view idComprobante,
                             long complemento = 0);
};

// One VAT rate of the voucher and the tax at that rate.
struct TotalIva {
  TipoImporte Alicuota;
  TipoImporte Importe;
};

// An article line (V_MV_CPTEINSUMOS), in grid order.
struct LineaArticuloComprobante {
  int Secuencia = 0;
  std::string IdArticulo, Descripcion, IdUnidad, IdDeposito, IdLista;
  double Cantidad = 0, CantidadUD = 0;
  TipoImporte Precio, PrecioSinIva, Impuestos, Total, TotalFinal, ImporteDto;
  double PorcDto = 0;
  TipoImporte AlicIva, AlicIvaRec;
  bool Exento = false;
  // The lots and series as stored ("|"-separated lists) and as lists.
  std::string NroLote, NroSerie;
  std::vector<std::string> Lotes, Series;
  // What the loading of a stored voucher reads besides (all trimmed): the
  // line's own id and type, the article's base unit, the origin code and
  // control value, the timber price unit, the supplier's article code.
  long Id = 0;
  std::string TC, IdUnidadBase, IdOrigen, ControladoPor, UdPr, CodigoArtProveedor;
  TipoImporte Costo, Itc, ImporteUd;
  double Espesor = 0, Ancho = 0;
  // Preparation of an order's line and its quantity to invoice (nothing
  // when Null), the preparation order and the reception mark.
  std::optional<double> CantidadPreparada, CantidadAFacturar;
  // The quantity to invoice in the article's other unit (weighable lines;
  // nothing when Null), and the article this line replaced ("" when none).
  std::optional<double> CantidadAFacturarUD;
  std::string SustitutoDe;
  long Pallets = 0, Recepcion = 0;
  FilaDatos Fila;  // the stored row

  // The stored column as text ("" when not selected or Null), and whether it
  // is Null (or was not selected).
  std::string Texto(std::string_view columna) const;
  bool Nulo(std::string_view columna) const;
};

// A task (service) line (V_MV_CPTETAREAS).
struct LineaServicioComprobante {
  int Secuencia = 0;
  std::string IdTarea, Descripcion, DescripcionAdicional;
  double Horas = 0;
  TipoImporte ValorHora, ValorHoraSinIva, Total, AlicIva;
  bool Exento = false;
  FilaDatos Fila;
  std::string Texto(std::string_view columna) const;
};

// An other-concept line (V_MV_CPTE_OBSERV of type "OC").
struct LineaOtroConceptoComprobante {
  std::string Descripcion;
  TipoImporte Importe, ImporteSinIva;
  FilaDatos Fila;
  std::string Texto(std::string_view columna) const;
};

struct Comprobante {
  ClaveComprobante Clave;
  long Id = 0;  // V_MV_CPTE.ID

  // Account and its document.
  std::string Cuenta, Nombre, Domicilio, Localidad, IdProvincia;
  std::string DocumentoTipo, DocumentoNumero, CondicionIva, CondicionVenta;
  std::string IdVendedor, IdDeposito, IdLista, Transporte, TransporteNombre, TransporteDomicilio,
      Usuario, UNegocio, Observaciones;
  // The account's branch, telephone and postal code, the associated voucher
  // the operator typed, the price class and the sales motive (as text).
  std::string SucursalCuenta, Telefono, CodigoPostal, ComprobanteAsociado, ClasePrecio, IdMotivo;
  // Dates (nothing when the column is empty or was not selected).
  std::optional<Fecha> FechaComprobante, FechaVencimiento /* FechaEstFin */, FechaGrabacion;

  // Currency ("" when not stored: the local money) and its rate.
  std::string Moneda;
  TipoImporte Cotizacion;
  bool CotizacionNula = false;  // the rate column holds Null

  // The voucher it comes from.
  std::string TcOrigen, ComprobanteOrigen;

  // Amounts as stored (a credit note's are negative).
  TipoImporte Importe, ImporteSinIva, ImporteServicios, ImporteInsumos, ImporteOtrosConceptos;
  TipoImporte NetoGravado, NetoNoGravado, ImpuestosInternos;
  TipoImporte RetGan, RetIbr, RetIva;  // income-tax, gross-income and VAT perceptions
  TipoImporte RetSuss;                 // social-security withholding (receipts)
  TipoImporte Descuento;               // the discount granted (ImpDescuento1)
  // The discount rates: general, on services, on articles, on other
  // concepts (PorcDescuento1-4), as stored.
  double PorcDescuento[4] = {0, 0, 0, 0};
  // The three VAT rates with their tax (the third one's tax as the
  // authority's record reads it, IMPIVA3), and the surcharge rate.
  TotalIva Iva[3];
  TotalIva IvaRecargo;

  bool Anulada = false, Impreso = false;
  // A quotation's approval (nothing when never marked), the delivery round
  // (nothing when none), the VAT exemption of each grid, and the mark of an
  // advance invoice.
  std::optional<bool> Aprobado;
  std::optional<long> IdReparto;
  bool ExentoIvaArticulos = false, ExentoIvaServicios = false, ExentoIvaOtros = false;
  bool Anticipo = false;

  // Electronic marks: the authority's code (CodCpteAfip, "" until the CAE
  // is recorded), the CAE when the reader was asked for it, and the marks
  // the code gives: electronic (a code or a CAE) and credit invoice (codes
  // 201-203, 206-208, 211-213).
  std::string CodCpteAfip, CAE, VencimientoCAE;
  bool Electronico = false;
  bool FacturaCredito = false;

  std::vector<LineaServicioComprobante> Servicios;
  std::vector<LineaArticuloComprobante> Articulos;
  std::vector<LineaOtroConceptoComprobante> OtrosConceptos;

  // The stored header row as read (every selected column).
  FilaDatos Fila;

  // The stored row's column as text ("" when not selected or Null), and
  // whether it is Null (or was not selected).
  std::string Texto(std::string_view columna) const;
  bool Nulo(std::string_view columna) const;
};

// Every row of a statement, in order; the one way the reader gets rows.
using FuenteFilas = std::function<std::vector<FilaDatos>(const std::string& sentencia)>;
// On a given open connection: a failing statement throws ErrorEjecucion.
FuenteFilas FilasDeConexion(Connection& cnn);
// On the session's main database: a failure shows the data layer's box and
// gives no rows (as the screens' reads do).
FuenteFilas FilasDeSesion();
// Every row of an open recordset, from where it stands (none when closed):
// for a row source of a caller's own opening and error handling.
std::vector<FilaDatos> FilasDeRecordset(Recordset& rs);

// Whether the authority's voucher code is one of a credit invoice.
bool EsCodigoFacturaCredito(long codigo);

// The mapping of one stored header row (any subset of V_MV_CPTE's columns).
Comprobante ComprobanteDeFila(const FilaDatos& fila);

// Which line rows LeeLineas selects. The defaults read the sales tables of
// the voucher's own key in ID order. The loading of a stored voucher sets
// the others: the purchases tables ("C_"), its own key condition (the
// supplier's instead of the complement), a condition on the task lines, and
// the order and the condition of the article lines. Conditions are SQL text
// the caller built with the data layer's quoting.
struct SeleccionLineas {
  std::string Prefijo = "V_";
  std::string Donde;             // " WHERE ..."; empty: the voucher's key
  std::string CondicionTareas;   // appended to the task lines' condition
  std::string CondicionInsumos;  // appended to the article lines' condition
  std::string OrdenInsumos = " ORDER BY ID";
};

class LectorComprobantes {
 public:
  enum Partes : unsigned {
    SoloCabecera = 0,
    Lineas = 1,       // the three grids
    Electronico = 2,  // CAE and its due date
    Todo = 3,
  };

  explicit LectorComprobantes(FuenteFilas filas) : filas_(std::move(filas)) {}

  // The vouchers of a statement over V_MV_CPTE (the caller's own text).
  std::vector<Comprobante> Lee(const std::string& sentencia, unsigned partes = SoloCabecera) const;
  // The first voucher of a statement; nothing when it gives no row.
  std::optional<Comprobante> LeeUno(const std::string& sentencia,
                                    unsigned partes = SoloCabecera) const;
  // The voucher of a key (any complement when `complemento` is negative).
  std::optional<Comprobante> Busca(std::string_view tc, std::string_view idComprobante,
                                   long complemento = 0, unsigned partes = SoloCabecera) const;

  // Fills the lines, or the CAE, of a voucher already read.
  void LeeLineas(Comprobante& c) const;
  void LeeLineas(Comprobante& c, const SeleccionLineas& seleccion) const;
  void LeeElectronico(Comprobante& c) const;

 private:
  FuenteFilas filas_;
};

// "|"-separated list of lots or series, its empty elements left out.
std::vector<std::string> ElementosLista(std::string_view texto);
