// Voucher facts for printing: how an invoice was paid (cash and card of the
// receipts applied to it) and the accounting entries of a voucher.
#include <set>
#include <tuple>
#include <utility>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/globales.h"
#include "voucher/ast.h"

using namespace impresion_p;

namespace {

// Splits a voucher key by position into 4, 8 and 1 characters: "000100000123A" gives "0001",
// "00000123" and "A". A shorter key leaves the missing parts empty; the size checks matter because
// substr throws when it starts past the end.
void Partes(std::string_view id, std::string& sucursal, std::string& numero, std::string& letra) {
  const std::string k(id);
  sucursal = k.substr(0, std::min<size_t>(4, k.size()));
  numero = k.size() > 4 ? k.substr(4, 8) : std::string();
  letra = k.size() > 12 ? k.substr(12, 1) : std::string();
}

}  // namespace

// Works in two passes: first it collects the keys of the receipts applied to the voucher, then it
// reads the entries of each receipt and adds them by payment means. The four results are cleared
// before any query, so whatever the caller had in them is never added to.
void ModGlobalImpresion::ObtieneMediosPagoCpte(std::string_view TC, std::string_view IdComprobante,
                                               TipoImporte& TotalEfectivo,
                                               TipoImporte& TotalTarjeta,
                                               std::string& DescripcionEfectivo,
                                               std::string& DescripcionTarjeta) {
  const std::string recibo = IgualesSinCaso(TC, "FP") ? "CBFP" : "CBCT";
  TotalEfectivo = TipoImporte();
  TotalTarjeta = TipoImporte();
  DescripcionEfectivo.clear();
  DescripcionTarjeta.clear();
  std::string suc, num, let;
  Partes(IdComprobante, suc, num, let);
  // Every receipt applied to this voucher (this type, not another type of
  // the same number) counts, each once.
  std::vector<std::tuple<std::string, std::string, std::string>> recibos;
  {
    Recordset rs;
    gDB().AbrirRecordset("select * from mv_aplicacion where (tc = " + Q(recibo) +
                             " ) and TCO_ORIGEN = " + Q(Ajusta4(TC)) +
                             " and sucursal_origen = " + Q(suc) + " and numero_origen = " + Q(num) +
                             " and letra_origen = " + Q(let) + " ORDER BY ID",
                         rs, nullptr, 0, 1, -1, true);
    // One receipt can come back on several application rows. Without this set its entries would be
    // read and added once per row. The separator keeps the three key parts apart.
    std::set<std::string> vistos;
    for (; rs.State() != ad::StateClosed && !rs.Eof(); rs.MoveNext()) {
      const std::string s = T(rs("sucursal").Value()), n = T(rs("Numero").Value()),
                        l = T(rs("letra").Value());
      if (vistos.insert(s + "|" + n + "|" + l).second) recibos.emplace_back(s, n, l);
    }
    gDB().CierraRecordset(rs);
  }
  // Kept outside the loop over receipts, so the first description found for cash and for card is
  // also what the entries of later receipts are compared with.
  std::string primeraEfectivo, primeraTarjeta;
  for (const auto& [s, n, l] : recibos) {
    Recordset rs;
    // The join brings the payment means from the account of each entry; entries whose account has
    // none are left out by the query.
    gDB().AbrirRecordset(
        "Select cuenta,importe, mediodepago, [DEBE-HABER], DESCRIPCION  from mv_asientos INNER "
        "JOIN "
        "ma_cuentas on cuenta = codigo where tc = " +
            Q(recibo) + " and sucursal = " + Q(s) + " and numero = " + Q(n) +
            " and letra = " + Q(l) + "  and not MedioDePago is null",
        rs, nullptr, 0, 1, -1, true);
    for (; rs.State() != ad::StateClosed && !rs.Eof(); rs.MoveNext()) {
      const std::string medio = Recorta(T(rs("mediodepago").Value()));
      const std::string descripcion = T(rs("DESCRIPCION").Value());
      const TipoImporte importe = rs("importe").Value().ComoImporte();
      const bool debe = IgualesSinCaso(Recorta(T(rs("DEBE-HABER").Value())), "D");
      // A debit entry adds and any other subtracts, so a debit of 1000 and a credit of 200 leave a
      // total of 800.
      const auto suma = [&](std::string& primera, std::string& destino, const char* general,
                            TipoImporte& total) {
        if (primera.empty()) primera = descripcion;
        destino = IgualesSinCaso(descripcion, primera) ? descripcion : std::string(general);
        total += debe ? importe : -importe;
      };
      // Entries with any other payment means count in neither total.
      if (IgualesSinCaso(medio, "EF"))
        suma(primeraEfectivo, DescripcionEfectivo, "EFECTIVO", TotalEfectivo);
      else if (IgualesSinCaso(medio, "TJ"))
        suma(primeraTarjeta, DescripcionTarjeta, "TARJETA", TotalTarjeta);
    }
    gDB().CierraRecordset(rs);
  }
}

// Finds the distinct accounting entries of the voucher and hands each to ast::ImprimeAsiento. When
// the query finds none, nothing is printed and no error is raised.
void ModGlobalImpresion::ObtieneAsientoCpte(std::string_view TC, std::string_view IdComprobante,
                                            std::string_view Fecha, bool ConCentroCosto) {
  std::string suc, num, let;
  Partes(IdComprobante, suc, num, let);
  std::string sql =
      "SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM "
      "@ADMIN_MV_ASIENTOS with(nolock) WHERE TC=" +
      Q(TC) + " AND SUCURSAL=" + Q(suc) + " AND NUMERO=" + Q(num) + " AND LETRA=" + Q(let);
  // An empty date asks for every entry of the voucher (the save passes none).
  if (!Recorta(Fecha).empty()) {
    // The parameter Fecha hides the type of the same name, so the type needs the leading "::". A
    // text that cannot be read as a date throws here, before any query runs.
    const auto f = ::Fecha::Lee(Recorta(Fecha));
    if (!f) throw ErrorEjecucion(errnum::TypeMismatch, "Fecha inválida: " + std::string(Fecha));
    // The range runs from the start of the day up to, but not including, the next day, so an entry
    // stamped at 18:30 is still found, which a plain equality would miss.
    sql += " AND FECHA >= " + DB_Dll::SQLValue(Variant(f->SoloFecha()), "'") + " AND FECHA < " +
           DB_Dll::SQLValue(Variant(f->SoloFecha().AgregaDias(1)), "'");
  }
  // Grouping reduces the rows of one accounting entry to a single row; without it the entry would
  // be printed once per row.
  sql += " GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO";
  Recordset rs;
  rs.Open(gDB().SS_TSinonimos(sql), gDB().gCnn);
  // The keys are read into memory and the recordset closed before printing starts, so no cursor
  // stays open on the connection while the entries print.
  std::vector<std::tuple<std::string, std::string, Variant>> asientos;
  for (; !rs.Eof(); rs.MoveNext())
    asientos.emplace_back(T(rs("MES_OPERATIVO").Value()), T(rs("NUMERO ASIENTO").Value()),
                          Variant(T(rs("PERIODO").Value())));
  rs.Close();
  for (const auto& [mes, asiento, periodo] : asientos)
    ast::ImprimeAsiento(TC, suc, num, let, mes, asiento, periodo, ConCentroCosto, true, false);
}
