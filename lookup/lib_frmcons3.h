// Lib_FrmCons3: the list look-up window of the whole system. It runs one
// query, shows its rows in a list with one column per field and a search
// box above every column, lets the operator find rows as they type, narrow
// the query (F5), sort, tick rows, adjust quantities, see similar articles
// and report a missing article (F12), and hands the chosen row (or the
// ticked rows) back to its caller, the look-up class Lib_ClsCons3.
//
// A model on the form runtime: the caller sets the public variables, shows
// it modally (Show(true) runs the load), reads ValorDevuelto, Valores and
// Cantidades after it hid itself, then unloads it. One window serves one
// look-up. The rows live in Lista() (ListaConsulta), which the window shows
// on its grid "ListView1"; the similar articles on the grid "MSFlexGrid1".
//
// Keys (the window previews them):
//   search box: typing finds the first row that begins with the text; F5
//     narrows the query by the text (LIKE); arrows and pages go to the list;
//   list: Enter or a double click accepts; Space ticks (with check boxes);
//     Shift+Insert asks a quantity, Insert adds one, Delete takes one away
//     (UsaCantidades); letters, digits and the keypad's digits and signs
//     type into the last search box; other keys (function keys included)
//     type nothing; Backspace returns to the search box;
//   window: F12 in an article look-up reports the selected article as
//     missing from stock; Escape cancels.
// Errors of the load are reported under "FORM_LOAD" (retry, ignore, leave);
// the list's keys under "ListView1_KeyDown"; the accept under "CmdAceptar_Click".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/recordset.h"
#include "lookup/lista_consulta.h"
#include "platform/forms/formulario.h"
#include "platform/variant.h"

class Grilla;
struct Servicios;

class Lib_FrmCons3 : public Formulario {
 public:
  Lib_FrmCons3();
  ~Lib_FrmCons3() override;

  // ---- Public variables (inputs set before showing, outputs read after).
  Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // stock colours (BGR); "" none
  std::string MuestraStock;                            // "SI": article rows coloured by stock level
  std::string sql;                                     // the query; blank: prepare the window only
  std::string CampoDevuelto;  // column of ValorDevuelto; decides pre-ticked rows
  std::optional<std::vector<std::string>> CmpsDevueltos;  // columns collected into Valores
  bool CheckBoxes = false;                         // rows carry check marks (several may be chosen)
  std::string gConnString;                         // kept, not used by the window
  Variant ValorDevuelto;                           // out: CampoDevuelto of the chosen row
  std::string FiltroInicial;                       // put into the first search box once filled
  std::string CampoBusqueda;                       // kept, not used by the window
  bool OrdenarPorLwv = false;                      // the list sorts its rows after loading
  std::optional<std::vector<Variant>> Valores;     // out; new and empty at every load
  std::optional<std::vector<Variant>> Cantidades;  // out; new and empty at every load
  bool UsaCantidades = false;                      // quantity keys of the list are active
  std::string ValoresDefault;            // rows whose CampoDevuelto occurs here start ticked;
                                         // "@10" widens the columns of other queries
  bool CfgUsaConsultaLIKE = false;       // F5 searches the text anywhere (blanks as wildcards)
  bool GrabarCfg = false;                // closing stores the column widths
  bool UsarUDBC = false;                 // run the query on gDBConsultas(); reset at unload
  Servicios* ServiciosSesion = nullptr;  // "Nuevo" of an article look-up opens its upkeep

  // ---- Public methods.
  // Lines the search boxes up with the columns and sizes the window.
  void CalcularAncho();
  // Adds one row per record of the open query (the arguments have no effect).
  void Leer(long Cdesde = 1, long Cuantas = 0);
  // The picture list holds `key` (without regard to case).
  bool existeEnImage(const std::string& key) const;
  // Builds the columns and search boxes from the open query's fields.
  void Encolumnar();
  // Index of the first row whose cell of column `Clave` (text for 0) begins
  // with `QueValor`; 0 when none.
  long Busqueda(long Clave, const std::string& QueValor) const;
  // Position (1-based) of the column captioned `Columna`; 0 when none.
  int IndiceColumna(const std::string& Columna) const;
  // Fills the similar-articles grid with the articles equivalent to `IdArticulo`.
  void CargaArticulosSimilares(const std::string& IdArticulo);
  void InicializaGridSimilares();
  // Shows the similar-articles grid of the selected article, or hides it.
  void TieneSimilares();

  // ---- What the operator does (also raised by the controls).
  void Acepta();                  // CmdAceptar, Enter, double click in the list
  void Cancela();                 // cmdCancelar, Escape
  void NuevaBusqueda();           // CmdNueva: back to the first query
  void Nuevo();                   // CmdNuevo: the maintenance program of the table
  void MarcaTodos();              // CmdTodos: inverts every check mark
  void ColumnClick(int columna);  // sorts by the column (1-based)
  void Narrowing(int caja);       // F5 in search box `caja`
  void EligeSimilar();            // double click or Enter on the similar articles
  void InformaFaltante();         // F12 in an article look-up
  void Desplaza(int valor);       // the horizontal scroll bar's value

  // ---- Model access for the screen and tests.
  ListaConsulta& Lista() { return lista_; }
  const ListaConsulta& Lista() const { return lista_; }
  Control& CmbSearch(int i) { return Ctrl("CmbSearch", i); }
  Grilla& ListView1();
  Grilla& MSFlexGrid1();
  // The keys of the article pictures loaded (ImageArticulos), with their files.
  const std::map<std::string, std::string>& ImageArticulos() const { return imagenes_; }
  // State the search and the widths use.
  const std::string& TablaConsulta() const { return mTablaConsulta; }
  const std::string& SqlOriginal() const { return mSqlOriginal; }
  bool EsConsultaArticulos() const { return mEsConsultaArticulos; }
  int IndiceBusqueda() const { return mIndiceBusqueda; }
  // The scroll bar's largest value (set by CalcularAncho).
  int MaximoDesplazamiento();
  // Makes the list show the model again (after changing Lista() directly).
  void MuestraLista();
  // The width, in twips, of a column of `letras` letters of the list's font.
  int AnchoTexto(int letras) const;

 private:
  // Widens the columns too narrow for their titles or the texts the rows show.
  void AnchoSegunFilas();
  void AlCargar();
  void AlDescargar(bool& cancelar);
  // The window's layout, run at every change of its size.
  void Redimensiona();
  // Maximised or normal, by the picture settings.
  void EstadoVentana();
  void LeeAnchosColumnas();
  void GrabaAnchosColumnas();
  std::string NivelStock();
  void Selecciona(int indice);
  void MuestraFila(int indice);
  void MuestraSeleccion();
  void TeclaLista(int& KeyCode, int Shift);
  void TeclaCaja(int caja, int& KeyCode, int Shift);
  void CambiaCaja(int caja);
  void PreparaCaja(Control& caja, int indice);
  void Cantidad(int paso, bool pregunta);
  std::string CeldaSeleccionada(const std::string& columna) const;

  ListaConsulta lista_;
  std::map<std::string, std::string> imagenes_;
  bool imagenesAdjuntas_ = false;  // the pictures are attached: a reload adds none
  Recordset mRsConsulta;
  bool mEsConsultaArticulos = false;
  bool mConImagen = false;
  std::string mCarpetaImagen;
  std::string mSqlActual, mSqlOriginal, mSqlCola, mTablaConsulta;
  int mIndiceBusqueda = 0;
  int mItemActual = 0;
  bool mostrando_ = false;  // the list is being copied onto the grid
};
