// pdv-afip: the tax authority's services from the command line, on the
// database of the program folder ($PDV_HOME; its settings file names the
// database, "pdv_demo" by default, or --base FILE gives it).
//
//   pdv-afip ultimo TIPO PUNTO LETRA     last number the authority authorised (FC 0003 B)
//   pdv-afip autoriza TIPO IDCOMPROBANTE asks the CAE of a stored voucher and records it
//   pdv-afip prueba [PUNTO]              stores a test invoice B for a final consumer
//                                        at the next number and authorises it
//   pdv-afip consulta TIPO PUNTO LETRA NUMERO
//                                        the voucher as the authority holds it
//   pdv-afip pendientes                  approvals not yet recorded in the database
//   pdv-afip cliente [NUMERO]            the occasional-customer form
//
// Messages go to standard error; the exit status is 0 when the command did
// what it was asked, 1 otherwise.
#include <QApplication>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/transaccion_grabacion.h"
#include "fiscal/afip/cae_pendientes.h"
#include "fiscal/afip/frmclieventual.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_ini.h"
#include "platform/fecha.h"
#include "platform/prompter.h"
#include "platform/qt/prompter_qt.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Boxes become lines on standard error, answered with their first button.
class PrompterConsola final : public Prompter {
 public:
  int MsgBox(const std::string& texto, int botones, const std::string& titulo) override {
    std::cerr << (titulo.empty() ? "" : titulo + ": ") << texto << "\n";
    return RespuestaPorDefecto(botones);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string& defecto,
                       bool* cancelado) override {
    if (cancelado) *cancelado = true;
    return defecto;
  }
};

bool AbreBase(const std::string& base) {
  std::string archivo = base;
  if (archivo.empty()) {
    archivo = gIni().LeeValor(ModGlobal::kArchivoIni, "BaseDeDatos", "DbName", "pdv_demo");
    if (archivo.find('.') == std::string::npos) archivo += ".db";
  }
  DB_Dll& db = gDB();
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = "";
  db.gDBName = RutaEnCarpetaPrograma(archivo);
  db.gUsuario = "pdv-afip";
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  if (!db.gOpenFlag) std::cerr << "No se pudo abrir la base " << db.gDBName << "\n";
  return db.gOpenFlag;
}

std::string Pv(const std::string& t) {
  return t.size() >= 4 ? t : std::string(4 - t.size(), '0') + t;
}

// The services as a numbering leaves them, for the voucher's business unit.
bool Prepara() {
  if (ModWSFE_Afip::PreparaServiciosAfip(gUnidadNegocio) &&
      ModWSFE_Afip::ObtieneTokenFirma(ModWSFE_Afip::gCuitWSFE))
    return true;
  std::cerr << ModWSFE_Afip::gMensajeErrorAfip << "\n";
  return false;
}

// The nets of the three VAT rates from the stored amounts.
TipoImporte NetoDe(const std::string& tc, const std::string& id, const char* alic,
                   const char* iva) {
  Recordset rs;
  gDB().AbrirRecordset("SELECT " + std::string(alic) + " AS A, " + iva +
                           " AS I FROM V_MV_CPTE WHERE TC=" + DB_Dll::SQLValue(tc) +
                           " AND IDCOMPROBANTE=" + DB_Dll::SQLValue(id),
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  TipoImporte neto;
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    const double a = rs("A").Value().ComoDoble(), i = rs("I").Value().ComoDoble();
    if (a > 0) neto = TipoImporte::FromDouble(std::abs(i) * 100.0 / a).Redondea(2);
  }
  gDB().CierraRecordset(rs);
  return neto;
}

constexpr const char* kOtroGraba =
    "Otro programa está grabando en la base de datos: vuelva a intentarlo en unos momentos.";

// Whether the engine's error says another program holds the lock (SQLite's
// busy and locked, a server's lock wait).
bool EsBloqueo(const ErrorProveedor& e) {
  std::string d = e.Description;
  for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e.NativeError == 5 || e.NativeError == 6 || e.NativeError == 1222 ||
         d.find("locked") != std::string::npos || d.find("busy") != std::string::npos ||
         d.find("bloque") != std::string::npos;
}

