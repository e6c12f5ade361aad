// The press of a load-toolbar button: the picker's type and condition per
// button, the checks on the chosen voucher, the copy and its completion.
// Every check runs before the screen is touched; whatever ends the press
// early puts back the picture taken at its start (FotoPantalla).
#include "loaders/tbr_carga_cpte.h"

#include <cmath>
#include <stdexcept>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "loaders/copia_origen.h"
#include "loaders/foto_pantalla.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

namespace A = ColArticulos;

namespace {

std::string Q(const std::string& v) { return DB_Dll::SQLValue(v); }
// A Null column reads as empty text and blanks at the ends go, so codes from the database and the
// grid can be compared directly.
std::string T(const Variant& v) { return Recorta(gUtil().NuloATexto(v)); }
bool CfgEs(const char* clave, const char* valor) {
  return IgualesSinCaso(ModGlobal::Cfg(clave), valor);
}
// A key too short for the part gives empty text; a plain `substr` throws once the start lies past
// the end.
std::string Parte(const std::string& k, size_t desde, size_t largo) {
  return k.size() > desde ? k.substr(desde, largo) : std::string();
}

// The command bar is off for the whole press and on again at its end.
class BarraApagada {
 public:
  explicit BarraApagada(FrmMvTrakos& f) : f_(f) { f_.Kivbar1.Listo = false; }
  // Being a destructor, it also runs when an exception leaves the press, so no exit path has to
  // turn the bar on itself. Copying is deleted because a second object would turn the bar on at
  // its own end, while the press still runs.
  ~BarraApagada() { f_.Kivbar1.Listo = true; }
  BarraApagada(const BarraApagada&) = delete;
  BarraApagada& operator=(const BarraApagada&) = delete;

 private:
  FrmMvTrakos& f_;
};

// The joining AND is written only after a condition that is already there: a blank filter takes
// the condition alone, so the text handed to the picker never starts with AND.
void Agrega(std::string& filtro, const std::string& condicion) {
  filtro += (Recorta(filtro).empty() ? "" : " AND ") + condicion;
}

}  // namespace

// The context, services and screen are kept as references, so they must outlive this object; the
// pickers are moved into it.
TbrCargaCpte::TbrCargaCpte(const Contexto& contexto, const Servicios& servicios,
                           FrmMvTrakos& pantalla, ElectoresCarga electores)
    : ctx_(contexto), srv_(servicios), f_(pantalla), el_(std::move(electores)) {}

// Ends the press by exception and does not return, so callers go on as if the refused case were
// gone (the voucher is dereferenced right after its check). An empty text makes ButtonClick put
// the screen back without a message.
void TbrCargaCpte::Refusa(const std::string& texto, int botones, const std::string& titulo) {
  throw Rechazo(texto, botones, titulo);
}

// Runs Evento between the picture of the screen and its restoration. A refusal restores and ends;
// a failed statement restores and asks, and the loop exists only for the answer that retries. The
// one picture, taken before the loop, serves every attempt, so a retry never starts from a
// half-loaded screen.
void TbrCargaCpte::ButtonClick(int Index) {
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  BarraApagada barra(f_);
  FotoPantalla foto(f_);
  for (;;) {
    try {
      Evento(Index);
      return;
    } catch (const Rechazo& r) {
      // Restored before the message, so the operator reads it over the screen as it was before the
      // press.
      foto.Restaura();
      if (*r.what()) prompt.MsgBox(r.what(), r.botones_, r.titulo_);
      return;
    } catch (const ErrorEjecucion& e) {
      foto.Restaura();
      // Answer 4 is the retry; with any other answer the press ends with the screen already
      // restored.
      if (ctx_.Db().TratamientoErrores(e.Info(), kBotonesErrorDefecto, "TbarCargaCpte") == 4)
        continue;
      return;
    }
  }
}

