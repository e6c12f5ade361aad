// FrmEnviar: the preparation of a stored voucher's mail (VerificaeMail) and
// the mail of a file's text to an account (EnviarMail_Especial).
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "mail/email_aux.h"
#include "mail/frm_enviar.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "print/cls_reportes.h"
#include "print/imp_recibos.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"

namespace fs = std::filesystem;

namespace {

struct Plantilla {
  bool sinConfirmacion = false;
  std::string de, para, asunto, mensaje;
};

// The voucher types whose printed form is named by the type and the letter
// ("TK-X.rpt"), and those of them a purchase form may print.
constexpr std::string_view kTiposConFormulario[] = {
    "OT",  "PR",  "RM",   "FC",   "FCE", "NC",   "NCFP", "ND",   "FP",  "NP",
    "GF",  "TK",  "TKFC", "REC",  "OP",  "CB",   "CBCT", "CBFP", "RMC", "OC",
    "FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "FPC",  "LQCO"};
constexpr std::string_view kTiposDeCompras[] = {"RMC",  "OC",  "FCC",  "NCC", "LNCC",
                                                "NCCP", "NDC", "LNDC", "FPC", "LQCO"};

template <size_t N>
bool EnLista(std::string_view tc, const std::string_view (&lista)[N]) {
  for (std::string_view t : lista)
    if (IgualesSinCaso(tc, t)) return true;
  return false;
}

// The form named by the voucher's type and letter ("TK-X.rpt") when neither
// it nor any form that prints that type in its place is in the program
// folder, and no form is configured for it; "" otherwise (the form is there,
// or the type's form is found by other rules, which the print run tells).
std::string FormularioFaltante(DB_Dll& db, const std::string& tc, const std::string& id) {
  const std::string tipo = Recorta(tc, kBlancosDeC);
  if (!EnLista(tipo, kTiposConFormulario) || id.size() < 13) return {};
  const std::string nombre = tipo + "-" + id.substr(12, 1);
  const std::string carpeta = gUtil().AgregaBarra(CarpetaPrograma());
  std::vector<std::string> formas = {nombre + ".rpt", tipo + ".RPT", "e" + nombre + ".RPT"};
  if (EnLista(tipo, kTiposDeCompras)) formas.push_back("CpteCompras.RPT");
  for (const std::string& f : formas)
    if (ModGlobal::ExisteArchivo(carpeta + f)) return {};
  Recordset rs;
  db.AbrirRecordset(
      "SELECT COUNT(*) FROM TA_REPORTES WHERE NOMBRE = " + DB_Dll::SQLValue(Variant(nombre)) +
          " OR NOMBRE LIKE " + DB_Dll::SQLValue(Variant("%|" + nombre)),
      rs, nullptr, 0, 1, -1, true);
  const bool configurado =
      rs.State() == ad::StateOpen && !rs.Eof() && rs(0L).Value().ComoDoble() > 0;
  db.CierraRecordset(rs);
  return configurado ? std::string() : nombre + ".rpt";
}

// The name of a preparation's files: the account, a "/" or "\\" in it
// made "_".
std::string NombreArchivos(const std::string& cuenta) {
  std::string nombre;
  for (char c : Recorta(cuenta, kBlancosDeC)) nombre += (c == '/' || c == '\\') ? '_' : c;
  return nombre;
}

}  // namespace

std::string FrmEnviar::CarpetaTrabajoNueva() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char dia[16], hora[16];
  std::strftime(dia, sizeof dia, "%d-%m-%Y", &l);
  std::strftime(hora, sizeof hora, "%H.%M.%S", &l);
  const fs::path raiz = fs::path(gEquipo().CarpetaTemporal()) / "E-MAILS";
  std::error_code ec;
  fs::create_directories(raiz / "ENVIOS" / dia, ec);
  // A folder of its own: two preparations in the same second (two programs of
  // the same user) never write over each other's attachment.
  fs::path carpeta = raiz / "ENVIOS" / dia / hora;
  for (int n = 2; !fs::create_directory(carpeta, ec) && n < 1000; ++n)
    carpeta = raiz / "ENVIOS" / dia / (std::string(hora) + "-" + std::to_string(n));
  // The vouchers of the customers are the user's own: nobody else reads them.
  for (const fs::path& p : {raiz, raiz / "ENVIOS", raiz / "ENVIOS" / dia, carpeta})
    fs::permissions(p, fs::perms::owner_all, ec);
  return carpeta.string();
}

