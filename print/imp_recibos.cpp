// The receipt print run: the pairing walk of applied vouchers and payment
// means, the extra rows, fillers and copies, the totals and the formulas.
#include "print/imp_recibos.h"

#include <array>
#include <map>
#include <optional>

#include "data/db_dll.h"
#include "data/errores_ado.h"
#include "data/recordset.h"
#include "data/transaccion_grabacion.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/tipo_importe.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/comprobante.h"

using impresion_p::Q;
using impresion_p::Recorta;

namespace {

// Origin named in the errors raised here, in the error box and in a failed Resultado.
constexpr const char* kRutina = "GeneraAuxiliarRecibo_PagoCobranza";
// "Invalid use of Null": a balance that is Null.
constexpr long kUsoNoValidoDeNulo = 94;

// Ignores case but not blanks; callers trim first where padded columns are compared.
bool Es(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

// Trims v but not the list, so the entries must be written without blanks.
bool EnLista(std::string_view v, std::initializer_list<const char*> l) {
  for (const char* x : l)
    if (Es(Recorta(v), x)) return true;
  return false;
}

using Registro = std::map<std::string, Variant>;

// The rows of a query on `cnn`, each by upper-case column name.
std::vector<Registro> Lee(Connection& cnn, const std::string& sql) {
  // Copies all rows into memory and closes the recordset before returning, so callers can run
  // further queries on the same connection while they go through the result.
  Recordset rs;
  rs.Open(sql, cnn);
  std::vector<std::string> nombres;
  for (long c = 0; c < rs.FieldCount(); ++c) nombres.push_back(MayusculasUtf8(rs.Fields(c).Name()));
  std::vector<Registro> r;
  for (; !rs.Eof(); rs.MoveNext()) {
    Registro f;
    // emplace keeps the first of two columns with the same name.
    for (long c = 0; c < rs.FieldCount(); ++c)
      f.emplace(nombres[static_cast<size_t>(c)], rs.Fields(c).Value());
    r.push_back(std::move(f));
  }
  rs.Close();
  return r;
}

// A column the query did not return gives Empty, not Null, so an IsNull test on the result does
// not notice a misspelt name.
Variant De(const Registro& f, const char* columna) {
  auto it = f.find(MayusculasUtf8(columna));
  return it == f.end() ? Variant() : it->second;
}

// A value's text as the value-to-text conversion gives it: "" for Null, a
// date as dd/mm/yyyy.
std::string Texto(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  if (v.Tipo() == Variant::Date) return Regional::Formato(v.ComoFecha(), "dd/mm/yyyy");
  return gUtil().NuloATexto(v);
}

// Goes through text, with NuloATexto dealing with Null before the conversion to an amount.
TipoImporte Importe(const Variant& v) { return gUtil().TextoAMoneda(gUtil().NuloATexto(v)); }

// An amount with the configured decimals, no thousands separator.
std::string Moneda(const std::string& texto) { return ModGlobal::FmtMoneda(texto, -1, false); }
std::string Moneda(TipoImporte v) { return Moneda(v.Texto()); }

}  // namespace

// One work row: COLUMNA1 to COLUMNA11 (nullopt: Null).
struct FilaRecibo {
  // Columns 1, 2, 3, 9 and 11 describe the applied voucher, 4 to 8 and 10 the payment means. A
  // column nobody sets stays nullopt and is stored as NULL, which is not the same as an empty
  // text.
  std::array<std::optional<std::string>, 11> Columna;
  // n is the column number, 1 to 11, and is not checked; 0 would index far outside the array.
  std::optional<std::string>& operator[](int n) { return Columna[static_cast<size_t>(n - 1)]; }
  std::string Valor(int n) const { return Columna[static_cast<size_t>(n - 1)].value_or(""); }
};

// Works out one receipt in memory without writing to the database. Arma must run first: it reads
// the data, pairs the rows and gathers the totals that Formulas then turns into text. Cursors and
// totals are not reset, so each receipt needs its own object.
class IMP_Recibos::Corrida {
 public:
  Corrida(Connection& cnn, std::string tc, std::string suc, std::string num, std::string letra,
          std::string cuenta)
      : cnn_(cnn),
        tc_(std::move(tc)),
        suc_(std::move(suc)),
        num_(std::move(num)),
        letra_(std::move(letra)),
        cuenta_(std::move(cuenta)) {
    // Branch, number and letter run together form the voucher key: "0001", "00000123" and "A" give
    // "000100000123A".
    clave_ = suc_ + num_ + letra_;
    tc4_ = gUtil().CompletaCodigo(Recorta(tc_), 4);
    esCobranza_ = EnLista(tc_, {"CB", "CBFP", "CBCT"});
    // The side of the entry on which money counts as positive: "H" for payments, "D" for
    // everything else. CargaMedioDePago takes the sign from it.
    ladoPago_ = EnLista(tc_, {"PG", "PGFP", "OPG"}) ? "H" : "D";
    // Starts with " AND", so it can only follow an existing condition; without an account it is
    // empty and the queries are not narrowed.
    condicionCuenta_ = cuenta_.empty() ? std::string() : " AND CUENTA = " + Q(cuenta_) + " ";
  }

