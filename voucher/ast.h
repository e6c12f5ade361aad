// ast: the numbering and accounting services of the system.
//
// A voucher is identified by its type code (TC, 1 to 4 characters), point of
// sale (SUCURSAL, "0000"), number (NUMERO, "00000000") and letter (LETRA, one
// of A, B, C, E, R, X, M); IDCOMPROBANTE joins the last three (13
// characters). This module gives a new voucher its letter and its number from
// the number ranges (talonarios) of its type in V_TA_CPTE, records the numbers
// used, and answers the questions of every writer of accounting entries
// (MV_ASIENTOS): the accounting voucher type, the sub-journal, the next entry
// number, the tax, payment-means, bank and withholding accounts, cheques and
// chequebooks, the chart-of-accounts layout, the counter-entry of a stored
// entry and the print data of an entry.
//
// Members are static; the module keeps only the talonario chosen last
// (gTalonarioActual) and the chart-of-accounts layout (gDigitos*, gFin*),
// both for the whole run. Everything runs on the user-interface thread and
// reads through the main connection (gDB()); settings come from ModGlobal::Cfg.
//
// Errors. Each member says how it reports: through the data layer's error box
// under the routine's name (answer 4 repeats the failing step, 5 goes on with
// the next one, anything else leaves with the results as far as they were
// set), by skipping failing steps silently, or by letting ErrorEjecucion
// reach the caller's error block ("throws").
//
// Concurrency between terminals. The plain numbering members read without
// locks and reserve nothing, as the callers that only show a number need.
// A save takes its numbers with TomaNumeroComprobante and TomaNroAsiento
// inside the transaction that stores the voucher: the talonario (and, for
// entry numbers, the fiscal year) is written first, so a second terminal
// waits until the first one's transaction ends, and the stored voucher key is
// unique in the schema, so a number is never stored twice.
//
// SQL text is built as the system builds it; every value goes through
// DB_Dll::SQLValue, and the letter that names per-letter columns is checked
// against the accepted set first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

class Recordset;

// One line of an accounting entry, as the balance check and the print data
// read it.
struct LineaAsiento {
  int32_t Secuencia = 0;
  std::string Cuenta;
  std::string DebeHaber;  // "D" debit, "H" credit
  TipoImporte Importe;
  std::string Detalle;
};

// Debit and credit totals of an entry's lines.
struct SumasAsiento {
  TipoImporte Debe;
  TipoImporte Haber;
  int SinMarca = 0;  // lines marked neither "D" nor "H"
  // Debits equal credits and every line is marked.
  bool Balanceado() const { return Debe == Haber && SinMarca == 0; }
  TipoImporte Diferencia() const { return Debe - Haber; }
};

// What the report layer needs to print one accounting entry.
struct TrabajoImpresionAsiento {
  std::string Reporte;                // "Asientos", "Asientos_80mm" or "AsientoCCosto"
  std::string SegundoReporte;         // "AsientoSueldosCC" with the cost-centre layout, else ""
  std::string FormulaSeleccion;       // the report engine's record selection
  std::vector<std::string> Formulas;  // "EMPRESA = '<company>'", "ENQUEMONEDA = '1'"
  bool Pantalla = false;              // to the screen; false: to the printer
  std::string SentenciaFilas;         // SQL text of the same entry lines, in SECUENCIA order
};

// The report layer's runner of an entry's print job. It reports its own
// failures by throwing ErrorEjecucion to the caller's error block.
using ImpresorAsientos = std::function<void(const TrabajoImpresionAsiento&)>;

class ast {
 public:
  // The accepted letters, as the messages name them.
  static constexpr const char* kLetrasValidas = "A,B,C,E,R,X,M";
  // The highest number of eight digits, the open upper bound of a range.
  static constexpr const char* kNumeroMaximo = "99999999";

  // ---- Module state.

  // The talonario (V_TA_CPTE.TALONARIO) chosen by the last talonario lookup
  // or range check; 0 when the program starts. Read by SQLActualizaTalonario.
  static inline int16_t gTalonarioActual = 0;
  // The same variable under the name the talonario choice gives it.
  static inline int16_t& gTalonario = gTalonarioActual;

