// The print preparation's frame: which vouchers, the user's rows cleared,
// the values of the run and of each voucher, the nine steps in their order,
// the shared row routines and the failure report.
#include "print/preparacion_impresion.h"

#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/transaccion_grabacion.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/prompter.h"
#include "platform/reporte_error.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// Vouchers whose preparation the operator cancelled: the print run that
// follows for them prints nothing.
std::set<std::string>& Cancelados() {
  // The set is built on first use and lives as long as the process, so a cancellation outlasts the
  // preparation object that recorded it.
  static std::set<std::string> c;
  return c;
}

// A key of a quoted list ("'000100000001A'"), its quotes removed.
std::string SinComillas(std::string t) {
  t = Recorta(t);
  // Two characters at least, so that a lone quote is not taken for both the opening and the
  // closing one.
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
    t = t.substr(1, t.size() - 2);
    std::string r;
    // A doubled apostrophe inside becomes one: 'AB''C' gives AB'C. The caller quotes the key again
    // with Q, which would otherwise double what is already doubled.
    for (size_t i = 0; i < t.size(); ++i) {
      r += t[i];
      if (t[i] == '\'' && i + 1 < t.size() && t[i + 1] == '\'') ++i;
    }
    return r;
  }
  return t;
}

// Splits at every comma, quoted or not, so an element cannot hold one. Pieces are trimmed and
// blank ones dropped: "12, ,15" gives "12" and "15".
std::vector<std::string> Elementos(std::string_view lista) {
  std::vector<std::string> r;
  std::stringstream ss{std::string(lista)};
  for (std::string e; std::getline(ss, e, ',');)
    if (!Recorta(e).empty()) r.push_back(Recorta(e));
  return r;
}

}  // namespace

bool PreparacionCancelada(const std::string& tc, const std::string& id) {
  // The erase is both the test and the reset: asking removes the mark, so a second call for the
  // same voucher gives false. The key must have the form Ejecuta stores in preparados_, as
  // "FC|000100000001A" in upper case.
  return Cancelados().erase(MayusculasUtf8(Recorta(tc) + "|" + Recorta(id))) > 0;
}

std::vector<std::map<std::string, Variant>> FilasDe(const std::string& sql) {
  Recordset rs;
  rs.Open(sql, gDB().gCnn);
  std::vector<std::string> nombres;
  // Names are put in upper case once, before the rows are read; ValorDe does the same to the name
  // it is asked for, so the case of a column in the SQL does not matter.
  for (long c = 0; c < rs.FieldCount(); ++c) nombres.push_back(MayusculasUtf8(rs.Fields(c).Name()));
  std::vector<std::map<std::string, Variant>> r;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::map<std::string, Variant> f;
    // emplace keeps the first value when two columns of the query share a name.
    for (long c = 0; c < rs.FieldCount(); ++c)
      f.emplace(nombres[static_cast<size_t>(c)], rs.Fields(c).Value());
    r.push_back(std::move(f));
  }
  rs.Close();
  return r;
}

Variant ValorDe(const std::map<std::string, Variant>& fila, const char* columna) {
  auto it = fila.find(MayusculasUtf8(columna));
  return it == fila.end() ? Variant() : it->second;
}

// ---- Rows of INSERT values.

