// The voucher number on the sales screen: the proposed point of sale, number
// and letter of the chosen type, and the form's voucher recordset.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/validation/regla_letra_comprador.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"

using namespace frmmvtrakos_p;

// Fills SUCURSAL, NUMERO and LETRA from one of three sources: internal numbering under point of
// sale 9999, an electronic point of sale whose next number is asked of AFIP, or the general
// numbering in ast. Type and letter are settled first because the number sources take them; the
// fields are shown next, and only then enabled or disabled. The run leaves NumeroPropuesto and
// NumeracionModificable behind, and NumeroTecleado later weighs the field against them. The
// voucher recordset is created on first use and stays owned by the form.
Recordset& FrmMvTrakos::RecordsetCpte() {
  if (!rsCpte_) rsCpte_ = std::make_unique<Recordset>();
  return *rsCpte_;
}

// TOP 1 without an ORDER BY brings at most one row, whichever the server finds first, so a caller
// can rely on the columns but not on which voucher it gets.
void FrmMvTrakos::AbrirRecordset(std::string_view lTablaActiva) {
  Pasos p("Abrir Recordser", ReportadorDB());
  p([&] {
    gDB().AbrirRecordset("SELECT TOP 1 * FROM " + std::string(lTablaActiva), RecordsetCpte(),
                         nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  });
}

namespace {

// The next stored number of `tc` under point of sale `sucursal` (all letters
// continue one sequence): "00000001" when none is stored.
std::string SiguienteNumeroGuardado(const std::string& tc, const std::string& sucursal) {
  Recordset rs;
  // MAX compares the identifiers as text, which agrees with numeric order only while point of sale
  // and number are zero-padded to 4 and 8 digits.
  gDB().AbrirRecordset(
      "SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
          " AND SUBSTRING(IDCOMPROBANTE, 1, 4)= " + DB_Dll::SQLValue(sucursal),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string numero = "00000001";
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    const Variant ultimo = rs("ULTIMO").Value();
    // MAX over no matching rows still returns one row, holding NULL, so testing Eof alone would
    // not detect an empty sequence.
    if (!ultimo.IsNull()) {
      const std::string id = ultimo.ComoTexto();
      // Characters 5 to 12 are the number: "000100001234X" gives 1234 and the result "00001235".
      // An identifier too short to hold them counts as 0 and restarts at "00000001".
      const long n = id.size() >= 12 ? gUtil().TextoALargo(id.substr(4, 8)) : 0;
      numero = Ceros(n + 1, 8);
    }
  }
  gDB().CierraRecordset(rs);
  return numero;
}

}  // namespace

void FrmMvTrakos::AsignarNumeroComprobante(bool Reasignar) {
  Pasos p("AsignarNumeroComprobante", ReportadorDB());
  // 1: modification modes: the operator types the stored voucher's identity.
  if (EsModificacionRemitos || EsModificacionPedidos) {
    p([&] {
      for (const char* c : {"SUCURSAL", "NUMERO", "LETRA"}) Campo(c).SetEnabled(true);
    });
    return;
  }
  std::string tc, letra, sucursal, numero;
  // 2-3: type and letter.
  p([&] { tc = FNTC(); });
  p([&] {
    letra = ReglaLetraComprador::Letra(CondicionIvaEmpresa, Recorta(TextoCampo("CONDICIONIVA")));
  });
  // These types replace the letter found from the VAT conditions with the first one listed for the
  // type, so "RX" gives "R"; a blank list gives "X".
  p([&] {
    if (tc == "RM" || tc == "NP" || tc == "TK" || tc == "FP") {
      const std::string letras =
          Recorta(gDB().DatosTabla("V_TA_CPTE", tc, "LETRAS", "CODIGO").ComoTexto());
      letra = letras.empty() ? "X" : letras.substr(0, 1);
    }
  });
  // 4-5: one of three sources.
  if ((tc == "RM" || tc == "FP") && NumeracionInterna) {
    sucursal = "9999";
    letra = "X";
    p([&] { numero = SiguienteNumeroGuardado(tc, sucursal); });
  } else if ((tc == "FC" || tc == "NC" || tc == "ND") && esElectronica) {
    sucursal = PuntoVentaElectronico;
    // The point of sale asked of AFIP can differ from the one shown: it is the business unit's PDV
    // when USAEFC is set, and the electronic one when that is off or blank. It must be settled
    // before the next step uses it.
    p([&] {
      const bool usaEfc = ModGlobal::TextoABooleano(
          gDB().DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "USAEFC", "Codigo").ComoTexto(),
          false);
      PuntoVentaAfip =
          usaEfc
              ? gDB().DatosTabla("V_TA_UNIDADNEGOCIO", gUnidadNegocio, "PDV", "Codigo").ComoTexto()
              : std::string();
      if (Recorta(PuntoVentaAfip).empty()) PuntoVentaAfip = PuntoVentaElectronico;
    });
    p([&] {
      const std::string ultimo = ModWSFE_Afip::UltimoNumeroAutorizado(
          tc, PuntoVentaAfip, letra, gUnidadNegocio, esFacturaCreditoElectronica);
      // An empty answer leaves NumeroAfip empty instead of turning it into number 1; "41" gives
      // "42", without zero padding.
      NumeroAfip = Recorta(ultimo).empty()
                       ? std::string()
                       : std::to_string(static_cast<long>(gUtil().TextoALargo(ultimo)) + 1);
    });
    numero.clear();
  } else {
    p([&] {
      bool modifica = false;
      ast::Obtener_Nro_Comprobante(tc, sucursal, numero, letra, modifica, true, TextoCampo("FECHA"),
                                   gUnidadNegocio, false);
    });
    if (Reasignar) {
      // On a reassignment the proposed number may already be stored; the next one after the
      // highest stored then takes its place.
      p([&] {
        if (ast::ExisteComprobante(tc, sucursal + numero + letra))
          numero = SiguienteNumeroGuardado(tc, sucursal);
      });
    }
  }
  // 6: showing.
  p([&] {
    Campo("SUCURSAL").SetText(Ceros(gUtil().TextoALargo(sucursal), 4));
    Campo("NUMERO").SetText(Ceros(gUtil().TextoALargo(numero), 8));
    Campo("LETRA").SetText(Recorta(letra));
    // Read back from the field, after padding, so that it is the same text the operator starts
    // from.
    NumeroPropuesto = Campo("NUMERO").Text();
  });
  // 7: may the operator change them.
  p([&] {
    Recordset rs;
    std::string sql =
        "SELECT MODIFICANUMERACION FROM V_TA_CPTE WHERE CODIGO = " + DB_Dll::SQLValue(tc);
    gDB().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    bool habilita = false;
    const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
    if (hay) habilita = rs(0).Value().ComoBooleano();
    gDB().CierraRecordset(rs);
    for (const char* c : {"SUCURSAL", "NUMERO", "LETRA"}) Campo(c).SetEnabled(habilita);
    NumeracionModificable = habilita;
    if (!hay) {
      Prompt().MsgBox("Error Grabe, el comprobante seleccionado es inexistente", msg::OKOnly,
                      NombrePrograma());
    }
  });
  // 8: default deposit.
  if (!Revalidando) {
    // A deposit already in the field is kept. Otherwise the voucher type's deposit is tried, then
    // the DEPOSITODEFAULT setting, and the seller's deposit only if both are blank.
    p([&] {
      Control& deposito = Campo("IdDeposito");
      if (Recorta(deposito.Text()).empty()) {
        std::string d =
            Recorta(gDB().DatosTabla("V_TA_CPTE", tc, "IdDeposito", "Codigo").ComoTexto());
        if (d.empty()) d = CfgRecortado("DEPOSITODEFAULT");
        deposito.SetText(d);
      }
      if (Recorta(deposito.Text()).empty()) {
        std::string d = Recorta(
            gDB()
                .DatosTabla("V_TA_VENDEDORES", TextoCampo("IdVendedor"), "IdDeposito", "IdVendedor")
                .ComoTexto());
        if (d.empty()) d = CfgRecortado("DEPOSITODEFAULT");
        deposito.SetText(d);
      }
    });
  }
  // 9: a fiscal printer numbers these types itself.
  p([&] {
    std::string nombre = NombreEjecutable.empty() ? NombrePrograma() : NombreEjecutable;
    const bool programaPdv = IgualesSinCaso(nombre, NombrePrograma()) ||
                             IgualesSinCaso(nombre, "pdv") ||
                             (nombre.size() >= 2 && IgualesSinCaso(nombre.substr(0, 2), "FS"));
    // Blanked after step 6, so NumeroPropuesto still holds the number that was proposed.
    if (programaPdv && (tc == "FC" || tc == "TK" || tc == "TKFC" || tc == "NC") &&
        PEnControladorFiscal)
      Campo("NUMERO").SetText("");
  });
}

// Compares numbers, not texts: with "00000042" proposed, "42" does not count as typed and "43"
// does. A locked numbering or a modification mode gives false whatever the field holds.
bool FrmMvTrakos::NumeroTecleado() {
  const long tecleado = gUtil().TextoALargo(Recorta(TextoCampo("NUMERO")));
  return NumeracionModificable && !EsModificacionRemitos && !EsModificacionPedidos &&
         tecleado > 0 && tecleado != gUtil().TextoALargo(Recorta(NumeroPropuesto));
}