  // Reads and walks; the rows of copy 1 in `filas`. False when the voucher
  // has neither applications nor entry lines.
  bool Arma(std::vector<FilaRecibo>& filas) {
    incluirCuit_ = Es(ModGlobal::Cfg("IncluirCuitLibrador"), "SI");
    std::string iva, ib, gan;
    // Fills four account codes, of which only the discounts account is kept; withholdings are
    // recognised by the account's MEDIODEPAGO instead.
    ast::CuentasRetencionesCobroPago(iva, ib, gan, cuentaDescuentos_, esCobranza_);
    // Grouping adds up repeated applications of the same voucher within an account, so two partial
    // ones of 100 and 50 print as one row of 150.
    aplicaciones_ = Lee(
        cnn_,
        "SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
        "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION  "
        "WHERE TC_PRINT = " +
            Q(tc4_) + " AND IDCOMPROBANTE_PRINT = " + Q(clave_) +
            " GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
            "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, "
            "IDCOMPROBANTE_ORIGEN");
    asientos_ =
        Lee(cnn_, "SELECT * FROM MV_ASIENTOS WHERE TC = " + Q(tc4_) + " AND SUCURSAL = " + Q(suc_) +
                      " AND NUMERO = " + Q(num_) + " AND LETRA = " + Q(letra_));
    if (aplicaciones_.empty() && asientos_.empty()) return false;

    const size_t na = aplicaciones_.size(), ne = asientos_.size();
    // The longer list leads the walk, applications when both are equal. Fixed before the loop
    // because FechaYTotal also chooses its sources by it.
    aplicacionesGuian_ = na >= ne;
    // These are references to the member cursors, so a move made inside CargaMedioDePago is seen
    // by the loop at once.
    size_t& guia = aplicacionesGuian_ ? ia_ : ie_;
    size_t& otra = aplicacionesGuian_ ? ie_ : ia_;
    const size_t nGuia = aplicacionesGuian_ ? na : ne, nOtra = aplicacionesGuian_ ? ne : na;
    // One row per turn. With 3 applications and 2 printable entry lines the rows are (a1, e1),
    // (a2, e2) and (a3, nothing).
    while (guia < nGuia) {
      FilaRecibo f;
      if (ia_ < na) LadoAplicado(f, aplicaciones_[ia_]);
      // The operator left the run at an error box: nothing is printed.
      if (!pasos_) throw ErrorEjecucion(pasos_.UltimoError());
      // Adds the amounts as the row shows them, already brought to the configured decimals, so the
      // printed total agrees with the printed column. It comes after the error check and outside
      // the retried steps, so a retry adds nothing twice.
      totCpte_ += gUtil().TextoAMoneda(f.Valor(9));
      totAplicado_ += gUtil().TextoAMoneda(f.Valor(3));
      totSaldo_ += gUtil().TextoAMoneda(f.Valor(11));
      if (ie_ < ne) CargaMedioDePago(f);
      filas.push_back(std::move(f));
      // Checked again because CargaMedioDePago may have taken the leading cursor to the end of its
      // list already.
      if (guia < nGuia) ++guia;
      if (guia < nGuia && otra < nOtra) ++otra;
    }
    // Has to follow the walk and precede Formulas: its rows go last and their amounts still enter
    // totMP_.
    Extras(filas);
    return true;
  }