PreparacionImpresion::Fila& PreparacionImpresion::Fila::Texto(std::string_view columna,
                                                              std::string_view valor) {
  // The value is turned into SQL text here, on being added; Insert joins the pieces without
  // quoting anything more.
  c_.emplace_back(std::string(columna), Q(valor));
  return *this;
}
PreparacionImpresion::Fila& PreparacionImpresion::Fila::Numero(std::string_view columna,
                                                               std::string_view valor) {
  c_.emplace_back(std::string(columna), N(valor));
  return *this;
}
PreparacionImpresion::Fila& PreparacionImpresion::Fila::Nulo(std::string_view columna) {
  c_.emplace_back(std::string(columna), "NULL");
  return *this;
}
PreparacionImpresion::Fila& PreparacionImpresion::Fila::Literal(std::string_view columna,
                                                                std::string literal) {
  // The text enters the statement exactly as given, so the caller must pass a finished SQL value,
  // as Clave does with the complement number.
  c_.emplace_back(std::string(columna), std::move(literal));
  return *this;
}
// Names and values are joined in one pass over the same pairs, which keeps both lists in step.
// Columns come out in the order they were added, and one added twice appears twice.
std::string PreparacionImpresion::Fila::Insert(std::string_view tabla) const {
  std::string nombres, valores;
  for (const auto& [n, v] : c_) {
    nombres += (nombres.empty() ? "" : ",") + n;
    valores += (valores.empty() ? "" : ",") + v;
  }
  return "INSERT INTO " + std::string(tabla) + " (" + nombres + ") VALUES (" + valores + ")";
}

// ---- The frame.

PreparacionImpresion::PreparacionImpresion(Parametros p) : p_(std::move(p)) {}

// Failures stay in the order they happened; Pregunta shows the operator the first and logs them
// all.
void PreparacionImpresion::Falla(const char* paso, const std::string& descripcion) {
  fallos_.push_back({paso, descripcion});
}

bool PreparacionImpresion::Ejecuta(const std::string& sql, const char* paso) {
  std::string s = sql;
  // A failed statement comes back as false, and its description is fetched at once, before another
  // statement runs. The step goes on to its next statement unless it looks at the result.
  const bool ok = gDB().EjecutaConsultaSQL(s);
  if (!ok) Falla(paso, gDB().ErrorUltimaEjecucion().Description);
  return ok;
}

void PreparacionImpresion::Paso(const char* nombre, void (PreparacionImpresion::*paso)()) {
  // Set before the step runs, because the shared row routines and Intenta record their failures
  // under this name rather than taking one as an argument. The pointer is kept, not the text, so
  // the name must outlive the step, as a string literal does.
  pasoActual_ = nombre;
  try {
    (this->*paso)();
  } catch (const ErrorEjecucion& e) {
    Falla(nombre, e.Info().Description);
  } catch (const std::exception& e) {
    Falla(nombre, e.what());
  }
}

Variant PreparacionImpresion::Campo(const char* nombre) const {
  // A column the voucher row does not have reads as an Empty value instead of being looked up.
  return cpte_.Fila.Tiene(nombre) ? cpte_.Fila[nombre] : Variant();
}

PreparacionImpresion::Fila PreparacionImpresion::Clave() const {
  // The four columns that tie a row to its user and voucher. Rows must start from here, since
  // CondicionFilas finds them again by the same four values.
  Fila f;
  f.Texto("Usuario", claveUsuario_)
      .Texto("TC", tc_)
      .Texto("IdComprobante", sucursal_ + numero_ + letra_)
      .Literal("IdComplemento", idComplemento_);
  return f;
}

std::string PreparacionImpresion::CondicionFilas() const {
  // Matches rows of whatever Tipo, so an UPDATE with this condition reaches all that the voucher
  // has written so far, and nothing written afterwards.
  return " WHERE USUARIO = " + Q(Recorta(claveUsuario_)) + " AND TC = " + Q(tc_) +
         " AND IDCOMPROBANTE = " + Q(sucursal_ + numero_ + letra_) +
         " AND IDCOMPLEMENTO = " + idComplemento_;
}

void PreparacionImpresion::LimpiaAuxiliar() {
  // Removes the user's rows of all vouchers, not just those of the current selection.
  Ejecuta("DELETE Aux_MV_Cpte where USUARIO = " + Q(Recorta(claveUsuario_)) + " ",
          "LimpiaAuxiliar");
}

void PreparacionImpresion::ArmaFilaSeparadora() {
  Ejecuta(Clave().Texto("Tipo", "3").Insert("Aux_MV_Cpte"), pasoActual_);
}

