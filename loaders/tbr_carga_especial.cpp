// The loads of the toolbar that are not one stored voucher: consolidated
// delivery notes, bond cheque books, pending credit notes, mutual-aid items,
// advance invoices; and the credit note for received bonds.
#include <algorithm>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "loaders/copia_origen.h"
#include "loaders/foto_pantalla.h"
#include "loaders/tbr_carga_cpte.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

namespace O = ColOtrosConceptos;

namespace {

std::string Q(const std::string& v) { return DB_Dll::SQLValue(v); }
std::string T(const Variant& v) { return Recorta(gUtil().NuloATexto(v)); }
std::string Parte(const std::string& k, size_t desde, size_t largo) {
  return k.size() > desde ? k.substr(desde, largo) : std::string();
}
std::string Dinero(const TipoImporte& v) {
  return ModGlobal::FmtMoneda(v.Texto(), Variant(-1), false);
}
// The net amount of a gross bond amount for the customer's VAT condition.
TipoImporte Neto(FrmMvTrakos& f, double bruto) {
  const std::string cond = Recorta(f.TextoCampo("condicioniva"));
  const double tasa =
      cond == "2" || cond == "6" ? f.AlicuotaIVA + f.AlicuotaIVARecargo : f.AlicuotaIVA;
  return TipoImporte::FromDouble(bruto / (tasa / 100 + 1));
}
// The grid's last row for a new concept: a new row when the last one holds one.
int FilaNueva(Grilla& g, int columna) {
  if (!Recorta(g.TextMatrix(g.Rows() - 1, columna)).empty()) g.SetRows(g.Rows() + 1);
  return g.Rows() - 1;
}
// The row priced as when the operator confirms its amount in the cell.
void ValidaImporte(FrmMvTrakos& f, Grilla& g, int fila, const std::string& importe) {
  g.SetRow(fila);
  g.SetCol(O::ImporteSinIva);
  Control& editor = f.Ctrl("txtEdit3");
  editor.SetText(importe);
  f.CmnCptes().TextPropiedades(editor, O::ImporteSinIva);
  editor.SetTag("");
  f.ControlActivo = &editor;
  f.CampoValida(editor);
}
// The values of a comma-separated list, trimmed, empty ones left out.
std::vector<std::string> Lista(const std::string& texto) {
  std::vector<std::string> r;
  size_t desde = 0;
  while (desde <= texto.size()) {
    const size_t coma = texto.find(',', desde);
    const std::string v = Recorta(texto.substr(desde, coma - desde));
    if (!v.empty()) r.push_back(v);
    if (coma == std::string::npos) break;
    desde = coma + 1;
  }
  return r;
}

}  // namespace

// ---- Consolidated delivery notes.