  // The totals taken from the header when the entry gave none, and the
  // eleven formulas.
  void Formulas(std::vector<std::string>& formulas) {
    // The header is consulted only when the receipt has no entry lines at all; an entry without
    // withholdings is taken at its word for these four figures.
    if ((retGan_ + retIva_ + retIb_ + descuentos_).EsCero() && asientos_.empty()) {
      const auto h = Cabecera();
      if (h) {
        retGan_ = h->RetGan;
        retIva_ = h->RetIva;
        retIb_ = h->RetIbr;
        descuentos_ = h->Descuento;
        retSuss_ = h->RetSuss;
      }
    }
    // The SUSS figure has a looser rule: a zero is looked up in the header even when entry lines
    // exist, and an amount found in the entry is kept.
    if (retSuss_.EsCero()) {
      const auto h = Cabecera();
      if (h) retSuss_ = h->RetSuss;
    }
    // Only this total has its comma turned into a point: "1234,56" goes out as "1234.56", while
    // the other amounts keep the form Moneda gives them.
    std::string aplicado = Moneda(totAplicado_);
    for (char& c : aplicado)
      if (c == ',') c = '.';
    const std::string letras =
        NombrePropioUtf8(ModGlobalImpresion::ImporteEnLetras(totMP_.Texto(), 0, " Pesos "));
    // Each element is an assignment by name for the report, and their order sets the slots below.
    // Other withholdings have no formula of their own: they are printed inside Prm_RetIVA.
    const std::array<std::string, 11> f = {
        "Prm_ImporteCpte = '" + Moneda(totCpte_) + "'",
        "Prm_ImporteAplicado = '" + aplicado + "'",
        "Prm_ImporteSaldo = '" + Moneda(totSaldo_) + "'",
        "Prm_ImporteEnLetras = '" + letras + "'",
        "Prm_ImporteMP = '" + Moneda(totMP_) + "'",
        "Prm_RetGanancias = '" + Moneda(retGan_) + "'",
        "Prm_RetIVA = '" + Moneda(retIva_ + retOtras_) + "'",
        "Prm_RetIBrtos = '" + Moneda(retIb_) + "'",
        "Prm_RetSUSS = '" + Moneda(retSuss_) + "'",
        "Prm_DescuentosOtorgados = '" + Moneda(descuentos_) + "'",
        "Prm_Concepto = '" + concepto_ + "'"};
    if (formulas.empty()) formulas.resize(1);
    // Slot 0 stays as the caller left it, slots 1 to 11 are overwritten, and anything beyond 12
    // elements is dropped.
    formulas.resize(12);
    for (size_t i = 0; i < f.size(); ++i) formulas[i + 1] = f[i];
  }

  const std::string& Clave() const { return clave_; }
  const std::string& Tc() const { return tc_; }

 private:
  std::optional<Registro> Primera(const std::string& sql) {
    auto filas = Lee(cnn_, sql);
    if (filas.empty()) return std::nullopt;
    return std::move(filas.front());
  }
  // A stored voucher through the one reader; nothing when there is none.
  std::optional<Comprobante> Voucher(const std::string& sql) {
    return LectorComprobantes(FilasDeConexion(cnn_)).LeeUno(sql);
  }
  // The receipt's own header, looked up by padded type and whole key; nothing when V_MV_CPTE has
  // no such voucher.
  std::optional<Comprobante> Cabecera() {
    return Voucher("SELECT * From V_MV_CPTE  WHERE TC = " + Q(tc4_) +
                   " AND IDCOMPROBANTE = " + Q(clave_));
  }
  // The applied voucher's date and amount, as the receipt prints them.
  static void FechaEImporte(FilaRecibo& f, const Comprobante& c) {
    // A voucher without a date prints an empty text here, not NULL.
    f[1] =
        c.FechaComprobante ? Regional::Formato(*c.FechaComprobante, "dd/mm/yyyy") : std::string();
    f[9] = Moneda(c.Importe);
  }

