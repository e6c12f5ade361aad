// Lib_FrmCons3: search, keys, quantities, accept and cancel, missing-stock
// report and new record; see lib_frmcons3.h.
#include "data/db_dll.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/servicio_articulos.h"

using consultas::Contiene;
using consultas::Recorta;

namespace {

// The leading number of a quantity cell ("." the decimal point); 0 when none.
double NumeroInicial(const std::string& texto) {
  std::string_view s = texto;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // Takes an optional sign, digits and a single point, and stops at the first other character:
  // "12.50 kg" gives 12.5, "1.2.3" gives 1.2 and "3,5" gives 3.
  size_t n = 0;
  if (n < s.size() && (s[n] == '-' || s[n] == '+')) ++n;
  bool punto = false;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || (s[n] == '.' && !punto))) {
    if (s[n] == '.') punto = true;
    ++n;
  }
  // A lone sign or point passes the scan but makes stod throw, as does a number beyond the range
  // of double; both count as 0.
  try {
    return n ? std::stod(std::string(s.substr(0, n))) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Text of a quantity with the decimals of a mask such as "########0.00".
std::string TextoCantidad(double v, int decimales) {
  std::string mascara = "########0.";
  mascara.append(static_cast<size_t>(decimales), '0');
  // Formato may write a decimal comma. It is turned into a point because NumeroInicial would read
  // "12,50" back as 12.
  std::string t = Regional::Formato(v, mascara);
  for (char& c : t)
    if (c == ',') c = '.';
  return t;
}

}  // namespace

// Compares captions trimmed and without regard to case. When two columns share a caption, the
// first one is returned.
int Lib_FrmCons3::IndiceColumna(const std::string& Columna) const {
  const std::string buscada = Recorta(Columna);
  const auto& c = lista_.ColumnHeaders();
  for (size_t i = 0; i < c.size(); ++i)
    if (IgualesSinCaso(Recorta(c[i].Text), buscada)) return static_cast<int>(i) + 1;
  return 0;
}

long Lib_FrmCons3::Busqueda(long Clave, const std::string& QueValor) const {
  return lista_.Busca(static_cast<int>(Clave), QueValor);
}

// Selects the first row matching the box's text. When none matches, the current selection stays.
void Lib_FrmCons3::CambiaCaja(int caja) {
  Control* c = Busca("CmbSearch", caja);
  if (!c) return;
  const long fila = Busqueda(caja, Recorta(c->Text()));
  if (fila > 0) Selecciona(static_cast<int>(fila));
}

// Setting KeyCode to 0 marks the key as used; other keys pass unchanged to the box.
void Lib_FrmCons3::TeclaCaja(int caja, int& KeyCode, int Shift) {
  if (KeyCode == tecla::F5) {
    Narrowing(caja);
    KeyCode = 0;
    return;
  }
  // Arrows and pages only take the operator to the list: the row the
  // search selected stays selected.
  if (KeyCode == tecla::Down || KeyCode == tecla::Up || KeyCode == tecla::PageDown ||
      KeyCode == tecla::PageUp) {
    if (ListView1().PuedeRecibirFoco()) ListView1().SetFocus();
    KeyCode = 0;
  }
  (void)Shift;
}

// Splits the query before its grouping or ordering clause, puts the new condition in between and
// reloads. With field n and text "ab", "select * from t order by n" becomes "select * from t where
// n like 'ab%' order by n". The result is kept in sql, so the next narrowing adds to it with
// "and".
void Lib_FrmCons3::Narrowing(int caja) {
  Control* c = Busca("CmbSearch", caja);
  if (!c) return;
  mSqlCola.clear();
  std::string prefijo;
  const size_t orden = consultas::Busca(sql, "order by");
  if (orden != std::string::npos) {
    mSqlCola = sql.substr(orden);
    mSqlActual = sql.substr(0, orden);
  }
  // Runs after the ordering test and overrides it: the tail from "group by" runs to the end of the
  // query and so already includes a following "order by".
  const size_t grupo = consultas::Busca(sql, "group by");
  if (grupo != std::string::npos) {
    if (!Recorta(sql.substr(grupo)).empty()) mSqlCola = sql.substr(grupo);
    mSqlActual = sql.substr(0, grupo);
  }
  // Qualifies the field, which would be ambiguous if several joined tables had it. If both names
  // occur, the second test wins.
  if (Contiene(mSqlActual, "stk_ma_articulos.")) prefijo = "stk_ma_articulos.";
  if (Contiene(mSqlActual, "v_ma_articulos.")) prefijo = "v_ma_articulos.";
  const std::string union_ = Contiene(sql, "where") ? " and " : " where ";
  // The typed text is a value: it goes between quotes with its apostrophes doubled.
  std::string texto = c->Text();
  std::string patron;
  // In this mode "red box" searches for "%red%box%". In the other, the text must start the field
  // unless the operator types an asterisk: "*box" becomes "%box%".
  if (CfgUsaConsultaLIKE) {
    patron = "%" + gUtil().Reemplaza(texto, " ", "%") + "%";
  } else {
    texto = gUtil().Reemplaza(texto, "*", "%");
    c->SetText(texto);
    patron = texto + "%";
  }
  sql = mSqlActual + union_ + prefijo + c->DataField() + " like " + consultas::Q(patron) + " " +
        mSqlCola;
  c->SetText("");
  mSqlActual = sql;
  AlCargar();
}