void TbrCargaCpte::CargaRemitosSelectiva(const std::string& Filtro) {
  Prompter& prompt = *srv_.prompt;
  if (Recorta(f_.TextoCampo("CUENTA")).empty()) {
    prompt.MsgBox("Debe informar un Cliente para la consulta de Remitos Selectiva!!!",
                  msg::Information, "Aviso al Usuario");
    return;
  }
  if (!el_.Varios) return;
  const std::string sql =
      " SELECT FECHA,IDCOMPROBANTE, NOMBRE, Importe FROM V_MV_CPTE WHERE TC = 'RM' AND "
      "FINALIZADA = 0 " +
      std::string(Recorta(Filtro).empty() ? "" : " and ") + Filtro +
      " ORDER BY FECHA, IDCOMPROBANTE";
  const std::optional<std::vector<std::string>> valores = el_.Varios(sql, "IdComprobante", "");
  if (!valores || valores->empty()) return;
  std::vector<std::string> claves;
  for (const std::string& v : *valores) claves.push_back(Recorta(v));
  for (const std::string& k : claves)
    if (k.size() != 13)
      throw Rechazo("El remito " + k + " no tiene una clave válida: no se carga ningún remito.",
                    msg::Critical, "Aviso al Operador!!!");

  f_.DetalleBloqueado = f_.CargaRemitosSeleccionados = true;
  f_.InicializaGrids(f_.FNTC());
  std::vector<std::string> importes;
  CopiaOrigen copia(ctx_, srv_);
  for (const std::string& k : claves) {
    OrigenCopia o;
    o.TC = "RM";
    o.IdComprobante = k;
    o.AgrupaArticulos = true;
    o.CpteDestino = f_.FNTC();
    o.LetraDestino = Recorta(f_.TextoCampo("LETRA"));
    const std::optional<CopiaHecha> hecha = copia.AsignarDatosPresupuesto(f_, o);
    // One note that cannot be loaded loads none (the loader told why).
    if (!hecha) throw Rechazo("", msg::OKOnly, "");
    importes.push_back(hecha->ImporteCopiado.Texto());
  }
  f_.Ctrl("lblTC").SetCaption("RMS");
  f_.Campo("AP_SUCURSAL").SetText(Parte(claves.front(), 0, 4));
  f_.Campo("AP_NUMERO").SetText(Parte(claves.front(), 4, 8));
  f_.Campo("AP_LETRA").SetText(Parte(claves.front(), 12, 1));

  // The key-list rows: 13-character keys joined by ",", a row closed once
  // its list passes 549 characters; the amount each note is applied with
  // in the same order in the reference column.
  Grilla& g = f_.Grid("MSFlexGrid3");
  std::string lista, montos;
  const auto escribe = [&] {
    if (!g.TextMatrix(g.Rows() - 1, O::Detalle).empty()) g.SetRows(g.Rows() + 1);
    const int r = g.Rows() - 1;
    g.SetTextMatrix(r, O::Detalle, lista);
    g.SetTextMatrix(r, O::ImporteSinIva, "0");
    g.SetTextMatrix(r, O::Importe, "0");
    g.SetTextMatrix(r, O::IdTipoBono, "RMS");
    g.SetTextMatrix(r, O::IdBono, montos);
    lista.clear();
    montos.clear();
  };
  for (size_t i = 0; i < claves.size(); ++i) {
    lista += (lista.empty() ? "" : ",") + claves[i];
    montos += (montos.empty() ? "" : ";") + importes[i];
    if (lista.size() > 549) escribe();
  }
  // The list left after the last key is written whatever it holds (an
  // empty one after exactly 40 keys names no note).
  escribe();
  g.SetRows(g.Rows() + 1);
  f_.DetalleOn(true);
  f_.MuestraTotalComprobante();
}

bool TbrCargaCpte::RepartoPorRemito() {
  const std::string clave =
      f_.TextoCampo("ap_sucursal") + f_.TextoCampo("ap_numero") + f_.TextoCampo("ap_letra");
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  const std::optional<Comprobante> c = lector.Busca("RM", clave);
  if (!c) return false;
  return c->IdReparto == -1 || c->IdReparto == -2;
}

// ---- Bond cheque books of the customer.

void TbrCargaCpte::Bonos() {
  if (!el_.Chequeras) return;
  const std::vector<std::string> numeros = Lista(el_.Chequeras(Recorta(f_.TextoCampo("CUENTA"))));
  if (numeros.empty()) return;
  std::string lista;
  for (const std::string& n : numeros) lista += (lista.empty() ? "" : ",") + Q(n);
  const auto filas = FilasDeConexion(ctx_.Db().gCnn)("select * from v_mv_bonos where idbono IN(" +
                                                     lista + ") ORDER BY IDBONO");
  for (const FilaDatos& b : filas) {
    if (!b["ANULADO"].IsNull() && !b["ANULADO"].IsEmpty() && b["ANULADO"].ComoBooleano())
      throw Rechazo("La chequera de bonos " + T(b["IDBONO"]) +
                        " está anulada: no se factura ninguna chequera.",
                    msg::Critical, "Aviso al Operador!!!");
    if (!T(b["TC"]).empty() || !T(b["IDCOMPROBANTE"]).empty())
      throw Rechazo("La chequera de bonos " + T(b["IDBONO"]) + " ya fue facturada con " +
                        T(b["TC"]) + " " + T(b["IDCOMPROBANTE"]) + ".",
                    msg::Critical, "Aviso al Operador!!!");
  }
  f_.InicializaGrids("");
  if (filas.empty()) return;
  f_.Ctrl("SSTab1").SetTab(2);
  Grilla& g = f_.Grid("MSFlexGrid3");
  for (const FilaDatos& b : filas) {
    const int r = g.Rows() - 1;
    g.SetRow(r);
    g.SetTextMatrix(r, O::Cuenta, T(b["CUENTACREDITO"]));
    g.SetTextMatrix(r, O::Detalle,
                    "Por emision Bonos Nro " + T(b["DESDE"]) + " Hasta " + T(b["HASTA"]) +
                        " Fecha: " + T(b["FECHACARGA"]) + " $ " + T(b["UNITARIO"]) + " c/u");
    const std::string neto = Dinero(Neto(f_, gUtil().TextoADoble(T(b["TOTAL"]))));
    g.SetTextMatrix(r, O::ImporteSinIva, neto);
    g.SetTextMatrix(r, O::IdTipoBono, T(b["IDTIPOBONO"]));
    g.SetTextMatrix(r, O::IdBono, T(b["IDBONO"]));
    ValidaImporte(f_, g, r, neto);
    f_.ControlActivo = nullptr;
    g.SetRows(g.Rows() + 1);
  }
  f_.MuestraTotalComprobante();
}