  // Chart-of-accounts layout: width of each level, their sum, and the code
  // length at which each level ends (loaded on demand, see below).
  static inline int16_t gDigitosCapitulo = 0, gDigitosSubCapitulo = 0, gDigitosRubro = 0,
                        gDigitosSubRubro = 0, gDigitosCuenta = 0, gDigitosSubCuenta = 0,
                        gDigitosTotal = 0;
  static inline int16_t gFinCapitulo = 0, gFinSubCapitulo = 0, gFinRubro = 0, gFinSubRubro = 0,
                        gFinCuenta = 0, gFinSubCuenta = 0;

  // ---- Voucher identity (ast_identidad.cpp).

  // The letter of a new voucher from the VAT-condition codes of company and
  // customer (each read as the number it starts with; not a number: 0):
  // company not 1 gives "C"; customer 2 or less "A"; customer 5 "A" from the
  // server's 01/07/2021 00:00 on and "B" before; any other customer "B".
  // Never reports: a failing date comparison gives "A".
  static std::string ObtieneLetraComprobante(std::string_view CondIvaEmpresa,
                                             std::string_view CondIvaCliente);
  // The same judged on `Fecha` (a voucher's operating date) instead of the
  // server's clock; without a date, the server's.
  static std::string ObtieneLetraComprobante(std::string_view CondIvaEmpresa,
                                             std::string_view CondIvaCliente,
                                             const std::optional<Fecha>& FechaCpte);
  // True when `Fecha` lies between the settings FECHAOPERDESDE and
  // FECHAOPERHASTA, both ends and the time of day counted. A setting that is
  // not a date is told ("Verifique la configuración FECHA DESDE/HASTA en
  // Fechas Operativas Posibles") and counts as 30/12/1899 00:00.
  static bool FechaEnRangoOperativo(const Fecha& Fecha);
  // True when V_MV_CPTE holds the voucher (any complement). With `Rs` the
  // query is opened into it (closed first) and left on the found row.
  // Errors: "Aviso al Operador" box with abort, retry and ignore.
  static bool ExisteComprobante(std::string_view TC, std::string_view IdComprobante,
                                Recordset* Rs = nullptr);

  // ---- Number ranges (ast_talonarios.cpp).

  // The type whose talonarios `TC` uses: setting "NUM_" + the trimmed type
  // when not blank, else `TC` as given.
  static std::string ObtieneTCNumeracion(std::string_view TC);
  // Checks a number against the talonarios of the type for the letter's
  // point of sale. An empty letter becomes "X" (in `Letra`). True leaves
  // `Mensaje` empty; false puts the reason into it (range texts are added to
  // what it held). `FechaReferencia` (empty: none) closes expired ranges.
  // The number is judged against a talonario of this type and point of sale
  // only: with none configured it is refused, whatever an earlier check chose.
  // Sets gTalonarioActual to the talonario whose range holds the number.
  // Throws ErrorEjecucion (a reference date that is not a date).
  static bool ValidaRangoTalonario(std::string_view TC, std::string_view Sucursal,
                                   std::string_view Numero, std::string& Letra,
                                   std::string& Mensaje, std::string_view FechaReferencia);
  // Chooses the talonario that numbers a new voucher of `TC` (see the .cpp
  // for the order of choice) and gives its point of sale ("0000"), its
  // next number ("00000000", "00000001" for 0), the letter used, whether the
  // operator may change the number and, in `NroHasta`, its range end. A type
  // without talonarios gives "1", "1" and "X". When every talonario of the
  // letter is used up the operator is told and nothing is taken. Errors:
  // "Obtener_Nro_Comprobante_Contable".
  static void Obtener_Nro_Comprobante_Contable(std::string_view TC, std::string& Sucursal,
                                               std::string& Numero, std::string& Letra,
                                               bool& ModificaNumeracion,
                                               std::string_view FechaVence,
                                               std::string_view UNegocio);
  static void ObtieneNroTalonario(std::string_view TC, std::string& Sucursal, std::string& Numero,
                                  std::string& Letra, bool& ModificaNumeracion,
                                  std::string_view FechaVence, std::string_view UNegocio,
                                  std::string& NroHasta);

  // ---- Next number and recording a used number (ast_numeracion.cpp).

