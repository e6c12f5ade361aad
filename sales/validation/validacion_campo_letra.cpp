// The letter of the voucher, which completes its identity: the letter
// itself, the point of sale and number range, a stored voucher (new, stored
// and annulled, stored), the modification of stored delivery notes and
// orders, and the fiscal printer check of the voucher type.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/validation/regla_letra_comprador.h"
#include "sales/validation/validacion_campo.h"
#include "sales/validation/validacion_campo_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"

using namespace validacion_p;

namespace {

// The voucher types a fiscal printer issues, which a stored copy of is
// offered for removal instead of being refused.
bool TipoFiscal(const std::string& tc) {
  return EsUno(tc, {"FC", "FC-C", "FC-R", "TK", "TKFC", "RM", "NC"});
}

// The executable of the suite's own sales program, which leaves the fiscal
// printer to this point of sale.
constexpr const char* kProgramaVentasSuite = "V_MV_TRAKOS";

// The last action kept for a stored voucher: who stored or annulled it, and
// where and when.
struct UltimaAccion {
  bool hay = false;
  std::string pc, usuario, usuarioSistema, fechaHora;
};
UltimaAccion LeeUltimaAccion(DB_Dll& db, const std::string& clave, const std::string& tipo) {
  Recordset rastro;
  db.AbrirRecordset("SELECT TOP 1 * FROM V_MV_cpteACCIONES with(nolock) WHERE IDCOMPROBANTE = " +
                        DB_Dll::SQLValue(clave) + " AND TC = " + DB_Dll::SQLValue(tipo) +
                        " ORDER BY ID DESC",
                    rastro, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  UltimaAccion a;
  a.hay = HayFila(rastro);
  if (a.hay) {
    a.pc = Recorta(Campo(rastro, "Pc"));
    a.usuario = Recorta(Campo(rastro, "Usuario"));
    a.usuarioSistema = Recorta(Campo(rastro, "SYSTEMUSER"));
    a.fechaHora = Recorta(Campo(rastro, "FechaHora"));
  }
  db.CierraRecordset(rastro);
  return a;
}

}  // namespace

void ValidacionCampo::ReglaLetra() {
  DB_Dll& db = gDB();
  const std::string tc = f_.FNTC();
  const std::string sucursal = Regional::Formato(
      static_cast<int64_t>(gUtil().TextoALargo(TextoCabecera("SUCURSAL"))), "0000");
  // An electronic voucher shows no number: it is stored under the
  // authority's next one, which is the number its range must hold.
  const bool electronico = f_.esElectronica && !Recorta(f_.NumeroAfip).empty();
  const std::string numero = Regional::Formato(
      static_cast<int64_t>(
          gUtil().TextoALargo(electronico ? f_.NumeroAfip : TextoCabecera("NUMERO"))),
      "00000000");
  const std::string letra = Recorta(TextoCabecera("LETRA"));
  const std::string clave = Recorta(sucursal + numero + letra);
  const std::string tipo = gUtil().CompletaCodigo(Recorta(tc), 4);

  if (!EsUno(valor_, {"A", "B", "C", "E", "R", "X", "M"}))
    Rechaza("La Letra Informada es Incorrecta, debe ser A, B, C, E, R, X, M");
  if (!f_.PEnControladorFiscal) {
    std::string ninguno;
    if (!ast::ValidaPuntoVentaCpte(tc, sucursal, letra, ninguno, false, gUnidadNegocio))
      Rechaza(
          "El punto de venta informado no corresponde con la configuración del comprobante "
          "ingresado.\r\nVerifique las Tablas de Comprobantes");
    std::string letraRango = letra;
    if (!ast::ValidaRangoTalonario(tc, sucursal, numero, letraRango, mensaje_,
                                   TextoCabecera("Fecha")))
      RechazaConMensaje();
  }
  if (!Igual(tc, "NP") && !f_.Revalidando && !f_.LetraAnterior.empty() &&
      !Igual(valor_, f_.LetraAnterior))
    f_.AsignarNumeroComprobante(false);

  const std::string tipoActual = f_.FNTC();
  Recordset& rsCpte = f_.RecordsetCpte();
  const std::string condicion = " WHERE IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
                                " AND IDCOMPLEMENTO = 0 AND TC = " + DB_Dll::SQLValue(tipo);
  if (BuscaRegistro(db, "V_MV_CPTE", clave, "IDCOMPROBANTE", &rsCpte, 8, condicion, true)) {
    // An empty or Null mark is a voucher that was never annulled.
    const std::string anulada = Recorta(Campo(rsCpte, "Anulada"));
    if (!anulada.empty() && ModGlobal::TextoABooleano(anulada, true)) {
      if (TipoFiscal(tipoActual) && f_.PEnControladorFiscal) {
        f_.AnulacionCompleta(tipoActual, sucursal, numero, letra);
      } else {
        // The annulment trail is looked up under the voucher's own type.
        const UltimaAccion rastro = LeeUltimaAccion(db, clave, tipo);
        std::string texto = "El Comprobante Fue Anulado Previamente ";
        if (rastro.hay)
          texto += "en la Terminal " + rastro.pc + " Por el Usuario de Red" + rastro.usuario +
                   " (" + rastro.usuarioSistema + ")" + " el " + rastro.fechaHora;
        Prompt().MsgBox(texto, msg::Critical, "Aviso al operador");
      }
      Termina();
    }
    if (TipoFiscal(tipoActual) && f_.PEnControladorFiscal) {
      const int respuesta = Prompt().MsgBox(
          "Atención, el comprobante " + tipoActual + " " + sucursal + " " + numero + letra +
              " ya se encuentra registrado,-Desea que el Sistema anule automaticamente el "
              "comprobante registrado para volver a cargarlo...?",
          msg::YesNo | msg::Question, "AVISO AL OPERADOR!");
      if (respuesta == msg::Yes) {
        // A removal that was rolled back leaves the number taken: refused below.
        if (f_.AnulacionCompleta(tipoActual, sucursal, numero, letra)) Termina();
      }
    }
    if (Igual(tipoActual, "NP") && !f_.Revalidando) {
      f_.PedidoExistente = true;
      f_.ValidacionesNotasPedidos(mensaje_);
    } else {
      if (f_.PEnControladorFiscal)
        Rechaza(
            "El Comprobante ya fue Cargado!, si está utilizando un Controlador Fiscal, deberá "
            "Eliminar (Desde el Menú utilidades) el Comprobante " +
            tipoActual + " " + clave);
      if (f_.Revalidando && !f_.PedidoExistente) {
        // A number the operator typed is not changed without asking: who
        // stored it is told, and the number changes only on Yes.
        if (f_.NumeroTecleado()) {
          const UltimaAccion rastro = LeeUltimaAccion(db, clave, tipo);
          const std::string& pc = rastro.pc;
          const std::string& usuario = rastro.usuario;
          if (Prompt().MsgBox("La Terminal: " + pc + ", Usuario (" + usuario +
                                  ") Actualizó el comprobante: (" + clave +
                                  ") desea que el sistema Cambie Automaticamente el Número ",
                              msg::YesNo | msg::Question, "Aviso al Operador") != msg::Yes)
            Rechaza("El Comprobante ya fue Cargado!!!");
        }
        f_.AsignarNumeroComprobante(true);
      } else if (!f_.EsModificacionRemitos && !f_.EsModificacionPedidos) {
        Rechaza("El Comprobante ya fue Cargado!!!");
      }
      if (f_.EsModificacionRemitos) ModificaRemito(tipoActual, sucursal, numero, letra);
    }
    if (f_.EsModificacionPedidos) ModificaPedido(tipoActual, sucursal, numero, letra);
  } else if (f_.EsModificacionRemitos || f_.EsModificacionPedidos) {
    Rechaza("El Comprobante no existe!!!");
  } else if (ast::AsientoTieneCuentaCliente(tipoActual, sucursal, numero, letra)) {
    Rechaza("El Comprobante ya fue Cargado!!!");
  }
  f_.LetraAnterior = valor_;
  if (!f_.Revalidando) ValidaTipoCpteFiscal();
  ExigeCuitLetra(f_.PEnControladorFiscal ||
                 (f_.esElectronica && EsUno(tipoActual, {"FC", "NC", "ND"})));
}

// ---------------------------------------------------------------- modification of stored vouchers

namespace {

// The vouchers that applied a stored one (invoices, delivery notes, tickets,
// proformas): the first row, or none.
bool PrimeraAplicacion(Recordset& rs, const std::string& tc, const std::string& sucursal,
                       const std::string& numero, const std::string& letra) {
  gDB().AbrirRecordset(
      "SELECT * From MV_APLICACION WHERE (tc = 'FC' or tc = 'RM' OR TC = 'TK' OR TC = 'TKFC' OR "
      "TC = 'FP') and tco_origen = " +
          DB_Dll::SQLValue(tc) + " AND sucursal_origen = " + DB_Dll::SQLValue(sucursal) +
          " AND numero_origen = " + DB_Dll::SQLValue(numero) +
          " AND letra_origen = " + DB_Dll::SQLValue(letra),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  return HayFila(rs);
}

}  // namespace

void ValidacionCampo::CargaComprobanteGuardado(const std::string& tc, const std::string& clave) {
  if (f_.Revalidando) return;
  f_.LineasDePendientes = false;
  f_.EncabezadoBloqueado = false;
  f_.InicializaGrids(tc);
  if (f_.Servicios.AsignarDatosComprobante) f_.Servicios.AsignarDatosComprobante(f_, tc, clave);
  f_.AsignaDatosEncabezadoCpte(f_.RecordsetCpte());
}

void ValidacionCampo::ModificaRemito(const std::string& tc, const std::string& sucursal,
                                     const std::string& numero, const std::string& letra) {
  Recordset& rsCpte = f_.RecordsetCpte();
  const std::string origen = Campo(rsCpte, "TcOrigen");
  const std::string comprobanteOrigen = Campo(rsCpte, "ComprobanteOrigen");
  CargaComprobanteGuardado(tc, sucursal + numero + letra);
  if (Igual(origen, "NP"))
    Rechaza("El Comprobante fue originado por la Nota de Pedido  " + comprobanteOrigen +
            " No se permite modificar Remitos originados por un Pedido!");
  Recordset rs;
  if (PrimeraAplicacion(rs, tc, sucursal, numero, letra)) {
    const std::string aplicante = Campo(rs, "sucursal") + Campo(rs, "Numero") + Campo(rs, "letra");
    gDB().CierraRecordset(rs);
    Rechaza("El Comprobante ya fue Facturado... " + aplicante);
  }
  gDB().CierraRecordset(rs);
}

void ValidacionCampo::ModificaPedido(const std::string& tc, const std::string& sucursal,
                                     const std::string& numero, const std::string& letra) {
  CargaComprobanteGuardado(tc, sucursal + numero + letra);
  Recordset rs;
  gDB().AbrirRecordset("SELECT * From MV_PREPARACION_DETALLES WHERE TC = " + DB_Dll::SQLValue(tc) +
                           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(sucursal + numero + letra),
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (HayFila(rs)) {
    const std::string preparacion = Campo(rs, "idpreparacion");
    gDB().CierraRecordset(rs);
    Rechaza("El Comprobante se encuentra en la preparacion de pedidos numero " + preparacion +
            " No se puede modificar pedidos preparados");
  }
  gDB().CierraRecordset(rs);
  if (PrimeraAplicacion(rs, tc, sucursal, numero, letra)) {
    const std::string aplicante =
        Campo(rs, "TC") + " " + Campo(rs, "sucursal") + Campo(rs, "Numero") + Campo(rs, "letra");
    gDB().CierraRecordset(rs);
    Rechaza("El Comprobante ya fue procesado en el comprobante... " + aplicante);
  }
  gDB().CierraRecordset(rs);
}

// ---------------------------------------------------------------- fiscal printer check

void ValidacionCampo::ValidaTipoCpteFiscal() {
  const std::string programa = f_.NombreEjecutable.empty() ? NombrePrograma() : f_.NombreEjecutable;
  if (IgualesSinCaso(programa, kProgramaVentasSuite)) {
    f_.UsaImpresorFiscal = false;
    return;
  }
  if (f_.ValidaNumeroProformaAlGrabar && !f_.Revalidando) return;
  struct Reloj {
    Reloj() { gUtil().RelojArena(true); }
    ~Reloj() { gUtil().RelojArena(false); }
  } reloj;
  // A printer whose set-up failed at start-up stays out of use: the operator
  // was told then, and each voucher is typed as on a screen without one.
  if (!f_.ImpresoraFiscalFallida && f_.Servicios.LeeImpresoraFiscal &&
      f_.Servicios.LeeImpresoraFiscal())
    f_.UsaImpresorFiscal = true;
  const std::string tc = f_.FNTC();
  // A voucher that was the fiscal printer's until now (its type or its
  // customer changed) had its number box blanked for the printer's number:
  // once it is not the printer's, the range proposes its number again (not
  // while the save checks the header: a box found empty then is told).
  const bool eraDelControlador = f_.PEnControladorFiscal;
  const auto sinControlador = [&] {
    f_.PEnControladorFiscal = false;
    if (eraDelControlador && !f_.Revalidando && Recorta(TextoCabecera("NUMERO")).empty())
      f_.AsignarNumeroComprobante(false);
  };
  // The authority's invoice or note names the buyer as the printer's does.
  if (f_.esElectronica && EsUno(tc, {"FC", "NC", "ND"})) {
    RechazaRecargoFiscal(true);
    ExigeCuitLetra(true);
  }
  // A voucher the authority numbers and authorises is never the fiscal
  // printer's, though it shares the print setting of its type and letter.
  if (!EsUno(tc, {"FC", "TK", "TKFC", "RM", "NC", "ND"}) || !f_.UsaImpresorFiscal ||
      f_.esElectronica) {
    sinControlador();
    return;
  }
  // Tickets and delivery notes keep their own letters; an invoice or note
  // takes the buyer's, the same one the authority's invoice would take (a
  // buyer on the single-tax scheme gets an A, named by the CUIT).
  std::string letra = Recorta(TextoCabecera("LETRA"));
  if (Igual(tc, "TK") && !EsUno(letra, {"C", "X"})) letra = "X";
  if (ReglaLetraComprador::SigueLaRegla(tc)) {
    letra = ReglaLetraComprador::Letra(f_.CondicionIvaEmpresa, TextoCabecera("CONDICIONIVA"));
    FijaCabecera("LETRA", letra);
  }
  std::string impresora, destino;
  int16_t copias = 0, lineas = 0;
  ModGlobal::ObtieneImpresoraComprobante(tc, letra, impresora, copias, lineas, destino);
  Control& etiqueta = f_.Ctrl("LblDestinoDefault");
  etiqueta.SetCaption("Destino: " + destino);
  ModGlobal::ConfiguraImpresionCpte(tc, letra);
  const std::string leyenda = etiqueta.Caption();
  if (!IgualesSinCaso(leyenda.substr(0, 28), "Destino: Controlador Fiscal:")) {
    sinControlador();
    return;
  }
  // A type or letter the printer cannot print is refused now, before the
  // voucher is stored and then annulled for want of its fiscal print.
  std::string noSoportado;
  if (f_.Servicios.ComprobanteFiscalSoportado &&
      !f_.Servicios.ComprobanteFiscalSoportado(tc, letra, noSoportado))
    Rechaza(noSoportado.empty() ? "El controlador fiscal no emite este comprobante" : noSoportado);
  // A delivery note carries no amounts, and so no surcharge.
  if (!Igual(tc, "RM")) RechazaRecargoFiscal(false);
  ExigeCuitLetra(true);
  std::string sucursal, numero;
  for (;;) {
    if (f_.Servicios.ObtieneNumeroFiscalHasar)
      f_.Servicios.ObtieneNumeroFiscalHasar(tc, letra, sucursal, numero);
    const bool error = !f_.Servicios.ObtieneNumeroFiscalHasar ||
                       (f_.Servicios.ErrorImpresoraFiscal && f_.Servicios.ErrorImpresoraFiscal());
    if (!error) break;
    if (Prompt().MsgBox(
            "Se detecto un error en la impresora fiscal\r\n-Desea reintentar conectarse?",
            msg::YesNo, "Aviso al operador!") != msg::Yes) {
      f_.CampoConError = true;
      Termina();
    }
  }
  for (const auto& [campo, texto] : {std::pair<const char*, std::string>{"SUCURSAL", sucursal},
                                     {"NUMERO", numero},
                                     {"LETRA", letra}}) {
    Control& caja = Cabecera(campo);
    caja.SetText(texto);
    caja.SetEnabled(false);
  }
  if (Recorta(numero).empty()) Rechaza("No se puede conectar al controlador Fiscal");
  // The printer's date "yymmdd" becomes "dd/mm/yy"; a printer that gives no
  // date leaves the voucher's date as it was.
  const std::string aammdd = f_.Servicios.FechaControladorFiscal
                                 ? Recorta(f_.Servicios.FechaControladorFiscal())
                                 : std::string();
  Control& fecha = Cabecera("FECHA");
  if (aammdd.size() == 6)
    fecha.SetText(aammdd.substr(4, 2) + "/" + aammdd.substr(2, 2) + "/" + aammdd.substr(0, 2));
  fecha.SetEnabled(false);
  f_.PEnControladorFiscal = true;
}

// ---------------------------------------------------------------- the buyer of a legal document

ReglaLetraComprador::Comprador ValidacionCampo::CompradorCabecera() {
  ReglaLetraComprador::Comprador c;
  c.cuenta = TextoCabecera("CUENTA");
  c.condicionIva = TextoCabecera("CONDICIONIVA");
  c.documentoTipo = TextoCabecera("DOCUMENTOTIPO");
  c.documentoNumero = TextoCabecera("DOCUMENTONUMERO");
  const std::string codigo = gUtil().CompletaCodigo(Recorta(c.condicionIva), 4);
  c.nombreCondicion = gUtil().NuloATexto(gDB().DatosTabla(
      "TA_CONDIVA", codigo, "DESCRIPCION", "CODIGO", DB_Dll::kTexto, {}, true, false));
  return c;
}

void ValidacionCampo::ExigeCuitLetra(bool fiscal) {
  if (!fiscal) return;
  const std::string motivo = ReglaLetraComprador::RechazoSinCuit(
      f_.FNTC(), Recorta(TextoCabecera("LETRA")), CompradorCabecera());
  if (!motivo.empty()) Rechaza(motivo);
}

void ValidacionCampo::RechazaRecargoFiscal(bool electronico) {
  const std::string motivo = ReglaLetraComprador::RechazoRecargo(
      CompradorCabecera(), gUtil().TextoAMoneda(ModGlobal::Cfg("PIVARec")).ToDouble(), electronico);
  if (!motivo.empty()) Rechaza(motivo);
}
