// What the sales screen held before a load from pending vouchers: the three
// detail grids (rows, every cell's text and colours), the header boxes, the
// origin label and the screen's load flags. A load that is refused or fails
// puts it all back, so the operator finds the screen exactly as it was
// before the button was pressed.
#pragma once

#include <string>
#include <vector>

#include "platform/tipo_importe.h"

class FrmMvTrakos;
class Grilla;

// One grid's rows and cells.
class FotoGrilla {
 public:
  explicit FotoGrilla(Grilla& g);
  void Restaura();

 private:
  struct Celda {
    std::string texto;
    long fondo, letra;
  };
  Grilla& g_;
  int filas_, fila_, col_;
  std::vector<Celda> celdas_;
};

class FotoPantalla {
 public:
  explicit FotoPantalla(FrmMvTrakos& f);
  void Restaura();

 private:
  FrmMvTrakos& f_;
  FotoGrilla g1_, g2_, g3_;
  std::vector<std::string> cajas_;
  std::vector<bool> cajasHabilitadas_;
  std::string lblTC_;
  int chkReparto_;
  bool chkRepartoHabilitado_;
  int moneda_;
  bool monedaHabilitada_;
  std::string monedaCpte_;  // the currency the restored lines are priced in
  TipoImporte cotizacionCpte_;
  bool detalleBloqueado_, detalleBloqueadoPorAjuste_, encabezadoBloqueado_, lineasFijas_,
      remitoEnReparto_, remitosSeleccionados_, facturandoRemitos_, facturandoPreparados_,
      lineasDePendientes_;
  std::string unidadNegocioDestino_, transporte_, idFCAnticipo_, importeFCAnticipo_;
  double alicuotaNCPE_;
  int tab_;
};
