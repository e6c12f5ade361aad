// GrabacionVenta: the save's course from the prepared voucher to the commit:
// the transaction, the number, the statement list in its order, the last
// checks before the batch, the batch, the electronic authorisation and the
// COMMIT; see grabacion_venta.h.
#include "save/grabacion_venta.h"

#include <algorithm>
#include <optional>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/script_transaccion.h"
#include "data/texto_sql.h"
#include "data/transaccion_grabacion.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/reporte_error.h"
#include "platform/reportes_diferidos.h"
#include "save/escritores_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/mod_conciliaciones.h"

using namespace save_p;

namespace {

const char kTituloAborto[] = "Atención!!!";

// The first provider error of the main connection (number 0 when none).
ErrorInfo ErrorConexion() {
  const Connection& cnn = gDB().gCnn;
  if (cnn.Errors.Count() > 0) {
    return {cnn.Errors.Item(0).NativeError, cnn.Errors.Item(0).Description,
            cnn.Errors.Item(0).Source};
  }
  return gDB().ErrorUltimaEjecucion();
}

void AuxErr(std::string_view sql, long numero, std::string_view descripcion) {
  std::string proceso;
  ModGlobal::RegistraErrorAuxErr(sql, proceso, static_cast<int32_t>(numero), descripcion);
}

// The error row of a failed authorisation record; its own failure is told,
// to be added to the operator's message ("" when the row was written).
std::string AuxErrAutorizacion(std::string_view sql, long numero, std::string_view descripcion) {
  std::string proceso;
  const Resultado r = AnotaErrorAuxErr(gDB(), sql, proceso, numero, descripcion);
  if (r) return {};
  return "\r\nTampoco se pudo anotar este error en la base de datos (AUX_ERR): " + r.Descripcion();
}

}  // namespace

int32_t GrabacionVenta::Numerador::Toma(int Mes, const std::string& Periodo,
                                        const std::string& TipoReg) {
  int32_t n = ast::TomaNroAsiento(Mes, Periodo, TipoReg);
  if (n <= 0) throw ErrorEjecucion(5, "No se pudo tomar el número del asiento.");
  int32_t& ultimo = ultimos_[{Mes, Recorta(Periodo), Recorta(TipoReg)}];
  n = std::max({n, ultimo + 1, stock_.UltimoNroAsiento(Mes, Periodo, TipoReg) + 1});
  ultimo = n;
  stock_.ReservaNroAsiento(Mes, Periodo, TipoReg, n);
  return n;
}

GrabacionVenta::GrabacionVenta(EstadoVenta& Estado, clsTotales& Totales, TablaCeldas& Servicios,
                               TablaCeldas& Articulos, TablaCeldas& Otros, LineasPago Pagos,
                               ServiciosGrabacion Hooks)
    : estado_(Estado),
      totales_(Totales),
      servicios_(Servicios),
      articulos_(Articulos),
      otros_(Otros),
      pagos_(std::move(Pagos)),
      hooks_(std::move(Hooks)) {}

GrabacionVenta::~GrabacionVenta() = default;