void PreparacionImpresion::ArmaTituloSeccion() {
  // The title takes the middle line: with 3 lines the half is 1, giving separator, title,
  // separator; with 4 it is 2, giving two separators, the title and one more. With 0 or 1 the half
  // is 0 and the loop, which runs at least once, writes the title alone.
  const int medio = p_.LineasSeparacion / 2;
  int fila = 0;
  do {
    if (fila == medio)
      Ejecuta(Clave().Texto("Tipo", "M").Texto("Seccion", tituloSeccion_).Insert("Aux_MV_Cpte"),
              pasoActual_);
    else
      ArmaFilaSeparadora();
    ++fila;
  } while (fila < p_.LineasSeparacion);
}

void PreparacionImpresion::ArmaFilaCierre(const std::string& texto) {
  Ejecuta(Clave().Texto("Tipo", "ZZ").Texto("SECCION", texto).Insert("Aux_MV_Cpte"), pasoActual_);
}

std::string PreparacionImpresion::Seleccion() {
  // The three ways of choosing vouchers exclude one another, tried in this order: the list of
  // keys, the list of ids, then the range. A list that is not blank makes the range parameters
  // count for nothing.
  if (!Recorta(p_.ListaIdComprobante).empty()) {
    std::string claves;
    for (const std::string& e : Elementos(p_.ListaIdComprobante))
      claves += (claves.empty() ? "" : ",") + Q(SinComillas(e));
    return " WHERE TC = " + Q(tc_) + " AND IdComprobante IN ( " + claves + ")";
  }
  if (!Recorta(p_.ListaId).empty()) {
    // Ids are whole numbers; anything else would change what the query does.
    std::string ids;
    for (const std::string& e : Elementos(p_.ListaId)) {
      const std::string n = Entero(e);
      if (n.empty())
        throw ErrorEjecucion(
            errnum::TypeMismatch,
            "La lista de comprobantes a imprimir tiene un valor que no es un número: " + e);
      ids += (ids.empty() ? "" : ",") + n;
    }
    if (IgualesSinCaso(Recorta(p_.TC), "Todo")) return " WHERE ID IN(" + ids + ")";
    return " WHERE TC = " + Q(tc_) + " AND ID IN(" + ids + ")";
  }
  // Branch, number and letter are joined into one key and compared as text, so the parts need
  // their full width: "0001" + "00000001" + "A" gives "000100000001A", while an unpadded number
  // would sort elsewhere.
  const std::string desde = Recorta(p_.SucursalDesde + p_.NumeroDesde + p_.LetraDesde);
  const std::string hasta = Recorta(p_.SucursalHasta + p_.NumeroHasta + p_.LetraHasta);
  // A blank complement counts as 0. One that is not a whole number throws, which Ejecuta records
  // as a failure, leaving no vouchers to prepare.
  const auto numero = [](const std::string& t) {
    const std::string n = Entero(t);
    if (!Recorta(t).empty() && n.empty())
      throw ErrorEjecucion(errnum::TypeMismatch, "Complemento de comprobante inválido: " + t);
    return n.empty() ? std::string("0") : n;
  };
  const std::string compDesde = numero(p_.IdComplementoDesde);
  std::string tope;
  // Without an upper key the lower one serves as both limits, which narrows the range to that
  // single voucher and complement. With neither key no upper limit is added. The complement limits
  // apply to every voucher in the range, not just to those at its ends.
  if (!desde.empty() || !hasta.empty()) {
    if (hasta.empty())
      tope = " AND IDCOMPROBANTE <= " + Q(desde) + " AND IDCOMPLEMENTO <= " + compDesde;
    else
      tope = " AND IDCOMPROBANTE <= " + Q(hasta) +
             " AND IDCOMPLEMENTO <= " + numero(p_.IdComplementoHasta);
  }
  return " WHERE TC = " + Q(tc_) + " AND IDCOMPROBANTE >= " + Q(desde) +
         " AND IDCOMPLEMENTO >= " + compDesde + tope;
}

