// The stock accounting entry: the goods a voucher moves valued on the
// accounts of their articles against the account of the movement's motive,
// and the cost of goods sold of a sale.
#include <algorithm>
#include <array>

#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"

using namespace stock_p;

namespace {

// Builds the SQL text that records a stock voucher in MV_ASIENTOS and keeps the last entry number
// given per month, period and register type. GeneraAsientoStock settles direction and motive from
// the movement kind, finds the counter account, sums the grid's articles by account, then draws a
// number and returns one statement per entry line. It executes none of them: the caller runs the
// text. ReservaNroAsiento and UltimoNroAsiento work on the same number table, so they affect a
// later entry only on the same instance.
constexpr std::array<std::string_view, 7> kVentas = {"FC", "TK", "TKFC", "FP", "NC", "NCP", "ND"};
constexpr std::array<std::string_view, 7> kCompras = {"FCC",  "FPC", "NCC", "LNCC",
                                                      "NCCP", "NDC", "LNDC"};

// One line of the entry before it becomes SQL. The amount carries no sign: lado, "D" or "H", tells
// the direction.
struct LineaAsientoStock {
  std::string cuenta;
  TipoImporte importe;
  std::string lado;
  int16_t secuencia;
};

}  // namespace

// An empty result means no entry. SoloRegistro 0 takes the whole grid, a higher value only that
// row. The reference parameters are also outputs: the motive, EsDebito and, for kind 99, the
// voucher's type and number may already have changed when the result is empty.
std::string ClsCmnCptes::GeneraAsientoStock(const TablaCeldas& grid, std::string_view NombreGrilla,
                                            std::string& eMotivoStock, std::string& TC,
                                            std::string& Suc, std::string& Nro, std::string& letra,
                                            std::string_view fecha, bool& EsDebito, int16_t TipoMov,
                                            int32_t SoloRegistro, int16_t& Secuencia) {
  if (!asientosXStock_) return {};
  eMotivoStock = gUtil().QuitaCaracteres(eMotivoStock, "'");
  // Sales types get an entry here only as cost of goods sold, kind 99; the purchase types below
  // get none under any kind.
  if (TipoMov != 99 && EnLista(TC, kVentas)) return {};
  if (EnLista(TC, kCompras)) return {};

  // Kind: the column that values a line, the motive and the direction.
  int columna = ColArticulos::Costo;
  bool porAjuste = false;  // the kind names a setting of its own
  std::string clave;
  bool debito = true;
  switch (TipoMov) {
    case 1:
      clave = "MotivoStockRemito";
      debito = true;
      break;
    case 2:
      clave = "MotivoStockComodato";
      debito = true;
      break;
    case 3:
      clave = "MotivoStockTransferencias";
      debito = true;
      break;
    case 4:
      clave = "MotivoStockTransferencias";
      debito = false;
      break;
    case 5:
      clave = "MotivoStockRecepcionOC";
      // Receptions are valued from this column instead of the cost column; agrega multiplies
      // either one by the quantity.
      columna = ColArticulos::Importe_S_IVA;
      debito = false;
      break;
    case 99:
      if (EnLista(TC, std::array<std::string_view, 5>{"FC", "TK", "TKFC", "FP", "ND"})) {
        debito = true;
      } else if (Iguales(TC, "NC") || Iguales(TC, "NCFP")) {
        // A credit note turns the cost entry round: the counter account goes to the credit side
        // and the article accounts to the debit side.
        debito = false;
      } else {
        return {};
      }
      break;
    default:
      if (Iguales(TC, "RMC")) {
        clave = "MotivoStockRecepcionOC";
        columna = ColArticulos::Importe_S_IVA;
        debito = false;
      } else if (Iguales(TC, "IR") || Iguales(TC, "AJP") || Iguales(TC, "SI")) {
        debito = false;
      } else if (Iguales(TC, "VS") || Iguales(TC, "AJN")) {
        debito = true;
      } else {
        // Any other type: goods that leave stock are a cost (counter line on
        // the debit side), goods that enter are not.
        debito = ObtieneSignoComprobante(TC, false) < 0;
      }
  }
  // Only kinds with a setting key enter here. The grid MSFlexGridDif reverses the direction and
  // keeps the motive the caller passed; any other grid takes the motive from the setting,
  // overwriting the caller's. Kinds without a key always use the caller's motive.
  porAjuste = !clave.empty();
  if (porAjuste) {
    if (Iguales(NombreGrilla, "MSFlexGridDif")) {
      debito = !debito;
    } else {
      eMotivoStock = ModGlobal::Cfg(clave);
    }
  }
  // This is the side of the counter account; the article accounts take the opposite one.
  EsDebito = debito;

  std::string tcOrigen, cpteOrigen;
  if (TipoMov == 99) {
    // The source voucher must be saved before TC and its number are replaced by those of the CMV
    // voucher; it is written later as TC_ORIGEN and CPTE_ORIGEN.
    tcOrigen = Ajusta(TC, 4);
    cpteOrigen = Suc + Nro + letra;
    TC = "CMV";
    bool modifica = false;
    ast::Obtener_Nro_Comprobante(TC, Suc, Nro, letra, modifica, true, {}, {}, false);
  }

  // Counter account and description.
  std::string cuentaContra, descripcion;
  Recordset rs;
  const std::string motivo = Q(Ajusta(eMotivoStock, 4));
  if (TipoMov == 99) {
    if (!Abre(rs,
              "SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
              "V_TA_Input_Trakos.COSTO_MERCADERIA FROM V_TA_Input_Trakos INNER JOIN "
              "V_TA_MotivoVta ON V_TA_Input_Trakos.IdMotivoVta = V_TA_MotivoVta.IdMotivoVta "
              "WHERE V_TA_MotivoVta.IdMotivoVta = " +
                  motivo)) {
      return {};
    }
    cuentaContra = TextoRecortado(rs("COSTO_MERCADERIA").Value());
    descripcion = Texto(rs("Descripcion").Value());
    // A missing cost account is announced to the operator, while a missing account of a stock
    // motive ends quietly further down.
    if (cuentaContra.empty()) {
      Prompt().MsgBox(
          "No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta",
          msg::OKOnly | msg::Information, "Aviso al Operador");
      return {};
    }
  } else {
    if (!Abre(rs,
              "SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = " +
                  motivo)) {
      return {};
    }
    cuentaContra = TextoRecortado(rs("CUENTACONTABLE").Value());
    descripcion = Texto(rs("Descripcion").Value());
  }
  Db().CierraRecordset(rs);
  if (cuentaContra.empty()) return {};

  const std::string periodo = std::to_string(gPeriodo);
  const auto diaFecha = Fecha::Lee(fecha);
  const int mes = diaFecha ? diaFecha->Mes() : 0;

  // Checked only for a whole grid. Row by row, the lines of earlier rows may already stand under
  // the same voucher, and finding them must not stop the next row.
  if (SoloRegistro == 0) {
    std::string referencia;
    if (ast::ExisteAsientoCpte(TC, Suc, Nro, letra, referencia, {}, true)) {
      Prompt().MsgBox("El comprobante ya ha Sido Cargado. Asiento " + referencia,
                      msg::OKOnly | msg::Critical, "Atención!!!");
      return {};
    }
  }
  const std::string tipoReg = ast::ObtieneTipoRegCont(TC);
  if (tipoReg.empty()) {
    Prompt().MsgBox(
        "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
        "configuración y vuelva a intentarlo",
        msg::OKOnly | msg::Critical, "Atención!!!");
    return {};
  }

  // Articles of the grid (or of its one line) with their value.
  std::vector<std::pair<std::string, TipoImporte>> articulos;
  // Rows with the same completed article code are merged, so an article on two rows of 10.00 and
  // 5.00 counts once with 15.00. Without this its value would be spread over repeated codes in the
  // query condition.
  const auto agrega = [&](int fila) {
    const std::string codigo =
        gUtil().CompletaCodigo(grid.TextMatrix(fila, ColArticulos::IdArticulo), 25);
    const TipoImporte importe = gUtil().TextoAMoneda(grid.TextMatrix(fila, columna)) *
                                gUtil().TextoAMoneda(grid.TextMatrix(fila, ColArticulos::Cantidad));
    auto it = std::find_if(articulos.begin(), articulos.end(),
                           [&](const auto& a) { return Iguales(a.first, codigo); });
    if (it != articulos.end()) {
      it->second += importe;
    } else {
      articulos.emplace_back(codigo, importe);
    }
  };
  if (SoloRegistro == 0) {
    // Row 0 is passed over; articles start at row 1.
    for (int f = 1; f < grid.Rows(); ++f) agrega(f);
  } else if (SoloRegistro < grid.Rows()) {
    agrega(SoloRegistro);
  }
  if (articulos.empty()) return {};

  // Accounts of the articles, each with the value of its articles.
  std::vector<std::string> codigos;
  for (const auto& a : articulos) codigos.push_back(a.first);
  const std::string condicion =
      ArmaCondicionValores(" idarticulo ", "=", codigos, " OR ", "'", false, false);
  std::vector<std::pair<std::string, TipoImporte>> cuentas;
  std::vector<std::pair<std::string, std::string>> cuentaDe;  // article, account
  // The first query ties each article to its account, the second lists each account once. Articles
  // whose account is null appear in neither, so their value stays out of both the lines and the
  // total.
  if (Abre(rs, "select idarticulo, cuentacontableC from v_ma_articulos where (" + condicion +
                   ") and not cuentacontableC is null")) {
    for (; !rs.Eof(); rs.MoveNext())
      cuentaDe.emplace_back(Texto(rs("idarticulo").Value()), Texto(rs("cuentacontableC").Value()));
  }
  if (Abre(rs, "select cuentacontableC from v_ma_articulos where (" + condicion +
                   ") and not cuentacontableC is null group by cuentacontableC")) {
    for (; !rs.Eof(); rs.MoveNext()) {
      const std::string cuenta = Texto(rs("cuentacontableC").Value());
      TipoImporte suma;
      for (const auto& a : articulos) {
        for (const auto& [art, cta] : cuentaDe)
          if (Iguales(Recorta(art), Recorta(a.first)) && Iguales(cta, cuenta)) suma += a.second;
      }
      // Every amount of the entry is a figure in cents; the counter line is
      // their sum, so the entry balances.
      const int64_t centavo = TipoImporte::kEscala / 100, r = suma.Raw();
      // Rounds half a cent away from zero. The sign is taken off first because integer division
      // truncates toward zero: -12.345 becomes -12.35, as 12.345 becomes 12.35, where adding the
      // half cent to the negative figure would give -12.34.
      const int64_t m = ((r < 0 ? -r : r) + centavo / 2) / centavo * centavo;
      cuentas.emplace_back(cuenta, TipoImporte::FromRaw(r < 0 ? -m : m));
    }
  }
  Db().CierraRecordset(rs);

  TipoImporte total;
  // Adds the rounded sums, not the raw ones; negative accounts lower the total.
  for (const auto& c : cuentas) total += c.second;
  // An entry whose total is not above zero would have no counter line: it
  // is not written at all rather than written unbalanced.
  if (total <= TipoImporte(0)) return {};

  // Entry number: drawn anew for every entry (inside the caller's
  // transaction when one is open), never below one this instance already
  // gave for the same month, period and register type.
  int32_t numero = 0;
  const auto nuevoNumero = [&] {
    const bool enTransaccion =
        Db().gCnn.State() == ad::StateOpen && Db().gCnn.NivelTransaccion() > 0;
    int32_t n = enTransaccion ? ast::TomaNroAsiento(mes, periodo, tipoReg)
                              : ast::ProximoNroAsiento(mes, periodo, tipoReg);
    int32_t& ultimo = ultimosAsientos_[{mes, periodo, Recorta(tipoReg)}];
    // If the last number given was 41 and the database offers 41 or less, 42 is used. A key not
    // seen before starts at 0.
    if (n <= ultimo) n = ultimo + 1;
    ultimo = n;
    return n;
  };
  // A whole grid or row 1 draws a number; later rows reuse the one row 1 left, so a row-by-row
  // save has to begin with row 1 and stay on this instance.
  if (SoloRegistro <= 1) {
    numero = nuevoNumero();
    if (SoloRegistro == 1) ultimoAsientoFila_ = numero;
  } else {
    numero = ultimoAsientoFila_;
  }

  std::vector<LineaAsientoStock> lineas;
  int16_t sec = Secuencia;
  lineas.push_back({cuentaContra, total, debito ? "D" : "H", sec});
  for (const auto& [cuenta, suma] : cuentas) {
    ++sec;
    std::string lado = debito ? "H" : "D";
    TipoImporte importe = suma;
    // A negative sum moves to the other side as a positive amount. With debito true, accounts of
    // 100 and -30 give a counter line of 70 D, then 100 H and 30 D: 100 on each side.
    if (importe < TipoImporte(0)) {
      importe = -importe;
      lado = debito ? "D" : "H";
    }
    lineas.push_back({cuenta, importe, lado, sec});
  }

  // When the entry was put together: this computer's date and time.
  const std::string ahora = DB_Dll::SQLValue(Variant(Fecha::Ahora()), "'");
  const std::string caja = Recorta(gCaja);
  std::string resultado;
  for (const LineaAsientoStock& l : lineas) {
    // Accounts that sum to zero write no line, though their sequence number stays used.
    if (l.importe <= TipoImporte(0)) continue;
    const std::string donde = " WHERE TC = " + Q(Ajusta(TC, 4)) + " AND SUCURSAL = " + Q(Suc) +
                              " AND NUMERO = " + Q(Nro) + " AND LETRA = " + Q(letra) +
                              " AND CUENTA = " + Q(l.cuenta) + " AND [DEBE-HABER] = " + Q(l.lado);
    std::string sentencia;
    // In row mode, a line already stored for the same voucher, account and side is increased
    // instead of repeated. This finds earlier rows only if the caller has run their statements
    // before asking for the next one.
    if (SoloRegistro > 0 && Abre(rs, "SELECT * FROM MV_ASIENTOS  with(nolock) " + donde)) {
      sentencia = "UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + " + N(l.importe) + donde;
    } else {
      std::vector<CampoSQL> c;
      c.push_back({"Cuenta", Q(l.cuenta)});
      c.push_back({"Secuencia", Q(std::to_string(l.secuencia))});
      c.push_back({"Mes_Operativo", Q(std::to_string(mes))});
      c.push_back({"[Numero Asiento]", Q(std::to_string(numero))});
      c.push_back({"Fecha", Q(fecha)});
      c.push_back({"FechaSubDiario", Q(fecha)});
      c.push_back({"Detalle", Q(descripcion)});
      c.push_back({"TC", Q(TC)});
      c.push_back({"SUCURSAL", Q(Suc)});
      c.push_back({"NUMERO", Q(Nro)});
      c.push_back({"LETRA", Q(letra)});
      c.push_back({"PERIODO", Q(periodo)});
      c.push_back({"Tipo_Reg", Q(tipoReg)});
      c.push_back({"[DEBE-HABER]", Q(l.lado)});
      // Goes in without Q because SQLValue has already delimited it.
      c.push_back({"FechaHora_Grabacion", ahora});
      c.push_back({"USUARIO_LOGEADO", Q(gUsuarioActual)});
      c.push_back({"Importe", N(l.importe)});
      c.push_back({"Moneda", "'   1'"});
      c.push_back({"Cotizacion", "1"});
      c.push_back({"CABImporte", N(total)});
      c.push_back({"CABCuenta", Q(cuentaContra)});
      c.push_back({"CABNombre", Q(eMotivoStock)});
      // The text "Null" is left unquoted so that the column receives a database NULL and not the
      // word.
      c.push_back(
          {"Unegocio", Iguales(gUnidadNegocio, "Null") ? gUnidadNegocio : Q(gUnidadNegocio)});
      c.push_back({"IdCajas", caja.empty() ? "NULL" : Q(gUtil().CompletaCodigo(caja, 4))});
      if (TipoMov == 99) {
        c.push_back({"TC_ORIGEN", Q(tcOrigen)});
        c.push_back({"CPTE_ORIGEN", Q(cpteOrigen)});
      }
      sentencia = "INSERT INTO MV_ASIENTOS ";
      ArmaInsertCampos(sentencia, c, true);
    }
    // Each statement is preceded by a line break, so the returned text begins with one.
    resultado += "\r\n" + sentencia;
  }
  Db().CierraRecordset(rs);
  // Leaves the next free sequence: starting at 1 with two accounts, the lines take 1, 2 and 3 and
  // the caller gets 4. Early returns leave it unchanged.
  Secuencia = static_cast<int16_t>(sec + 1);
  return resultado;
}

// Gives 0 when this instance holds no number for the key. Searching with find keeps the query from
// adding an entry to the table.
int32_t ClsCmnCptes::UltimoNroAsiento(int Mes, std::string_view Periodo,
                                      std::string_view TipoReg) const {
  const auto it = ultimosAsientos_.find({Mes, Recorta(Periodo), Recorta(TipoReg)});
  return it == ultimosAsientos_.end() ? 0 : it->second;
}

// Only ever raises the stored number; a lower one is ignored. After reserving 50, an offer of 48
// from the database makes the next entry 51.
void ClsCmnCptes::ReservaNroAsiento(int Mes, std::string_view Periodo, std::string_view TipoReg,
                                    int32_t Numero) {
  int32_t& ultimo = ultimosAsientos_[{Mes, Recorta(Periodo), Recorta(TipoReg)}];
  if (Numero > ultimo) ultimo = Numero;
}
