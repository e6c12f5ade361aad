/*
 * Puts stored vouchers on the sales screen, either through callbacks the screen calls later or
 * directly from a voucher already read. ConectaCargaComprobantes first completes the choosers the
 * caller left empty and then stores lambdas in the screen's Servicios. Each lambda asks `contexto`
 * for the context at the moment of the call, builds a short-lived loader, toolbar or picker around
 * it and hands over the screen's grids. AsignarDatos works on its own: it resets the grids, fills
 * the header from the stored row and ends with the same loader for the lines.
 */
#include "loaders/carga_ventas.h"

#include "data/texto_sql.h"
#include "loaders/comision_consignacion.h"
#include "loaders/consulta_comprobantes.h"
#include "loaders/copia_origen.h"
#include "loaders/frm_consulta_bonos.h"
#include "loaders/precios_nota_factura.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "sales/frmmvtrakos.h"
#include "voucher/columnas_grilla.h"

namespace {

// The order is fixed: MSFlexGrid1, 2 and 3 become the first, second and third member of
// GrillasCarga, so swapping two names would send lines to the wrong grid.
GrillasCarga Grillas(FrmMvTrakos& f) {
  return {f.Grid("MSFlexGrid1"), f.Grid("MSFlexGrid2"), f.Grid("MSFlexGrid3")};
}

// The header box bound to `campo`, or none.
Control* Caja(FrmMvTrakos& f, const std::string& campo) {
  // The first match wins and case is ignored. A screen without such a box gives null, which the
  // caller has to test.
  for (Control* c : f.Arreglo("txtfields").Elementos())
    if (IgualesSinCaso(c->DataField(), campo)) return c;
  return nullptr;
}

}  // namespace

std::optional<std::vector<std::string>> ConsultaVarios(const std::string& sql,
                                                       const std::string& campo,
                                                       const std::string& donde) {
  Lib_ClsCons3& c = gConsultas();
  // The look-up object is shared through gConsultas(), so check-box mode is on just for this
  // search and is switched off again before the result is read.
  c.Checks = true;
  c.CampoDevuelto = campo;
  // The search works on local strings, so the caller's `donde` stays as it was.
  std::string busqueda, condicion = donde;
  c.ConsultaSearch(sql, nullptr, "", busqueda, condicion, "", false, "");
  c.Checks = false;
  // No value means the search left no list at all, which callers can tell apart from a list that
  // is empty.
  if (!c.Valores) return std::nullopt;
  std::vector<std::string> r;
  for (const Variant& v : *c.Valores) r.push_back(Recorta(gUtil().NuloATexto(v)));
  return r;
}

void ConectaCargaComprobantes(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                              Servicios servicios, ElectoresCarga electores) {
  // The defaults must be in place before the lambdas below are built: these capture `electores` by
  // copy, so a chooser filled in later would not reach them.
  if (!electores.Varios) electores.Varios = ConsultaVarios;
  if (!electores.Comprobante)
    electores.Comprobante = [contexto, servicios](const std::string& tipo,
                                                  const std::string& filtro, std::string& respuesta,
                                                  std::string& complemento) {
      // The context is kept in a local because ConsultaComprobantes holds a reference to it, not a
      // copy; it has to outlive the picker.
      const Contexto ctx = contexto();
      ConsultaComprobantes consulta(ctx, servicios);
      const EleccionComprobante e = consulta.ConsultaComprobante(tipo, filtro);
      respuesta = e.NroComprobante;
      complemento = e.IdComplemento;
    };
  if (!electores.Chequeras)
    electores.Chequeras = [contexto, servicios](const std::string& cuenta) {
      const Contexto ctx = contexto();
      ConsultaBonos bonos(ctx, servicios);
      // The chosen books are joined with commas and no blanks: "12" and "15" give "12,15", and no
      // choice gives empty text.
      std::string lista;
      for (const std::string& b : bonos.Elige(cuenta, "   1", true, false))
        lista += (lista.empty() ? "" : ",") + b;
      return lista;
    };
  pantalla.Servicios.CargaDesdePendientes = [contexto, servicios, electores](FrmMvTrakos& f,
                                                                             int boton) {
    const Contexto ctx = contexto();
    TbrCargaCpte barra(ctx, servicios, f, electores);
    barra.ButtonClick(boton);
  };
  pantalla.Servicios.CargaNotaCreditoBonos = [contexto, servicios, electores](FrmMvTrakos& f) {
    const Contexto ctx = contexto();
    CargaNotaCreditoBonos(f, ctx, servicios, electores);
  };
  pantalla.Servicios.ConsultaFCAnticipos = [contexto, servicios, electores](
                                               FrmMvTrakos& f, const std::string& cliente) {
    const Contexto ctx = contexto();
    TbrCargaCpte barra(ctx, servicios, f, electores);
    barra.ConsultaFCAnticipos(cliente);
  };
  // Returns false as soon as the loader yields nothing, before any row is removed or priced. The
  // steps after the load run just for an invoice or ticket brought into a credit note.
  pantalla.Servicios.AsignarDatosComprobante = [contexto, servicios](
                                                   FrmMvTrakos& f, const std::string& tc,
                                                   const std::string& idComprobante) {
    const Contexto ctx = contexto();
    CargaComprobante carga(ctx, servicios);
    ArgumentosCarga a;
    a.TC = tc;
    a.SucNroLetra = idComprobante;
    // The screen's own type: the voucher itself is shown or modified.
    const std::string destino = Recorta(f.FNTC());
    a.MismoComprobante = IgualesSinCaso(Recorta(tc), destino);
    // An invoice named for a credit note (the command line's) comes with
    // what is still to credit, each line totalled for that quantity.
    const std::string origen = Recorta(tc);
    const bool credito = (IgualesSinCaso(destino, "NC") || IgualesSinCaso(destino, "NCFP")) &&
                         (IgualesSinCaso(origen, "FC") || IgualesSinCaso(origen, "FP") ||
                          IgualesSinCaso(origen, "TK") || IgualesSinCaso(origen, "TKFC"));
    // Stays unset in other loads, so the loader knows of a destination type just when a credit
    // note is being made.
    if (credito) a.CpteDestino = destino;
    if (!carga.AsignarDatosComprobante(a, Grillas(f))) return false;
    if (credito) {
      // A line earlier notes credited whole has nothing left to credit.
      Grilla& art = f.Grid("MSFlexGrid2");
      // Runs from the last row up, because removing a row moves the ones below it; going down
      // would skip the row after each removal. Row 0 is not touched.
      for (int r = art.Rows() - 1; r >= 1; --r) {
        // Rows without an article are kept whatever their quantity, and so are articles whose
        // quantity is not zero.
        if (Recorta(art.TextMatrix(r, ColArticulos::IdArticulo)).empty() ||
            !gUtil().TextoAMoneda(art.TextMatrix(r, ColArticulos::Cantidad)).EsCero())
          continue;
        // When a single row is left under row 0 its cells are blanked instead, so the grid keeps
        // at least two rows.
        if (art.Rows() > 2)
          art.RemoveItem(r);
        else
          for (int c = 0; c < art.Cols(); ++c) art.SetTextMatrix(r, c, "");
      }
      // Pricing and totalling come after the removal, so they work on the lines that remain. The
      // totalling result is dropped on purpose: the load counts as done either way.
      PreciosDeFactura(f, ctx, origen, idComprobante);
      (void)TotalizaLineasCopiadas(f, 1);
    }
    return true;
  };
  pantalla.Servicios.RecalculaComisionConsignacion = [contexto, servicios](FrmMvTrakos& f) {
    const Contexto ctx = contexto();
    RecalculaComisionConsignacion(ctx, servicios, f);
  };
  pantalla.Servicios.ConsultaComprobante = [contexto, servicios](const std::string& tc,
                                                                 const std::string& filtro) {
    const Contexto ctx = contexto();
    ConsultaComprobantes consulta(ctx, servicios);
    return consulta.ConsultaComprobante(tc, filtro);
  };
}

