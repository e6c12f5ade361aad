// The picture files of the articles: where an article's picture and its five
// thumbnails live, how their names are made, the fitting of a picture into
// a box and the writing of the thumbnails.
//
// The pictures folder is the setting "RutaImagenes": an absolute folder
// ("/srv/fotos", "\\server\share", "C:\fotos") or one relative to the
// program folder ("IMAGENES\"); empty means the program folder. Readers and
// writers complete it the same way, so an absolute folder works for both.
// Separators are written "/".
//
// Files of one article (name = the article code made safe, see
// NombreArchivo):
//   picture      <folder>/<name>.<ext>          (picture n: <name>_ n.<ext>)
//   thumbnails   <folder>/thumbs0/<name>.bmp    20 x 24
//                ...      thumbs4/<name>.bmp    300 x 360
//
// Thumbnails are fitted into their box with proportions kept and never
// enlarged (AjustaRecorte). Pictures are read and written with Qt's image
// classes; a file that is not a picture, or one larger than kPixelesMaximos,
// is refused before anything is written. (The advertising rotation of the
// sales screen is the screen's own: FrmMvTrakos::ActivaPublicidad.)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fitting one size into a box: the largest size of the same proportions
// that does not exceed the box, reducing one side at a time, never
// enlarging. Single precision, as the windows and the thumbnail writer use it.
void ReduceProporcional(float& lado, float& otroLado, float cantidad);
void AjustaRecorte(float ancho, float alto, float anchoMax, float altoMax, float& anchoFinal,
                   float& altoFinal);

struct CajaMiniatura {
  const char* carpeta;
  int ancho, alto;
};
inline constexpr std::array<CajaMiniatura, 5> kCajasMiniatura{{
    {"thumbs0", 20, 24},
    {"thumbs1", 60, 80},
    {"thumbs2", 100, 120},
    {"thumbs3", 200, 240},
    {"thumbs4", 300, 360},
}};

class ImagenesArticulo {
 public:
  static constexpr int64_t kPixelesMaximos = 50'000'000;  // about 7000 x 7000

  // `carpetaPrograma`: the program folder; `rutaImagenes`: the setting.
  ImagenesArticulo(std::string carpetaPrograma, std::string rutaImagenes);

  // A folder or file path completed against the program folder: "" for a
  // text of two characters or fewer; absolute paths (beginning "/", "\\" or
  // with ":" second) kept; a folder path (no "." after its first character)
  // ends in "/".
  static std::string RutaAbsoluta(std::string_view carpetaPrograma, std::string_view ruta);
  // An article code as a file-name stem: trimmed; letters, digits, "-", "_"
  // and single inner dots kept; every other character (separators, "..",
  // blanks inside, reserved characters) becomes "_". "" for an empty code.
  static std::string NombreArchivo(std::string_view codigo);
  // The stem of a pasted picture's name: a trailing ".jpeg" is
  // dropped; a trailing ".bmp", ".jpg", ".png", "jpeg" or ".gif" kept; the
  // other dots become "_".
  static std::string QuitaExtensionImagen(std::string_view texto);

  // The pictures folder, completed, ending in "/".
  const std::string& Carpeta() const { return carpeta_; }
  // Thumbnail `n` (0..4) of an article: its full path.
  std::string Miniatura(std::string_view codigo, int n) const;

  // Stores the picture `origen` under the article's code and writes its five
  // thumbnails. `destino` gets the stored path (the setting's folder text
  // followed by the file name, so relative to the program folder when the
  // setting is). The copy is skipped when `origen` already is that file (by
  // identity), so copying a picture onto itself never empties it. False
  // with `mensaje` set when the code is empty, the source is a file but no
  // picture (nothing is written then), or the copy fails ("No se pudo cargar
  // la imagen <source>", a line break, "en <destination>"; the folders stay).
  //
  // Each file is written whole beside its name and renamed over it, so a
  // picture or thumbnail is never an empty or cut file. With `pendientes`
  // the renames wait for the caller: the picture and the thumbnails are
  // written beside their names under the mark of `pendientes` ("<name>.
  // <mark>.tmp"), their final paths are added to it (the picture first),
  // and the caller puts them in place with Coloca once the row that names
  // them is stored, or drops them with Descarta. Until then the article's
  // earlier picture and thumbnails stay as they were.
  struct Pendientes {
    std::string marca;               // the save's own mark (MarcaNueva)
    std::vector<std::string> rutas;  // the final paths
    std::string Temporal(const std::string& ruta) const { return ruta + "." + marca + ".tmp"; }
    // Renames each working file over its path; false when one could not
    // be (its working file is removed, the earlier file stays).
    [[nodiscard]] bool Coloca() const;
    void Descarta() const;
  };
  bool GeneraMiniaturas(const std::string& origen, std::string_view codigo, int numero,
                        std::string& destino, std::string& mensaje,
                        Pendientes* pendientes = nullptr) const;
  // A mark no other save has: letters and digits only.
  static std::string MarcaNueva();
  // The working files ("*.tmp") that a save cut short left in the pictures
  // folder and its thumbnail folders: those whose mark is in `confirmadas`
  // (a save that committed) are renamed over their final names, every
  // other one is removed.
  void RecogeTemporales(const std::vector<std::string>& confirmadas) const;
  // Deletes the article's picture files (jpg, jpeg, bmp, gif, png) and its
  // five thumbnails. Failures are passed over.
  void BorraImagenArticulo(std::string_view codigo, int numero) const;

  // Writes the clipboard's picture to `destino` (a JPEG). False with
  // `mensaje` set when the clipboard holds no picture (or no clipboard can
  // be reached: kSinImagenPortapapeles), the picture is too large, or the
  // file cannot be written.
  static constexpr const char* kSinImagenPortapapeles = "No hay ninguna imagen en el portapapeles.";
  static bool GuardaImagenPortapapeles(const std::string& destino, std::string& mensaje);

  // Whether the file can be read as a picture of an acceptable size; when
  // not, `mensaje` says why in the operator's words.
  static bool EsImagenValida(const std::string& ruta, std::string& mensaje);

 private:
  std::string NombreConNumero(std::string_view codigo, int numero) const;

  std::string programa_;
  std::string textoCarpeta_;  // the setting as stored in paths
  std::string carpeta_;
};
