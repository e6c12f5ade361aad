// Fixture of the sales grid procedures: the sales form's model with its
// grids, cell editors, header boxes, check boxes and status bar; its totals
// object reading the demo database; and the voucher letter of the two VAT
// conditions the tests use ("1" registered: A, "5" final consumer: B).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "sales/grillas_venta.h"
#include "voucher/voucher_prueba.h"

namespace prueba {

inline int NuevaFila(Grilla& g) {
  int fila = g.Rows();
  g.SetRows(fila + 1);
  return fila;
}

// The sales form's model with its three detail grids.
struct FormGrillas {
  Formulario form{"FrmMvTrakos"};
};
struct Grillas : FormGrillas, Detalle<Grilla> {
  Grillas()
      : Detalle(form.AgregaGrilla("MSFlexGrid1"), form.AgregaGrilla("MSFlexGrid2"),
                form.AgregaGrilla("MSFlexGrid3")) {
    servicios.SetCols(ColServicios::NumeroColumnas).SetRows(1);
    articulos.SetCols(ColArticulos::NumeroColumnas).SetRows(1);
    otros.SetCols(ColOtrosConceptos::NumeroColumnas).SetRows(1);
  }
};

class FormVentas {
 public:
  explicit FormVentas(AjustesTotales ajustes = AjustesBase()) : ajustes_(std::move(ajustes)) {
    Formulario& f = g.form;
    f.Agrega(TipoControl::TextBox, "txtEdit2");
    f.Agrega(TipoControl::TextBox, "TxtEdit");
    int i = 0;
    for (const char* campo : {"CONDICIONIVA", "ClasePr", "IdLista", "fecha", "PorcRecargo", "LETRA",
                              "RETIBR_IDRetencion", "RETIVA_IDRetencion"})
      f.AgregaElemento(TipoControl::TextBox, "txtfields", i++).SetDataField(campo);
    for (const char* c : {"ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"})
      f.Agrega(TipoControl::CheckBox, c);
    f.Agrega(TipoControl::StatusBar, "StatB").AgregaPanel({"", "", "", 1440});
    f.Agrega(TipoControl::Label, "LblTotal");
    Cabecera("CONDICIONIVA", "5");
    Cabecera("LETRA", "B");
    Cabecera("ClasePr", "1");
    Cabecera("IdLista", "1");
    Cabecera("fecha", "14/12/2026");
    Cabecera("PorcRecargo", "0");

    grillas = std::make_unique<GrillasVenta>(g.form, [this]() -> clsTotales& {
      if (!totales) totales = std::make_unique<clsTotales>(ajustes_, Servicios(base.cnn));
      return *totales;
    });
    grillas->CondIvaEmpresa = "1";
    grillas->AlicIvaGeneral = 21;
    grillas->ObtieneLetraComprobante = [](const std::string&, const std::string& cliente) {
      return std::string(cliente == "5" ? "B" : "A");
    };
  }

  void Cabecera(const std::string& campo, const std::string& texto) {
    for (Control* c : g.form.Arreglo("txtfields").Elementos())
      if (c->DataField() == campo) c->SetText(texto);
  }
  Control& Ctrl(const std::string& nombre) { return g.form.Ctrl(nombre); }
  std::string Total() { return Ctrl("StatB").Panels().back().Text; }
  // Timber settings: strips TI, sheets HO, square feet P2, linear metres ML,
  // square metres M2; ML->P2 2, M2->P2 10, ML->M2 0.5.
  void Maderera() {
    grillas->Maderera = true;
    grillas->MadTiras = "TI";
    grillas->MadHojas = "HO";
    grillas->MadP2 = "P2";
    grillas->MadML = "ML";
    grillas->MadM2 = "M2";
    grillas->MadML_P2 = Imp("2");
    grillas->MadM2_P2 = Imp("10");
    grillas->MadML_M2 = Imp("0,5");
  }

  BaseDemo base;
  Grillas g;
  std::unique_ptr<clsTotales> totales;
  std::unique_ptr<GrillasVenta> grillas;

 private:
  AjustesTotales ajustes_;
};

}  // namespace prueba