  // The applied voucher of the current application group (left side).
  void LadoAplicado(FilaRecibo& f, const Registro& a) {
    const Variant tco = De(a, "TCO_ORIGEN"), s = De(a, "SUCURSAL_ORIGEN"),
                  n = De(a, "NUMERO_ORIGEN"), l = De(a, "LETRA_ORIGEN");
    // One missing part makes the whole name Null instead of printing half of it. Complete, it
    // reads like "FC-000100000123A".
    if (tco.IsNull() || s.IsNull() || n.IsNull() || l.IsNull())
      f[2] = std::nullopt;
    else
      f[2] = tco.ComoTexto() + "-" + s.ComoTexto() + n.ComoTexto() + l.ComoTexto();
    // The padded type serves the look-ups by TC; the unpadded one goes into the name shown and the
    // search for the voucher type.
    const std::string tipo = gUtil().CompletaCodigo(Recorta(Texto(tco)), 4);
    const std::string suc = Texto(s), num = Texto(n), letra = Texto(l);
    const std::string clave = suc + num + letra;
    const std::string nombre = Texto(tco) + "-" + clave;
    // Its date and total: a voucher found neither among the vouchers nor in
    // the entries has none to print, and goes to the error box.
    pasos_([&] {
      // A retry runs this step again from the start, so it only assigns columns 1 and 9 and adds
      // to no total.
      if (!FechaYTotal(f, tipo, Texto(tco), suc, num, letra))
        throw ErrorEjecucion(ado::BofEof,
                             "El comprobante aplicado " + nombre +
                                 " no existe: no está entre los comprobantes ni en los asientos.",
                             kRutina);
    });
    if (!pasos_) return;
    // Its open balance: "0" when the balance view has no row for it; a Null
    // balance goes to the error box.
    pasos_([&] {
      const auto saldo =
          Primera("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " + Q(tipo) +
                  " AND SUCURSAL_ORIGEN = " + Q(suc) + " AND NUMERO_ORIGEN = " + Q(num) +
                  " AND LETRA_ORIGEN = " + Q(letra) +
                  // The whole key too, so the voucher is found by its index
                  // instead of walking every voucher of its type.
                  (suc.size() == 4 && num.size() == 8 && letra.size() == 1
                       ? " AND IDCOMPROBANTE_ORIGEN = " + Q(suc + num + letra)
                       : std::string()) +
                  " " + condicionCuenta_);
      // No row and a Null balance are different cases: the first prints "0", the second is raised
      // as an error.
      if (!saldo) {
        f[11] = "0";
        return;
      }
      if (De(*saldo, "SALDO").IsNull())
        throw ErrorEjecucion(kUsoNoValidoDeNulo,
                             "El saldo del comprobante aplicado " + nombre + " es nulo.", kRutina);
      f[11] = Moneda(Texto(De(*saldo, "SALDO")));
    });
    if (!pasos_) return;
    // Set last, so a run ended at either look-up leaves before reaching it; Arma then throws and
    // the row is discarded.
    f[3] = Moneda(Texto(De(a, "IMPORTE")));
  }

  // The date (COLUMNA1) and total (COLUMNA9) of an applied voucher, from its
  // voucher table or else from its entry; false when neither holds it.
  bool FechaYTotal(FilaRecibo& f, const std::string& tipo, const std::string& tco,
                   const std::string& suc, const std::string& num, const std::string& letra) {
    const std::string clave = suc + num + letra;
    std::optional<Registro> r;
    // With applications leading, the voucher type decides the table and the entry's own IMPORTE is
    // the fallback. With entry lines leading, V_MV_CPTE is searched directly and the fallback
    // takes CABIMPORTE.
    if (aplicacionesGuian_) {
      const auto sistema =
          Primera("SELECT SISTEMA FROM V_TA_CPTE WHERE LTRIM(RTRIM(Codigo)) = " + Q(Recorta(tco)));
      // A type missing from V_TA_CPTE counts as not belonging to purchases and is searched in
      // V_MV_CPTE.
      const bool compras = sistema && Es(Recorta(Texto(De(*sistema, "SISTEMA"))), "COMPRAS");
      const auto c = Voucher(std::string("SELECT FECHA,IMPORTE FROM ") +
                             (compras ? "C_MV_CPTE" : "V_MV_CPTE") + " WHERE TC = " + Q(tipo) +
                             " AND IDCOMPROBANTE = " + Q(clave) + " " + condicionCuenta_);
      if (c) {
        FechaEImporte(f, *c);
        return true;
      }
      r = Primera("SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = " + Q(tipo) +
                  " AND SUCURSAL = " + Q(suc) + " AND NUMERO = " + Q(num) +
                  " AND LETRA = " + Q(letra) + " " + condicionCuenta_);
      if (!r) return false;
      f[1] = Texto(De(*r, "FECHA"));
      f[9] = Moneda(Texto(De(*r, "IMPORTE")));
      return true;
    }
    const auto c = Voucher("SELECT FECHA,IMPORTE FROM V_MV_CPTE WHERE TC = " + Q(tipo) +
                           " AND IDCOMPROBANTE = " + Q(clave) + " " + condicionCuenta_);
    if (c) {
      FechaEImporte(f, *c);
      return true;
    }
    r = Primera("SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = " + Q(tipo) +
                " AND SUCURSAL = " + Q(suc) + " AND NUMERO = " + Q(num) +
                " AND LETRA = " + Q(letra) + " " + condicionCuenta_);
    if (!r) return false;
    const Variant sub = De(*r, "FECHASUBDIARIO");
    // FECHASUBDIARIO comes first when it is filled in; FECHA stands in for a Null one.
    f[1] = Texto(sub.IsNull() ? De(*r, "FECHA") : sub);
    f[9] = Moneda(Texto(De(*r, "CABIMPORTE")));
    return true;
  }

