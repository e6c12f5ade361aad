// The sales screen's start-up: its Load event in its fixed order, and the
// settings it keeps for the life of the screen.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/globales_consultas.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

using namespace frmmvtrakos_p;

namespace frmmvtrakos_p {

std::string Mayusculas(std::string_view t) { return MayusculasUtf8(t); }

double Numero(std::string_view t) {
  std::string s = Recorta(t);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return 0;
  char* fin = nullptr;
  const double v = std::strtod(s.c_str(), &fin);
  return (fin && *fin == '\0' && std::isfinite(v)) ? v : 0;
}

std::string Ceros(long n, int digitos) {
  std::string s = std::to_string(n < 0 ? -n : n);
  if (static_cast<int>(s.size()) < digitos)
    s.insert(0, static_cast<size_t>(digitos) - s.size(), '0');
  return n < 0 ? "-" + s : s;
}

std::string TipoOracion(std::string_view t) {
  std::string r;
  bool inicio = true;
  size_t i = 0;
  while (i < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      r += static_cast<char>(inicio ? std::toupper(c) : std::tolower(c));
      inicio = c == ' ';
      ++i;
      continue;
    }
    // Accented letters of Spanish (two-byte UTF-8): Á-Ú and á-ú, Ñ/ñ.
    if (c == 0xC3 && i + 1 < t.size()) {
      unsigned char d = static_cast<unsigned char>(t[i + 1]);
      const bool mayuscula = d >= 0x80 && d <= 0x9E;
      if (inicio && !mayuscula && d >= 0xA0 && d <= 0xBE) d = static_cast<unsigned char>(d - 0x20);
      if (!inicio && mayuscula) d = static_cast<unsigned char>(d + 0x20);
      r += static_cast<char>(c);
      r += static_cast<char>(d);
      i += 2;
    } else {
      r += static_cast<char>(c);
      ++i;
    }
    inicio = false;
  }
  return r;
}

