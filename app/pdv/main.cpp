// pdv: the point-of-sale terminal.
//
//   pdv [parameter line]            start the terminal (log-in form unless the
//                                   line carries @Usuario and @Password)
//   pdv --set-password USER [line]  set an operator's password, read from
//                                   standard input
//   pdv --help                      the usage, on standard output
//
// The program ends when its sales screen closes, or on SIGTERM, SIGINT or
// SIGHUP, or when the operator answers "No" to the lost-connection question,
// all of which close the sales screen the ordinary way (the access log gets
// the leaving time). Exit status 0 after an ordinary end, 1 when start-up did
// not reach the sales screen.
#include <QApplication>
#include <QPrinter>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/pdv/cierre_ordenado.h"
#include "articles/servicio_articulos_programa.h"
#include "data/db_dll.h"
#include "data/odbc/odbc_backend.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "loaders/carga_ventas.h"
#include "lookup/mod_global_consultas.h"
#include "mail/correo_comprobantes.h"
#include "payment/cajon_dinero.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/avisos/dll_display.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "platform/qt/prompter_qt.h"
#include "platform/qt/vista_previa.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "print/cls_reportes.h"
#include "print/pintor_reporte.h"
#include "sales/comandos_mostrador.h"
#include "sales/correo_ventas.h"
#include "sales/dispositivos_ventas.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "sales/tarjetas_ventas.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/principalpdv.h"
#include "stock/cls_cmn_cptes.h"
#include "sync/frm_sincro_pdv.h"
#include "voucher/cls_totales.h"

namespace {

volatile std::sig_atomic_t gSenal = 0;

void AlRecibirSenal(int senal) { gSenal = senal; }

// Ends the program before its sales screen runs (a request to end while the
// log-in form, the connection dialog or a message is open, or electronic
// invoicing without this computer's point of sale): a session start-up has
// already made (its access-log row written) gets its leaving time and the
// connection is closed; then the process ends without running the static
// destructors, which would tear down forms whose windows are still open.
[[noreturn]] void TerminaAntesDeLaPantalla() {
  if (gIdControlAcceso != 0) ModGlobal::FinalizaSistema();
  std::fflush(nullptr);
  std::_Exit(1);
}

std::string UneArgumentos(int argc, char** argv, int desde) {
  std::string linea;
  for (int i = desde; i < argc; ++i) {
    if (!linea.empty()) linea += ' ';
    linea += argv[i];
  }
  return linea;
}

// The report engine's screen destination: the preview window.
void MuestraReporte(const DocumentoReporte& doc) {
  VistaPrevia::Documento d;
  d.Titulo = doc.Titulo;
  d.Paginas = static_cast<int>(doc.Paginas.size());
  d.Pagina = [&doc](int pagina, double ppp) {
    return PintorReporte::Imagen(doc, static_cast<size_t>(pagina), ppp);
  };
  d.Imprime = [&doc](QPrinter& impresora) { PintorReporte::PintaDocumento(impresora, doc); };
  d.GuardaPdf = [&doc](const std::string& archivo) { PintorReporte::EscribePdf(doc, archivo); };
  VistaPrevia(std::move(d)).Muestra();
}

}  // namespace