  // The number of a new voucher of `TC`: nothing happens for an empty type.
  // The talonario is looked up under the numbering type (under `TC` itself
  // with `NumeracionPropia`); with `Verifica` the number is moved past the
  // numbers stored trips ("VJ"), stock vouchers ("AJP", "AJN", "VS", "IR"),
  // accounting entries or purchase orders ("OC") already use, and for the
  // other types without an entry the number's row of V_MV_CTROL_CPTE is
  // deleted at once, unless by the time the delete runs the number has an
  // entry or a stored voucher (another terminal's save that was under way).
  // `FechaCpte` plays no part. Errors: "Obtener_Nro_Comprobante".
  static void Obtener_Nro_Comprobante(std::string_view TC, std::string& Sucursal,
                                      std::string& Numero, std::string& Letra,
                                      bool& ModificaNumeracion, bool Verifica,
                                      std::string_view FechaCpte, std::string_view UNegocio,
                                      bool NumeracionPropia);
  // Whether point of sale `Sucursal` may issue `TC`: true for an external
  // type (number untouched) and for a type with a talonario of that point of
  // sale (point of sale "9900" passes without one); false for a type
  // without any talonario. On a talonario, `Numero` becomes the letter's
  // next number (moved past numbers that have entries with
  // `VerificaAsientos`), and a given business unit must be the talonario's
  // ("La unidad de negocio actual es distinta al punto de venta utilizado").
  // Failing steps are skipped.
  static bool ValidaPuntoVentaCpte(std::string_view TC, std::string_view Sucursal,
                                   std::string_view Letra, std::string& Numero,
                                   bool VerificaAsientos, std::string_view UNegocio);
  // Records a used number: `NumeroSiguiente` is the used number plus one.
  // Direct mode (`ModoTexto` false) advances the talonario row at once;
  // text mode puts into `Sentencias` the UPDATE that advances it (unless
  // `ConservaNumero`) and appends the insert of the number into
  // V_MV_CTROL_CPTE for accounting types, for "OC" or with `ForzarControl`.
  // A talonario never moves backwards. `TC` comes back as given. Errors:
  // "ConsultaComprobante".
  static void SQLActualizaTalonario(std::string& TC, std::string_view Sistema,
                                    std::string_view Sucursal, std::string_view NumeroSiguiente,
                                    std::string& Letra, bool ModoTexto, std::string& Sentencias,
                                    bool ForzarControl, bool ConservaNumero);
  // Takes the number of a new voucher inside the transaction that stores it.
  // Needs a transaction open on the main connection (BeginTrans or a
  // "BEGIN TRANSACTION" already run); without one it takes nothing and
  // answers false. In that transaction it writes the talonario rows of the
  // numbering type (so a second terminal waits here), proposes the number as
  // Obtener_Nro_Comprobante does with verification, moves it past a key
  // V_MV_CPTE already stores, and advances the talonario to the number plus
  // one. With `NumeroFijo` the number the operator typed (`Numero`, point of
  // sale and letter as given) is kept and only recorded; the unique voucher
  // key refuses it at the save when another terminal stored it meanwhile.
  // Out: point of sale, number and letter to store. The caller builds its
  // statements with them, runs them and commits; a rollback gives the number
  // back. False also when the type has no talonario or it could not be
  // written (the operator was told).
  [[nodiscard]] static bool TomaNumeroComprobante(std::string_view TC, std::string& Sucursal,
                                                  std::string& Numero, std::string& Letra,
                                                  bool NumeroFijo, std::string_view UNegocio,
                                                  bool NumeracionPropia);

  // ---- Accounting types, sub-journals and entry numbers (ast_asientos.cpp).