// ---- Pending credit note.

void TbrCargaCpte::NotaCreditoPendiente(const std::string& IdComprobante) {
  const FuenteFilas filas = FilasDeConexion(ctx_.Db().gCnn);
  const std::string s = Parte(IdComprobante, 0, 4), n = Parte(IdComprobante, 4, 8),
                    l = Parte(IdComprobante, 12, 1);
  const auto asiento =
      filas("SELECT * FROM MV_ASIENTOS WHERE TC = 'NCPE' AND SUCURSAL = " + Q(s) +
            " AND NUMERO = " + Q(n) + " AND LETRA = " + Q(l) + " ORDER BY SECUENCIA");
  if (asiento.empty())
    throw Rechazo("La nota de crédito pendiente " + IdComprobante + " no existe.", msg::Critical,
                  "Aviso al Operador!!!");
  // A note reconciled by an earlier voucher is not loaded twice.
  for (const FilaDatos& a : asiento)
    if (!a["CONCILIADO"].IsNull() && !a["CONCILIADO"].IsEmpty() && a["CONCILIADO"].ComoBooleano())
      throw Rechazo("La nota de crédito pendiente " + IdComprobante +
                        " ya fue conciliada: no se puede cargar otra vez.",
                    msg::Critical, "Aviso al Operador!!!");
  const std::string difMercaderia = Recorta(ModGlobal::Cfg("CUENTADIFMERCADERIAIVA"));
  f_.Campo("AP_SUCURSAL").SetText(s);
  f_.Campo("AP_NUMERO").SetText(n);
  f_.Campo("AP_LETRA").SetText(l);
  f_.Ctrl("lblTC").SetCaption("NCPE");

  const FilaDatos& cliente = asiento.front();
  const std::string origen = T(cliente["Cpte_Origen"]);
  if (origen.size() == 13) {
    f_.AlicuotaIvaOrigen =
        gUtil()
            .TextoAMoneda(gUtil().NuloATexto(ctx_.Db().DatosTabla(
                "mv_asientos", T(cliente["CUENTA"]), "liva_aliciva", "CUENTA", DB_Dll::kTexto,
                "  TC = " + Q(T(cliente["Tc_Origen"])) + " AND SUCURSAL = " +
                    Q(Parte(origen, 0, 4)) + " AND NUMERO = " + Q(Parte(origen, 4, 8)) +
                    " AND LETRA = " + Q(Parte(origen, 12, 1)),
                false, false)))
            .ToDouble();
  } else {
    f_.AlicuotaIvaOrigen = f_.AlicuotaIVA;
  }
  const std::string detalle = T(cliente["Detalle"]);
  Control& cuenta = f_.Campo("cuenta");
  cuenta.SetText(T(cliente["CUENTA"]));
  f_.CampoValida(cuenta);
  f_.InicializaGrids(f_.FNTC());
  Grilla& g = f_.Grid("MSFlexGrid3");
  for (size_t i = 1; i < asiento.size(); ++i) {
    const FilaDatos& a = asiento[i];
    const std::string cta = T(a["CUENTA"]);
    if (!difMercaderia.empty() && IgualesSinCaso(cta, difMercaderia)) continue;
    const int r = g.Rows() - 1;
    g.SetRow(r);
    g.SetTextMatrix(r, O::Cuenta, cta);
    g.SetTextMatrix(r, O::Detalle,
                    cta + " " +
                        T(ctx_.Db().DatosTabla("MA_CUENTAS", cta, "DESCRIPCION", "Codigo",
                                               DB_Dll::kTexto, "", true, false)));
    const std::string importe = T(a["Importe"]);
    g.SetTextMatrix(r, O::ImporteSinIva, importe);
    g.SetTextMatrix(r, O::IdBono, "0");
    ValidaImporte(f_, g, r, importe);
    g.SetRows(g.Rows() + 1);
  }
  // The detail text in rows of 45 characters, at least one.
  std::string resto = detalle;
  do {
    const std::string pieza = Utf8Izquierda(resto, 45);
    resto = resto.substr(pieza.size());
    const int r = g.Rows() - 1;
    g.SetTextMatrix(r, O::Cuenta, "");
    g.SetTextMatrix(r, O::ImporteSinIva, "");
    g.SetTextMatrix(r, O::IdBono, "");
    g.SetTextMatrix(r, O::Detalle, pieza);
    g.SetCol(O::ImporteSinIva);
    g.SetRows(g.Rows() + 1);
  } while (!resto.empty());
  f_.DetalleOn(true);
  f_.MuestraTotalComprobante();
}