void Lib_FrmCons3::NuevaBusqueda() {
  sql = mSqlOriginal;
  AlCargar();
  if (CmbSearch(0).PuedeRecibirFoco()) CmbSearch(0).SetFocus();
}

// The direction flips from the last one used, whichever column is clicked. FijaOrden gets the
// column counted from 0, so column 3 is passed as 2.
void Lib_FrmCons3::ColumnClick(int columna) {
  const int orden = lista_.SortOrder() == ListaConsulta::kAscendente ? ListaConsulta::kDescendente
                                                                     : ListaConsulta::kAscendente;
  lista_.FijaOrden(true, columna - 1, orden);
  MuestraLista();
}

// Works on the selected row or passes the character to the last search box. Errors from the
// quantity steps are reported through p.
void Lib_FrmCons3::TeclaLista(int& KeyCode, int Shift) {
  Pasos p("ListView1_KeyDown", ModGlobal::InformaError);
  const int seleccionado = lista_.SelectedItem();
  // Appends to the box's text, then moves the focus there, so that the following keys reach the
  // box directly.
  auto escribe = [&](int caracter) {
    Control* caja = Busca("CmbSearch", mIndiceBusqueda);
    if (!caja) return;
    std::string t = caja->Text();
    AgregaUtf8(t, static_cast<uint32_t>(caracter));
    caja->SetText(t);
    if (caja->PuedeRecibirFoco()) caja->SetFocus();
  };
  switch (KeyCode) {
    case tecla::Down:
    case tecla::Up:
    case tecla::PageDown:
    case tecla::PageUp: {
      const int paso = KeyCode == tecla::Down       ? 1
                       : KeyCode == tecla::Up       ? -1
                       : KeyCode == tecla::PageDown ? 15
                                                    : -15;
      // The upper limit is applied last, so an empty list gives 0 and selects nothing. With 40
      // rows, PageDown from 30 gives 45, cut to 40; PageUp from 5 gives -10, raised to 1.
      int nuevo = (seleccionado ? seleccionado : 0) + paso;
      if (nuevo < 1) nuevo = 1;
      if (nuevo > lista_.Count()) nuevo = lista_.Count();
      if (nuevo >= 1) Selecciona(nuevo);
      KeyCode = 0;
      return;
    }
    // With check boxes the key is used up even when no row is selected; without them it types a
    // blank into the search box.
    case tecla::Space:
      if (CheckBoxes) {
        if (seleccionado) {
          lista_.Item(seleccionado).Checked = !lista_.Item(seleccionado).Checked;
          MuestraFila(seleccionado);
        }
      } else {
        escribe(' ');
      }
      KeyCode = 0;
      return;
    // Only Insert alone or with Shift counts; combinations with other modifier keys do nothing.
    case tecla::Insert:
      if (UsaCantidades && (Shift == 0 || Shift == tecla::ShiftMask))
        p([&] { Cantidad(1, Shift == tecla::ShiftMask); });
      return;
    case tecla::Delete:
      if (UsaCantidades && Shift == 0) p([&] { Cantidad(-1, false); });
      return;
    case tecla::Back: {
      Control* caja = Busca("CmbSearch", mIndiceBusqueda);
      if (caja && caja->PuedeRecibirFoco()) caja->SetFocus();
      return;
    }
    default:
      break;
  }
  // Letters, digits and the keypad type into the last search box; function
  // keys and other keys type nothing. A letter or digit key types the
  // character of its key code whatever the shift state (letters in capitals).
  const bool letraODigito =
      (KeyCode >= '0' && KeyCode <= '9') || (KeyCode >= 'A' && KeyCode <= 'Z');
  // Codes 96 to 111 are the keypad's digits and signs. F1 is 112, so the range ends just before
  // the function keys.
  if (!letraODigito && !(KeyCode >= 96 && KeyCode <= 111)) return;
  const int caracter = letraODigito ? KeyCode : CaracterDeTecla(KeyCode, Shift);
  if (caracter == 0) return;
  escribe(caracter);
  KeyCode = 0;
}

