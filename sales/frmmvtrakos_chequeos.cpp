// The whole-voucher check before a save (DatosValidos): the header boxes
// again, lines present, every article line's quantity and discount again,
// the family mark-up, the customs lines of the lots sold, the printed form's
// line limit, number and letter, and the total. Also the small line
// procedures it shares with the line entry (LotesReales, ValidaFamilia).
// The closing decisions (line limit, number, letter, total) are the plain
// rule ReglaComprobanteCompleto; this file gathers its values and shows them.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "sales/checks/regla_comprobante_completo.h"
#include "sales/checks/regla_mark_up.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// "Articulo: <code> <description>" and a line break: how the line checks
// name the line they refuse.
std::string NombreLinea(const Grilla& g, int fila) {
  // Both cells are trimmed, and the closing line break puts whatever the caller appends on a line
  // of its own.
  return "Articulo: " + Recorta(g.TextMatrix(fila, ColArticulos::IdArticulo)) + " " +
         Recorta(g.TextMatrix(fila, ColArticulos::Descripcion)) + "\r\n";
}

}  // namespace

// The checks are chained through CampoConError: a stage starts only while it is false. The closing
// rule is the exception, as it runs in any case and gets the earlier refusal as a value. The
// result is the opposite of the flag.
bool FrmMvTrakos::DatosValidos() {
  try {
    DB_Dll& db = gDB();
    CampoConError = false;
    PedidoBloqueadoMarkUp = false;
    const bool origenLotes = IgualesSinCaso(ModGlobal::Cfg("IMPRIMEORIGENLOTE"), "SI");
    const std::string tc = FNTC();

    // Every header box again, as the operator left them; the province is
    // only filled from the customer's additional data when empty.
    for (Control* caja : Arreglo("txtfields").Elementos()) {
      // Held up only while each box is handled and lowered before the break below, so a refused
      // box does not leave it raised.
      Revalidando = true;
      if (IgualesSinCaso(caja->DataField(), "IDPROVINCIA")) {
        if (Recorta(caja->Text()).empty()) {
          caja->SetText(db.DatosTabla("ma_cuentasadic", TextoCampo("cuenta"), "provincia", "Codigo",
                                      DB_Dll::kTexto, {}, true, false)
                            .ComoTexto());
        }
      } else {
        CampoValida(*caja);
      }
      Revalidando = false;
      // Stops at the first refused box, so the operator is not taken through the rest of the
      // header.
      if (CampoConError) break;
    }

    Grilla& servicios = Grid("MSFlexGrid1");
    Grilla& articulos = Grid("MSFlexGrid2");
    Grilla& otros = Grid("MSFlexGrid3");
    // Asked only when the header passed. Answering No refuses the voucher; Yes lets one without
    // lines go on to the remaining checks.
    if (!CampoConError && !ModGlobal::GrillasConDatos(&servicios, &articulos, &otros)) {
      if (Prompt().MsgBox("Atención!!!, no se han informado datos en el detalle del "
                          "Comprobante, ¿Es esto Correcto?",
                          msg::YesNo | msg::Question, "Aviso al Operador!!!") == msg::No)
        CampoConError = true;
    }

    if (!CampoConError) {
      Revalidando = true;
      DifiereRestoPorAplicar = false;
      Control& editor = Ctrl("txtEdit2");
      // Worked out once before the loop, since none of its three inputs belongs to a line.
      const bool reglaMarkUp = ReglaMarkUp::Aplica(tc, gPideClaveMarkUpBase, ControlaMarkUpBase);
      for (int i = 1; i < articulos.Rows(); ++i) {
        // The current cell is moved along with the loop because line procedures such as
        // ValidaFamilia take their line from the grid's current row.
        articulos.SetRow(i);
        articulos.SetCol(ColArticulos::Cantidad);
        // Compared as text and before the skips below, so lines without an article or with zero
        // quantity count too. One differing line is enough to raise the flag.
        if (!IgualesSinCaso(articulos.TextMatrix(i, ColArticulos::Cantidad),
                            articulos.TextMatrix(i, ColArticulos::CantidadOrigen)))
          DifiereRestoPorAplicar = true;
        if (Recorta(articulos.TextMatrix(i, ColArticulos::IdArticulo)).empty()) continue;
        const TipoImporte cantidad =
            gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::Cantidad));
        // A zero quantity skips the lot, mark-up and discount checks of the line as well; a
        // negative one goes through them.
        if (cantidad == 0) continue;

        // The cell is checked by the same path as a typed value: its text goes into the edit box,
        // the box takes the column's properties, and CampoValida judges it. The properties must be
        // set before the check.
        editor.SetText(cantidad.Texto());
        CmnCptes().TextPropiedades(editor, ColArticulos::Cantidad);
        CampoValida(editor);
        // The discount's check clears CampoConError first: a refused quantity still counts.
        const bool cantidadRechazada = CampoConError;

        if (origenLotes) {
          std::string lotes = LotesReales(articulos.TextMatrix(i, ColArticulos::NroLote),
                                          articulos.TextMatrix(i, ColArticulos::NroSerie));
          // Takes one lot off the front each turn: "A;B" gives "A" and leaves "B", then gives "B"
          // and leaves nothing, which ends the loop. Blank pieces are passed over.
          while (!Recorta(lotes).empty()) {
            const size_t pc = lotes.find(';');
            const std::string lote = pc == std::string::npos ? lotes : lotes.substr(0, pc);
            lotes = pc == std::string::npos ? std::string() : lotes.substr(pc + 1);
            if (Recorta(lote).empty()) continue;
            Recordset rs;
            // Only lots whose record has an IDORIGEN give a customs line; the others are passed
            // over without notice.
            db.AbrirRecordset("Select * from stk_despachos where NroLote = " +
                                  DB_Dll::SQLValue(lote) + " AND (NOT IDORIGEN IS NULL)",
                              rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
            if (rs.State() != ad::StateClosed && !rs.Eof()) {
              const std::string detalle = gUtil().NuloATexto(rs("NroLote").Value()) + " Ent." +
                                          gUtil().NuloATexto(rs("fecha").Value()) + " Ad. " +
                                          gUtil().NuloATexto(rs("ControladoPor").Value()) +
                                          " Orig. " + gUtil().NuloATexto(rs("Descripcion").Value());
              int32_t hallada = 0;
              // The repeat check keeps a second run of DatosValidos, or two lines selling the same
              // lot, from adding the same detail again.
              if (!CmnCptes().OtrosConceptosRepetidos(otros, detalle, 0, hallada)) {
                // The detail goes into the last row and a new row is added after it, so that the
                // next detail again finds a free one. The order matters: adding the row first
                // would leave a gap.
                otros.SetTextMatrix(otros.Rows() - 1, ColOtrosConceptos::Detalle, detalle);
                otros.SetRows(otros.Rows() + 1);
              }
            }
            db.CierraRecordset(rs);
          }
        }

        const TipoImporte base =
            gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::MKBaseFamilia));
        // The base is the one ValidaFamilia wrote on the line; zero means there is none to compare
        // with.
        if (reglaMarkUp && base > 0) {
          const TipoImporte real = ReglaMarkUp::MarkUpReal(
              gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::Costo)),
              gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::Importe_S_IVA)),
              gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::ImporteDto)));
          // The blocked state goes in and comes back out through the next assignment, so each line
          // is decided knowing what the earlier ones caused. It was cleared at the start of the
          // method.
          const ReglaMarkUp::Decision d =
              ReglaMarkUp::Decide(tc, gPideClaveMarkUpBase, PedidoBloqueadoMarkUp, real, base);
          PedidoBloqueadoMarkUp = d.Bloqueado;
          if (d.Marca) articulos.SetTextMatrix(i, ColArticulos::CodError, "01");
          // Notice and refusal are separate answers of the rule: a line can be announced, or leave
          // the order blocked, without stopping the check.
          if (d.aviso != ReglaMarkUp::Aviso::Ninguno) {
            std::string texto =
                NombreLinea(articulos, i) + "El Mark UP Real informado (" + real.Texto() +
                "%) esta por debajo del Mark Up base informado para la familia del producto! (" +
                articulos.TextMatrix(i, ColArticulos::MKBaseFamilia) + "%)";
            if (d.aviso == ReglaMarkUp::Aviso::MensajeBloqueo)
              texto += "\r\n\r\nEL COMPROBANTE QUEDARA BLOQUEADO HASTA SU APROBACION!";
            Prompt().MsgBox(texto, msg::Information, "Aviso al Operador!");
          }
          if (d.Rechaza) {
            CampoConError = true;
            break;
          }
        }

        const TipoImporte descuento =
            gUtil().TextoAMoneda(articulos.TextMatrix(i, ColArticulos::PorcDto));
        // Lines without a discount skip this check, so for them CampoConError still holds the
        // quantity's result.
        if (descuento > 0) {
          editor.SetText(descuento.Texto());
          CmnCptes().TextPropiedades(editor, ColArticulos::PorcDto);
          CampoValida(editor);
        }
        // With a refused quantity and an accepted discount CampoConError is false by now; the
        // saved result brings the refusal back.
        if (CampoConError || cantidadRechazada) {
          CampoConError = true;
          break;
        }
      }
    }

    // A credit note takes goods back only into the lots and series its
    // invoice sold them from, whichever way its lines came.
    if (!CampoConError) {
      // An empty text means no objection; otherwise the text is itself the message to show.
      const std::string lotes = LotesFueraDeLaFactura();
      if (!lotes.empty()) {
        Prompt().MsgBox(lotes, msg::Critical, "Aviso al Operador");
        CampoConError = true;
      }
    }

    // The line limit, number, letter and total; the point of sale and the
    // number go back with their leading zeros.
    ReglaComprobanteCompleto::Datos cierre;
    cierre.TC = tc;
    cierre.RechazadoAntes = CampoConError;
    // The lines are counted only when nothing was refused before and the type chosen in the list
    // has a limit to control.
    cierre.LimiteControlado =
        !CampoConError && ReglaComprobanteCompleto::ControlaLimiteLineas(Ctrl("CmbTC").Text());
    if (cierre.LimiteControlado) {
      ClsCmnCptesGrillas& lineas = CmnCptes();
      // Handed over before the count, so that the helper works with the screen's present value and
      // not one from an earlier voucher.
      lineas.esElectronica = esElectronica;
      cierre.LineasDentroDelLimite = lineas.ValidaCantidadLineasCpte(
          tc, Recorta(TextoCampo("LETRA")), &servicios, &articulos, &otros,
          cierre.LineasAutorizadas, cierre.LineasUsadas, 0, 0);
    }
    const long sucursal = gUtil().TextoALargo(TextoCampo("SUCURSAL"));
    cierre.Numero = gUtil().TextoALargo(TextoCampo("NUMERO"));
    cierre.Letra = Recorta(TextoCampo("LETRA"));
    cierre.Electronica = esElectronica;
    cierre.NumeroAfip = NumeroAfip;
    cierre.Total = Totales().mTotal;
    // Ceros only pads and does not cut: branch 12 becomes "0012" and number 123 becomes
    // "00000123", while a longer number stays whole.
    Campo("SUCURSAL").SetText(Ceros(sucursal, 4));
    Campo("NUMERO").SetText(Ceros(cierre.Numero, 8));
    const ReglaComprobanteCompleto::Decision d = ReglaComprobanteCompleto::Decide(cierre);
    // Every notice is shown, in the rule's order, before the verdict is stored.
    for (const ReglaComprobanteCompleto::Aviso& a : d.Avisos)
      Prompt().MsgBox(a.Texto, a.Icono, a.Titulo);
    // Overwrites the flag, so an earlier refusal survives only through RechazadoAntes; it must be
    // filled before Decide is called.
    CampoConError = d.Rechaza;
    Revalidando = false;
    return !CampoConError;
  } catch (const std::exception&) {
    // An exception counts as a refusal, so a check that broke off does not pass as a valid
    // voucher.
    Prompt().MsgBox("Error en DatosValidos", msg::OKOnly);
    return false;
  }
}