ResultadoGrabacion GrabacionVenta::ActualizarDatos() {
  resultado_ = {};
  resultado_.TC = estado_.TipoComprobante;
  if (estado_.EsModificacionRemito || estado_.EsModificacionPedido)
    resultado_.Vida = VidaComprobante(VidaComprobante::Etapa::EnModificacion);
  lista_.assign(1, std::string());
  lote_.clear();
  centrosCosto_.clear();
  filas_.clear();
  asientosStock_.clear();
  asientoVenta_.reset();
  cobranza_.reset();
  movioSaldos_ = false;
  // The header's key as the screen gave it, given back when nothing is stored.
  const std::string suc0 = estado_.Campo("SUCURSAL"), num0 = estado_.Campo("NUMERO"),
                    let0 = estado_.Campo("LETRA");
  resultado_.Sucursal = Recorta(suc0);
  resultado_.Numero = Recorta(num0);
  resultado_.Letra = Recorta(let0);
  const auto restituye = [&] {
    estado_.FijaCampo("SUCURSAL", suc0);
    estado_.FijaCampo("NUMERO", num0);
    estado_.FijaCampo("LETRA", let0);
  };
  const auto falla = [&](const std::string& mensaje, bool mostrar,
                         const std::string& titulo = kTituloAborto) {
    resultado_.HayError = true;
    restituye();
    if (mostrar) Prompt().MsgBox(mensaje, msg::OKOnly | msg::Critical, titulo);
    return resultado_;
  };

  // A step of the save that failed and was not retried (its routine went
  // on with a neutral value) stops the save before anything is committed.
  const long erroresAntes = ErroresSinReintento();
  const auto sinErrores = [&] {
    if (ErroresSinReintento() != erroresAntes) {
      throw AbortoGrabacion(
          "La grabación se canceló: no se pudieron leer todos los datos del comprobante (vea "
          "el error informado).");
    }
  };

  Valores v;
  try {
    stock_ = std::make_unique<ClsCmnCptes>();
    if (!Prepara(v)) {
      resultado_.HayError = true;
      return resultado_;
    }
  } catch (const AbortoGrabacion& a) {
    return falla(a.Mensaje(), !a.Mostrado(), a.Titulo());
  } catch (const ErrorEjecucion& e) {
    // Nothing was written yet: the error box, and the voucher stays on the screen.
    gDB().TratamientoErrores(e.Info(), 23, "ACTUALIZAR DATOS");
    return falla({}, false);
  }

  std::unique_ptr<TransaccionGrabacion> t;
  // The customer's balance read again inside the transaction: one that
  // another terminal's sale took over a limit is rolled back before anything
  // is written or sent, and checked again with the operator outside it (no
  // question waits while the transaction holds the file).
  for (;;) {
    std::optional<ChequeoCredito> excedido;
    try {
      t = std::make_unique<TransaccionGrabacion>(gDB().gCnn);
      excedido = SaldosExcedidosEnTransaccion(v);
    } catch (const ErrorEjecucion& e) {
      if (t) t->Deshace();
      const ErrorInfo error = ErrorConexion().Number != 0 ? ErrorConexion() : e.Info();
      return falla(std::to_string(error.Number) + " " + error.Description, true);
    }
    if (!excedido) break;
    t->Deshace();
    t.reset();
    try {
      if (!ChequeaCredito(v, *excedido)) {
        resultado_.HayError = true;
        return resultado_;
      }
    } catch (const ErrorEjecucion& e) {
      gDB().TratamientoErrores(e.Info(), 23, "ACTUALIZAR DATOS");
      return falla({}, false);
    }
  }
  // From the number taking to the batch, a failing read stops the save and
  // is told once, in the save's own message with the engine's reason: the
  // routines it passes through show no box of their own (their lines still
  // go to the error log), and a value read as empty because of it is never
  // told as a missing setting or account.
  std::optional<ReportesDiferidos> diferidos(std::in_place);
  const auto leidoIncompleto = [&] {
    return "La grabación se canceló: no se pudieron leer todos los datos del comprobante.\r\n\r\n" +
           diferidos->Primero();
  };
  try {
    sinErrores();
    if (hooks_.AntesDeNumerar) hooks_.AntesDeNumerar();
    TomaNumero(v);
    Numerador numerador(*stock_);
    Compone(v, numerador);
    sinErrores();
    diferidos.reset();
    if (!Ejecuta(v, *t)) {
      restituye();
      return resultado_;
    }
  } catch (const AbortoGrabacion& a) {
    t->Deshace();
    if (diferidos && !diferidos->Primero().empty()) return falla(leidoIncompleto(), true);
    return falla(a.Mensaje(), !a.Mostrado(), a.Titulo());
  } catch (const ErrorEjecucion& e) {
    if (diferidos && !diferidos->Primero().empty()) {
      t->Deshace();
      return falla(leidoIncompleto(), true);
    }
    diferidos.reset();
    const ErrorInfo conexion = ErrorConexion();
    if (conexion.Number == 2627) {
      const std::string quien = QuienGraboLaClave(v);
      t->Deshace();
      restituye();
      resultado_.HayError = true;
      resultado_.NumeroDuplicado = PreguntaRenumerar(v, quien);
      return resultado_;
    }
    t->Deshace();
    resultado_.HayError = true;
    restituye();
    Prompt().MsgBox(e.Info().Description, msg::OKOnly | msg::Critical, "Grabacion abortada");
    return resultado_;
  }
  t.reset();
  DespuesDelCommit(v);
  return resultado_;
}

