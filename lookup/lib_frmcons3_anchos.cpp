// Lib_FrmCons3: stored column widths, lining up and layout; see lib_frmcons3.h.
#include <cmath>

#include "lookup/anchos_columnas.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/texto_consultas_p.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Recorta;

namespace {
// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int RedondeaPar(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// Applies every record of this query's table in file order, so a later record overrides an earlier
// one. Without the file the columns keep the widths they have.
void Lib_FrmCons3::LeeAnchosColumnas() {
  const std::string ruta = AnchosColumnas::Ruta();
  if (!ModGlobal::ExisteArchivo(ruta)) return;
  // The new name stays in the member, so GrabaAnchosColumnas later stores the widths under it as
  // well.
  if (IgualesSinCaso(mTablaConsulta, "Stk_ma_articulos")) mTablaConsulta = "VT_MA_ARTICULOS";
  auto& columnas = lista_.ColumnHeaders();
  for (const AnchosColumnas::Registro& r : AnchosColumnas::Lee(ruta)) {
    if (!IgualesSinCaso(r.Tabla, mTablaConsulta)) continue;
    const std::vector<double> anchos = AnchosColumnas::Anchos(r.Anchos);
    for (size_t i = 0; i < columnas.size(); ++i) {
      // A short record stops at its first missing width, and the file is
      // read no further.
      if (i >= anchos.size()) {
        MuestraLista();
        return;
      }
      // The cast drops any fraction, so 1200.7 becomes 1200.
      columnas[i].Width = static_cast<int>(anchos[i]);
      if (Control* caja = Busca("CmbSearch", static_cast<int>(i)))
        caja->Move(ListView1().ColPos(static_cast<int>(i)), caja->Top(), columnas[i].Width);
    }
  }
  MuestraLista();
}

// Places each box at the sum of the widths before it. Columns of 1000 and 2000 put boxes at 0 and
// 1000, 950 and 1950 wide, and give a total of 3000 and a list of 3360.
void Lib_FrmCons3::CalcularAncho() {
  // Every step goes on when one fails (a column without a search box).
  Pasos p = Pasos::SaltandoFallos("CalcularAncho");
  const auto& columnas = lista_.ColumnHeaders();
  int total = 0, izquierda = 0;
  for (size_t i = 0; i < columnas.size(); ++i) {
    p([&] {
      if (Control* caja = Busca("CmbSearch", static_cast<int>(i)))
        caja->Move(izquierda, caja->Top(), columnas[i].Width - 50);
    });
    // Kept outside the guarded step, so a column without a box still takes its space and later
    // boxes stay under their own columns.
    izquierda += columnas[i].Width;
    total += columnas[i].Width;
  }
  Grilla& lista = ListView1();
  Control& contenedor = Ctrl("picFields");
  Control& barra = Ctrl("HScroll1");
  p([&] { lista.SetWidth(total + 360); });
  p([&] { contenedor.SetWidth(RedondeaPar(total) + 360); });
  p([&] { barra.SetWidth(total); });
  // Reads the container width set just above: 3360 gives (3360 + 480) * 0.6 = 2304. Beyond 32700
  // the maximum is held at 32700.
  p([&] {
    barra.SetRango(
        0, contenedor.Width() > 32700 ? 32700 : RedondeaPar((contenedor.Width() + 480) * 0.6));
  });
  // A list of 3360 asks for a window of 3640. Once the list plus 360 reaches the screen width, the
  // window takes the screen less 480.
  p([&] {
    const int pantalla = Host().AnchoPantalla();
    const int ancho = lista.Width() + 360 >= pantalla ? pantalla - 480 : lista.Width() + 280;
    Move(Left(), Top(), ancho, Height());
  });
  // Must come last: it derives the container, list and bar widths from the window's width,
  // replacing those set above.
  Redimensiona();
}

int Lib_FrmCons3::MaximoDesplazamiento() { return Ctrl("HScroll1").Max(); }

// The first matching case wins: the general setting for article queries with pictures, then, in
// the article maintenance program, a setting whose name starts with the current user.
void Lib_FrmCons3::EstadoVentana() {
  // Read at every resize: a setting changed meanwhile counts at the next one.
  if (mConImagen && mEsConsultaArticulos &&
      IgualesSinCaso(ModGlobal::Cfg("ConsultaArtPCompleta"), "SI")) {
    SetWindowState(2);
  } else if (RolPrograma() == RolConsultas::MantenimientoArticulos && mConImagen) {
    SetWindowState(
        IgualesSinCaso(ModGlobal::Cfg(gUsuarioActual + "_ConsultaArticuloConImagenAUX"), "SI") ? 2
                                                                                               : 0);
  } else {
    SetWindowState(0);
  }
}

void Lib_FrmCons3::Redimensiona() {
  // Every step goes on when one fails.
  Pasos p = Pasos::SaltandoFallos("Form_Resize");
  // Goes first because changing the window state can change the Width and Height that the steps
  // below read.
  p([&] { EstadoVentana(); });
  Control& marco = Ctrl("Frame1");
  Control& contenedor = Ctrl("picFields");
  Control& barra = Ctrl("HScroll1");
  Grilla& lista = ListView1();
  // The container's height is set first because the list and the bar are measured from it. A
  // window of 8000 with a frame of 900 gives a container of 6620, a list of 5120 and a frame top
  // of 6580.
  p([&] {
    contenedor.SetHeight(Height() - marco.Height() - 480);
    lista.SetHeight(contenedor.Height() - marco.Height() - 600);
    marco.SetTop(Height() - marco.Height() - 520);
    barra.SetTop(contenedor.Height() - barra.Height() - 120);
  });
  p([&] {
    contenedor.SetWidth(Width() - 120);
    lista.SetWidth(contenedor.Width() - 20);
    barra.SetWidth(Width() - 120);
    marco.Move(0, marco.Top(), Width());
  });
  Control& aceptar = Ctrl("CmdAceptar");
  Control& cancelar = Ctrl("cmdCancelar");
  Control& nueva = Ctrl("CmdNueva");
  p([&] {
    aceptar.SetLeft(marco.Left() + 100);
    cancelar.SetLeft((marco.Width() - cancelar.Width()) / 2);
    nueva.SetLeft(marco.Width() - (cancelar.Width() + 150));
  });
  // With CmdNueva hidden, cmdCancelar takes its place. Two buttons of 1500 in a frame of 3000 need
  // 3400, so both shrink to 750 and cmdCancelar goes to 2100.
  p([&] {
    if (nueva.Visible()) return;
    if (aceptar.Width() + cancelar.Width() + 400 > marco.Width()) {
      aceptar.SetWidth(aceptar.Width() / 2);
      cancelar.SetWidth(aceptar.Width());
      aceptar.SetLeft(marco.Left() + 100);
      cancelar.SetLeft(marco.Width() - (cancelar.Width() + 150));
      nueva.SetLeft(cancelar.Left());
    } else {
      cancelar.SetLeft(nueva.Left());
    }
  });
  p([&] {
    Control& titulo = Ctrl("Label1");
    titulo.SetWidth(std::max(0, lista.Width() - Ctrl("CmdNuevo").Width()));
  });
}

// Joins the widths with a bar after each, as in "1200|900|". A failed write throws, so the caller
// has to handle it.
void Lib_FrmCons3::GrabaAnchosColumnas() {
  if (!GrabarCfg) return;
  std::string anchos;
  for (const ColumnaConsulta& c : lista_.ColumnHeaders()) anchos += std::to_string(c.Width) + "|";
  if (!AnchosColumnas::Graba(AnchosColumnas::Ruta(), mTablaConsulta, anchos))
    throw ErrorEjecucion(errnum::PathNotFound, "No se pudo grabar " + AnchosColumnas::Ruta(),
                         "Lib_FrmCons3");
}
