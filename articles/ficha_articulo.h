// The article data sheet's contents, read for one article: the label and
// value rows (presentation, brand, bar code, supplier, location, last cost
// change, minimum and maximum stock), the stock rows (balance per deposit,
// total, open customer orders, available stock, pending purchase orders
// with the delivery date of the latest purchase order holding the article;
// the pending quantities come from the database's procedure
// QK_OC_PENDIENTE), the notes, the thumbnail and the full
// picture. Plain data, so the sales screen's sheet only shows it and the
// loading is measured without a screen.
//
// A balance that is Null counts as 0 (the sheet does not stop on it). Every
// value reaches SQL through the quoting routine; a few statements per
// article, each by an index, so the sheet can follow the cursor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/error_info.h"

class Connection;

struct FilaFicha {
  std::string etiqueta, valor;
  bool negrita = false;
};

struct FichaArticulo {
  bool encontrado = false;
  std::vector<FilaFicha> filas;
  std::string notas;
  std::string miniatura;  // the 200 x 240 thumbnail (full path; may not exist)
  std::string imagen;     // the stored picture path (RutaImagen, trimmed)

  // Reads the sheet of `codigo`. `carpetaPrograma` and `rutaImagenes` place
  // the thumbnail; the quantities take the money format with `decimales`
  // (-1: the configured decimals) and no thousands separators. A failing statement
  // of the stock rows goes to `alFallar` (the error box): msg::Retry runs
  // it again, msg::Ignore goes on without what it would have given, any
  // other answer ends the stock rows, the rows read so far staying. Without
  // `alFallar` the failure is thrown.
  static FichaArticulo Carga(Connection& cnn, const std::string& codigo,
                             const std::string& carpetaPrograma, const std::string& rutaImagenes,
                             int decimales,
                             const std::function<int(const ErrorInfo&)>& alFallar = {});
};
