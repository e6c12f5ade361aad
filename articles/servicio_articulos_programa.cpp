/*
 * Opens two article windows for the rest of the program: a form that lives for one call, and a
 * sheet built on first need and then kept. Showing the sheet or asking its width goes through
 * AseguraFicha, which creates it; hiding it, placing it again or loading an article does nothing
 * until it exists.
 */
#include "articles/servicio_articulos_programa.h"

#include "articles/frm_art_alta.h"
#include "articles/frm_datos_imagen.h"
#include "articles/grabacion_articulo.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"

ServicioArticulosPrograma::ServicioArticulosPrograma(std::function<Contexto()> contexto,
                                                     Servicios& servicios)
    : contexto_(std::move(contexto)), srv_(servicios) {}

// Defined here because unique_ptr needs the complete FrmDatosImagen to delete it.
ServicioArticulosPrograma::~ServicioArticulosPrograma() = default;

bool ServicioArticulosPrograma::AltaArticulo(const std::string& codigo,
                                             std::string& codigoGrabado) {
  Contexto ctx = contexto_();
  FrmArtAlta f(ctx, srv_, AjustesArticulo::Lee());
  f.DesdeConsulta = true;
  f.Carga();
  f.CodArtNuevo = codigo;
  f.PonerCodigo();
  f.Show(true);
  const bool grabado = f.pAceptar;
  codigoGrabado = grabado ? f.CodArtNuevo : std::string();
  f.Descarga();
  return grabado;
}

FrmDatosImagen& ServicioArticulosPrograma::AseguraFicha() {
  if (!ficha_) {
    // Held in a member so that it lasts as long as the sheet built with it.
    ctxFicha_ = contexto_();
    const AjustesArticulo a = AjustesArticulo::Lee();
    // The sheet's quantities take the configured money decimals.
    ficha_ = std::make_unique<FrmDatosImagen>(ctxFicha_, srv_, a.rutaImagenes, -1);
    // Loaded at once: the size it was left at comes back first, so its width
    // is known and the place given to it afterwards stands.
    ficha_->Carga();
  }
  return *ficha_;
}

void ServicioArticulosPrograma::MuestraFicha(bool mostrar, int left, int top, int alto) {
  if (!mostrar) {
    if (ficha_) ficha_->Hide();
    return;
  }
  FrmDatosImagen& f = AseguraFicha();
  f.Inicializa(left, top, alto);
  f.Show(false);
}

// Asking the width builds and loads the sheet without showing it.
int ServicioArticulosPrograma::AnchoFicha() { return AseguraFicha().Width(); }

void ServicioArticulosPrograma::InicializaFicha() {
  if (ficha_) ficha_->Inicializa(ficha_->Left(), ficha_->Top(), ficha_->Height());
}

void ServicioArticulosPrograma::CargaFicha(const std::string& codigo) {
  // A code sent while the sheet is hidden is dropped, not kept for later.
  if (ficha_ && ficha_->Visible()) ficha_->cargarArticulo(codigo);
}

// Stores an address, so the services must outlive its use.
void ServicioArticulosPrograma::InstalaEnConsultas() { gConsultas().ServiciosSesion = &srv_; }
