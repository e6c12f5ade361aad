// Lib_ClsCons3: the look-up object of the whole system (its one shared
// instance is gConsultas(), globales_consultas.h). A caller hands it a
// complete SELECT statement or the bare name of a table or view; the object
// turns a bare name into a statement (from the table's record in the mask
// file, or from the table's own columns), adds the caller's condition, the
// row limit (setting "TopConsArt", 1000 by default) and the search column,
// shows the list window Lib_FrmCons3 (or the tree window Lib_FrmCons3Tree)
// modally, and copies the operator's choice into its public variables. It
// never reads the chosen rows itself. Every look-up opens a fresh window.
//
//   Lib_ClsCons3& c = gConsultas();
//   c.CampoDevuelto = "IDARTICULO";
//   c.CmpsDevueltos.push_back("DESCRIPCION");
//   c.ConsultaSearch("V_MA_ARTICULOS", &c.CmpsDevueltos);
//   if (!c.ValorDevuelto.ComoTexto().empty()) ... c.Valores->at(0) ...
//
// Results: ValorDevuelto (blank: nothing chosen); Valores (with Checks, one
// value per ticked row; otherwise the CmpsDevueltos columns of the chosen
// row; nullopt after a cancel); Cantidades. A look-up that ends on the
// configuration message ("Debe configurar la consulta para esta tabla")
// hands back nothing chosen. Failing steps are skipped without a message,
// so the window alone reports what failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/mascara_consulta.h"
#include "platform/variant.h"

struct Servicios;

class Lib_ClsCons3 {
 public:
  // Reads the settings "Stk_Nivel1".."Stk_Nivel4", "MostrarStockenConsultas"
  // and "UsaConsultaLike" once, and the mask file path and connection text
  // that start-up left in gParametrosConsultas.
  Lib_ClsCons3();
  ~Lib_ClsCons3();
  Lib_ClsCons3(const Lib_ClsCons3&) = delete;
  Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

  // ---- Public variables, in the order callers know them.
  Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // stock colours of the list
  std::string MuestraStock;                            // "MostrarStockenConsultas"
  std::vector<std::string> CmpsDevueltos;  // names a caller adds and passes (emptied by the search)
  std::optional<std::vector<Variant>> Valores;     // result (see above)
  std::optional<std::vector<Variant>> Cantidades;  // result of a list look-up
  bool Checks = false;                             // input of one look-up: rows with check boxes
  Variant ValorDevuelto;                           // result: the chosen row's CampoDevuelto
  std::string gConnString;                         // connection text handed to the list window
  std::string gRutaMascaraConsultas;               // full path of the mask file
  bool gUsarMascarasConsultas = false;             // bare names go through the mask file first
  bool UsaCantidades = false;  // quantity keys of the list (never reset by the class)
  std::string CampoDevuelto;   // input of one look-up: the column to give back
  // The program's services (its article upkeep opens from "Nuevo" of an
  // article look-up); set once by the program, handed to every list window.
  Servicios* ServiciosSesion = nullptr;

  // ---- Methods.

  // The look-up. `sql`: a statement (any text holding "SELECT") or a bare
  // table name. `CmpsDevueltos`: names whose values the window collects
  // (emptied on return), or null. `Clave`: first text of the first search
  // box. `CampoBusqueda`: search column (may be filled in). `Where`: extra
  // condition, with or without WHERE (rewritten in place as " (...) ").
  // `SentenciaOpcional`: replaces the composition from columns of a table
  // without mask record. `TreeView`: the tree window instead of the list.
  // `ValoresDefault`: handed to the list window.
  void ConsultaSearch(std::string_view sql, std::vector<std::string>* CmpsDevueltos,
                      std::string_view Clave, std::string& CampoBusqueda, std::string& Where,
                      std::string_view SentenciaOpcional, bool TreeView,
                      std::string_view ValoresDefault);
  // The common call: no key, search column, condition or optional statement.
  void ConsultaSearch(std::string_view sql, std::vector<std::string>* CmpsDevueltos = nullptr,
                      bool TreeView = false);

  // The statement ConsultaSearch would show for these arguments (steps 1 to
  // 6; `Where` and `CampoBusqueda` are rewritten as by the search). nullopt
  // when the table's mask yields no search column (the configuration message
  // case; nothing is shown here).
  std::optional<std::string> ArmaSentencia(std::string_view sql, std::string& CampoBusqueda,
                                           std::string& Where, std::string_view SentenciaOpcional);

  // Lets the operator pick one of `Opc` in the list window titled `Titulo`;
  // the chosen text, or "" when cancelled or nothing was selected.
  std::string MenuOpciones(const std::string& Titulo, const std::vector<std::string>& Opc);
  // Lets the operator tick any of `Opc`, each beginning with a flag
  // character ("1" shown ticked). Always returns ""; the ticked texts (flag
  // removed) are left in Valores, nullopt when cancelled.
  std::string CheckOpciones(const std::string& Titulo, const std::vector<std::string>& Opc);
  // Lets the operator pick one line of the text file `QueArchivo`; "" when
  // cancelled or the file does not exist (which is told to the operator).
  std::string ConsultaDesdeArchivo(const std::string& Titulo, const std::string& QueArchivo,
                                   std::string_view Separador = {});

  // The row limit of compositions, as the statement writes it
  // ("TopConsArt": its leading number rounded, halves to even; 1000 when
  // that number is 0 or there is none).
  static std::string Limite();

 private:
  // Shared preparation of the option lists; returns the chosen value.
  Variant MuestraOpciones(const std::string& Titulo, const std::vector<std::string>& filas,
                          const std::vector<bool>* marcadas, bool checks);
  void TomaParametrosSesion();

  RegMascaraConsulta mascara_;  // the mask record last read
  bool usaConsultaLike_ = false;
};