  // The payment means of the current entry line (right side); passes over
  // lines that print nothing and are no withholding or discount.
  void CargaMedioDePago(FilaRecibo& f) {
    // Returning leaves ie_ on the line just used, and Arma moves past it; the loop itself advances
    // only over lines that are skipped. If none is left, the right side of the row stays Null.
    for (; ie_ < asientos_.size(); ++ie_) {
      const Registro& l = asientos_[ie_];
      const std::string cuenta = Texto(De(l, "CUENTA"));
      // Becomes true for a line that belongs to the account the receipt is narrowed to. Such cash,
      // DB and card lines are passed over; cheques (CH) and withholdings are still handled.
      bool delRecibo = false;
      if (!cuenta_.empty()) {
        // Once the applications run out the account is "", which cannot equal the non-empty
        // cuenta_, so the line is not taken for the receipt's own.
        const std::string deAplicacion =
            ia_ < aplicaciones_.size() ? Recorta(Texto(De(aplicaciones_[ia_], "CUENTA"))) : "";
        delRecibo = Es(Recorta(cuenta), deAplicacion) && Es(deAplicacion, cuenta_);
      }
      const auto fila = Primera(
          "SELECT DESCRIPCION, MEDIODEPAGO, TIPOVISTA FROM MA_CUENTAS "
          "WHERE CODIGO = " +
          Q(Recorta(cuenta)));
      // An account missing from MA_CUENTAS has no means code, so its line is skipped unless it is
      // the discounts account.
      const std::string medio =
          fila ? MayusculasUtf8(Recorta(Texto(De(*fila, "MEDIODEPAGO")))) : std::string();
      const std::string descripcion = fila ? Recorta(Texto(De(*fila, "DESCRIPCION"))) : "";
      const bool efectivo = fila && EnLista(medio, {"EF", "RI", "RG", "RB", "RO"});
      if (!delRecibo && efectivo && Es(cuenta_, Recorta(cuenta))) delRecibo = true;
      // When the receipt is narrowed to the discounts account itself, its lines stop counting as
      // discounts, and this holds for the rest of the walk.
      if (!delRecibo && !cuenta_.empty() && Es(cuenta_, Recorta(cuentaDescuentos_)))
        cuentaDescuentos_.clear();
      // The concept is the first DETALLE that is not blank among the lines visited, including
      // lines that print nothing.
      if (Recorta(concepto_).empty()) concepto_ = Recorta(Texto(De(l, "DETALLE")));

      // Money received counts up, money given back (the change) down.
      const TipoImporte bruto = Importe(De(l, "IMPORTE"));
      // For a collection (side "D"), cash of 500 on D and change of 50 on H give +500 and -50, so
      // the means total is 450.
      const TipoImporte importe =
          Es(Recorta(Texto(De(l, "DEBE-HABER"))), ladoPago_) ? bruto : -bruto;
      // Withholdings and discounts end the search without filling columns or touching totMP_: they
      // take up the row beside their application and appear only through the formulas.
      if (medio == "RO") {
        // The configuration decides per account: "SU" sends the amount to the SUSS figure,
        // anything else to the other withholdings.
        if (Es(ModGlobal::Cfg("CTA_RET_OTRA_" + cuenta), "SU"))
          retSuss_ += importe;
        else
          retOtras_ += importe;
        return;
      }
      if (medio == "RI") return void(retIva_ += importe);
      if (medio == "RB") return void(retIb_ += importe);
      if (medio == "RG") return void(retGan_ += importe);
      // Tested before the means below, so a cash account configured as the discounts account
      // counts as a discount and not as money received.
      if (!cuentaDescuentos_.empty() && Es(Recorta(cuenta), Recorta(cuentaDescuentos_)))
        return void(descuentos_ += importe);
      if (medio == "EF" && !delRecibo) {
        f[4] = descripcion;
        return Monto(f, importe);
      }
      if (medio == "CH" || (medio == "DB" && !delRecibo)) {
        const Variant propio = De(l, "CHPROPIO");
        // A Null CHPROPIO counts as not own; it is tested first so that it is not converted.
        f[4] = descripcion + (!propio.IsNull() && propio.ComoBooleano() ? "(Propio)" : "");
        const std::string numero = MayusculasUtf8(Texto(De(l, "NROCOMPROBANTEBANCARIO")));
        const std::string cuit = Recorta(Texto(De(l, "TJ_OBSERVACIONES")));
        f[5] = incluirCuit_ && !cuit.empty()
                   ? numero + " (" + gUtil().QuitaCaracteres(cuit, "-", "/") + ")"
                   : numero;
        const std::string banco = Texto(De(l, "IDBANCO"));
        const auto b =
            Primera("SELECT DESCRIPCION FROM V_TA_BANCOS WHERE LTRIM(RTRIM(IDBANCO)) = " +
                    Q(Recorta(banco)));
        // A bank code missing from V_TA_BANCOS still prints, with nothing after the dash.
        f[6] = banco + "-" + (b ? Recorta(Texto(De(*b, "DESCRIPCION"))) : std::string());
        f[7] = Texto(De(l, "VENCIMIENTO"));
        return Monto(f, importe);
      }
      if (medio == "TJ" && !delRecibo) {
        f[4] = descripcion + "(Propio)";
        f[5] = MayusculasUtf8(Texto(De(l, "TJ_NROCUPON")));
        const Variant socio = De(l, "TJ_NROSOCIO");
        // A Null member number leaves the column Null instead of printing the label alone.
        if (socio.IsNull())
          f[6] = std::nullopt;
        else
          f[6] = "Socio: " + socio.ComoTexto();
        f[7] = " Nº Cuotas " + Texto(De(l, "TJ_CUOTAS"));
        return Monto(f, importe);
      }
    }
  }

