// One call of CargaComprobante::AsignarDatosComprobante: its settings, the
// voucher read, the state the article lines share, and the steps of a line.
// The frame and the three blocks are in carga_comprobante.cpp, the steps of
// an article line in carga_comprobante_linea.cpp, the repair of stored order
// lines in reparacion_pedidos.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "data/recordset.h"
#include "loaders/carga_comprobante.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/comprobante.h"

class Grilla;
class DB_Dll;

// Bad input found while loading: the operator is told `what()` and the grids
// are put back.
class RechazoCarga : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The article master row of a line, as the loader reads it (empty when the
// article is not there).
struct ArticuloCarga {
  bool Encontrado = false;
  bool OtraUnidadNegocio = false;
  FilaDatos Fila;
  std::string Texto(std::string_view columna) const;
  bool Si(std::string_view columna) const;  // a yes/no column; Null is no
  bool Nulo(std::string_view columna) const;
};

class CargaEnCurso {
 public:
  CargaEnCurso(CargaComprobante& dueno, ArgumentosCarga& a, GrillasCarga g);

  // The whole load; throws RechazoCarga for bad input, ErrorEjecucion for a
  // failing statement. Returns the header read.
  Comprobante Ejecuta();

 private:
  // ---- Frame (carga_comprobante.cpp).
  void LeeAjustes();
  void LimiteDeLineas();
  void ArmaSelecciones();
  Comprobante LeeComprobante();
  void CargaServicios();
  void CargaArticulos();
  void CargaOtrosConceptos();
  bool CfgSi(const char* clave) const;
  std::string ImporteCopiado(const std::string& guardado) const;
  // The repair of an order stored under point of sale 9999 (reparacion_pedidos.cpp).
  void ReparaPedido();

  // ---- Steps of an article line (carga_comprobante_linea.cpp), in order.
  // Each returns false when the line ends there.
  bool FilaYRepetidos(const LineaArticuloComprobante& l);        // row, repeated articles
  void Cantidades(const LineaArticuloComprobante& l);            // pending and applied
  bool UnidadNegocioYCodigo(const LineaArticuloComprobante& l);  // unit check, code, unit
  void CantidadesLinea(const LineaArticuloComprobante& l);       // quantities
  void Precio(const LineaArticuloComprobante& l);                // unit price, with VAT
  void Condiciones(const LineaArticuloComprobante& l);           // discount, list, loan, deposit
  void DatosArticulo(const LineaArticuloComprobante& l);         // master data
  void Equivalencia(const LineaArticuloComprobante& l);          // coefficient, base unit
  void Importes(const LineaArticuloComprobante& l);              // cost and amounts
  void PreciosConIva(const LineaArticuloComprobante& l);         // VAT-included prices
  void LotesYSeries(const LineaArticuloComprobante& l);          // lots, series, origin
  void IvaYTotal(const LineaArticuloComprobante& l);             // exemption, rate, total
  bool Medidas(const LineaArticuloComprobante& l);               // timber; false: merged
  bool FusionaMadera();                                          // the merge
  void Cierre(const LineaArticuloComprobante& l);                // closing steps

  // Helpers.
  int R() const;  // the articles grid's last row
  void Pon(int col, const std::string& texto);
  const std::string& Celda(int col) const;
  double CantidadAplicadaVista(const LineaArticuloComprobante& l);
  double CantidadFacturadaPresupuesto(const LineaArticuloComprobante& l);
  // What the credit notes made from this invoice, not annulled, returned of
  // the line's article.
  double CantidadAcreditada(const LineaArticuloComprobante& l);
  // An invoice (or ticket) loaded into a credit note.
  bool NotaDeFactura() const;
  // What the vouchers made from this one that `desde` selects (a condition on
  // their header `c`), not annulled, took of the article coded `articulo`.
  double TomadoDesdeEste(const std::string& desde, const std::string& articulo);
  const ArticuloCarga& Articulo(const std::string& codigo);
  std::string Letra(const std::string& condicionCliente);
  std::string DatoTabla(const std::string& tabla, const std::string& buscado,
                        const std::string& devuelto, const std::string& campo,
                        const std::string& condicion, bool trim);
  void Oculta(int col);
  bool EsVariante(VariantePrograma v) const;
  bool EnKilos(const LineaArticuloComprobante& l) const;  // an order line shown in kilograms

  CargaComprobante& d_;
  ArgumentosCarga& a_;
  GrillasCarga g_;
  Grilla& art_;

  // ---- Loader state.
  bool PreciosFinales = false, DescargaStockRemitos = false, EntregaParcialRemito = true;
  bool EsDevolucion = false, EsSistemaCompras = false;
  int16_t LimiteLineas = 9999;
  std::string Prefijo = "V_", WhereCpte, OrdenId = " ORDER BY ID ";
  std::string TcFijo, Clave;
  Comprobante cpte_;
  double cotizacion_ = 0;

  // ---- Article block state.
  int LineasCargadas = 0;
  bool PrimeraFila = true;
  int16_t MarcaUnidadNegocio = 1;
  bool PideDepositoEnCptes = false;
  double CantPendiente = 0, CantAplicada = 0, CantEntregada = 0;
  // What the article lines of an invoice loaded into a credit note leave to
  // credit, summed.
  double PorAcreditar = 0;
  bool fusionada_ = false;
  const ArticuloCarga* articulo_ = nullptr;
  // Article rows, types, measures and lists read once per load.
  std::unordered_map<std::string, ArticuloCarga> articulos_;
  std::unordered_map<std::string, std::string> datosTabla_;
  std::optional<std::string> condIva_;
  // Per article (upper-cased code): what is still pending on the voucher
  // and what was delivered, and what later vouchers applied; each line takes
  // its share.
  std::unordered_map<std::string, std::pair<double, double>> pendientes_;
  std::unordered_map<std::string, double> aplicadas_;
  std::unordered_map<std::string, bool> conIva_;  // article and list: prices with VAT
  std::unique_ptr<ClsCmnCptes> stock_;
  // The storage positions the voucher's stock rows took each article from
  // (upper-cased code): the position list, its lots and their sum; read once.
  struct PosicionesArticulo {
    std::string posiciones, lotes;
    double suma = 0;
  };
  std::optional<std::unordered_map<std::string, PosicionesArticulo>> posiciones_;
  void Posiciones(const LineaArticuloComprobante& l);
};
