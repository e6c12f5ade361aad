// ModGlobalFormularios: the services of the global module that work on
// forms: the common look of a form (icon and toolbar style, window skin),
// the sales screen's status bar, and the two ways a form remembers how the
// operator left it:
//
//  - the form values file "<form><suffix>.PRM" in the temporary folder:
//    records of 281 bytes (control name 25, value 254, CR LF) in
//    Windows-1252, one per text box, check box, option button and combo box,
//    then the form's "Top", "Left", "Width" and "Height" (twips) when the
//    suffix is empty. It belongs to the computer's account, not to the
//    signed-in operator;
//  - the per-user layout rows of TA_CONFIG_FORM (form + suffix, user, type,
//    name, property, data field, value): the same controls plus list views
//    (column widths and positions) and the form's position. A suffix holding
//    "@" stores rows shared by every user (empty USUARIO).
//
// Members are static and run on the user-interface thread. None reports an
// error to the operator: the look and the status bar skip a failing step;
// the file operations stop at the first error (controls restored before it
// keep their values); the table operations skip what fails as documented on
// each member.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Control;
class DB_Dll;
class Formulario;

class ModGlobalFormularios {
 public:
  // ---- Look and status bar.

  // The program's version as "major.minor.revision" ("0.0.0" until the
  // program sets it at start).
  static std::string VersionPrograma();
  static void FijaVersionPrograma(int mayor, int menor, int revision);

  // The common look of a form: the window icon, the program's own icon
  // "ICONPELVARO" or, when the program does not carry it, the file
  // "pelvaro.ico" of the current folder when there is one; then the style
  // `gFlatToolbars` on its command and tool bars "Kivbar1", "TBarRep1" and
  // "Util0011" (those it has; not on a form named "FrmMDI"), then pending
  // window events run once.
  static void AplicaIconoYEstilo(Formulario& form);
  // The window skin chosen for this computer's user and database: the key
  // "Styles" of section SeccionSkin() of the settings file (default "4"),
  // its leading number. The skin's path and second argument (RutaSkin) are
  // handed to the form's skin control "SkinFramework1", when it has one, as
  // its Tag "<path>|<argument>"; the Qt renderer draws every form in the
  // desktop's own style, so the skin changes nothing else.
  static void AplicaSkin(Formulario& form);
  // The section of the skin setting: the user name in capitals, "_", the
  // main connection's database name in capitals, "Styles".
  static std::string SeccionSkin();
  // Skin `numero`: the path relative to the program folder and the second
  // argument of the load (1 to 4 as the system names them, any other the
  // "Office2007" skin).
  static void RutaSkin(int numero, std::string& ruta, std::string& argumento);

  // Writes `mensaje` into the panel "MENSAJE" of the status bar `barra` and,
  // while its panel "SERVER" is empty, fills "SERVER" ("Srv: " server),
  // "USUARIO" ("Uid: " database user), "BASEDEDATOS" ("Db: " database),
  // "CAJA" (till and its description) and "VERSION" ("V." version) with
  // their tool tips. An empty gCaja becomes "1"; a till without a row in
  // V_TA_Cajas is created as "CAJA <till>". To refill the panels, empty
  // "SERVER" first. Panels the bar lacks are left out.
  static void ActualizaBarraEstado(Control& barra, std::string_view mensaje);

  // ---- The form values file.

  static constexpr int kLargoRegistro = 281;
  static constexpr int kLargoNombre = 25;
  static constexpr int kLargoValor = 254;

  // The path of the file of `form` and `sufijo`.
  static std::string ArchivoValoresFormulario(const Formulario& form, std::string_view sufijo);
  // Rewrites the file whole with the form's controls and, with an empty
  // suffix, its position and size. The file is written readable by its
  // owner only and never through a link: a name already taken by a link or
  // by a file of another user is left alone and nothing is saved.
  static void GuardaValoresFormulario(Formulario& form, std::string_view sufijo);
  // Restores the controls found in the file (all, or only `soloControl`) and,
  // with an empty suffix, the position, and the size unless the form is a
  // fixed dialog (BorderStyle 3); then keeps the form on the screen. A
  // missing file is created empty and only the screen corrections apply.
  static void RestauraValoresFormulario(Formulario& form, std::string_view sufijo,
                                        std::string_view soloControl = {});
  // Called first by both restores; does nothing.
  static void ProcedimientoVacio(Formulario& form, std::string_view texto) {}

  // ---- The per-user layout rows (TA_CONFIG_FORM on gDB).

  // Replaces the rows of the form (of the signed-in user, or shared with a
  // suffix holding "@"): all of them, or only those of the control named
  // `soloControl` (by name or type name). Failed statements are passed over.
  static void GuardaConfigFormulario(Formulario& form, std::string_view sufijo,
                                     std::string_view soloControl = {});
  // Restores from the rows: text boxes, check boxes, option buttons, combo
  // boxes (a stored index above 0; "CboPlantilla" is left as it is), list
  // views (each column's width and position by its header text) and, with
  // an empty suffix, the position, and the size unless the border is fixed
  // (BorderStyle 1 or 3). A control that refuses its value keeps it.
  static void CargaConfigFormulario(Formulario& form, std::string_view sufijo,
                                    std::string_view soloControl = {});
  // The same two on the connection `db` for the user `usuario` (the
  // session's, for a form that holds its own context).
  static void GuardaConfigFormulario(DB_Dll& db, const std::string& usuario, Formulario& form,
                                     std::string_view sufijo, std::string_view soloControl = {});
  static void CargaConfigFormulario(DB_Dll& db, const std::string& usuario, Formulario& form,
                                    std::string_view sufijo, std::string_view soloControl = {});

 private:
  // Places `form` from what a restore found: `lee` gives the stored number
  // of "Top", "Left", "Width" or "Height" (nullopt when none is stored); the
  // size is read only `conTamano`. Then keeps the form on the screen: a left
  // or top below 0 or past the screen becomes 0, a width wider than the
  // screen becomes the screen's, and with `corrigeAlto` the same for the height.
  static void UbicaFormulario(Formulario& form,
                              const std::function<std::optional<int>(const char*)>& lee,
                              bool conTamano, bool corrigeAlto);
};