// The switch settles the picker's type and condition, or hands the press to a method of its own
// and returns. What follows is common to quotations, work orders, delivery notes and orders: pick,
// read, check, set locks, copy, complete. A new check belongs before the locks, where the screen
// is still untouched.
void TbrCargaCpte::Evento(int Index) {
  Prompter& prompt = *srv_.prompt;
  const FuenteFilas filas = FilasDeConexion(ctx_.Db().gCnn);
  f_.RemitoEnReparto = false;
  const std::string cuenta = Recorta(f_.TextoCampo("CUENTA"));
  // The account box may hold just the customers' prefix; that counts as no account and must not
  // narrow the list.
  const bool cuentaDada = !cuenta.empty() && !IgualesSinCaso(cuenta, Recorta(ctx_.tituloClientes));
  const std::string destino = f_.FNTC();
  // Kept for the sign checks on delivery notes: a credit note takes the negative ones, the other
  // vouchers take the rest.
  const bool notaCredito = IgualesSinCaso(destino, "NC") || IgualesSinCaso(destino, "NCFP");
  std::string tipo, filtro;

  switch (Index) {
    case 1:
      tipo = "PR/PENDIENTES";
      if (!cuenta.empty()) Agrega(filtro, " CUENTA = " + Q(cuenta));
      break;
    case 2:
      tipo = "OT/PENDIENTES";
      // Approval is asked for only when the configuration says SI; finished and complement 0 are
      // asked for either way.
      filtro = IgualesSinCaso(Recorta(ModGlobal::Cfg("RequiereAprobacionLiquidacion")), "SI")
                   ? " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0) AND (APROBADO = 1)"
                   : " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)";
      if (cuentaDada) Agrega(filtro, " CUENTA = " + Q(cuenta));
      break;
    case 3: {
      if (IgualesSinCaso(destino, "NP"))
        Refusa("NO PUEDE GENERAR UN PEDIDO BASADO EN UN REMITO!!!", msg::OKOnly, NombrePrograma());
      tipo = "RM/PENDIENTES";
      // This button looks at the box as it stands: blanks alone are an
      // account (that no delivery note has).
      const std::string caja = f_.TextoCampo("CUENTA");
      if (!caja.empty() && !IgualesSinCaso(caja, ctx_.tituloClientes))
        Agrega(filtro, " CUENTA = " + Q(cuenta));
      // An invoice must not list the distribution centre's own delivery notes; for other
      // destinations they stay in the list.
      const std::string ctro = Recorta(f_.CuentaCentroDistribucion);
      if (IgualesSinCaso(destino, "FC") && !ctro.empty()) Agrega(filtro, " CUENTA <> " + Q(ctro));
      // A note whose ENCOMODATO is Null counts as not on loan. The OR keeps its own parentheses
      // because the conditions before it are joined with AND, which binds tighter.
      filtro += (Recorta(filtro).empty() ? " " : " and ") +
                std::string(f_.EsDevolucionComodato ? "  (ENCOMODATO = 1)"
                                                    : "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)");
      // The default setting goes straight to the consolidated look-up; the optional one asks
      // first, with No as the preselected button.
      bool selectiva = f_.RemitosConsolidadosDefecto;
      if (!selectiva && f_.RemitosConsolidadosOpcional)
        selectiva =
            prompt.MsgBox(
                "¿Desea realizar una consulta de remitos consolidados?\r\nEsta opción le permitirá "
                "aplicar varios remitos sobre un mismo comprobante (ej. FC) realizando un "
                "consolidado de los artículos contenidos en cada remito\r\n¿Confirma?\r\nSI = "
                "Consulta de Remitos Consolidados\r\nNO = Consulta de Remitos Individual",
                msg::YesNo | msg::Question | msg::DefaultButton2, "Atención") == msg::Yes;
      // The consolidated load picks and copies by itself, so the single-voucher path below is not
      // run after it.
      if (selectiva) {
        CargaRemitosSelectiva(filtro);
        return;
      }
      break;
    }
    case 4:
      tipo = "NP/PENDIENTES";
      if (cuentaDada) Agrega(filtro, " CUENTA = " + Q(cuenta));
      Agrega(filtro, " CUENTA <> " + Q(Recorta(f_.CuentaCentroDistribucion)));
      break;
    case 5:
      // On behalf of a third party the button goes on to the picker with pending credit notes;
      // otherwise it bills bonds and ends here.
      if (!f_.EsCuentaYOrden) {
        Bonos();
        return;
      }
      tipo = "NCPE";
      filtro = " (CONCILIADO = 0 OR CONCILIADO IS NULL)";
      // Text longer than the suppliers' prefix means an account was typed and filters by it. With
      // no account the list is cut to SECUENCIA 1.
      filtro += f_.TextoCampo("CUENTA").size() > ctx_.tituloProveedores.size()
                    ? " AND CUENTA = " + Q(cuenta)
                    : std::string(" AND SECUENCIA = 1");
      break;
    case 6:
      CargaMutualesAFacturar();
      return;
    default:
      return;
  }

  // The picker.
  if (!el_.Comprobante)
    Refusa("La consulta de comprobantes no está disponible en esta terminal.", msg::Information,
           "Aviso al operador");
  std::string IdComprobante, complemento;
  el_.Comprobante(tipo, filtro, IdComprobante, complemento);
  IdComprobante = Recorta(IdComprobante);
  // The type is what stands before the slash: "RM/PENDIENTES" gives "RM". "NCPE" has no slash, so
  // `find` returns npos and the whole text is kept.
  std::string TC = tipo.substr(0, tipo.find('/'));
  // A cancelled picker changes nothing.
  if (IdComprobante.empty()) Refusa("", msg::OKOnly, "");
  // The complement goes into the statement without quotes, so it is rebuilt from a number; an
  // empty or non-numeric one becomes 0.
  complemento = Recorta(complemento);
  std::string IdComplemento = complemento.empty() || !gUtil().EsNumerico(complemento)
                                  ? std::string("0")
                                  : std::to_string(gUtil().TextoALargo(complemento));

  // A pending credit note has its own loader and skips the checks and the copy below. The currency
  // can then be changed only while no applied voucher number is on the screen.
  if (IgualesSinCaso(TC, "NCPE")) {
    NotaCreditoPendiente(IdComprobante);
    if (ctx_.usaMultiplesMonedas)
      f_.Ctrl("CmbMoneda").SetEnabled(Recorta(f_.TextoCampo("AP_NUMERO")).empty());
    return;
  }

  const LectorComprobantes lector(filas);
  // Besides reading the voucher, this sets the outer TC to the type asked for. Looking up "OT"
  // from a quotation therefore moves the checks, locks and copy that follow to the work-order
  // branches.
  const auto busca = [&](const std::string& tc, const std::string& id, const std::string& comp) {
    return lector.LeeUno("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + Q(id) +
                         " AND IDCOMPLEMENTO = " + comp +
                         " AND TC = " + Q(gUtil().CompletaCodigo(TC = tc, 4)));
  };
  std::optional<Comprobante> cpte = busca(TC, IdComprobante, IdComplemento);
  // Gone since the picker listed it (or a key that names none): nothing
  // to load, and nothing to say.
  if (!cpte) Refusa("", msg::OKOnly, "");

  // ---- Checks: nothing of the screen changes before they all pass.
  const auto refusaAnulado = [&](const Comprobante& c) {
    if (c.Anulada)
      Refusa("El Comprobante seleccionado fue anulado previamente!!!!", msg::Critical,
             "Aviso al Operador!!!");
  };
  refusaAnulado(*cpte);
  if (IgualesSinCaso(TC, "PR")) {
    // A quotation never marked counts as approved.
    if (!cpte->Aprobado.value_or(true))
      Refusa("El Comprobante seleccionado no fue aprobado!!!!", msg::Critical,
             "Aviso al Operador!!!");
    // Looks for a work order made from this quotation and not annulled, so that the same job is
    // offered through the order instead.
    const std::optional<Comprobante> ot = lector.LeeUno(
        "SELECT * FROM V_MV_CPTE WHERE TCORIGEN=" + Q(gUtil().CompletaCodigo("PR", 4)) +
        " AND COMPROBANTEORIGEN=" + Q(IdComprobante) +
        " AND TC = " + Q(gUtil().CompletaCodigo("OT", 4)) + " AND ANULADA = 0");
    if (ot) {
      const std::string idOt = ot->Clave.IdComprobante();
      if (prompt.MsgBox("El Presupuesto Seleccionado ( " + IdComprobante +
                            " ) está incluido en la Orden de Trabajo ( " + idOt +
                            ") ¿Desea Realizar la Factura en base a la Orden de Trabajo ?",
                        msg::YesNo | msg::Question, "Aviso al operador") == msg::Yes) {
        // Key, complement, voucher and (through `busca`) TC all move to the work order together.
        // `tipo` keeps "PR/PENDIENTES", which later tells that the order was reached from its
        // quotation. Answering No goes on with the quotation itself.
        IdComprobante = idOt;
        IdComplemento = std::to_string(ot->Clave.Complemento);
        cpte = busca("OT", IdComprobante, IdComplemento);
        if (!cpte)
          Refusa("La Orden de Trabajo " + idOt + " ya no existe.", msg::Critical,
                 "Aviso al Operador!!!");
        // The first annulment check looked at the quotation; the order that replaces it needs its
        // own.
        refusaAnulado(*cpte);
      }
    }
  }
  // A work order is billed once: whichever way it was reached (its own
  // button, or its quotation's), one with a voucher made from it that is
  // not annulled is refused, as its button's list leaves it out.
  if (IgualesSinCaso(TC, "OT")) {
    // A Null ANULADA counts as not annulled here, so such a voucher also blocks a second billing.
    const std::optional<Comprobante> hecho = lector.LeeUno(
        "SELECT * FROM V_MV_CPTE WHERE TCORIGEN = " + Q(gUtil().CompletaCodigo("OT", 4)) +
        " AND COMPROBANTEORIGEN = " + Q(IdComprobante) + " AND COALESCE(ANULADA, 0) = 0");
    if (hecho)
      Refusa("La Orden de Trabajo " + IdComprobante + " ya fue facturada con " +
                 Recorta(hecho->Clave.TC) + " " + hecho->Clave.IdComprobante() +
                 ": no se puede facturar otra vez.",
             msg::Critical, "Aviso al Operador!!!");
  }
  int16_t IdRepartoOrigen = 0;
  bool lineasFijas = false, bloqueoNegativo = false;
  if (IgualesSinCaso(TC, "RM")) {
    // The sign decides what may be made: a note of -500 goes only to a credit note, one of 500
    // only to the other vouchers, and one of 0 is refused for a credit note but passes for an
    // invoice.
    const TipoImporte importe = cpte->Importe;
    if (importe < TipoImporte() && !notaCredito)
      Refusa("Para procesar un Remito con total en negativo debe generar una Nota de Credito",
             msg::Information, "Aviso al Operador");
    if (importe > TipoImporte() && notaCredito)
      Refusa(
          "Solamente puede hacer Nota de Credito por Remitos generados por Devolucion (Totales en "
          "negativo)",
          msg::Information, "Aviso al Operador");
    // What it took back and what it delivered cancel out: nothing to credit.
    if (importe == TipoImporte() && notaCredito)
      Refusa(
          "No puede hacer Nota de Credito por un Remito con total en cero (lo devuelto y lo "
          "entregado se compensan)",
          msg::Information, "Aviso al Operador");
    if (importe < TipoImporte()) {
      // Marks the copy as coming from a negative note. The locks are only remembered here and
      // applied after the last check.
      IdRepartoOrigen = -99;
      bloqueoNegativo = lineasFijas = true;
    }
  }
  const bool preparadas = CfgEs("FacturaNPPreparadas", "SI");
  if (IgualesSinCaso(TC, "NP") && preparadas && !IgualesSinCaso(destino, "NP")) {
    // With preparations required, an order going to anything but another order needs at least one
    // article in a finished preparation with quantity left to invoice. The rows serve just for
    // that test; the quantities themselves are read again after the copy.
    lineasFijas = true;
    const auto prep = filas(
        " Select v_mv_cpteinsumos.idarticulo, v_mv_cpteinsumos.cantidadafacturar from "
        "mv_preparacion_detalles  inner join mv_preparacion on "
        "mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not "
        "mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on "
        "mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and "
        "mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and "
        "mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo   and "
        "v_mv_cpteinsumos.cantidadafacturar > 0  WHERE  v_mv_cpteinsumos.TC=" +
        Q(gUtil().CompletaCodigo(TC, 4)) +
        " and  v_mv_cpteinsumos.idcomprobante= " + Q(IdComprobante));
    if (prep.empty())
      Refusa("No puede Facturar esta nota de Pedido\r\nDebe ser preparada previamente",
             msg::Critical, "Imposible Facturar NP");
  }
  bool convertir = false;
  if (IgualesSinCaso(TC, "NP")) {
    const std::string& moneda = cpte->Moneda;
    // Currency 1 and an empty currency need no question. An order in currency 2, say, asks, and
    // the answer drives the combo before the copy and the rate after it.
    if (!moneda.empty() && gUtil().TextoALargo(moneda) != 1) {
      convertir =
          prompt.MsgBox("El comprobante seleccionado fue cargado en la moneda " + moneda +
                            " Cotizacion: " + cpte->Cotizacion.Texto() +
                            "\r\n¿Desea realizar la conversión a la moneda de curso legal ?",
                        msg::YesNo | msg::Question, "Atención") == msg::Yes;
    }
  }

  // ---- The choice stands: the screen takes it over.
  const std::string& unegocio = cpte->UNegocio;
  // The origin's business unit becomes the destination's only when the voucher belongs to the
  // distribution centre's account.
  if (!unegocio.empty() && IgualesSinCaso(cpte->Cuenta, Recorta(f_.CuentaCentroDistribucion)))
    f_.UnidadNegocioDestino = unegocio;
  if (!cpte->TransporteNombre.empty()) {
    // Name and address each in their own 100 characters, as the save reads them.
    std::string nombre = cpte->TransporteNombre;
    // `resize` both pads and cuts: a 30-character name gets 70 blanks and a 120-character one
    // loses its last 20, so the address starts at position 100 in either case.
    nombre.resize(100, ' ');
    f_.LugarEntrega = nombre + cpte->TransporteDomicilio;
  }
  // Splits the key by position, 4 for the branch, 8 for the number and 1 for the letter:
  // "000100001234A" gives "0001", "00001234" and "A".
  const auto aplicado = [&](const std::string& id) {
    f_.Campo("AP_SUCURSAL").SetText(Parte(id, 0, 4));
    f_.Campo("AP_NUMERO").SetText(Parte(id, 4, 8));
    f_.Campo("AP_LETRA").SetText(Parte(id, 12, 1));
  };
  if (IgualesSinCaso(TC, "OT")) {
    // A work order reached from its quotation leaves the locks as they were.
    if (!IgualesSinCaso(tipo, "PR/PENDIENTES"))
      f_.DetalleBloqueado = f_.EncabezadoBloqueado = f_.DetalleBloqueadoPorAjuste =
          CfgEs("ModificaFaturaDeOT", "NO");
  } else if (IgualesSinCaso(TC, "RM")) {
    const bool l = CfgEs("ModificaFaturaDeRemito", "NO") && !IgualesSinCaso(destino, "RM");
    f_.DetalleBloqueado = f_.EncabezadoBloqueado = f_.DetalleBloqueadoPorAjuste = l;
    // Must come before RepartoPorRemito, which works on the note named by these boxes.
    aplicado(IdComprobante);
    if (RepartoPorRemito() && !IgualesSinCaso(destino, "RM")) {
      // A note that goes by a delivery round forces the round's box on, takes it out of the
      // operator's hands and locks the detail, whatever the configuration allowed above.
      f_.RemitoEnReparto = true;
      f_.Ctrl("ChkReparto").SetEnabled(false);
      f_.Ctrl("ChkReparto").SetValue(1);
      f_.DetalleBloqueado = true;
      f_.FacturandoRemitos = true;
    } else {
      f_.DetalleAplicacion();
    }
    // Comes last because the assignments above may have left the detail open; a negative note
    // stays locked in either branch.
    if (bloqueoNegativo) f_.DetalleBloqueado = true;
  } else if (IgualesSinCaso(TC, "NP")) {
    // Orders share the delivery notes' configuration key for the detail, but their header stays
    // open to changes.
    f_.DetalleBloqueado = f_.DetalleBloqueadoPorAjuste = CfgEs("ModificaFaturaDeRemito", "NO");
    f_.EncabezadoBloqueado = false;
    f_.FacturaPedidosPreparados = preparadas;
    if (preparadas && !IgualesSinCaso(destino, "NP")) f_.FacturandoPedidosPreparados = true;
  }
  // Only ever switched on here, so a value already set on the screen is not cleared.
  if (lineasFijas) f_.LineasFijas = true;

  // ---- The copy.
  f_.InicializaGrids(destino);
  // Takes the place of the -99 of a negative note when both apply, so it has to stay after the
  // checks and before the copy's data is filled.
  if (f_.EsDevolucionComodato) IdRepartoOrigen = -98;
  // The first entry of the combo is chosen before the copy, so the loader already finds the target
  // currency on the screen.
  if (convertir && f_.Ctrl("CmbMoneda").Visible()) f_.Ctrl("CmbMoneda").SetListIndex(0);
  OrigenCopia o;
  o.TC = TC;
  o.IdComprobante = IdComprobante;
  o.IdComplemento = IdComplemento;
  o.IdRepartoRM = IdRepartoOrigen;
  o.ConvertirMoneda = convertir;
  o.CpteDestino = destino;
  o.LetraDestino = Recorta(f_.TextoCampo("LETRA"));
  CopiaOrigen copia(ctx_, srv_);
  // An empty result means the copy failed; the silent refusal that follows undoes the locks and
  // grid changes made so far.
  std::optional<CopiaHecha> hecha = copia.AsignarDatosPresupuesto(f_, o);
  // The loader told the operator why; the screen goes back as it was.
  if (!hecha) Refusa("", msg::OKOnly, "");
  // Taken back from the copy's data, so a value left there by the loader is the one that reaches
  // the round's box.
  IdRepartoOrigen = o.IdRepartoRM;

  // ---- Second half: completing the copied voucher.
  f_.ValidacionSilenciosa = true;
  // Goes before the quantities and lots: typing a code again runs the line editor, which would
  // otherwise work over cells already completed.
  if (IgualesSinCaso(TC, "NP")) ReingresaSustitutos(*cpte);
  f_.Ctrl("lblTC").SetCaption(TC);
  if (IgualesSinCaso(TC, "NP") && preparadas) {
    CompletaCantidadesAFacturar(TC, IdComprobante);
    CargaLotesSeriesPreparacion(TC, IdComprobante);
  }
  f_.ValidacionSilenciosa = false;
  if (f_.PideReparto && IdRepartoOrigen != 0)
    f_.Ctrl("txtReparto").SetText(std::to_string(IdRepartoOrigen));
  if (IgualesSinCaso(TC, "RM") || IgualesSinCaso(TC, "NP") || IgualesSinCaso(TC, "OT")) {
    // Read again now that the copy is made, opened as the screen's reads are
    // (a failure shows the data layer's box and leaves the header as it is).
    const LectorComprobantes origen([this](const std::string& sentencia) {
      Recordset rs;
      ctx_.Db().AbrirRecordset(sentencia, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1,
                               true);
      // The rows are copied out before the recordset is closed, as the reader uses them after this
      // function returns.
      std::vector<FilaDatos> leidas = FilasDeRecordset(rs);
      ctx_.Db().CierraRecordset(rs);
      return leidas;
    });
    const std::optional<Comprobante> cabecera = origen.LeeUno(
        "SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + Q(IdComprobante) +
        " AND IDCOMPLEMENTO = " + IdComplemento + " AND TC = " + Q(gUtil().CompletaCodigo(TC, 4)));
    // The origin's customer comes with lines already priced for it: taking
    // it over is no change of customer that would price them again.
    f_.CuentaAnterior.clear();
    if (cabecera) f_.AsignaDatosEncabezadoCpte(*cabecera);
    // The account now on the screen becomes the reference, so the next comparison sees a change
    // only if the operator makes one.
    f_.CuentaAnterior = f_.TextoCampo("CUENTA");
    // Has to follow the header: currency 1 at rate 1 replaces whatever currency the origin's
    // header brought. The combo is moved only if it is not already on its first entry.
    if (IgualesSinCaso(TC, "NP") && convertir) {
      f_.MonedaCpte = "1";
      f_.CotizacionCpte = TipoImporte(1);
      Control& moneda = f_.Ctrl("CmbMoneda");
      if (moneda.ListCount() > 0 && moneda.ListIndex() != 0) moneda.SetListIndex(0);
      moneda.SetEnabled(false);
    }
    Control& concepto = f_.Campo("CONCEPTO");
    const std::string fecha =
        hecha->Cabecera.FechaComprobante ? hecha->Cabecera.FechaComprobante->TextoFecha() : "";
    // The origin is added behind the text the concept already has, as in "NP 000100001234A
    // (date)"; a voucher without a date leaves the parentheses empty.
    concepto.SetText(Recorta(concepto.Text()) + TC + " " + IdComprobante + " (" + fecha + ")");
  }
  // Filled for each type that gets this far; quotations, work orders and orders had not set these
  // boxes before the copy.
  aplicado(IdComprobante);
  f_.Ctrl("lblTC").SetCaption(TC);
  f_.Ctrl("ChkInsumosExentos").SetValue(hecha->Cabecera.ExentoIvaArticulos ? 1 : 0);
  f_.Ctrl("ChkServiciosExentos").SetValue(hecha->Cabecera.ExentoIvaServicios ? 1 : 0);
  f_.Ctrl("ChkOtrosExentos").SetValue(hecha->Cabecera.ExentoIvaOtros ? 1 : 0);
  f_.DetalleOn(true);
  // The number was just filled from the key, so the combo ends up disabled, unless the key has no
  // more than its 4 branch characters.
  if (ctx_.usaMultiplesMonedas)
    f_.Ctrl("CmbMoneda").SetEnabled(Recorta(f_.TextoCampo("AP_NUMERO")).empty());
  // Last, since the exemption boxes and the quantities above take part in what is shown.
  f_.MuestraTotalComprobante();
}