bool EsEntero(std::string_view t) {
  const std::string s = Recorta(t);
  if (s.empty()) return false;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace frmmvtrakos_p

bool FrmMvTrakos::CfgSi(std::string_view clave) {
  return Mayusculas(ModGlobal::Cfg(clave)) == "SI";
}

std::string FrmMvTrakos::CfgRecortado(std::string_view clave) {
  return Recorta(ModGlobal::Cfg(clave));
}

DB_Dll& FrmMvTrakos::ConexionCentral() {
  if (!central_) central_ = std::make_unique<DB_Dll>();
  return *central_;
}

void FrmMvTrakos::LeeConfiguracionInicial() {
  // Rows 1 to 10 of the start-up settings.
  gLenDescripcion = ModGlobal::LargoDescripcion();
  gTipoEAN = ModGlobal::Cfg("TIPOEAN");
  gDecimalesEAN = CfgRecortado("DECIMALESEAN");
  if (gDecimalesEAN.empty()) gDecimalesEAN = "2";
  GrillaTPVHabilitada = CfgSi("HabilitaGridTPV");
  Variant* niveles[] = {&NivelStock1, &NivelStock2, &NivelStock3, &NivelStock4};
  for (int i = 0; i < 4; ++i) {
    const std::string v = ModGlobal::Cfg("Stk_Nivel" + std::to_string(i + 1));
    *niveles[i] = Recorta(v).empty() ? Variant(0) : Variant(v);
  }
  gClaveCancelacion = CfgRecortado("TPV_ClaveCancelar");
  AlicuotaIVA = AlicuotaIVARecargo = 0;
  if (gCondIvaEmpresa != 5 && gCondIvaEmpresa != 7) {
    AlicuotaIVA = gUtil().TextoAMoneda(ModGlobal::Cfg("PIVA")).ToDouble();
    AlicuotaIVARecargo = gUtil().TextoAMoneda(ModGlobal::Cfg("PIVAREC")).ToDouble();
  }
}

void FrmMvTrakos::FormLoad() {
  Pasos p("Form_Load", ReportadorDB());
  // 1-2: fixed start values.
  p([&] {
    UltimoBotonMarcado = Variant(1000);
    PrimeraActivacion = true;
    gModoPruebaFiscal = false;
    PEnControladorFiscal = false;
    Conectado = false;
    UnidadNegocioCpte = gUnidadNegocio;
  });
  // 3-4: status bar and look.
  p([&] { ModGlobalFormularios::ActualizaBarraEstado(Ctrl("sbStatusBar"), ""); });
  p([&] { gControles().AplicaEstiloFormulario(*this, false); });
  p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
  p([&] { ModGlobalFormularios::RestauraValoresFormulario(*this, "", ""); });
  // 5-7: settings, list right, start modes of stored-voucher modification.
  p([&] { LeeConfiguracionInicial(); });
  p([&] { Ctrl("ChkStockDeposito").SetValue(0); });
  p([&] { PuedeModificarLista = UsuarioModificaListaPrecios(gUsuarioActual); });
  p([&] { VistaCuentas = "VT_ClientesVs"; });
  p([&] {
    EsModificacionRemitos = ListaSoloRemitos =
        IgualesSinCaso(gParametroAdicional, "ModificacionRemitos");
    EsModificacionPedidos = ListaSoloPedidos =
        IgualesSinCaso(gParametroAdicional, "ModificacionPedidos");
    PrefijoTablas = "V";
    TablaMotivos = "V_TA_MotivoVta";
  });
  // 8: the stored voucher of the command line.
  p([&] { LeeParametrosComprobante(gLineaComandos); });
  // 9: the voucher recordset.
  p([&] {
    TablaCpte = "V_MV_CPTE";
    AbrirRecordset(TablaCpte);
  });
  // 10: second group of settings.
  p([&] {
    FacturaPedidosPreparados = CfgSi("FacturaNPPreparadas");
    CreditoSoloAviso = CfgSi("LimiteCreditoSoloAviso");
    ValidaNumeroProformaAlGrabar = CfgSi("PFValidaNumeroAlGrabar");
    BuscaPorCodigo = CfgSi("ConsultaPorCodigo");
    UnidadNegocioDestino.clear();
  });
  // 11-12: ticket shortcuts off until a fiscal printer is found.
  p([&] {
    for (int i = 0; i <= 2; ++i) {
      Ctrl("MnuComprobante1", i).SetEnabled(false);
      Ctrl("Image1", i).SetEnabled(false).SetVisible(false);
    }
  });
  // 13: the type list.
  p([&] { LlenaTiposComprobante(); });
  // 14-16: the fiscal printer.
  p([&] { UsaImpresorFiscal = Servicios.LeeImpresoraFiscal && Servicios.LeeImpresoraFiscal(); });
  p([&] {
    if (!UsaImpresorFiscal) return;
    const bool fallo = Servicios.AsignarCom && Servicios.AsignarCom();
    if (fallo) {
      UsaImpresorFiscal = false;
      ImpresoraFiscalFallida = true;
      PEnControladorFiscal = false;
      Prompt().MsgBox(
          "Se detecto un error en la comunicacion con el impresor fiscal, se deshabilitan las "
          "opciones del controlador fiscal",
          msg::Critical, "Aviso al operador");
    }
  });
  // 17: ticket entries and the first type.
  p([&] {
    if (UsaImpresorFiscal && !ListaSoloRemitos) {
      for (int i = 0; i <= 1; ++i) {
        Ctrl("MnuComprobante1", i).SetEnabled(true);
        Ctrl("Image1", i).SetEnabled(true).SetVisible(true);
      }
      AgregaTiposFiscales();
    }
    EligePrimerTipo();
  });
  // 18-19: tab order and grids.
  p([&] { ObtieneTabIndex(true); });
  p([&] {
    InicializaGrids(FNTC());
    RestauraAnchoColumnas();
  });
  // 20-22: blank voucher, command bar, caption.
  p([&] { Inicializa(); });
  p([&] { Kivbar1.Valor0 = 0; });
  p([&] {
    SetCaption(EsCuentaYOrden ? "Carga de Comprobantes - DEBITOS A PROVEEDORES"
                              : "Carga de Comprobantes de Trakos");
  });
  // 23: currencies.
  p([&] {
    Control& moneda = Ctrl("CmbMoneda");
    ModGlobalConsultas::CargaComboMonedas(moneda);
    if (gUsaMultiplesMonedas && moneda.ListCount() > 0) moneda.SetListIndex(MonedaInicial());
  });
  // 24: perceptions strip.
  p([&] { Ctrl("PctPercepciones").SetVisible(CfgSi("AGENTEDERETENCION")); });
  // 25-26: the command line's voucher.
  p([&] {
    if (TipoProformaDeParametros) Ctrl("CmbTC").SetListIndex(ObtieneIndexTC("FP"));
  });
  p([&] {
    if (CpteDesdeParametros) CargaComprobanteDeParametros();
  });
  // 27-29: rights, bar-code and lot check boxes.
  p([&] { DatosUsuario(); });
  p([&] { ModGlobalFormularios::RestauraValoresFormulario(*this, "", "ChkCodigoBarra"); });
  p([&] {
    if (Mayusculas(ModGlobal::Cfg("UsaNroLote")) == "NO") {
      Ctrl("ChkLote").SetVisible(false);
    } else {
      Ctrl("ChkLote").SetVisible(true);
      ModGlobalFormularios::RestauraValoresFormulario(*this, "", "CHKLOTE");
    }
  });
  // Each restore above placed the window again, as it was saved.
  p([&] { TamanoDeInicio(); });
  // 30: third group.
  p([&] {
    ControlaMarkUpBase = CfgSi("MarkUpBase");
    // The setting's number as it stands; no count of saved vouchers gets
    // past what the limit holds.
    const double limite = std::round(Numero(ModGlobal::Cfg("LimiteMemFac")));
    LimiteFacturasMemoria =
        static_cast<int>(std::clamp(limite, static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max())));
  });
  // 31: start modes that act on the list.
  p([&] { AplicaModosInicio(); });
  // 32: fourth group.
  p([&] {
    gAceptaTotalesAutomatico = false;
    RemitosConsolidadosDefecto = CfgSi("FacRMConsDefault");
    RemitosConsolidadosOpcional = CfgSi("FacRMConsOpcional");
  });
  // 33: electronic point of sale and start parameter; the program may end here.
  bool sigue = true;
  p([&] { sigue = ProcesaParametroInicio(); });
  if (!sigue) return;
  // 34-36: entry strip, point of sale, central server message.
  p([&] { Ctrl("FrmCB").SetVisible(true); });
  p([&] { gSaldosDesdeCentral = LeeCodigoTPV(); });
  p([&] { ConfiguraPuntoDeVenta(); });
  p([&] { MensajeServidorCentral(true); });
  // 37: the scanner.
  p([&] { ConfiguraEscaner(); });
  // 38: the operating date.
  p([&] { Ctrl("MnuFecha").SetCaption("Fecha: " + gFechaOperativa.ComoTexto()); });
  // 39: the suite's settlement timer program is not part of this installation.
  // 40: advertising.
  p([&] { ActivaPublicidad(); });
  // The window's first layout, as its first showing gives it.
  p([&] { Form_Resize(); });
  // 41: the session's central connection and the card issuers, when a
  // central server is configured (never on a restart of the program).
  p([&] {
    if (ContieneSinCaso(gLineaComandos, "@PREVIAINSTANCIA") || !gSaldosDesdeCentral) return;
    // The central server's stored coordinates live in the statistics
    // database: without its connection there is nothing to connect with.
    if (!gDBEstadisticas().gOpenFlag) return;
    Conectado = ModGlobal::ConectaBaseRemota(gServidorCentral, gBaseCentral, gUsuarioCentral,
                                             gPasswordCentral);
    if (Conectado && Servicios.DescargaTarjetasEmisores) Servicios.DescargaTarjetasEmisores();
  });
}

