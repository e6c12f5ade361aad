// The frame of the field validation: the values every rule shares, the
// required header fields, the choice of rule by bound field, the accepted and
// refused ends, run-time failures, and the code check of a coded box.
#include "sales/validation/validacion_campo.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/arreglo_controles.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "sales/frmmvtrakos.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace validacion_p;

// ---------------------------------------------------------------- helpers

namespace validacion_p {

// An ErrorEjecucion from the column lookup passes up to the caller; where the column may be
// absent, CampoOpcional is the one to use.
std::string Campo(Recordset& rs, const char* nombre) {
  return gUtil().NuloATexto(rs(nombre).Value());
}

std::string CampoOpcional(Recordset& rs, const char* nombre) {
  return gUtil().NuloATexto(ValorOpcional(rs, nombre));
}

// Only ErrorEjecucion becomes an empty Variant; other exceptions go on up.
Variant ValorOpcional(Recordset& rs, const char* nombre) {
  try {
    return rs(nombre).Value();
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

// The state is tested first, so Eof and Bof are not asked of a closed recordset.
bool HayFila(Recordset& rs) { return rs.State() != ad::StateClosed && !rs.Eof() && !rs.Bof(); }

TipoImporte Importe(std::string_view texto) { return gUtil().TextoAMoneda(texto); }
double Doble(std::string_view texto) { return gUtil().TextoADoble(texto); }
double Plano(std::string_view texto) { return ValorNumerico(texto); }

// Rounds and then clamps, so the cast cannot overflow: 2.5 gives 2, 3.5 gives 4, 40000 gives
// 32767. The first test is written negated so that NaN, which fails every comparison, gives -32768
// instead of reaching the cast.
int16_t Entero16(double valor) {
  const double r = std::nearbyint(valor);  // the default mode rounds halves to even
  if (!(r > -32768)) return -32768;
  if (r > 32767) return 32767;
  return static_cast<int16_t>(r);
}

std::string Formatea(std::string_view importe) {
  return ModGlobal::FmtMoneda(importe, Variant(-1), false);
}

std::string TextoImporte(TipoImporte importe) { return importe.Texto(); }
std::string TextoNumero(double valor) { return Regional::TextoDoble(valor); }

// Text that is blank or not a number comes back unchanged; otherwise the mask has one zero per
// digit, "0000" for 4.
std::string Ceros(std::string_view texto, int digitos) {
  const std::optional<double> n = Regional::LeeDoble(texto);
  if (!n || Recorta(texto).empty()) return std::string(texto);
  return Regional::Formato(*n, std::string(static_cast<size_t>(digitos), '0'));
}

bool Igual(std::string_view a, std::string_view b) {
  return IgualesSinCaso(Recorta(a), Recorta(b));
}

bool EsUno(std::string_view valor, std::initializer_list<std::string_view> lista) {
  for (std::string_view v : lista)
    if (Igual(valor, v)) return true;
  return false;
}

}  // namespace validacion_p

// ---------------------------------------------------------------- the frame

ValidacionCampo::ValidacionCampo(FrmMvTrakos& form, Control& texto)
    : f_(form), texto_(texto), rs_(std::make_unique<Recordset>()) {}

// Defined here because the unique_ptr has to see the complete Recordset to delete it.
ValidacionCampo::~ValidacionCampo() = default;

Recordset& ValidacionCampo::Rs() { return *rs_; }

Control& ValidacionCampo::Cabecera(const std::string& campo) { return f_.Campo(campo); }

std::string ValidacionCampo::TextoCabecera(const std::string& campo) {
  return f_.Campo(campo).Text();
}

void ValidacionCampo::FijaCabecera(const std::string& campo, const std::string& texto) {
  f_.Campo(campo).SetText(texto);
}

Grilla& ValidacionCampo::Articulos() { return f_.Grid("MSFlexGrid2"); }

bool ValidacionCampo::EsControl(const char* nombre) const {
  return IgualesSinCaso(texto_.Name(), nombre);
}

// Does not return: it records the message and throws, and Ejecuta catches the throw and lets
// FinRechazado show the box. Code after a call to it in a rule does not run.
void ValidacionCampo::Rechaza(const std::string& mensaje, const char* titulo) {
  f_.CampoConError = true;
  mensaje_ = mensaje;
  tituloMensaje_ = titulo;
  throw Rechazo{};
}

// For rules that already have their text in mensaje_; if that is empty, the field is refused
// without a box.
void ValidacionCampo::RechazaConMensaje() {
  f_.CampoConError = true;
  throw Rechazo{};
}

// Ends the rule through neither FinAceptado nor FinRechazado, so CampoConError stays as the rule
// left it and no message is shown.
void ValidacionCampo::Termina() { throw Fin{}; }

// Runs Entrada, the field's rule and the accepted end in one try block. Rules leave early by
// throwing: Rechazo leads to the refused end, Fin stops quietly, and other exceptions are run-time
// errors handled below the handlers. Every path returns except Retry, which starts another pass.
void ValidacionCampo::Ejecuta() {
  for (;;) {
    // Reset on each pass, so a retry does not inherit the flags or the message of the failed one.
    f_.CampoConError = false;
    f_.SoloParcialNegativo = false;
    mensaje_.clear();
    ErrorInfo error;
    try {
      Entrada();
      Despacha();
      FinAceptado();
      return;
    } catch (const Rechazo&) {
      FinRechazado();
      return;
    } catch (const Fin&) {
      return;
    } catch (const ErrorEjecucion& e) {
      error = e.Info();
    } catch (const std::exception& e) {
      error = ErrorDeExcepcion(e);
    }
    // A run-time failure never lets the field through: it is refused and the
    // error is reported; Retry runs the rule again from the start.
    f_.CampoConError = true;
    gUtil().RelojArena(false);
    // A silent validation still marks the field as wrong, but it reports nothing and cannot be
    // retried, so it makes a single pass.
    if (f_.ValidacionSilenciosa) return;
    gDisplay().CartelCerrar();
    if (gDB().TratamientoErrores(error, kBotonesErrorDefecto, "CAMPO_VALIDA") != msg::Retry) return;
  }
}

// Fills the shared members before any rule reads them. Either refusal in here throws, so Despacha
// is then not reached.
void ValidacionCampo::Entrada() {
  // Values every rule reads.
  claveAplicada_ =
      TextoCabecera("AP_SUCURSAL") + TextoCabecera("AP_NUMERO") + TextoCabecera("AP_LETRA");
  const std::string tc = Recorta(f_.FNTC());
  const std::string aplicado = Recorta(f_.Ctrl("lblTC").Caption());
  // Needs both one of the four types and a non-blank applied key. With type FC, a key present and
  // lblTC showing RM, facturaDeRemito_ is true and the other two are false.
  const bool factura = EsUno(tc, {"FC", "FP", "TKFC", "TK"}) && !Recorta(claveAplicada_).empty();
  facturaDeRemito_ = factura && Igual(aplicado, "RM");
  facturaDePedido_ = factura && Igual(aplicado, "NP");
  facturaDeOT_ = factura && Igual(aplicado, "OT");
  valor_ = Recorta(texto_.Text());
  campo_ = Recorta(texto_.DataField());
  // The form's tag takes the control's here; RefrescaTagEditor may replace it, and FinAceptado
  // reads it to decide on VerRelacion.
  f_.SetTag(Recorta(texto_.Tag()));
  condIvaCliente_ = Recorta(TextoCabecera("CONDICIONIVA"));
  // While the company's condition is missing every field is refused, and TipoCpteActual and
  // ClaveCpteActual keep their earlier values because they are set only afterwards.
  if (f_.CondicionIvaEmpresa.empty())
    Rechaza(
        "No se ha Informado la Condición de Iva de la empresa, no podrá continuar. Infórmela "
        "en la configuración y vuelva a intentarlo!!!");
  f_.TipoCpteActual = tc;
  f_.ClaveCpteActual =
      Recorta(TextoCabecera("SUCURSAL") + TextoCabecera("NUMERO") + TextoCabecera("LETRA"));
  clasePrecio_ = Entero16(Doble(TextoCabecera("ClasePr")));
  codigoLista_ = gUtil().CompletaCodigo(TextoCabecera("IdLista"), 4);
  // Required header fields.
  if (!campo_.empty() && valor_.empty() &&
      MayusculasAscii(kCamposRequeridos).find(MayusculasAscii(campo_)) != std::string::npos)
    Rechaza("Se debe informar el Campo: " + campo_);
}

// Looks the bound field up in the table and runs the first match. A field that is not listed has
// no rule and goes on to FinAceptado.
void ValidacionCampo::Despacha() {
  using Regla = void (ValidacionCampo::*)();
  // A null rule means the field is either handled by name in the loop below, where an argument has
  // to be passed, or taken as typed. A new null entry without its own branch there is accepted
  // unchecked.
  static const std::pair<const char*, Regla> kReglas[] = {
      {"CodigoPostal", nullptr},
      {"FECHA", &ValidacionCampo::ReglaFecha},
      {"CUENTA", &ValidacionCampo::ReglaCuenta},
      {"SUCURSALCUENTA", &ValidacionCampo::ReglaCuenta},
      {"SUCURSAL", &ValidacionCampo::ReglaSucursal},
      {"NUMERO", &ValidacionCampo::ReglaNumero},
      {"LETRA", &ValidacionCampo::ReglaLetra},
      {"IdMotivoVta", &ValidacionCampo::ReglaMotivo},
      {"CodigoImputacion", &ValidacionCampo::ReglaImputacion},
      {"DOCUMENTOTIPO", &ValidacionCampo::RefrescaTagEditor},
      {"IdDeposito", &ValidacionCampo::ReglaDeposito},
      {"IDLISTA", &ValidacionCampo::ReglaListaPrecios},
      {"IdListaPrecioArticulo", &ValidacionCampo::ReglaListaLinea},
      {"IdDepositoArt", &ValidacionCampo::ReglaDepositoLinea},
      {"IdUnidad", &ValidacionCampo::ReglaUnidad},
      {"UD_PR", &ValidacionCampo::ReglaUnidadPrecio},
      {"IdUnidadEquiv", &ValidacionCampo::ReglaUnidadEquivalente},
      {"CLASEPR", &ValidacionCampo::ReglaClasePrecio},
      {"DOCUMENTONUMERO", &ValidacionCampo::ReglaDocumentoNumero},
      {"CONDICIONIVA", &ValidacionCampo::ReglaCondicionIva},
      {"IDCOND_CPRA_VTA", &ValidacionCampo::ReglaCondicionVenta},
      {"IDPROVINCIA", &ValidacionCampo::RefrescaTagEditor},
      {"AP_SUCURSAL", nullptr},
      {"AP_NUMERO", nullptr},
      {"AP_LETRA", nullptr},
      {"IDVENDEDOR", &ValidacionCampo::ReglaVendedor},
      {"IDARTICULO", &ValidacionCampo::ReglaArticulo},
      {"CANTIDAD", &ValidacionCampo::ReglaCantidad},
      {"PorcDtoArticulo", &ValidacionCampo::ReglaDescuento},
      {"ARTIMPORTE", &ValidacionCampo::ReglaPrecio},
      {"Importe_Ud", &ValidacionCampo::ReglaImporteUnidad},
      {"Impuestos", &ValidacionCampo::ReglaImpuestos},
      {"LARGO", nullptr},
      {"Espesor", nullptr},
      {"Ancho", nullptr},
      {"IDTAREA", &ValidacionCampo::ReglaTarea},
      {"HORASESTIMADAS", &ValidacionCampo::ReglaHoras},
      {"VALORHORA", &ValidacionCampo::ReglaValorHora},
      {"OCDESCRIPCION", &ValidacionCampo::ReglaConcepto},
      {"OCIMPORTESINIVA", &ValidacionCampo::ReglaConceptoSinIva},
      {"OCIMPORTE", &ValidacionCampo::ReglaConceptoConIva},
  };
  for (const auto& [nombre, regla] : kReglas) {
    // Whole names are compared, so SUCURSAL is not taken for SUCURSALCUENTA.
    if (!IgualesSinCaso(campo_, nombre)) continue;
    if (regla) {
      (this->*regla)();
    } else if (IgualesSinCaso(nombre, "AP_SUCURSAL")) {
      ReglaComprobanteAplicado(4);
    } else if (IgualesSinCaso(nombre, "AP_NUMERO")) {
      ReglaComprobanteAplicado(8);
    } else if (IgualesSinCaso(nombre, "AP_LETRA")) {
      ReglaComprobanteAplicado(0);
    } else if (IgualesSinCaso(nombre, "LARGO")) {
      // LARGO is kept in the CantidadUD column, while the other two measures have columns of their
      // own name.
      ReglaMedida(ColArticulos::CantidadUD);
    } else if (IgualesSinCaso(nombre, "Espesor")) {
      ReglaMedida(ColArticulos::Espesor);
    } else if (IgualesSinCaso(nombre, "Ancho")) {
      ReglaMedida(ColArticulos::Ancho);
    }
    // The postal code is taken as typed, and so is the applied voucher's letter.
    return;
  }
}

void ValidacionCampo::FinAceptado() {
  // A rule may also set the flag without throwing; that counts as a refusal here, with whatever
  // message it left.
  if (f_.CampoConError) {
    FinRechazado();
    return;
  }
  // The related data is shown only for a control with a tag, and not while the form is
  // revalidating.
  if (!f_.Tag().empty() && !f_.Revalidando) f_.VerRelacion();
}

void ValidacionCampo::FinRechazado() {
  // Set before the returns below, so a refusal without a message or in silent mode still marks the
  // field.
  f_.CampoConError = true;
  // The refusal is told in its box only: a line's cells hold the line's own
  // data, never a message (it would read as the article's description).
  if (mensaje_.empty()) return;
  if (f_.ValidacionSilenciosa) return;
  gUtil().RelojArena(false);
  gDisplay().CartelCerrar();
  Prompt().MsgBox(mensaje_, msg::Critical, tituloMensaje_);
  mensaje_.clear();
  // Back to the default title, so that one rule's title does not carry over to a later refusal
  // that sets only its message.
  tituloMensaje_ = "Aviso al operador";
}

// Checks a code against the table named by a tag. The source depends on the control: txtEdit2
// supplies its own tag and text, txtfields those of the header box bound to campo_, and any other
// control keeps the tag and value read by Entrada.
void ValidacionCampo::RefrescaTagEditor() {
  std::string tabla = f_.Tag();
  if (EsControl("txtEdit2")) {
    tabla = texto_.Tag();
    // The text is read again untrimmed, replacing the trimmed value from Entrada.
    valor_ = texto_.Text();
  } else if (EsControl("txtfields")) {
    Control& caja = Cabecera(campo_);
    tabla = caja.Tag();
    valor_ = caja.Text();
  }
  // Stored back before the check, so that FinAceptado sees the tag actually used.
  f_.SetTag(tabla);
  bool error = false;
  f_.ValidaCodigoTabla(campo_, valor_, tabla, error, mensaje_, texto_, Rs());
  // The check received mensaje_ itself, so this refusal shows whatever text it left there.
  if (error) RechazaConMensaje();
}

// The field validation of the sales screen.
void FrmMvTrakos::CampoValida(Control& control) { ValidacionCampo(*this, control).Ejecuta(); }
