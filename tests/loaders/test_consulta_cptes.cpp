// The voucher picker's query: for each type or view, caller's condition,
// search box and setting, the exact statement it sends, run on the real
// schema against a fixture of stored vouchers, and the vouchers it lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

// One run of the picker: what it is opened with, what is typed into its search boxes, and what
// must come out. The fields are filled by position in the table below, so a field added or moved
// here shifts the values of all the rows. Statement and keys are checked together because they
// fail differently: a changed statement may still list the same vouchers, and an unchanged one may
// list others if the fixture's data change.
struct Caso {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores, as gtest requires.
  const char* nombre;
  // A type, alone or followed by a slash and a view. The statement uses the part before the slash,
  // in capitals: "rm/pendientes" still asks for TC = 'RM'. RM/PENDIENTES_COMPRAS differs, as it
  // asks for 'RMC'.
  const char* tc;
  // The caller's condition, which goes after AND with its own blanks, so "  (ENCOMODATO = 1)"
  // leaves three blanks behind the AND. An empty one can change more than the condition: for NCPE
  // it brings in SECUENCIA = 1, and for PR/PENDIENTES it reads another view. The OC case shows a
  // leading "where" being taken off, and the T3 case a condition that is not used at all.
  const char* filtro;
  // Settings stored before the picker opens. Capitals do not matter but blanks do: "si" works as
  // SI, while "SI " and " SI" count as other values. A VigenciaPresupuestos of 0 or "abc" sets no
  // date limit.
  std::vector<std::pair<const char*, const char*>> ajustes;
  // Put between percent signs with its apostrophes doubled: d'angelo 50% becomes '%d''angelo
  // 50%%'. Three blanks become '%%', which matches any name that is not null.
  std::string nombreBuscado;  // "" leaves the box's prompt
  // Searched in IDCOMPROBANTE in the same way, so "70" becomes '%70%'. When both boxes are filled
  // this one wins and the name is left out of the statement.
  std::string numeroBuscado;
  // Compared character by character, double blanks and the capitals of the column names included.
  // It is a std::string, not a literal pointer, because one case joins kLargo into it. The limit
  // '15/11/2026' in the cases with VigenciaPresupuestos 30 matches a current date of 15/12/2026
  // less 30 days, so those texts hold just for a fixed date.
  std::string sentencia;
  // The vouchers in the order listed, repeats included. The NCPE case with a condition expects
  // 000100000080X twice, since its statement does not limit SECUENCIA; the one without a condition
  // expects it once. An empty list means that nothing was found.
  std::vector<std::string> claves;
};

// Used both as the typed name and inside the expected statement, so the two have the same length
// by construction. It stands above the instantiation in this file and is therefore initialised
// before the table that copies it.
const std::string kLargo(10000, 'x');