namespace {

constexpr const char* kUsoPdv =
    "uso: pdv [LINEA DE PARAMETROS]      abre el terminal (el formulario de ingreso, salvo que\n"
    "                                    la línea traiga @Usuario y @Password), por ejemplo\n"
    "                                    pdv '@Server=(local);@DbName=pdv_demo;'\n"
    "     pdv --set-password USUARIO     fija la clave de un operador, leída de la entrada\n"
    "     pdv --help                     esta ayuda\n"
    "La base de datos se crea con pdv-initdb (./pos.sh run crea la de demostración).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsoPdv, stdout);
    return 0;
  }
  // The parameter line is read once and the password it may carry blanked at
  // once in the process's arguments, which other users see in the process list.
  const std::string lineaComandos = UneArgumentos(argc, argv, 1);
  const std::string lineaClave = UneArgumentos(argc, argv, 3);
  ModGlobal::OcultaClaveEnArgumentos(argc, argv);

  ModGlobalFormularios::FijaVersionPrograma(PDV_VERSION_MAYOR, PDV_VERSION_MENOR,
                                            PDV_VERSION_REVISION);
  RegistrarBackendOdbc();
  ModGlobalConsultas::InstalaEnLaSesion();
  // The totals close the please-wait notice before they show a message.
  ServiciosTotales totales;
  totales.CartelCerrar = [] { gDisplay().CartelCerrar(); };
  clsTotales::FijaServiciosPorDefecto(std::move(totales));
  clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  // The stock writer shows the shared please-wait notice while it writes.
  ClsCmnCptes::FijaAviso({[](const std::string& texto) { gDisplay().CartelInicio(texto, false); },
                          [](const std::string& l1, const std::string& l2, const std::string& l3) {
                            bool cancelado = false;
                            gDisplay().CartelMostrar(cancelado, Variant(l1), Variant(l2),
                                                     Variant(l3));
                          },
                          [] { gDisplay().CartelCerrar(); }});
  // The cash drawer hangs from this computer's fiscal printer, when it has one.
  CajonDinero::Fija([] {
    bool hay = false;
    ModGlobal::LeeImpresoraFiscal(hay);
    if (hay) Rt_PrnFiscalH::AbreCajonFiscal();
  });

  if (argc >= 2 && std::strcmp(argv[1], "--set-password") == 0) {
    if (argc < 3) {
      std::fputs("uso: pdv --set-password USUARIO\n", stderr);
      return 2;
    }
    return PrincipalPDV::FijaClaveDesdeConsola(argv[2], lineaClave);
  }

  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  InstalaInterfazQt(NombrePrograma());
  gLineaComandos = lineaComandos;
  // Reports shown on screen open the preview; the engine also prints the
  // accounting entries.
  gReportes().FijaVisor(MuestraReporte);

  FrmMvTrakos pantalla;
  ConectaControladorFiscal(pantalla.Servicios);
  // The session's facts, read when a service needs them (they exist only
  // after the sign-in), and the program's named services, filled here once
  // before anything takes them: every subsystem gets the same set.
  const std::function<Contexto()> contexto = [] { return ContextoDeLaSesion(); };
  Servicios servicios{&Prompt(), &gReportes()};
  // The article upkeep (the look-up window's "Nuevo") and the article data
  // sheet beside the sales screen ("Info imagenes").
  ServicioArticulosPrograma articulos(contexto, servicios);
  servicios.articulos = &articulos;
  // The mail of a stored voucher (e-mail with its PDF, or its link by WhatsApp).
  CorreoComprobantes correo(contexto, servicios);
  servicios.correo = &correo;

  articulos.InstalaEnConsultas();
  pantalla.ServiciosSesion = &servicios;
  // The scale, the bar-code reader settings and the system information.
  ConectaDispositivos(pantalla, contexto, servicios);
  // Stored vouchers loaded into the grids (typed, named on the command line, related).
  ConectaCargaComprobantes(pantalla, contexto, servicios);
  ConectaCorreo(pantalla, servicios);
  // The card issuers' links exchanged with the central server.
  ConectaTarjetas(pantalla, contexto, servicios);
  // The counter commands: collections, partial transfer, fiscal closing and
  // the till count, and the manual reception of master data.
  ConectaComandosMostrador(pantalla, contexto, servicios);
  // Without a central server named and without the base that keeps the
  // central server's settings, there is nothing to receive from: one
  // message, never a connection question that cannot be answered.
  pantalla.Servicios.RecepcionManual =
      [recibe = RecepcionManualDelPrograma(contexto, servicios)](FrmMvTrakos& f) {
        if (Recorta(gServidorCentral, kEspaciosYTabs).empty() &&
            gDBEstadisticas().gCnn.State() != ad::StateOpen) {
          Prompt().MsgBox(
              "Esta terminal no tiene servidor central: la recepción manual de precios y "
              "clientes no está disponible.",
              msg::Information, "Aviso al operador");
          return;
        }
        recibe(f);
      };
  FrmMvTrakos::FijaSalidaPrograma([] { QCoreApplication::exit(0); });
  // Electronic invoicing without this computer's point of sale: the program
  // ends at once, before the screen is ever shown (the operator was told).
  FrmMvTrakos::FijaFinInmediato([] { TerminaAntesDeLaPantalla(); });
  PrincipalPDV::FijaPantallaVentas(
      {[&] { pantalla.Show(false); }, [&] { pantalla.DatosUsuario(); }});

  // A request to end (a signal, or the operator's "No" to the lost-connection
  // question) closes the sales screen the ordinary way, once start-up has
  // finished preparing it. Before the screen is loaded the program ends at
  // once (see TerminaAntesDeLaPantalla).
  for (int senal : {SIGTERM, SIGINT, SIGHUP}) std::signal(senal, AlRecibirSenal);
  CierreOrdenado cierre(pantalla, gSenal, [] { TerminaAntesDeLaPantalla(); });

  if (!PrincipalPDV::Main()) return 1;
  gReportes().CarpetaReportes = gCarpetaReportes;
  cierre.PantallaLista();
  return app.exec();
}
