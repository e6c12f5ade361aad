// The article service the program installs in Servicios::articulos: the
// upkeep form opened from the look-up window's "Nuevo", and the data sheet
// beside the sales screen. The session's context is taken afresh at each
// opening (a change of user makes a new one); the settings too.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "session/contexto.h"
#include "session/servicio_articulos.h"

class FrmDatosImagen;

class ServicioArticulosPrograma : public ServicioArticulos {
 public:
  ServicioArticulosPrograma(std::function<Contexto()> contexto, Servicios& servicios);
  ~ServicioArticulosPrograma() override;

  bool AltaArticulo(const std::string& codigo, std::string& codigoGrabado) override;
  void MuestraFicha(bool mostrar, int left, int top, int alto) override;
  int AnchoFicha() override;
  void InicializaFicha() override;
  void CargaFicha(const std::string& codigo) override;

  FrmDatosImagen* Ficha() const { return ficha_.get(); }
  // Hands the program's services to the shared look-up object, so "Nuevo"
  // of an article look-up opens the upkeep form.
  void InstalaEnConsultas();

 private:
  FrmDatosImagen& AseguraFicha();

  std::function<Contexto()> contexto_;
  Servicios& srv_;
  Contexto ctxFicha_;
  std::unique_ptr<FrmDatosImagen> ficha_;
};
