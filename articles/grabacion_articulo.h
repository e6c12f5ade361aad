// The save of the article form: an article that already exists (by its bar
// code, or without one by its description) is updated; any other is created
// under the next free numeric code. A new article takes the typed rubro,
// brand and unit codes (or those of the typed descriptions); an article
// updated takes the codes of the descriptions, and its automatic bar code
// (setting CodigoBarraAutomatico). The price-list row carries the margin,
// the currency, the list's name and the article's description, rubro and
// unit. Plain values in (DatosArticulo, the form's boxes), a Resultado out;
// the form only shows the outcome.
//
// Rules that keep the save sound:
//  - creation and update are each one transaction (TransaccionGrabacion):
//    the code-table rows, the article row, its scale bar code, the
//    automatic bar code, the picture record and the price-list row are
//    stored together or not at all; the picture files are written beside
//    their names before and renamed into place only after the commit, so a
//    failed or cut-short save leaves the article's earlier picture and
//    thumbnails (CompletaImagenesPendientes finishes one that committed);
//  - the next free code is sought inside that transaction (BEGIN IMMEDIATE
//    on SQLite), so two terminals never take the same code, and the search
//    is bounded (kIntentosCodigo candidates, then a message);
//  - the automatic bar code is set before the group copy, so the other
//    points of sale receive the row as stored here;
//  - a typed value is checked first: a cost, price or margin that is not a
//    number, a negative cost or price, a VAT rate outside 0 to 100, a
//    description longer than its column, a unit, rubro or brand code that
//    exists nowhere (with no description to create it) are refused with a
//    message and nothing is stored; every value reaches SQL through the
//    quoting routine;
//  - the VAT rate typed for a new article is stored with it;
//  - a picture that cannot be stored is told, and the article is stored
//    with the picture it had (and copied to the group all the same).
#pragma once

#include <functional>
#include <string>

#include "data/resultado.h"
#include "platform/tipo_importe.h"

struct Contexto;
struct Servicios;
class Connection;

// The settings the article form reads.
struct AjustesArticulo {
  bool retail = false;                     // RETAIL "SI"
  bool maestroConIva = false;              // MaestroArticuloConIva "SI"
  bool codigoBarraAutomatico = false;      // CodigoBarraAutomatico "SI"
  bool programaCompras = false;            // run as the suite's purchases program
  std::string clasePrecioVenta = "1";      // ClasePrecioVenta as read ("1" when blank)
  std::string clasePrecioListaProv = "1";  // ClasePrecioListaProv, trimmed (retail mode)
  std::string listaPrecios;                // Farn_ListaPR as stored (" " when missing)
  TipoImporte piva;                        // PIVA
  int largoCodigoBalanza = 5;              // letters "C" of TIPOEAN, 5 when none
  std::string rutaImagenes;                // RutaImagenes, trimmed
  std::string wsArticulos;                 // WSArticulos, trimmed: master article base
  std::string wsImagenes;                  // WSImagenes, trimmed: pictures by bar code

  // Reads them from the settings table of the session's connection.
  static AjustesArticulo Lee();
};

// The boxes of the form, as typed.
struct DatosArticulo {
  std::string idArticulo, descripcion, precio, idUnidad, idRubro, idTipo, idFamilia, costo, codigo,
      tasaIva, utilidad, codigoArtProveedor, cuentaProveedor, rutaImagen;
  std::string descRubro, descTipo, descUnidad;  // the description boxes
  bool exento = false, pesable = false;
  bool tieneImagen = false;  // the form shows a picture
};

class GrabacionArticulo {
 public:
  static constexpr int kIntentosCodigo = 1000;
  // What the save tells the operator while it works ("Buscando Codigo "
  // and each candidate code tried after a taken one).
  using Avance = std::function<void(const std::string&)>;

  GrabacionArticulo(Contexto& ctx, Servicios& srv, AjustesArticulo ajustes);

  // Checks the typed values; "" when they are fine, else the operator's message.
  std::string Verifica(const DatosArticulo& d);

  // Saves. On success `d` holds what was stored (codes, bar code, stored
  // picture path) and `codigoGrabado` the article's code (trimmed); `nuevo`
  // tells a creation from an update. On failure nothing is stored.
  // `avance` is told each candidate code the search tries after a taken one.
  Resultado Graba(DatosArticulo& d, std::string& codigoGrabado, bool& nuevo,
                  const Avance& avance = {});

  // The next free numeric article code (fitted to 25), sought on `cnn`
  // (inside the caller's transaction). Throws after kIntentosCodigo taken
  // candidates.
  static std::string SiguienteCodigo(Connection& cnn, const Avance& avance = {});

  // Finishes what saves cut short between their commit and the renames of
  // their picture files left (their marks are recorded with their rows) and
  // removes the working files of saves that never committed. Run when the
  // article upkeep opens.
  void CompletaImagenesPendientes();

 private:
  Resultado GrabaEnTransaccion(DatosArticulo& d, bool existe, const std::string& codigoExistente,
                               std::string& codigoGrabado, bool& copiarAlGrupo,
                               const Avance& avance);
  // Whether the shop belongs to a group to copy its articles to: another
  // point of sale with a server to reach, or the group's own server.
  bool HayGrupo();
  // The record of a save's picture files, once they are in place.
  void OlvidaPendiente(const std::string& marca);

  Contexto& ctx_;
  Servicios& srv_;
  AjustesArticulo a_;
};