  void Monto(FilaRecibo& f, TipoImporte importe) {
    // The column is rounded to two decimals whatever the configuration says, while totMP_ adds the
    // amount as it came.
    f[8] = Regional::Formato(importe.Redondea(2), "0.00");
    f[10] = "   1";
    totMP_ += importe;
  }

  // The other vouchers printed under the same print key, after the walk.
  void Extras(std::vector<FilaRecibo>& filas) {
    // The voucher types to list depend on the kind of receipt: one set for collections, another
    // for payments.
    std::string tipos;
    if (esCobranza_)
      tipos = " AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP') ";
    else if (EnLista(tc_, {"PG", "OPG", "PGFP"}))
      tipos =
          " AND (TC = 'NCC' OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC'  OR TC = 'PG' OR TC = 'OPG' "
          "OR TC = 'CJA' OR TC = 'CC' OR TC = 'RC') ";
    else
      return;  // withholding certificates list nothing after their rows
    // The NOT clause leaves out the receipt itself, whose applications were already printed by the
    // walk.
    const auto extras =
        Lee(cnn_, "SELECT * FROM MV_APLICACION WHERE TC_PRINT = " + Q(tc4_) +
                      " AND IDCOMPROBANTE_PRINT = " + Q(clave_) + tipos + condicionCuenta_ +
                      " AND NOT (TC = " + Q(Recorta(tc_)) + " AND IDCOMPROBANTE = " + Q(clave_) +
                      ") ORDER BY IDCOMPROBANTE_PRINT, ID");
    for (const Registro& e : extras) {
      FilaRecibo f;
      const std::string tc = Texto(De(e, "TC"));
      f[4] = tc;
      f[6] = tc + " " + Texto(De(e, "IDCOMPROBANTE"));
      f[8] = Moneda(Texto(De(e, "IMPORTE")));
      f[10] = "   1";
      // Added with the sign it is stored with; the side rule for entry lines does not apply here.
      totMP_ += Importe(De(e, "IMPORTE"));
      filas.push_back(std::move(f));
    }
  }

