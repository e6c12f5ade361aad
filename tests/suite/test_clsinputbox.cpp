// The general input box: what Abrir returns for each way of closing it, the
// password character, the default answer and the header picture.
#include <gtest/gtest.h>

#include "platform/error_info.h"
#include "platform/forms/host_sin_pantalla.h"
#include "suite/clsinputbox.h"

namespace {

// Each AlMostrarModal call scripts one showing of FrmInputBox, so it comes before the Abrir that
// opens the form. The same clsInputBox serves all five openings, so its title and default answer
// carry over from one to the next.
TEST(InputBox, LoQueDevuelveAbrir) {
  HostSinPantalla host;
  clsInputBox c;
  c.SetTitulo("Clave");
  c.SetTextoDetalle("Ingrese la clave");
  c.SetPassWordChar("*");
  c.SetRespuestaDefault("  abc ");
  host.AlMostrarModal("FrmInputBox", [](Formulario& f) {
    EXPECT_EQ(f.Caption(), "Clave");
    EXPECT_EQ(f.Ctrl("lblDescripcion").Caption(), "Ingrese la clave");
    EXPECT_EQ(f.Ctrl("txtfields").PasswordChar(), "*");
    f.PulsaTecla(tecla::Enter);
  });
  EXPECT_EQ(c.Abrir(), "  abc ");  // accepted without typing: the default, blanks kept
  host.AlMostrarModal("FrmInputBox", [](Formulario& f) {
    f.Ctrl("txtfields").SetText("secreto");
    f.PulsaTecla(tecla::Escape);
  });
  EXPECT_EQ(c.Abrir(), "");
  // Accepting an emptied box returns "", not "  abc ": the default is the text the box starts
  // with, not a fallback for an empty answer.
  host.AlMostrarModal("FrmInputBox", [](Formulario& f) {
    f.Ctrl("txtfields").SetText("");
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EXPECT_EQ(c.Abrir(), "");
  host.AlMostrarModal("FrmInputBox", [](Formulario& f) { f.Descarga(modo_descarga::Cerrado); });
  EXPECT_EQ(c.Abrir(), "");
  c.SetMultiline(true);
  host.AlMostrarModal("FrmInputBox", [](Formulario& f) {
    EXPECT_FALSE(f.Ctrl("txtfields").MultiLine());
    f.Ctrl("txtfields").SetText("uno");
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EXPECT_EQ(c.Abrir(), "uno");
}

TEST(InputBox, ImagenYDesborde) {
  // Numbers without a picture of their own, negatives included, share "ImQKS".
  for (int i : {0, 4, 7, -1}) EXPECT_EQ(clsInputBox::ImagenDeIcono(i), "ImQKS") << i;
  EXPECT_EQ(clsInputBox::ImagenDeIcono(3), "ImgCandado");
  clsInputBox c;
  c.SetIcono(5);
  // 40000 is above 32767, the top of a signed 16-bit integer. The refused value must leave the
  // earlier 5 in place.
  EXPECT_THROW(c.SetIcono(40000), ErrorEjecucion);
  EXPECT_EQ(c.Icono(), 5);
}

}  // namespace
