// Opening of a fiscal voucher: its document kind, the buyer's data, the
// control's options for the voucher, header and trailer lines, and the
// document opened by kind, type, letter and printer model.
#include <algorithm>
#include <cctype>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresion_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"

using namespace fiscal_p;

namespace {

// Joins the fields of the raw commands built below; the adjustment counts the same character to
// learn how many fields an answer holds.
const std::string kFS(1, ImpresoraFiscal::kSeparador);
constexpr const char* kAviso = "AVISO AL OPERADOR";
constexpr const char* kDevuelto = "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR ";

// The buyer's VAT responsibility letter from the voucher's VAT condition code.
char ResponsabilidadIva(const std::string& condicion) {
  if (condicion == "2") return 'N';
  if (condicion == "3") return 'C';
  if (condicion == "4") return 'E';
  if (condicion == "5") return 'M';
  if (condicion == "6") return 'T';
  // Any other code, an empty one included, counts as 'I', and for that letter the opening declares
  // the buyer's document as CUIT, except on delivery notes.
  return 'I';
}

// A looked-up text fitted to `ancho` characters and trimmed.
std::string Corta(const std::string& texto, int ancho) {
  return Recorta(gUtil().AlineaIzquierda(texto, ancho));
}

// Looks up the row of `tabla` whose `campo` holds `valor` and gives its column `devuelto` as text.
// The returned column comes before the key column in the arguments, both are plain strings, and
// swapping them still compiles.
std::string Busca(const char* tabla, const std::string& valor, const char* devuelto,
                  const char* campo) {
  return gUtil().NuloATexto(
      gDB().DatosTabla(tabla, valor, devuelto, campo, DB_Dll::kTexto, {}, true, false));
}

// A voucher key (point of sale, number and letter) as the printer writes an
// associated document: "0001-00000123"; any other text as given.
std::string DocumentoImpresora(const std::string& clave) {
  // Only the first twelve characters must be digits, and what follows them is dropped:
  // "000100000123A" gives "0001-00000123". A text that already has its dash fails the digit test
  // and passes through trimmed, and an empty one stays empty, which the credit note relies on to
  // reach its last fallback.
  const std::string c = Recorta(clave);
  if (c.size() >= 12 && std::all_of(c.begin(), c.begin() + 12, [](char x) {
        return std::isdigit(static_cast<unsigned char>(x));
      }))
    return c.substr(0, 4) + "-" + c.substr(4, 8);
  return c;
}

}  // namespace