std::string FrmEnviar::PreparaAdjunto(std::string& cuenta, const std::string& tc,
                                      const std::string& id, bool porPantalla) {
  if (Recorta(cuenta, kBlancosDeC).empty()) cuenta = id;
  carpetaTrabajo_ = CarpetaTrabajoNueva();
  if (tc == "@CJA") return "";  // a cash closing has no report of its own here

  // PDF, HTML (or HTM), RTF or XLS, named as the setting writes it; the
  // report engine's own format (RPT), which is not produced, and any other
  // text give the PDF.
  std::string formato = Recorta(ModGlobal::Cfg("eMail_formatoadjunto"), kBlancosDeC);
  const long codigo = eMailAux::CodigoFormato(formato);
  if (codigo != eMailAux::kFormatoPdf && codigo != eMailAux::kFormatoHtml &&
      codigo != eMailAux::kFormatoRtf && codigo != eMailAux::kFormatoXls)
    formato = "PDF";
  const std::string nombre = NombreArchivos(cuenta);
  const std::string adjunto = (fs::path(carpetaTrabajo_) / (nombre + "1." + formato)).string();

  // A mail sent without confirmation never stops on the print run's
  // missing-form messages: the missing form goes to the error log and the
  // mail goes without the voucher. Otherwise the print run tells it.
  if (!MostrarAntes && !porPantalla) {
    if (const std::string falta = FormularioFaltante(ctx_.Db(), tc, id); !falta.empty()) {
      AnotaFallo(
          ErrorInfo{-1,
                    "No se encuentra el Formulario " + gUtil().AgregaBarra(CarpetaPrograma()) +
                        falta + ": el correo no lleva el comprobante adjunto.",
                    "VerificaeMail"},
          "VerificaeMail", ModGlobal::ArchivoLogErrores());
      return "";
    }
  }

  ClsReportes& rep = Servicios::Requiere(srv_.reportes, "reportes");
  const int destinoPrevio = rep.Destino;
  rep.Destino = porPantalla ? ClsReportes::DestinoPantalla : ClsReportes::DestinoArchivo;
  std::string tipo = tc;
  const std::string suc = id.substr(0, 4), num = id.size() > 4 ? id.substr(4, 8) : "",
                    letra = id.size() > 12 ? id.substr(12, 1) : "";
  const auto enLista = [&](std::initializer_list<const char*> l) {
    for (const char* t : l)
      if (IgualesSinCaso(Recorta(tc, kBlancosDeC), t)) return true;
    return false;
  };
  // Receipts print their applied vouchers and payment means (all accounts);
  // payment vouchers and withholding certificates those of the account.
  const bool recibo = enLista({"CB", "CBCT", "CBFP"});
  const bool pago = enLista({"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"});
  std::vector<std::string> campos(1), formulas(1);
  std::string seleccion;
  if (enLista({"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
    seleccion = "{C_MV_CPTE.CUENTA}= " + DB_Dll::SQLValue(Variant(Recorta(cuenta, kBlancosDeC)));
  bool preparado = false;
  if (recibo || pago) {
    const auto ajuste = [](const char* clave) {
      return static_cast<int32_t>(gUtil().TextoALargo(ModGlobal::Cfg(clave)));
    };
    const Resultado r = IMP_Recibos(ctx_).GeneraAuxiliarRecibo_PagoCobranza(
        tc, suc, num, letra, pago ? Recorta(cuenta, kBlancosDeC) : std::string(), formulas,
        ajuste("CobranzasCopiasPorPagina"), ajuste("CobranzasItems"));
    if (!r) AnotaFallo(r.Error(), "VerificaeMail", ModGlobal::ArchivoLogErrores());
    preparado = static_cast<bool>(r);
  } else {
    preparado = ModGlobalImpresion::ArmaImpresionComprobante(tipo, suc, num, letra, "0", 3);
  }
  if (preparado) {
    // The attachment in its format, then, once it is there, the HTML
    // rendering of the voucher beside it for as long as the mail lasts (a
    // form that is missing is told once).
    std::error_code hay;
    const std::pair<std::string, std::string> salidas[] = {
        {adjunto, formato}, {(fs::path(carpetaTrabajo_) / (nombre + ".htm")).string(), "HTML"}};
    for (size_t i = 0; i < std::size(salidas); ++i) {
      if (i > 0 && (porPantalla || !fs::is_regular_file(adjunto, hay))) break;
      rep.AsignaPropiedad("PrintFileName", salidas[i].first);
      rep.AsignaPropiedad("PrintFileType", salidas[i].second);
      int16_t destino = static_cast<int16_t>(rep.Destino);
      bool contable = false;
      std::vector<std::string> trabajo = campos;
      std::string condicion = seleccion;
      ModGlobalImpresion::ImprimirComprobante(tc, id, "0", tc, trabajo, condicion, formulas,
                                              destino, false, "", recibo || pago ? "" : "Todos",
                                              contable, true);
    }
  }
  rep.FinalizaImpresion(30);
  rep.Destino = destinoPrevio;
  if (porPantalla) return "";
  std::error_code ec;
  if (!fs::is_regular_file(adjunto, ec) || fs::file_size(adjunto, ec) == 0) {
    // No attachment path to a file that was not written; say so.
    const std::string texto = "No se pudo generar el comprobante " + tc + " " + id + " en " +
                              MayusculasUtf8(formato) +
                              "; el correo no lleva el comprobante adjunto.";
    if (MostrarAntes)
      Prompt().MsgBox(texto, msg::Exclamation, "Aviso al operador");
    else
      AnotaFallo(ErrorInfo{-1, texto, "VerificaeMail"}, "VerificaeMail",
                 ModGlobal::ArchivoLogErrores());
    fs::remove(adjunto, ec);
    return "";
  }
  return adjunto;
}

void FrmEnviar::VerificaeMail(std::string& cuenta, const std::string& tc, const std::string& id,
                              bool& PorPantalla, bool ForzarEnvio) {
  std::optional<Plantilla> plantilla;
  if (ForzarEnvio) {
    PorPantalla = false;
    plantilla = Plantilla{};
  } else {
    Recordset rs;
    ctx_.Db().AbrirRecordset("select * from v_ma_email where codigoactivador like " +
                                 DB_Dll::SQLValue(Variant("%" + tc + "%")) + " and baja = 0",
                             rs, nullptr, 0, 1, -1, true);
    if (rs.State() == ad::StateOpen && !rs.Eof()) {
      Plantilla p;
      auto t = [&](const char* c) { return gUtil().NuloATexto(rs(c).Value()); };
      const Variant sc = rs("SinConfirmacion").Value();
      p.sinConfirmacion = !sc.IsNull() && ModGlobal::TextoABooleano(sc.ComoTexto(), false);
      p.de = t("De");
      p.para = t("Para");
      p.asunto = t("Asunto");
      p.mensaje = t("Mensaje");
      plantilla = p;
    }
    ctx_.Db().CierraRecordset(rs);
  }
  if (!plantilla) return;  // no active template: nothing is prepared

  // The form is set up with what the preparation decides before it is touched.
  MostrarAntes = !plantilla->sinConfirmacion;
  gDisplay().CartelInicio("Preparando el correo del comprobante...", false);
  const std::string adjunto = PreparaAdjunto(cuenta, tc, id, PorPantalla);
  gDisplay().CartelCerrar();
  if (PorPantalla) return;

  std::string pie;
  ModGlobalImpresion::GeneraPiePaginaHtml(pie);
  ArchivoWeb = pie;
  TC = tc;
  IdComprobante = id;
  Cuenta = cuenta;
  archAdjunto = adjunto;
  Carga();
  Ctrl("txtAttach").SetText(adjunto);
  if (!Recorta(cuenta, kBlancosDeC).empty()) {
    const std::string fax =
        Recorta(ctx_.Db()
                    .DatosTabla("vt_clientes", cuenta, "fax", "Codigo", DB_Dll::kTexto, {}, true)
                    .ComoTexto(),
                kBlancosDeC);
    Ctrl("txtParaWhatsapp").SetText(fax);
    Ctrl("LblMailWSapp").SetCaption(fax);
  }
  if (ForzarEnvio) {
    Campo("Mensaje").SetText("");
    if (Recorta(Campo("De").Text(), kBlancosDeC).empty())
      Campo("De").SetText(Recorta(ModGlobal::Cfg("email_de"), kBlancosDeC));
    if (!Recorta(cuenta, kBlancosDeC).empty() && Recorta(Campo("Para").Text(), kBlancosDeC).empty())
      Campo("Para").SetText(ModGlobalImpresion::ObtieneMailsCuenta(tc, cuenta));
    if (Recorta(Campo("Asunto").Text(), kBlancosDeC).empty())
      Campo("Asunto").SetText(tc + " " + id);
  } else {
    Campo("De").SetText(plantilla->de);
    std::string para = ModGlobalImpresion::ObtieneMailsCuenta(tc, cuenta);
    if (Recorta(para, kBlancosDeC).empty()) para = plantilla->para;
    Campo("Para").SetText(para);
    Campo("Asunto").SetText(plantilla->asunto + "(" + tc + " " + id + ")");
    Campo("Mensaje").SetText(plantilla->mensaje);
  }
  CargaMensaje();
  // The HTML rendering goes when the mail is done.
  const fs::path vista = fs::path(carpetaTrabajo_) / (NombreArchivos(cuenta) + ".htm");
  if (plantilla->sinConfirmacion) {
    MostrarAntes = false;
    cmdSend_Click();
    Descarga();
  } else {
    pSalir = false;
    MostrarAntes = true;
    MuestraVista();
    Show(true);
    Descarga();
  }
  std::error_code ec;
  fs::remove(vista, ec);
}

void FrmEnviar::EnviarMail_Especial(const std::string& cuenta, const std::string& arch) {
  const std::string temporal = gEquipo().CarpetaTemporal();
  MostrarAntes = true;
  ArchivoWeb = arch;
  Carga();
  const std::string para = Recorta(
      ctx_.Db().DatosTabla("MA_CUENTASADIC", cuenta, "Mail", "CODIGO").ComoTexto(), kBlancosDeC);
  const std::string de =
      Recorta(ctx_.Db()
                  .DatosTabla("ta_usuarios", ctx_.Db().gUsuario, "email_usuario", "nombre")
                  .ComoTexto(),
              kBlancosDeC);
  if (!de.empty()) Campo("De").SetText(de);
  if (arch.empty()) return;
  std::ifstream in(arch);
  std::string linea, texto;
  while (std::getline(in, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    texto += linea;
  }
  // The page's classes take their colours from the style sheet beside it.
  if (Resultado r = eMailAux::EscribeEstiloClasificaciones(ctx_.Db(), temporal); !r)
    AnotaFallo(r.Error(), "EnviarMail_Especial", ModGlobal::ArchivoLogErrores());
  Ctrl("txtAttach").SetText(arch + ";");
  Campo("Mensaje").SetText(texto);
  Campo("Para").SetText(para);
  Cuenta = cuenta;
  Show(false);
}