void PreparacionImpresion::ValoresComprobante(const Comprobante& c) {
  // Stored first because Campo reads from it further down. tc_ must already hold this voucher's
  // type, since the conditions below are built with it.
  cpte_ = c;
  const std::string id = cpte_.Clave.IdComprobante();
  sucursal_ = cpte_.Clave.Sucursal;
  numero_ = cpte_.Clave.Numero;
  letra_ = cpte_.Clave.Letra;
  idComplemento_ = std::to_string(cpte_.Clave.Complemento);
  // Starts with WHERE so that steps can append their own " AND ...". ArmaInsumos replaces the
  // exact text " WHERE TC = " to put its table alias in, so a change to this opening, even in its
  // blanks, must be made there too.
  filtro_ = " WHERE TC = " + Q(tc_) +
            " AND IDCOMPROBANTE = " + Q(Recorta(sucursal_ + numero_ + letra_)) +
            " AND IDCOMPLEMENTO = " + idComplemento_;
  // Cleared before the query, or a voucher without an electronic record would keep the CAE of the
  // one before it in the loop.
  cae_.clear();
  const auto electronico =
      FilasDe("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = " + Q(Recorta(tc_)) +
              " AND IDCOMPROBANTE = " + Q(id));
  if (!electronico.empty()) cae_ = Recorta(T(ValorDe(electronico[0], "CAE")));
  esFCE_ = cpte_.FacturaCredito;
  // The currency is settled before the amount is put into words, because its name is part of those
  // words.
  monedaExtranjera_ = MonedaExtranjera(cpte_.Moneda);
  nombreMoneda_ = monedaExtranjera_ ? NombreMoneda(cpte_.Moneda) : std::string("Pesos");
  importeLetras_ = ModGlobalImpresion::ImporteEnLetras(Campo("IMPORTE").ComoTexto(), 0,
                                                       nombreMoneda_, "Centavos");
}

bool MonedaExtranjera(const std::string& codigo) {
  const std::string c = Recorta(codigo);
  // A blank code is ruled out before the conversion and counts as local, as does "1"; "2" is
  // foreign.
  return !c.empty() && gUtil().TextoAMoneda(c) > 1;
}

std::string NombreMoneda(const std::string& codigo) {
  const auto m = FilasDe("SELECT DESCRIPCION FROM TA_MONEDAS WHERE LTRIM(RTRIM(CODIGO)) = " +
                         Q(Recorta(codigo)));
  return m.empty() ? std::string() : Recorta(T(ValorDe(m[0], "DESCRIPCION")));
}

bool PreparacionImpresion::Pregunta() {
  // Every failure goes to the global module's log, without a box each.
  const std::string log = ModGlobal::ArchivoLogErrores();
  // Expects at least one failure, as the message reads the first; Ejecuta returns before calling
  // this when there is none. Without a log path the question is still asked.
  if (!log.empty()) {
    std::ofstream f(log, std::ios::binary | std::ios::app);
    // One time is taken for the whole batch, so all the failures of a run carry the same moment in
    // the log.
    const std::time_t ahora = std::time(nullptr);
    std::tm momento{};
    localtime_r(&ahora, &momento);
    for (const Fallo& x : fallos_)
      f << Utf8ACp1252(LineaLogError(momento, "GeneraAuxiliarComprobantes - " + x.Paso,
                                     "Ha ocurrido el Siguiente Error " + x.Descripcion, 0));
  }
  const std::string texto =
      "No se pudo preparar todo el comprobante para imprimir (" + std::to_string(fallos_.size()) +
      (fallos_.size() == 1 ? " error" : " errores") + "; el primero: " + fallos_[0].Descripcion +
      "). Si lo imprime, le faltarán datos." +
      " El detalle quedó en el registro de errores.\r\n\r\n¿Desea imprimirlo de todas formas?";
  // The second button, No, is the default, so pressing Enter does not print an incomplete voucher.
  return Prompt().MsgBox(texto, msg::YesNo | msg::Exclamation | msg::DefaultButton2,
                         "Aviso al operador") == msg::Yes;
}

