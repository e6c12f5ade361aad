// The operating-date form on a real database: the proposed date, the rules
// that refuse a date, the warnings that do not, and the acceptance.
#include <gtest/gtest.h>

#include "platform/forms/host_sin_pantalla.h"
#include "session/frmfhoperativa.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// Fixture that writes register days and sales straight into the test database with SQL, then
// drives the form through its controls and reads back the register, the scripted operator's boxes
// and the global date. Nothing goes through the sales screens, so each test decides exactly which
// days are open, closed or missing.
class FechaOperativa : public PruebaSesion {
 protected:
  // A day of the register, open or closed (closed by ANA at `cerrada`).
  void Dia(const Fecha& dia, std::optional<Fecha> cerrada = std::nullopt) {
    // An open day has NULL in CERRADA, Usuario and FechaHora, not 0. A closed one has 1, 'ANA' and
    // the closing time, which may fall on another day than FECHA.
    Ejecutar(
        "INSERT INTO V_MV_COMANDACAB (FECHA, CERRADA, Usuario, FechaHora) VALUES ('" +
        dia.TextoISO() + "', " +
        (cerrada ? "1, 'ANA', '" + cerrada->TextoISO() + "'" : std::string("NULL, NULL, NULL")) +
        ")");
  }
  void Venta(const std::string& tc, const Fecha& fecha, int numero) {
    Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA) VALUES ('" + tc + "', '" +
             std::to_string(numero) + "', '" + fecha.TextoISO() + "')");
  }
  // Compares the full date and time text, so the row has to be stored at midnight. Exactly one row
  // counts: a missing day and a duplicated one both give false.
  bool Registrado(const Fecha& dia) {
    return Valor("SELECT COUNT(*) FROM V_MV_COMANDACAB WHERE FECHA = '" + dia.TextoISO() + "'")
               .ComoEntero() == 1;
  }
  // Validates `texto` as if the operator confirmed the box.
  bool Valida(FrmFhOperativa& f, const std::string& texto) {
    Control& caja = f.Ctrl("txtFields", 0);
    caja.SetText(texto);
    // Only the error flag decides the result, so a date that merely raises a warning box still
    // counts as valid.
    f.CampoValida(caja);
    return !f.Error();
  }

  const Fecha hoy = Fecha::Hoy();
  HostSinPantalla host;
};

