// The counter commands that start the suite's programs or open the cash
// desk; see comandos_mostrador.h.
#include "sales/comandos_mostrador.h"

#include "data/db_dll.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "payment/frmbilletes.h"
#include "payment/impresion_arqueo.h"
#include "payment/saldos_caja.h"
#include "platform/cls_ini.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"

namespace {

// Starts `programa` through the session's launcher; false when it did not
// start (the launcher told the operator).
bool Arranca(const std::string& programa, std::string parametro) {
  // Starting at 0 makes a launcher call that leaves it untouched count as not started.
  int32_t tarea = 0;
  ModGlobal::MenuExes(programa, parametro, tarea);
  return tarea != 0;
}

}  // namespace

// The three arguments are kept as references, so the screen, the context and the services must
// outlive the command object.
ComandosMostrador::ComandosMostrador(FrmMvTrakos& pantalla, const Contexto& ctx,
                                     const Servicios& srv)
    : f_(pantalla), ctx_(ctx), srv_(srv) {}

// A missing mapping gives two results: "ZozOvizo" with `obligatorio` true comes back as
// "Shell:ZozOvizo", while with false the result is empty and the caller can choose another way.
std::string ComandosMostrador::ProgramaInstalado(std::string_view nombre, bool obligatorio) {
  // Trimmed, so a mapping made of blanks counts as no mapping.
  const std::string instalado =
      Recorta(gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionProgramas, nombre, ""), kEspacios);
  if (instalado.empty() && !obligatorio) return {};
  // "Shell:" makes the launcher take a bare name from the program folder
  // and a full path as it is.
  return "Shell:" + (instalado.empty() ? std::string(nombre) : instalado);
}

// A null operating date becomes empty text, so the parameters built from it keep their shape with
// an empty field.
std::string ComandosMostrador::FechaOperativa() const {
  return ctx_.fechaOperativa.IsNull() ? std::string() : ctx_.fechaOperativa.ComoTexto();
}

void ComandosMostrador::CobranzaCuentaCorriente() {
  // The collections program reads the operating date as a field of its own,
  // "@FHOPERATIVA", right after an empty additional parameter; the screen
  // goes on whether it started or not.
  const DB_Dll& db = ctx_.Db();
  // The additional parameter is passed empty on purpose: that leaves the text
  // "@ParametroAdicional=;" in the line, which marks the place for the date.
  std::string linea = ModGlobal::ArmaLineaPrograma(db.gServidor, db.gDBName, db.gUsuario, "",
                                                   gUsuarioActual, gCaja);
  const std::string adicional = "@ParametroAdicional=;";
  // The date goes in just after the marker: "@ParametroAdicional=;" becomes
  // "@ParametroAdicional=;@FHOPERATIVA=<date>;". If the marker is not found, the line is used as
  // built, without the date.
  if (const size_t pos = linea.find(adicional); pos != std::string::npos)
    linea.insert(pos + adicional.size(),
                 "@FHOPERATIVA=" + ModGlobal::ValorParaLinea(FechaOperativa()) + ";");
  const std::string programa = ModGlobal::RutaProgramaHermano(ProgramaInstalado(kCobranzas));
  if (!ModGlobal::EjecutaConConexion(programa, linea))
    Servicios::Requiere(srv_.prompt, "prompt")
        .MsgBox("Opcion no Implementada!\rComuniquese con su proveedor de sistemas", msg::Critical,
                "Atención");
}

bool ComandosMostrador::CierreFiscal() {
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  // A total above zero is what counts as a pending voucher. The refusal comes before any program
  // is started, and false tells the caller that the screen stays open.
  if (f_.TotalesComando().mTotal > TipoImporte()) {
    prompt.MsgBox("NO PUEDE ABRIR EL CIERRE FISCAL SI TIENE UN COMPROBANTE PENDIENTE",
                  msg::Information, "ATENCION");
    return false;
  }
  const std::string variante = Recorta(
      gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionProgramas, kEdicionVariante, ""), kEspacios);
  // The plain utility is chosen only when a variant name is set and equals this program's name,
  // ignoring case; in the other cases it is the "H" one.
  const char* utilidad =
      !variante.empty() && IgualesSinCaso(variante, NombrePrograma()) ? kUtilFiscal : kUtilFiscalH;
  // Asked as not obligatory, because the empty answer is what selects the printer layer's own
  // utilities below.
  const std::string programa = ProgramaInstalado(utilidad, false);
  if (programa.empty()) {
    // No closing program installed here: the fiscal printer layer's own
    // utilities do the X and Z closings.
    Rt_PrnFiscalH::MuestraUtilidadesFiscales();
  } else {
    (void)Arranca(programa, "");
  }
  // The utility needs the fiscal printer to itself: the program ends, through
  // the sales screen's ordinary closing steps.
  f_.Descarga(modo_descarga::Codigo);
  return true;
}