  // Borrowed from the caller, who must keep the connection open while the object is in use.
  Connection& cnn_;
  std::string tc_, suc_, num_, letra_, cuenta_, clave_, tc4_;
  std::string ladoPago_, condicionCuenta_, cuentaDescuentos_, concepto_;
  bool esCobranza_ = false, incluirCuit_ = false, aplicacionesGuian_ = true;
  // The run's error block: a failing look-up of an applied voucher is shown
  // in the error box; retry runs it again, ignore leaves its columns empty,
  // any other answer ends the run.
  Pasos pasos_{kRutina, ModGlobal::InformaError};
  // Both lists are loaded once by Arma and not changed afterwards; the cursors below index into
  // them.
  std::vector<Registro> aplicaciones_, asientos_;
  // ie_ has two movers, Arma's loop and CargaMedioDePago, so any change to one must allow for the
  // other.
  size_t ia_ = 0, ie_ = 0;
  TipoImporte totCpte_, totAplicado_, totSaldo_, totMP_;
  TipoImporte retGan_, retIva_, retOtras_, retIb_, retSuss_, descuentos_;
};

IMP_Recibos::IMP_Recibos(const Contexto& ctx) : ctx_(ctx) {}

// Gives the code back when that account exists with the wanted MedioDePago, otherwise "". A blank
// code is answered without a query.
std::string IMP_Recibos::Filtra(std::string_view Codigo, const char* medio) const {
  if (Codigo.empty()) return {};
  const auto filas = Lee(ctx_.Db().gCnn, "select * from ma_cuentas where codigo = " + Q(Codigo) +
                                             " and MedioDePago = '" + medio + "'");
  return filas.empty() ? std::string() : std::string(Codigo);
}
std::string IMP_Recibos::FiltraCuentaRetIVA(std::string_view c) const { return Filtra(c, "RI"); }
std::string IMP_Recibos::FiltraCuentaRetGanancias(std::string_view c) const {
  return Filtra(c, "RG");
}
std::string IMP_Recibos::FiltraCuentaRetIIBB(std::string_view c) const { return Filtra(c, "RB"); }
std::string IMP_Recibos::FiltraCuentaRetOtras(std::string_view c) const { return Filtra(c, "RO"); }

// Works in two stages: first everything is read and calculated in memory, then the user's work
// rows are replaced in one transaction. Error boxes of the first stage therefore do not wait with
// the transaction open.
Resultado IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
    std::string_view TC, std::string_view Sucursal, std::string_view Numero, std::string_view Letra,
    std::string_view Cuenta, std::vector<std::string>& Formulas, int32_t CopiasPorPagina,
    int32_t ItemsPorCopia) {
  Connection& cnn = ctx_.Db().gCnn;
  std::string usuario = ctx_.clavePCUsuario;
  // A context without a user key falls back to the global one; the key separates each user's rows
  // in the shared work table.
  if (Recorta(usuario).empty()) usuario = ModGlobalImpresion::ClavePCUsuario();
  const std::string U = Q(usuario);
  try {
    Corrida c(cnn, std::string(TC), std::string(Sucursal), std::string(Numero), std::string(Letra),
              Recorta(Cuenta));
    std::vector<FilaRecibo> filas;
    const bool hay = c.Arma(filas);
    // Worked on as a copy and handed over only after the commit, so a failure leaves the caller's
    // formulas as they were.
    std::vector<std::string> formulas = Formulas;
    if (hay) c.Formulas(formulas);

    TransaccionGrabacion t(cnn);
    // Removes all the user's rows, whichever voucher they belong to, and does so even when this
    // voucher has nothing to print. That case still ends in Ok, with an empty work table.
    cnn.Execute("DELETE AUX_MV_CPTE WHERE USUARIO = " + U);
    // The order must match the first five columns of the INSERT below; the final '1' marks the
    // rows as copy 1.
    const std::string comun = U + "," + Q(c.Tc()) + "," + Q(c.Clave()) + ",0,'1'";
    for (const FilaRecibo& f : filas) {
      std::string valores;
      for (const auto& v : f.Columna) valores += "," + (v ? Q(*v) : std::string("NULL"));
      cnn.Execute(
          "INSERT INTO AUX_MV_CPTE (USUARIO,TC,IDCOMPROBANTE,IDCOMPLEMENTO,TIPO,COLUMNA1,COLUMNA2,"
          "COLUMNA3,COLUMNA4,COLUMNA5,COLUMNA6,COLUMNA7,COLUMNA8,COLUMNA9,COLUMNA10,COLUMNA11) "
          "VALUES (" +
          comun + valores + ")");
    }
    const std::string deEsteUsuario =
        " WHERE TC = " + Q(c.Tc()) + " AND IDCOMPROBANTE = " + Q(c.Clave()) + " AND USUARIO = " + U;
    // -1 turns the filling off. It has to come before the copies, which repeat the fillers along
    // with the rows.
    if (hay && ItemsPorCopia != -1) {
      Recordset n = cnn.Execute("SELECT COUNT(*) FROM AUX_MV_CPTE" + deEsteUsuario);
      const int64_t cuenta = n.Eof() ? 0 : n.Fields(0L).Value().ComoEntero();
      // With 3 rows and 10 items per copy, i runs from 3 to 9 and adds 7 fillers. A longer receipt
      // gets none and is not cut.
      for (int64_t i = cuenta; cuenta != 0 && i < ItemsPorCopia; ++i)
        cnn.Execute(
            " INSERT INTO AUX_MV_CPTE (TC,IDCOMPROBANTE,IDCOMPLEMENTO, USUARIO,COLUMNA4,TIPO) "
            "VALUES (" +
            Q(c.Tc()) + "," + Q(c.Clave()) + ",0," + U + ",'  ','1')");
    }
    // Each further copy is taken from TIPO '1' alone: 10 rows and 3 copies make 30. Without that
    // filter the third pass would also duplicate the second copy and leave 40.
    for (int32_t k = 2; hay && k <= CopiasPorPagina; ++k) {
      cnn.Execute(
          " INSERT INTO AUX_MV_CPTE (TC, USUARIO, TIPO, Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, "
          "COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, "
          "Encabezado, PieDePagina, COLUMNA9, COLUMNA10, COLUMNA11) SELECT TC, USUARIO, '" +
          std::to_string(k) +
          "', Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3,  COLUMNA4, "
          "COLUMNA5, COLUMNA6, COLUMNA7,  COLUMNA8, Encabezado, PieDePagina, COLUMNA9,  COLUMNA10, "
          "COLUMNA11 FROM AUX_MV_CPTE" +
          deEsteUsuario + " AND TIPO = '1' ORDER BY ID");
    }
    // A commit that fails is reported as a Resultado instead of an exception, and Formulas stays
    // untouched.
    if (!t.Confirma()) return Resultado::Falla(kRutina, t.Error().Description, t.Error().Number);
    Formulas = std::move(formulas);
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(kRutina, e.Info().Description, e.Info().Number);
  }
}