TEST_F(FechaOperativa, LaPropuestaEsElDiaDeLaUltimaVentaOElSiguienteSiCerro) {
  FrmFhOperativa f;
  // Asking for the proposal also writes: the proposed day gets its register row, which the next
  // check relies on. Before the test adds a sale the proposal is today.
  EXPECT_EQ(f.UltimaFecha(), hoy);
  EXPECT_TRUE(Registrado(hoy));

  Venta("TK", Fecha(2026, 3, 10, 15, 30, 0), 1);
  Venta("FC", Fecha(2026, 2, 1), 2);
  Venta("RM", Fecha(2026, 4, 1), 3);  // not a sale of the counter
  // The latest TK or FC date wins whatever the order of insertion, and its 15:30 is dropped. Had
  // the RM of 1 April counted, the proposal would be that day.
  EXPECT_EQ(f.UltimaFecha(), Fecha(2026, 3, 10));
  EXPECT_TRUE(Registrado(Fecha(2026, 3, 10)));

  // A closed day proposes the next one once, without looking further.
  Ejecutar("UPDATE V_MV_COMANDACAB SET CERRADA = 1 WHERE FECHA = '2026-03-10 00:00:00'");
  // The 11th is closed too, yet it must still be proposed: the step from the closed 10th is one
  // day, not a search that would end on the 12th.
  Dia(Fecha(2026, 3, 11), Fecha(2026, 3, 11, 21, 0, 0));
  EXPECT_EQ(f.UltimaFecha(), Fecha(2026, 3, 11));

  // Loading the form shows the proposal as a short date.
  Ejecutar("DELETE FROM V_MV_COMANDACAB WHERE FECHA = '2026-03-11 00:00:00'");
  // The 10th is still closed and the 11th has no row now, so loading has to arrive at the 11th
  // again and register it anew.
  f.Carga();
  EXPECT_EQ(f.Ctrl("txtFields", 0).Text(), "11/03/2026");
  EXPECT_TRUE(Registrado(Fecha(2026, 3, 11)));
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(FechaOperativa, ReglasQueRechazanYAvisos) {
  // A past day, so the warning for dates later than today stays out of the cases that test
  // something else.
  const Fecha ayer = hoy.AgregaDias(-1);
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    std::string tipeado;
    bool acepta;
    std::string mensaje;  // fragment of the one box shown; empty for none
    std::string titulo;
    // Compared only when a box is expected, hence the 0 in the silent cases.
    int botones;
  };
  // The limits are tested from both sides: a date equal to the sales closing is refused, and a
  // last closing 25 hours old warns while one of 22 hours does not. In the open-day case the day
  // three days back is open and the day after it is typed, so the warning names the earlier one,
  // not today.
  const Caso casos[] = {
      {"sin reglas", [] {}, ayer.TextoFecha(), true, "", "", 0},
      {"no posterior al cierre de ventas", [&] { Configura("CIERRETRAKOS", "10/03/2026"); },
       "10/03/2026", false, "debe ser mayor al cierre de trakos: ", "Aviso al Usuario",
       msg::Information},
      {"cierre de ventas que no es fecha", [&] { Configura("CIERRETRAKOS", "marzo"); },
       ayer.TextoFecha(), true, "", "", 0},
      {"dia cerrado",
       [&] {
         Dia(Fecha(2026, 3, 10), Fecha(2026, 3, 10, 20, 15, 0));
         // Leaves the day closed by ANA but without a closing time, so the expected fragment ends
         // right after "Fecha: ". The typed 10/3/26 must also be matched to the stored 2026-03-10.
         Ejecutar("UPDATE V_MV_COMANDACAB SET FechaHora = NULL");
       },
       "10/3/26", false,
       "La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\nUsuario: "
       "ANA\r\nFecha: ",
       "Atención", msg::Critical},
      {"posterior a hoy sin dias abiertos", [] {}, hoy.AgregaDias(5).TextoFecha(), true,
       "Antes de abrir una nueva fecha operativa debe cerrar el dia " + hoy.TextoFecha() + "!!!",
       "AVISO AL OPERADOR", msg::Critical},
      {"posterior a un dia abierto", [&] { Dia(hoy.AgregaDias(-3)); },
       hoy.AgregaDias(-2).TextoFecha(), true,
       "debe cerrar el dia " + hoy.AgregaDias(-3).TextoFecha() + "!!!", "AVISO AL OPERADOR",
       msg::Critical},
      {"el dia tipeado es el unico abierto", [&] { Dia(ayer); }, ayer.TextoFecha(), true, "", "",
       0},
      {"ultimo cierre de hace mas de 24 horas",
       [&] { Dia(hoy.AgregaDias(-3), Fecha::Ahora().AgregaSegundos(-25 * 3600)); },
       ayer.TextoFecha(), true, "El ultimo cierre de caja se realizo hace mas de 24 horas",
       "AVISO AL OPERADOR", msg::Critical},
      {"ultimo cierre reciente",
       [&] { Dia(hoy.AgregaDias(-3), Fecha::Ahora().AgregaSegundos(-22 * 3600)); },
       ayer.TextoFecha(), true, "", "", 0},
      {"fecha imposible", [] {}, "31/02/2026", false, "La Fecha Ingresada no es válida!!!",
       "Aviso al operador...", msg::Critical},
      {"texto con comillas", [] {}, "10/03/2026' OR '1'='1", false,
       "La Fecha Ingresada no es válida!!!", "Aviso al operador...", msg::Critical},
      {"hora sola", [] {}, "10:30", false, "La Fecha Ingresada no es válida!!!",
       "Aviso al operador...", msg::Critical},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Rows, settings and shown boxes are cleared before `prepara` runs, since any left over would
    // change which rule applies or the count of boxes.
    Ejecutar("DELETE FROM V_MV_COMANDACAB");
    Ejecutar("DELETE FROM TA_CONFIGURACION");
    operador.Limpia();
    c.prepara();
    if (!c.mensaje.empty()) operador.Responde(msg::OK, c.mensaje);
    FrmFhOperativa f;
    EXPECT_EQ(Valida(f, c.tipeado), c.acepta);
    // The queued answer must have been used up, which shows that the expected box really appeared.
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(operador.Mostrados().size(), c.mensaje.empty() ? 0u : 1u);
    if (!c.mensaje.empty()) {
      EXPECT_EQ(operador.Ultimo().titulo, c.titulo);
      EXPECT_EQ(operador.Ultimo().botones, c.botones);
    }
  }
}

