// The pictures of a prepared voucher (AUX_MV_CPTEQR): the tax authority's
// QR code of an electronic voucher, the authority's logo "AFIP.PNG" of the
// program folder and the company logo "logo.jpg" of the folder the setting
// "RutaImagenes" names. One row per user and voucher: preparing the voucher
// again replaces this user's row only.
#include <cmath>
#include <fstream>
#include <sstream>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "print/preparacion_impresion.h"
#include "print/qr_afip.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

std::string LeeArchivo(const std::string& ruta) {
  std::ifstream f(BuscaSinCaso(ruta), std::ios::binary);
  if (!f) return {};
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The user key of the picture rows: upper case, at most 50 characters.
std::string ClaveQR() {
  if (!gClavePCUsuario.empty()) return gClavePCUsuario;
  return Utf8Izquierda(MayusculasUtf8(ModGlobalImpresion::ClavePCUsuario()), 50);
}

}  // namespace

void PreparacionImpresion::ArmaImagenQR() {
  const std::string id = sucursal_ + numero_ + letra_;
  std::string qr;
  if (!cae_.empty()) {
    DatosQrAfip d;
    const Variant fecha = Campo("FECHA");
    d.Fecha = fecha.IsNull() || fecha.IsEmpty() ? std::string()
                                                : fecha.ComoFecha().TextoISO().substr(0, 10);
    d.Cuit = gUtil().QuitaCaracteres(ModGlobal::Cfg("CUIT"), "-", " ", "/");
    d.PuntoVenta = gUtil().TextoALargo(sucursal_);
    d.TipoComprobante = ModWSFE_Afip::CodigoCpteAfip(tc_, letra_, esFCE_);
    d.Numero = gUtil().TextoALargo(numero_);
    d.Importe = Campo("IMPORTE").ComoImporte();
    if (d.Importe < 0) d.Importe = -d.Importe;
    // The currency and rate the CAE request sent: the stored rate, 1 when
    // none is stored.
    const std::string moneda = Recorta(T(Campo("Moneda")));
    const double cotizacion = Campo("Cotizacion").IsNull() ? 0 : Campo("Cotizacion").ComoDoble();
    QrAfip::MonedaAfip(moneda, cotizacion, d.Moneda, d.Cotizacion);
    const std::string tipoDoc = Recorta(T(Campo("DOCUMENTOTIPO")));
    d.TipoDocumento = tipoDoc.empty() ? 0 : ModWSFE_Afip::TipoDocumentoAfip(tipoDoc);
    d.NroDocumento = gUtil().QuitaCaracteres(T(Campo("DOCUMENTONUMERO")), "-", " ", "/");
    d.CodigoAutorizacion = cae_;
    try {
      qr = QrAfip::Png(QrAfip::Texto(d));
    } catch (const ErrorEjecucion& e) {
      Falla("ArmaImagenQR", e.Info().Description);
    }
  }
  const std::string afip = LeeArchivo(UneRuta(CarpetaPrograma(), "AFIP.PNG"));
  std::string logo;
  std::string posicion = posicionLogo_;
  const std::string rutaLogo =
      ModGlobalImpresion::RutaCompleta(ModGlobal::Cfg("RutaImagenes") + "logo.jpg");
  if (posicion != "NO") {
    logo = LeeArchivo(rutaLogo);
    if (logo.empty()) posicion = "NO";
  }
  const std::string clave = ClaveQR();
  Ejecuta("DELETE AUX_MV_CPTEQR WHERE TC = " + Q(tc_) + " AND IDCOMPROBANTE = " + Q(id) +
              " AND USUARIO = " + Q(clave),
          "ArmaImagenQR");
  Recordset rs;
  rs.Open("SELECT * FROM AUX_MV_CPTEQR WHERE 1 = 0", gDB().gCnn, ad::OpenDynamic,
          ad::LockOptimistic);
  rs.AddNew();
  rs("Usuario") = Variant(clave);
  rs("TC") = Variant(tc_);
  rs("IdComprobante") = Variant(id);
  rs("muestra_logo") = Variant(posicion);
  if (!qr.empty()) rs("QR_AFIP") = Variant(qr);
  if (!afip.empty()) rs("IMG_AFIP") = Variant(afip);
  if (!logo.empty()) rs("LOGO_EMPRESA") = Variant(logo);
  rs.Update();
  rs.Close();
}