// Each step is a separate call on `p`, so skipping one that failed still lets the following ones
// run. The loader comes from the caller and is used once, at the end.
bool AsignarDatos(FrmMvTrakos& f, const std::optional<Comprobante>& cpte, CargaComprobante& carga) {
  // Every step under the operation's own trap: a failing one is reported,
  // then repeated, skipped or the operation left as far as it got.
  Pasos p("Asignar Datos");
  p([&] { f.SaldoCuentaTexto = "No Obtenido"; });
  p([&] { f.InicializaGrids(""); });
  // Stops here without a voucher, or when the operator left the operation during the two steps
  // above.
  if (!cpte || !p) return false;
  const Comprobante& c = *cpte;
  const std::string id = c.Clave.IdComprobante();
  const std::string origen = c.Texto("ComprobanteOrigen");
  // Cuts a piece out of a key laid out as 4 characters of point of sale, 8 of number and 1 of
  // letter: "000100001234A" gives "0001", "00001234" and "A". A key too short for a piece gives
  // "", where substr alone would throw.
  const auto parte = [](const std::string& k, size_t desde, size_t largo) {
    return k.size() > desde ? k.substr(desde, largo) : std::string();
  };
  p([&] { f.Campo("FECHA").SetText(c.Texto("fecha")); });
  // Every header box from the stored column it is bound to.
  p([&] {
    for (Control* caja : f.Arreglo("txtfields").Elementos()) {
      const std::string campo = caja->DataField();
      // Boxes with no bound column, or bound to one the stored row lacks, keep their present text.
      if (!campo.empty() && c.Fila.Tiene(campo)) caja->SetText(c.Texto(campo));
    }
  });
  // Comes after the bulk fill, so the trimmed name and the parts cut from the key are what remains
  // in these boxes.
  p([&] { f.Campo("NOMBRE").SetText(Recorta(c.Texto("Nombre"))); });
  p([&] { f.Campo("SUCURSAL").SetText(parte(id, 0, 4)); });
  p([&] { f.Campo("NUMERO").SetText(parte(id, 4, 8)); });
  p([&] { f.Campo("LETRA").SetText(parte(id, 12, 1)); });
  // The origin voucher in its own boxes ("PR_"); without an origin they keep
  // what the bulk fill gave them.
  if (!Recorta(origen).empty()) {
    const char* campos[] = {"PR_SUCURSAL", "PR_NUMERO", "PR_LETRA"};
    const std::string partes[] = {parte(origen, 0, 4), parte(origen, 4, 8), parte(origen, 12, 1)};
    for (int i = 0; i < 3; ++i) {
      // One step per box, so a failure in one can be skipped without losing the other two. A box
      // the screen does not have is passed over.
      p([&] {
        if (Control* caja = Caja(f, campos[i])) caja->SetText(partes[i]);
      });
    }
  }
  ArgumentosCarga a;
  a.TC = c.Clave.TC;
  a.SucNroLetra = id;
  // Names the voucher's own complement, so lines of another complement under the same number are
  // not asked for.
  a.IdComplemento = std::to_string(c.Clave.Complemento);
  a.MismoComprobante = true;
  bool cargado = false;
  // `cargado` stays false when the loader returns no value and also when this step fails and is
  // skipped.
  p([&] { cargado = carga.AsignarDatosComprobante(a, Grillas(f)).has_value(); });
  return cargado;
}