// ---- Substitute lines of an order.

void TbrCargaCpte::ReingresaSustitutos(Comprobante pedido) {
  // `pedido` is a copy, so reading the lines into it leaves the caller's voucher as it was.
  LectorComprobantes(FilasDeConexion(ctx_.Db().gCnn)).LeeLineas(pedido);
  std::vector<std::string> sustitutos;
  // Codes are brought to 25 places on both sides of the later comparison, so a stored and a
  // displayed form of one code match.
  for (const LineaArticuloComprobante& l : pedido.Articulos)
    if (!l.SustitutoDe.empty())
      sustitutos.push_back(gUtil().CompletaCodigo(Recorta(l.IdArticulo), 25));
  if (sustitutos.empty()) return;
  Grilla& g = f_.Grid("MSFlexGrid2");
  Control& editor = f_.Ctrl("txtEdit2");
  // Starts at 1 because row 0 holds the headings.
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string codigo = Recorta(g.TextMatrix(r, A::IdArticulo));
    if (codigo.empty()) continue;
    bool sustituto = false;
    for (const std::string& s : sustitutos)
      sustituto = sustituto || IgualesSinCaso(s, gUtil().CompletaCodigo(codigo, 25));
    if (!sustituto) continue;
    // As if the operator typed the line's code again and pressed Enter.
    g.SetRow(r);
    // The editor calls are given the grid but no cell, so row and column must be current before
    // the key is sent.
    g.SetCol(A::IdArticulo);
    int espacio = tecla::Space;
    f_.MsflexGridEdt(g, editor, espacio);
    editor.SetText(g.TextMatrix(r, A::IdArticulo));
    f_.CmnCptes().TextPropiedades(editor, A::IdArticulo);
    int enter = tecla::Enter;
    f_.txtEdit2_KeyDown(enter, 0);
  }
}