// ---- Mutual-aid items.

void TbrCargaCpte::CargaMutualesAFacturar() {
  Prompter& prompt = *srv_.prompt;
  std::string cuenta = Recorta(ModGlobal::Cfg("CuentaMutuales"));
  if (cuenta.empty()) {
    prompt.MsgBox(
        "Debe configurar la cuenta para Mutuales a Facturar desde configuración del "
        "sistema",
        msg::Information, "Aviso al Usuario");
    return;
  }
  {
    Recordset rs;
    bool porOpcional = false;
    const bool existe = ModGlobalConsultas::BuscaCuentaCodigo(cuenta, rs, true, porOpcional);
    ctx_.Db().CierraRecordset(rs);
    if (!existe) {
      prompt.MsgBox(
          "Debe configurar correctamente la cuenta para Mutuales a Facturar desde "
          "configuración del sistema",
          msg::Information, "Aviso al Usuario");
      return;
    }
  }
  if (!el_.Varios) return;
  f_.Ctrl("SSTab1").SetTab(2);
  const auto valores =
      el_.Varios("V_MV_MUTUALES", "Id",
                 " (FACTURA IS NULL OR FACTURA='') AND CUENTA=" + Q(f_.TextoCampo("CUENTA")));
  if (!valores || valores->empty()) return;
  const char* sinId =
      "Debe incluir en la configuración de consultas el campo Id para la tabla Mutuales";
  // An id that is not a number is never written into the statement: nothing
  // is loaded.
  for (const std::string& v : *valores) {
    const std::string id = Recorta(v);
    if (!id.empty() && !gUtil().EsNumerico(id)) throw Rechazo(sinId, msg::Information, "Atención");
  }
  Grilla& g = f_.Grid("MSFlexGrid3");
  const FuenteFilas filas = FilasDeConexion(ctx_.Db().gCnn);
  for (const std::string& v : *valores) {
    const std::string id = Recorta(v);
    if (id.empty()) {
      // The rows already written stay.
      prompt.MsgBox(sinId, msg::Information, "Atención");
      break;
    }
    const std::string numero = std::to_string(gUtil().TextoALargo(id));
    const auto item = filas("SELECT * FROM V_MV_MUTUALES WHERE ID=" + numero +
                            " AND (FACTURA IS NULL OR FACTURA='')");
    if (item.empty()) continue;
    const FilaDatos& m = item.front();
    const int r = FilaNueva(g, O::Cuenta);
    g.SetTextMatrix(r, O::IdBono, numero);
    g.SetTextMatrix(r, O::IdTipoBono, "Mutual");
    g.SetTextMatrix(r, O::Cuenta, cuenta);
    g.SetTextMatrix(r, O::Detalle,
                    "(" + cuenta + ") " + gUtil().NuloATexto(m["IdMutual"]) + " " +
                        gUtil().NuloATexto(m["Observaciones"]));
    const double bruto = gUtil().TextoADoble(T(m["Importe"]));
    g.SetTextMatrix(r, O::ImporteSinIva, Neto(f_, bruto).Texto());
    g.SetTextMatrix(r, O::Importe, Dinero(TipoImporte::FromDouble(bruto)));
  }
  f_.MuestraTotalComprobante();
}

// ---- Advance invoices.