// Who stored the voucher's key (terminal and user, from its action trail),
// read while the failed transaction is still open, before its rollback.
std::string GrabacionVenta::QuienGraboLaClave(const Valores& v) const {
  const auto de = [&](const char* columna) {
    return Recorta(
        gUtil().NuloATexto(gDB().DatosTabla("V_MV_CPTEACCIONES", v.clave, columna, "IDCOMPROBANTE",
                                            DB_Dll::kTexto, " TC = " + Q(v.tc), true, true)));
  };
  return "La Terminal: " + de("PC") + ", Usuario (" + de("USUARIO") + ")";
}

// A key another terminal stored meanwhile, wherever the save met it: the
// operator is told who stored it and asked whether the number is to change
// (Yes: the save command takes the next number and saves again).
bool GrabacionVenta::PreguntaRenumerar(const Valores& v, const std::string& quien) const {
  return Prompt().MsgBox(quien + " Actualizó el comprobante: (" + v.clave +
                             ") desea que el sistema Cambie Automaticamente el Número ",
                         msg::YesNo | msg::Question, "Aviso al Operador") == msg::Yes;
}

void GrabacionVenta::TomaNumero(Valores& v) {
  std::string sucursal = Recorta(estado_.Campo("SUCURSAL"));
  std::string numero = Recorta(estado_.Campo("NUMERO"));
  std::string letra = Recorta(estado_.Campo("LETRA"));
  bool fijo = estado_.NumeroFijo;
  if (estado_.EsElectronico) {
    // The authority's point of sale and number, with the header's letter.
    if (!Recorta(estado_.PuntoVentaAfip).empty()) sucursal = Recorta(estado_.PuntoVentaAfip);
    if (!Recorta(estado_.NumeroAfip).empty()) numero = Recorta(estado_.NumeroAfip);
    fijo = true;
  }
  const std::string dado = letra;
  if (!ast::TomaNumeroComprobante(v.tcPantalla, sucursal, numero, letra, fijo, gUnidadNegocio,
                                  false)) {
    throw AbortoGrabacion("No se pudo tomar el número del comprobante.");
  }
  // The letter the header shows is the voucher's; the range only gives the number.
  if (!dado.empty()) letra = dado;
  sucursal = Ceros(static_cast<int64_t>(ValorNumerico(sucursal)), 4);
  numero = Ceros(static_cast<int64_t>(ValorNumerico(numero)), 8);
  estado_.FijaCampo("SUCURSAL", sucursal);
  estado_.FijaCampo("NUMERO", numero);
  estado_.FijaCampo("LETRA", letra);
  v.clave = sucursal + numero + letra;
}

ContextoAsientos GrabacionVenta::ContextoDe(const Valores& v) const {
  ContextoAsientos c;
  c.FechaTexto = v.fecha;
  c.Dia = Fecha::Lee(v.fecha).value_or(Fecha());
  c.Detalle = estado_.Campo("CONCEPTO");
  c.IdVendedor = estado_.TieneCampo("IdVendedor") ? estado_.Campo("IdVendedor") : std::string();
  c.CabCuenta = estado_.Campo("CUENTA");
  c.CabNombre = estado_.Campo("NOMBRE");
  c.CabCuit = estado_.TieneCampo("DOCUMENTONUMERO") ? estado_.Campo("DOCUMENTONUMERO") : "";
  c.CabCondIVA = estado_.Campo("CONDICIONIVA");
  c.Compras = estado_.EsCuentaYOrden;
  c.SignoLibro = stock_->ObtieneSignoComprobante(v.tc, true);
  c.Vencimiento = Fecha::EsFecha(estado_.lblDescVencimiento) ? estado_.lblDescVencimiento : "";
  c.CuentaCliente = v.cuenta;
  c.Usuario = gUsuarioActual;
  c.TPVCodigo = estado_.TPVCodigo;
  c.Caja = gCaja;
  c.UNegocio = gUnidadNegocio;
  c.Grabacion = ModGlobal::FechaHoraServidor();
  c.TcOrigen = v.tcOrigen;
  c.CpteOrigen = v.claveAplicada;
  return c;
}