// ---- Orders invoiced from their preparations.

void TbrCargaCpte::CompletaCantidadesAFacturar(const std::string& TC,
                                               const std::string& IdComprobante) {
  Grilla& g = f_.Grid("MSFlexGrid2");
  // The order's article lines of every complement, in ID order.
  Comprobante pedido;
  SeleccionLineas seleccion;
  seleccion.Donde =
      " WHERE TC=" + Q(gUtil().CompletaCodigo(TC, 4)) + " AND IDCOMPROBANTE= " + Q(IdComprobante);
  LectorComprobantes(FilasDeConexion(ctx_.Db().gCnn)).LeeLineas(pedido, seleccion);
  const std::vector<LineaArticuloComprobante>& lineas = pedido.Articulos;
  // Marks order lines already given to a grid row, so two rows of one article do not both take the
  // same quantity.
  std::vector<bool> usada(lineas.size(), false);
  const auto dinero = [](double v) {
    return ModGlobal::FmtMoneda(gUtil().NuloATexto(Variant(v)), Variant(-1), false);
  };
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string codigo = Recorta(g.TextMatrix(r, A::IdArticulo));
    if (codigo.empty()) continue;
    g.SetRow(r);
    // The grid line's own order line: by its line number, else the first
    // line of the article not taken by an earlier grid line.
    const std::string secuencia = Recorta(g.TextMatrix(r, A::SecuenciaOrigen));
    size_t k = lineas.size();
    for (size_t i = 0; i < lineas.size() && k == lineas.size(); ++i)
      if (!usada[i] && !secuencia.empty() && std::to_string(lineas[i].Secuencia) == secuencia &&
          IgualesSinCaso(lineas[i].IdArticulo, codigo))
        k = i;
    for (size_t i = 0; i < lineas.size() && k == lineas.size(); ++i)
      if (!usada[i] && IgualesSinCaso(lineas[i].IdArticulo, codigo)) k = i;
    // A row with no order line left keeps the quantities the copy gave it.
    if (k == lineas.size()) continue;
    usada[k] = true;
    // Nothing left to invoice (a Null counts as nothing).
    const double facturar = lineas[k].CantidadAFacturar.value_or(0);
    // The row stays in the grid with zero quantities; leaving here also keeps the divisions below
    // from dividing by zero.
    if (facturar == 0) {
      g.SetTextMatrix(r, A::Cantidad, "0");
      g.SetTextMatrix(r, A::CantidadStock, "0");
      continue;
    }
    const std::string cantFacturar = T(Variant(facturar));
    g.SetTextMatrix(r, A::Cantidad, cantFacturar);
    if (gUtil().TextoADoble(g.TextMatrix(r, A::Pesable)) == 0) continue;
    const double enUd = lineas[k].CantidadAFacturarUD.value_or(0);
    // Without a positive ratio there is no conversion to make, and the row keeps its unit with the
    // quantity just written.
    if (enUd / facturar <= 0) continue;
    // A weighable line goes to its other unit, its amounts restated per unit.
    const std::string cantUd = T(Variant(enUd));
    // With 10 to invoice and 25 in the other unit the ratio is 2.5: quantity 25, stock quantity
    // 10, and a price of 50 becomes 20, so the line is still worth 500.
    const double relacion = enUd / facturar;
    g.SetTextMatrix(r, A::Cantidad, cantUd);
    // The two units trade places, and the first must be saved before it is overwritten.
    // UnidadAnterior is set after the swap, so it gets the new unit.
    const std::string unidad = g.TextMatrix(r, A::IdUnidad);
    g.SetTextMatrix(r, A::IdUnidad, g.TextMatrix(r, A::UnidadBaseArticulo));
    g.SetTextMatrix(r, A::UnidadBaseArticulo, unidad);
    g.SetTextMatrix(r, A::CantidadStock, cantFacturar);
    g.SetTextMatrix(r, A::CantidadUD, T(Variant(relacion)));
    g.SetTextMatrix(r, A::TipoCoeficiente, "*");
    g.SetTextMatrix(r, A::UnidadAnterior, g.TextMatrix(r, A::IdUnidad));
    for (int c : {A::Costo, A::Auxiliar79, A::Importe_S_IVA, A::Posiciones, A::Importe})
      g.SetTextMatrix(r, c, dinero(gUtil().TextoADoble(g.TextMatrix(r, c)) / relacion));
    g.SetTextMatrix(r, A::CantidadOrigen, cantUd);
  }
}

