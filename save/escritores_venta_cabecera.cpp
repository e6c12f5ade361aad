// The voucher's header row in V_MV_CPTE, the advance invoice it applies,
// the trip of a delivery note and the link to a delivery-round trip.
#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/regional.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"

using namespace save_p;

namespace {

// The date of a header text; a text that is no date is an error of the writer.
Fecha FechaDe(const std::string& texto, const char* campo) {
  // Throws instead of storing NULL, so a voucher without a valid date stops the save; `campo` only
  // completes the message.
  const auto f = Fecha::Lee(Recorta(texto));
  if (!f) {
    throw ErrorEjecucion(errnum::TypeMismatch,
                         std::string("La fecha ") + campo + " no es válida: '" + texto + "'");
  }
  return *f;
}

std::string LiteralFecha(const Fecha& f) { return DB_Dll::SQLValue(Variant(f), "'"); }

// A rate text ("10,5" or "10.5") as a number literal.
std::string Tasa(const std::string& texto) { return N(gUtil().TextoAMoneda(texto)); }

// A code literal of a header field: NULL when blank, else fitted to 4.
std::string CodigoONulo(const std::string& texto) {
  return Recorta(texto).empty() ? "NULL" : Q(Ajusta(texto, 4));
}

// A text cut to its first `n` characters.
std::string Izquierda(const std::string& texto, size_t n) {
  // Counts characters, not bytes, so the cut does not split an accented letter.
  return Utf8Largo(texto) > n ? Utf8Izquierda(texto, n) : texto;
}

// One character replaces one character, so the length does not change and it makes no difference
// whether a text is cut before or after.
std::string SinApostrofes(const std::string& texto) { return gUtil().Reemplaza(texto, "'", " "); }

// A number as digits to `ancho` places when the text is one ("1" -> "0001").
std::string Ceros(const std::string& texto, int ancho) {
  // A text that is no integer comes back unchanged instead of failing.
  const auto n = Regional::LeeEntero(Recorta(texto));
  return n ? Regional::Formato(*n, std::string(static_cast<size_t>(ancho), '0')) : texto;
}

// The types for which a delivery note already in a round keeps the round to itself; see the
// IdReparto choice below.
bool EsVentaQueFactura(std::string_view tc) {
  return Iguales(tc, "FC") || Iguales(tc, "TK") || Iguales(tc, "TKFC") || Iguales(tc, "FP");
}

}  // namespace