void GrabacionVenta::GuardaFilas(const AsientoGrabacion& a) {
  filas_.insert(filas_.end(), a.Filas().begin(), a.Filas().end());
}

void GrabacionVenta::Cabecera(const Valores& v, std::string_view tc, std::string_view clave,
                              TipoImporte cotizacion, bool cierraPedido,
                              std::optional<TipoImporte> importe) {
  EscritoresVenta w(estado_, totales_);
  w.ActualizaDetalleComprobante(lista_, tc, clave, v.condIva, v.condVenta, v.claveAplicada,
                                v.tcOrigen, cotizacion, v.descargaStock, estado_.DevolucionComodato,
                                importe);
  if (!cierraPedido) return;
  if (gMaderera) {
    estado_.ArticulosPendientes = false;
    estado_.FinalizaPedido = true;
  }
  // The order the voucher invoices in part, closed with it as the operator
  // chose: the statement is part of the batch, so it commits or rolls back
  // with the voucher.
  if (Iguales(Recorta(v.tcOrigen), "NP") && estado_.ArticulosPendientes && estado_.FinalizaPedido) {
    Agrega(lista_, "UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = " +
                       DB_Dll::SQLValue(Variant(ModGlobal::FechaHoraServidor())) +
                       " WHERE TC = 'NP' AND IDCOMPROBANTE = " + Q(v.claveAplicada));
  }
}

void GrabacionVenta::Compone(Valores& v, Numerador& numerador) {
  contexto_ = ContextoDe(v);
  EscritoresVenta w(estado_, totales_);

  Cabecera(v, v.tc, v.clave, v.cotizacion, true);
  w.GeneraReservas(lista_, v.tc, v.clave, v.tcOrigen, v.claveAplicada, articulos_);
  LineasArticulos(v);
  w.Actualiza_Tareas(lista_, v.tc, v.clave, servicios_);
  Observaciones(v);
  AccionComprobante(v);
  // The audit row of an exceeded credit is stored exactly when the voucher is.
  if (v.creditoAuditado) {
    const Fecha ahora = ModGlobal::FechaHoraServidor();
    Agrega(lista_,
           " INSERT INTO MA_CLAVEPIN (FECHASOLICITUD,HORASOLICITUD,TC,IDCOMPROBANTE,MOTIVO,"
           "Mensaje_1,Autorizado,Mensaje_2,usuario)  VALUES(" +
               Q(Regional::Formato(ahora, ModGlobal::FormatoFecha())) + "," +
               Q(Regional::Formato(ahora, ModGlobal::FormatoHora())) + "," + Q(v.tcPantalla) + "," +
               Q(v.clave) + ",'02','Credito Excedido',1," +
               Q("\xC2\xA0La configuracion del sistema lo autoriza automaticamente") + "," +
               Q(gUsuarioActual) + ")");
  }
  if (v.descargaStock) MovimientoStock(v);
  Aplicaciones(v);
  BonosYNotasPendientes(v);

  AsientoVenta venta;
  if (v.registraAsiento) {
    if (Recorta(estado_.Campo("CONCEPTO")).empty()) {
      estado_.FijaCampo("CONCEPTO", v.motivoDescripcion);
      contexto_.Detalle = v.motivoDescripcion;
    }
    venta = ComponeAsientoVenta(v, lista_, &numerador, 0, false);
    asientoVenta_ = venta;
  }

  // The collection voucher of a paid sale.
  if (ConPagos()) {
    const std::string numeracion = Ajusta(ast::ObtieneTCNumeracion(v.tcPantalla), 4);
    const std::string concepto = "Cob." + numeracion + " " + v.clave;
    estado_.FijaCampo("CONCEPTO", concepto);
    contexto_.Detalle = concepto;
    cobranza_ = ComponeCobranza(v, numerador, venta);
  }
  ControlesFinales(v);
}

