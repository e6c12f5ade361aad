// What the files of GrabacionVenta share (private to the save folder): the
// stop of a save with a message, and the numbering of the entries of one
// batch.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "save/grabacion_venta.h"

class ClsCmnCptes;

// Thrown by a phase to stop the save: the transaction (when open) is rolled
// back, then the message is shown (critical icon) under its title,
// "Atención!!!" unless another is given; an empty message shows an empty
// box. `Mostrado`: the phase showed its own message already.
class AbortoGrabacion : public std::runtime_error {
 public:
  explicit AbortoGrabacion(std::string mensaje, bool mostrado = false,
                           std::string titulo = "Atención!!!")
      : std::runtime_error(mensaje),
        mensaje_(std::move(mensaje)),
        titulo_(std::move(titulo)),
        mostrado_(mostrado) {}
  const std::string& Mensaje() const { return mensaje_; }
  const std::string& Titulo() const { return titulo_; }
  bool Mostrado() const { return mostrado_; }

 private:
  std::string mensaje_, titulo_;
  bool mostrado_;
};

// The entry numbers of one save. Inside the transaction each number is taken
// with the fiscal year's row written first (two terminals take turns), and
// never below one already given in this batch for the same month, period
// and register type, whether by the save or by the stock writer (whose
// entries are composed into the same batch but not stored yet).
class GrabacionVenta::Numerador {
 public:
  explicit Numerador(ClsCmnCptes& stock) : stock_(stock) {}
  int32_t Toma(int Mes, const std::string& Periodo, const std::string& TipoReg);

 private:
  ClsCmnCptes& stock_;
  std::map<std::tuple<int, std::string, std::string>, int32_t> ultimos_;
};

// A number range of one letter (X) may number receipts stored under the
// voucher's letter: the number proposed, moved past the numbers already
// stored under `letra` (the range moves past the number taken).
std::string NumeroLibreBajoLetra(const std::string& tipo, const std::string& puntoVenta,
                                 const std::string& numero, std::string& letraRango,
                                 const std::string& letra);