// Sends the port and options first, then the header lines, the buyer and the reference, and opens
// the document last. The kind set here in tipoFiscal_ is what CierraComprobante later reads to
// choose the matching close, so a new kind needs a branch in both methods.
void ImpresionFiscal::IniciaComprobanteFiscal() {
  const std::string tc = MayusculasAscii(Recorta(pedido_.TC));
  // A TC outside this list leaves tipoFiscal_ as it was; a value that matches none of the branches
  // below opens a plain text document.
  if (tc == "NC") tipoFiscal_ = "C";
  if (tc == "FC" || tc == "FC-C") tipoFiscal_ = "F";
  if (tc == "TK") tipoFiscal_ = "G";
  if (tc == "TKFC") tipoFiscal_ = "T";
  if (tc == "ND") tipoFiscal_ = "D";
  if (tc == "RM") tipoFiscal_ = "R";
  const std::string letra = MayusculasAscii(letra_);

  // The buyer.
  const char codigoIva = ResponsabilidadIva(TextoColumna("CondicionIva"));
  // A width of zero, as from an unset field, becomes 40. A negative one is raised to 0 where it is
  // used, since cast to size_t it would turn into a huge length and cut nothing.
  const long largo = [] {
    const long l = static_cast<long>(ValorNumerico(gImpresoraFiscal.LargoDatosCliente));
    return l == 0 ? 40 : l;
  }();
  std::string nombre =
      Utf8Izquierda(TextoColumna("Nombre"), static_cast<size_t>(std::max(largo, 0L)));
  const std::string tipoDoc = gUtil().NuloATexto(Columna("documentotipo"));
  std::string textoDoc;
  // codigoDoc goes to DatosComprador and letraDoc into the raw buyer command. Both carry the same
  // choice of document, so they must change together.
  long codigoDoc = 48;
  char letraDoc = '2';
  if (V([&] { return ModGlobalConsultas::EsTipoDocCuit(tipoDoc); })) {
    textoDoc = "CUIT", codigoDoc = 67, letraDoc = 'C';
  } else {
    textoDoc = V([&] { return Busca("TA_TIPODOCUMENTO", tipoDoc, "DESCRIPCION", "Codigo"); });
    // A buyer of letter 'I' is declared with CUIT whatever document type is stored. The text
    // matters too: "CUIT" together with letter A makes the raw command send fixed "I" and "C"
    // instead of the computed letters.
    if (codigoIva == 'I' && tipoFiscal_ != "R") textoDoc = "CUIT", codigoDoc = 67, letraDoc = 'C';
  }
  std::string documento = gUtil().QuitaCaracteres(TextoColumna("documentonumero"), "-", "/", ".");
  const bool digitos = std::all_of(documento.begin(), documento.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  // Pads a short number with zeros to eleven digits: "20.123.456" loses its dots above and becomes
  // "00020123456". The test for empty is needed because all_of is true on an empty text, and a
  // buyer without a number would otherwise be sent as eleven zeros. A number with letters in it
  // goes as it stands.
  if (!documento.empty() && documento.size() < 11 && digitos)
    documento = std::string(11 - documento.size(), '0') + documento;
  std::string domicilio =
      Utf8Izquierda(TextoColumna("Domicilio"), static_cast<size_t>(std::max(largo, 0L)));
  // A copy, so that the delivery note can fall back to its own key without changing the caller's
  // field.
  std::string asociado = pedido_.CpteAsociado;

  // The control's settings for this voucher. The port is the record's field
  // as the file holds it (read again for this print): its number follows the
  // third character, so a blank before "COM" leaves none and warns.
  if (Recorta(gImpresoraFiscal.Puerto).empty()) gImpresoraFiscal.Puerto = "COM1";
  const long puerto = V([&] { return NumeroDePuerto(gImpresoraFiscal.Puerto, false); });
  S([&] { hasar_.Puerto(puerto); });
  const std::string clave = cpte_->Clave.IdComprobante();
  // Prices go without VAT when the voucher's key ends in A, in either case, as "000100000123A"
  // does. The empty test must come first, since back() on an empty string is undefined.
  const bool sinIva = !clave.empty() && (clave.back() == 'A' || clave.back() == 'a');
  S([&] { hasar_.PreciosSinIva(sinIva); });
  S([&] { hasar_.OpcionInicialPrimera(true); });
  S([&] { hasar_.OpcionInicialSegunda(true); });
  if (encabezado_) EnviaEncabezado();
  ControlaEstado();

  // The cleaning must stay ahead of the buyer command below, which copies these texts as they are
  // at that moment.
  nombre = Rt_PrnFiscalH::LimpiaTextoFiscal(nombre);
  domicilio = Rt_PrnFiscalH::LimpiaTextoFiscal(domicilio);
  textoDoc = Rt_PrnFiscalH::LimpiaTextoFiscal(textoDoc);
  // These two models take the buyer of ticket-invoices and credit notes, and the opening of credit
  // notes, as raw commands. CierraComprobante tests the same pair to close the credit note, so
  // both lists must stay in step.
  const bool comandos = ModeloEs({kP715, kPT272});

  // The buyer command of the raw-command models.
  const std::string comprador =
      textoDoc == "CUIT" && letra == "A"
          ? "b" + kFS + nombre + kFS + documento + kFS + "I" + kFS + "C" + kFS + domicilio
          : "b" + kFS + nombre + kFS + documento + kFS + std::string(1, codigoIva) + kFS +
                std::string(1, letraDoc) + kFS + domicilio;
  // Only shows the printer's error; it does not end the run. The prefix tells the ticket-invoice
  // ("1: ") from the credit note ("2: "), and the state check after the buyer's data decides
  // whether to go on.
  auto avisoComando = [&](const char* prefijo) {
    if (V([&] { return hasar_.ErrorFiscal(); }))
      Prompt().MsgBox(prefijo + V([&] { return hasar_.DescripcionError(gErrorImpresoraFiscal); }),
                      msg::Information, "Atencion");
  };
  // Letter C documents are opened as those of letter B: the printer of a
  // shop that issues C vouchers prints them under that letter.
  const bool letraA = letra == "A";
  const bool letraB = letra == "B" || letra == "C";

  // A ticket is opened without sending any buyer data.
  if (tipoFiscal_ == "G") {
    S([&] { hasar_.AbreComprobanteFiscal('T'); });
    ControlaEstado();
  } else if (tipoFiscal_ == "R") {
    S([&] { hasar_.DatosComprador(nombre, documento, codigoDoc, codigoIva, domicilio); });
    // A delivery note without a reference cites its own key.
    if (asociado.empty()) asociado = cpte_->Clave.IdComprobante();
    S([&] { hasar_.DocumentoAsociado(1, asociado); });
    S([&] { hasar_.AbreDocumentoNoFiscal('r', 1); });
  } else if (tipoFiscal_ == "F" || tipoFiscal_ == "D" || tipoFiscal_ == "T" || tipoFiscal_ == "C") {
    if (tipoFiscal_ == "T" && comandos) {
      S([&] { hasar_.EnviaComando(comprador); });
      avisoComando("1: ");
    } else if (tipoFiscal_ == "T") {
      S([&] { hasar_.DatosComprador(nombre, documento, codigoDoc, codigoIva); });
    } else if (tipoFiscal_ == "C" && comandos) {
      // The credit note refers to the voucher it applies to: the document
      // given for it, else the applied voucher of the save.
      std::string referido = Recorta(pedido_.CpteAsociadoNC);
      // With no document given, an applied voucher "000100000123B" is cited as "0001-00000123";
      // when both are empty a zero number fills the field, so the command never goes out with it
      // blank.
      if (referido.empty()) referido = DocumentoImpresora(pedido_.CpteAsociado);
      if (referido.empty()) referido = "0000-00000000";
      S([&] { hasar_.EnviaComando(std::string(1, char(147)) + kFS + "1" + kFS + referido); });
      S([&] { hasar_.EnviaComando(comprador); });
      avisoComando("2: ");
    } else if (tipoFiscal_ == "C" && ModeloEs({kP320, kPL23})) {
      S([&] { hasar_.DatosComprador(nombre, documento, codigoDoc, codigoIva, domicilio); });
    } else if (tipoFiscal_ == "C") {
      S([&] { hasar_.DatosComprador(nombre, documento, codigoDoc, codigoIva); });
    } else {
      S([&] { hasar_.DatosComprador(nombre, documento, codigoDoc, codigoIva, domicilio); });
    }
    ControlaEstado();
    // Stops before any document is opened; the messages come first so that the operator sees the
    // cause.
    if (!imprimeOK_) {
      MensajesComprador();
      SalidaInmediata();
    }

    if (!letraA && !letraB) {
      // No document of this letter exists on the printer: refused here rather
      // than printing lines into no document.
      Prompt().MsgBox("ERROR AL ABRIR EL COMPROBANTE FISCAL \r\nTC:" + pedido_.TC +
                          " LETRA:" + letra_ + " Controlador:" + Modelo() +
                          "\r\nEl controlador fiscal no emite comprobantes de esa letra.",
                      msg::Information, kAviso);
      SalidaInmediata();
    }
    // From here on, a letter other than A means B or C, because the rest were refused above.
    // Credit notes match none of these three tests and fall to the branches after them.
    if (tc == "FC" || tc == "FC-C") {
      S([&] { hasar_.AbreComprobanteFiscal(letraA ? '0' : '1'); });
    } else if (tc == "TKFC") {
      S([&] { hasar_.AbreComprobanteFiscal(letraA ? 'A' : 'B'); });
    } else if (tc == "ND") {
      S([&] { hasar_.AbreComprobanteFiscal(letraA ? 'D' : 'E'); });
    } else if (comandos) {
      // Only the opening is sent, since these models already received the reference ahead of the
      // buyer.
      S([&] {
        hasar_.EnviaComando(std::string(1, char(128)) + kFS + (letraA ? "R" : "S") + kFS + "T");
      });
    } else if (ModeloEs({kP441})) {
      // This model gets its reference here, after the buyer, with "0" standing for none.
      const std::string referido = asociado.empty() ? "0" : asociado;
      S([&] { hasar_.EnviaComando(std::string(1, char(147)) + kFS + "1" + kFS + referido); });
      S([&] {
        hasar_.EnviaComando(std::string(1, char(128)) + kFS + (letraA ? "R" : "S") + kFS + "T");
      });
    } else {
      // The reference has to be set before the document that cites it is opened.
      S([&] { hasar_.DocumentoAsociado(1, asociado); });
      S([&] { hasar_.AbreDocumentoNoFiscal(letraA ? 'R' : 'S'); });
    }
    ControlaEstado();
    if (!imprimeOK_) {
      MensajesApertura();
      SalidaInmediata();
    }
  } else {
    // CierraComprobante ends these documents in its last branch, without totals or adjustment.
    S([&] { hasar_.AbreDocumentoTexto(); });
  }
  // The ticket, delivery note and text branches have no exit of their own on failure, so this is
  // where theirs is reported.
  ControlFinalApertura();
}

void ImpresionFiscal::EnviaEncabezado() {
  const std::string usuario = TextoColumna("Usuario");
  const std::string cuenta = TextoColumna("Cuenta");
  const std::string vendedor = TextoColumna("IdVendedor");
  const std::string deposito = TextoColumna("IdDeposito");
  const std::string condicion = TextoColumna("IdCOND_CPRA_VTA");
  const std::string linea3 = Rt_PrnFiscalH::Modo() == Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta
                                 ? "Cajero: " + usuario
                                 : "Cuenta: " + cuenta;
  const std::string nombreVendedor =
      Corta(V([&] { return Busca("V_TA_VENDEDORES", vendedor, "NOMBRE", "IdVendedor"); }), 15);
  const std::string nombreDeposito =
      Corta(V([&] { return Busca("V_TA_DEPOSITO", deposito, "DESCRIPCION", "IdDeposito"); }), 15);
  const std::string nombreCondicion = Corta(
      V([&] { return Busca("V_TA_Cpra_Vta", condicion, "DESCRIPCION", "IDCond_Cpra_Vta"); }), 20);
  std::string zona;
  std::string aux;
  if (IgualesSinCaso(ModGlobal::Cfg("PFZona", aux), "SI"))
    zona = Recorta(V([&] { return Busca("ma_cuentasadic", cuenta, "ZONA", "CODIGO"); }));
  const std::pair<long, std::string> lineas[] = {
      {3, linea3},
      {4, "(" + vendedor + ") " + nombreVendedor + " - " + "(" + deposito + ") " + nombreDeposito},
      {5, "(" + condicion + ") " + nombreCondicion + " - " +
              "( VTO: " + TextoColumna("FechaEstFin") + ") "},
      {11, Corta(TextoColumna("Observaciones"), 40)},
      {12, zona},
      {13, ""},
      {14, ""},
  };
  for (const auto& linea : lineas) S([&] { hasar_.LineaEncabezado(linea.first, linea.second); });
}

// The three conditions are tested independently, so several messages may appear in a row, or none.
// Leaving the print is up to the caller.
void ImpresionFiscal::MensajesComprador() {
  if (V([&] { return hasar_.ErrorFiscal(); }))
    Prompt().MsgBox("ERROR EN LOS DATOS DEL CLIENTE, VERIFIQUE LOS MISMOS Y VUELVA A INTENTARLO",
                    msg::Information, kAviso);
  if (V([&] { return hasar_.FaltaPapel(); }))
    Prompt().MsgBox(std::string(kDevuelto) + "\r\n\r\nFALTA PAPEL", msg::Information, kAviso);
  if (V([&] { return hasar_.ErrorMecanico(); }))
    Prompt().MsgBox(std::string(kDevuelto) + "\r\n\r\nERROR MECANICO", msg::Information, kAviso);
}

// Works like MensajesComprador for a failed opening, adding the voucher, letter and model, and for
// a fiscal error the printer's own description.
void ImpresionFiscal::MensajesApertura() {
  const std::string cual = "TC:" + pedido_.TC + " LETRA:" + letra_ + " Controlador:" + Modelo();
  if (V([&] { return hasar_.ErrorFiscal(); }))
    Prompt().MsgBox("ERROR AL ABRIR EL COMPROBANTE FISCAL \r\n" + cual + "\r\n" +
                        V([&] { return hasar_.DescripcionError(gErrorImpresoraFiscal); }),
                    msg::Information, kAviso);
  if (V([&] { return hasar_.FaltaPapel(); }))
    Prompt().MsgBox(std::string(kDevuelto) + "\r\n\r\nFALTA PAPEL\r\n" + cual, msg::Information,
                    kAviso);
  if (V([&] { return hasar_.ErrorMecanico(); }))
    Prompt().MsgBox(std::string(kDevuelto) + "\r\n\r\nERROR MECANICO\r\n" + cual, msg::Information,
                    kAviso);
}

void ImpresionFiscal::ControlFinalApertura() {
  if (imprimeOK_) return;
  const std::string estado = V([&] { return hasar_.DescripcionError(gErrorImpresoraFiscal); });
  Prompt().MsgBox("Estado de Impresora : " + estado +
                      "\r\n"
                      "\r\n"
                      "Otros Posibles Origenes del Error: \r\n"
                      "\r\n"
                      "-----------------------------------\r\n"
                      "1: Numero de CUIT Incorrecto \r\n"
                      "2: Faltan datos del Comprador \r\n"
                      "3: Impresora Sin Papel o Desconectada \r\n"
                      "4: El comprobante Anterior Termino con Errores, Debe Cancelarlo \r\n"
                      "5: Requiere un Cierre Z \r\n"
                      " \r\n"
                      " Para realizar un Cierre Z \r\n"
                      " o Cancelar el Ultimo comprobante\r\n"
                      " debe ingresar al Menú Utilidades, Impresora Fiscal\r\n"
                      " ",
                  msg::Critical, "Error en Impresora Fiscal!");
  // Tells the caller that the opening failed. CierraComprobante sets the flag back to false once
  // it has closed a document.
  pedido_.Error = true;
}