TEST_F(FechaOperativa, AceptarGuardaLaFechaYCerrarSinFechaNoAcepta) {
  FrmFhOperativa f;
  // The handler has to be registered before Show(true), which runs it while the form is modal; the
  // checks after that call see the form already closed.
  host.AlMostrarModal("FrmFhOperativa", [&](Formulario& p) {
    Control& caja = p.Ctrl("txtFields", 0);
    caja.SetText("31/02/2026");
    operador.Responde(msg::OK, "FECHA INCORRECTA");
    p.Pulsa(p.Ctrl("CmdSearch"));
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(operador.Ultimo().botones, msg::OKOnly);

    // A refused date keeps the form; the flag is cleared for the next try.
    Configura("CIERRETRAKOS", "01/01/2026");
    // Same day as the closing just configured, so it is refused; 2/1/26, read day first as 2
    // January, is the first date that passes.
    caja.SetText("1/1/26");
    operador.Responde(msg::OK, "cierre de trakos");
    p.Pulsa(p.Ctrl("CmdSearch"));
    EXPECT_TRUE(p.Visible());
    EXPECT_FALSE(f.Error());

    caja.SetText("2/1/26");
    p.Pulsa(p.Ctrl("CmdSearch"));
  });
  f.Show(true);
  EXPECT_TRUE(f.Aceptado());
  EXPECT_EQ(gFechaOperativa.ComoTexto(), "02/01/2026");
  EXPECT_TRUE(operador.SinPendientes());

  FrmFhOperativa otra;
  // Unloads the form without pressing CmdSearch, so no date is accepted.
  host.AlMostrarModal("FrmFhOperativa", [](Formulario& p) { p.Descarga(modo_descarga::Cerrado); });
  otra.Show(true);
  EXPECT_FALSE(otra.Aceptado());
}

TEST_F(FechaOperativa, EnterValidaYPasaElFoco) {
  FrmFhOperativa f;
  // Shown non-modally so that the test itself keeps control and can send the keys.
  f.Show(false);
  Control& caja = f.Ctrl("txtFields", 0);
  caja.SetFocus();
  caja.SetText("99/99/9999");
  operador.Responde(msg::OK, "no es válida");
  f.PulsaTecla(tecla::Enter);
  EXPECT_TRUE(caja.TieneFoco());
  // After Enter on a bad date the flag stays set and the focus does not move; the next valid Enter
  // clears it.
  EXPECT_TRUE(f.Error());
  caja.SetText(hoy.TextoFecha());
  f.PulsaTecla(tecla::Enter);
  EXPECT_FALSE(f.Error());
  EXPECT_TRUE(f.Ctrl("CmdSearch").TieneFoco());
  EXPECT_EQ(caja.BackColor(), color::Blanco);
  // Only digits and the date separator are typed into the box.
  caja.SetFocus();
  caja.SetText("");
  // The letter is dropped, while the point and the hyphen each turn into a slash: 1, a, ., 2, -, 3
  // gives 1/2/3.
  f.Escribe("1a.2-3");
  EXPECT_EQ(caja.Text(), "1/2/3");
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
