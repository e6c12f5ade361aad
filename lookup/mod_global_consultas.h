// The look-ups and master-data queries of the global module: article code
// resolution (typed codes, bar codes, supplier codes, scale labels), the
// pattern look-ups and their mask file, and the small queries of accounts,
// balances and rights, document types and CUIT numbers, currencies and
// exchange rates, tax accounts, deposits, fiscal periods, tasks and
// dispatches that the sales screen, the save, the stock writer and the
// printing call while a voucher is typed and stored.
//
// Members are static and keep no state between calls except the mask
// record buffer gMascaraConsulta. Everything runs on the user-interface
// thread, on the main connection gDB() unless said otherwise.
//
// SQL: the statements keep the system's text; every value the operator or
// a row supplies goes in through DB_Dll::SQLValue (apostrophes doubled).
//
// Errors: members documented as "throws" have no error block of their own
// and let ErrorEjecucion reach the caller's error block; a statement the database refuses is first
// shown by the data layer's own error box. The others say what they do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lookup/mascara_consulta.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

class Control;
class Recordset;

class ModGlobalConsultas {
 public:
  // ---- Article code resolution (articulo_codigo.cpp).

  // Turns what the operator typed or scanned into an article of
  // V_MA_ARTICULOS. In order: a quantity prefix ("3*1234": `Cantidad` 3,
  // not under the article upkeep program), a lot prefix ("12A345": `Lote`
  // 12, when automatic lot assignment is on), the whole text as main bar
  // code (`PorCodigoBarra`), a scale label (EtiquetaBalanza; a 12-character
  // text is first tried whole as key and bar codes), then the code as key,
  // main, bulk-pack and four further bar codes, key again, and, with a
  // `CuentaProveedor`, the supplier's own code (through `Lista` when given).
  //   Codigo            in: the text; out: the article's IdArticulo when found,
  //                     else the text as the prefix and label steps left it
  //   Rs                every statement is opened into it; on return it stands
  //                     on the article's row (all columns, UDBASE the base unit;
  //                     for a bulk-pack or further bar code the last column
  //                     named IDUNIDAD is that bar code's unit) or is empty
  //   SoloLectura       forward-only read-only, else dynamic optimistic
  //   PorCodigoBarra    try the whole text as main bar code first; cleared for
  //                     texts of 3 characters or fewer
  //   Descripcion       the row's Descripcion when found, else unchanged
  //   Unidad            the UdBase of the last statement that had a row ("" when none)
  //   Cantidad, Precio  from the quantity prefix or the label; a typed quantity
  //                     is kept unless the text was really decoded as a label
  //   Lote              from the lot prefix, else unchanged
  //   TC                "FP", "NCFP" and "NP" skip the business-unit check
  //   AvisoUnidadNegocio  business-unit check (sibling sales programs only):
  //                     0 tells "Este articulo pertenece a una unidad de negocio
  //                     distinta a la seleccionada" and refuses; 1 becomes 2 and
  //                     accepts; any other value accepts silently
  //   EtiquetaEnCero    when given: set true when the text was decoded as a
  //                     scale label whose quantity or amount field read 0 and
  //                     that field is what Cantidad or Precio hold (the line
  //                     would take no weight or amount from it), else false
  // Returns true when an article was found and not refused. An empty or
  // blank text returns false at once with every argument untouched. Bad
  // input (quotes, letters, over-long scans) is simply not found. A
  // statement the database cannot run is not "not found": after the data
  // layer's box (retry, ignore) it throws ErrorEjecucion number 0, which the
  // caller's error block takes as leave without a second box.
  static bool BuscaArticuloCodigo(std::string& Codigo, Recordset& Rs, bool SoloLectura,
                                  bool& PorCodigoBarra, std::string& Descripcion,
                                  std::string_view CuentaProveedor, std::string& Unidad,
                                  std::string_view Lista, double& Cantidad, TipoImporte& Precio,
                                  std::string& Lote, std::string_view TC,
                                  int16_t& AvisoUnidadNegocio, bool* EtiquetaEnCero = nullptr);
  // The common call: read-only, no bar-code flag, no supplier, no list, no
  // voucher type, business-unit check mode 0.
  static bool BuscaArticuloCodigo(std::string& Codigo, Recordset& Rs);
  // Decodes a scale label in place with gTipoEAN and gDecimalesEAN; returns
  // the sign (-1 for a return label, else 1). See EtiquetaBalanza.
  static int16_t DecodificaEtiquetaBalanza(std::string& Codigo, double& Cantidad,
                                           TipoImporte& Precio);