// Gathers column names and SQL literals in `c`, turns them into one INSERT, and only then appends
// to the list, so a failure while the columns are gathered leaves the list as it was. It also
// changes the screen state: FechaEntrega and LugarEntrega may be rewritten, and ActualizaViaje
// reads them afterwards.
void EscritoresVenta::ActualizaDetalleComprobante(
    std::vector<std::string>& ListaDeSentencias, std::string_view TC, std::string_view SucNroLetra,
    std::string_view CondIVA, std::string_view CondVta, std::string_view AP_SucNroLetra,
    std::string_view AP_TC, TipoImporte Cotiza, bool DescargaStock, bool EnComodato,
    std::optional<TipoImporte> Importe) {
  const EstadoVenta& e = estado_;
  const clsTotales& t = totales_;
  std::string apTC(AP_TC);
  // The origin is stored with type RM because SqlReabreOrigenes compares TCORIGEN with the type of
  // the stored header and looks only at RM, NP and PR; an origin kept as RMS would not be
  // reopened.
  if (Iguales(apTC, "RMS")) apTC = "RM";
  std::vector<CampoSQL> c;
  // Takes a finished SQL literal: the caller must already have quoted or formatted the value,
  // since nothing is escaped here.
  const auto campo = [&](const char* nombre, std::string literal) {
    c.push_back({nombre, std::move(literal)});
  };
  const auto texto = [&](const char* dato) { return Q(Recorta(e.Campo(dato))); };

  const Fecha fecha = FechaDe(e.Campo("FECHA"), "del comprobante");
  campo("Fecha", LiteralFecha(fecha));
  campo("FechaHora_Grabacion", LiteralFecha(ModGlobal::FechaHoraServidor()));

  // Delivery round.
  bool aplicaViaje = false;
  // A ticked round counts only for a voucher that moves stock or for a delivery note.
  const bool incluido = e.ChkReparto != 0 && (DescargaStock || Iguales(TC, "RM"));
  // IdReparto depends on the case: -2 when a complete trip key of 13 characters (4 + 8 + 1) is
  // typed, round numbers are in use and no round is loaded, which also writes the link at the end;
  // -1 for other vouchers in the round; the loaded round's id when the voucher is not included but
  // round numbers are in use. In the remaining cases the column is left out of the INSERT.
  if (incluido) {
    if (e.RemitoEnReparto && EsVentaQueFactura(TC)) {
      // The delivery note it invoices already carries the round.
    } else if (Utf8Largo(Recorta(e.txtReparto)) == 13 && e.UsaNroReparto &&
               e.IdRepartoCargado == 0) {
      campo("IdReparto", "-2");
      aplicaViaje = true;
    } else {
      campo("IdReparto", "-1");
    }
  } else if (e.UsaNroReparto) {
    campo("IdReparto", std::to_string(e.IdRepartoCargado));
  }

  campo("Chofer", Q(gUtil().CompletaCodigo(e.ChoferReparto, 4)));
  // Unlike the voucher date, a due date that cannot be read is no error: the column gets NULL.
  const auto vence = Fecha::Lee(Recorta(e.lblDescVencimiento));
  campo("FechaEstFin", vence ? LiteralFecha(*vence) : "NULL");
  campo("TC", Q(TC));
  campo("IdComprobante", Q(SucNroLetra));
  campo("IdComplemento", Q("0"));
  campo("Cuenta", texto("CUENTA"));
  campo("SucursalCuenta", N(gUtil().TextoAMoneda(Recorta(e.Campo("SucursalCuenta")))));
  campo("Nombre", texto("NOMBRE"));
  campo("DOMICILIO", Q(SinApostrofes(Izquierda(Recorta(e.Campo("DOMICILIO")), 50))));
  campo("Localidad", texto("LOCALIDAD"));
  campo("CodigoPostal", Q(Izquierda(Recorta(e.Campo("CODIGOPOSTAL")), 7)));
  campo("IDPROVINCIA", Q(Ajusta(e.Campo("IDPROVINCIA"), 4)));
  campo("Observaciones", texto("CONCEPTO"));
  campo("TELEFONO", texto("TELEFONO"));
  campo("DOCUMENTOTIPO", Q(Ajusta(e.Campo("DOCUMENTOTIPO"), 4)));
  campo("DOCUMENTONUMERO", texto("DOCUMENTONUMERO"));
  campo("CondicionIva", Q(Ajusta(CondIVA, 4)));
  campo("IDCOND_CPRA_VTA", Q(Ajusta(CondVta, 4)));
  // Decimals are dropped, not rounded: 2.7 is stored as 2.
  campo("ClasePrecio", N(std::trunc(ValorNumerico(e.Campo("CLASEPR")))));
  campo("idmotivocpravta", Q(Ajusta(e.Campo("IdMotivoVta"), 4)));
  // Seller, deposit and price list become NULL when blank, while the province, document type and
  // sale conditions above are fitted to 4 without that test.
  campo("IdVendedor", CodigoONulo(e.Campo("IdVendedor")));
  campo("IdDeposito", CodigoONulo(e.Campo("IdDeposito")));
  campo("IdLista", CodigoONulo(e.Campo("IdLista")));
  // Without an origin both columns are left out of the INSERT, so the header path of
  // SqlReabreOrigenes has nothing to follow.
  if (!Recorta(AP_SucNroLetra).empty()) {
    campo("TCOrigen", Q(apTC));
    campo("ComprobanteOrigen", Q(AP_SucNroLetra));
  }
  // The net as the entry and the applications take it: the rates' nets.
  const NetoComprobante neto = NetoDe(t);
  campo("ImporteServicios", N(neto.Servicios));
  campo("ImporteInsumos", N(neto.Repuestos));
  campo("ImporteOtrosConceptos", N(neto.Otros));
  // Only this column takes the override: with a total of 1000 and 600 collected the row stores
  // 600, while the nets, the VAT and the discounts still come from the totals.
  campo("Importe", N(Importe.value_or(t.mTotal)));
  campo("Importe_S_IVA", N(neto.Neto()));
  // Each rate's VAT and net in cents on every letter, as the VAT book and
  // the authority take them (the lines keep their four decimals).
  const IvaEnCentavos iva = IvaDelComprobante(t);
  // The rates are kept as text in the totals and accept a comma or a point; Tasa turns them into
  // numbers.
  campo("AlicIva", Tasa(t.mAlicIVA));
  campo("ImporteIVA", N(iva.iva));
  campo("AlicIvaRec", Tasa(t.mAlicIVARec));
  campo("ImporteIVARec", N(Centavos(t.mImporteIVARec)));
  campo("AlicIva2", Tasa(t.mAlicIVA2));
  campo("ImporteIVA2", N(iva.iva2));
  campo("importeImpuestosInternos", N(Centavos(t.mImpuestoInterno)));
  campo("NetoGravado", N(Centavos(t.mNetoGravado)));
  campo("NetoNoGravado", N(Centavos(t.mNetoNoGravado)));

  // Columns 43 on: surcharge, discounts, marks, perceptions, currency.
  const auto porcentaje = [](double p) { return N(TipoImporte::FromDouble(p)); };
  campo("PorcRecargo", porcentaje(t.MPorcRecargo));
  // The names are shifted by one: mDescuento fills PorcDescuento1, mDescuento1 fills
  // PorcDescuento2, and so on up to mDescuento3 and PorcDescuento4. A new discount must keep that
  // shift.
  const struct {
    double porc;
    TipoImporte importe;
    const char* cp;
    const char* ci;
  } descuentos[] = {
      {t.mDescuento, t.mImporteDescuento, "PorcDescuento1", "ImpDescuento1"},
      {t.mDescuento1, t.mImporteDescuento1, "PorcDescuento2", "ImpDescuento2"},
      {t.mDescuento2, t.mImporteDescuento2, "PorcDescuento3", "ImpDescuento3"},
      {t.mDescuento3, t.mImporteDescuento3, "PorcDescuento4", "ImpDescuento4"},
  };
  for (const auto& d : descuentos) {
    // The percentage decides for the pair: at 0 neither the percentage nor the amount column is
    // written.
    if (d.porc == 0) continue;
    campo(d.cp, porcentaje(d.porc));
    campo(d.ci, N(d.importe));
  }
  campo("ExentoIvaServicios", e.ChkServiciosExentos ? "1" : "0");
  campo("ExentoIvaArticulos", e.ChkInsumosExentos ? "1" : "0");
  campo("ExentoIvaOtros", e.ChkOtrosExentos ? "1" : "0");
  campo("Impreso", e.ImprimeActivo ? "1" : "0");
  campo("Devoluciones", N(gUtil().TextoADoble(e.Campo("Devoluciones"))));
  campo("NroComprobanteAsociado", Q(e.Campo("NroComprobanteAsociado")));
  campo("Anticipo", e.EsFacturaAnticipo ? "1" : "0");
  campo("ImpAnticipo", N(t.mImporteFCAnticipo));
  campo("NroAnticipo", Q(e.IdFCAnticipo));
  campo("RETGAN_Importe", "0");
  // The RETIBR and RETIVA columns take the perceptions of the totals; RETGAN has no source here
  // and is stored as 0.
  campo("RETIBR_Importe", N(t.mPercepcionIBrutos));
  campo("RETIVA_Importe", N(t.mPercepcionIVA));
  // Currency and rate go in only while the currency box is shown. AnulaComprobanteGrabado reads a
  // row with a blank currency at rate 1.
  if (e.CmbMonedaVisible) {
    campo("Moneda", Q(gUtil().CompletaCodigo(e.CodigoMoneda, 4)));
    campo("Cotizacion", N(Cotiza));
  }
  campo("M3", N(t.mTotalM3));
  campo("BL", N(t.mTotalBL));
  campo("KG", N(t.mTotalKG));
  // A delivery date that is no date becomes the voucher date, here and for
  // the trip written below.
  if (Recorta(estado_.FechaEntrega).empty() || !Fecha::EsFecha(Recorta(estado_.FechaEntrega)))
    estado_.FechaEntrega = Regional::Formato(fecha, Regional::FormatoFechaCorta());
  // `e` refers to the same object as `estado_`, so ActualizaViaje also sees the date as corrected
  // here.
  campo("FechaEstInicio", Q(estado_.FechaEntrega));

  // Carrier, or the delivery place when there is none.
  if (!Recorta(e.CuentaTransporte).empty()) {
    campo("TRANSPORTE", Q(e.CuentaTransporte));
    Recordset rs;
    // When the carrier's code is not found, only TRANSPORTE is written and its name and address
    // columns are left out; the recordset is closed in both cases.
    if (gDB().ExisteEnTabla("VT_PROVEEDORES", e.CuentaTransporte, "CODIGO", &rs, DB_Dll::kTexto, {},
                            true)) {
      const auto de = [&](const char* col) { return Recorta(gUtil().NuloATexto(rs(col).Value())); };
      campo("TRANSPORTE_NOMBRE", Q(SinApostrofes(gUtil().NuloATexto(rs("razon_social").Value()))));
      campo("TRANSPORTE_DOMICILIO",
            Q(SinApostrofes(
                Izquierda(de("Calle") + " " + de("Numero") + "  " + de("Localidad"), 100))));
    }
    gDB().CierraRecordset(rs);
  } else {
    // The cleaned text is written back to the screen state, so the trip's Observaciones take it
    // without apostrophes too.
    estado_.LugarEntrega = SinApostrofes(estado_.LugarEntrega);
    const std::string& lugar = estado_.LugarEntrega;
    campo("TRANSPORTE_NOMBRE", Q(Izquierda(lugar, 100)));
    // The place is spread over two columns of 100 characters: one of 130 leaves 100 in the name
    // and 30 in the address, and what lies beyond 200 is not stored. The second part starts at the
    // byte size of the first 100 characters, because accented letters take more than one byte.
    campo("TRANSPORTE_DOMICILIO",
          Q(Utf8Largo(lugar) > 100
                ? Izquierda(std::string(lugar.substr(Utf8Izquierda(lugar, 100).size())), 100)
                : std::string()));
  }
  // A blank destination means the session's own business unit.
  campo("UNEGOCIO_DESTINO", Recorta(e.UNegocioDestino).empty()
                                ? Q(gUtil().CompletaCodigo(gUnidadNegocio, 4))
                                : Q(Ajusta(e.UNegocioDestino, 4)));
  campo("USUARIO", Q(gUsuarioActual));
  campo("UNEGOCIO", Q(gUtil().CompletaCodigo(gUnidadNegocio, 4)));
  const std::string id(SucNroLetra);
  // The key is also stored in its three parts: 000100000012A gives 0001, 00000012 and A. A key
  // without number or letter gives empty literals there.
  campo("SUCURSAL", Q(id.substr(0, 4)));
  campo("NUMERO", Q(id.size() > 4 ? id.substr(4, 8) : std::string()));
  campo("LETRA", Q(id.size() > 12 ? id.substr(12, 1) : std::string()));
  campo("EnComodato", EnComodato ? "1" : "0");
  // BLOQUEADA and FINALIZADA are named only when they are to be 1; otherwise the INSERT does not
  // mention them.
  if (e.CpteBloqueado) campo("BLOQUEADA", "1");
  if (e.DevolucionComodato) campo("FINALIZADA", "1");

  std::string insert = "INSERT INTO V_MV_CPTE ";
  ArmaInsertCampos(insert, c, true);
  Agrega(ListaDeSentencias, "");
  Agrega(ListaDeSentencias, insert);

  // The advance invoice was saved with Anticipo 1; 2 marks it as applied. An amount of 0 means
  // that no advance is used and its row is not touched.
  if (t.mImporteFCAnticipo > TipoImporte(0)) {
    Agrega(ListaDeSentencias, "");
    Agrega(ListaDeSentencias,
           "Update V_MV_Cpte Set Anticipo = 2 where TC = 'FC' and IdComprobante = " +
               Q(e.IdFCAnticipo));
  }
  // Has to follow the header columns above, which put the delivery date and place in order for the
  // trip.
  if (e.EsRemitoTransporte) ActualizaViaje(ListaDeSentencias, TC, SucNroLetra);

  if (aplicaViaje) {
    // The slices below rely on the 13-character test that set aplicaViaje; on a shorter text
    // substr could throw.
    const std::string viaje = Recorta(e.txtReparto);
    // One entry grown before the delete, two after it.
    ListaDeSentencias.emplace_back();
    ListaDeSentencias.back() =
        "DELETE FROM MV_APLICACION WHERE TC='VJ' AND TCO_ORIGEN=" + Q(e.TipoComprobante) +
        " AND IDCOMPROBANTE=" + Q(SucNroLetra);
    ListaDeSentencias.emplace_back();
    ListaDeSentencias.emplace_back();
    // The trip is the side that is applied to and the voucher is the origin. The trip's key is
    // sliced as typed, while the voucher's point of sale and number come from the screen and are
    // padded: 1 becomes 0001 and 57 becomes 00000057.
    Agrega(ListaDeSentencias,
           " insert into mv_APLICACION (CUENTA,TC , SUCURSAL, NUMERO, LETRA,  TCO_ORIGEN, "
           "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, "
           "IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN)values(" +
               Q(e.Campo("cuenta")) + ", 'VJ' " + " , " + Q(viaje.substr(0, 4)) + " , " +
               Q(viaje.substr(4, 8)) + " , " + Q(viaje.substr(12, 1)) + " , " +
               Q(e.TipoComprobante) + " , " + Q(Ceros(e.Campo("sucursal"), 4)) + " , " +
               Q(Ceros(e.Campo("numero"), 8)) + " , " + Q(e.Campo("letra")) + " , " + N(t.mTotal) +
               " , " + Q(viaje) + " , " + Q(SucNroLetra) + " , " + Q("0") + ") ");
  }
}