void FrmMvTrakos::TamanoDeInicio() {
  // The restored size is the one the window had when it last closed, on
  // whatever screen that was; a smaller screen (another display, a remote
  // session) left it fitted there, and on a larger screen it would hide the
  // header's right-hand boxes. The screen opens at least at its own size.
  const int ancho = std::max(Width(), std::min(kAnchoDisenado, Host().AnchoPantalla()));
  const int alto = std::max(Height(), std::min(kAltoDisenado, Host().AltoPantalla()));
  if (ancho != Width() || alto != Height()) Move(Left(), Top(), ancho, alto);
}

void FrmMvTrakos::MensajeServidorCentral(bool marcaConectada) {
  DB_Dll& central = ConexionCentral();
  if (central.gOpenFlag) {
    Ctrl("LblMsj").SetCaption("Servidor: " + central.gServidor + " Db: " + central.gDBName);
    if (marcaConectada)
      central.EjecutaConsultaSQL("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = " +
                                 DB_Dll::SQLValue(central.gServidor));
  } else {
    Ctrl("LblMsj").SetCaption("Servidor: NO CONECTADO");
  }
}

void FrmMvTrakos::AplicaModosInicio() {
  Control& tc = Ctrl("CmbTC");
  if (IgualesSinCaso(gParametroAdicional, "NP")) {
    tc.SetListIndex(ObtieneIndexTC("NP"));
    int enter = tecla::Enter;
    CmbTC_KeyDown(enter, 0);
  } else if (IgualesSinCaso(gParametroAdicional, "EnComodato") ||
             IgualesSinCaso(gParametroAdicional, "DevolucionEnComodato")) {
    EsComodato = true;
    EsDevolucionComodato = IgualesSinCaso(gParametroAdicional, "DevolucionEnComodato");
    tc.AddItem(std::string(EsDevolucionComodato ? "Remito Dev. Comodato" : "Remito Comodato") +
               std::string(30, ' ') + "RM");
    tc.SetListIndex(tc.ListCount() - 1);
    tc.SetEnabled(false);
  } else if (IgualesSinCaso(gParametroAdicional, "NCBONOS")) {
    if (Servicios.CargaNotaCreditoBonos) {
      Servicios.CargaNotaCreditoBonos(*this);
    } else {
      Prompt().MsgBox("La carga de notas de crédito por bonos no está disponible en esta terminal.",
                      msg::Information, "Aviso al operador");
    }
  }
}