// Needs a selected row and a column captioned "**Cantidad**"; otherwise it throws, and
// TeclaLista's guarded step reports the error. When pregunta is true, paso is not used.
void Lib_FrmCons3::Cantidad(int paso, bool pregunta) {
  const int columna = IndiceColumna("**Cantidad**");
  const int fila = lista_.SelectedItem();
  if (columna == 0 || fila == 0)
    throw ErrorEjecucion(35600, "El índice está fuera de los límites", "ListView");
  FilaConsulta& f = lista_.Item(fila);
  const std::string actual = lista_.Celda(fila, columna);
  if (pregunta) {
    std::string respuesta =
        Prompt().InputBox("Ingrese la Cantidad del Articulo...", "Carga de Datos", actual);
    // An answer that doesn't begin with a number is stored as 0, and the row is ticked whatever
    // the answer.
    if (NumeroInicial(respuesta) == 0) respuesta = "0";
    lista_.FijaCelda(fila, columna, TextoCantidad(NumeroInicial(respuesta), 2));
    f.Checked = true;
  } else {
    // Adding one to "2.00" gives 3 and ticks the row. Taking one from "1.0" gives 0, which unticks
    // it and writes "0.00"; a result below zero ends the same way. Taking one from 3 leaves the
    // tick as it was.
    const double nuevo = NumeroInicial(actual) + paso;
    lista_.FijaCelda(fila, columna, TextoCantidad(nuevo, 1));
    if (paso > 0) {
      f.Checked = true;
    } else if (!(nuevo > 0)) {
      f.Checked = false;
      lista_.FijaCelda(fila, columna, "0.00");
    }
  }
  MuestraFila(fila);
}

// Gives an empty text when the column doesn't exist or no row is selected, so callers need no
// check of their own.
std::string Lib_FrmCons3::CeldaSeleccionada(const std::string& columna) const {
  const int k = IndiceColumna(columna);
  if (k == 0 || lista_.SelectedItem() == 0) return {};
  return lista_.Celda(lista_.SelectedItem(), k);
}

// Returns the ticked rows through Valores, or the selected row through ValorDevuelto and, if asked
// for, Valores. The window hides only if the guarded step succeeded; after an error it stays open.
void Lib_FrmCons3::Acepta() {
  Pasos p("CmdAceptar_Click", ModGlobal::InformaError);
  if (CheckBoxes) {
    // A blank CampoDevuelto falls back to the first column's caption. If no column has the name,
    // each ticked row still adds an empty value, so the number of values matches the ticks.
    p([&] {
      if (CampoDevuelto.empty() && !lista_.ColumnHeaders().empty())
        CampoDevuelto = lista_.ColumnHeaders()[0].Text;
      const int k = IndiceColumna(CampoDevuelto);
      if (!Valores) Valores.emplace();
      for (int i = 1; i <= lista_.Count(); ++i)
        if (lista_.Item(i).Checked)
          Valores->push_back(Variant(k ? lista_.Celda(i, k) : std::string()));
    });
    if (p) Hide();
    return;
  }
  // With nothing selected the window closes and leaves ValorDevuelto and Valores as they were.
  if (lista_.SelectedItem() == 0) {
    Hide();
    return;
  }
  p([&] {
    Variant ultimo = std::string();
    if (CmpsDevueltos) {
      if (!Valores) Valores.emplace();
      for (const std::string& nombre : *CmpsDevueltos) {
        // A name no column bears keeps its place with an empty value.
        ultimo = Variant(CeldaSeleccionada(nombre));
        Valores->push_back(ultimo);
      }
    }
    // CampoDevuelto decides the single result. If it is blank, the last name in CmpsDevueltos
    // does: for "a" and "b", ValorDevuelto is the cell of "b". With neither, it is an empty text.
    if (!Recorta(CampoDevuelto).empty()) ultimo = Variant(CeldaSeleccionada(CampoDevuelto));
    ValorDevuelto = ultimo;
  });
  if (p) Hide();
}