bool PreparacionImpresion::Ejecuta() {
  // Needed before anything touches the auxiliary table: the clearing, the rows' key and the update
  // condition all use it.
  claveUsuario_ = ModGlobalImpresion::ClavePCUsuario();
  // Read as the sales screen reads it, so the print hides the hours exactly
  // when the screen hides them.
  noMostrarImportesOT_ = AjusteSiComoEsta("NoMostrarImportesEnOT");
  const std::string tipo = Recorta(p_.TC);
  const bool todo = IgualesSinCaso(tipo, "Todo") && !Recorta(p_.ListaId).empty();
  // Gives "NO" when the setting for the type's group is off, else "IZ" or "CE" by the common
  // left-side setting. An FC with PrintLogo_FC_NC_ND on and FORMULARIOS_LOGO_IZQUIERDA off gives
  // "CE".
  const auto posicionLogo = [](const std::string& t) {
    const char* clave = (IgualesSinCaso(t, "FC") || IgualesSinCaso(t, "NC") ||
                         IgualesSinCaso(t, "ND") || IgualesSinCaso(t, "FCE"))
                            ? "PrintLogo_FC_NC_ND"
                        : (IgualesSinCaso(t, "FP") || IgualesSinCaso(t, "NCFP"))
                            ? "PrintLogo_Proforma"
                            : "PrintLogo_Otros";
    if (!AjusteSi(clave)) return std::string("NO");
    return std::string(AjusteSi("FORMULARIOS_LOGO_IZQUIERDA") ? "IZ" : "CE");
  };
  tc_ = Ajusta4(p_.TC);

  // The auxiliary rows of the run are written in one transaction of their
  // own, unless the caller already holds one (the save prints inside its own).
  std::optional<TransaccionGrabacion> propia;
  // When the caller holds a transaction, propia stays empty and no commit is made here: the rows
  // then share the fate of the caller's work.
  if (gDB().gCnn.NivelTransaccion() == 0) {
    try {
      propia.emplace(gDB().gCnn);
    } catch (const ErrorEjecucion& e) {
      // Without it the rows are still written, one statement at a time.
      AnotaFallo(e.Info(), "GeneraAuxiliarComprobantes", ModGlobal::ArchivoLogErrores());
    }
  }
  std::vector<Comprobante> comprobantes;
  pasoActual_ = "GeneraAuxiliarComprobantes";
  try {
    // The vouchers are read in full before any step runs. If the selection or the read fails, the
    // list stays empty, the loop does nothing, and the operator is asked about that failure.
    comprobantes = LectorComprobantes(FilasDeConexion(gDB().gCnn))
                       .Lee("SELECT * FROM V_MV_CPTE " + Seleccion() + " ORDER BY ID");
  } catch (const ErrorEjecucion& e) {
    Falla("GeneraAuxiliarComprobantes", e.Info().Description);
  }
  // Must come before the loop, which would otherwise lose its own rows. When accumulating, the
  // rows of earlier runs stay beside the new ones.
  if (!p_.Acumular) LimpiaAuxiliar();
  for (const Comprobante& cpte : comprobantes) {
    // Each voucher of a list by identity is printed under its own type.
    if (todo) tc_ = Ajusta4(cpte.Clave.TC);
    posicionLogo_ = posicionLogo(Recorta(todo ? tc_ : tipo));
    try {
      ValoresComprobante(cpte);
    } catch (const ErrorEjecucion& e) {
      Falla("GeneraAuxiliarComprobantes", e.Info().Description);
    }
    // The header row is inserted first. ArmaImporteEnLetras and ActualizaEncabezado close the
    // sequence because they are updates: a row inserted after them would lack the amount in words
    // or the header.
    Paso("ArmaEncabezado", &PreparacionImpresion::ArmaEncabezado);
    Paso("ArmaImagenQR", &PreparacionImpresion::ArmaImagenQR);
    Paso("ArmaTareas", &PreparacionImpresion::ArmaTareas);
    Paso("ArmaInsumos", &PreparacionImpresion::ArmaInsumos);
    if (tc_ == "RM" && AjusteSiComoEsta("RETAIL"))
      Paso("ArmaInsumosPedidoPendientes", &PreparacionImpresion::ArmaInsumosPedidoPendientes);
    Paso("ArmaOtrosConceptos", &PreparacionImpresion::ArmaOtrosConceptos);
    Paso("ArmaTotales", &PreparacionImpresion::ArmaTotales);
    Paso("ArmaPieDePagina", &PreparacionImpresion::ArmaPieDePagina);
    Paso("ArmaImporteEnLetras", &PreparacionImpresion::ArmaImporteEnLetras);
    Paso("ActualizaEncabezado", &PreparacionImpresion::ActualizaEncabezado);
    // Noted even when some of its steps failed, so that a cancellation covers every voucher the
    // loop went through.
    preparados_.push_back(MayusculasUtf8(Recorta(tc_) + "|" + sucursal_ + numero_ + letra_));
  }
  // Committed before the question, so that a run's own transaction does not wait on the operator's
  // answer. A failed commit counts as one more failure and leads to that question.
  if (propia && !propia->Confirma())
    Falla("GeneraAuxiliarComprobantes", propia->Error().Description);
  // A selection that finds no voucher is not a failure by itself: it also ends here with true.
  if (fallos_.empty()) return true;
  if (Pregunta()) return true;
  // Nothing is printed: the user's rows go, and so does the print run that follows.
  LimpiaAuxiliar();
  // Leaves a mark per voucher, which PreparacionCancelada uses up when it is asked about it.
  for (const std::string& k : preparados_) Cancelados().insert(k);
  return false;
}

