#include "articles/frm_art_alta.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "articles/codigos_articulo.h"
#include "articles/dibujo_imagen.h"
#include "articles/imagenes_articulo.h"
#include "articles/precio_articulo.h"
#include "articles/servicios_web_articulos.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/def_qconsulta.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {

struct Caja {
  const char* campo;
  const char* tag;
  int largo;
  const char* etiqueta;
};
// The boxes of txtFields by index.
const Caja kCajas[] = {
    {"IdArticulo", "v_ma_articulos", 25, "Codigo :"},
    {"Descripcion", "", 150, "Descripción"},
    {"Precio", "", 0, "Precio de venta...."},
    {"IdUnidad", "V_ta_unidad", 4, "Unidad Medida:"},
    {"IdRubro", "v_ta_rubros", 4, "Rubro:"},
    {"IdTipo", "v_ta_tipoArticulo", 4, "Marca"},
    {"IdFamilia", "v_ta_familias", 4, "Familia ( ** NO **)"},
    {"Costo", "", 0, "Costo......................"},
    {"Codigo", "V_MA_ARTICULOS", 25, "Codigo de Barras"},
    {"TasaIVA", "", 0, "Alicuota de IVA......"},
    {"Utl_P1", "", 0, "Utilidad"},
    {"CodigoArtProveedor", " ", 25, "Artículo Proveedor"},
    {"CuentaProveedor", "vt_proveedores", 15, "Codigo Proveedor"},
    {"RutaImagen", " ", 150, ""},
};
constexpr int kCodigo = 8, kDescripcion = 1, kPrecio = 2;
constexpr int kEtiquetas = 5;  // lblDesc: rubro, brand, unit, family, supplier

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "'"); }

// The code box of each description box (TxtDesc 0..2) and its table.
struct Relacion {
  int desc;
  const char* campo;
  const char* tabla;
};
const Relacion kRelaciones[] = {{0, "IdRubro", "v_ta_rubros"},
                                {1, "IdTipo", "V_TA_TipoArticulo"},
                                {2, "IdUnidad", "v_ta_unidad"}};

// The option boxes kept for each user in the form settings table, in the
// order they are put back.
const char* const kOpcionesPorUsuario[] = {"ChkBuscarImagen", "ChkBaseMaestra", "ChkOrdenDP",
                                           "ChkControlPrecios"};

std::vector<std::string> Palabras(const std::string& t) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < t.size()) {
    const size_t a = t.find_first_not_of(' ', i);
    if (a == std::string::npos) break;
    const size_t b = t.find(' ', a);
    r.push_back(t.substr(a, b == std::string::npos ? std::string::npos : b - a));
    i = b == std::string::npos ? t.size() : b;
  }
  return r;
}

}  // namespace

FrmArtAlta::FrmArtAlta(Contexto& ctx, Servicios& srv, AjustesArticulo ajustes)
    : Formulario("FrmArtAlta"), ctx_(ctx), srv_(srv), a_(std::move(ajustes)) {
  cajaTemporal_ = ArchivoDibujo("FrmArtAlta");
  Construye();
  Load = [this] { AlCargar(); };
  Activate = [this] { RestauraOpciones(); };
  Unload = [this](bool&) { AlDescargar(); };
  KeyDown = [this](int& k, int s) { Teclas(k, s); };
}

FrmArtAlta::~FrmArtAlta() {
  std::error_code ec;
  std::filesystem::remove(cajaTemporal_, ec);
}