void ComandosMostrador::TransferenciaParcial() {
  // When a cancellation key is configured it has to be accepted first; a refusal leaves before any
  // question or look-up.
  if (!gClaveCancelacion.empty() && !f_.ClaveCancelacionAceptada()) return;
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  DB_Dll& db = ctx_.Db();
  // The destination till and its name serve only the question to the operator. The parameter built
  // further down carries the origin, not the destination.
  const std::string destino = Recorta(ModGlobal::Cfg("TPV_CAJADESTINO"), kEspacios);
  const std::string nombre = Recorta(
      db.DatosTabla("v_ta_cajas", destino, "Descripcion", "IdCajas").ComoTexto(), kEspacios);
  if (prompt.MsgBox("Desea realizar una transferencia  a la caja " + destino + "  " + nombre +
                        "?\r-Desea continuar?",
                    msg::YesNo, "Atencion") != msg::Yes)
    return;
  // Unit, till and date joined by bars: unit "1" and till "3" give "@DESDEPDV1|3|<date>". The
  // order is fixed and the fields carry no names.
  const std::string parametro = "@DESDEPDV" + Recorta(ctx_.unidadNegocio, kEspacios) + "|" +
                                Recorta(ctx_.caja, kEspacios) + "|" + FechaOperativa();
  // On failure the launcher has already told the operator, so the closing message is skipped.
  if (!Arranca(ProgramaInstalado(kTransferencias), parametro)) return;
  prompt.MsgBox("Transferencia de Caja, pulse aceptar", msg::Information, "Atención");
}

void ComandosMostrador::ArqueoDeCaja() {
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  FrmBilletes f(ctx_, srv_);
  // When the form's required data are missing, the command ends before the form is shown.
  if (!f.DatosObligatorios()) return;
  f.FechaOperativa = FechaOperativa();
  f.Show(true);
  // The answer, the closing number, the day and the kind of count are copied out before the form
  // is unloaded. The day is read back from the form, so the printout follows the value the form
  // ended with.
  const bool aceptado = f.Aceptar;
  const int32_t idCierre = f.IdCierre();
  const std::string dia = f.FechaOperativa;
  const ConteoCaja conteo = f.AbrioLaCaja() ? ConteoCaja::Apertura : ConteoCaja::Cierre;
  f.Descarga();
  // Nothing is printed for a cancelled form or for a closing number of 0.
  if (!aceptado || idCierre == 0) return;
  if (prompt.MsgBox("¿Desea imprimir el arqueo de caja?", msg::YesNo | msg::Question,
                    "Arqueo de Caja") != msg::Yes)
    return;
  ImpresionArqueo impresion(ctx_, srv_);
  // The count is already stored at this point, so a printing failure is only a warning and undoes
  // nothing.
  if (const Resultado r = impresion.Imprime(idCierre, dia, conteo); !r)
    prompt.MsgBox("El arqueo de caja está guardado pero no se pudo imprimir:\r" + r.Descripcion(),
                  msg::Exclamation, "Arqueo de Caja");
}

void ComandosMostrador::SaldosDeCaja() { ConsultaSaldosCaja(ctx_).Muestra(); }

void ConectaComandosMostrador(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                              Servicios servicios) {
  // Turns a command method into a screen handler. Context function and services are captured by
  // value, since the handlers run long after this function has returned.
  auto con = [contexto, servicios](void (ComandosMostrador::*comando)()) {
    return [contexto, servicios, comando](FrmMvTrakos& f) {
      // The context is fetched at each use, so a change of session is seen, and held in a local
      // because the command keeps only a reference to it.
      const Contexto ctx = contexto();
      ComandosMostrador c(f, ctx, servicios);
      (c.*comando)();
    };
  };
  pantalla.Servicios.CobranzaCuentaCorriente = con(&ComandosMostrador::CobranzaCuentaCorriente);
  pantalla.Servicios.TransferenciasParciales = con(&ComandosMostrador::TransferenciaParcial);
  // Wired by hand because CierreFiscal returns bool and does not fit the void method pointer `con`
  // takes; the result is dropped.
  pantalla.Servicios.CierreControladorFiscal = [contexto, servicios](FrmMvTrakos& f) {
    const Contexto ctx = contexto();
    (void)ComandosMostrador(f, ctx, servicios).CierreFiscal();
  };
  pantalla.Servicios.ArqueoCaja = con(&ComandosMostrador::ArqueoDeCaja);
  pantalla.Servicios.ConsultaSaldosCaja = con(&ComandosMostrador::SaldosDeCaja);
}