void GrabacionVenta::ControlesFinales(const Valores& v) {
  // Mutual-aid items billed by the voucher.
  std::string mutuales;
  for (int f = 1; f < otros_.Rows(); ++f) {
    if (!Iguales(Recorta(otros_.TextMatrix(f, ColOtrosConceptos::IdTipoBono)), "Mutual")) continue;
    const std::string id = Recorta(otros_.TextMatrix(f, ColOtrosConceptos::IdBono));
    mutuales += (mutuales.empty() ? "UPDATE V_MV_MUTUALES SET FACTURA=" + Q(v.clave) + " where ID ="
                                  : std::string(" or ID =")) +
                N(gUtil().TextoAMoneda(id));
  }
  lista_.emplace_back();
  Agrega(lista_, mutuales);

  // Cost centres of the entry rows, then the bank-reconciliation guard over
  // the same rows, read as data. The guard tells its own notice; the abort
  // box that follows has nothing to add to it.
  if (hooks_.CentrosCosto) {
    const std::optional<std::string> script = hooks_.CentrosCosto(filas_);
    if (!script) throw AbortoGrabacion("Grabación Cancelada por el Usuario");
    centrosCosto_ = *script;
  }
  std::vector<LineaConciliacion> lineas;
  lineas.reserve(filas_.size());
  for (const FilaAsiento& f : filas_) lineas.push_back({f.Cuenta, f.Dia});
  std::string aviso;
  if (!ModConciliaciones::ValidaLineasNuevas(lineas, aviso)) throw AbortoGrabacion(aviso);
  if (!asientosStock_.empty() &&
      !ModConciliaciones::ValidaConciliacionFinalizada(asientosStock_, true, false))
    throw AbortoGrabacion({}, true);

  if (v.registraAsiento) {
    EscritoresVenta w(estado_, totales_);
    movioSaldos_ = w.ActualizaAcumulador(lista_, v.tc, v.cotizacion);
  }
}

