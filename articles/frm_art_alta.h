// FrmArtAlta: the article upkeep form ("Articulos"). One article at a time,
// from its bar code: a code that exists loads the article; a new one may be
// filled from the master article base (F7, or on leaving the bar code) and
// its picture downloaded by bar code; F2 saves (GrabacionArticulo), ESC
// closes, F5 looks up the table of the box that last had the focus.
//
// The option boxes "Descargar imagen", "Buscar en Base Maestra",
// "Descripcion y precio" and "Modo control de precio" are kept per user in
// the form settings table (stored on the operator's click and at unload,
// put back when the form is activated); "Mantener valores al grabar" in the
// settings file RM512qt.INI of the program folder. "PEGAR" takes the
// clipboard's picture as the article's picture; "Google" searches the
// description on the web.
//
// F2, ESC, F7 and F5 act on the form and then reach the focused control.
// With "Descargar imagen" ticked an empty bar code asks for one in an input
// box; the master base's rubro, brand and unit become codes at the look-up.
//
// A form model on the form runtime; the decisions live in plain classes
// (GrabacionArticulo, RecalculaPrecio, ConsultaBaseMaestra, ImagenesArticulo).
// Rules that keep the form sound:
//  - a field refused by its validation keeps the focus, and F2 validates the
//    box being edited before it saves; the save checks every value again;
//  - F2 with an empty description says so and saves nothing;
//  - after every save, good or not, the price and margin are worked out
//    again when their boxes change;
//  - a bar code that is no article empties the article code box, also with
//    "Mantener valores" clear, so the form never shows the code of the
//    article loaded before beside a new one;
//  - a picture downloaded by bar code is only shown (its working file
//    TMP_<article code>.jpg is removed at once) and never stored; it does not
//    overwrite a pasted picture that waits for the save under that name;
//  - a bar code that cannot be looked up is refused (the cursor stays):
//    taken as found, the save would store it over the article shown before.
#pragma once

#include <string>
#include <string_view>

#include "articles/grabacion_articulo.h"
#include "articles/servicios_web_articulos.h"
#include "platform/forms/formulario.h"
#include "platform/tipo_importe.h"

struct Contexto;
struct Servicios;

class FrmArtAlta : public Formulario {
 public:
  FrmArtAlta(Contexto& ctx, Servicios& srv, AjustesArticulo ajustes);
  ~FrmArtAlta() override;

  // ---- Public variables.
  bool pAceptar = false;       // a save ran (and stored the article)
  std::string CodArtNuevo;     // in: a code for PonerCodigo; out: the article saved or loaded
  std::string pIdLista;        // the price list of the form
  bool DesdeConsulta = false;  // opened for repeated upkeep: stays open after a save

  // ---- Public methods.
  void Inicializa();
  void PonerCodigo();
  void AsignarFoto(const std::string& imagen);
  // Validates box `indice` of txtFields; false when refused (the message was shown).
  bool CampoValida(int indice);
  void CmdAlta_Click();
  void CmdCancelar_Click();
  void CmdMaestro_Click();
  // Asks the master article base for the description of `codigo` ("" when
  // it has none); the codes of rubro, brand and unit it gives go into their
  // boxes and their descriptions into their labels. `error` and `mensaje`
  // are written only for an empty code ("Debe informar el codigo."), a code
  // the base does not know (both set) and a service not configured (`error`
  // false); otherwise they keep what the caller put there. `estado`, when
  // given, tells what the base answered.
  std::string ObtenerDescMaestra(const std::string& codigo, bool& error, std::string& mensaje,
                                 ArticuloMaestro::Estado* estado = nullptr);
  void DescargarImagen();
  // Fills the form from the article `codigo` (its key), with the
  // descriptions of its codes; false when it does not exist.
  bool AsignarDatos(const std::string& codigo);
  // Writes beside each code box the description of its code ("..." beside
  // an empty box): rubro, brand, unit, family and supplier.
  void VerRelacion();

  // Box `indice` of txtFields, and the box bound to a field (any case).
  // The web search address of a description: blanks as "+", the rest
  // percent-encoded.
  static std::string DireccionBusqueda(std::string_view descripcion);
  static constexpr const char* kBusquedaWeb = "https://www.google.com/search?q=";

  Control& Campo(int indice) const { return Ctrl("txtFields", indice); }
  Control& Campo(const std::string& dataField) const;
  bool HuboError() const { return mError; }
  const std::string& ImagenActual() const { return imagen_; }

 private:
  void Construye();
  void AlCargar();
  void Teclas(int& keyCode, int shift);
  // The rubro, brand and unit description boxes take their labels.
  void CopiaDescripciones();
  void ConsultaCampoActivo();
  void Recalcula(const std::string& campo, bool desdeUtilidad);
  bool ValidaRegla(int indice);
  void MuestraImagenEnCaja();
  void Estado(const std::string& texto, long color);
  // The name of price list `lista` ("" when there is none).
  std::string NombreLista(const std::string& lista);
  bool Refusa(const std::string& mensaje);
  // A value refused by its box's check: the critical box of the checks.
  bool RefusaCampo(const std::string& mensaje);
  DatosArticulo Datos() const;
  std::string ArchivoIni() const;
  void GuardaLimpiar();
  void GuardaOpcion(const std::string& nombre);
  void RestauraOpciones();
  void AlDescargar();
  // The picture downloaded or pasted for an article that was not stored.
  void QuitaImagenTemporal();
  void BuscaEnLaWeb();
  void PegaImagen();

  Contexto& ctx_;
  Servicios& srv_;
  AjustesArticulo a_;
  int mIndiceFoco = 0;
  bool marca_[14] = {};  // the box's validate-on-leaving mark (set on entering it)
  int validando_ = -1;   // the box being validated (no second validation inside)
  bool mError = false;
  bool restaurando_ = false;  // option boxes set by code: not the user's choice
  bool mGrabando = false;
  bool mArticuloExiste = false;  // the last bar code checked loaded an article
  // An article was loaded into the form (by its bar code or F5) and is what
  // the save updates: its picture decisions rest on it, not on the last bar
  // code checked.
  bool articuloCargado_ = false;
  TipoImporte mUltimoCosto, mUltimoPrecio;
  // The VAT rate of the article in the form: the general rate, or the rate
  // of the article loaded last, which the next article starts with.
  TipoImporte mTasaIva;
  std::string imagen_;             // the picture shown (full path), "" none
  bool imagenDescargada_ = false;  // the box shows a picture downloaded by bar code
  std::string cajaTemporal_;       // the scaled rendering shown in PicLogo
};
