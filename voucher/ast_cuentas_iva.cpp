// Tax, withholding and discount accounts: the accounts on which a voucher's
// VAT, perceptions, internal taxes, fuel tax and discounts are booked (sales
// and purchases), the withholding and discount accounts of receipts and
// payments, and whether a stored entry has a customer line.
//
// Each result comes from the first source that gives it, in this order: the
// imputation row of the motive and VAT condition, the company's row of
// Ta_CuentasIVA, a setting. Every value is trimmed; a setting without a row
// (which the settings reader gives as one blank) is an empty account, so a
// caller's "no account configured" check sees it as missing.
#include "data/recordset.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

void Cierra(Recordset& rs) {
  if (rs.State() == ad::StateOpen) rs.Close();
}

// A column of the current row, trimmed ("" for Null).
std::string Col(Recordset& rs, const char* columna) { return TextoRecortado(rs(columna).Value()); }

// Fills `destino` from `valor` when it is still empty.
void SiVacia(std::string& destino, const std::string& valor) {
  if (destino.empty()) destino = valor;
}

constexpr const char* kCuentasEmpresa = "SELECT * FROM TA_CUENTASIVA with(nolock)  ";

// The imputation row of a motive (fitted to 4) and a VAT condition.
std::string FilaMotivo(const char* tabla, const char* columna, std::string_view motivo,
                       int16_t condicion) {
  return std::string("SELECT * FROM ") + tabla + "  with(nolock)  WHERE " + columna + " = " +
         Q(Ajusta(motivo)) + " AND CONDIVA = " + Q(Ajusta(std::to_string(condicion)));
}

}  // namespace

void ast::CuentaIVACF(int16_t CondIva, std::string& CtaIva, std::string& CtaIva2,
                      std::string& CtaImpInterno, std::string& CtaDescuento,
                      std::string& CtaPercIva, std::string& CtaPercIB, std::string& CtaPercGan,
                      std::string_view Motivo, std::string& CtaITC) {
  for (std::string* s : {&CtaIva, &CtaIva2, &CtaImpInterno, &CtaDescuento, &CtaPercIva, &CtaPercIB,
                         &CtaPercGan, &CtaITC})
    s->clear();
  Pasos p("CuentaIVACF", ReportaDatos());
  Recordset rs;
  if (!Recorta(Motivo).empty() &&
      AbreFila(p, rs, FilaMotivo("V_TA_INPUT_COMPRAS", "IDMOTIVOCPRA", Motivo, CondIva))) {
    p([&] {
      CtaIva = Col(rs, "CFI_IVARI");
      CtaIva2 = CondIva == 2 ? Col(rs, "CFI_IVARNI") : std::string();
      CtaPercIva = Col(rs, "C_CFI_PERCIVA");
      CtaPercIB = Col(rs, "C_CFI_PERCIB");
      CtaPercGan = Col(rs, "C_CFI_PERCGAN");
      CtaImpInterno = Col(rs, "C_CFI_IMPINT");
      CtaITC = Col(rs, "C_CFI_IMPITC");
      CtaDescuento = Col(rs, "C_CFI_DESCUENTO");
    });
  }
  const bool empresa = AbreFila(p, rs, kCuentasEmpresa);
  if (empresa) {
    // The VAT condition decides the company's VAT column before the general one.
    p([&] {
      static constexpr const char* columna[] = {"CFI_IVARI", "CFI_IVARI",  "CFI_IVARI2",
                                                "CFI_IVARI", "CFI_IVARI3", "CFI_IVARI2",
                                                "CFI_IVARI"};
      if (CondIva >= 1 && CondIva <= 7) {
        SiVacia(CtaIva, Col(rs, columna[CondIva - 1]));
        if (CondIva == 2) {
          SiVacia(CtaIva2, Col(rs, "CFI_IVARI1"));
        } else {
          CtaIva2.clear();
        }
      }
    });
    p([&] { SiVacia(CtaIva, Col(rs, "CFI_IVARI")); });
    p([&] { SiVacia(CtaPercIva, Col(rs, "C_CFI_PERCIVA")); });
    p([&] { SiVacia(CtaPercIB, Col(rs, "C_CFI_PERCIB")); });
    p([&] { SiVacia(CtaPercGan, Col(rs, "C_CFI_PERCGAN")); });
    p([&] { SiVacia(CtaImpInterno, Col(rs, "C_CFI_IMPINT")); });
    p([&] { SiVacia(CtaITC, CtaImpInterno); });
    p([&] { SiVacia(CtaDescuento, Col(rs, "C_CFI_DESCUENTO")); });
    p([&] { SiVacia(CtaImpInterno, CfgRecortado("CuentaImpuestoInterno")); });
    p([&] { SiVacia(CtaITC, CtaImpInterno); });
    p([&] { SiVacia(CtaDescuento, CfgRecortado("CuentaDesCuentosRecibidos")); });
  }
  Cierra(rs);
}