void TbrCargaCpte::CargaLotesSeriesPreparacion(const std::string& TC,
                                               const std::string& IdComprobante) {
  Grilla& g = f_.Grid("MSFlexGrid2");
  // Only finished preparations count, and the order by ID makes the lots and series join in the
  // order they were recorded.
  const auto prep = FilasDeConexion(ctx_.Db().gCnn)(
      " Select idarticulo,nroserie,nrolote From MV_PREPARACION_DETALLES, MV_PREPARACION   WHERE "
      "MV_PREPARACION_DETALLES.TC=" +
      Q(gUtil().CompletaCodigo(TC, 4)) +
      " and MV_PREPARACION_DETALLES.idcomprobante= " + Q(IdComprobante) +
      " and MV_PREPARACION.idpreparacion = MV_PREPARACION_DETALLES.idpreparacion and not "
      "MV_PREPARACION.fecha_finalizacion is null  ORDER BY MV_PREPARACION_DETALLES.ID");
  // The first list goes in whole; each later one loses its first character, so "|L1|" and "|L2|"
  // would join as "|L1|L2|" with one separator between them. An empty list adds nothing and must
  // not reach `substr(1)`, which would throw.
  const auto junta = [](const std::string& celda, const std::string& lista) {
    if (Recorta(celda).empty()) return lista;
    return celda + (lista.empty() ? std::string() : lista.substr(1));
  };
  for (const FilaDatos& p : prep) {
    const std::string codigo = T(p["idarticulo"]);
    for (int r = 1; r < g.Rows(); ++r) {
      if (!IgualesSinCaso(Recorta(g.TextMatrix(r, A::IdArticulo)), codigo)) continue;
      g.SetTextMatrix(r, A::NroLote, junta(g.TextMatrix(r, A::NroLote), T(p["nrolote"])));
      g.SetTextMatrix(r, A::NroSerie, junta(g.TextMatrix(r, A::NroSerie), T(p["nroserie"])));
      // Stops at the article's first row, so when an article has several rows its prepared lots
      // and series gather on that one. An article that is not in the grid is passed over.
      break;
    }
  }
}