void TbrCargaCpte::ConsultaFCAnticipos(const std::string& cliente) {
  if (!IgualesSinCaso(f_.FNTC(), "FC") || f_.EsFacturaAnticipo) return;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  const std::optional<Comprobante> pendiente =
      lector.LeeUno("SELECT * FROM V_MV_CPTE WHERE Anticipo = 1 AND Cuenta = " + Q(cliente) +
                    " AND COALESCE(anulada, 0) <> 1");
  if (!pendiente) return;
  srv_.prompt->MsgBox(
      "El cliente tiene Facturas de Anticipos sin Aplicar\rSeleccione las que desee aplicar,\rpara "
      "dejarlas pendientes seleccione cancelar...",
      msg::Information, "Atención");
  std::string filtro = " (Anticipo = 1) ";
  if (!cliente.empty()) filtro += " AND  CUENTA = " + Q(Recorta(cliente));
  if (!el_.Comprobante) return;
  std::string clave, complemento;
  el_.Comprobante("FC/ANTICIPOS", filtro, clave, complemento);
  clave = Recorta(clave);
  f_.IdFCAnticipo = clave;
  f_.ImporteFCAnticipo.clear();
  if (clave.empty()) return;
  const std::optional<Comprobante> anticipo =
      lector.LeeUno("SELECT * FROM V_MV_CPTE WHERE IdComprobante = " + Q(clave) +
                    " AND TC = 'FC' AND Anticipo = 1");
  if (anticipo) f_.ImporteFCAnticipo = anticipo->ImporteSinIva.Texto();
}

// ---- The credit note for received bonds.