Resultado ImprimeRecibo(const Contexto& ctx, const Servicios& servicios, std::string_view TC,
                        std::string_view Clave, int32_t CopiasPorPagina, int32_t ItemsPorCopia,
                        std::string_view Cuenta) {
  // Trimmed first because the key is cut by position: 4 characters of branch, 8 of number, 1 of
  // letter.
  const std::string clave = Recorta(Clave);
  const std::string tc = Recorta(TC);
  std::vector<std::string> formulas(1);
  IMP_Recibos recibos(ctx);
  // The size tests give empty parts for a short key, where substr beyond the end would throw.
  Resultado r = recibos.GeneraAuxiliarRecibo_PagoCobranza(
      tc, clave.substr(0, 4), clave.size() > 4 ? clave.substr(4, 8) : std::string(),
      clave.size() > 12 ? clave.substr(12, 1) : std::string(), Cuenta, formulas, CopiasPorPagina,
      ItemsPorCopia);
  // A failed preparation is shown to the operator and returned, so nothing goes on to print from
  // incomplete rows.
  if (!r) {
    Servicios::Requiere(servicios.prompt, "prompt")
        .MsgBox("No se pudo preparar la impresión del recibo " + tc + " " + clave +
                    "; no se imprimió.\r\n" + r.Descripcion(),
                msg::OKOnly | msg::Critical, "Aviso al operador");
    return r;
  }
  std::vector<std::string> orden(1);
  std::string seleccion;
  int16_t destino = -1;
  bool contable = false;
  // Must follow the preparation: the formulas passed here are the ones it filled in, and the rows
  // are already committed.
  ModGlobalImpresion::ImprimirComprobante(tc, clave, "0", "", orden, seleccion, formulas, destino,
                                          false, "", "", contable, false);
  return Resultado::Ok();
}
