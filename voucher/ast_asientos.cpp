// What every writer of accounting entries asks before it writes: the
// voucher type the accounting files a voucher under, the register type
// (sub-journal), the next entry number and whether the voucher already has an
// entry; and the debit and credit totals of an entry.
//
// Entry numbers count separately for each operating month, period and
// register type; the cost-centre rows (MV_ASIENTOSCCOSTO) carry the same
// numbering, and entries without a register type are counted with the rows
// whose TIPO_REG is "ÿRS".
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

// Closes only when open, so it can be called after an opening that never took place.
void Cierra(Recordset& rs) {
  if (rs.State() == ad::StateOpen) rs.Close();
}

// The register type kept by entries written without one.
constexpr const char* kRegistroSinTipo = "\xC3\xBFRS";

}  // namespace

// Looks the trimmed type up in a fixed table and returns the trimmed setting found under its key.
// Two types can share a key: LNCC and NCC both read EQU_NCC. A listed type gets whatever its
// setting holds, with no falling back to the type itself.
std::string ast::ObtieneTCEquivalente(std::string_view TC) {
  const std::string tipo = Recorta(TC);
  struct Equivalencia {
    const char* tipo;
    const char* clave;
  };
  static constexpr Equivalencia tabla[] = {
      {"FCC", "EQU_FCC"},   {"FPC", "EQU_FPC"}, {"FP", "EQU_FP"},    {"NCC", "EQU_NCC"},
      {"LNCC", "EQU_NCC"},  {"NDC", "EQU_NDC"}, {"LNDC", "EQU_NDC"}, {"PG", "EQU_PG"},
      {"FC", "EQU_FC"},     {"NC", "EQU_NC"},   {"ND", "EQU_ND"},    {"CB", "EQU_CB"},
      {"CBCT", "EQU_CBCT"}, {"TK", "EQU_TK"},   {"TKFC", "EQU_TKFC"}};
  for (const Equivalencia& e : tabla)
    if (Iguales(tipo, e.tipo)) return CfgRecortado(e.clave);
  // A type outside the table stands for itself, trimmed.
  return tipo;
}

