// The load-filter dialog: the condition it builds from its boxes, quoting
// included, and what the caller finds after each way of closing it.
#include <gtest/gtest.h>

#include "platform/forms/host_sin_pantalla.h"
#include "suite/frmfiltroscarga.h"

namespace {

// Each row gives the text of the six boxes, three flags and the exact condition expected. Blank
// boxes add nothing, and the word where appears only when there is at least one condition.
TEST(FiltrosCarga, LaCondicionDeLasCajas) {
  HostSinPantalla host;
  struct Caso {
    const char* familias, *marcas, *proveedores, *rubros, *articulos, *especial;
    bool sinComodato, filtroArticulos, filtroEspecial;
    const char* where;
  } casos[] = {
      {"", "", "", "", "", "", false, false, false, ""},
      {"   ", "", "", "", "", "", false, false, false, ""},
      {"", "", "", "", "", "", true, false, false,
       " where (EnComodato = 0 or EnComodato is null) "},
      {"1, 3", "A", "", "", "", "", true, false, false,
       " where idfamilia in ('1','3')  and ltrim(IdTipo) in ('A')  and (EnComodato = 0 or "
       "EnComodato "
       "is null) "},
      {"", "A, B", "", "", "", "", false, false, false, " where ltrim(IdTipo) in ('A',' B') "},
      {"", "", "O'Brien", "", "", "", false, false, false,
       " where CUENTAPROVEEDOR in ('O''Brien') "},
      {"", "", "", "R1", "X') OR 1=1 --", "", false, true, false,
       " where ltrim(IdRubro) in ('R1')  and ltrim(IdArticulo) in ('X'') OR 1=1 --') "},
      {"", "", "", "", "A1", "", false, false, false, ""},
      {"02", "", "", "", "", "7, 8,x'y", false, false, true,
       " where IdForm in (7,8,'x''y')  and idfamilia in ('02') "},
  };
  // A new form for each row keeps the text and flags of one case out of the next.
  for (const Caso& c : casos) {
    FrmFiltrosCarga f;
    f.SinComodato = c.sinComodato;
    f.FiltroArticulos = c.filtroArticulos;
    f.FiltroEspecial = c.filtroEspecial;
    // This is the column the special filter compares. In the last row its numbers 7 and 8 go in
    // bare, while x'y is quoted and its apostrophe doubled.
    f.EspecialName = "IdForm";
    f.Carga();
    f.Caja("Familias").SetText(c.familias);
    // Blanks after a comma are kept here, so "A, B" becomes 'A',' B', whereas the families "1, 3"
    // become '1','3'.
    f.Caja("Marcas").SetText(c.marcas);
    f.Caja("Proveedores").SetText(c.proveedores);
    f.Caja("Rubros").SetText(c.rubros);
    // Articles count only with FiltroArticulos on: "A1" with the flag off gives an empty
    // condition.
    f.Caja("Articulos").SetText(c.articulos);
    f.Caja("Especial").SetText(c.especial);
    f.Pulsa(f.Ctrl("cmdAceptar"));
    EXPECT_EQ(f.Where, c.where) << c.familias << c.marcas << c.proveedores << c.especial;
    EXPECT_FALSE(f.Cancelar);
    // Accepting also writes the list without blanks back into the families box.
    if (std::string(c.familias) == "1, 3") {
      EXPECT_EQ(f.Caja("Familias").Text(), "1,3");
    }
  }
}

TEST(FiltrosCarga, ComoSeCierra) {
  HostSinPantalla host;
  {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    host.AlMostrarModal("FrmFiltrosCarga", [](Formulario& d) {
      d.Ctrl("txtFields", 0).SetText("01");
      // This button closes the dialog with the condition built and leaves FiltrosFamilias true.
      // cmdAceptar, in the next block, turns it false, so the caller can tell the two apart after
      // Show returns.
      d.Pulsa(d.Ctrl("cmdFiltrosFlias"));
    });
    f.Show(true);
    EXPECT_TRUE(f.FiltrosFamilias);
    EXPECT_EQ(f.Height(), 3615);
    EXPECT_EQ(f.Where, " where idfamilia in ('01') ");
  }
  {
    FrmFiltrosCarga f;
    f.FiltrosFamilias = true;
    host.AlMostrarModal("FrmFiltrosCarga", [](Formulario& d) {
      d.Ctrl("txtFields", 0).SetText("01");
      d.PulsaTecla(tecla::Enter);  // Enter moves to the next box
      d.Pulsa(d.Ctrl("cmdAceptar"));
    });
    f.Show(true);
    EXPECT_FALSE(f.FiltrosFamilias);
  }
  {
    FrmFiltrosCarga f;
    f.FiltroEspecial = true;
    host.AlMostrarModal("FrmFiltrosCarga", [](Formulario& d) {
      d.Ctrl("txtFields", 0).SetText("01");
      d.PulsaTecla(tecla::F5);  // no box has had the focus: nothing to look up
      d.Pulsa(d.Ctrl("cmdCancelar"));
    });
    f.Show(true);
    EXPECT_TRUE(f.Cancelar);
    // The families box was filled, yet cancelling leaves no condition behind and also turns
    // FiltroEspecial off.
    EXPECT_EQ(f.Where, "");
    EXPECT_FALSE(f.FiltroEspecial);
  }
}

}  // namespace
