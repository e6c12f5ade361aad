// Fixtures of the payment screen tests: the session's database fixture on
// the demo rows (gDB open, a scripted operator that fails on any prompt it
// was not told about), a UI host without a screen, the session values the
// screen reads, and the screen prepared for a voucher as the totals class
// prepares it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payment/cajon_dinero.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/host_sin_pantalla.h"
#include "session/globales.h"
#include "tests/session/sesion_bd.h"
#include "voucher/lineas_pago.h"

namespace prueba {

inline TipoImporte Imp(const char* texto) { return TipoImporte::FromTexto(texto); }

class PruebaPagos : public PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaSesion::SetUp();
    gCantidadDecimales = "2";
    gColorFondo = 0xFFFF00;
    gColorLetra = 0;
    gMaxDto = TipoImporte(15);
    gCondIvaEmpresa = 1;
    cajon_ = CajonDinero::Fija([this] { ++aperturasCajon; });
  }
  void TearDown() override {
    CajonDinero::Fija(cajon_);
    pantalla.reset();
    EXPECT_TRUE(operador.SinPendientes()) << operador.Pendientes() << " respuestas sin usar";
    EXPECT_EQ(host.AccionesPendientes(), 0u) << "dialogs the operator expected did not open";
    PruebaSesion::TearDown();
  }

  // The screen loaded for a sale whose only amount is `neto` not taxed (so
  // the total is `neto`), as the totals class hands it in before showing.
  FrmMvTrakosTotales& Venta(const char* neto, bool proveedores = false) {
    pantalla = std::make_unique<FrmMvTrakosTotales>();
    RegistroTotales& r = pantalla->Registro();
    r.pCondicionIVA = "   1";
    r.pParcial = r.pNetoNoGravado = r.pRepuestosSinIVA = r.pNetoNOGravadoInsumos = Imp(neto);
    r.pAlicIVA = "21,00";
    r.pEsProveedores = proveedores;
    r.pFechaCpte = "15/03/2024";
    r.TcCtrol = "FC";
    pantalla->Carga();
    r.YaPaso = true;
    return *pantalla;
  }

  // The text of a cell of the payment grid.
  std::string Celda(int fila, int col) const {
    return pantalla->MSFlexGrid2().TextMatrix(fila, col);
  }
  // The non-empty payment lines the save would store.
  std::vector<LineaPago> Lineas() const {
    std::vector<LineaPago> v;
    for (const LineaPago& l : pantalla->LineasDePago())
      if (!l.Vacia()) v.push_back(l);
    return v;
  }
  std::string Texto(const char* control) const { return pantalla->Ctrl(control).Text(); }
  std::string Leyenda(const char* control) const { return pantalla->Ctrl(control).Caption(); }

  // The operator at the keyboard of the screen.
  void Teclea(const std::string& texto) { pantalla->Escribe(texto); }
  void Tecla(int codigo, int shift = 0) { pantalla->PulsaTecla(codigo, shift); }
  // Types a payment means and its amount in the entry strip, each confirmed with Enter.
  void Paga(const std::string& codigo, const std::string& importe) {
    pantalla->SetFocus(pantalla->Ctrl("TxtAux1"));
    pantalla->Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
    Teclea(codigo);
    Tecla(tecla::Enter);
    if (importe.empty()) return;
    pantalla->Ctrl("TxtAux2").SetSelStart(0).SetSelLength(1000);
    Teclea(importe);
    Tecla(tecla::Enter);
  }

  // The operator's part in the instalments dialog when it next opens: types
  // the instalments, confirms them and accepts with F2.
  void EligeCuotas(std::string cuotas) {
    host.AlMostrarModal("FrmCuotas", [cuotas](Formulario& f) {
      f.Escribe(cuotas);
      f.PulsaTecla(tecla::Enter);
      f.PulsaTecla(tecla::F2);
    });
  }

  // The operator's part in the card issuers dialog when it next opens: the
  // card account's short code typed and accepted, or (empty) cancelled.
  void EligeTarjeta(std::string codigo) {
    host.AlMostrarModal("frmTarjeta", [codigo](Formulario& f) {
      if (codigo.empty()) {
        f.PulsaTecla(tecla::Escape);
        return;
      }
      f.Ctrl("TxtAux1").SetText(codigo);
      f.PulsaTecla(tecla::F2);
    });
  }

  HostSinPantalla host;
  std::unique_ptr<FrmMvTrakosTotales> pantalla;
  int aperturasCajon = 0;

 private:
  std::function<void()> cajon_;
};

}  // namespace prueba