// Asks the CAE of the stored voucher and records it, in one transaction.
bool Autoriza(std::string tc, std::string id, const std::string& insercion = {}) {
  DB_Dll& db = gDB();
  std::optional<TransaccionGrabacion> guarda;
  try {
    guarda.emplace(db.gCnn);
  } catch (const ErrorEjecucion& e) {
    // Another terminal or program is writing: nothing was asked of the
    // authority yet, so nothing is lost by trying again later.
    std::cerr << "No se pudo empezar a grabar la autorización del comprobante " << tc << " " << id
              << ": " << e.Info().Description << "\r\n"
              << kOtroGraba << "\n";
    return false;
  }
  TransaccionGrabacion& t = *guarda;
  // The test invoice is stored first; a refusal is told with its cause, and
  // a lock by its name (where the engine takes the lock at the first write).
  if (!insercion.empty() && (!db.EjecutaConsultaSQL(insercion) || db.gCnn.Errors.Count() > 0)) {
    const bool hayError = db.gCnn.Errors.Count() > 0;
    const ErrorProveedor e = hayError ? db.gCnn.Errors(0) : ErrorProveedor{};
    (void)t.Deshace();
    std::cerr << "No se pudo grabar el comprobante de prueba " << tc << " " << id << ": "
              << (hayError ? e.Description : db.ErrorUltimaEjecucion().Description);
    if (hayError && EsBloqueo(e)) std::cerr << "\r\n" << kOtroGraba;
    std::cerr << "\n";
    return false;
  }
  std::string sentencias, mensaje;
  const bool ok = db.gCnn.Errors.Count() == 0 &&
                  ModWSFE_Afip::SolicitaCAE(tc, id, sentencias, mensaje,
                                            NetoDe(tc, id, "ALICIVA", "IMPORTEIVA"),
                                            NetoDe(tc, id, "ALICIVA2", "IMPORTEIVA2"),
                                            NetoDe(tc, id, "ALICIVA3", "IMPIVA3"),
                                            /*EsFacturaCredito=*/false) &&
                  ModWSFE_Afip::GrabaRegistroElectronico(sentencias, mensaje);
  if (!ok) {
    (void)t.Deshace();
    std::cerr << (mensaje.empty() ? "No se pudo grabar el comprobante." : mensaje)
              << "\r\nNo se pudo generar la factura electronica\n";
    return false;
  }
  if (!t.Confirma()) {
    // The authority approved it: the approval goes back to the log a restart
    // reads, or is written here for the operator to note.
    std::string conservada;
    (void)ModWSFE_Afip::ConservaAprobacion(conservada);
    std::cerr << "No se pudo confirmar el comprobante autorizado por AFIP " << tc << " " << id
              << ": " << t.Error().Description << "\n"
              << conservada << "\n"
              << sentencias << "\n";
    return false;
  }
  Recordset rs;
  db.AbrirRecordset("SELECT CAE, VtoCAE, CodigoBarraCAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC=" +
                        DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE=" + DB_Dll::SQLValue(id),
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.State() != ad::StateClosed && !rs.Eof())
    std::printf("%s %s CAE %s vence %s\ncodigo de barras %s\n", tc.c_str(), id.c_str(),
                rs("CAE").Value().ComoTexto().c_str(), rs("VtoCAE").Value().ComoTexto().c_str(),
                rs("CodigoBarraCAE").Value().ComoTexto().c_str());
  db.CierraRecordset(rs);
  return true;
}