  // ---- Pattern look-ups (consulta_like.cpp).

  // Searches a known master table by part of a typed text in the list
  // window and gives the chosen value back (trimmed) in `ValorDevuelto`:
  // customers ("VT_CLIENTES", "VT_CLIENTESvs"), articles ("V_MA_ARTICULOS",
  // "STK_MA_ARTICULOS" with stock), suppliers, contacts, accounts, streets,
  // localities, e-mail events, cattle lots, addressees ("MA_DESTINATARIOS":
  // the identifier is cut into `Cliente`, `ValorDevuelto` and `Sucursal`)
  // and any other table by its mask. The columns shown are the table's mask
  // (ArmaCamposConsulta). `Where` is an extra SQL condition of the caller
  // (code, not operator text). `Tabla` is given back as the caller wrote it;
  // `Valor` may lose its caption word or have its blanks made "%".
  // Errors: the routine's error box ("SubConsultaLike"): retry, ignore, leave.
  static void SubConsultaLike(std::string& Tabla, std::string& Valor, std::string& ValorDevuelto,
                              bool PorCodigo = false, std::string_view Where = {},
                              std::string* Sucursal = nullptr, std::string* Auxiliar = nullptr,
                              std::string* Cliente = nullptr);

  // ---- Look-up mask file (mascaras_consultas.cpp); see mascara_consulta.h.

  // Hands the session what it calls of the look-ups at start-up (the mask
  // file writer, ModGlobal::FijaCreaMascarasConsultas). The program calls it
  // once before the start-up.
  static void InstalaEnLaSesion();

  // Appends the eleven default records to the mask file at
  // gConsultas().gRutaMascaraConsultas (gParametrosConsultas' path while the
  // object has none; created when missing). Throws.
  static void CreaMascarasConsultas();
  // Appends the TROPA record for "v_mv_tropa" or TROPA_STOCK for
  // "V_MV_TROPA_STOCK" (with its widths line); nothing for other tables.
  // Any failure ends it silently.
  static void AgregaMascaraTropa(std::string_view Tabla);
  // Puts the widths line of `Tabla` last in the column widths file,
  // replacing the table's earlier lines; the file is replaced only once the
  // new one is complete. False when it could not be written.
  static bool GrabaMascaraLargos(std::string_view Tabla, std::string_view Anchos);
  // The comma-separated column list of the table's mask ("*" when none) and
  // its key column (the first of the list, or ""). Articles get their table
  // as prefix; "STK_MA_ARTICULOS" takes the V_MA_ARTICULOS record and adds
  // ",Deposito" (",Deposito,Stock,PuntoPedido" when stock is shown).
  static void ArmaCamposConsulta(std::string_view Tabla, std::string& Campos,
                                 std::string& CampoClave);
  // The record buffer of the mask routines: the last record read or written.
  static RegMascaraConsulta gMascaraConsulta;

  // ---- Accounts, balances and rights (cuentas.cpp). Throw.

  // A customer or supplier by code, then by optional code (`Codigo` then
  // becomes the account's code); with `Sucursal` 1 or more the account's row
  // when MA_CUENTASSUC holds that branch of it. `Rs` is left on the row (or
  // empty).
  static bool BuscaCuentaSucursal(std::string_view Tabla, std::string& Codigo, Recordset& Rs,
                                  bool SoloLectura, int32_t Sucursal);
  // An account of MA_CUENTAS by code then optional code (by optional code
  // first when `PorOpcional`; set when found only that way). `Codigo`
  // becomes the account's code; `Rs` is left on the row (or empty).
  static bool BuscaCuentaCodigo(std::string& Codigo, Recordset& Rs, bool SoloLectura,
                                bool& PorOpcional);
  // The code of the customer (or supplier) whose document number matches,
  // typed with or without the separators "-", "/", "\", "." and blanks;
  // `NroDocumento` is left without separators after the second try. "" when none.
  static std::string BuscaCuentaPorDocumento(std::string& NroDocumento, bool EsCliente);
  // The balance of an account, in total (empty `Vendedor`) or for a seller;
  // 0 for the final-consumer account ("CuentaConsunmidorFinal").
  static TipoImporte ObtieneSaldoCuenta(const Variant& Cuenta, std::string_view Vendedor);
  // Whether the user may use the account while the account lock is on.
  static bool UsuarioHabilitadoCuenta(std::string_view Usuario, std::string_view Cuenta);
  // Shows the payment-means accounts the session's user may use and returns
  // the chosen account's CodigoOpcional ("" when cancelled).
  static std::string ConsultaMediosPagoUsuario();
  // Whether the session's user may use the payment means; `CodigoOpcional`
  // is trimmed and then replaced by the account's code ("" when unknown).
  static bool ValidaMedioPagoUsuario(std::string& CodigoOpcional);