// Valores is left without a vector, whereas accepting with check boxes and no ticks leaves an
// empty one.
void Lib_FrmCons3::Cancela() {
  ValorDevuelto = std::string();
  CmpsDevueltos.reset();
  Valores.reset();
  Hide();
}

void Lib_FrmCons3::MarcaTodos() {
  for (int i = 1; i <= lista_.Count(); ++i) lista_.Item(i).Checked = !lista_.Item(i).Checked;
  MuestraLista();
}

// The container moves against the bar: a value of 500 puts its left edge at -500, revealing what
// lies further right.
void Lib_FrmCons3::Desplaza(int valor) {
  Control& c = Ctrl("picFields");
  c.Move(-valor, c.Top());
}

// Reads the code and description by column caption, so a query lacking either column gives an
// empty text for it. Nothing is written unless the operator answers yes.
void Lib_FrmCons3::InformaFaltante() {
  if (lista_.SelectedItem() == 0) return;
  const std::string codigo = Recorta(CeldaSeleccionada("idarticulo"));
  const std::string descripcion = Recorta(CeldaSeleccionada("Descripcion"));
  if (Prompt().MsgBox("Desea informar el articulo " + codigo + " " + descripcion + "\r\n" +
                          "como un faltante de stock?",
                      msg::YesNo | msg::Question, "Atención!") != msg::Yes)
    return;
  // The values go through the quoting helpers because an apostrophe in a description would
  // otherwise end its literal early.
  std::string sentencia =
      "INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(" +
      consultas::Q(Fecha::Ahora().TextoFechaHora()) + "," + consultas::QCodigo(codigo, 25) + "," +
      consultas::Q(descripcion) + "," + consultas::Q(gDB().gUsuario) + ")";
  gDB().EjecutaConsultaSQL(sentencia);
}

void Lib_FrmCons3::Nuevo() {
  // Only a plain table name picks the program or reaches its command line:
  // a statement handed over whole would start the table program with SQL.
  const std::string tabla =
      consultas::TablaDeSentencia(mSqlOriginal.empty() ? mTablaConsulta : mSqlOriginal);
  if (tabla.empty()) {
    Prompt().MsgBox("Opcion no Implementada!\rComuniquese con su proveedor de sistemas",
                    msg::Critical, "Atención");
    return;
  }
  // By default the table program gets the table's name. Customers and suppliers share one program,
  // told apart by "1" and "0"; the other named tables start theirs without a parameter.
  std::string programa = "pdv-tablas", parametro = tabla;
  if (IgualesSinCaso(tabla, "VT_CLIENTES")) {
    programa = "pdv-cuentas";
    parametro = "1";
  } else if (IgualesSinCaso(tabla, "VT_PROVEEDORES")) {
    programa = "pdv-cuentas";
    parametro = "0";
  } else if (IgualesSinCaso(tabla, "V_TA_Tecnicos")) {
    programa = "pdv-tecnicos";
    parametro.clear();
  } else if (IgualesSinCaso(tabla, "V_TA_VENDEDORES")) {
    programa = "pdv-vendedores";
    parametro.clear();
  } else if (IgualesSinCaso(tabla, "V_MA_ARTICULOS") || IgualesSinCaso(tabla, "VT_MA_ARTICULOS")) {
    // The article upkeep form of this program, through the session's
    // services; without them the sibling program as before.
    if (ServiciosSesion != nullptr && ServiciosSesion->articulos != nullptr) {
      // A saved article's code goes into FiltroInicial, to be used when the list is next filled;
      // no reload happens here. The return applies even if nothing was saved, so the sibling
      // program isn't started as well.
      std::string grabado;
      if (ServiciosSesion->articulos->AltaArticulo("", grabado) && !grabado.empty())
        FiltroInicial = grabado;
      return;
    }
    programa = "pdv-articulos";
    parametro.clear();
  }
  int32_t tarea = 0;
  ModGlobal::MenuExes(programa, parametro, tarea);
}
