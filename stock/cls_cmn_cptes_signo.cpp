// The stock sign and the book sign of a voucher type, and whether "spnl"
// stock rows point to a voucher.
#include <algorithm>
#include <array>

#include "data/texto_sql.h"
#include "platform/prompter.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"

using namespace stock_p;

namespace {

// Decides whether a voucher type adds or subtracts, by combining its row in V_TA_CPTE with fixed
// lists of type codes. The book sign and the stock sign follow separate rules, so one type can
// have opposite signs: "NC" is in the minus list for the book and in the plus list for stock. A
// separate query tells whether a voucher has "spnl" stock rows.
constexpr std::array<std::string_view, 8> kLibroMas = {"FCC", "NDC",  "LNDC", "FC",
                                                       "TK",  "TKFC", "FP",   "FPC"};
constexpr std::array<std::string_view, 5> kLibroMenos = {"NC", "NCC", "LNCC", "NCP", "NCCP"};
constexpr std::array<std::string_view, 8> kStockMas = {"IR",   "AJP", "FCC", "NDC",
                                                       "LNDC", "FPC", "NC",  "RMC"};
constexpr std::array<std::string_view, 9> kStockMenos = {"VS",  "AJN",  "FC", "ND", "FP",
                                                         "NCC", "LNCC", "RM", "TR"};

}  // namespace

// Returns 0 when the type has no row or the lookup is given up; EscritorStock::Preparacion turns
// that 0 into -1.
int16_t ClsCmnCptes::ObtieneSignoComprobante(std::string_view TC, bool LibroIVA) {
  Pasos p("ObtieneSignoComprobante%", ReportaDatos());
  int16_t signo = 0;
  Recordset rs;
  bool fila = false;
  p([&] {
    fila = Abre(rs, "SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO=" + Q(Ajusta(TC, 4)));
  });
  if (!p) return 0;
  if (!fila) {
    Prompt().MsgBox("El Tipo de Comprobante informado no existe en la tabla de comprobantes",
                    msg::OKOnly | msg::Critical, "Aviso al operador!!!");
    return 0;
  }
  p([&] {
    const Variant& es = rs("ES").Value();
    const Variant& signoTabla = rs("Signo").Value();
    const std::string sistema = TextoRecortado(rs("Sistema").Value());
    const std::string debeHaber = TextoRecortado(rs("DebeHaber").Value());
    if (LibroIVA) {
      if (Iguales(TC, "ND")) {
        signo = DebitoProveedor ? -1 : 1;
      } else if (EnLista(TC, kLibroMas)) {
        signo = 1;
      } else if (!signoTabla.IsNull()) {
        // The table's sign ranks below kLibroMas but above kLibroMenos: "NCC" with a stored 1
        // gives 1, and reaches the minus list only when the column is Null.
        signo = EnteroCorto(NumeroDe(signoTabla));
      } else if (EnLista(TC, kLibroMenos)) {
        signo = -1;
      } else if ((Iguales(sistema, "Trakos") && Iguales(debeHaber, "H")) ||
                 (Iguales(sistema, "Compras") && Iguales(debeHaber, "D"))) {
        signo = -1;
      } else {
        signo = 1;
      }
    } else {
      // The ES column decides first; the stock lists serve only types where it is neither "E" nor
      // "S".
      const std::string d = TextoRecortado(es);
      if (Iguales(d, "E")) {
        signo = 1;
      } else if (Iguales(d, "S")) {
        signo = -1;
      } else if (EnLista(TC, kStockMas)) {
        signo = 1;
      } else if (EnLista(TC, kStockMenos)) {
        signo = -1;
      }
    }
  });
  p([&] { Db().CierraRecordset(rs); });
  // A type that no stock rule matched, or a stored book sign of 0, counts as 1 unless the steps
  // were abandoned.
  if (signo == 0 && !p.Abandonada()) signo = 1;
  return signo;
}

// For an "OP" voucher, a true result makes Preparacion plan one pass over the grid in place of
// two.
bool ClsCmnCptes::TieneSPNL(std::string_view Tcp, std::string_view IdCptep) {
  Recordset rs;
  return Abre(rs, "Select * from v_mv_stock where tc = 'spnl' and tc_origen = " + Q(Tcp) +
                      " and idcomprobante_origen = " + Q(IdCptep));
}