  // ---- Document types and CUIT (documentos.cpp). Throw.

  // The document type's description is CUIT or CUIL ("CUIT", "C.U.I.T." ...).
  static bool EsTipoDocCuit(std::string_view TipoDoc);
  // True for any number of a type that is not CUIT or CUIL; for those, the
  // number without "-", "/", "." and blanks must be exactly 11 digits with
  // a right check digit (CuitValido).
  static bool ValidaCuit(std::string_view Cuit, std::string_view TipoDoc);
  // The check itself on a number as typed (separators allowed).
  static bool CuitValido(std::string_view Cuit);
  // The code of the first CUIT document type ("" when none).
  static std::string ObtieneTipoDocCuit();
  // The company name and CUIT a business unit issues under; the settings
  // "NOMBRE" and "cuit" fill what the unit does not give.
  static void ObtieneRazonSocialCuit(std::string_view UnidadNegocio, std::string& RazonSocial,
                                     std::string& Cuit);

  // ---- Currencies, rates and tax accounts (monedas.cpp).

  // The exchange rate of currency number `Moneda` (1 to 5, trimmed in place)
  // at `FechaHora` (today when blank, written back): the rate stamped at
  // exactly that moment, else the latest one before it; 1 for an empty
  // currency, for currency 1 and unknown currencies at an exact moment, and
  // when no row exists; 0 when the rate column is Null. nullopt when the
  // rates could not be read: a failure, never to be taken as a rate.
  static std::optional<TipoImporte> ObtieneCotizacionMoneda(std::string& Moneda,
                                                            std::string& FechaHora);
  // Fills the currency combo with TA_MONEDAS (upper case, CODIGO order,
  // first selected), shown only when several currencies are used. Throws.
  static void CargaComboMonedas(Control& Combo);
  // The rate equals one of the enabled VAT rates (PIVA, PIVAREC, PIVADIF,
  // PIVADIF1, PIVADIF2). Throws.
  static bool EsAlicuotaIvaValida(float Alicuota);
  // The tax and discount accounts of the settings and of Ta_CuentasIVA, each
  // quoted, separated by commas, in reverse reading order ("" when none). Throws.
  static std::string ListaCuentasImpositivas();
  // The condition that leaves those accounts out, "not <Campo> in(...)", or
  // "" when there are none (so a statement never gets "in()"). Throws.
  static std::string ExcluyeCuentasImpositivas(std::string_view Campo = "codigo");

  // ---- Deposits, fiscal periods, tasks and dispatches (depositos.cpp).

  // The deposit a voucher of `Usuario` starts with: the business unit's
  // associated deposit (its deposit for differences with `Diferencia`, with
  // `Motivo` and `ModificaDiferencias` from the unit), else a deposit of the
  // unit chosen against the distribution-centre, the user's and the default
  // deposit, else the user's own deposit (may be ""). Throws.
  static std::string ObtieneDepositoUsuario(std::string_view Usuario, bool Diferencia,
                                            std::string& Motivo, bool& ModificaDiferencias);
  // The deposit exists and belongs to the unit or to none. Throws.
  static bool ValidaDepositoUnidadNegocio(std::string_view UnidadNegocio,
                                          std::string_view Deposito);
  static bool ObtieneUnidadNegocioDeposito(std::string_view UnidadNegocio,
                                           std::string_view Deposito) {
    return ValidaDepositoUnidadNegocio(UnidadNegocio, Deposito);
  }
  // The fiscal period whose dates hold `Fecha` (a date text); 0 when none. Throws.
  static int16_t ObtienePeriodoEjercicio(std::string_view Fecha);
  // Whether the amount of a task line may be changed (modificavalor).
  // Errors: "PuedeModificarImporte" box (retry, ignore, leave with false).
  static bool PuedeModificarImporte(std::string_view Tarea);
  // The controlling body and origin of the import dispatch of a lot; both
  // are left as they came when the lot has none. Throws.
  static void ObtieneDatosDespacho(std::string_view Lote, std::string& ControladoPor,
                                   std::string& Origen);
};
