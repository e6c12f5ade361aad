// Voucher printing, the global module's part of it: the print preparation
// that writes a voucher's print rows into AUX_MV_CPTE and AUX_MV_CPTEQR, the
// print run that chooses the report form, printer and copies of the voucher
// type and runs the report (or the kitchen ticket, or the accounting entry),
// the form and printer settings of a voucher type, the local printer files,
// amounts in words, lot texts, the payment means of an invoice and the mail
// recipients of a voucher.
//
// How a caller prints a stored voucher (the save after its commit, the save
// command, the mail sender):
//
//   std::string tc = "FC";
//   if (ModGlobalImpresion::ArmaImpresionComprobante(tc, "0001", "00000123", "A", "0", 3))
//     ModGlobalImpresion::ImprimeComprobante("FC", "000100000123A");
//
// or the full calls with every argument the print run takes
// (GeneraAuxiliarComprobantes, then ImprimirComprobante).
//
// Members are static. Everything runs on the user-interface thread, on the
// main connection gDB(), with the report engine gReportes().
//
// SQL: the statements keep the system's text; every value goes through
// DB_Dll::SQLValue (apostrophes doubled), numbers are checked to be numbers
// and lists of ids to be whole numbers.
//
// Errors: the print preparation never stops on a failing statement; it
// logs each failure and, before anything is printed, tells the operator once
// that the print would lack rows and lets him cancel it. The print run
// reports through ModGlobal::InformaError under "ImprimirComprobante"
// (retry, ignore, leave). Other members say what they do.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tipo_importe.h"
#include "platform/variant.h"

class ModGlobalImpresion {
 public:
  // ---- Amount in words (importe_en_letras.cpp).

  // "mil doscientos Pesos con 50/100" for "1200,50" and the currency word
  // "Pesos": the whole part spelled, the currency word, and the first two
  // decimals (cut, not rounded) as a fraction of 100 when they are not
  // "00"; a text without decimals ends in " con 00/100". `Longitud` above 0
  // lays the words out in a text of that width. `Centavos` is not used.
  // The currency word, when given, goes between two blanks, trimmed: given
  // empty (a currency with no row) it leaves the two blanks; not given, one.
  static std::string ImporteEnLetras(std::string_view Texto, int Longitud = 0,
                                     std::optional<std::string_view> Moneda = std::nullopt,
                                     std::string_view Centavos = {});
  // The words of the whole number a text holds ("cero" for a text that is
  // not a number or below 1; "menos ..." for a negative number).
  static std::string NumeroEnLetras(std::string_view Texto);
  // Fills the word tables (done by NumeroEnLetras itself; kept for callers).
  static void CargaPalabrasNumeros();

  // ---- Local printer files (archivos_impresoras.cpp).

  static constexpr const char* kArchivoImpresoraFiscal = "Printers.Fis";
  static constexpr const char* kArchivoComanderas = "Comanderas.cfg";
  // This computer's and user's key in the printer files and work rows:
  // computer name, "|", user name (as the system gives them, not upper-cased).
  static std::string ClavePCUsuario();
  // This computer's fiscal printer ("Printers.Fis") and the print settings of
  // a voucher type (TA_CONFIG_IMP_CPTE) are read by ModGlobal::LeeImpresoraFiscal
  // and ModGlobal::ObtieneImpresoraComprobante (session/mod_global.h), below
  // the fiscal printer that reads them too.

  // Finds this computer's kitchen printer `NombreBuscado` (the first when
  // empty; names without regard to case) in "Comanderas.cfg" into gComandera.
  static void ExisteComanderaPC(bool& Encontrado, std::string_view NombreBuscado);

  // ---- Report form files (nombre_reporte.cpp).

  // The form file of the main print of a report name ("FC-A"), and in
  // `Archivos` those of copies 1 to 4: the per-computer row of TA_REPORTES
  // (when `PorComputadora` is blank), the name's row, the default form
  // "<program folder>/<name>.rpt" with its fall-backs; then a delivery note
  // of letter R takes "RM-R.rpt" of its business unit's or the general form
  // folder, and an electronic voucher the "e<name>.RPT" form of its unit's
  // or the general electronic folder ("_SINQR" before the QR start date).
  // Errors go to InformaError under "NombreReporte$".
  static std::string NombreReporte(std::string_view Reporte, std::string_view PorComputadora,
                                   std::array<std::string, 4>& Archivos,
                                   std::string_view IdComprobante);
  // The form file to use for `Archivo` (blank: the default form of
  // `Reporte`, then its fall-backs); a missing one is told to the operator
  // ("No se encuentra el Archivo ...") and replaced by the default form.
  static std::string VerificaArchivoReporte(std::string_view Archivo, std::string_view Reporte);
  // A configured path made absolute under the program folder ("" for fewer
  // than 3 characters; a folder gets its trailing separator).
  static std::string RutaCompleta(std::string_view Ruta);

