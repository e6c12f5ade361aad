// The per-user layout rows of TA_CONFIG_FORM; see mod_global_formularios.h.
//
// Key values are fitted (blank-padded or cut) to the columns' widths the
// same way when written and when looked up; every value reaches the SQL
// text through the data layer's quoting.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/ui_host.h"
#include "session/globales.h"
#include "session/mod_global_formularios.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// The keys of one row.
struct Fila {
  std::string tipo, nombre, propiedad, dataField, valor;
};

// Where the rows live and whose they are.
struct Claves {
  DB_Dll* db;
  std::string formulario, usuario;
};

Claves ClavesDe(DB_Dll& db, const std::string& usuario, const Formulario& form,
                std::string_view sufijo) {
  const bool compartida = texto_sesion::PosicionSinCaso(sufijo, "@") != std::string_view::npos;
  return {&db, form.Name() + std::string(sufijo), compartida ? std::string() : usuario};
}

std::string A(std::string_view texto, int ancho) {
  return DB_Dll::SQLValue(gUtil().AlineaIzquierda(texto, ancho));
}

bool EsTxtfieldsSinFila(const Control& c) {
  if (!c.EsElementoDeArreglo() || c.Index() != 0 || !IgualesSinCaso(c.Name(), "Txtfields"))
    return false;
  const std::string df = Recorta(c.DataField());
  return gUtil().EstaEnLista(Variant(df), {Variant("Codigo"), Variant("Cuenta")}) ||
         gUtil().EstaEnLista(Variant(Utf8Izquierda(df, 2)), {Variant("ID")});
}

// The rows a control saves, in order; `dataField` carries the value the
// last handled control leaves for the form's position rows.
std::vector<Fila> FilasDe(Control& c, std::string& dataField) {
  std::vector<Fila> filas;
  const std::string tipo = c.TypeName();
  const std::string indice = c.EsElementoDeArreglo() ? std::to_string(c.Index()) : std::string();
  switch (c.Tipo()) {
    case TipoControl::TextBox:
      dataField = c.DataField();
      if (!EsTxtfieldsSinFila(c)) filas.push_back({tipo, c.Name(), "Text", dataField, c.Text()});
      break;
    case TipoControl::CheckBox:
      dataField = indice.empty() ? c.DataField() : indice;
      filas.push_back({tipo, c.Name(), "Value", dataField, std::to_string(c.Value())});
      break;
    case TipoControl::OptionButton:
      dataField = indice.empty() ? c.Name() : indice;
      filas.push_back({tipo, c.Name(), "Value", dataField, c.Value() != 0 ? "Verdadero" : "Falso"});
      break;
    case TipoControl::ComboBox:
      dataField = c.DataField();
      filas.push_back({tipo, c.Name(), "ListIndex", dataField, std::to_string(c.ListIndex())});
      break;
    case TipoControl::ListView: {
      const auto& columnas = c.ColumnHeaders();
      for (const ColumnaLista& col : columnas)
        filas.push_back({tipo, c.Name(), "ColWidth", col.Text, std::to_string(col.Width)});
      for (const ColumnaLista& col : columnas)
        filas.push_back({tipo, c.Name(), "ColPosition", col.Text, std::to_string(col.Position)});
      if (!columnas.empty()) dataField = columnas.back().Text;
      break;
    }
    default:
      break;
  }
  return filas;
}

// The value of the first row with these keys; false when there is none.
bool BuscaValor(const Claves& ctx, const Fila& f, std::string& valor) {
  DB_Dll& db = *ctx.db;
  Recordset rs;
  db.AbrirRecordset(
      "SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = " + A(ctx.formulario, 100) +
          " AND USUARIO = " + A(ctx.usuario, 50) + " AND TIPOOBJETO = " + A(f.tipo, 50) +
          " AND NOMBRE=" + A(f.nombre, 50) + " AND DATAFIELD=" + A(f.dataField, 50) +
          " AND PROPIEDAD=" + A(f.propiedad, 50) + " order by id",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  bool hallado = false;
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    const Variant v = rs("Valor").Value();
    if (v.IsNull()) throw ErrorEjecucion(94, "Uso no válido de Null", "CargaConfigFormulario");
    valor = v.ComoTexto();
    hallado = true;
  }
  db.CierraRecordset(rs);
  return hallado;
}

int Numero(const std::string& texto) { return texto_sesion::EnteroLargo(texto); }

