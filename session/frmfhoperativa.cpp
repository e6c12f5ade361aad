// The operating-date form; see frmfhoperativa.h.
#include "session/frmfhoperativa.h"

#include "data/db_dll.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// Whether a query gives a row; a failed open (already reported by the data
// layer) gives none.
bool HayFila(const std::string& sql, Recordset& rs) {
  // Forward-only and read-only is enough because the callers look only at the first row. The
  // recordset is left open for them to read, and each one closes it again, whether the answer was
  // true or false.
  gDB().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // The state is tested first, so Eof is not asked of a recordset that never opened.
  return rs.State() != ad::StateClosed && !rs.Eof();
}

// The first column of a query's first row; Null when there is none.
Variant Primero(const std::string& sql) {
  Recordset rs;
  // Starting from Null makes "no row" look the same as a max() over no rows, and ComoFecha turns
  // both into nullopt.
  Variant v = Variant::Nulo();
  if (HayFila(sql, rs)) v = rs(0L).Value();
  gDB().CierraRecordset(rs);
  return v;
}

// Null, Empty and unreadable text all end as nullopt, so callers can pick a fallback with value_or
// or skip the rule. A value that is already a date is taken as it is, without a detour through
// text.
std::optional<Fecha> ComoFecha(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  return Fecha::Lee(v.ComoTexto());
}

// Callers pass days without a time of day, so the quoted text matches a FECHA that holds a plain
// day.
std::string Literal(const Fecha& dia) { return DB_Dll::SQLValue(dia.TextoFecha()); }

// Hours from `desde` to `hasta` counted as hour boundaries crossed.
int64_t HorasCruzadas(const Fecha& desde, const Fecha& hasta) {
  // Numbers the hour a moment falls in, rounding down on both sides of zero: -1 second gives (-1 -
  // 3599) / 3600 = -1, where plain division would give 0 and merge two different hours.
  auto hora = [](const Fecha& f) {
    const int64_t s = f.Segundos();
    return s >= 0 ? s / 3600 : (s - 3599) / 3600;
  };
  // Minutes do not count: 10:59 to 11:01 gives 1, and 10:01 to 10:59 gives 0.
  return hora(hasta) - hora(desde);
}

}  // namespace

// The separator test comes before Fecha::Lee so that bare digits such as "31122030" or a time such
// as "10:30" are turned away whatever Lee would make of them.
std::optional<Fecha> FrmFhOperativa::LeeFecha(std::string_view texto) {
  const std::string t = Recorta(texto);
  if (t.find_first_of("/-.") == std::string::npos) return std::nullopt;
  return Fecha::Lee(t);
}

FrmFhOperativa::FrmFhOperativa() : Formulario("FrmFhOperativa") {
  SetCaption("Fecha Operativa");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Move(0, 0, 5640, 1455);

  AgregaElemento(TipoControl::Label, "LblTit", 8, 120, 420, 1900, 255)
      .SetCaption("Fecha Operativa")
      .SetFontBold(true);
  // The data field name is what ties this box to the rules: CajaFecha finds it by that name and
  // CampoValida ignores a control bound to anything else.
  AgregaElemento(TipoControl::TextBox, "txtFields", 0, 2100, 360, 1700, 315)
      .SetTag("fecha")
      .SetMaxLength(10)
      .SetDataField("FHOPERATIVA")
      .SetTipoContenido(Control::Contenido::Fecha);
  Agrega(TipoControl::CommandButton, "CmdSearch", 4020, 300, 1380, 435)
      .SetCaption("Continuar")
      .SetToolTipText("Continuar");
  Agrega(TipoControl::PictureBox, "SkinFramework1").SetVisible(false);

  // Both flags are cleared on each load, so an answer from an earlier showing cannot be taken for
  // a new one.
  Load = [this] {
    error_ = false;
    aceptado_ = false;
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gControles().AplicaEstiloFormulario(*this, false); });
    p([&] { Centra(); });
    // Filling the box also writes to the database when the proposed day has no row, because
    // UltimaFecha registers it.
    p([&] { CajaFecha().SetText(UltimaFecha().TextoFecha()); });
    p([&] { ModGlobalFormularios::AplicaSkin(*this); });
  };
  Control& caja = Ctrl("txtFields", 0);
  caja.KeyDown = [this, &caja](int& tecla, int) {
    // Only a confirming key triggers the check. The focus moves on after the rules have passed; a
    // refused date keeps the operator in the box.
    if (!gControles().EsTeclaConfirma(tecla)) return;
    CampoValida(caja);
    if (!error_) gControles().PasaFoco(tecla, *this);
  };
  caja.KeyPress = [&caja](int& caracter) { gControles().FiltraTecla(caja, caracter); };
  caja.LostFocus = [&caja] {
    caja.SetBackColor(color::Blanco);
    caja.SetForeColor(color::Negro);
  };
  Ctrl("CmdSearch").Click = [this] { CmdSearch_Click(); };
}

// The box is looked up by its bound field, not by a fixed index. The name is spelled here in
// another case than in the constructor, so the look-up has to ignore case.
Control& FrmFhOperativa::CajaFecha() {
  ArregloControles cajas = Arreglo("txtFields");
  return cajas(gControles().IndiceDataField("FhOperativa", cajas));
}

