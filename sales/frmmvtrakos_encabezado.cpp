// The voucher header of the sales screen: its boxes found by bound field,
// their keys and tab order, the code check against a look-up table, the
// customer data, deposit, currency and re-pricing, the find commands and the
// first form of the field checks and of the quick entry, which the line
// entry and field validation build on.
#include <algorithm>
#include <cmath>
#include <map>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "fiscal/afip/frmclieventual.h"
#include "lookup/def_qconsulta.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "sales/grillas_venta.h"
#include "save/grabacion_venta.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// A column of the row `rs` stands on as text; "" when the row has no such column.
std::string Columna(Recordset& rs, const char* nombre) {
  try {
    return gUtil().NuloATexto(rs(nombre).Value());
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

// The "Sec_" settings of the tab order with their controls (box bound field,
// or the control's own name).
struct PosicionTab {
  const char* clave;
  const char* campo;    // bound field of a header box, or nullptr
  const char* control;  // the control's name when not a header box
};
constexpr PosicionTab kPosiciones[] = {
    {"Sec_Cpte", nullptr, "CmbTC"},
    {"Sec_CUENTA", "CUENTA", nullptr},
    {"Sec_SUCURSALCUENTA", "SucursalCuenta", nullptr},
    {"Sec_SUCURSAL", "SUCURSAL", nullptr},
    {"Sec_NUMERO", "NUMERO", nullptr},
    {"Sec_LETRA", "LETRA", nullptr},
    {"Sec_AP_SUCURSAL", "AP_SUCURSAL", nullptr},
    {"Sec_AP_NUMERO", "AP_NUMERO", nullptr},
    {"Sec_AP_LETRA", "AP_LETRA", nullptr},
    {"Sec_Fecha", "Fecha", nullptr},
    {"Sec_IDCOND_CPRA_VTA", "IDCOND_CPRA_VTA", nullptr},
    {"Sec_PorcRecargo", "PorcRecargo", nullptr},
    {"Sec_IdMotivoVta", "IdMotivoVta", nullptr},
    {"Sec_CLASEPR", "CLASEPR", nullptr},
    {"Sec_Devoluciones", "Devoluciones", nullptr},
    {"Sec_IDLISTA", "IDLISTA", nullptr},
    {"Sec_NroComprobanteAsociado", "NroComprobanteAsociado", nullptr},
    {"Sec_IDDEPOSITO", "IDDEPOSITO", nullptr},
    {"Sec_IdVendedor", "IdVendedor", nullptr},
    {"Sec_CodigoImputacion", "CodigoImputacion", nullptr},
    {"Sec_IdReparto", nullptr, "txtReparto"},
    {"Sec_Servicios", nullptr, "MSFlexGrid1"},
    {"Sec_Articulos", nullptr, "MSFlexGrid2"},
    {"Sec_Otros", nullptr, "MSFlexGrid3"},
};
constexpr int kServicios = 21, kArticulos = 22, kOtros = 23;

}  // namespace

Control& FrmMvTrakos::Campo(std::string_view campo) {
  ArregloControles cajas = Arreglo("txtfields");
  return cajas(gControles().IndiceDataField(campo, cajas));
}

std::string FrmMvTrakos::TextoCampo(std::string_view campo) { return Campo(campo).Text(); }

Control& FrmMvTrakos::Titulo(std::string_view campo) {
  ArregloControles titulos = Arreglo("LblTitulo");
  return titulos(gControles().IndiceDataField(campo, titulos));
}

void FrmMvTrakos::ObtieneTabIndex(bool Leer) {
  const size_t n = std::size(kPosiciones);
  if (posicionesTab_.size() != n) posicionesTab_.assign(n, 0);
  if (Leer) {
    // Read in the order 1-20, 22, 23, 24, 21.
    std::vector<size_t> orden;
    for (size_t i = 0; i < n; ++i) {
      if (i != 20) orden.push_back(i);
    }
    orden.push_back(20);
    for (size_t i : orden) {
      const double v = std::round(Numero(ModGlobal::Cfg(kPosiciones[i].clave)));
      if (v >= -32768 && v <= 32767) posicionesTab_[i] = static_cast<int>(v);
    }
  }
  if (posicionesTab_[kServicios] == 0) posicionesTab_[kServicios] = 97;
  if (posicionesTab_[kArticulos] == 0) posicionesTab_[kArticulos] = 98;
  if (posicionesTab_[kOtros] == 0) posicionesTab_[kOtros] = 98;
  const int ultimo = static_cast<int>(Controles().size()) - 1;
  auto mueve = [&](Control& c, int posicion) {
    try {
      c.SetTabIndex(std::clamp(posicion, 0, ultimo));
    } catch (...) {
      // A move that fails is skipped.
    }
  };
  for (size_t i = 0; i < n; ++i) {
    if (posicionesTab_[i] <= 0) continue;
    const PosicionTab& t = kPosiciones[i];
    try {
      mueve(t.campo ? Campo(t.campo) : Ctrl(t.control), posicionesTab_[i] - 1);
    } catch (...) {
    }
  }
  const int s = posicionesTab_[kServicios], a = posicionesTab_[kArticulos],
            o = posicionesTab_[kOtros];
  // The tab of the lowest grid opens, when the voucher type shows it.
  Control& tab = Ctrl("SSTab1");
  const int abre = s < a && s < o ? 0 : a < s && a < o ? 1 : o < s && o < a ? 2 : -1;
  if (abre >= 0 && tab.TabVisible(abre)) tab.SetTab(abre);
  mueve(Ctrl("CmbTC"), 0);
  mueve(Campo("CUENTA"), 1);
  mueve(Ctrl("TxtAux1"), 2);
  mueve(Ctrl("TxtAux2"), 3);
  // Tab from the quantity goes on to the price and then to the detail tabs
  // (whose focus goes to the grid shown), never to a header box: what the
  // cashier types next would be stored as the header's value.
  mueve(Ctrl("TxtAux3"), 4);
  mueve(Ctrl("SSTab1"), 5);
}

void FrmMvTrakos::ValidaCodigoTabla(const std::string& DtF, const std::string& Campo,
                                    const std::string& Tag, bool& lHayError, std::string& Mensaje,
                                    Control& Texto, Recordset& LrcsTemp) {
  DB_Dll& db = gDB();
  std::string columna = DtF;
  if (IgualesSinCaso(Tag, "TA_ESTADOS") || IgualesSinCaso(Tag, "TA_CONDIVA") ||
      IgualesSinCaso(Tag, "TA_TIPODOCUMENTO"))
    columna = "CODIGO";
  if (IgualesSinCaso(columna, "IdDepositoArt")) columna = "IdDeposito";
  bool hallado = false;
  if (IgualesSinCaso(Tag, "V_TA_CPRA_VTA")) {
    const std::string codigo = gUtil().CompletaCodigo(Campo, 4);
    std::string condicion = " " + columna + "=" + DB_Dll::SQLValue(codigo);
    if (!EsComodato) {
      condicion += " AND (HABILITADOPARA IS NULL OR HABILITADOPARA = '' OR CHARINDEX('" +
                   std::string(CuentaEsProveedor ? "C" : "V") + "',HABILITADOPARA,1)>0)";
    }
    hallado = db.ExisteEnTabla(Tag, "", columna, &LrcsTemp, DB_Dll::kTexto, condicion, true);
    if (!hallado) {
      Texto.SetToolTipText("");
      lHayError = true;
      Mensaje = "El campo Seleccionado para la Tabla " + Tag + " no existe";
      return;
    }
  } else if (IgualesSinCaso(Tag, "V_TA_MOTIVOVTA") && EsCuentaYOrden) {
    hallado = BuscaRegistro(db, "V_TA_MOTIVOCPRA", Campo, "IDMOTIVOCPRA", &LrcsTemp, 8, {}, true);
    if (!hallado) {
      Texto.SetToolTipText("");
      if (!Recorta(Campo).empty()) {
        lHayError = true;
        Mensaje = "El Código informado para el Campo: IdMotivoCpra  no existe";
      }
      return;
    }
  } else {
    hallado = BuscaRegistro(db, Tag, Campo, columna, &LrcsTemp, 8, {}, true);
    if (!hallado) {
      Texto.SetToolTipText("");
      if (!Recorta(Campo).empty()) {
        lHayError = true;
        Mensaje = "El Código informado para el Campo: " + DtF + " no existe";
      }
      return;
    }
  }
  Texto.SetToolTipText(Columna(LrcsTemp, "Descripcion"));
}

void FrmMvTrakos::Blanquea_Encabezado() {
  for (const char* c : {"NOMBRE", "DOMICILIO", "LOCALIDAD", "CODIGOPOSTAL", "IDPROVINCIA",
                        "TELEFONO", "DOCUMENTOTIPO", "DOCUMENTONUMERO", "CONDICIONIVA"})
    Campo(c).SetText("");
  Ctrl("TxtCliente").SetText("...");
}

void FrmMvTrakos::CargarDeposito() {
  if (Revalidando) return;
  DB_Dll& db = gDB();
  Control& deposito = Campo("IDDEPOSITO");
  const std::string vendedor = Recorta(TextoCampo("IdVendedor"));
  const std::string delVendedor =
      Recorta(db.DatosTabla("V_TA_VENDEDORES", vendedor, "IdDeposito", "IdVendedor").ComoTexto());
  if (!delVendedor.empty() && !IgualesSinCaso(delVendedor, Recorta(deposito.Text())))
    deposito.SetText(delVendedor);
  if (Recorta(deposito.Text()).empty()) {
    std::string d = Recorta(db.DatosTabla("V_TA_CPTE", FNTC(), "IdDeposito", "Codigo").ComoTexto());
    if (d.empty()) d = CfgRecortado("DEPOSITODEFAULT");
    deposito.SetText(d);
  }
  std::string motivo;
  bool modifica = false;
  const std::string delUsuario =
      Recorta(ModGlobalConsultas::ObtieneDepositoUsuario(gUsuarioActual, false, motivo, modifica));
  if (!delUsuario.empty()) deposito.SetText(delUsuario);
  if (vendedor.empty()) return;
  const std::string cuenta = DB_Dll::SQLValue(TextoCampo("CUENTA"));
  Recordset rs;
  db.AbrirRecordset(
      "Select isnull(idVendedor1,'') as idVendedor1,isnull(idVendedor2,'') as "
      "idVendedor2,isnull(idVendedor3,'')as idVendedor3,isnull(idVendedor4,'') as "
      "idVendedor4,isnull(idVendedor5,'') as idVendedor5 from ma_cuentasadic where codigo=" +
          cuenta,
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  int n = 0;
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    for (int i = 1; i <= 5 && n == 0; ++i) {
      const std::string col = "idvendedor" + std::to_string(i);
      if (IgualesSinCaso(Recorta(Columna(rs, col.c_str())), vendedor)) n = i;
    }
  }
  db.CierraRecordset(rs);
  if (n == 0) return;
  db.AbrirRecordset("Select IDCOND_CPRA_VTA_VDOR" + std::to_string(n) +
                        " AS MOTIVO from ma_cuentasadic where codigo=" + cuenta,
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    const std::string motivoVendedor = Columna(rs, "MOTIVO");
    if (!Recorta(motivoVendedor).empty()) Campo("IDCOND_CPRA_VTA").SetText(motivoVendedor);
  }
  db.CierraRecordset(rs);
}

void FrmMvTrakos::CargaMonedaCotizacion() {
  Control& combo = Ctrl("CmbMoneda");
  std::string codigo = std::to_string(combo.ListIndex() + 1);
  std::string fecha = TextoCampo("Fecha");
  const std::optional<TipoImporte> cotizacion =
      ModGlobalConsultas::ObtieneCotizacionMoneda(codigo, fecha);
  const TipoImporte valor = cotizacion.value_or(TipoImporte::FromRaw(10000));
  MuestraCotizacion(valor);
  // What the lines were priced in: the local currency until one is chosen.
  const std::string anterior = Recorta(MonedaCpte).empty() ? "1" : Recorta(MonedaCpte);
  MonedaCpte = codigo;
  CotizacionCpte = valor;
  // A voucher holds one currency: lines typed in the one before are priced
  // again in this one, each code taken again as when it was typed, so that a
  // line priced again and one typed now come to the same price.
  if (anterior == codigo || Revalidando) return;
  RevalidaCodigosArticulos("");
  Ctrl("txtEdit2").SetVisible(false);
  MuestraTotalComprobante();
}

// A credit note that names an invoice in another currency is made in that
// currency at the invoice's rate, on every road (the typed key, F3, the
// picker, the save): otherwise the note would give back the invoice's
// dollar prices as pesos. The list is shown on the invoice's currency and
// locked, as when the invoice is loaded whole.
std::optional<ReglaNotaAplicada::Moneda> FrmMvTrakos::MonedaDeLaFacturaNombrada() {
  ReglaNotaAplicada::Datos nota;
  nota.TC = FNTC();
  nota.TipoAplicado = Ctrl("lblTC").Caption();
  nota.Sucursal = TextoCampo("AP_SUCURSAL");
  nota.Numero = TextoCampo("AP_NUMERO");
  nota.Letra = TextoCampo("AP_LETRA");
  nota.Cuenta = TextoCampo("CUENTA");
  return ReglaNotaAplicada(ContextoDeLaSesion()).MonedaDeLaFactura(nota);
}

std::string FrmMvTrakos::RechazoMonedaDeLaFactura() {
  if (gUsaMultiplesMonedas) return {};
  const std::optional<ReglaNotaAplicada::Moneda> moneda = MonedaDeLaFacturaNombrada();
  if (!moneda) return {};
  const std::string clave =
      TextoCampo("AP_SUCURSAL") + TextoCampo("AP_NUMERO") + TextoCampo("AP_LETRA");
  return NotaEnOtraMonedaRechazada(gDB(), clave, moneda->Codigo, false);
}

void FrmMvTrakos::TomaMonedaDeLaFactura() {
  if (!gUsaMultiplesMonedas) return;
  const std::optional<ReglaNotaAplicada::Moneda> moneda = MonedaDeLaFacturaNombrada();
  if (!moneda) return;
  Control& monedas = Ctrl("CmbMoneda");
  const long indice = std::lround(gUtil().TextoADoble(moneda->Codigo)) - 1;
  if (indice < 0 || indice >= monedas.ListCount()) return;
  // The lines already carry the invoice's prices: choosing the entry prices
  // nothing again, and the note keeps the invoice's rate, not the day's.
  MonedaCpte = moneda->Codigo;
  const TipoImporte tasa = moneda->Cotizacion > 0 ? moneda->Cotizacion : CotizacionCpte;
  if (monedas.ListIndex() != static_cast<int>(indice))
    monedas.SetListIndex(static_cast<int>(indice));
  MonedaCpte = moneda->Codigo;
  CotizacionCpte = tasa;
  // Choosing the entry showed the day's rate: the box tells the rate the
  // note is stored and sent at.
  MuestraCotizacion(tasa);
  monedas.SetEnabled(false);
}

void FrmMvTrakos::MuestraCotizacion(TipoImporte valor) {
  Ctrl("CmbMoneda")
      .SetToolTipText("Imprime equivalencia en la moneda seleccionada, Cotización: " +
                      ModGlobal::FmtMoneda(valor.Texto(), Variant(-1), true));
}

// The lines a credit note holds when it names its invoice were typed
// against no invoice, at the list's price: without this they kept that
// price and only the save found an article the invoice did not sell, or
// more of one than is left to credit. Each is checked in the note's order
// (what the earlier lines of its article keep counts first); a refused one
// is told and taken off the note, and the others go through their quantity
// cell's check, which prices them as the invoice charged and cuts a line
// over the invoice lines it spans. Confirming the boxes again changes
// nothing: every line already fits. Lines going out (negative) are left as
// they are.
void FrmMvTrakos::LineasALaFactura() {
  if (Revalidando || !IgualesSinCaso(Recorta(FNTC()), "NC")) return;
  const Contexto ctx = ContextoDeLaSesion();
  const ReglaDevolucionFactura regla(ctx);
  const ReglaDevolucionFactura::Nota nota = NotaDeLaPantalla();
  Grilla& g = Grid("MSFlexGrid2");
  const auto articulo = [&](int fila) {
    return Recorta(g.TextMatrix(fila, ColArticulos::IdArticulo));
  };
  const auto cantidad = [&](int fila) {
    return gUtil().TextoADoble(g.TextMatrix(fila, ColArticulos::Cantidad));
  };
  for (int fila = 1; fila < g.Rows(); ++fila) {
    if (articulo(fila).empty() || cantidad(fila) <= 0) continue;
    const std::optional<ReglaDevolucionFactura::Vendido> v = regla.VendidoDe(nota, articulo(fila));
    if (!v) return;  // no stored invoice named
    double antes = 0;
    for (int i = 1; i < fila; ++i)
      if (IgualesSinCaso(articulo(i), articulo(fila)) && cantidad(i) > 0) antes += cantidad(i);
    std::string rechazo = ReglaDevolucionFactura::NoVendido(*v, articulo(fila));
    if (rechazo.empty())
      rechazo = ReglaDevolucionFactura::Exceso(*v, articulo(fila), antes + cantidad(fila));
    if (rechazo.empty()) continue;
    Prompt().MsgBox(rechazo, msg::Critical, "Aviso al operador");
    if (g.Rows() > 2) {
      g.RemoveItem(fila--);
    } else {
      ModGlobal::LimpiaColumnaGrilla(g, fila, 0);
    }
  }
  Control& editor = Ctrl("txtEdit2");
  const bool conError = CampoConError;
  for (int fila = 1; fila < g.Rows(); ++fila) {
    if (articulo(fila).empty() || cantidad(fila) <= 0) continue;
    g.SetRow(fila);
    g.SetCol(ColArticulos::Cantidad);
    CmnCptes().TextPropiedades(editor, ColArticulos::Cantidad);
    editor.SetText(g.TextMatrix(fila, ColArticulos::Cantidad));
    CampoValida(editor);
  }
  editor.SetText("");
  CampoConError = conError;
  MuestraTotalComprobante();
}

int FrmMvTrakos::MonedaInicial() {
  const long m = std::lround(Numero(ModGlobal::Cfg("MonedaTrakos")));
  return m >= 1 && m <= Ctrl("CmbMoneda").ListCount() ? static_cast<int>(m - 1) : 0;
}

void FrmMvTrakos::ValidoSiRecalculaArticulos(bool EsLista) {
  Grilla& g = Grid("MSFlexGrid2");
  bool hayLineas = false;
  for (int f = 1; f < g.Rows() && !hayLineas; ++f)
    hayLineas = !Recorta(g.TextMatrix(f, ColArticulos::IdArticulo)).empty();
  if (!hayLineas || Revalidando) return;
  std::string procedencia;
  if (EsLista) {
    if (Prompt().MsgBox(
            "Desea que el sistema recalcule los precios en base a la lista seleccionada?",
            msg::YesNo | msg::Question, "Atencion!") != msg::Yes)
      return;
  } else {
    Recordset rs;
    std::string anterior = CuentaAnterior;
    const int32_t sucursal = static_cast<int32_t>(Numero(TextoCampo("SucursalCuenta")));
    if (!ModGlobalConsultas::BuscaCuentaSucursal(VistaCuentas, anterior, rs, true, sucursal))
      return;
    const bool mismaIva =
        IgualesSinCaso(Recorta(Columna(rs, "Iva")), Recorta(TextoCampo("CONDICIONIVA")));
    const bool mismaLista =
        IgualesSinCaso(Recorta(Columna(rs, "IdLista")), Recorta(TextoCampo("IDLISTA")));
    if (mismaIva && mismaLista) return;
    if (Prompt().MsgBox(
            "Al cambiar el codigo de cuenta, el sistema revisará y ajustara los precios "
            "con la condicion del cliente\r\nSi elige no, se restaura el cliente anterior",
            msg::YesNo | msg::Question, "Atencion!") != msg::Yes) {
      Campo("CUENTA").SetText(CuentaAnterior);
      AsignaDatosclienteTXT(rs);
      CampoConError = true;
      return;
    }
    // The exemption by law of each line goes by the previous account's
    // origin, where its row keeps one.
    for (long i = 0; i < rs.FieldCount(); ++i)
      if (IgualesSinCaso(rs.Fields(i).Name(), "procedencia"))
        procedencia = gUtil().NuloATexto(rs.Fields(i).Value());
    RevalidaCodigosArticulos(procedencia);
  }
  int16_t clase = static_cast<int16_t>(Numero(TextoCampo("ClasePr")));
  Grillas().TotalizarDetalleArticulos(true, clase, TextoCampo("IDLISTA"));
}

void FrmMvTrakos::RevalidaCodigosArticulos(const std::string& procedencia) {
  // Each typed code goes through the code's own check again, which takes the
  // article with the header's customer as it stands now; the line keeps its
  // quantity.
  Grilla& g = Grid("MSFlexGrid2");
  Control& editor = Ctrl("txtEdit2");
  const bool mudo = CampoConError;
  for (int f = 1; f < g.Rows(); ++f) {
    const std::string codigo = Recorta(g.TextMatrix(f, ColArticulos::IdArticulo));
    if (codigo.empty()) continue;
    g.SetRow(f);
    g.SetCol(ColArticulos::IdArticulo);
    CmnCptes().TextPropiedades(editor, ColArticulos::IdArticulo);
    editor.SetText(codigo);
    CampoValida(editor);
    ExentoPorLey(f, procedencia, TextoCampo("CONDICIONIVA"));
  }
  CampoConError = mudo;
}

void FrmMvTrakos::MnuCliEventual_Click() {
  FrmCliEventual f;
  f.esCliente = true;
  const std::pair<const char*, const char*> ida[] = {{"Nombre", "CONTACTO"},
                                                     {"Domicilio", "CALLE"},
                                                     {"Localidad", "LOCALIDAD"},
                                                     {"DOCUMENTOTIPO", "DOCUMENTOTIPO"},
                                                     {"DOCUMENTONUMERO", "NUMERO_DOCUMENTO"},
                                                     {"IDPROVINCIA", "PROVINCIA"}};
  for (const auto& [encabezado, caja] : ida) f.Caja(caja).SetText(TextoCampo(encabezado));
  f.Caja("IVA").SetText("1");
  // The number the header holds is checked (and looked up in the taxpayer
  // registry) before the form shows: a header without one shows "El Cuit
  // Informado no es válido!" and sends nothing.
  f.CmdValidaCuit_Click();
  f.Show(true);
  if (f.Aceptar) {
    const std::pair<const char*, const char*> vuelta[] = {{"CONTACTO", "Nombre"},
                                                          {"CALLE", "Domicilio"},
                                                          {"LOCALIDAD", "Localidad"},
                                                          {"IVA", "CONDICIONIVA"},
                                                          {"NUMERO_DOCUMENTO", "DOCUMENTONUMERO"},
                                                          {"DOCUMENTOTIPO", "DOCUMENTOTIPO"},
                                                          {"PROVINCIA", "IDPROVINCIA"}};
    const std::map<std::string, std::string> datos = f.DatosParaEncabezado();
    for (const auto& [caja, encabezado] : vuelta) {
      auto it = datos.find(caja);
      if (it != datos.end()) Campo(encabezado).SetText(it->second);
    }
  }
  const std::string sucursal = TextoCampo("SUCURSAL"), numero = TextoCampo("NUMERO"),
                    letra = Recorta(TextoCampo("LETRA"));
  AsignarNumeroComprobante(false);
  CampoValida(Campo("CONDICIONIVA"));
  // A voucher the fiscal printer numbers gets no number from the proposal:
  // the printer's number shown before stays while the letter is the same,
  // and a new letter takes the printer's number through the letter's check.
  // The outcome left for the caller stays the VAT condition's.
  if (PEnControladorFiscal && Recorta(TextoCampo("NUMERO")).empty()) {
    if (IgualesSinCaso(Recorta(TextoCampo("LETRA")), letra)) {
      Campo("SUCURSAL").SetText(sucursal);
      Campo("NUMERO").SetText(numero);
    } else {
      const bool condicionRechazada = CampoConError;
      CampoValida(Campo("LETRA"));
      CampoConError = condicionRechazada;
    }
  }
}

void FrmMvTrakos::MnuComprobante2_Click(int Index) {
  Pasos p = Pasos::SaltandoFallos("MnuComprobante2_Click");
  if (Index == 0) {
    Control& cuenta = Campo("CUENTA");
    if (FNTC() == "TK" && !Recorta(cuenta.Text()).empty()) {
      Prompt().MsgBox("Los comprobantes tickets solo pueden ser a Consumidor Final");
      return;
    }
    p([&] { SetFocus(cuenta); });
    p([&] {
      cuenta.SetCausesValidation(false);
      Kivbar1.SetPropiedad(5, true);
      ControlActivo = &cuenta;
      cuenta.SetText("");
      CmdConsultar();
    });
  } else if (Index == 1) {
    Control& codigo = Ctrl("TxtAux1");
    p([&] { SetFocus(codigo); });
    p([&] {
      codigo.SetCausesValidation(true);
      Kivbar1.SetPropiedad(5, true);
      ControlActivo = &codigo;
      codigo.SetText("");
      CmdConsultar();
    });
  }
}

// ---- the header boxes' events ----------------------------------------------

void FrmMvTrakos::txtfields_GotFocus(int Index) {
  Control& c = Ctrl("txtfields", Index);
  c.SetCausesValidation(true);
  ControlActivo = &c;
  Kivbar1.SetPropiedad(5, !Recorta(c.Tag()).empty());
  c.SetBackColor(gColorFondo != 0 ? gColorFondo : color::Amarillo);
  c.SetForeColor(gColorLetra);
  if (gUsaMultiplesMonedas) Ctrl("CmbMoneda").SetEnabled(Recorta(TextoCampo("AP_NUMERO")).empty());
  c.SetSelStart(0);
  c.SetSelLength(static_cast<int>(c.Text().size()));
}

void FrmMvTrakos::txtfields_LostFocus(int Index) {
  Control& c = Ctrl("txtfields", Index);
  c.SetBackColor(color::Blanco);
  c.SetForeColor(color::Negro);
}

void FrmMvTrakos::txtfields_KeyDown(int Index, int& KeyCode, int) {
  if (!gControles().EsTeclaConfirma(KeyCode)) return;
  Control& c = Ctrl("txtfields", Index);
  CampoValida(c);
  c.SetCausesValidation(false);
  if (!CampoConError) gControles().PasaFoco(KeyCode, *this);
}

void FrmMvTrakos::txtfields_KeyPress(int Index, int& KeyAscii) {
  Control& c = Ctrl("txtfields", Index);
  if (!IgualesSinCaso(Recorta(c.DataField()).substr(0, 3), "OBS"))
    gControles().FiltraTecla(c, KeyAscii);
  if (KeyAscii == tecla::Enter) KeyAscii = 0;
}

void FrmMvTrakos::txtfields_Validate(int Index) {
  Control& c = Ctrl("txtfields", Index);
  if (c.CausesValidation()) CampoValida(c);
}
