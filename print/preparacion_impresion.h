// The print preparation of ModGlobalImpresion::GeneraAuxiliarComprobantes:
// the frame (voucher selection, clearing, values per run and per voucher,
// the shared row routines) and its nine steps, one file each:
//   preparacion_encabezado.cpp  header, footer, amount in words, header on every row
//   preparacion_qr.cpp          the tax authority's QR, its picture and the logo
//   preparacion_tareas.cpp      task rows
//   preparacion_insumos.cpp     article rows with their lot, series and dispatch texts
//   preparacion_pendientes.cpp  pending lines of the order of a retail delivery note
//   preparacion_otros.cpp       other concepts
//   preparacion_totales.cpp     net, VAT by rate and taxes (letters A and M), the
//                               consumer-transparency legend (final consumers),
//                               the currency and rate of a foreign-currency voucher
//
// Every statement is SQL text whose values go through DB_Dll::SQLValue.
// A statement or read that fails is recorded (Fallos) and the work goes on:
// a failing read ends only the step it belongs to. The frame writes the
// failures to the error log and asks the operator, once, whether to print
// without the missing rows.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "voucher/comprobante.h"

class Recordset;

class PreparacionImpresion {
 public:
  struct Parametros {
    std::string TC, SucursalDesde, NumeroDesde, LetraDesde, IdComplementoDesde;
    int16_t LineasSeparacion = 3;
    std::string SucursalHasta, NumeroHasta, LetraHasta, IdComplementoHasta;
    std::string ListaId, ListaIdComprobante, IdTarea;
    bool Acumular = false;
  };
  struct Fallo {
    std::string Paso;
    std::string Descripcion;
  };

  explicit PreparacionImpresion(Parametros p);
  // Writes the rows; false when there is nothing to print (the operator
  // cancelled after the failures were told). `TC` is the fitted type.
  [[nodiscard]] bool Ejecuta();
  const std::string& TC() const { return tc_; }
  const std::vector<Fallo>& Fallos() const { return fallos_; }
  // The vouchers prepared ("TC|IDCOMPROBANTE"), for the print run.
  const std::vector<std::string>& Preparados() const { return preparados_; }

  // A row of INSERT values built column by column.
  class Fila {
   public:
    Fila& Texto(std::string_view columna, std::string_view valor);
    Fila& Numero(std::string_view columna, std::string_view valor);  // "@" literal
    Fila& Nulo(std::string_view columna);
    Fila& Literal(std::string_view columna, std::string literal);
    std::string Insert(std::string_view tabla) const;

   private:
    std::vector<std::pair<std::string, std::string>> c_;
  };

 private:
  // ---- Frame (preparacion_impresion.cpp).
  void Paso(const char* nombre, void (PreparacionImpresion::*paso)());
  bool Ejecuta(const std::string& sql, const char* paso);
  std::string Seleccion();
  void ValoresComprobante(const Comprobante& c);
  Variant Campo(const char* nombre) const;  // the current voucher row
  Fila Clave() const;                       // Usuario, TC, IdComprobante, IdComplemento
  std::string CondicionFilas() const;       // the user's rows of the voucher
  void LimpiaAuxiliar();
  void ArmaTituloSeccion();
  void ArmaFilaSeparadora();
  void ArmaFilaCierre(const std::string& texto);
  void Falla(const char* paso, const std::string& descripcion);
  // Runs one row's work; a failure is recorded and the next row goes on.
  template <class F>
  void Intenta(F&& trabajo) {
    try {
      trabajo();
    } catch (const std::exception& e) {
      Falla(pasoActual_, e.what());
    }
  }
  bool Pregunta();

  // ---- Steps.
  void ArmaEncabezado();
  void ArmaImagenQR();
  void ArmaTareas();
  void ArmaInsumos();
  // Each article line's share, to the cent, of what the perceptions leave
  // of a voucher whose final prices held them (see the definition); empty
  // when its lines are printed as stored.
  std::vector<double> PartesPercepciones(const std::vector<std::map<std::string, Variant>>& lineas,
                                         bool discriminaIva);
  void ArmaInsumosPedidoPendientes();
  void ArmaOtrosConceptos();
  void ArmaTotales();
  void ArmaPieDePagina();
  void ArmaImporteEnLetras();
  void ActualizaEncabezado();

  // Helpers of the steps.
  std::string PrimeraObservacion(const char* tipo, bool& hay);
  void ArmaTextosLote(const std::map<std::string, Variant>& linea, Fila& fila);
  void ArmaFilaDespacho();
  void EscribeTarea(const std::map<std::string, Variant>& r, bool diario);
  // An article line's amount without VAT (preparacion_totales.cpp).
  static TipoImporte NetoLinea(const std::map<std::string, Variant>& linea);
  // The currency row of a voucher in a foreign currency:
  // "Moneda: Dólares - Tipo de cambio: 1.075,50" (preparacion_totales.cpp).
  static std::string LeyendaMoneda(const std::string& nombre, TipoImporte cotizacion);
  // VAT by rate, highest rate first, adding up to `ivaTotal` (preparacion_totales.cpp).
  std::map<TipoImporte, TipoImporte, std::greater<>> IvaPorAlicuota(TipoImporte netoGravado,
                                                                    TipoImporte ivaTotal);
  // A discount level of the header (PorcDescuento1..4, ImpDescuento1..4):
  // its percentage, its stored net and the amount its row prints.
  struct NivelDescuento {
    TipoImporte porcentaje, neto, impreso;
  };
  [[nodiscard]] std::vector<NivelDescuento> DescuentosGuardados();
  // What the article, task and other-concept rows print with their VAT,
  // each to the cent (preparacion_totales.cpp).
  [[nodiscard]] TipoImporte ImporteImpresoConIva();

  Parametros p_;
  std::string tc_;
  std::string claveUsuario_;
  bool noMostrarImportesOT_ = false;
  std::string posicionLogo_ = "NO";
  std::vector<Fallo> fallos_;
  std::vector<std::string> preparados_;
  const char* pasoActual_ = "";

  // The current voucher.
  Comprobante cpte_;
  std::string sucursal_, numero_, letra_, idComplemento_, filtro_, cae_, importeLetras_;
  bool esFCE_ = false;
  // A voucher in a foreign currency: its name, for the totals' currency row.
  bool monedaExtranjera_ = false;
  std::string nombreMoneda_;
  std::string tituloSeccion_;
  // The current article line's lot texts and the voucher's lot summary.
  std::string textoLotes_, textoColumnaLote_, textoDespacho_, resumenLotes_;
};

// True (once) when the operator cancelled the printing of this voucher
// after its preparation failed in part.
bool PreparacionCancelada(const std::string& tc, const std::string& id);

// A voucher's currency code names a foreign currency (read as a number, above 1).
bool MonedaExtranjera(const std::string& codigo);
// The name of a currency in TA_MONEDAS ("Dólares"), its code compared
// without blanks: a voucher may hold "2" where the table holds "   2", or
// the other way round. "" when the table has no such currency.
std::string NombreMoneda(const std::string& codigo);

// Every row of a query as column (upper case) -> value. Throws on failure.
std::vector<std::map<std::string, Variant>> FilasDe(const std::string& sql);
// The value of a column of such a row (Empty when absent).
Variant ValorDe(const std::map<std::string, Variant>& fila, const char* columna);