bool GrabacionVenta::Ejecuta(Valores& v, TransaccionGrabacion& t) {
  // The batch: the cost-centre script, then every statement after a carriage
  // return; a changed delivery note or order first deletes its stored rows.
  lote_ = centrosCosto_ + "\r\r";
  size_t largo = lote_.size();
  for (const std::string& s : lista_) largo += s.size() + 1;
  lote_.reserve(largo + 4);
  for (const std::string& s : lista_) {
    lote_ += '\r';
    lote_ += s;
  }
  lote_ += "\r\r";
  EscritoresVenta w(estado_, totales_);
  if (estado_.EsModificacionRemito) w.SqlEliminaCpte(lote_);
  if (estado_.EsModificacionPedido) w.SqlEliminaCpte(lote_);

  std::string tc = estado_.TipoComprobante;
  if (estado_.EsElectronico && ModWSFE_Afip::ExisteCpteElectronico(tc, v.clave)) {
    // Already authorised under this number: the command takes the next one.
    t.Deshace();
    resultado_.HayError = true;
    resultado_.NumeroDuplicado = true;
    return false;
  }

  if (hooks_.AntesDelLote) hooks_.AntesDelLote();
  DB_Dll& db = gDB();
  // A failing batch undoes the whole transaction just below.
  const bool corrio = db.EjecutaLoteDeTransaccion(lote_);
  ErrorInfo error = ErrorConexion();
  if (!corrio || db.gCnn.Errors.Count() > 0 || error.Number != 0) {
    if (error.Number == 0) error.Number = -1;
    const bool duplicada = error.Number == 2627;
    const std::string quien = duplicada ? QuienGraboLaClave(v) : std::string();
    t.Deshace();
    resultado_.HayError = true;
    // The failure is logged once as the batch failed and once more after its
    // rollback, the same four values each time.
    AuxErr("BEGIN TRANSACTION \r\r" + lote_, error.Number, error.Description);
    AuxErr("BEGIN TRANSACTION \r\r" + lote_, error.Number, error.Description);
    if (duplicada) {
      resultado_.NumeroDuplicado = PreguntaRenumerar(v, quien);
    } else {
      Prompt().MsgBox(std::to_string(error.Number) + " " + error.Description,
                      msg::OKOnly | msg::Critical, "Aviso al operador");
    }
    return false;
  }

  // The electronic authorisation, asked while the voucher's rows are written
  // but not committed, and its record written in the same transaction.
  std::string registro;
  if (estado_.EsElectronico) {
    std::string clave = v.clave, mensaje;
    // Paid in its own foreign currency: every payment with an amount is in
    // the voucher's currency.
    const std::string monedaCpte = Recorta(v.codigoMoneda);
    bool enSuMoneda = false;
    for (const LineaPago& l : pagos_) {
      if (l.Vacia() || l.Importe() == 0) continue;
      enSuMoneda = Recorta(l[columna_pago::Moneda]) == monedaCpte;
      if (!enSuMoneda) break;
    }
    const bool autorizado = ModWSFE_Afip::SolicitaCAE(
        tc, clave, registro, mensaje, totales_.mNetoGravado1CDto, totales_.mNetoGravado2CDto,
        totales_.mNetoGravado3CDto, estado_.EsFacturaCredito, enSuMoneda);
    const std::string aprobado = registro;
    if (!autorizado || !ModWSFE_Afip::GrabaRegistroElectronico(registro, mensaje)) {
      t.Deshace();
      resultado_.HayError = true;
      // An approval whose record failed keeps the authority's answer here too.
      const std::string sinRastro = AuxErrAutorizacion(aprobado, 0, mensaje);
      // The authority's refusal has no native error: it reads 0. An approval
      // whose record failed says so in its own words.
      Prompt().MsgBox((autorizado ? "" : "0 ") + mensaje +
                          "\r\nNo se pudo generar la factura electronica" + sinRastro,
                      msg::OKOnly | msg::Critical, "Aviso al operador");
      return false;
    }
    registro = aprobado;
  }

  if (!t.Confirma()) {
    resultado_.HayError = true;
    const ErrorInfo& e = t.Error();
    // One message says both what failed and that nothing was stored.
    const std::string abortada =
        "Transaccion Abortada... \r\nComuniquese con su departamento de sistemas";
    // The authority's approval (CAE and due date) stays in the log with the
    // failure, so it is never lost.
    if (!registro.empty()) {
      // The approval's line goes back to the log a restart reads; when it
      // cannot, the operator is told the CAE to note.
      std::string conservada;
      (void)ModWSFE_Afip::ConservaAprobacion(conservada);
      const std::string sinRastro =
          AuxErrAutorizacion("COMMIT TRANSACTION\r\n" + registro, e.Number, e.Description);
      ModGlobal::InformaError({e.Number,
                               "No se pudo confirmar el comprobante autorizado por AFIP " +
                                   v.clave + ": " + e.Description + "\r\n" + conservada +
                                   sinRastro + "\r\n" + registro + "\r\n\r\n" + abortada,
                               "ActualizarDatos"},
                              msg::OKOnly, "ACTUALIZAR DATOS");
    } else {
      AuxErr("COMMIT TRANSACTION", e.Number, e.Description);
      Prompt().MsgBox(e.Description + "\r\n\r\n" + abortada, msg::OKOnly | msg::Critical,
                      "Aviso al operador");
    }
    return false;
  }

  resultado_.Guardado = true;
  // The moves below follow the table from the stage the save started at.
  Resultado etapa = resultado_.Vida.Graba();
  if (etapa && estado_.EsElectronico) etapa = resultado_.Vida.Autoriza();
  if (!etapa) AuxErr("", etapa.Error().Number, etapa.Rutina() + ": " + etapa.Descripcion());
  resultado_.Sucursal = v.clave.substr(0, 4);
  resultado_.Numero = v.clave.substr(4, 8);
  resultado_.Letra = v.clave.substr(12);
  if (cobranza_) {
    resultado_.ClaveCobranza = cobranza_->Clave;
    resultado_.TipoCobranza = cobranza_->Tipo;
  }
  std::string nota = totales_.mTotal.Texto();
  RegistraAccionCpte(db, estado_.TipoComprobante, v.clave, nota, true, false);
  return true;
}
