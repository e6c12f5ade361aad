// The look-up object; see lib_clscons3.h.
#include "lookup/lib_clscons3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Contiene;
using consultas::Recorta;

namespace {

// The leading number of a text, as Val reads it: blanks are
// ignored and reading stops at the first character that cannot go on.
double NumeroInicial(std::string_view s) {
  // Collects only the characters a plain decimal may hold. A sign counts only in first place and a
  // second point ends the number, so "1 500 rows" gives 1500, "5-3" gives 5 and "1e5" gives 1.
  std::string n;
  bool punto = false, digitos = false;
  for (char c : s) {
    if (c == ' ' || c == '\t') continue;
    if ((c == '-' || c == '+') && n.empty()) {
      n += c;
    } else if (c >= '0' && c <= '9') {
      n += c;
      digitos = true;
    } else if (c == '.' && !punto) {
      n += c;
      punto = true;
    } else {
      break;
    }
  }
  // A lone sign or point has no digit to convert and counts as 0, as does a number too large for a
  // double, for which stod throws. Limite turns that 0 into its default.
  if (!digitos) return 0;
  try {
    return std::stod(n);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

Lib_ClsCons3::Lib_ClsCons3() {
  MuestraStock = ModGlobal::Cfg("MostrarStockenConsultas");
  if (Recorta(MuestraStock).empty()) MuestraStock.clear();
  Variant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
  // A level without a setting becomes the number 0, while a configured one stays text as stored.
  // ConsultaSearch copies the four levels into each list window.
  for (int i = 0; i < 4; ++i) {
    const std::string v = ModGlobal::Cfg("Stk_Nivel" + std::to_string(i + 1));
    *niveles[i] = v.empty() ? Variant(0) : Variant(v);
  }
  usaConsultaLike_ = IgualesSinCaso(ModGlobal::Cfg("UsaConsultaLike"), "SI");
  // Starts as an existing but empty list, because nullopt is the mark of a cancelled look-up.
  Valores.emplace();
  TomaParametrosSesion();
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

// Fills in only what is still empty, so a value already set on the object wins over the session's.
// It runs again for each statement built, which picks up parameters that arrived after
// construction. The mask path and its flag are copied as a pair: while the path is empty, the
// session's flag replaces the object's.
void Lib_ClsCons3::TomaParametrosSesion() {
  if (gConnString.empty()) gConnString = gParametrosConsultas.gConnString;
  if (gRutaMascaraConsultas.empty()) {
    gRutaMascaraConsultas = gParametrosConsultas.gRutaMascaraConsultas;
    gUsarMascarasConsultas = gParametrosConsultas.gUsarMascarasConsultas;
  }
}

std::string Lib_ClsCons3::Limite() {
  const double n = NumeroInicial(ModGlobal::Cfg("TopConsArt"));
  if (n == 0) return "1000";
  // Written whole in decimal whatever its size (no exponent, no "-0"), so
  // the statement carries the number the setting holds.
  char texto[400];
  // The largest double has 309 digits before the point, so 400 bytes hold any finite value with
  // its sign and terminator.
  std::snprintf(texto, sizeof texto, "%.0f", std::nearbyint(n) + 0.0);
  return texto;
}

std::optional<std::string> Lib_ClsCons3::ArmaSentencia(std::string_view sqlEntrada,
                                                       std::string& CampoBusqueda,
                                                       std::string& Where,
                                                       std::string_view SentenciaOpcional) {
  TomaParametrosSesion();
  std::string sql(sqlEntrada);
  // 1. The caller's condition in parentheses.
  if (Recorta(Where).size() > 1 && (Where.empty() || Where.front() != '('))
    Where = " (" + Where + ") ";
  // 2. The row limit.
  const std::string limite = Limite();
  // This test picks the branch. A text holding SELECT keeps its own shape and gets no TOP; a bare
  // name goes to the mask record if masks are in use, and otherwise to the composition from
  // columns.
  const bool esSentencia = Contiene(sql, "SELECT");
  bool componerDeColumnas = false;
  if (!esSentencia && gUsarMascarasConsultas) {
    // 4. Mask branch. Without the mask file the name is composed from its
    // columns as a table without a mask: handed over bare, the database
    // would take it for a procedure to run.
    const std::optional<RegMascaraConsulta> r =
        ModGlobal::ExisteArchivo(gRutaMascaraConsultas)
            ? RegMascaraConsulta::Busca(gRutaMascaraConsultas, sql)
            : std::nullopt;
    // Empty both when the mask file does not exist and when it has no record for this table.
    if (!r) {
      componerDeColumnas = true;
    } else {
      mascara_ = *r;
      std::string tabla = r->TablaLimpia();
      // The record separates its columns with bars, possibly with one at either end:
      // "|CODIGO|NOMBRE|" becomes ",CODIGO,NOMBRE," and, after trimming one comma at each end,
      // "CODIGO,NOMBRE".
      std::string columnas = Recorta(gUtil().Reemplaza(r->Campos, "|", ","));
      if (!columnas.empty() && columnas.front() == ',') columnas.erase(0, 1);
      if (!columnas.empty() && columnas.back() == ',') columnas.pop_back();
      if (Recorta(columnas).empty()) columnas = "*";
      // Without a search column from the caller the first listed one serves, CODIGO for
      // "CODIGO,NOMBRE". A list without a comma, such as "*", yields nullopt, which ConsultaSearch
      // turns into the configuration message.
      if (CampoBusqueda.empty()) {
        const size_t coma = columnas.find(',');
        if (coma == std::string::npos) return std::nullopt;
        CampoBusqueda = columnas.substr(0, coma);
      }
      // The mask's own filter takes precedence: the caller's condition is used only when the mask
      // has none, and the two are not combined.
      std::string condicion = r->FiltroLimpio();
      if (Recorta(condicion).empty() && !Recorta(Where).empty()) condicion = Where;
      // These tables get a default condition only if neither the mask nor the caller supplied one,
      // so any other filter must itself exclude rows that are closed or suspended.
      if (IgualesSinCaso(tabla, "VT_PROVEEDORES") || IgualesSinCaso(tabla, "VT_CLIENTES")) {
        if (Recorta(condicion).empty()) condicion = "Dada_De_Baja = 0";
      } else if (IgualesSinCaso(tabla, "V_MA_ARTICULOS")) {
        tabla = "VT_MA_ARTICULOS";
        if (Recorta(condicion).empty()) condicion = "SUSPENDIDO = 0";
      }
      const std::string donde = Recorta(condicion).empty() ? "" : " WHERE ";
      if (!CampoBusqueda.empty())
        return "SELECT TOP " + limite + " " + columnas + " FROM " + tabla + "  with(nolock) " +
               donde + condicion + " ORDER BY " + CampoBusqueda;
      return "SELECT TOP " + limite + " " + columnas + " FROM " + tabla + " with(nolock) " + donde +
             condicion;
    }
  } else if (!esSentencia) {
    componerDeColumnas = true;
  }
  if (!componerDeColumnas) {
    // 5. Statement branch.
    if (Contiene(sql, "V_MA_ARTICULOS"))
      sql = gUtil().ReemplazaMarca(sql, "V_MA_ARTICULOS", "VT_MA_ARTICULOS");
    // Where is the caller's string and changes in place: "A = 1" was wrapped above as " (A = 1) "
    // and is now appended, and handed back, as " WHERE  (A = 1) ".
    if (!Recorta(Where).empty()) {
      if (!Contiene(Where, "WHERE")) Where = " WHERE " + Where;
      sql += Where;
    }
    return sql;
  }
  // 6. Composition from the table's columns.
  if (!SentenciaOpcional.empty()) return std::string(SentenciaOpcional);
  std::string columnas;
  // This table has a fixed column list and needs no trip to the database. The closing comma
  // matches the lists built below, since the last character is removed for both.
  if (IgualesSinCaso(Recorta(sql), "V_TA_DEPOSITO")) {
    columnas = "Descripcion,IdDeposito,UnidadNegocio,";
    CampoBusqueda = "IDDEPOSITO";
  } else {
    // For these two tables the identifier and time stamp columns stay in the list and can become
    // the search column; for other tables they are left out.
    const bool conIdentificador = IgualesSinCaso(Recorta(sql), "v_mv_mutuales") ||
                                  IgualesSinCaso(Recorta(sql), "V_MV_TROPA_STOCK");
    Recordset rs;
    // Reads a single row because only the field names matter. If the recordset does not open, the
    // column list stays empty and " * " takes its place.
    consultas::Abre("select top 1 * from " + sql, rs);
    if (rs.State() == ad::StateOpen) {
      // The first column kept is the provisional search column, and a descriptive one replaces it,
      // the last such field winning. With ID, CODIGO, DESCRIPCION and SALDO on an ordinary table,
      // the list is "CODIGO,DESCRIPCION,SALDO," and the search column DESCRIPCION. A search column
      // passed by the caller is overwritten.
      for (long i = 0; i < rs.FieldCount(); ++i) {
        const std::string nombre = rs.Fields(i).Name();
        if (IgualesSinCaso(nombre, "ID") || IgualesSinCaso(nombre, "FECHAHORA_MODIFICACION") ||
            IgualesSinCaso(nombre, "FECHAHORA_GRABACION")) {
          if (conIdentificador) {
            columnas += nombre + ",";
            CampoBusqueda = nombre;
          }
        } else if (IgualesSinCaso(nombre, "DESCRIPCION") || IgualesSinCaso(nombre, "NOMBRE") ||
                   IgualesSinCaso(nombre, "DETALLE")) {
          columnas += nombre + ",";
          CampoBusqueda = nombre;
        } else {
          if (columnas.empty()) CampoBusqueda = nombre;
          columnas += nombre + ",";
        }
      }
      gDB().CierraRecordset(rs);
    }
  }
  if (Recorta(columnas).empty())
    columnas = " * ";
  else
    columnas.pop_back();
  const std::string condicion = " " + Where;
  return "SELECT TOP " + limite + " " + columnas + " FROM " + sql +
         (Recorta(condicion).empty() ? "" : " WHERE ") + condicion + " ORDER BY " + CampoBusqueda;
}

void Lib_ClsCons3::ConsultaSearch(std::string_view sql, std::vector<std::string>* CmpsDevueltosArg,
                                  bool TreeView) {
  // Local strings take the rewritten search column and condition, which are dropped on return.
  std::string campo, where;
  ConsultaSearch(sql, CmpsDevueltosArg, {}, campo, where, {}, TreeView, {});
}

void Lib_ClsCons3::ConsultaSearch(std::string_view sqlEntrada,
                                  std::vector<std::string>* CmpsDevueltosArg,
                                  std::string_view Clave, std::string& CampoBusqueda,
                                  std::string& Where, std::string_view SentenciaOpcional,
                                  bool TreeView, std::string_view ValoresDefault) {
  // A statement that cannot be built (an unreadable mask file, a setting
  // that fails) is reported and nothing is shown: the caller's bare text
  // would run without the mask's filter, the caller's condition or the row
  // limit.
  std::optional<std::string> sentencia;
  Pasos p("ConsultaSearch");
  if (!p([&] { sentencia = ArmaSentencia(sqlEntrada, CampoBusqueda, Where, SentenciaOpcional); })) {
    ValorDevuelto = std::string();
    Valores.reset();
    return;
  }
  if (!sentencia) {
    // A mask without a search column: nothing is shown and nothing chosen.
    Prompt().MsgBox("Debe configurar la consulta para esta tabla", msg::Information,
                    "Aviso al operador");
    ValorDevuelto = std::string();
    Valores.reset();
    return;
  }
  if (TreeView) {
    auto ventana = std::make_unique<Lib_FrmCons3Tree>();
    ventana->sql = *sentencia;
    ventana->CampoDevuelto = CampoDevuelto;
    ventana->CheckBoxes = Checks;
    // Cleared before the window opens, so values of an earlier look-up cannot pass for this one's.
    Valores.reset();
    ventana->Show(true);
    ValorDevuelto = ventana->ValorDevuelto;
    Valores = ventana->Valores;
    Checks = false;
    ventana->Descarga();
  } else {
    auto ventana = std::make_unique<Lib_FrmCons3>();
    ventana->StkNivel1 = StkNivel1;
    ventana->StkNivel2 = StkNivel2;
    ventana->StkNivel3 = StkNivel3;
    ventana->StkNivel4 = StkNivel4;
    ventana->MuestraStock = MuestraStock;
    ventana->CfgUsaConsultaLIKE = usaConsultaLike_;
    // The list sorts itself only when the statement sets no order; otherwise the database's order
    // would be lost.
    ventana->OrdenarPorLwv = !Contiene(*sentencia, "ORDER BY");
    ventana->FiltroInicial = std::string(Clave);
    ventana->CampoBusqueda = CampoBusqueda;
    ventana->ServiciosSesion = ServiciosSesion;
    // Last resort for the connection text, after the object's own value and the session
    // parameters; once taken it stays on the object.
    if (gConnString.empty()) gConnString = gDB().gConnString;
    ventana->sql = *sentencia;
    ventana->gConnString = gConnString;
    ventana->CampoDevuelto = CampoDevuelto;
    ventana->CheckBoxes = Checks;
    ventana->UsaCantidades = UsaCantidades;
    ventana->ValoresDefault = std::string(ValoresDefault);
    Valores.reset();
    Cantidades.reset();
    if (CmpsDevueltosArg) ventana->CmpsDevueltos = *CmpsDevueltosArg;
    // Loading ahead of Show lets the ticks be cleared before the operator sees the rows, so all
    // start unticked. The box marks are part of the cell text, hence the redraw. Rows count from
    // 1.
    if (Checks) {
      ventana->Carga();
      for (int i = 1; i <= ventana->Lista().Count(); ++i) ventana->Lista().Item(i).Checked = false;
      ventana->MuestraLista();
    }
    ventana->Show(true);
    Checks = false;
    // The results are copied out once the modal window returns and before it is emptied and
    // unloaded.
    Valores = ventana->Valores;
    Cantidades = ventana->Cantidades;
    ValorDevuelto = ventana->ValorDevuelto;
    ventana->CampoDevuelto.clear();
    ventana->Valores.reset();
    ventana->Cantidades.reset();
    ventana->Descarga();
  }
  // 9. End of every look-up that showed a window.
  CampoDevuelto.clear();
  // Callers often pass the object's own CmpsDevueltos, so the names must be added again before
  // each look-up.
  if (CmpsDevueltosArg) CmpsDevueltosArg->clear();
}

Variant Lib_ClsCons3::MuestraOpciones(const std::string& Titulo,
                                      const std::vector<std::string>& filas,
                                      const std::vector<bool>* marcadas, bool checks) {
  auto ventana = std::make_unique<Lib_FrmCons3>();
  // Must come before the rows are added, because loading empties the list. With no statement set,
  // the load stops there and runs no query.
  ventana->Carga();
  ventana->SetCaption(Titulo);
  ventana->Ctrl("CmdNueva").SetVisible(false);
  ventana->OrdenarPorLwv = true;
  ventana->sql.clear();
  ventana->gConnString.clear();
  ventana->CampoDevuelto = Titulo;
  ventana->CheckBoxes = checks;
  ListaConsulta& lista = ventana->Lista();
  lista.CheckBoxes = checks;
  lista.QuitaColumnas();
  const int anchoLista = ventana->ListView1().Width();
  ventana->CmbSearch(0).SetWidth(anchoLista);
  lista.AgregaColumna(Titulo, anchoLista);
  size_t largo = Utf8Largo(Titulo);
  for (size_t i = 0; i < filas.size(); ++i) {
    FilaConsulta f;
    f.Text = filas[i];
    // Indexed without a bounds check: marcadas needs an entry for each row, which CheckOpciones
    // ensures by filling both vectors in one pass.
    if (marcadas) f.Checked = (*marcadas)[i];
    largo = std::max(largo, Utf8Largo(filas[i]) + (marcadas ? 1 : 0));
    lista.Agrega(std::move(f));
  }
  ventana->MuestraLista();
  const int pantalla = Host().AnchoPantalla();
  // Allows 120 units per letter of the longest text, title included: 30 letters give 3600, limited
  // to the screen's width.
  const int ancho = static_cast<int>(largo) * 120;
  ventana->Move(ventana->Left(), ventana->Top(), ancho < pantalla ? ancho : pantalla);
  ventana->Refresh();
  ventana->Show(true);
  Variant elegido = ventana->ValorDevuelto;
  // A plain menu leaves the Valores of an earlier look-up untouched.
  if (checks) Valores = ventana->Valores;
  ventana->Descarga();
  return elegido;
}

std::string Lib_ClsCons3::MenuOpciones(const std::string& Titulo,
                                       const std::vector<std::string>& Opc) {
  return MuestraOpciones(Titulo, Opc, nullptr, false).ComoTexto();
}

std::string Lib_ClsCons3::CheckOpciones(const std::string& Titulo,
                                        const std::vector<std::string>& Opc) {
  std::vector<std::string> textos;
  std::vector<bool> marcadas;
  for (const std::string& o : Opc) {
    // "1Caja" becomes a ticked row "Caja" and "0Banco" an unticked "Banco"; an empty option stays
    // as an empty, unticked row.
    marcadas.push_back(!o.empty() && o[0] == '1');
    textos.push_back(o.empty() ? std::string() : o.substr(1));
  }
  MuestraOpciones(Titulo, textos, &marcadas, true);
  return {};
}

std::string Lib_ClsCons3::ConsultaDesdeArchivo(const std::string& Titulo,
                                               const std::string& QueArchivo, std::string_view) {
  if (!ModGlobal::ExisteArchivo(QueArchivo)) {
    Prompt().MsgBox("No existe el archivo " + QueArchivo + " que desea consultar consulta ",
                    msg::OKOnly);
    return {};
  }
  std::vector<std::string> lineas;
  std::ifstream f(BuscaSinCaso(QueArchivo), std::ios::binary);
  std::string linea;
  while (std::getline(f, linea)) {
    // The file is read in binary, so the carriage return of CR LF endings is removed here;
    // otherwise it would end up in the chosen text. Blank lines remain as rows.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    lineas.push_back(Utf8Reparado(linea));
  }
  return MuestraOpciones(Titulo, lineas, nullptr, false).ComoTexto();
}