// Works in two lookups: the voucher type gives a Subdiario, which counts only if MA_SUBDIARIOS
// also has it as a CODIGO. Four blanks mean that either lookup found no row; an empty string means
// that the steps were abandoned, so callers can tell the two apart.
std::string ast::ObtieneTipoRegCont(std::string_view TC) {
  Pasos p("ObtieneTipoRegCont$", ReportaDatos());
  std::string resultado = "    ";
  Recordset rs;
  Variant subdiario;
  bool hay = false;
  p([&] {
    Db().AbrirRecordset("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = " +
                            Q(gUtil().CompletaCodigo(Recorta(TC))),
                        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  });
  // The value is taken out here because the second lookup reopens the same recordset.
  p([&] {
    hay = !rs.Eof();
    if (hay) subdiario = rs("Subdiario").Value();
  });
  if (hay) {
    p([&] {
      // A Null Subdiario ends this step as an error, instead of being searched for as a code.
      if (subdiario.IsNull()) throw ErrorEjecucion(94, "Uso no válido de Null");
      Db().AbrirRecordset(
          "SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = " + Q(Texto(subdiario)), rs,
          nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
      if (!rs.Eof()) resultado = Texto(subdiario);
    });
  }
  Cierra(rs);
  return p.Abandonada() ? std::string() : resultado;
}

// Takes the highest number in MV_ASIENTOS plus one, then tests that number against the cost-centre
// rows. With 41 as the highest the candidate is 42; if the cost-centre rows hold 42 and go up to
// 57, the result is 58. Nothing is reserved and the reads take no locks, so two callers can get
// the same number unless they take turns as in TomaNroAsiento.
int32_t ast::ProximoNroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
  Pasos p("ValidaTCRegistraciones", ReportaDatos());
  std::string condicion;
  int32_t n = 0;
  p([&] {
    const std::string mes = NumeroSql(NumeroDe(Mes));
    const std::string periodo = NumeroSql(ast_p::Numero(Texto(Periodo)));
    const std::string registro = TextoRecortado(TipoReg);
    // This text goes straight after a table name, hence the leading hint, and serves all three
    // queries. The parentheses keep the OR within the month and period, also when a further AND is
    // appended.
    condicion = registro.empty()
                    ? " WITH(NOLOCK) WHERE MES_OPERATIVO = " + mes +
                          " AND (TIPO_REG = " + Q(kRegistroSinTipo) +
                          " OR TIPO_REG = '') AND PERIODO = " + periodo
                    : " WITH(NOLOCK) WHERE MES_OPERATIVO = " + mes +
                          " AND TIPO_REG = " + Q(registro) + " AND PERIODO = " + periodo;
  });
  Recordset rs;
  p([&] {
    Db().AbrirRecordset(
        "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS" + condicion, rs,
        &Db().gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
  });
  p([&] {
    // MAX without grouping gives one row even when nothing matches, with Null in it, so the Null
    // test is what starts a new series at 1.
    const bool ninguno = rs.Eof() || rs("Nro_Asiento").Value().IsNull();
    n = ninguno ? 1 : static_cast<int32_t>(NumeroDe(rs("Nro_Asiento").Value())) + 1;
  });
  Cierra(rs);
  // A number the cost-centre rows already hold moves past their highest, once.
  Recordset cc;
  bool usado = false;
  p([&] {
    Db().AbrirRecordset("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO" +
                            condicion + " AND [NUMERO ASIENTO] = " + std::to_string(n),
                        cc, &Db().gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
  });
  p([&] { usado = !cc.Eof() && !cc("Nro_Asiento").Value().IsNull(); });
  if (usado) {
    p([&] {
      Db().AbrirRecordset(
          "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM "
          "@ADMIN_MV_ASIENTOSCCOSTO" +
              condicion,
          cc, &Db().gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
    });
    p([&] {
      if (!cc.Eof() && !cc("Nro_Asiento").Value().IsNull())
        n = static_cast<int32_t>(NumeroDe(cc("Nro_Asiento").Value())) + 1;
    });
  }
  Cierra(cc);
  // 0 stands for failure; an empty series starts at 1.
  return p.Abandonada() ? 0 : n;
}

// Must run inside the caller's transaction, and the entry must be written before that transaction
// ends: the row lock that makes others wait lasts only until then. Returns 0 without a transaction
// or when a step fails, so check for 0 before using the number.
int32_t ast::TomaNroAsiento(const Variant& Mes, const Variant& Periodo, const Variant& TipoReg) {
  if (!EnTransaccion()) return 0;
  Pasos p("TomaNroAsiento", ReportaDatos());
  // The fiscal year's row, written first, makes two terminals take turns.
  const bool bloqueado = p([&] {
    // Setting the column to itself changes no data but still takes the write lock.
    Ejecuta("UPDATE MV_EJERCICIOS SET DESCRIPCION = DESCRIPCION WHERE PERIODO = " +
            NumeroSql(ast_p::Numero(Texto(Periodo))));
  });
  return bloqueado ? ProximoNroAsiento(Mes, Periodo, TipoReg) : 0;
}

// Referencia is written only when an entry is found; otherwise it keeps what the caller had in it.
// Type OC is answered false without a query.
bool ast::ExisteAsientoCpte(std::string_view TC, std::string_view Sucursal, std::string_view Numero,
                            std::string_view Letra, std::string& Referencia,
                            std::string_view Cuenta, const Variant& SinBloqueo) {
  if (Iguales(Recorta(TC), "OC")) return false;
  // Null or Empty counts as false, which leaves the nolock hint out.
  const bool sinBloqueo =
      !SinBloqueo.IsNull() && !SinBloqueo.IsEmpty() && SinBloqueo.ComoBooleano();
  std::string sql = sinBloqueo ? "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = "
                               : "SELECT * FROM MV_ASIENTOS WHERE TC = ";
  sql += Q(Ajusta(TC)) + " AND SUCURSAL = " + Q(Sucursal) + " AND NUMERO = " + Q(Numero) +
         " AND LETRA = " + Q(Letra);
  if (!Recorta(Cuenta).empty()) sql += " AND CUENTA = " + Q(Cuenta);
  Recordset rs;
  Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.Eof()) {
    Cierra(rs);
    return false;
  }
  // Month 3 and entry 125 give "03 - 000125". Only the first row is read, and the query sets no
  // order.
  Referencia = Ceros(static_cast<int64_t>(NumeroDe(rs("Mes_Operativo").Value())), 2) + " - " +
               Ceros(static_cast<int64_t>(NumeroDe(rs("numero asiento").Value())), 6);
  Cierra(rs);
  return true;
}

// Lines marked neither D nor H are counted but not added. D 100, H 60 and an unmarked 40 give Debe
// 100, Haber 60 and SinMarca 1, so equal totals prove a balanced entry only while SinMarca is 0.
SumasAsiento ast::SumaAsiento(const std::vector<LineaAsiento>& Lineas) {
  SumasAsiento s;
  for (const LineaAsiento& l : Lineas) {
    const std::string marca = Recorta(l.DebeHaber);
    if (Iguales(marca, "D")) {
      s.Debe += l.Importe;
    } else if (Iguales(marca, "H")) {
      s.Haber += l.Importe;
    } else {
      ++s.SinMarca;
    }
  }
  return s;
}

std::vector<LineaAsiento> ast::LeeAsiento(std::string_view TC, std::string_view Sucursal,
                                          std::string_view Numero, std::string_view Letra,
                                          int32_t NroAsiento) {
  std::string sql =
      "SELECT SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE, DETALLE FROM MV_ASIENTOS  with(nolock)  "
      "WHERE TC = " +
      Q(Ajusta(TC)) + " AND SUCURSAL = " + Q(Sucursal) + " AND NUMERO = " + Q(Numero) +
      " AND LETRA = " + Q(Letra);
  // 0 asks for the lines of all the voucher's entries, which then come mixed together by
  // SECUENCIA.
  if (NroAsiento != 0) sql += " AND [NUMERO ASIENTO] = " + std::to_string(NroAsiento);
  sql += " ORDER BY SECUENCIA";
  Recordset rs;
  Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::vector<LineaAsiento> lineas;
  for (; !rs.Eof(); rs.MoveNext()) {
    LineaAsiento l;
    l.Secuencia = static_cast<int32_t>(NumeroDe(rs("SECUENCIA").Value()));
    l.Cuenta = Texto(rs("CUENTA").Value());
    l.DebeHaber = Texto(rs("DEBE-HABER").Value());
    const Variant& importe = rs("IMPORTE").Value();
    // A Null amount leaves the new line's initial Importe, and the line is still returned.
    if (!importe.IsNull()) l.Importe = importe.ComoImporte();
    l.Detalle = Texto(rs("DETALLE").Value());
    lineas.push_back(std::move(l));
  }
  Cierra(rs);
  return lineas;
}