// The platform's conversion of a text to a yes/no value: the words for true
// and false, or a number (non-zero is true). Throws for anything else.
bool Booleano(const std::string& texto) {
  const std::string t = MayusculasUtf8(Recorta(texto));
  if (t == "VERDADERO" || t == "TRUE") return true;
  if (t == "FALSO" || t == "FALSE") return false;
  if (!t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-'))
    return texto_sesion::ValorNumerico(t) != 0;
  throw ErrorEjecucion(13, "No coinciden los tipos", "CargaConfigFormulario");
}

void RestauraControl(const Claves& ctx, Control& c, std::string& dataField) {
  std::vector<Fila> filas = FilasDe(c, dataField);
  std::string valor;
  switch (c.Tipo()) {
    case TipoControl::TextBox:
      if (!filas.empty() && BuscaValor(ctx, filas[0], valor)) c.SetText(Recorta(valor));
      break;
    case TipoControl::CheckBox:
      if (BuscaValor(ctx, filas[0], valor)) c.SetValue(Numero(valor));
      break;
    case TipoControl::OptionButton:
      if (BuscaValor(ctx, filas[0], valor)) c.SetValue(Booleano(valor) ? 1 : 0);
      break;
    case TipoControl::ComboBox:
      if (IgualesSinCaso(c.Name(), "CboPlantilla")) break;
      if (BuscaValor(ctx, filas[0], valor) && Numero(valor) > 0) c.SetListIndex(Numero(valor));
      break;
    case TipoControl::ListView: {
      // Each column finds its width and position by its header text.
      auto& columnas = c.ColumnHeaders();
      const size_t n = columnas.size();
      for (size_t i = 0; i < n; ++i) {
        if (BuscaValor(ctx, filas[i], valor)) columnas[i].Width = Numero(valor);
        if (BuscaValor(ctx, filas[n + i], valor)) columnas[i].Position = Numero(valor);
      }
      c.Refresh();
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ModGlobalFormularios::GuardaConfigFormulario(Formulario& form, std::string_view sufijo,
                                                  std::string_view soloControl) {
  GuardaConfigFormulario(gDB(), gUsuarioActual, form, sufijo, soloControl);
}

void ModGlobalFormularios::GuardaConfigFormulario(DB_Dll& db, const std::string& usuario,
                                                  Formulario& form, std::string_view sufijo,
                                                  std::string_view soloControl) {
  const Claves ctx = ClavesDe(db, usuario, form, sufijo);
  std::string borrar =
      "DELETE TA_CONFIG_FORM WHERE FORMULARIO = " + DB_Dll::SQLValue(ctx.formulario) +
      " AND USUARIO= " + DB_Dll::SQLValue(ctx.usuario);
  if (!soloControl.empty()) borrar += " and Nombre = " + DB_Dll::SQLValue(soloControl);
  try {
    db.EjecutaConsultaSQL(borrar);
  } catch (const ErrorEjecucion&) {
    return;
  }
  auto escribe = [&](const Fila& f) {
    if (!soloControl.empty() && !IgualesSinCaso(soloControl, f.nombre) &&
        !IgualesSinCaso(soloControl, f.tipo))
      return;
    try {
      db.EjecutaConsultaSQL(
          "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,"
          "VALOR) VALUES (" +
          A(ctx.formulario, 100) + "," + A(ctx.usuario, 50) + "," + A(f.tipo, 50) + "," +
          A(f.nombre, 50) + "," + A(f.propiedad, 50) + "," + A(f.dataField, 50) + "," +
          DB_Dll::SQLValue(f.valor) + ")");
    } catch (const ErrorEjecucion&) {
      // A failed row is passed over; the save goes on with the next one.
    }
  };
  std::string dataField;
  for (Control* c : form.Controles())
    for (const Fila& f : FilasDe(*c, dataField)) escribe(f);
  if (!sufijo.empty()) return;
  const std::pair<const char*, int> posicion[] = {{"Top", form.Top()},
                                                  {"Left", form.Left()},
                                                  {"Width", form.Width()},
                                                  {"Height", form.Height()}};
  for (const auto& [propiedad, valor] : posicion)
    escribe({form.Name(), form.Name(), propiedad, dataField, std::to_string(valor)});
}

void ModGlobalFormularios::CargaConfigFormulario(Formulario& form, std::string_view sufijo,
                                                 std::string_view soloControl) {
  CargaConfigFormulario(gDB(), gUsuarioActual, form, sufijo, soloControl);
}

void ModGlobalFormularios::CargaConfigFormulario(DB_Dll& db, const std::string& usuario,
                                                 Formulario& form, std::string_view sufijo,
                                                 std::string_view soloControl) {
  ProcedimientoVacio(form, sufijo);
  const Claves ctx = ClavesDe(db, usuario, form, sufijo);
  std::string dataField;
  for (Control* c : form.Controles()) {
    if (!soloControl.empty() && !IgualesSinCaso(soloControl, c->Name())) {
      // Not looked up; the control still leaves its data field for the position rows.
      FilasDe(*c, dataField);
      continue;
    }
    try {
      RestauraControl(ctx, *c, dataField);
    } catch (const ErrorEjecucion&) {
      // This control keeps its value; the load goes on with the next one.
    }
  }
  if (!sufijo.empty()) return;
  try {
    const bool conTamano = form.BorderStyle() != 1 && form.BorderStyle() != 3;
    UbicaFormulario(
        form,
        [&](const char* propiedad) -> std::optional<int> {
          std::string valor;
          if (!BuscaValor(ctx, {form.Name(), form.Name(), propiedad, dataField, {}}, valor))
            return std::nullopt;
          return Numero(valor);
        },
        conTamano, false);
  } catch (const ErrorEjecucion&) {
    // An error while placing the form ends the load.
  }
}
