// PantallaTotalesSinVentana: a totals screen with no window. It keeps its
// record and the state of the controls the totals class touches, computes
// nothing and shows nothing: showing it leaves the operator's answer as the
// record holds it (not accepted unless someone set pAcepto). The totals class
// uses it until a screen factory is installed; tests derive from it to play
// the operator.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "voucher/pantalla_totales.h"

class PantallaTotalesSinVentana : public PantallaTotales {
 public:
  RegistroTotales& Registro() override { return registro_; }

  void HabilitaCampoTotal(const std::string& campo, bool habilitado) override;
  void PonTextoCampoTotal(const std::string& campo, const std::string& texto) override;
  void SolapaTotalesVisible(bool visible) override { solapa_totales_visible_ = visible; }
  int ValorNoPasarACosto() const override { return no_pasar_a_costo_; }
  std::string TextoCaja(const std::string& nombre) const override;
  void PonTextoCaja(const std::string& nombre, const std::string& texto) override;

  void CalcularTotales(bool, bool) override {}
  void InicializaGrids() override {}
  void MediosPagoDefault() override {}
  void ObtieneTotales(bool& lerror) override { lerror = false; }
  LineasPago LineasDePago() const override { return lineas_; }

  void MuestraModal() override { visible_ = true; }
  void Oculta() override { visible_ = false; }
  void Descarga() override {
    visible_ = false;
    descargada_ = true;
  }

  // State, for whoever plays the screen.
  bool Visible() const { return visible_; }
  bool Descargada() const { return descargada_; }
  bool SolapaTotalesVisible() const { return solapa_totales_visible_; }
  void PonNoPasarACosto(int valor) { no_pasar_a_costo_ = valor; }
  // Enabled state of a total box by its bound field (true when never set).
  bool CampoHabilitado(const std::string& campo) const;
  std::string TextoCampoTotal(const std::string& campo) const;
  // The payment lines the played operator entered.
  void PonLineasDePago(LineasPago lineas) { lineas_ = std::move(lineas); }

 protected:
  RegistroTotales registro_;
  bool visible_ = false;
  bool descargada_ = false;
  LineasPago lineas_;

 private:
  static std::string Clave(const std::string& nombre);
  std::map<std::string, bool> habilitados_;
  std::map<std::string, std::string> textos_campos_;
  std::map<std::string, std::string> cajas_;
  bool solapa_totales_visible_ = true;
  int no_pasar_a_costo_ = 0;
};