void CargaNotaCreditoBonos(FrmMvTrakos& f, const Contexto& contexto, const Servicios& servicios,
                           const ElectoresCarga& electores) {
  Prompter& prompt = Servicios::Requiere(servicios.prompt, "prompt");
  Control& tipos = f.Ctrl("CmbTC");
  tipos.Clear();
  tipos.AddItem("Nota de Crédito" + std::string(30, ' ') + "NC");
  tipos.SetListIndex(0);
  tipos.SetEnabled(false);
  f.NotaCreditoBonos = true;

  std::string cuenta = Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal"));
  f.Campo("CUENTA").SetText(cuenta);
  bool existe = false;
  {
    Recordset rs;
    existe = !cuenta.empty() && ModGlobalConsultas::BuscaCuentaSucursal(
                                    f.VistaCuentas, cuenta, rs, true,
                                    gUtil().TextoALargo(Recorta(f.TextoCampo("SucursalCuenta"))));
    contexto.Db().CierraRecordset(rs);
  }
  if (!existe) {
    prompt.MsgBox(
        "Debe configurar la cuenta a utilizar como Consumidor Final, Verifique la configuracion "
        "del sistema, solapa Trakos, y vuelva a intentarlo...",
        msg::Information, "Aviso al Operador!");
    f.Descarga();
    return;
  }
  f.CampoValida(f.Campo("CUENTA"));
  f.Campo("CUENTA").SetEnabled(false);
  Control& tabs = f.Ctrl("SSTab1");
  tabs.SetTabVisible(0, false);
  tabs.SetTabVisible(1, false);
  tabs.SetTab(2);
  f.Kivbar1.SetPropiedad(1, false);
  f.Kivbar1.SetPropiedad(2, true);

  std::optional<std::vector<std::string>> fechas;
  if (electores.Varios)
    fechas = electores.Varios(
        "SELECT FECHARECEPCION, SUM(UNITARIO)AS IMPORTE , ' Resumen del dia...' AS X FROM "
        "V_MV_BONOS_DETALLE INNER JOIN V_MV_BONOS ON V_MV_BONOS_DETALLE.IDBONO = "
        "V_MV_BONOS.IDBONO AND V_MV_BONOS_DETALLE.IDTIPOBONO=V_MV_BONOS.IDTIPOBONO WHERE "
        "(IDNC='' OR IDNC IS NULL) AND (FECHARECEPCION<>'' AND NOT FECHARECEPCION IS NULL) "
        "GROUP BY FECHARECEPCION ORDER BY FECHARECEPCION",
        "FECHARECEPCION", "");
  if (!fechas) {
    f.Descarga();
    return;
  }
  Grilla& g = f.Grid("MSFlexGrid3");
  const FuenteFilas filas = FilasDeConexion(contexto.Db().gCnn);
  // The rows of a date from `desde` on taken off again: the date's own row
  // left empty, as it was before the date began.
  const auto deshace = [&g](int desde) {
    g.SetRows(desde + 1);
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(desde, c, "");
  };
  // One credit account's row of a date, read before any row is written.
  struct FilaBono {
    std::string credito, neto, bono, tipo;
  };
  // The data layer's error box, without a routine name: retry runs the date
  // again from its first row, so no account is written twice; ignore skips
  // the date, whose row stays empty (an account credited without its bond
  // would never be stamped); anything else leaves the screen as far as the
  // dates before it got.
  Pasos p("");
  for (const std::string& valor : *fechas) {
    const std::string dia = Recorta(valor);
    if (dia.empty()) continue;
    const int desde = g.Rows() - 1;
    const bool hecha = p([&] {
      deshace(desde);
      // One row per credit account with items still pending on that date; a
      // date settled since it was listed has none.
      const auto cuentas = filas(
          "SELECT SUM(V_MV_BONOS.UNITARIO) AS IMPORTE, CuentaCredito FROM V_MV_BONOS INNER JOIN "
          "V_MV_BONOS_DETALLE ON V_MV_BONOS.IDBONO = V_MV_BONOS_DETALLE.IDBONO AND "
          "V_MV_BONOS.IDTIPOBONO=V_MV_BONOS_DETALLE.IDTIPOBONO WHERE (IDNC='' OR IDNC IS NULL) AND "
          "FECHARECEPCION=" +
          Q(dia) + " GROUP BY FECHARECEPCION, CUENTACREDITO ORDER BY CUENTACREDITO");
      if (cuentas.empty())
        throw ErrorEjecucion(3021, "BOF o EOF es True, o el registro actual se eliminó",
                             "ADODB.Recordset");
      std::vector<FilaBono> leidas;
      for (const FilaDatos& c : cuentas) {
        FilaBono b;
        b.credito = T(c["CuentaCredito"]);
        b.neto = Neto(f, gUtil().TextoADoble(T(c["IMPORTE"]))).Texto();
        // A bond of the account and date, with its own type; the date after
        // "|": the save stamps the items of this date and account.
        const auto bono = filas(
            "SELECT V_MV_BONOS.IDBONO,V_MV_BONOS.IDTIPOBONO FROM V_MV_BONOS INNER JOIN "
            "V_MV_BONOS_DETALLE ON V_MV_BONOS.IDBONO = V_MV_BONOS_DETALLE.IDBONO AND "
            "V_MV_BONOS.IDTIPOBONO = V_MV_BONOS_DETALLE.IDTIPOBONO AND V_MV_BONOS.CUENTACREDITO=" +
            Q(b.credito) + " AND FECHARECEPCION =" + Q(dia) + " AND (IDNC IS NULL OR IDNC='')");
        if (!bono.empty()) {
          b.bono = gUtil().NuloATexto(bono.front()["IdBono"]) + "|" + dia;
          b.tipo = gUtil().NuloATexto(bono.front()["IdTipoBono"]);
        }
        leidas.push_back(std::move(b));
      }
      for (size_t i = 0; i < leidas.size(); ++i) {
        const FilaBono& b = leidas[i];
        // The date's row; each further account of the date on a row of its own.
        if (i > 0) g.SetRows(g.Rows() + 1);
        const int r = g.Rows() - 1;
        g.SetTextMatrix(r, O::Cuenta, b.credito);
        g.SetTextMatrix(r, O::Detalle,
                        "Bonos Recepcionados para la Cuenta " + b.credito + " en la Fecha: " + dia);
        g.SetTextMatrix(r, O::ImporteSinIva, Dinero(gUtil().TextoAMoneda(b.neto)));
        g.SetTextMatrix(r, O::IdBono, b.bono);
        g.SetTextMatrix(r, O::IdTipoBono, b.tipo);
        // Priced as a typed row (the bond mode keeps the cell closed), the
        // mode back however the pricing ends.
        struct ModoBonos {
          FrmMvTrakos& f;
          bool antes;
          ~ModoBonos() {
            f.NotaCreditoBonos = antes;
            f.ControlActivo = nullptr;
          }
        } modo{f, f.NotaCreditoBonos};
        f.NotaCreditoBonos = false;
        ValidaImporte(f, g, r, b.neto);
      }
    });
    if (!hecha) deshace(desde);
    if (!p) return;
    // The next date's row (a date skipped leaves its own empty).
    g.SetRows(g.Rows() + 1);
  }
  if (g.Rows() > 1) g.SetRow(1);
  f.MuestraTotalComprobante();
}