// The usage: on standard error after a wrong call (status 2), on standard
// output when asked for with --help (status 0).
int Uso(bool pedida = false) {
  std::fputs(
      "uso: pdv-afip [--base ARCHIVO] ultimo TIPO PUNTO LETRA | autoriza TIPO IDCOMPROBANTE |\n"
      "     prueba [PUNTO] | consulta TIPO PUNTO LETRA NUMERO | pendientes | cliente [NUMERO]\n"
      "     pdv-afip --help\n",
      pedida ? stdout : stderr);
  return pedida ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 1 && (a[0] == "--help" || a[0] == "-h")) return Uso(true);
  std::string base;
  if (a.size() >= 2 && a[0] == "--base") {
    base = a[1];
    a.erase(a.begin(), a.begin() + 2);
  }
  if (a.empty()) return Uso();
  const std::string orden = a[0];
  PrompterConsola consola;
  Prompter* anterior = SetPrompter(&consola);
  if (!AbreBase(base)) return 1;
  ModGlobal::CargaConfiguracion();

  if (orden == "ultimo" && a.size() >= 4) {
    const std::string u =
        ModWSFE_Afip::UltimoNumeroAutorizado(a[1], Pv(a[2]), a[3], gUnidadNegocio);
    if (u.empty()) return 1;
    std::printf("%s\n", u.c_str());
    return 0;
  }
  if (orden == "autoriza" && a.size() >= 3) return Prepara() && Autoriza(a[1], a[2]) ? 0 : 1;
  if (orden == "prueba") {
    const std::string pv = Pv(a.size() >= 2 ? a[1] : "1");
    const std::string u = ModWSFE_Afip::UltimoNumeroAutorizado("FC", pv, "B", gUnidadNegocio);
    if (u.empty()) return 1;
    char numero[32];
    std::snprintf(numero, sizeof numero, "%08ld", std::stol(u) + 1);
    const std::string id = pv + numero + "B";
    const std::string insercion =
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, "
        "DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IMPORTE, NETOGRAVADO, ALICIVA, IMPORTEIVA, "
        "MONEDA, COTIZACION) VALUES ('FC', " +
        DB_Dll::SQLValue(id) + ", 0, " + DB_Dll::SQLValue(Variant(Fecha::Hoy())) +
        ", 'C0000', 'CONSUMIDOR FINAL', '  96', '30111222', '   3', 1210, 1000, 21, 210, '1', 1)";
    return Autoriza("FC", id, insercion) ? 0 : 1;
  }
  if (orden == "consulta" && a.size() >= 5) {
    if (!Prepara()) return 1;
    const int codigo = ModWSFE_Afip::CodigoCpteAfip(a[1], a[3], false);
    const std::optional<WSFEv1::Autorizado> c = ModWSFE_Afip::gWSFEv1->CompConsultar(
        codigo, std::atoi(a[2].c_str()), std::atol(a[4].c_str()));
    if (!c) {
      std::cerr << ModWSFE_Afip::gWSFEv1->Excepcion << "\n";
      return 1;
    }
    if (!c->existe) {
      std::printf("AFIP no tiene ese comprobante.\n");
      return 1;
    }
    std::printf("fecha %s documento %d %s total %.2f CAE %s vence %s resultado %s\n",
                c->fecha.c_str(), c->tipoDoc, c->nroDoc.c_str(), c->total, c->cae.c_str(),
                c->vencimiento.c_str(), c->resultado.c_str());
    return 0;
  }
  if (orden == "pendientes") {
    int abiertas = 0;
    for (const CaePendientes::Entrada& e :
         CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas()) {
      if (ModWSFE_Afip::ExisteCpteElectronico(e.tc, e.idComprobante)) continue;
      ++abiertas;
      std::printf("%s %s %s %s codigo %d punto %d numero %ld CAE %s vence %s total %s\n",
                  e.fechaHora.c_str(), e.estado.c_str(), e.tc.c_str(), e.idComprobante.c_str(),
                  e.tipoCpte, e.puntoVenta, e.numero, e.cae.c_str(), e.vencimiento.c_str(),
                  e.total.c_str());
    }
    if (abiertas == 0) std::printf("No hay autorizaciones pendientes de registrar.\n");
    return 0;
  }
  if (orden == "cliente") {
    QApplication app(argc, argv);
    SetPrompter(anterior);
    InstalaInterfazQt("pdv-afip");
    FrmCliEventual f;
    f.esCliente = true;
    if (a.size() >= 2) {
      f.Caja("NUMERO_DOCUMENTO").SetText(a[1]);
      f.CmdValidaCuit_Click();
    }
    f.Show(true);
    if (!f.Aceptar) return 1;
    for (const auto& [campo, valor] : f.DatosParaEncabezado())
      std::printf("%s=%s\n", campo.c_str(), valor.c_str());
    return 0;
  }
  return Uso();
}