// The table is built on the first call and lives until the program ends, so the reference stays
// valid while gtest reads it. To add a case, work out its statement by hand from the type,
// condition, settings and boxes; copying the one the picker sent would make the comparison prove
// nothing.
const std::vector<Caso>& Casos() {
  // The pending delivery notes show how settings and condition combine. With a condition,
  // UsaRemitoContado SI reads V_RemitosPendientes and other values read V_MV_CPTE. Without one,
  // and with UsaRemitoContado SI, it is EntregaParcialRemito that decides: SI reads V_MV_CPTE,
  // while NO or " SI" reads the view. The choice shows in the list too: 000100000004R comes from
  // V_MV_CPTE and is absent from the view.
  static const std::vector<Caso> casos = {
      {"RemitosDeCompraPendientes",
       "RM/PENDIENTES_COMPRAS",
       " CUENTA = 'PX001'",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
       "C_RemitosPendientes with(nolock) WHERE TC = 'RMC'  AND  CUENTA = 'PX001' ORDER BY "
       "IDCOMPROBANTE DESC",
       {"000100000071R"}},
      {"RemitosDeCompraPendientesSinFiltro",
       "RM/PENDIENTES_COMPRAS",
       "",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
       "C_RemitosPendientes with(nolock) WHERE TC = 'RMC'  ORDER BY IDCOMPROBANTE DESC",
       {"000100000071R"}},
      {"OrdenesDeTrabajoPendientesSinFiltro",
       "OT/PENDIENTES",
       "",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, "
       "IDCOMPlemento,ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM "
       "V_OT_Pendientes with(nolock) WHERE TC = 'OT' ORDER BY IDCOMPROBANTE DESC",
       {"000100000030X"}},
      {"RemitosPendientesContadoConFiltro",
       "RM/PENDIENTES",
       "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)",
       {{"UsaRemitoContado", "SI"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS "
       "OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM'  AND   (ENCOMODATO = "
       "0 OR ENCOMODATO IS NULL) ORDER BY IDCOMPROBANTE DESC",
       {"000100000001R"}},
      {"RemitosPendientesConFiltro",
       "RM/PENDIENTES",
       "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
       "AND TC = 'RM' AND   (ENCOMODATO = 0 OR ENCOMODATO IS NULL)  AND FINALIZADA = 0 AND "
       "BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000004R", "000100000001R"}},
      // The settings as stored: a blank around SI makes another value.
      {"RemitosPendientesContadoConBlancoConFiltro",
       "RM/PENDIENTES",
       "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)",
       {{"UsaRemitoContado", "SI "}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
       "AND TC = 'RM' AND   (ENCOMODATO = 0 OR ENCOMODATO IS NULL)  AND FINALIZADA = 0 AND "
       "BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000004R", "000100000001R"}},
      {"RemitosPendientesEntregaParcialConBlancoSinFiltro",
       "RM/PENDIENTES",
       "",
       {{"UsaRemitoContado", "SI"}, {"EntregaParcialRemito", " SI"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
       "V_RemitosPendientes with(nolock) WHERE TC = 'RM' ORDER BY IDCOMPROBANTE DESC",
       {"000100000002R", "000100000001R"}},
      {"RemitosPendientesPorNombre",
       "rm/pendientes",
       "  (ENCOMODATO = 1)",
       {},
       "d'angelo 50%",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
       "AND TC = 'RM'AND NOMBRE LIKE '%d''angelo 50%%'  AND   (ENCOMODATO = 1)  AND FINALIZADA "
       "= 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000002R"}},
      {"RemitosPendientesContadoSinFiltro",
       "RM/PENDIENTES",
       "",
       {{"UsaRemitoContado", "si"}, {"EntregaParcialRemito", "NO"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
       "V_RemitosPendientes with(nolock) WHERE TC = 'RM' ORDER BY IDCOMPROBANTE DESC",
       {"000100000002R", "000100000001R"}},
      {"RemitosPendientesEntregaParcialSinFiltro",
       "RM/PENDIENTES",
       "",
       {{"UsaRemitoContado", "SI"}, {"EntregaParcialRemito", "SI"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
       "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
       "COMPLEMENTARIO = 0 AND TC = 'RM' AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY "
       "IDCOMPROBANTE DESC",
       {"000100000004R", "000100000002R", "000100000001R"}},
      {"TercerosSinFiltroNiBusqueda",
       "T3",
       "X = 1",
       {},
       "zzz",
       "999",
       "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO",
       {"1"}},
      {"AsientosConFiltro",
       "NCPE",
       " (CONCILIADO = 0 OR CONCILIADO IS NULL) AND CUENTA = 'PX001'",
       {},
       "",
       "",
       "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND  (CONCILIADO = 0 OR "
       "CONCILIADO IS NULL) AND CUENTA = 'PX001' ORDER BY SUCURSAL, NUMERO, LETRA DESC ",
       {"000100000080X", "000100000080X"}},
      {"AsientosSinFiltro",
       "NCPE",
       "",
       {},
       "",
       "",
       "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND SECUENCIA = 1 ORDER BY "
       "SUCURSAL, NUMERO, LETRA DESC",
       {"000100000080X"}},
      {"ComprasConFiltroYNumero",
       "FCC",
       "CUENTA = 'PX001'",
       {},
       "",
       "70",
       "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'FCC'AND IDCOMPROBANTE LIKE '%70%'  AND "
       "CUENTA = 'PX001' ORDER BY IDCOMPROBANTE DESC ",
       {"000100000070A"}},
      {"ComprasSinFiltro",
       "FCC",
       "",
       {},
       "",
       "",
       "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = 'FCC' ORDER BY IDCOMPROBANTE DESC",
       {"000100000070A"}},
      {"OrdenesDeTrabajoPendientes",
       "OT/PENDIENTES",
       " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, "
       "IDCOMPlemento,ID,FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM "
       "V_OT_Pendientes with(nolock) WHERE TC = 'OT' AND  (FINALIZADA = 1) AND (IDCOMPLEMENTO = "
       "0) ORDER BY IDCOMPROBANTE DESC",
       {"000100000030X"}},
      {"OrdenesDeTrabajoConFiltro",
       "OT",
       "CUENTA = 'C0001'",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
       "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) "
       "WHERE TC = 'OT' AND CUENTA = 'C0001' ORDER BY IDCOMPROBANTE DESC",
       {"000100000030X"}},
      {"OrdenesDeTrabajoSinFiltro",
       "OT",
       "",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
       "Importe FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT'  ORDER BY IDCOMPROBANTE DESC",
       {"000100000030X"}},
      {"PedidosPendientesPreparadosConFiltro",
       "NP/PENDIENTES",
       "CUENTA = 'C0001'",
       {{"FacturaNPPreparadas", "SI"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
       "Importe, FechaPreparacion, "
       "fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion FROM "
       "V_MV_CPTE  with(nolock)  WHERE TC = 'NP' AND CUENTA = 'C0001' AND FINALIZADA = 0 and "
       "anulada = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000010X"}},
      {"PedidosPendientesSinFiltro",
       "NP/PENDIENTES",
       "",
       {{"FacturaNPPreparadas", "NO"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
       "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
       "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'NP' AND FINALIZADA = 0 and "
       "anulada = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000010X"}},
      {"PresupuestosAprobadosVigentesConFiltro",
       "PR/PENDIENTES",
       "CUENTA = 'C0001'",
       {{"NPSinAprobar", "no"}, {"VigenciaPresupuestos", "30"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
       "TC = 'PR' AND APROBADO = 1 AND CUENTA = 'C0001' and fecha >= '15/11/2026'  AND FINALIZADA "
       "= 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000020X"}},
      {"PresupuestosConFiltroSinLimite",
       "PR/PENDIENTES",
       "CUENTA = 'C0004'",
       {{"NPSinAprobar", ""}, {"VigenciaPresupuestos", "0"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
       "TC = 'PR' AND   CUENTA = 'C0004' AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000021X"}},
      {"PresupuestosAprobadosVigentes",
       "PR/PENDIENTES",
       "",
       {{"NPSinAprobar", "NO"}, {"VigenciaPresupuestos", "30"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR' and fecha >= '15/11/2026'  "
       "AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC",
       {"000100000020X"}},
      {"PresupuestosVigenciaNoNumerica",
       "PR/PENDIENTES",
       "",
       {{"NPSinAprobar", "SI"}, {"VigenciaPresupuestos", "abc"}},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
       "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR' ORDER BY IDCOMPROBANTE DESC",
       {"000100000021X", "000100000020X"}},
      {"OrdenesDeCompraSinLaPalabraWhere",
       "OC",
       "where CUENTA = 'PX001'",
       {},
       "",
       "",
       " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
       "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND (APROBADO = 1) AND "
       "(FINALIZADO = 0) AND (ANULADA = 0) AND  CUENTA = 'PX001' ORDER BY IDCOMPROBANTE DESC",
       {"000100000061X", "000100000060X"}},
      {"ProformasConFiltro",
       "FP/PENDIENTES",
       "CUENTA = 'C0001'",
       {},
       "",
       "",
       " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
       "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = "
       "'FP'  AND CUENTA = 'C0001'   AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC",
       {"000100000050X"}},
      {"RemitosDeTransporte",
       "RM/TRANSPORTE",
       "",
       {},
       "",
       "",
       "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
       "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT "
       "OUTER JOIN dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = "
       "dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = "
       "dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND "
       "(dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND "
       "(dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = "
       "N'TK')  GROUP BY "
       "dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_Stock."
       "FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA "
       "DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO",
       {"000100000001R"}},
      {"AnticiposDelCliente",
       "fc/anticipos",
       " (Anticipo = 1)  AND  CUENTA = 'C0001'",
       {},
       "",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = 'FC' AND  (Anticipo = 1)  AND  CUENTA = "
       "'C0001' ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ",
       {"000100000040A"}},
      {"RemitosConFiltro",
       "RM",
       "CUENTA = 'C0004'",
       {},
       "",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND TC = 'RM' AND CUENTA = "
       "'C0004' ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ",
       {"000100000002R"}},
      {"RemitosSinFiltro",
       "RM",
       "",
       {},
       "",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC "
       "= 'RM' ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000004R", "000100000003R", "000100000002R", "000100000001R"}},
      {"FacturasPorNombreConApostrofeYPorciento",
       "FC",
       "",
       {},
       "d'angelo 50%",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE "
       "'%d''angelo 50%%'  ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000041A"}},
      {"ConAmbasCajasSoloCuentaElNumero",
       "FC",
       "",
       {},
       "PROGRESO",
       "0041",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND IDCOMPROBANTE LIKE '%0041%'  "
       "ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000041A"}},
      // What is typed goes into the pattern as typed (its apostrophes
      // quoted): a percent sign or an underscore is a wildcard.
      {"UnPorcientoTipeadoEsComodin",
       "FC",
       "",
       {},
       "%",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%%%'  ORDER "
       "BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000041A", "000100000040A"}},
      {"UnGuionBajoTipeadoEsComodin",
       "FC",
       "",
       {},
       "",
       "0_41",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND IDCOMPROBANTE LIKE '%0_41%'  "
       "ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000041A"}},
      {"DiezMilLetrasNoEncuentranNada",
       "FC",
       "",
       {},
       kLargo,
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%" + kLargo +
           "%'  ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {}},
      {"LaAyudaEnMayusculasNoBusca",
       "FC",
       "",
       {},
       "BUSCAR POR NOMBRE...",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC' ORDER BY IDCOMPROBANTE DESC, "
       "IDCOMPLEMENTO ASC",
       {"000100000041A", "000100000040A"}},
      {"BlancosBuscanTodoNombreNoNulo",
       "FC",
       "",
       {},
       "   ",
       "",
       "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC'AND NOMBRE LIKE '%%'  ORDER BY "
       "IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC",
       {"000100000041A", "000100000040A"}},
  };
  return casos;
}

// Joins the picker's fixture, which supplies Abre, Ajuste, Claves and the operator, with gtest's
// parameter access. Each case runs on a fixture object of its own.
class ConsultaCptesCasos : public ConsultaPrueba, public ::testing::WithParamInterface<Caso> {};

// Opens the picker for one case, searches if the case has text to search, and compares the last
// statement and the vouchers listed.
TEST_P(ConsultaCptesCasos, SentenciaYComprobantesListados) {
  const Caso& c = GetParam();
  // Has to come before Abre: opening the picker already sends the query, and cases without search
  // text are checked on that first statement.
  for (const auto& [clave, valor] : c.ajustes) Ajuste(clave, valor);
  auto f = Abre(c.tc, c.filtro);
  // Without search text the button is not pressed, so what gets compared is the statement sent on
  // opening. With text, the search sends a second one, and UltimaSentencia returns that.
  if (!c.nombreBuscado.empty() || !c.numeroBuscado.empty()) {
    // A box with no text in the case is not touched, not even with an empty string. It keeps the
    // prompt a user would see there, and the exact statement then also proves that the prompt is
    // not searched for.
    if (!c.nombreBuscado.empty()) f->Ctrl("TxtNombre").SetText(c.nombreBuscado);
    if (!c.numeroBuscado.empty()) f->Ctrl("TxtNumero").SetText(c.numeroBuscado);
    f->Pulsa(f->Ctrl("CmdBuscar"));
  }
  // An EXPECT and not an ASSERT, so that a difference in the text does not hide whether the list
  // of vouchers is still right.
  EXPECT_EQ(f->UltimaSentencia(), c.sentencia);
  EXPECT_EQ(Claves(*f), c.claves);
  // No case may raise a message, not even the search of ten thousand letters. The text after << is
  // evaluated when the check fails, that is, when the list has a first element, so front() is not
  // called on an empty list.
  EXPECT_TRUE(operador.Mostrados().empty()) << operador.Mostrados().front().texto;
}

// The generator replaces gtest's running number with the case's own name, as in
// Picker/ConsultaCptesCasos.SentenciaYComprobantesListados/RemitosSinFiltro. A single case can
// then be picked with --gtest_filter, and the name stays the same when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Picker, ConsultaCptesCasos, ::testing::ValuesIn(Casos()),
                         [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace prueba