  // ---- Print preparation (preparacion_impresion.cpp and the step files).

  // Writes the print rows of the chosen vouchers for this computer and user:
  // one voucher (Desde with an empty Hasta), a range, the ids of `ListaId`
  // (whole numbers) or the keys of `ListaIdComprobante`; `TC` "Todo" with a
  // `ListaId` takes each voucher's own type. The user's earlier rows are
  // deleted first unless `Acumular`. Returns false when nothing is to be
  // printed: the operator cancelled after being told that some rows could not
  // be written (the user's rows are then removed). `TC` comes back fitted to
  // the type column's width.
  [[nodiscard]] static bool GeneraAuxiliarComprobantes(
      std::string& TC, std::string_view SucursalDesde, std::string_view NumeroDesde,
      std::string_view LetraDesde, std::string_view IdComplementoDesde, int16_t LineasSeparacion,
      std::string_view SucursalHasta = {}, std::string_view NumeroHasta = {},
      std::string_view LetraHasta = {}, std::string_view IdComplementoHasta = {},
      std::string_view ListaId = {}, std::string_view ListaIdComprobante = {},
      std::string_view IdTarea = {}, bool Acumular = false);
  // The same call under the name the save and the sales screen use.
  [[nodiscard]] static bool ArmaImpresionComprobante(std::string& TC, std::string_view Sucursal,
                                                     std::string_view Numero,
                                                     std::string_view Letra,
                                                     std::string_view IdComplemento,
                                                     int16_t LineasSeparacion);
  // The section rows of the callers: the setting "LineasSeparacionCapitulos", 3 when 0.
  static int16_t LineasSeparacionCapitulos();

  // ---- Print run (imprimir_comprobante.cpp).

  // Prints a prepared voucher: accounting vouchers print their entries;
  // the others get the company formulas, the form file of each copy, the
  // record selection, the printer and copies of their type, and run once
  // per copy to the destination (`Destino` -1: the type's default), or go
  // to the kitchen printer, or nowhere ("Selectivo", the fiscal printer).
  // Orders are also routed to the kitchen stations of the settings.
  // Nothing is printed when the preparation of the same voucher was cancelled.
  static void ImprimirComprobante(std::string TC, std::string IdComprobante,
                                  std::string IdComplemento, std::string Reporte,
                                  std::vector<std::string>& CamposOrden,
                                  std::string& FormulaSeleccion,
                                  std::vector<std::string>& FormulasAdicionales, int16_t& Destino,
                                  bool TodosLosComprobantes, std::string Fecha, std::string Opcion,
                                  bool& EsContable, bool UnaCopia);
  // The save's call: complement "0", no report code, the type's default
  // destination, every copy.
  static void ImprimeComprobante(std::string_view TC, std::string_view IdComprobante);
  // The executable name (any case) under which the program prints what
  // the fiscal printer would have printed (the deferred printing).
  static constexpr const char* kProgramaImpresionDiferida = "pdv-impresion-diferida";

  // ---- Voucher facts for printing (medios_pago.cpp).

  // Cash and card totals and descriptions of the receipts of type "CBCT"
  // ("CBFP" for "FP") applied to the voucher, summed over every such
  // receipt. A voucher without one gives zeros and blanks.
  static void ObtieneMediosPagoCpte(std::string_view TC, std::string_view IdComprobante,
                                    TipoImporte& TotalEfectivo, TipoImporte& TotalTarjeta,
                                    std::string& DescripcionEfectivo,
                                    std::string& DescripcionTarjeta);
  // Prints, on screen, every accounting entry of the voucher (of the date
  // `Fecha` when it is not blank). Throws to the caller's error block.
  static void ObtieneAsientoCpte(std::string_view TC, std::string_view IdComprobante,
                                 std::string_view Fecha, bool ConCentroCosto);

  // ---- Lot and series lists (lotes_impresion.cpp).

  // The elements of a lot or series list as the stock writer reads them
  // (ClsCmnCptes::DescomponeSerieLote): trimmed, blank ones kept, then one
  // empty element. "A|B|" gives A, B, "".
  static void Cuenta_Series_Y_Lotes(std::string_view Texto, std::vector<std::string>& Lista);
  // The lots whose paired amount (by position) is above 0, each followed by
  // a blank. `Lotes` loses its marker characters (255).
  static std::string Cuenta_Series_Lotes(std::string& Lotes, std::string_view Cantidades);

  // ---- Mail (correo_impresion.cpp).

  // The addresses ("a@x;b@y") of the account's contacts flagged for the
  // voucher type (receipts and payments, work orders, purchase orders; any
  // contact with an address for other types), else the account's own list.
  static std::string ObtieneMailsCuenta(std::string_view TC, std::string_view Cuenta);
  // Writes "PiePag.htm" (the mail's footer with the company name, escaped
  // for HTML) in the temporary folder; `Archivo` gets its path.
  static void GeneraPiePaginaHtml(std::string& Archivo);
};
