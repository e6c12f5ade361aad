// Lib_FrmCons3: stored column widths, lining up and layout; see lib_frmcons3.h.
#include <cmath>

#include "lookup/anchos_columnas.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/texto_consultas_p.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Recorta;

namespace {
int RedondeaPar(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void Lib_FrmCons3::LeeAnchosColumnas() {
  const std::string ruta = AnchosColumnas::Ruta();
  if (!ModGlobal::ExisteArchivo(ruta)) return;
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
      columnas[i].Width = static_cast<int>(anchos[i]);
      if (Control* caja = Busca("CmbSearch", static_cast<int>(i)))
        caja->Move(ListView1().ColPos(static_cast<int>(i)), caja->Top(), columnas[i].Width);
    }
  }
  MuestraLista();
}

void Lib_FrmCons3::CalcularAncho() {
  const auto& columnas = lista_.ColumnHeaders();
  int total = 0, izquierda = 0;
  for (size_t i = 0; i < columnas.size(); ++i) {
    if (Control* caja = Busca("CmbSearch", static_cast<int>(i)))
      caja->Move(izquierda, caja->Top(), columnas[i].Width - 50);
    izquierda += columnas[i].Width;
    total += columnas[i].Width;
  }
  Grilla& lista = ListView1();
  lista.SetWidth(total + 360);
  Control& contenedor = Ctrl("picFields");
  contenedor.SetWidth(total + 360);
  desplazamiento_max_ = contenedor.Width() > 32700 ? 32700 : RedondeaPar((contenedor.Width() + 480) * 0.6);
  const int pantalla = Host().AnchoPantalla();
  const int ancho = lista.Width() + 360 >= pantalla ? pantalla - 480 : lista.Width() + 280;
  Move(Left(), Top(), ancho, Height());
  Redimensiona();
}

void Lib_FrmCons3::Redimensiona() {
  Control& marco = Ctrl("Frame1");
  Control& contenedor = Ctrl("picFields");
  Grilla& lista = ListView1();
  const int altoContenedor = Height() - marco.Height() - 480;
  contenedor.Move(contenedor.Left(), contenedor.Top(), Width() - 120, altoContenedor);
  lista.Move(lista.Left(), lista.Top(), contenedor.Width() - 20, altoContenedor - marco.Height() - 600);
  marco.Move(0, Height() - marco.Height() - 520, Width());
  Control& aceptar = Ctrl("CmdAceptar");
  Control& cancelar = Ctrl("cmdCancelar");
  Control& nueva = Ctrl("CmdNueva");
  aceptar.SetLeft(marco.Left() + 100);
  cancelar.SetLeft((marco.Width() - cancelar.Width()) / 2);
  nueva.SetLeft(marco.Width() - (cancelar.Width() + 150));
  if (!nueva.Visible()) {
    if (aceptar.Width() + cancelar.Width() + 400 > marco.Width()) {
      aceptar.SetWidth(aceptar.Width() / 2);
      cancelar.SetWidth(aceptar.Width());
      aceptar.SetLeft(marco.Left() + 100);
      cancelar.SetLeft(marco.Width() - (cancelar.Width() + 150));
      nueva.SetLeft(cancelar.Left());
    } else {
      cancelar.SetLeft(nueva.Left());
    }
  }
  Control& titulo = Ctrl("Label1");
  titulo.SetWidth(std::max(0, lista.Width() - Ctrl("CmdNuevo").Width()));
}

void Lib_FrmCons3::GrabaAnchosColumnas() {
  if (!GrabarCfg) return;
  std::string anchos;
  for (const ColumnaConsulta& c : lista_.ColumnHeaders()) anchos += std::to_string(c.Width) + "|";
  if (!AnchosColumnas::Graba(AnchosColumnas::Ruta(), mTablaConsulta, anchos))
    throw ErrorEjecucion(errnum::PathNotFound, "No se pudo grabar " + AnchosColumnas::Ruta(),
                         "Lib_FrmCons3");
}