// ---- The members of ModGlobalImpresion that front it.

bool ModGlobalImpresion::GeneraAuxiliarComprobantes(
    std::string& TC, std::string_view SucursalDesde, std::string_view NumeroDesde,
    std::string_view LetraDesde, std::string_view IdComplementoDesde, int16_t LineasSeparacion,
    std::string_view SucursalHasta, std::string_view NumeroHasta, std::string_view LetraHasta,
    std::string_view IdComplementoHasta, std::string_view ListaId,
    std::string_view ListaIdComprobante, std::string_view IdTarea, bool Acumular) {
  PreparacionImpresion::Parametros p;
  p.TC = TC;
  p.SucursalDesde = SucursalDesde;
  p.NumeroDesde = NumeroDesde;
  p.LetraDesde = LetraDesde;
  p.IdComplementoDesde = IdComplementoDesde;
  p.LineasSeparacion = LineasSeparacion;
  p.SucursalHasta = SucursalHasta;
  p.NumeroHasta = NumeroHasta;
  p.LetraHasta = LetraHasta;
  p.IdComplementoHasta = IdComplementoHasta;
  p.ListaId = ListaId;
  p.ListaIdComprobante = ListaIdComprobante;
  p.IdTarea = IdTarea;
  p.Acumular = Acumular;
  PreparacionImpresion prep(std::move(p));
  const bool r = prep.Ejecuta();
  TC = prep.TC();
  return r;
}

bool ModGlobalImpresion::ArmaImpresionComprobante(std::string& TC, std::string_view Sucursal,
                                                  std::string_view Numero, std::string_view Letra,
                                                  std::string_view IdComplemento,
                                                  int16_t LineasSeparacion) {
  return GeneraAuxiliarComprobantes(TC, Sucursal, Numero, Letra, IdComplemento, LineasSeparacion);
}

int16_t ModGlobalImpresion::LineasSeparacionCapitulos() {
  const int16_t n = gUtil().TextoAEntero(Ajuste("LineasSeparacionCapitulos"));
  // A 0 counts as not configured and becomes 3, which ArmaTituloSeccion lays out as the title
  // between two separator rows.
  return n == 0 ? 3 : n;
}