  // The type under which the accounting files `TC`: setting "EQU_" + type
  // for FCC, FPC, FP, NCC/LNCC, NDC/LNDC, PG, FC, NC, ND, CB, CBCT, TK, TKFC
  // (trimmed; missing: ""), the trimmed type itself for any other.
  static std::string ObtieneTCEquivalente(std::string_view TC);
  // The register type (sub-journal) of `TC` from MA_SUBDIARIOSCOMPROBANTES
  // and MA_SUBDIARIOS; four blanks when it has none. Errors:
  // "ObtieneTipoRegCont$" (leaving gives "").
  static std::string ObtieneTipoRegCont(std::string_view TC);
  // The next entry number of an operating month, period and register type
  // (blank register type: the entries without one), moved once past a number
  // the cost-centre rows hold. Reads without locks. Errors:
  // "ValidaTCRegistraciones" (leaving gives 0).
  static int32_t ProximoNroAsiento(const Variant& Mes, const Variant& Periodo,
                                   const Variant& TipoReg);
  // ProximoNroAsiento inside the save's transaction: writes the fiscal
  // year's row first, so two terminals drawing an entry number of the same
  // period take turns. 0 without an open transaction.
  static int32_t TomaNroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg);
  // True when MV_ASIENTOS holds lines of the voucher (on `Cuenta` when not
  // empty); `Referencia` then becomes "MM - NNNNNN" (operating month, entry
  // number). "OC" never has an entry. Throws ErrorEjecucion.
  static bool ExisteAsientoCpte(std::string_view TC, std::string_view Sucursal,
                                std::string_view Numero, std::string_view Letra,
                                std::string& Referencia, std::string_view Cuenta = {},
                                const Variant& SinBloqueo = false);
  // Debit and credit totals of entry lines.
  static SumasAsiento SumaAsiento(const std::vector<LineaAsiento>& Lineas);
  // The stored lines of a voucher's entry, in SECUENCIA order (all entries of
  // the voucher when `NroAsiento` is 0). Throws ErrorEjecucion.
  static std::vector<LineaAsiento> LeeAsiento(std::string_view TC, std::string_view Sucursal,
                                              std::string_view Numero, std::string_view Letra,
                                              int32_t NroAsiento = 0);

  // ---- Counter-entry (ast_contra_asiento.cpp).

  // The statements (not run) that store the counter-entry of the voucher's
  // entry: every line copied with debit and credit swapped, filed under
  // `TCContra` with letter "C", a new entry number, the reconciled mark and a
  // detail naming both vouchers; for a pending credit note ("NCPE") the
  // origin's entry line loses its state; with `Aplicacion` the voucher's
  // application row moves to the counter-entry. "" when left after an error
  // (reported without a routine name).
  static std::string GeneraContraAsiento(std::string_view TC, std::string_view Sucursal,
                                         std::string_view Numero, std::string_view Letra,
                                         std::string_view TCContra, bool Aplicacion,
                                         const Variant& TCOrigen, const Variant& CpteOrigen);

  // ---- Tax, withholding and discount accounts (ast_cuentas_iva.cpp).

  // Purchase side: accounts from the imputation row of the purchase motive
  // and VAT condition, then the company row of Ta_CuentasIVA, then the
  // settings "CuentaImpuestoInterno" and "CuentaDesCuentosRecibidos"; the
  // fuel-tax account falls back to the internal-tax one. Every out argument
  // starts empty and comes back trimmed (a missing setting gives "").
  // Errors: "CuentaIVACF".
  static void CuentaIVACF(int16_t CondIva, std::string& CtaIva, std::string& CtaIva2,
                          std::string& CtaImpInterno, std::string& CtaDescuento,
                          std::string& CtaPercIva, std::string& CtaPercIB, std::string& CtaPercGan,
                          std::string_view Motivo, std::string& CtaITC);
  // Sales side, the same with V_TA_INPUT_TRAKOS and the setting
  // "CuentaDesCuentosOtorgados". Errors: "CuentaIVADF".
  static void CuentaIVADF(int16_t CondIva, std::string& CtaIva, std::string& CtaIvaRec,
                          std::string& CtaPercIva, std::string& CtaPercIB,
                          std::string& CtaImpInterno, std::string& CtaDescuento,
                          std::string_view Motivo, std::string& CtaITC);
  // Withholding and discount accounts of a receipt (`EsCobro`) or payment
  // from the first row of Ta_CuentasIVA; the discount falls back to the
  // setting "CuentaDesCuentosObtenidos" (a missing one gives "").
  // Errors: "CuentasRetencionesCobroPago".
  static void CuentasRetencionesCobroPago(std::string& CtaRetIva, std::string& CtaRetIB,
                                          std::string& CtaRetGan, std::string& CtaDescuento,
                                          bool EsCobro);
  // True when the voucher's entry has a line on a customer account
  // (MA_CUENTAS.TIPOVISTA "CL"). Throws ErrorEjecucion.
  static bool AsientoTieneCuentaCliente(std::string_view TC, std::string_view Sucursal,
                                        std::string_view Numero, std::string_view Letra);

  // ---- Payment-means accounts (ast_medios_pago.cpp). Kinds of
  // MA_CUENTAS.MEDIODEPAGO compared trimmed and without regard to case. Both
  // codes blank: false without reading. Throw ErrorEjecucion.

  // Cash-like ("EF", "RI", "RG", "RB", "RO"); by `Codigo` when given, else by
  // the short code (or, failing that, the text as a full code). Empties
  // `Descripcion` first.
  static bool EsCuentaEfectivo(std::string_view CodigoOpcional, std::string& Descripcion,
                               std::string_view Codigo);
  // Own cheque ("CH" on a bank account, TIPOVISTA "BC"); by the short code
  // when given, else by `Codigo`; a found account gives back its code and
  // description. The third argument is not read.
  static bool EsCuentaChequePropio(std::string_view CodigoOpcional, std::string& Codigo,
                                   std::string_view NoUsado, std::string& Descripcion);
  // "DB", found as EsCuentaChequePropio finds it.
  static bool EsCuentaMedioPagoDB(std::string_view CodigoOpcional, std::string& Codigo,
                                  std::string_view NoUsado, std::string& Descripcion);
  // "CH" / "TJ"; by `Codigo` when given, else by the short code.
  static bool EsCuentaCheque(std::string_view CodigoOpcional, std::string& Descripcion,
                             std::string_view Codigo);
  static bool EsCuentaTarjeta(std::string_view CodigoOpcional, std::string& Descripcion,
                              std::string_view Codigo);
  // The short codes of the payment-means accounts, each after " , ";
  // `Lista` gets "code: description" lines (CR LF), `Codigos` the full codes
  // each after " , ". Accounts without a short code are left out.
  static std::string ListaCuentasMedioPago(std::string& Lista, std::string& Codigos);

  // ---- Banks, cheques and chequebooks; chart layout (ast_bancos.cpp).
  // None reports by itself: failures throw ErrorEjecucion.

  // True when V_ChequesEnCartera holds the cheque (bank fitted to 4, key
  // "series-number"); `Rs` stays open on it (on the row of `Importe` when
  // above 0 and several match, else on the first).
  static bool BuscaChequeEnCartera(std::string_view IdBanco, const Variant& Clave, Recordset& Rs,
                                   TipoImporte Importe);
  // The bank id of a bank account (from the chequebooks); the account
  // itself when it is shorter than a bank sub-account or no chequebook names it.
  static std::string ObtieneIdBancoDeCuenta(const Variant& Cuenta, std::string_view NoUsado = {},
                                            bool NoUsado2 = false);
  // The current (or `Diferido`) bank account of a bank id, from its
  // chequebook or built from the setting TituloBancos / TITULOBANCOSDIFERIDO
  // and the zero-filled id; given an account (`EsCuenta`, or longer than the
  // title), the account when a chequebook names it, else "".
  static std::string ObtieneCuentaBanco(std::string_view BancoOCuenta, bool Diferido,
                                        bool EsCuenta);
  // True when V_ChequesFirmados holds the own cheque on that account.
  static bool ExisteChequeFirmado(std::string_view Cuenta, const Variant& Clave);
  // True when the number lies in an enabled chequebook of the bank and
  // series; otherwise the enabled ranges may be shown ("Atención!").
  static bool ValidaNroChequera(std::string_view IdBanco, std::string_view Serie, double Numero,
                                bool MuestraRangos);
  // Load the chart layout from the settings Digitos_Capitulo ...
  // Digitos_SubCuenta (leading number rounded half to even; missing: 0).
  static void CargaDigitosPlanCuentas();
  static void CargaNivelesPlanCuentas();

  // ---- Exchange-rate days of a fiscal year (session's DiasCotizacion).
  static void CrearDiasCotizacion(int32_t& Periodo);
  static void LlenarHuecosCotizacion(Fecha DiaAnterior, Fecha UltimoDia);

  // ---- Printing an accounting entry (ast_impresion.cpp).

  // The print job of one entry: report by layout (cost centre wins over
  // 80 mm), record selection (the voucher, and with `Periodo` not 0 also the
  // period, operating month and entry number), the company name (setting
  // NOMBRE) and the destination.
  static TrabajoImpresionAsiento DatosImpresionAsiento(
      std::string_view TC, std::string_view Sucursal, std::string_view Numero,
      std::string_view Letra, std::string_view MesOperativo, std::string_view NroAsiento,
      const Variant& Periodo, bool PorCentroCosto, bool Pantalla, bool Formato80mm);
  // Builds the job and hands it to the installed runner. Without one it
  // throws ErrorEjecucion; the runner's failures reach the caller too.
  static void ImprimeAsiento(std::string_view TC, std::string_view Sucursal,
                             std::string_view Numero, std::string_view Letra,
                             std::string_view MesOperativo, std::string_view NroAsiento,
                             const Variant& Periodo, bool PorCentroCosto, bool Pantalla,
                             bool Formato80mm);
  // Installs the report layer's runner (empty: none) and returns the previous one.
  static ImpresorAsientos FijaImpresorAsientos(ImpresorAsientos impresor);
};