void ast::CuentaIVADF(int16_t CondIva, std::string& CtaIva, std::string& CtaIvaRec,
                      std::string& CtaPercIva, std::string& CtaPercIB, std::string& CtaImpInterno,
                      std::string& CtaDescuento, std::string_view Motivo, std::string& CtaITC) {
  for (std::string* s :
       {&CtaIva, &CtaIvaRec, &CtaPercIva, &CtaPercIB, &CtaImpInterno, &CtaDescuento, &CtaITC})
    s->clear();
  Pasos p("CuentaIVADF", ReportaDatos());
  Recordset rs;
  if (!Recorta(Motivo).empty() &&
      AbreFila(p, rs, FilaMotivo("V_TA_INPUT_TRAKOS", "IDMOTIVOVTA", Motivo, CondIva))) {
    p([&] {
      CtaIva = Col(rs, CondIva == 2 || CondIva == 6 ? "DFI_IVARNI" : "DFI_IVARI");
      CtaPercIva = Col(rs, "V_DFI_PERCIVA");
      CtaPercIB = Col(rs, "V_DFI_PERCIB");
      CtaImpInterno = Col(rs, "V_DFI_IMPINT");
      CtaITC = Col(rs, "V_DFI_IMPITC");
      CtaDescuento = Col(rs, "V_DFI_DESCUENTO");
    });
  }
  const bool empresa = AbreFila(p, rs, kCuentasEmpresa);
  if (empresa) {
    // The general VAT column first; the condition decides only when it is empty.
    p([&] { SiVacia(CtaIva, Col(rs, "DFI_IVARI")); });
    p([&] {
      if (!CtaIva.empty()) return;
      if (CondIva == 2 || CondIva == 6) {
        CtaIva = Col(rs, "DFI_IVARNI");
      } else if (CondIva == 3 || CondIva == 4) {
        CtaIva = Col(rs, "DFI_IVACF");
      } else if (CondIva == 5) {
        CtaIva = Col(rs, "DFI_IVARM");
      } else if (CondIva == 1 || CondIva == 7 || CondIva == 8) {
        CtaIva = Col(rs, "DFI_IVARI");
      }
    });
    p([&] { SiVacia(CtaIvaRec, Col(rs, "DFI_IVAREC")); });
    p([&] {
      SiVacia(CtaPercIva, Col(rs, "V_DFI_PERCIVA"));
      SiVacia(CtaPercIva, Col(rs, "DFI_RETPERC"));
    });
    p([&] {
      SiVacia(CtaPercIB, Col(rs, "V_DFI_PERCIB"));
      SiVacia(CtaPercIB, Col(rs, "DFI_RETIBTOS"));
    });
    p([&] {
      SiVacia(CtaImpInterno, Col(rs, "V_DFI_IMPINT"));
      SiVacia(CtaImpInterno, CfgRecortado("CuentaImpuestoInterno"));
    });
    p([&] { SiVacia(CtaITC, CtaImpInterno); });
    p([&] {
      SiVacia(CtaDescuento, Col(rs, "V_DFI_DESCUENTO"));
      SiVacia(CtaDescuento, CfgRecortado("CuentaDesCuentosOtorgados"));
    });
  }
  Cierra(rs);
}

void ast::CuentasRetencionesCobroPago(std::string& CtaRetIva, std::string& CtaRetIB,
                                      std::string& CtaRetGan, std::string& CtaDescuento,
                                      bool EsCobro) {
  Pasos p("CuentasRetencionesCobroPago", ReportaDatos());
  Recordset rs;
  if (!AbreFila(p, rs, kCuentasEmpresa)) {
    if (p) {
      CtaRetIva.clear();
      CtaRetIB.clear();
      CtaRetGan.clear();
      p([&] { CtaDescuento = CfgRecortado("CuentaDesCuentosObtenidos"); });
    }
    Cierra(rs);
    return;
  }
  const auto cuenta = [&](std::string& destino, const char* cobro, const char* pago,
                          const char* respaldo) {
    p([&] {
      destino = Col(rs, EsCobro ? cobro : pago);
      if (destino.empty() && respaldo) destino = Col(rs, respaldo);
    });
  };
  cuenta(CtaRetIva, "CB_RETIVA", "PG_RETIVA", "CFI_RETPERC");
  cuenta(CtaRetGan, "CB_RETGAN", "PG_RETGAN", "CFI_RETIGAN");
  cuenta(CtaRetIB, "CB_RETIB", "PG_RETIB", "CFI_RETIBTOS");
  cuenta(CtaDescuento, "CB_DESCUENTO", "PG_DESCUENTO", nullptr);
  p([&] { SiVacia(CtaDescuento, CfgRecortado("CuentaDesCuentosObtenidos")); });
  Cierra(rs);
}

bool ast::AsientoTieneCuentaCliente(std::string_view TC, std::string_view Sucursal,
                                    std::string_view Numero, std::string_view Letra) {
  Recordset rs;
  Db().AbrirRecordset(
      "SELECT MV_ASIENTOS.CUENTA FROM MV_ASIENTOS with(nolock) INNER JOIN MA_CUENTAS with(nolock) "
      "ON MV_ASIENTOS.CUENTA = MA_CUENTAS.CODIGO WHERE MA_CUENTAS.TipoVista = 'CL' AND "
      "MV_ASIENTOS.TC = " +
          Q(Ajusta(TC)) + " AND MV_ASIENTOS.SUCURSAL = " + Q(Recorta(Sucursal)) +
          " AND MV_ASIENTOS.NUMERO = " + Q(Numero) + " AND MV_ASIENTOS.LETRA = " + Q(Letra),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  const bool hay = !rs.Eof();
  Cierra(rs);
  return hay;
}