// Gets the trip's number first, then the driver's data, and finally joins the statements in one
// text. Apart from the number taken inside a transaction, nothing is written until the save runs
// the list.
void EscritoresVenta::ActualizaViaje(std::vector<std::string>& ListaDeSentencias,
                                     std::string_view TC, std::string_view SucNroLetra) {
  if (!Iguales(TC, "RM")) return;
  const EstadoVenta& e = estado_;
  const clsTotales& t = totales_;
  std::string sucursal, numero, letra = "X", numeracion;
  // A number range counts as present when V_TA_CPTE has a row with code VJ; without one, the other
  // branch is used even inside a transaction.
  const bool conTalonario =
      !Recorta(gUtil().NuloATexto(gDB().DatosTabla("V_TA_CPTE", "VJ", "CODIGO", "CODIGO"))).empty();
  if (conTalonario && EnTransaccion()) {
    // Taken inside the save's transaction: the number range is advanced
    // there, and a second terminal waits for it.
    if (!ast::TomaNumeroComprobante("VJ", sucursal, numero, letra, false, {}, false))
      throw ErrorEjecucion(5, "No se pudo tomar el número del viaje");
  } else {
    // The number is only read here, and the statement that advances the range is left in
    // `numeracion` to run with the batch. A number of 0 or blank starts at 1; after trip 41 the
    // range is set to 42. In the branch above `numeracion` stays empty, since the range has
    // already moved.
    bool modifica = false;
    ast::Obtener_Nro_Comprobante("VJ", sucursal, numero, letra, modifica, true, {}, {}, false);
    if (ValorNumerico(numero) == 0) numero = "1";
    std::string tipo = "VJ";
    ast::SQLActualizaTalonario(tipo, "Trakos", sucursal, N(ValorNumerico(numero) + 1), letra, true,
                               numeracion, true, false);
  }
  const std::string chofer = gUtil().CompletaCodigo(e.ChoferReparto, 4);
  std::string nombre, vehiculo;
  Recordset rs;
  gDB().AbrirRecordset("Select * from ma_choferes where codigo = " + Q(chofer), rs, nullptr,
                       ad::OpenForwardOnly, ad::LockReadOnly);
  // A query that fails stops the save, but a driver who is not in the table does not: the trip is
  // then written with an empty name and vehicle.
  if (rs.State() != ad::StateOpen) throw ErrorEjecucion(gDB().ErrorUltimaEjecucion());
  if (!rs.Eof()) {
    nombre = Recorta(gUtil().NuloATexto(rs("apellido").Value()) + ", " +
                     gUtil().NuloATexto(rs("Nombres").Value()));
    vehiculo = gUtil().NuloATexto(rs("VEHICULO").Value());
  }
  gDB().CierraRecordset(rs);
  // Builds the 13-character key with a fixed letter X: point of sale 1 and number 57 give
  // 000100000057X.
  const std::string viaje =
      Regional::Formato(static_cast<int64_t>(ValorNumerico(sucursal)), "0000") +
      Regional::Formato(static_cast<int64_t>(ValorNumerico(numero)), "00000000") + "X";
  const std::string id(SucNroLetra);
  // The numbering, when there is any, goes first, and a carriage return separates the statements.
  // One entry keeps the trip and its link together.
  std::string texto = numeracion;
  texto +=
      "\r insert into mv_VIAJES (TC,IDCOMPROBANTE, fecha,vehiculo, chofer,Nombre_chofer, "
      "Precinto,Observaciones, Total_kilos, Total_bultos, Total_m3)values('VJ', " +
      Q(viaje) + "," + Q(e.FechaEntrega) + "," + Q(vehiculo) + "," + Q(chofer) + "," + Q(nombre) +
      "," + Q("") + "," + Q(Recorta(e.LugarEntrega)) + "," + N(t.mTotalKG) + "," + N(t.mTotalBL) +
      "," + N(t.mTotalM3) + ") ";
  // IDCOMPROBANTE holds the delivery note and IDCOMPROBANTE_ORIGEN the trip.
  // AnulaComprobanteGrabado looks the trip up through exactly these two columns, so they must
  // change together with its query.
  texto +=
      "\r insert into mv_APLICACION (CUENTA,TC , SUCURSAL, NUMERO, LETRA,  TCO_ORIGEN, "
      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, "
      "IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN)values(" +
      Q(Recorta(e.Campo("CUENTA"))) + "," + Q("VJ") + "," + Q(viaje.substr(0, 4)) + "," +
      Q(viaje.substr(4, 8)) + "," + Q("X") + "," + Q(TC) + "," + Q(id.substr(0, 4)) + "," +
      Q(id.size() > 4 ? id.substr(4, 8) : std::string()) + "," +
      Q(id.size() > 12 ? id.substr(12, 1) : std::string()) + "," + N(t.mTotal) + "," + Q(id) + "," +
      Q(viaje) + "," + Q("0") + ") ";
  Agrega(ListaDeSentencias, "");
  Agrega(ListaDeSentencias, texto);
  Agrega(ListaDeSentencias, "");
}
