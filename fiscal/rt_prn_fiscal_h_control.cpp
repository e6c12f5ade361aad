// The fiscal printer's control and its host, and the small services around
// it: set-up, date, paper prompt, cancel, restart wait, drawer, end and the
// utilities window.
#include <cstdio>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresora_fiscal_serie.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/prn_fiscal.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"

using namespace fiscal_p;

int32_t gErrorImpresoraFiscal = 0;

namespace {

// The model that chooses the simulated printer.
constexpr const char* kModeloSimulador = "SIMULADOR";
constexpr const char* kEstadoSimulador = "ControladorFiscalSimulado.ini";

// The shop's fiscal header as a printer keeps it from its fiscalisation:
// name, CUIT, gross income, start of activities, address and VAT condition,
// from the company settings (a setting that cannot be read is left out).
std::vector<std::string> EncabezadoComercio() {
  const auto s = [](const char* clave) {
    bool leida = false;
    return Recorta(ModGlobal::CfgLeida(clave, leida));
  };
  std::vector<std::string> l;
  const auto agrega = [&](const std::string& titulo, const std::string& valor) {
    if (!valor.empty()) l.push_back(titulo + valor);
  };
  agrega("", s("NOMBRE"));
  agrega("CUIT: ", s("CUIT"));
  agrega("Ingresos Brutos: ", s("NROINGRESOSBRUTOS"));
  agrega("Inicio de Actividades: ", s("INICIOACTIVIDADES"));
  std::string domicilio = Recorta(s("CALLE") + " " + s("NUMERO"));
  if (!s("LOCALIDAD").empty()) domicilio += (domicilio.empty() ? "" : " - ") + s("LOCALIDAD");
  agrega("", domicilio);
  const std::string condicion = s("CONDIVA");
  if (!condicion.empty()) {
    try {
      Recordset rs;
      rs.Open("SELECT DESCRIPCION FROM TA_CONDIVA WHERE CODIGO = " +
                  DB_Dll::SQLValue(gUtil().CompletaCodigo(condicion, 4)),
              gDB().gCnn);
      if (!rs.Eof()) agrega("IVA ", Recorta(rs("DESCRIPCION").Value().ComoTexto()));
    } catch (const std::exception&) {
      // The VAT line of the header is optional: without it the header prints the rest.
    }
  }
  return l;
}

std::shared_ptr<ImpresoraFiscal> ControlPredeterminado() {
  if (IgualesSinCaso(ModeloImpresora(), kModeloSimulador)) {
    auto simulada =
        std::make_shared<ImpresoraFiscalSimulada>(UneRuta(CarpetaPrograma(), kEstadoSimulador));
    simulada->FijaComercio(EncabezadoComercio());
    return simulada;
  }
  return std::make_shared<ImpresoraFiscalSerie>();
}

struct EstadoControl {
  Rt_PrnFiscalH::FabricaControl fabrica;
  std::unique_ptr<PRNFiscal> host;
  Rt_PrnFiscalH::ModoEjecucion modo = Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta;
};
EstadoControl& Estado() {
  static EstadoControl e;
  return e;
}

// The utility library's error box with retry and cancel only, as the
// reporter of a routine's steps.
Reportador ReintentarOCancelar() {
  return [](const ErrorInfo& e, int, const std::string& rutina) {
    return gUtil().TratamientoError(e, rutina, msg::RetryCancel | msg::Critical);
  };
}

std::string DosDigitos(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

}  // namespace

void Rt_PrnFiscalH::FijaModoEjecucion(ModoEjecucion modo) { Estado().modo = modo; }
Rt_PrnFiscalH::ModoEjecucion Rt_PrnFiscalH::Modo() { return Estado().modo; }

PRNFiscal& Rt_PrnFiscalH::Host() {
  EstadoControl& e = Estado();
  if (!e.host) {
    std::shared_ptr<ImpresoraFiscal> control = e.fabrica ? e.fabrica() : ControlPredeterminado();
    e.host = std::make_unique<PRNFiscal>(std::move(control));
  }
  return *e.host;
}

ImpresoraFiscal& Rt_PrnFiscalH::Control() { return Host().HASAR1(); }

void Rt_PrnFiscalH::FijaFabricaControl(FabricaControl fabrica) {
  LiberaControl();
  Estado().fabrica = std::move(fabrica);
}

void Rt_PrnFiscalH::LiberaControl() { Estado().host.reset(); }

std::string Rt_PrnFiscalH::AsignarCom() {
  gErrorImpresoraFiscal = 0;
  Pasos p("AsignarCom", ReintentarOCancelar(), msg::RetryCancel);
  long puerto = 0;
  p([&] {
    gImpresoraFiscal.Puerto = Recorta(gImpresoraFiscal.Puerto);
    if (gImpresoraFiscal.Puerto.empty()) gImpresoraFiscal.Puerto = "COM1";
  });
  p([&] { puerto = NumeroDePuerto(gImpresoraFiscal.Puerto, true); });
  p([&] { Control().Puerto(puerto); });
  p([&] {
    gImpresoraFiscal.Modelo = Recorta(gImpresoraFiscal.Modelo);
    if (ModeloEs({kP320, kPL23})) {
      Control().Modelo(8);
      Control().ParametroModelo(
          static_cast<long>(EnteroCorto(ValorNumerico(gImpresoraFiscal.ParametroModelo))));
    } else {
      Control().Modelo(2);
    }
  });
  p([&] { Control().Comienza(); });
  p([&] { Control().Restablece(); });
  if (p.Abandonada()) gErrorImpresoraFiscal = -1;
  return {};
}

std::string Rt_PrnFiscalH::FechaControladorFiscal() {
  try {
    const int anio = Control().Fecha().Anio();
    const int mes = Control().Fecha().Mes();
    const int dia = Control().Fecha().Dia();
    return DosDigitos(anio) + DosDigitos(mes) + DosDigitos(dia);
  } catch (const std::exception&) {
    return {};
  }
}

bool Rt_PrnFiscalH::ControlaFaltaPapel(bool FaltaPapel) {
  if (!FaltaPapel) return false;
  // One box per attempt of the operator, however many status reads the
  // printer answers with paper out.
  for (;;) {
    if (Prompt().MsgBox("FALTA PAPEL EN IMPRESORA FISCAL", msg::OKCancel, "Atencion") != msg::OK) {
      CancelaComprobanteEnCurso();
      return false;
    }
    Control().ConsultaEstado();
    if (!Control().FaltaPapel()) return true;
  }
}

void Rt_PrnFiscalH::CancelaComprobanteEnCurso() {
  try {
    Control().CancelaComprobante();
  } catch (const std::exception&) {
    // Nothing may be open on the printer: a voucher it has not begun is nothing to cancel.
  }
  try {
    Control().CancelaDocumento();
  } catch (const std::exception&) {
    // The same for a non-fiscal document: none open is what is wanted.
  }
}

void Rt_PrnFiscalH::EsperaReinicioControlador() {
  Prompt().MsgBox("Error en Controlador Fiscal\r\nApague el controlador fiscal y pulse Aceptar",
                  msg::Information, "Aviso al operador");
  for (int n = 1; n <= 5; ++n) {
    if (FechaControladorFiscal().empty()) return;
    Prompt().MsgBox(
        "DEBE APAGAR EL CONTROLADOR FISCAL Y PULSAR ACEPTAR\r\n\r\n" + std::to_string(n) + " de 5 ",
        msg::Information, "Aviso al operador");
  }
}

void Rt_PrnFiscalH::AbreCajonFiscal() {
  try {
    Control().AbreCajon();
  } catch (const std::exception&) {
    // A drawer that does not open stores and prints nothing; the sale stands.
  }
}

void Rt_PrnFiscalH::FinalizaControladorFiscal() { Control().Finaliza(); }

void Rt_PrnFiscalH::MuestraUtilidadesFiscales() {
  Host().Show(true);
  LiberaControl();
}