// Walks two parallel lists, pairing the n-th lot with the n-th quantity, and returns the lots with
// a quantity other than zero, separated by semicolons. Lots A, B and C with quantities 2, 0 and 1
// leave A and C.
std::string FrmMvTrakos::LotesReales(std::string_view LoteSerieNVO,
                                     std::string_view CantidadesNvo) {
  std::string lotes;
  for (int n = 1;; ++n) {
    std::string lote = ClsCmnCptes::ExtraeSerieLote(LoteSerieNVO, n);
    // The first blank lot ends the list, so lots placed after a gap are not read.
    if (Recorta(lote).empty()) break;
    // Drops the series mark and what follows it, leaving the lot alone for the search in
    // stk_despachos.
    const size_t marca = lote.find(kMarcaSerie);
    if (marca != std::string::npos) lote.resize(marca);
    const std::string cantidad = ClsCmnCptes::ExtraeSerieLote(CantidadesNvo, n);
    // The skip comes after both lists were read at position n, so the pairs stay aligned.
    if (gUtil().TextoADoble(cantidad) == 0) continue;
    if (!lotes.empty()) lotes += ";";
    lotes += gUtil().CompletaCodigo(Recorta(lote), 25);
  }
  return lotes;
}

// Works on the grid's current row, which the caller must have set. It first checks that the order
// does not mix family groups, then stores the family's base mark-up on the line for DatosValidos
// to compare.
void FrmMvTrakos::ValidaFamilia() {
  Grilla& g = Grid("MSFlexGrid2");
  const int fila = g.Row();
  const std::string tc = FNTC();
  if (IgualesSinCaso(tc, "NP") && !CuentaCentroDistribucion.empty() &&
      IgualesSinCaso(Recorta(TextoCampo("CUENTA")), CuentaCentroDistribucion) &&
      FiltroReposicionNP) {
    // An order to the distribution centre keeps to one family group (the
    // family's first six characters).
    const std::string familia = Recorta(g.TextMatrix(fila, ColArticulos::IdFamilia));
    for (int i = 1; i < g.Rows(); ++i) {
      const std::string otra = Recorta(g.TextMatrix(i, ColArticulos::IdFamilia));
      // Blank families are not compared, and equal codes pass whatever their length; that also
      // covers the current line meeting itself.
      if (otra.empty() || familia.empty() || IgualesSinCaso(otra, familia)) continue;
      // Codes under six characters have no group, so they pass only when equal: "ABCDEF01" goes
      // with "ABCDEF02", but "ABCDE" does not go with "ABCDEF". The length test also comes before
      // the cuts.
      if (familia.size() < 6 || otra.size() < 6 ||
          !IgualesSinCaso(familia.substr(0, 6), otra.substr(0, 6))) {
        Prompt().MsgBox(
            "La configuracion del sistema le impide mezclar Familias en la misma Nota de "
            "Pedido al Centro de Distribucion");
        CampoConError = true;
        break;
      }
    }
  }
  // In these cases the line's MKBaseFamilia cell is left as it was.
  if (IgualesSinCaso(tc, "NC") || !ControlaMarkUpBase || EsCuentaYOrden) return;
  DB_Dll& db = gDB();
  std::string familia = Recorta(g.TextMatrix(fila, ColArticulos::IdFamilia));
  double markUp = 0;
  Recordset rs;
  db.AbrirRecordset("select * from v_ta_familias where idfamilia = " + DB_Dll::SQLValue(familia),
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  // Remembered before closing, because a family that is not in the table must not start the search
  // below.
  const bool existe = rs.State() != ad::StateClosed && !rs.Eof();
  if (existe) markUp = gUtil().TextoADoble(gUtil().NuloATexto(rs("MkBase").Value()));
  db.CierraRecordset(rs);
  // A family without a base of its own takes its parents' (the code one
  // character shorter each time).
  while (existe && markUp == 0 && !familia.empty()) {
    // Shortened before each query, so "0102" asks for "010%", "01%", "0%" and "%" in turn. The
    // loop ends at the first base other than zero or when the code is used up, so it cannot run
    // on.
    familia.pop_back();
    db.AbrirRecordset(
        "select MkBase from v_ta_familias where idfamilia LIKE " + DB_Dll::SQLValue(familia + "%"),
        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    if (rs.State() != ad::StateClosed && !rs.Eof())
      markUp = gUtil().TextoADoble(gUtil().NuloATexto(rs("MkBase").Value()));
    db.CierraRecordset(rs);
  }
  // Zero is written when no base was found, and DatosValidos then skips the mark-up comparison for
  // the line.
  g.SetTextMatrix(fila, ColArticulos::MKBaseFamilia, Regional::TextoDoble(markUp));
}
