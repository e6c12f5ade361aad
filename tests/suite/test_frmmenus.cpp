// The popup-menu reply form: the reply of chosen items, items without an
// action, the item arrays, the ticking items and the popups that hide the form.
#include <gtest/gtest.h>

#include "platform/forms/host_sin_pantalla.h"
#include "suite/frmmenus.h"

namespace {

// Clicks items on a form that is loaded but, in most of these tests, not shown, and reads the
// reply each one leaves. Each test gets its own form, so replies do not pass between tests.
class Menus : public ::testing::Test {
 protected:
  Menus() { f.Carga(); }
  // PRespuesta is not cleared before the click, so what comes back can be the reply of an earlier
  // item when the chosen one sets none.
  std::string Elige(const std::string& popup, const std::string& item) {
    f.Pulsa(f.Item(popup, item));
    return f.PRespuesta;
  }
  HostSinPantalla host;
  FrmMenus f;
};

TEST_F(Menus, CadaElementoDejaSuPalabra) {
  EXPECT_EQ(FrmMenus::Popups().size(), 37u);
  EXPECT_EQ(f.PRespuesta, "");
  // The reply cannot be worked out from the caption: "Cambiar Importe" gives "cambiar", and
  // "Aplicar" in another popup gives "CambiarImporte". Captions are looked up as written, with
  // their "&". The last row follows "NP_Cancelar", so its "" proves that this item clears the
  // reply.
  struct Caso {
    const char* popup, *item, *respuesta;
  } casos[] = {
      {"MENU_EMERGENTE_CONSULTA_SALDOS", "Detalle de Comprobantes Pendientes", "ACCESO_A_COMPROBANTES"},
      {"MENU_EMERGENTE_CONSULTA_SALDOS", "Reporte Cuenta Corriente", "MENU_EMERGENTE_CONSULTA_CTACTE"},
      {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "Incrementar Cuotas", "INCREMENTAR_CUOTAS"},
      {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "Aplicar Cobranzas Anteriores / Pagos Parciales (CB)",
       "CobGlobales_AplicaAnteriores"},
      {"MNU_EMERGENTE_COBRANZAS_GLOBALES", "Aplicar Cobranzas Anteriores / Pagos Parciales (CBFP)",
       "CobGlobales_AplicaAnterioresCBFP"},
      {"MNU_EmergenteXV", "Icono", "Iconos"},
      {"mnu_EmergenteXXX", "Cambiar Importe", "cambiar"},
      {"MNU_EmergenteXXVIII", "Aplicar", "CambiarImporte"},
      {"mnu_EmergenteXXXIIV", "&Nueva Novedad", "Nuevo"},
      {"mnu_EmergenteXXXIIV", "Editar Novedad", "Edit"},
      {"MNU_EmergenteVI", "Anular para la Búsqueda Actual", "AnularActual"},
      {"MNU_EmergenteVII", "Descartar para esta Búsqueda", "AnularActual"},
      {"MNU_EmergenteXXVI", "Cancelar", "Cancelar"},
      {"mnu_EmergenteZ1", "&Cancelar", "Cancelar"},
      {"mnuKelmorI", "Cancelar", "Cancelar"},
      {"mnu_emergenteXXXII", "&Cancelar", "NP_Cancelar"},
      {"MNU_EmergenteXXV", "Cancelar", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(Elige(c.popup, c.item), c.respuesta) << c.item;
}

TEST_F(Menus, SinAccionQuedaLaRespuestaAnterior) {
  // Leaves a known reply in place, so the loop can show that these items do not touch it.
  EXPECT_EQ(Elige("MNU_EmergenteXII", "Nueva Orden"), "NuevaOrden");
  for (const auto& [popup, item] : std::vector<std::pair<std::string, std::string>>{
           {"MNU_EmergenteIV", "Cancelar"},
           {"MNU_EmergenteXIV", "Cancelar"},
           {"mnu_EmergenteXXXI", "Ver Asiento"},
           {"mnu_EmergenteXXXI", "Rechazar"}}) {
    EXPECT_EQ(Elige(popup, item), "NuevaOrden") << popup << " " << item;
  }
}

TEST_F(Menus, LosTresPrimerosOcultanElFormulario) {
  f.Show(false);
  EXPECT_EQ(Elige("MNU_EmergenteII", "Reimprimir"), "Reimprimir");
  EXPECT_FALSE(f.Visible());
  // Hiding does not unload the form, so the reply can still be read afterwards.
  EXPECT_TRUE(f.Cargado());
  f.Show(false);
  EXPECT_EQ(Elige("MNU_EmergenteII", "Cancelar"), "Reimprimir");  // hides, keeps the reply
  EXPECT_FALSE(f.Visible());
  f.Show(false);
  // Unlike the Cancelar of MNU_EmergenteII, this one hides the form and also clears the reply.
  EXPECT_EQ(Elige("mnu_Emergente", "Cancelar"), "");
  EXPECT_FALSE(f.Visible());
  f.Show(false);
  EXPECT_EQ(Elige("MNU_EmergenteV", "Citar"), "Citar");
  EXPECT_TRUE(f.Visible());
}

TEST_F(Menus, ArreglosDeElementos) {
  f.AgregaElementoArreglo("MNU_EmergenteIII_Tecnicos", 1, "  Juan  Perez ", "x");
  f.AgregaElementoArreglo("MNU_EmergenteIII_Tecnicos", 2, "   ", "y");
  f.AgregaElementoArreglo("Mnu_Campo", 1, "Fecha", "");
  f.AgregaElementoArreglo("Mnu_Campo", 2, "Cuenta", "CUENTA");
  // For this array the reply is the caption with its outer blanks trimmed and the inner double
  // blank kept; the last argument, "x", plays no part.
  EXPECT_EQ(Elige("MNU_EmergenteIII", "  Juan  Perez "), "Juan  Perez");
  EXPECT_EQ(Elige("MNU_EmergenteIII", "   "), "");
  // Here the reply is the last argument given when the element was added, not the caption, so
  // "Fecha", added with "", replaces "CUENTA" with an empty reply.
  EXPECT_EQ(Elige("MNU_EmergenteXIII", "Cuenta"), "CUENTA");
  EXPECT_EQ(Elige("MNU_EmergenteXIII", "Fecha"), "");
  // An added element must hang from the same popup as element 0 of its array.
  EXPECT_EQ(f.Ctrl("Mnu_Campo", 2).Container(), f.Ctrl("Mnu_Campo", 0).Container());
}

TEST_F(Menus, MarcasYElementosOcultos) {
  EXPECT_EQ(Elige("MNU_EmergenteVI", "Aprobar"), "Aprobar");
  // Choosing the item a second time must leave it ticked, not switch the tick off.
  EXPECT_EQ(Elige("MNU_EmergenteVI", "Aprobar"), "Aprobar");
  EXPECT_EQ(f.Ctrl("MNU_EmergenteVIAprobar").Value(), 1);
  EXPECT_FALSE(f.Ctrl("MNU_Emergente_XV_VerAsiento").Visible());
  EXPECT_FALSE(f.Ctrl("MNU_Emergente_XV_acasad").Visible());
}

}  // namespace