void FrmArtAlta::Construye() {
  SetCaption("Articulos");
  Move(0, 0, 11115, 6735);
  SetBorderStyle(3);
  SetBackColor(color::Blanco);
  SetKeyPreview(true);

  Agrega(TipoControl::Label, "Label1", 120, 60, 10800, 300)
      .SetCaption("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra")
      .SetBackColor(color::Rojo)
      .SetForeColor(color::Blanco)
      .SetFontBold(true)
      .SetAlignment(2);
  // Row of each box: {top, left of the box, width}.
  struct Lugar {
    int fila, izquierda, ancho;
  };
  const Lugar lugares[] = {
      {0, 5800, 1500},  // IdArticulo, beside the bar code
      {1, 2000, 5500},  // Descripcion
      {7, 2000, 1800},  // Precio
      {2, 2000, 700},   // IdUnidad
      {3, 2000, 700},   // IdRubro
      {4, 2000, 700},   // IdTipo
      {4, 2000, 700},   // IdFamilia (hidden)
      {5, 2000, 1400},  // Costo
      {0, 2000, 2600},  // Codigo
      {6, 2000, 900},   // TasaIVA
      {5, 5000, 900},   // Utl_P1
      {9, 2000, 2600},  // CodigoArtProveedor
      {8, 2000, 1400},  // CuentaProveedor
      {9, 2000, 100},   // RutaImagen (hidden)
  };
  for (int i = 0; i < 14; ++i) {
    const int top = 480 + lugares[i].fila * 420;
    Control& c = AgregaElemento(TipoControl::TextBox, "txtFields", i, lugares[i].izquierda, top,
                                lugares[i].ancho, 330);
    c.SetDataField(kCajas[i].campo).SetTag(kCajas[i].tag);
    if (kCajas[i].largo > 0) c.SetMaxLength(kCajas[i].largo);
    if (*kCajas[i].etiqueta && i != 6) {
      const int izq = i == 0 ? 4900 : i == 10 ? 4100 : 120;
      Agrega(TipoControl::Label, std::string("lblCampo") + std::to_string(i), izq, top + 40,
             i == 0 || i == 10 ? 900 : 1850, 300)
          .SetCaption(kCajas[i].etiqueta)
          .SetFontBold(i == kCodigo);
    }
    c.GotFocus = [this, i] {
      mIndiceFoco = i;
      marca_[i] = true;
      Campo(i)
          .SetBackColor(color::Cian)
          .SetSelStart(0)
          .SetSelLength(static_cast<int>(Campo(i).Text().size()));
      if (Ctrl("ChkControlPrecios").Value() != 0 && i != kCodigo) Campo(kCodigo).SetFocus();
    };
    c.LostFocus = [this, i] { Campo(i).SetBackColor(color::Blanco); };
    // Leaving a box validates it; a refused value keeps the focus. The
    // description is validated only by the confirm key, as it checks nothing.
    c.Validate = [this, i](bool& cancelar) {
      if (i != kDescripcion && marca_[i] && !CampoValida(i)) cancelar = true;
    };
    c.KeyDown = [this, i](int& k, int) {
      if (k != tecla::Enter) return;
      k = 0;
      if (!CampoValida(i)) return;
      // The rule placed the cursor itself (the master base filled the
      // article): Enter does not move it on past that box.
      if (ActiveControl() != &Campo(i)) return;
      if (i == kDescripcion && Ctrl("ChkOrdenDP").Value() != 0) {
        Campo(kPrecio).SetFocus();
        return;
      }
      MueveFoco(true);
    };
  }
  Campo(9).SetAlignment(1);
  Campo(1).SetFontBold(true).SetFontSize(10);
  Campo(2).SetFontBold(true).SetFontSize(10);
  Campo(6).SetVisible(false).SetEnabled(false);
  Campo(13).SetVisible(false);
  Campo(11).SetToolTipText("Este es el codigo de articulo que utiliza el proveedor");
  Campo(13).SetToolTipText("Este es el codigo de articulo que utiliza el proveedor");
  Agrega(TipoControl::Label, "lblPorcIva", 2950, 480 + 6 * 420 + 40, 300, 300).SetCaption("%");
  Agrega(TipoControl::Label, "lblPorcUtl", 5950, 480 + 5 * 420 + 40, 300, 300).SetCaption("%");

  const char* ayudas[] = {"Ingrese la descripcion del rubro", "Ingrese la descripcion de la Marca",
                          "Ingrese la descripcion de la Unidad de Medida", ""};
  const char* ligados[] = {"IdRubro", "idTipo", "IdUnidad", "idFamilia"};
  const int filasDesc[] = {3, 4, 2, 4};
  for (int i = 0; i < 4; ++i) {
    AgregaElemento(TipoControl::TextBox, "TxtDesc", i, 2800, 480 + filasDesc[i] * 420, 4700, 330)
        .SetDataField(ligados[i])
        .SetTag("Descripcion")
        .SetMaxLength(50)
        .SetToolTipText(ayudas[i])
        .SetVisible(i != 3);
    AgregaElemento(TipoControl::Label, "lblDesc", i, 7600, 480 + filasDesc[i] * 420, 100, 300)
        .SetDataField(ligados[i])
        .SetTag(i == 2 ? "descripcion" : "Descripcion")
        .SetCaption("")
        .SetVisible(false);
  }
  AgregaElemento(TipoControl::Label, "lblDesc", 4, 3500, 480 + 8 * 420 + 30, 4000, 300)
      .SetDataField("CuentaProveedor")
      .SetTag("RazonSocial")
      .SetCaption("...")
      .SetEnabled(false);
  AgregaElemento(TipoControl::CheckBox, "ChkFields", 0, 2000, 480 + 10 * 420, 2200, 300)
      .SetCaption("Exento de IVA")
      .SetDataField("Exento");
  AgregaElemento(TipoControl::CheckBox, "ChkFields", 1, 4400, 480 + 10 * 420, 2600, 300)
      .SetCaption("Producto para Balanza")
      .SetDataField("Pesable");

  // The picture and its commands.
  Agrega(TipoControl::PictureBox, "PicLogo", 7950, 480, 2775, 2535).SetBackColor(color::Blanco);
  Agrega(TipoControl::Image, "imglogo", 7950, 480, 2775, 2535).SetVisible(false);
  Agrega(TipoControl::CommandButton, "CmdBuscar1", 7950, 3080, 900, 330).SetCaption("Buscar");
  Agrega(TipoControl::CommandButton, "CmdQuitar1", 8890, 3080, 900, 330).SetCaption("Quitar");
  Agrega(TipoControl::CommandButton, "cmdPegar", 9830, 3080, 900, 330).SetCaption("PEGAR");
  Agrega(TipoControl::CommandButton, "CmdGoogle", 7950, 3450, 2780, 330).SetCaption("Google");
  struct Opcion {
    const char* nombre;
    const char* caption;
  };
  const Opcion opciones[] = {{"ChkLimpiar", "&Mantener valores al grabar"},
                             {"ChkControlPrecios", "Modo control de precio. "},
                             {"ChkOrdenDP", "Descripcion y precio"},
                             {"ChkBuscarImagen", "Descargar imagen "},
                             {"ChkBaseMaestra", "Buscar en Base Maestra"}};
  for (int i = 0; i < 5; ++i)
    Agrega(TipoControl::CheckBox, opciones[i].nombre, 7950, 3850 + i * 300, 2800, 280)
        .SetCaption(opciones[i].caption);
  Ctrl("ChkLimpiar").SetValue(1);
  Ctrl("ChkControlPrecios").SetToolTipText("solo pide codigo de barra");

  Agrega(TipoControl::Label, "LblLista", 120, 480 + 11 * 420, 3800, 300).SetCaption("LISTA:");
  Agrega(TipoControl::Label, "lblPreciosIva", 4000, 480 + 7 * 420 + 30, 3600, 300)
      .SetCaption("El precios de Venta informado incluye IVA")
      .SetFontBold(true)
      .SetVisible(false);
  Agrega(TipoControl::Label, "lblMensaje", 4000, 480 + 11 * 420, 3800, 300).SetCaption("...");
  Agrega(TipoControl::Label, "LblProceso", 120, 5450, 10800, 330)
      .SetCaption("...")
      .SetAlignment(2)
      .SetBackColor(color::Blanco);
  Agrega(TipoControl::Label, "Label2", 120, 5820, 7700, 600)
      .SetCaption(
          "Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y "
          "pulsar F2 "
          "para dar de alta el producto desde esta misma pantalla. El Rubro unidad y Marca pueden "
          "ser cambiados.");
  Agrega(TipoControl::Label, "Label3", 7950, 5820, 3000, 520)
      .SetCaption("Pulse ESC para cerrar esta pantalla. ");
  Agrega(TipoControl::CommandButton, "CmdAlta", 120, 6500, 1900, 380).SetCaption("[F2] Grabar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 2100, 6500, 1900, 380)
      .SetCaption("[ESC] Cancelar");
  Agrega(TipoControl::CommandButton, "CmdConsultar", 4080, 6500, 1900, 380)
      .SetCaption("[F5] Consultar")
      .SetTag("V_MA_ARTICULOS");
  Agrega(TipoControl::CommandButton, "CmdMaestro", 6060, 6500, 3200, 380)
      .SetCaption("[F7] Obtener de Base Maestra");
  Move(Left(), Top(), 11115, 6735 + 530);

  // The order of entry: bar code, description, unit, rubro and brand with
  // their descriptions, cost, margin, VAT rate, price, supplier.
  int orden = 0;
  for (auto [nombre, indice] : std::initializer_list<std::pair<const char*, int>>{{"txtFields", 8},
                                                                                  {"txtFields", 1},
                                                                                  {"txtFields", 3},
                                                                                  {"TxtDesc", 2},
                                                                                  {"txtFields", 4},
                                                                                  {"TxtDesc", 0},
                                                                                  {"txtFields", 5},
                                                                                  {"TxtDesc", 1},
                                                                                  {"txtFields", 7},
                                                                                  {"txtFields", 10},
                                                                                  {"txtFields", 9},
                                                                                  {"txtFields", 2},
                                                                                  {"txtFields", 12},
                                                                                  {"txtFields", 11},
                                                                                  {"txtFields", 0}})
    Ctrl(nombre, indice).SetTabIndex(orden++);
  Ctrl("CmdAlta").Click = [this] { CmdAlta_Click(); };
  Ctrl("CmdCancelar").Click = [this] { CmdCancelar_Click(); };
  Ctrl("CmdMaestro").Click = [this] { CmdMaestro_Click(); };
  Ctrl("CmdConsultar").Click = [this] { ConsultaCampoActivo(); };
  Ctrl("CmdQuitar1").Click = [this] {
    imagen_.clear();
    imagenDescargada_ = false;
    Ctrl("PicLogo").SetPicture("");
    Campo("RutaImagen").SetText("");
  };
  Ctrl("CmdBuscar1").Click = [this] {
    const std::string ruta =
        Servicios::Requiere(srv_.prompt, "prompt")
            .EligeArchivo("Buscar Archivos",
                          "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico;*.png", true);
    if (ruta.empty()) return;
    Campo("RutaImagen").SetText(Recorta(ruta, kBlancosYFinesDeLinea));
    AsignarFoto(ruta);
  };
  Ctrl("ChkLimpiar").Click = [this] { GuardaLimpiar(); };
  for (const char* opcion : kOpcionesPorUsuario)
    Ctrl(opcion).Click = [this, opcion] { GuardaOpcion(opcion); };
  Ctrl("cmdPegar").Click = [this] { PegaImagen(); };
  Ctrl("CmdGoogle").Click = [this] { BuscaEnLaWeb(); };
}

void FrmArtAlta::GuardaLimpiar() {
  ClsIni ini;
  (void)ini.GrabaValor(ArchivoIni(), ctx_.clavePCUsuario + "LimpiarPantallaDeArticulos", "Valor",
                       std::to_string(Ctrl("ChkLimpiar").Value()));
}

void FrmArtAlta::GuardaOpcion(const std::string& nombre) {
  // Only the operator's clicks are the user's choice; the defaults of the
  // load and the restore itself are not stored over it.
  if (restaurando_ || ctx_.db == nullptr) return;
  ModGlobalFormularios::GuardaConfigFormulario(ctx_.Db(), ctx_.usuario, *this, "", nombre);
}

void FrmArtAlta::RestauraOpciones() {
  if (ctx_.db == nullptr) return;
  restaurando_ = true;
  for (const char* opcion : kOpcionesPorUsuario) {
    try {
      ModGlobalFormularios::CargaConfigFormulario(ctx_.Db(), ctx_.usuario, *this, "", opcion);
    } catch (const ErrorEjecucion&) {
      // This box keeps its value; the next one is restored all the same.
    }
  }
  restaurando_ = false;
}

void FrmArtAlta::QuitaImagenTemporal() {
  // A picture under TMP_ belongs to no article until the save copies it:
  // leaving the form without saving must not leave it in the folder.
  if (imagen_.find("/TMP_") == std::string::npos) return;
  std::error_code ec;
  std::filesystem::remove(imagen_, ec);
}

void FrmArtAlta::AlDescargar() {
  QuitaImagenTemporal();
  if (ctx_.db != nullptr)
    ModGlobalFormularios::GuardaConfigFormulario(ctx_.Db(), ctx_.usuario, *this, "");
  GuardaLimpiar();
}

std::string FrmArtAlta::DireccionBusqueda(std::string_view descripcion) {
  // Blanks become "+", every other reserved character is percent-encoded,
  // so the description cannot add parameters or change the address.
  std::string q;
  for (const std::string& palabra : Palabras(Recorta(descripcion, kBlancosYFinesDeLinea))) {
    if (!q.empty()) q += "+";
    q += ClienteWebArticulos::CodificaUrl(palabra);
  }
  return std::string(kBusquedaWeb) + q;
}

void FrmArtAlta::BuscaEnLaWeb() {
  const std::string descripcion = Recorta(Campo(kDescripcion).Text(), kBlancosYFinesDeLinea);
  if (descripcion.empty()) return;
  if (!gEquipo().EjecutaArchivo(0, "open", DireccionBusqueda(descripcion), {}, {}, 0))
    Servicios::Requiere(srv_.prompt, "prompt")
        .MsgBox("No se pudo abrir el navegador para buscar \"" + descripcion + "\"",
                msg::OKOnly | msg::Exclamation, "Aviso al operador");
}

void FrmArtAlta::PegaImagen() {
  // The clipboard's picture is written as a JPEG under TMP_<article code>
  // in the pictures folder ("TMP_.jpg" for a new article); the save then
  // stores it as the article's picture.
  const std::string codigo = Recorta(Campo(0).Text(), kBlancosYFinesDeLinea);
  const ImagenesArticulo imagenes(ctx_.carpetaPrograma, a_.rutaImagenes);
  const std::string ruta =
      imagenes.Carpeta() + "TMP_" +
      ImagenesArticulo::QuitaExtensionImagen(ImagenesArticulo::NombreArchivo(codigo)) + ".jpg";
  std::string mensaje;
  // No picture, or one that cannot be written: the error box; Retry tries
  // again (the operator may copy a picture meanwhile), any other answer
  // leaves the command.
  while (!ImagenesArticulo::GuardaImagenPortapapeles(ruta, mensaje))
    if (gUtil().TratamientoError(ErrorInfo{380, mensaje, {}}) != msg::Retry) return;
  Campo("RutaImagen").SetText(ruta);
  AsignarFoto(ruta);
}

std::string FrmArtAlta::ArchivoIni() const {
  return ClsUtiles().AgregaBarra(ctx_.carpetaPrograma) + "RM512qt.INI";
}

Control& FrmArtAlta::Campo(const std::string& dataField) const {
  for (int i = 0; i < 14; ++i)
    if (IgualesSinCaso(Campo(i).DataField(), dataField)) return Campo(i);
  throw ErrorEjecucion(730, "No existe el campo " + dataField, "FrmArtAlta");
}

void FrmArtAlta::AlCargar() {
  if (DesdeConsulta) Ctrl("Label1").SetVisible(false);
  Inicializa();
  // With the service set up the master base is asked at every opening: the
  // tick is the user's value from now on (a change counts as a click). The
  // Activate then puts back what the user has stored.
  Ctrl("ChkBaseMaestra").SetValue(a_.wsArticulos.empty() ? 0 : 1);
  // The download's default for a user who has chosen nothing yet.
  restaurando_ = true;
  Ctrl("ChkBuscarImagen").SetValue(a_.wsImagenes.empty() ? 0 : 1);
  restaurando_ = false;
  ClsIni ini;
  const std::string v =
      ini.LeeValor(ArchivoIni(), ctx_.clavePCUsuario + "LimpiarPantallaDeArticulos", "Valor", "0");
  Ctrl("ChkLimpiar").SetValue(Recorta(v, kBlancosYFinesDeLinea) == "1" ? 1 : 0);
  // The working files of a save that was cut short (a power cut, a killed
  // program): put in place when the save committed, else removed.
  GrabacionArticulo(ctx_, srv_, a_).CompletaImagenesPendientes();
}

void FrmArtAlta::Estado(const std::string& texto, long color) {
  Ctrl("LblProceso").SetCaption(texto).SetBackColor(color);
  Refresh();
}

bool FrmArtAlta::RefusaCampo(const std::string& mensaje) {
  mError = true;
  Servicios::Requiere(srv_.prompt, "prompt")
      .MsgBox(mensaje, msg::OKOnly | msg::Critical, "Aviso al operador...");
  return false;
}

bool FrmArtAlta::Refusa(const std::string& mensaje) {
  mError = true;
  Servicios::Requiere(srv_.prompt, "prompt")
      .MsgBox(mensaje, msg::OKOnly | msg::Exclamation, "Aviso al operador");
  return false;
}

void FrmArtAlta::Inicializa() {
  if (Ctrl("ChkLimpiar").Value() == 0) {
    for (int i = 0; i < 14; ++i) Campo(i).SetText("");
    Ctrl("lblDesc", 4).SetCaption("...");
  } else {
    // The entries stay for the next article: the supplier's name with them.
    Campo(0).SetText("");
  }
  if (Cargado() && Campo(kCodigo).PuedeRecibirFoco()) {
    Campo(kCodigo).SetFocus();
    Campo(kCodigo).SetSelStart(0).SetSelLength(static_cast<int>(Campo(kCodigo).Text().size()));
  }
  imagen_.clear();
  imagenDescargada_ = false;
  Ctrl("PicLogo").SetPicture("");
  pIdLista = a_.programaCompras ? std::string() : a_.listaPrecios;
  Ctrl("LblLista")
      .SetCaption(a_.programaCompras ? std::string("Lista: COMPRA")
                                     : "Lista: " + pIdLista + " " + NombreLista(pIdLista));
  Ctrl("lblPreciosIva").SetVisible(a_.maestroConIva || a_.retail);
  if (a_.retail) {
    Campo(kPrecio).SetEnabled(true).SetVisible(true);
    Campo("Utl_P1").SetVisible(true);
  }
  // The rate of the article loaded last stays for the next one; the
  // general rate only until an article brings its own.
  if (mTasaIva == 0) mTasaIva = a_.piva;
  Campo("TasaIVA").SetText(mTasaIva.Texto());
  for (int i = 0; i < 3; ++i) {
    Ctrl("TxtDesc", i).SetText("");
    Ctrl("lblDesc", i).SetCaption("");
  }
  Ctrl("ChkFields", 0).SetValue(0);
  Ctrl("ChkFields", 1).SetValue(0);
  Ctrl("LblProceso").SetBackColor(color::Blanco).SetCaption("");
  mGrabando = false;
  mArticuloExiste = false;
  articuloCargado_ = false;
  mUltimoCosto = TipoImporte();
  mUltimoPrecio = TipoImporte();
}

std::string FrmArtAlta::NombreLista(const std::string& lista) {
  if (lista.empty() || ctx_.db == nullptr) return {};
  try {
    return ctx_.Db()
        .DatosTabla("V_MA_PRECIOSCAB", ClsUtiles().CompletaCodigo(lista, 4), "Nombre", "IdLista")
        .ComoTexto();
  } catch (const ErrorEjecucion&) {
    // The list's code is shown without its name.
    return {};
  }
}

void FrmArtAlta::PonerCodigo() {
  Campo("Codigo").SetText(Recorta(CodArtNuevo, kBlancosYFinesDeLinea));
  CodArtNuevo.clear();
}

void FrmArtAlta::AsignarFoto(const std::string& imagen) {
  std::string mensaje;
  imagenDescargada_ = false;
  if (!ModGlobal::PuedeAbrirArchivo(imagen)) {
    Ctrl("imglogo").SetToolTipText("No existe el archivo...");
    imagen_.clear();
    Ctrl("PicLogo").SetPicture("");
    return;
  }
  if (!ImagenesArticulo::EsImagenValida(imagen, mensaje)) {
    imagen_.clear();
    Campo("RutaImagen").SetText("");
    Servicios::Requiere(srv_.prompt, "prompt")
        .MsgBox(mensaje, msg::OKOnly | msg::Critical, "Aviso al operador!!!");
    return;
  }
  imagen_ = imagen;
  Ctrl("imglogo").SetToolTipText(imagen);
  MuestraImagenEnCaja();
}

void FrmArtAlta::MuestraImagenEnCaja() { EscalarImagen(imagen_, Ctrl("PicLogo"), cajaTemporal_); }

void FrmArtAlta::Recalcula(const std::string& campo, bool desdeUtilidad) {
  CifrasPrecio c{Campo("Costo").Text(), Campo("Precio").Text(), Campo("TasaIVA").Text(),
                 Campo("Utl_P1").Text(), Ctrl("ChkFields", 0).Value() != 0};
  const CambioPrecio r =
      RecalculaPrecio(campo, desdeUtilidad, c, AjustesPrecio{a_.maestroConIva, a_.piva});
  if (r.precio) Campo("Precio").SetText(*r.precio);
  if (r.mPrecio) mUltimoPrecio = *r.mPrecio;
  if (r.utilidad) Campo("Utl_P1").SetText(*r.utilidad);
}

bool FrmArtAlta::CampoValida(int indice) {
  if (validando_ == indice) return true;  // a focus move made by the rule itself
  struct Guarda {
    int& v;
    int antes;
    ~Guarda() { v = antes; }
  } guarda{validando_, validando_};
  validando_ = indice;
  const bool ok = ValidaRegla(indice);
  if (ok) marca_[indice] = false;
  return ok;
}

bool FrmArtAlta::ValidaRegla(int indice) {
  mError = false;
  Control& c = Campo(indice);
  const std::string campo = c.DataField();
  const std::string texto = Recorta(c.Text(), kBlancosYFinesDeLinea);
  ClsUtiles u;
  auto numero = [&](const char* nombre) -> std::optional<TipoImporte> {
    if (texto.empty()) return TipoImporte();
    std::optional<TipoImporte> v;
    try {
      v = TipoImporte::TryFromTexto(texto);
    } catch (const ErrorEjecucion&) {
      v.reset();
    }
    if (!v)
      RefusaCampo(std::string("Verifique el campo ") + nombre + ": \"" + texto +
                  "\" no es un importe valido.");
    return v;
  };
  try {
    if (IgualesSinCaso(campo, "Codigo")) {
      if (!texto.empty()) {
        Recordset rs = ctx_.Db().gCnn.Execute(
            "SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE codigobarra = " +
            Q(u.CompletaCodigo(texto, 25)));
        if (!rs.Eof()) {
          AsignarDatos(rs.Fields("IDARTICULO").Value().ComoTexto());
        } else {
          mArticuloExiste = false;
          // What the base says of its answer is not looked at here.
          bool errorMaestra = false;
          std::string mensajeMaestra;
          const std::string descripcion =
              ObtenerDescMaestra(Campo(kCodigo).Text(), errorMaestra, mensajeMaestra);
          // A bar code that is no article is a new article, whatever article
          // the form showed before: the save must not store it over that one.
          Campo("IdArticulo").SetText("");
          const bool mantener = Ctrl("ChkLimpiar").Value() != 0;
          if (mantener)
            Servicios::Requiere(srv_.prompt, "prompt")
                .MsgBox("El producto no existe, complete la descripcion para darlo de alta!",
                        msg::OKOnly | msg::Information, "Atenciòn");
          else
            Campo(kDescripcion).SetText(descripcion);
          CopiaDescripciones();
          articuloCargado_ = false;
        }
      } else {
        // No bar code: no article of the shop is being entered.
        mArticuloExiste = false;
      }
      // A picture downloaded for this form stays until it is removed; a
      // stored picture only drawn into the box does not stop the download.
      // Without a bar code the download asks for one.
      if (!imagenDescargada_ && Ctrl("ChkBuscarImagen").Value() != 0) DescargarImagen();
      return true;
    }
    if (IgualesSinCaso(campo, "Utl_P1")) {
      // Any margin is taken; only one above zero gives a price.
      auto v = numero("UTILIDAD");
      if (!v) return false;
      if (!mGrabando) Recalcula(campo, true);
      return true;
    }
    if (IgualesSinCaso(campo, "TasaIVA")) {
      auto v = numero("ALICUOTA DE IVA");
      if (!v) return false;
      if (*v < 0 || *v > 100)
        return RefusaCampo("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
      if (*v != 0) {
        bool habilitada = false;
        for (const char* k : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"}) {
          Recordset rs =
              ctx_.Db().gCnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + Q(k));
          if (!rs.Eof() && u.TextoAMoneda(rs.Fields("VALOR").Value().ComoTexto()) == *v)
            habilitada = true;
        }
        if (*v == a_.piva) habilitada = true;
        if (!habilitada) return RefusaCampo("Alicuota de IVA no habilitada en configuración");
      }
      return true;
    }
    if (IgualesSinCaso(campo, "Costo") || IgualesSinCaso(campo, "Precio")) {
      const bool costo = IgualesSinCaso(campo, "Costo");
      if (texto.size() > 10)
        return RefusaCampo(costo ? "Verifique el campo COSTO, limite 10 caracteres"
                                 : "Verifique el campo precio, limite 10 caracteres");
      auto v = numero(costo ? "COSTO" : "PRECIO");
      if (!v) return false;
      if (*v < 0)
        return RefusaCampo(costo ? "El costo no puede ser negativo."
                                 : "El precio no puede ser negativo.");
      if (mGrabando) return true;
      TipoImporte& ultimo = costo ? mUltimoCosto : mUltimoPrecio;
      if (*v != ultimo) Recalcula(campo, false);
      ultimo = *v;
      return true;
    }
    for (const Relacion& r : kRelaciones) {
      if (!IgualesSinCaso(campo, r.campo)) continue;
      CodigosArticulo codigos(ctx_.Db().gCnn);
      if (codigos.Existe(r.tabla, texto)) {
        const std::string d = codigos.Descripcion(r.tabla, texto);
        Ctrl("TxtDesc", r.desc).SetText(d);
        Ctrl("lblDesc", r.desc).SetCaption(d);
      } else if (Cargado() && Ctrl("TxtDesc", r.desc).PuedeRecibirFoco()) {
        // A new code: the operator names it in its description box and the
        // save creates it.
        Ctrl("TxtDesc", r.desc).SetFocus();
      }
      if (r.desc == 0 && !texto.empty()) {
        // A rubro's weighable mark ticks or clears the article's.
        Recordset rubro = ctx_.Db().gCnn.Execute("SELECT * FROM v_ta_rubros WHERE idrubro = " +
                                                 Q(u.CompletaCodigo(texto, 4)));
        if (!rubro.Eof())
          Ctrl("ChkFields", 1).SetValue(rubro.Fields("pesable").Value().ComoEntero() != 0 ? 1 : 0);
      }
      return true;
    }
    if (IgualesSinCaso(campo, "CuentaProveedor")) {
      // An empty box names no supplier: the name shown beside it stays.
      if (texto.empty()) return true;
      // By the account's code, else by its short code.
      Recordset rs;
      for (const char* columna : {"CODIGO", "CODIGOOPCIONAL"}) {
        rs = ctx_.Db().gCnn.Execute("SELECT CODIGO, DESCRIPCION, TIPOVISTA FROM MA_CUENTAS WHERE " +
                                    std::string(columna) + " = " + Q(texto));
        if (!rs.Eof()) break;
      }
      if (rs.Eof()) return RefusaCampo("El Codigo Ingresado es inexistente!!!");
      const std::string codigo =
          Recorta(u.NuloATexto(rs.Fields("CODIGO").Value()), kBlancosYFinesDeLinea);
      c.SetText(codigo);
      const std::string tipo =
          Recorta(u.NuloATexto(rs.Fields("TIPOVISTA").Value()), kBlancosYFinesDeLinea);
      if (!IgualesSinCaso(tipo, "PR") && !IgualesSinCaso(tipo, "CL"))
        return RefusaCampo("El Codigo Ingresado no Corresponde a un Proveedor ");
      VerRelacion();
      c.SetText(codigo);
      return true;
    }
    if (IgualesSinCaso(campo, "CodigoArtProveedor")) {
      if (texto.empty()) return true;
      Recordset rs = ctx_.Db().gCnn.Execute(
          "SELECT idarticulo FROM v_ma_articulos WHERE cuentaproveedor = " +
          Q(Recorta(Campo("CuentaProveedor").Text(), kBlancosYFinesDeLinea)) +
          " AND codigoartproveedor = " + Q(u.CompletaCodigo(texto, 25)));
      if (!rs.Eof() && !mArticuloExiste)
        Servicios::Requiere(srv_.prompt, "prompt")
            .MsgBox(
                "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                "continuar",
                msg::OKOnly | msg::Information, "Atencion");
      return true;
    }
  } catch (const ErrorEjecucion& e) {
    return Refusa(e.Info().Description);
  }
  return true;
}

void FrmArtAlta::VerRelacion() {
  // Each label shows the description of the code in the box bound to its
  // field, read from the table the box's Tag names; "..." beside an empty
  // box, nothing for a code that matches no row.
  for (int l = 0; l < kEtiquetas; ++l) {
    Control& etiqueta = Ctrl("lblDesc", l);
    const std::string campo = Recorta(etiqueta.DataField(), kBlancosYFinesDeLinea);
    for (int i = 0; i < 14; ++i) {
      Control& caja = Campo(i);
      const std::string dato = Recorta(caja.DataField(), kBlancosYFinesDeLinea);
      const std::string tabla = Recorta(caja.Tag(), kBlancosYFinesDeLinea);
      if (dato.empty() || tabla.empty() || IgualesSinCaso(tabla, "FECHA") ||
          !IgualesSinCaso(campo, dato))
        continue;
      const std::string texto = Recorta(caja.Text(), kBlancosYFinesDeLinea);
      if (texto.empty()) {
        etiqueta.SetCaption("...");
        continue;
      }
      std::string columna = campo;
      for (const char* unidad :
           {"UD_CPRA", "UD_STOCK", "UD_TTE", "UMCB1", "UMCB2", "UMCB3", "UMCB4"})
        if (IgualesSinCaso(campo, unidad)) columna = "IDUNIDAD";
      for (const char* cuenta :
           {"CUENTAPROVEEDOR", "CUENTACONTABLE", "CUENTACONTABLEC", "politicaprecios"})
        if (IgualesSinCaso(campo, cuenta)) columna = "CODIGO";
      // Suppliers are accounts.
      const bool proveedor = IgualesSinCaso(tabla, "VT_PROVEEDORES");
      const std::string valor = ctx_.Db()
                                    .DatosTabla(proveedor ? "MA_CUENTAS" : tabla, texto,
                                                proveedor ? "DESCRIPCION" : etiqueta.Tag(), columna)
                                    .ComoTexto();
      etiqueta.SetCaption(valor).SetToolTipText(valor);
    }
  }
}

void FrmArtAlta::CopiaDescripciones() {
  // The "..." beside an empty code is no description: taken as one, the
  // save would make a rubro, brand or unit of that name for the article.
  for (const Relacion& r : kRelaciones) {
    const std::string d = Ctrl("lblDesc", r.desc).Caption();
    Ctrl("TxtDesc", r.desc).SetText(d == "..." ? std::string() : d);
  }
}

bool FrmArtAlta::AsignarDatos(const std::string& codigo) {
  ClsUtiles u;
  Connection& cnn = ctx_.Db().gCnn;
  Recordset rs = cnn.Execute("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = " +
                             Q(u.CompletaCodigo(Recorta(codigo, kBlancosYFinesDeLinea), 25)));
  if (rs.Eof()) return false;
  auto col = [&](const char* nombre) {
    try {
      return Recorta(rs.Fields(nombre).Value().ComoTexto(), kBlancosYFinesDeLinea);
    } catch (const ErrorEjecucion&) {
      return std::string();
    }
  };
  const std::string clase = a_.clasePrecioVenta;
  Campo("IdArticulo").SetText(col("IDARTICULO"));
  Campo("Descripcion").SetText(col("DESCRIPCION"));
  Campo("IdUnidad").SetText(col("IDUNIDAD"));
  Campo("IdRubro").SetText(col("idrubro"));
  Campo("IdTipo").SetText(col("idTipo"));
  Campo("IdFamilia").SetText(col("IdFamilia"));
  Campo("Costo").SetText(col("COSTO"));
  Campo("Codigo").SetText(col("codigobarra"));
  Campo("TasaIVA").SetText(col("TasaIVA"));
  Campo("CodigoArtProveedor").SetText(col("CodigoArtProveedor"));
  Campo("CuentaProveedor").SetText(col("CuentaProveedor"));
  Campo("RutaImagen").SetText(col("RutaImagen"));
  Campo("Precio").SetText(col(("PRECIO" + clase).c_str()));
  Ctrl("ChkFields", 0).SetValue(rs.Fields("Exento").Value().ComoEntero() != 0 ? 1 : 0);
  Ctrl("ChkFields", 1).SetValue(rs.Fields("pesable").Value().ComoEntero() != 0 ? 1 : 0);
  Estado("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS", color::Blanco);
  CodArtNuevo = col("IDARTICULO");
  pIdLista = a_.listaPrecios;
  if (!pIdLista.empty()) {
    Recordset rp =
        cnn.Execute("SELECT PRECIO" + clase +
                    " AS p FROM VT_MA_PRECIOS_ARTICULOS WHERE TIPOLISTA = 'V' AND IDLISTA = " +
                    Q(u.CompletaCodigo(pIdLista, 4)) +
                    " AND IDARTICULO = " + Q(u.CompletaCodigo(CodArtNuevo, 25)));
    if (!rp.Eof()) Campo("Precio").SetText(rp.Fields("p").Value().ComoTexto());
  }
  const TipoImporte tasa = u.TextoAMoneda(Campo("TasaIVA").Text());
  mTasaIva = tasa == 0 ? a_.piva : tasa;
  Campo("TasaIVA").SetText(mTasaIva.Texto());
  mUltimoPrecio = u.TextoAMoneda(Campo("Precio").Text());
  mUltimoCosto = u.TextoAMoneda(Campo("Costo").Text());
  Recalcula("Precio", false);
  VerRelacion();
  CopiaDescripciones();
  // The picture, by the article's code: with a stored picture its largest
  // thumbnail; else, or without one, the picture of that name in the
  // pictures folder, whose path then fills the box. The stored path only
  // says whether the thumbnail is tried.
  const ImagenesArticulo img(ctx_.carpetaPrograma, a_.rutaImagenes);
  const auto existe = [](const std::string& ruta) {
    std::error_code ec;
    return std::filesystem::is_regular_file(ruta, ec);
  };
  std::string foto;
  if (!col("RutaImagen").empty()) {
    const std::string miniatura = img.Miniatura(CodArtNuevo, 4);
    const std::string tallo = miniatura.substr(0, miniatura.size() - 4);
    for (const std::string& candidato : {tallo + ".bmp", tallo + ".jpg"})
      if (foto.empty() && existe(candidato)) foto = candidato;
  }
  if (foto.empty()) {
    const std::string tallo = img.Carpeta() + ImagenesArticulo::NombreArchivo(CodArtNuevo);
    for (const std::string& candidato : {tallo + ".bmp", tallo + ".jpg"}) {
      if (foto.empty() && existe(candidato)) {
        foto = candidato;
        Campo("RutaImagen").SetText(foto);
      }
    }
  }
  if (!foto.empty()) {
    AsignarFoto(foto);
  } else {
    imagen_.clear();
    imagenDescargada_ = false;
    Ctrl("PicLogo").SetPicture("");
  }
  mArticuloExiste = true;
  articuloCargado_ = true;
  return true;
}

std::string FrmArtAlta::ObtenerDescMaestra(const std::string& codigo, bool& error,
                                           std::string& mensaje, ArticuloMaestro::Estado* estado) {
  using E = ArticuloMaestro::Estado;
  auto cuenta = [estado](E e) {
    if (estado != nullptr) *estado = e;
  };
  if (Ctrl("ChkBaseMaestra").Value() == 0) {
    cuenta(E::Desactivada);
    Estado("Consultando Base Maestra DESACTIVADA...", color::Amarillo);
    return {};
  }
  Estado("Consultando Base Maestra...", color::Amarillo);
  ClienteWebArticulos cliente(5, 15);
  ArticuloMaestro m;
  for (;;) {
    m = ConsultaBaseMaestra(cliente, a_.wsArticulos, codigo);
    if (m.estado != E::SinConexion) break;
    // The base did not give a usable answer: the error box says why; Retry
    // asks again, Ignore goes on as a code the base does not know, any other
    // answer leaves the look-up with the status saying so.
    Estado("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS", color::Amarillo);
    const int respuesta =
        gUtil().TratamientoError(ErrorInfo{m.numeroError, m.error, {}}, "ObtenerDescMaestra");
    if (respuesta == msg::Retry) continue;
    if (respuesta == msg::Ignore) m.estado = E::NoExiste;
    break;
  }
  cuenta(m.estado);
  const std::string noExiste = "Actualmente el codigo informado no existe en la base maestra";
  switch (m.estado) {
    case E::NoConfigurada:
      Ctrl("LblProceso")
          .SetCaption(
              "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion "
              "del Sistema, Solapa Articulos");
      error = false;
      return {};
    case E::SinCodigo:
      mensaje = "Debe informar el codigo.";
      Servicios::Requiere(srv_.prompt, "prompt")
          .MsgBox("Debe informar el numero de Codigo de Barras", msg::OKOnly | msg::Critical,
                  "Aviso al Operador");
      error = true;
      return {};
    case E::SinConexion:
      Estado("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS", color::Amarillo);
      return {};
    case E::NoExiste:
    case E::Desactivada:
      error = true;
      mensaje = noExiste;
      Estado(noExiste, color::Blanco);
      return {};
    case E::Encontrado:
      break;
  }
  // A null rubro, brand, family or unit cannot be read: the error box;
  // Retry reads it again, Ignore goes on without it, any other answer leaves
  // the look-up with the description read so far.
  size_t nulo = 0;
  while (nulo < m.nulos.size()) {
    const int respuesta = gUtil().TratamientoError(
        ErrorInfo{94, "Uso no valido de Null (" + m.nulos[nulo] + ")", {}}, "ObtenerDescMaestra");
    if (respuesta == msg::Retry) continue;
    if (respuesta != msg::Ignore) {
      Estado("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS", color::Amarillo);
      return m.descripcion;
    }
    ++nulo;
  }
  // Rubro, brand and unit become codes of the shop: the code of each
  // description, created when the table has none (a blank description makes
  // none). The descriptions also fill their boxes, so the save does not
  // rename these codes after the descriptions of an article entered before.
  CodigosArticulo codigos(ctx_.Db().gCnn);
  const std::string* descripciones[] = {&m.descRubro, &m.descMarca, &m.descUnidad};
  for (const Relacion& r : kRelaciones) {
    std::string d = ClsUtiles().QuitaCaracteres(
        Recorta(*descripciones[r.desc], kBlancosYFinesDeLinea), "'", "\"", ",");
    std::string clave;
    for (;;) {
      try {
        clave = codigos.ElCodigo(r.tabla, d);
        break;
      } catch (const ErrorEjecucion& e) {
        // The error box says why; Retry asks again, any other answer leaves
        // the code empty for the operator (the save refuses what is wrong).
        if (gUtil().TratamientoError(e.Info(), "ObtenerDescMaestra") != msg::Retry) break;
      }
    }
    Campo(r.campo).SetText(Recorta(clave, kBlancosYFinesDeLinea));
    Ctrl("TxtDesc", r.desc).SetText(d);
    Ctrl("lblDesc", r.desc).SetCaption(d);
  }
  Estado("Encontrado...", color::Verde);
  return m.descripcion;
}

void FrmArtAlta::CmdMaestro_Click() {
  using E = ArticuloMaestro::Estado;
  E estado = E::NoExiste;
  bool error = false;
  std::string mensaje;
  const std::string descripcion =
      ObtenerDescMaestra(Campo(kCodigo).Text(), error, mensaje, &estado);
  Campo(kDescripcion).SetText(error ? std::string() : descripcion);
  if (error) estado = E::NoExiste;
  switch (estado) {
    case E::Desactivada:
      Estado("Correcto.", color::Amarillo);
      [[fallthrough]];
    case E::NoConfigurada:
      if (Cargado() && Campo(kPrecio).PuedeRecibirFoco()) Campo(kPrecio).SetFocus();
      return;
    case E::Encontrado:
      Estado("Correcto.", color::Verde);
      if (Cargado() && Campo(kPrecio).PuedeRecibirFoco()) Campo(kPrecio).SetFocus();
      return;
    case E::NoExiste:
    case E::SinCodigo:
      // Nothing to take from the base: the operator writes the description.
      if (Cargado() && Campo(kDescripcion).PuedeRecibirFoco()) Campo(kDescripcion).SetFocus();
      return;
    case E::SinConexion:
      // The status line keeps saying the base could not be reached.
      if (Cargado() && Campo(kPrecio).PuedeRecibirFoco()) Campo(kPrecio).SetFocus();
      return;
  }
}

void FrmArtAlta::DescargarImagen() {
  Ctrl("lblMensaje").SetCaption("Descargando imagen...");
  std::string codigo = Recorta(Campo(kCodigo).Text(), kBlancosYFinesDeLinea);
  if (codigo.empty())
    codigo = Recorta(Servicios::Requiere(srv_.prompt, "prompt")
                         .InputBox("Ingrese el codigo de barras", "Codigo de Barra", ""),
                     kBlancosYFinesDeLinea);
  if (codigo.empty()) {
    Ctrl("lblMensaje").SetCaption("para descargar la imagen debe informar el codigo de barras...");
    return;
  }
  Campo(kCodigo).SetText(codigo);
  Ctrl("lblMensaje").SetCaption("Descargando imagen...");
  // The picture is only shown: its working file, named after the article
  // code, lives until it is drawn into the box.
  ImagenesArticulo img(ctx_.carpetaPrograma, a_.rutaImagenes);
  const std::string archivo =
      img.Carpeta() + "TMP_" + ImagenesArticulo::NombreArchivo(Campo("IdArticulo").Text()) + ".jpg";
  // A pasted picture waits for the save under that same name: it is kept.
  const std::string ruta = Recorta(Campo("RutaImagen").Text(), kBlancosYFinesDeLinea);
  if (!ruta.empty() && ImagenesArticulo::RutaAbsoluta(ctx_.carpetaPrograma, ruta) == archivo) {
    Ctrl("lblMensaje")
        .SetCaption("Se conserva la imagen pegada: no se descargo la del Codigo " + codigo);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(img.Carpeta(), ec);
  ClienteWebArticulos cliente(5, 15);
  std::string error;
  {
    // The hourglass while the form waits for the download.
    struct Reloj {
      Reloj() { gUtil().RelojArena(true); }
      ~Reloj() { gUtil().RelojArena(false); }
    } reloj;
    error = DescargaImagenCodigo(cliente, a_.wsImagenes, codigo, archivo);
  }
  if (!error.empty()) {
    Ctrl("lblMensaje").SetCaption(error);
    return;
  }
  const bool mostrada = DibujaImagenNatural(archivo, Ctrl("PicLogo"), cajaTemporal_);
  std::filesystem::remove(archivo, ec);
  if (!mostrada) {
    Ctrl("lblMensaje").SetCaption("No se encontro la imagen para el Codigo " + codigo);
    return;
  }
  Ctrl("lblMensaje").SetCaption("Imagen descargada con exito...");
  imagenDescargada_ = true;
}

DatosArticulo FrmArtAlta::Datos() const {
  DatosArticulo d;
  d.idArticulo = Campo("IdArticulo").Text();
  d.descripcion = Campo("Descripcion").Text();
  d.precio = Campo("Precio").Text();
  d.idUnidad = Campo("IdUnidad").Text();
  d.idRubro = Campo("IdRubro").Text();
  d.idTipo = Campo("IdTipo").Text();
  d.idFamilia = Campo("IdFamilia").Text();
  d.costo = Campo("Costo").Text();
  d.codigo = Campo("Codigo").Text();
  d.tasaIva = Campo("TasaIVA").Text();
  d.utilidad = Campo("Utl_P1").Text();
  d.codigoArtProveedor = Campo("CodigoArtProveedor").Text();
  d.cuentaProveedor = Campo("CuentaProveedor").Text();
  d.rutaImagen = Campo("RutaImagen").Text();
  d.descRubro = Ctrl("TxtDesc", 0).Text();
  d.descTipo = Ctrl("TxtDesc", 1).Text();
  d.descUnidad = Ctrl("TxtDesc", 2).Text();
  d.exento = Ctrl("ChkFields", 0).Value() != 0;
  d.pesable = Ctrl("ChkFields", 1).Value() != 0;
  // A picture shown, or one removed from an article that had one.
  d.tieneImagen = !imagen_.empty() ||
                  (articuloCargado_ && Recorta(d.rutaImagen, kBlancosYFinesDeLinea).empty());
  if (!imagen_.empty() && Recorta(d.rutaImagen, kBlancosYFinesDeLinea).empty())
    d.rutaImagen = imagen_;
  // A thumbnail shown for a loaded article is not a new picture.
  if (articuloCargado_ && !imagen_.empty() && imagen_.find("/thumbs4/") != std::string::npos)
    d.tieneImagen = false;
  return d;
}

void FrmArtAlta::CmdAlta_Click() {
  // The box being edited is validated first; a refused value stops the save.
  Control* activo = ActiveControl();
  if (activo != nullptr && IgualesSinCaso(activo->Name(), "txtFields") &&
      !CampoValida(activo->Index()))
    return;
  if (Recorta(Campo(kDescripcion).Text(), kBlancosYFinesDeLinea).empty()) {
    Refusa("Debe informar la descripcion del articulo: no se grabo nada.");
    return;
  }
  mGrabando = true;
  GrabacionArticulo g(ctx_, srv_, a_);
  DatosArticulo d = Datos();
  std::string codigo;
  bool nuevo = false;
  const std::string temporal = imagen_.find("/TMP_") != std::string::npos ? imagen_ : std::string();
  // A value refused by the checks names its field; a save the database
  // refuses (nothing of it stored) is told and may be tried again.
  if (const std::string refusado = g.Verifica(d); !refusado.empty()) {
    mGrabando = false;
    Refusa(refusado);
    return;
  }
  Resultado r;
  for (;;) {
    DatosArticulo intento = d;
    r = g.Graba(intento, codigo, nuevo,
                [this](const std::string& texto) { Estado(texto, color::Blanco); });
    if (r) {
      d = intento;
      break;
    }
    if (Servicios::Requiere(srv_.prompt, "prompt")
            .MsgBox("No se pudo grabar el articulo: " + r.Descripcion(),
                    msg::RetryCancel | msg::Critical,
                    "Actualizar Datos - Aviso al operador!!!") != msg::Retry)
      break;
  }
  mGrabando = false;
  if (!r) {
    mError = true;
    return;
  }
  pAceptar = true;
  mError = false;
  CodArtNuevo = codigo;
  if (!temporal.empty()) {
    std::error_code ec;
    std::filesystem::remove(temporal, ec);
  }
  Inicializa();
  Estado("Se ha grabado correctamente el articulo " + CodArtNuevo, color::Blanco);
  if (!DesdeConsulta) Hide();
}

void FrmArtAlta::CmdCancelar_Click() {
  QuitaImagenTemporal();
  pAceptar = false;
  Hide();
}

void FrmArtAlta::ConsultaCampoActivo() {
  // Each step that fails shows the error box: Retry runs it again, Ignore
  // goes on with the next step, any other answer leaves the look-up with the
  // form as it stands.
  bool seguir = true;
  auto paso = [&seguir](const std::function<void()>& f) {
    while (seguir) {
      try {
        f();
        return;
      } catch (const ErrorEjecucion& e) {
        const int r = gUtil().TratamientoError(e.Info());
        if (r == msg::Retry) continue;
        seguir = r == msg::Ignore;
      }
    }
  };
  const int indice = mIndiceFoco;
  Control& c = Campo(indice);
  // The Tag names the look-up; a Tag of one blank is not empty, and goes to
  // the table look-up as its name.
  std::string tabla = c.Tag();
  if (tabla.empty()) return;
  std::string valor;
  if (IgualesSinCaso(Recorta(tabla, kBlancosYFinesDeLinea), "V_MA_ARTICULOS")) {
    std::string articulos = "V_MA_Articulos", buscado, codigo;
    paso([&] { ModGlobalConsultas::SubConsultaLike(articulos, buscado, codigo); });
    if (!seguir) return;
    valor = codigo;
    const std::string clave =
        ClsUtiles().CompletaCodigo(Recorta(codigo, kBlancosYFinesDeLinea), 25);
    bool existe = false;
    Recordset rs;
    if (!Recorta(codigo, kBlancosYFinesDeLinea).empty())
      paso([&] { existe = ctx_.Db().ExisteEnTabla("V_MA_ARTICULOS", clave, "IDARTICULO", &rs); });
    if (!seguir) return;
    if (existe) {
      // The article fills the whole form, its relations and descriptions
      // with it; it is not confirmed through the keys.
      std::string barras;
      paso([&] { barras = ClsUtiles().NuloATexto(rs.Fields("codigobarra").Value()); });
      if (!seguir) return;
      Campo(kCodigo).SetText(barras);
      paso([&] { AsignarDatos(clave); });
      if (!seguir) return;
      if (indice == kCodigo) Campo(kCodigo).SetText(Recorta(barras, kBlancosYFinesDeLinea));
      return;
    }
  } else if (IgualesSinCaso(Recorta(tabla, kBlancosYFinesDeLinea), "FECHA")) {
    std::string fecha;
    if (gUtil().PideFecha(fecha)) valor = fecha;
  } else {
    std::string campos, segundo;
    paso([&] { Def_QConsulta::ConsultaTabla(tabla, campos, valor, segundo, true); });
    if (!seguir) return;
  }
  // The value chosen goes into the box and is confirmed as Enter would:
  // checked, and the cursor moves on.
  if (Recorta(valor, kBlancosYFinesDeLinea).empty()) return;
  const std::string marca = Recorta(c.Tag(), kBlancosYFinesDeLinea);
  if (IgualesSinCaso(marca, "COMPROBANTES")) return;
  c.SetText(IgualesSinCaso(marca, "FECHA") ? valor : Recorta(valor, kBlancosYFinesDeLinea));
  int enter = tecla::Enter;
  if (c.KeyDown) c.KeyDown(enter, 0);
}

void FrmArtAlta::Teclas(int& keyCode, int /*shift*/) {
  // The form acts on these keys first; each then reaches the control that
  // has the focus, as every other key does.
  switch (keyCode) {
    case tecla::F2:
      CmdAlta_Click();
      break;
    case tecla::Escape:
      CmdCancelar_Click();
      break;
    case tecla::F7:
      CmdMaestro_Click();
      break;
    case tecla::F5:
      ConsultaCampoActivo();
      break;
    default:
      break;
  }
}