Fecha FrmFhOperativa::UltimaFecha() {
  DB_Dll& db = gDB();
  const Variant ultima = Primero(
      "select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'tkfc' or tc = "
      "'fp' or tc = 'fc') ");
  // The server's date stands in when no voucher gives one. SoloFecha drops the time, which the day
  // comparisons below depend on.
  Fecha dia = ComoFecha(ultima).value_or(ModGlobal::FechaHoraServidor()).SoloFecha();
  Recordset rs;
  // A closed day cannot be worked on, so the proposal moves on: last voucher on 10/03/2030 and
  // that day closed gives 11/03/2030.
  if (HayFila("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Literal(dia) + " AND CERRADA=1", rs))
    dia = dia.AgregaDias(1);
  // The same recordset serves the next query, so it is closed in between.
  db.CierraRecordset(rs);
  if (!HayFila("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Literal(dia), rs))
    db.EjecutaConsultaSQL("INSERT INTO V_MV_COMANDACAB (FECHA) VALUES(" + Literal(dia) + ")");
  db.CierraRecordset(rs);
  return dia;
}

// This sets error_ on a refusal but never clears it, so a caller must start with it false:
// CampoValida clears it beforehand and CmdSearch_Click after each refusal. Rules 1 and 2 refuse
// and return at once; rules 3 and 4 only show a message.
void FrmFhOperativa::ValidaFhOperativa() {
  const std::optional<Fecha> tipeada = LeeFecha(CajaFecha().Text());
  // No message here, since both callers in this form report an unreadable date themselves before
  // calling.
  if (!tipeada) {
    error_ = true;
    return;
  }
  const Fecha dia = tipeada->SoloFecha();

  // 1. Not on or before the last sales closing.
  const std::string cierre = ModGlobal::Cfg("CIERRETRAKOS");
  // A setting that does not read as a date switches this rule off. The closing day itself is
  // refused: with a closing on 15/03/2030, the first date that passes is 16/03/2030.
  if (const std::optional<Fecha> fechaCierre = LeeFecha(cierre);
      fechaCierre && dia <= *fechaCierre) {
    Prompt().MsgBox("La fecha operativa ingresada debe ser mayor al cierre de trakos: " + cierre,
                    msg::Information, "Aviso al Usuario");
    error_ = true;
    return;
  }

  // 2. Not a closed day.
  {
    Recordset rs;
    if (HayFila("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Literal(dia) + " AND CERRADA=1",
                rs)) {
      // The closing details are copied out first, so the recordset is already closed while the
      // message waits for the operator.
      const std::string usuario = gUtil().NuloATexto(rs("Usuario").Value());
      const std::string cuando = gUtil().NuloATexto(rs("FechaHora").Value());
      gDB().CierraRecordset(rs);
      Prompt().MsgBox(
          "La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\n"
          "Usuario: " +
              usuario + "\r\nFecha: " + cuando,
          msg::Critical, "Atención");
      error_ = true;
      return;
    }
    gDB().CierraRecordset(rs);
  }

  // 3. Warning: a later day while an earlier one is still open.
  const Fecha ahora = ModGlobal::FechaHoraServidor();
  // The typed day is left out of the search, because if it were open and the latest it would hide
  // an older one. With 10/03 and 12/03 open, typing 12/03 finds 10/03 and warns.
  const std::optional<Fecha> abierto = ComoFecha(
      Primero("Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or "
              "cerrada = 0) and fecha <> " +
              Literal(dia)));
  // With no other day open the server's today is the limit, so a future date brings the warning
  // and names today.
  const Fecha referencia = abierto.value_or(ahora).SoloFecha();
  if (dia > referencia)
    Prompt().MsgBox("Antes de abrir una nueva fecha operativa debe cerrar el dia " +
                        referencia.TextoFecha() + "!!!\r\n\r\n",
                    msg::Critical, "AVISO AL OPERADOR");

  // 4. Warning: the last closing is more than 24 hours old.
  const std::optional<Fecha> ultimoCierre =
      ComoFecha(Primero(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB"));
  // The count is of hour boundaries, so 08:59 to 09:00 the next day gives 25 and warns, while
  // 08:00 to 08:59 the next day gives 24 and does not. Without a recorded closing time there is no
  // warning.
  if (ultimoCierre && HorasCruzadas(*ultimoCierre, ahora) > 24)
    Prompt().MsgBox(
        " El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el "
        "cierre de caja \r\n\r\n Ultimo cierre: " +
            ultimoCierre->Texto() + "\r\n Dato Actual: " + ahora.Texto(),
        msg::Critical, "AVISO AL OPERADOR");
}

void FrmFhOperativa::CampoValida(Control& control) {
  error_ = false;
  Pasos p("CAMPO_VALIDA", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    // Error 340 is passed over without a message; other errors get their answer from the data
    // layer's report.
    if (e.Number == 340) return static_cast<int>(msg::Ignore);
    return static_cast<int>(gDB().TratamientoErrores(e, botones, rutina));
  });
  p([&] {
    if (!IgualesSinCaso(Recorta(control.DataField()), "FHOPERATIVA")) {
      // The return leaves only this lambda; Termina is what ends the run of steps.
      p.Termina();
      return;
    }
    if (!LeeFecha(control.Text())) {
      error_ = true;
      Prompt().MsgBox("La Fecha Ingresada no es válida!!!", msg::Critical, "Aviso al operador...");
      p.Termina();
      return;
    }
    ValidaFhOperativa();
  });
}

void FrmFhOperativa::CmdSearch_Click() {
  const std::optional<Fecha> fecha = LeeFecha(CajaFecha().Text());
  if (!fecha) {
    Prompt().MsgBox("FECHA INCORRECTA", msg::OKOnly, NombrePrograma());
    return;
  }
  ValidaFhOperativa();
  // The form stays open for another try. The flag is cleared here because ValidaFhOperativa would
  // otherwise leave the old refusal standing for the next date.
  if (error_) {
    error_ = false;
    return;
  }
  // The date and the flag are set before Hide, since hiding hands control back to the caller that
  // showed the form modally and reads them.
  gFechaOperativa = Variant(fecha->TextoFecha());
  aceptado_ = true;
  Hide();
}
