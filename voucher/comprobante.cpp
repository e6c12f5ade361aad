/*
 * Turns rows of stored vouchers into Comprobante values, with no SQL connection of its own: rows
 * come through a FuenteFilas, built here on a connection or on the session's database. Statement
 * text goes in, the source copies every row into memory, and ComprobanteDeFila maps each header
 * row by column name. CAE and grid lines are then fetched by further statements built from the key
 * just mapped, so the header must be read first. The small helpers at the top decide how a missing
 * or Null column reads, and every mapping goes through them.
 */
#include "voucher/comprobante.h"

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "session/globales.h"

namespace {

// A column the statement did not select gives one shared empty value, not an error. It is static
// because the function returns a reference, which must outlive the call.
const Variant& Valor(const FilaDatos& f, std::string_view c) {
  static const Variant vacio;
  return f.Tiene(c) ? f[c] : vacio;
}

// Not selected, Null and Empty all count as no value here, so a caller cannot tell a Null column
// from one left out of the statement.
bool Nulo(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  return v.IsNull() || v.IsEmpty();
}

std::string Txt(const FilaDatos& f, std::string_view c) {
  return Recorta(gUtil().NuloATexto(Valor(f, c)));
}

TipoImporte Imp(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  if (v.IsNull() || v.IsEmpty()) return TipoImporte();
  return gUtil().TextoAMoneda(v.ComoTexto());
}

// Text goes through the utility parser while any other type is converted directly, so a numeric
// column makes no detour through its written form.
double Dbl(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  if (v.IsNull() || v.IsEmpty()) return 0;
  return v.Tipo() == Variant::Text ? gUtil().TextoADoble(v.ComoTexto()) : v.ComoDoble();
}

long Lng(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  if (v.IsNull() || v.IsEmpty()) return 0;
  return static_cast<long>(gUtil().TextoALargo(v.ComoTexto()));
}

bool Bit(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  return !v.IsNull() && !v.IsEmpty() && v.ComoBooleano();
}

// A value that is not already a date is trimmed and parsed from its text; a missing one gives
// nothing instead of some default day.
std::optional<Fecha> Fch(const FilaDatos& f, std::string_view c) {
  const Variant& v = Valor(f, c);
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  return Fecha::Lee(Recorta(v.ComoTexto()));
}

std::string Q(std::string_view t) { return DB_Dll::SQLValue(std::string(t)); }

// All three key parts are needed to keep the lines of another complement out. The parts come from
// the mapped header, where an unselected IDCOMPLEMENTO reads as 0 and an unselected TC as "", so a
// narrower column list must still bring the key columns when lines are wanted.
std::string CondicionLineas(const ClaveComprobante& k) {
  return " WHERE TC = " + Q(k.TC) + " AND IDCOMPROBANTE = " + Q(k.IdComprobante()) +
         " AND IDCOMPLEMENTO = " + std::to_string(k.Complemento);
}

}  // namespace

// Cuts by fixed positions after trimming: "000100000012B" gives Sucursal "0001", Numero "00000012"
// and Letra "B". The size tests matter because substr throws when its start lies past the end;
// "0001" alone gives an empty number and letter. Characters after the thirteenth are dropped, so
// IdComprobante() then returns only the first thirteen.
ClaveComprobante ClaveComprobante::De(std::string_view tc, std::string_view idComprobante,
                                      long complemento) {
  ClaveComprobante k;
  k.TC = Recorta(std::string(tc));
  const std::string id = Recorta(std::string(idComprobante));
  k.Sucursal = id.substr(0, std::min<size_t>(4, id.size()));
  k.Numero = id.size() > 4 ? id.substr(4, std::min<size_t>(8, id.size() - 4)) : std::string();
  k.Letra = id.size() > 12 ? id.substr(12, 1) : std::string();
  k.Complemento = complemento;
  return k;
}

// Unlike the typed fields, which Txt trims, this text keeps its stored spaces.
std::string Comprobante::Texto(std::string_view columna) const {
  return gUtil().NuloATexto(Valor(Fila, columna));
}
// The leading :: is required: inside the member an unqualified Nulo finds the member itself and
// not the helper above.
bool Comprobante::Nulo(std::string_view columna) const { return ::Nulo(Fila, columna); }
std::string LineaArticuloComprobante::Texto(std::string_view columna) const {
  return gUtil().NuloATexto(Valor(Fila, columna));
}
bool LineaArticuloComprobante::Nulo(std::string_view columna) const {
  return ::Nulo(Fila, columna);
}
std::string LineaServicioComprobante::Texto(std::string_view columna) const {
  return gUtil().NuloATexto(Valor(Fila, columna));
}
std::string LineaOtroConceptoComprobante::Texto(std::string_view columna) const {
  return gUtil().NuloATexto(Valor(Fila, columna));
}

// The gaps between the ranges are deliberate in the result: 204, 205, 209 and 210 give false.
bool EsCodigoFacturaCredito(long codigo) {
  return (codigo >= 201 && codigo <= 203) || (codigo >= 206 && codigo <= 208) ||
         (codigo >= 211 && codigo <= 213);
}

// For "|a|b|" the pieces are "", "a", "b" and "", and only "a" and "b" are kept. When no bar is
// left, find returns npos and min turns it into the end of the text; inicio then becomes size + 1
// and the loop stops. Because empty pieces are dropped, an index in the result need not be the
// element's position in the stored list.
std::vector<std::string> ElementosLista(std::string_view texto) {
  std::vector<std::string> r;
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    const size_t fin = std::min(texto.find('|', inicio), texto.size());
    std::string e = Recorta(std::string(texto.substr(inicio, fin - inicio)));
    if (!e.empty()) r.push_back(std::move(e));
    inicio = fin + 1;
  }
  return r;
}

Comprobante ComprobanteDeFila(const FilaDatos& f) {
  Comprobante c;
  c.Clave = ClaveComprobante::De(Txt(f, "TC"), Txt(f, "IDCOMPROBANTE"), Lng(f, "IDCOMPLEMENTO"));
  c.Id = Lng(f, "ID");
  c.Cuenta = Txt(f, "CUENTA");
  c.Nombre = Txt(f, "NOMBRE");
  c.Domicilio = Txt(f, "DOMICILIO");
  c.Localidad = Txt(f, "Localidad");
  c.IdProvincia = Txt(f, "IDPROVINCIA");
  c.DocumentoTipo = Txt(f, "DOCUMENTOTIPO");
  c.DocumentoNumero = Txt(f, "DOCUMENTONUMERO");
  c.CondicionIva = Txt(f, "CondicionIva");
  c.CondicionVenta = Txt(f, "IDCOND_CPRA_VTA");
  c.IdVendedor = Txt(f, "IdVendedor");
  c.IdDeposito = Txt(f, "IdDeposito");
  c.IdLista = Txt(f, "IdLista");
  c.Transporte = Txt(f, "TRANSPORTE");
  c.TransporteNombre = Txt(f, "TRANSPORTE_NOMBRE");
  c.TransporteDomicilio = Txt(f, "TRANSPORTE_DOMICILIO");
  c.Usuario = Txt(f, "USUARIO");
  c.UNegocio = Txt(f, "UNEGOCIO");
  c.Observaciones = Txt(f, "Observaciones");
  c.SucursalCuenta = Txt(f, "SucursalCuenta");
  c.Telefono = Txt(f, "TELEFONO");
  c.CodigoPostal = Txt(f, "CodigoPostal");
  c.ComprobanteAsociado = Txt(f, "NroComprobanteAsociado");
  c.ClasePrecio = Txt(f, "ClasePrecio");
  c.IdMotivo = Txt(f, "idmotivocpravta");
  c.FechaComprobante = Fch(f, "FECHA");
  c.FechaVencimiento = Fch(f, "FechaEstFin");
  c.FechaGrabacion = Fch(f, "FechaHora_Grabacion");
  c.Moneda = Txt(f, "Moneda");
  c.Cotizacion = Imp(f, "Cotizacion");
  // Tests Null alone, unlike Nulo, because Imp gives a zero rate for a Null column and the two
  // cases could not be told apart afterwards.
  c.CotizacionNula = Valor(f, "Cotizacion").IsNull();
  c.TcOrigen = Txt(f, "TCORIGEN");
  c.ComprobanteOrigen = Txt(f, "COMPROBANTEORIGEN");
  c.Importe = Imp(f, "IMPORTE");
  c.ImporteSinIva = Imp(f, "Importe_S_IVA");
  c.ImporteServicios = Imp(f, "ImporteServicios");
  c.ImporteInsumos = Imp(f, "ImporteInsumos");
  c.ImporteOtrosConceptos = Imp(f, "ImporteOtrosConceptos");
  c.NetoGravado = Imp(f, "NetoGravado");
  c.NetoNoGravado = Imp(f, "NetoNoGravado");
  c.ImpuestosInternos = Imp(f, "importeImpuestosInternos");
  c.RetGan = Imp(f, "RETGAN_Importe");
  c.RetIbr = Imp(f, "RETIBR_Importe");
  c.RetIva = Imp(f, "RETIVA_Importe");
  c.Iva[0] = {Imp(f, "AlicIva"), Imp(f, "ImporteIVA")};
  c.Iva[1] = {Imp(f, "AlicIva2"), Imp(f, "ImporteIVA2")};
  c.Iva[2] = {Imp(f, "AlicIva3"), Imp(f, "IMPIVA3")};
  c.IvaRecargo = {Imp(f, "AlicIvaRec"), Imp(f, "ImporteIVARec")};
  c.RetSuss = Imp(f, "RetSuss_Importe");
  c.Descuento = Imp(f, "ImpDescuento1");
  // The columns are numbered from 1 and the array from 0: PorcDescuento[0] holds PorcDescuento1.
  for (int i = 0; i < 4; ++i) c.PorcDescuento[i] = Dbl(f, "PorcDescuento" + std::to_string(i + 1));
  c.Anulada = Bit(f, "ANULADA");
  // Bit turns Null into false, so without this test a quotation never marked would read as one
  // marked not approved.
  if (!Nulo(f, "APROBADO")) c.Aprobado = Bit(f, "APROBADO");
  if (!Nulo(f, "IdReparto")) c.IdReparto = Lng(f, "IdReparto");
  c.ExentoIvaArticulos = Bit(f, "ExentoIvaArticulos");
  c.ExentoIvaServicios = Bit(f, "ExentoIvaServicios");
  c.ExentoIvaOtros = Bit(f, "ExentoIvaOtros");
  c.Anticipo = Bit(f, "Anticipo");
  c.Impreso = Bit(f, "Impreso");
  c.CodCpteAfip = Txt(f, "CodCpteAfip");
  // Both marks come from the numeric value of the code: 0 sets neither, 6 sets Electronico only,
  // 201 sets both. LeeElectronico may later set Electronico from a CAE, but FacturaCredito is
  // decided only here.
  const long codigo = static_cast<long>(gUtil().TextoALargo(c.CodCpteAfip));
  c.Electronico = codigo != 0;
  c.FacturaCredito = EsCodigoFacturaCredito(codigo);
  c.Fila = f;
  return c;
}

// ---- Row sources.

std::vector<FilaDatos> FilasDeRecordset(Recordset& rs) {
  // The rows are copies, so they stay usable after the recordset is closed. The recordset is left
  // open at its end, and closing it falls to the caller.
  std::vector<FilaDatos> r;
  if (rs.State() != ad::StateOpen) return r;
  // Column names are the same for every row, so they are fetched once before the loop.
  std::vector<std::string> nombres;
  for (long i = 0; i < rs.FieldCount(); ++i) nombres.push_back(rs(i).Name());
  for (; !rs.Eof(); rs.MoveNext()) {
    FilaDatos f;
    for (long i = 0; i < rs.FieldCount(); ++i)
      f.Agrega(nombres[static_cast<size_t>(i)], rs(i).Value());
    r.push_back(std::move(f));
  }
  return r;
}

// The returned function holds a reference to the connection, which must therefore outlive it and
// any LectorComprobantes built on it.
FuenteFilas FilasDeConexion(Connection& cnn) {
  return [&cnn](const std::string& sentencia) {
    Recordset rs;
    rs.Open(sentencia, cnn, ad::OpenForwardOnly, ad::LockReadOnly);
    auto r = FilasDeRecordset(rs);
    rs.Close();
    return r;
  };
}

FuenteFilas FilasDeSesion() {
  return [](const std::string& sentencia) {
    Recordset rs;
    gDB().AbrirRecordset(sentencia, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
    // If the open leaves the recordset closed, the state test in FilasDeRecordset makes this an
    // empty list.
    auto r = FilasDeRecordset(rs);
    gDB().CierraRecordset(rs);
    return r;
  };
}

// ---- The reader.

std::vector<Comprobante> LectorComprobantes::Lee(const std::string& sentencia,
                                                 unsigned partes) const {
  std::vector<Comprobante> r;
  for (const FilaDatos& f : filas_(sentencia)) {
    Comprobante c = ComprobanteDeFila(f);
    if (partes & Electronico) LeeElectronico(c);
    if (partes & Lineas) LeeLineas(c);
    r.push_back(std::move(c));
  }
  return r;
}

std::optional<Comprobante> LectorComprobantes::LeeUno(const std::string& sentencia,
                                                      unsigned partes) const {
  // The source still reads every row of the statement, so a wide condition costs its full size
  // even though only the first row is mapped.
  const auto filas = filas_(sentencia);
  if (filas.empty()) return std::nullopt;
  Comprobante c = ComprobanteDeFila(filas.front());
  if (partes & Electronico) LeeElectronico(c);
  if (partes & Lineas) LeeLineas(c);
  return c;
}

std::optional<Comprobante> LectorComprobantes::Busca(std::string_view tc,
                                                     std::string_view idComprobante,
                                                     long complemento, unsigned partes) const {
  std::string sql = "SELECT * FROM V_MV_CPTE WHERE TC = " + Q(Recorta(std::string(tc))) +
                    " AND IDCOMPROBANTE = " + Q(Recorta(std::string(idComprobante)));
  // With a negative complement the condition is left out, and LeeUno takes whichever matching row
  // comes first. The lines are still read for that row's own complement, since they use the mapped
  // key.
  if (complemento >= 0) sql += " AND IDCOMPLEMENTO = " + std::to_string(complemento);
  return LeeUno(sql, partes);
}

// The complement takes no part in this lookup. Without a row the voucher stays as it was, and
// Electronico is only ever raised here, never cleared.
void LectorComprobantes::LeeElectronico(Comprobante& c) const {
  const auto filas =
      filas_("SELECT CAE, VtoCAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = " + Q(c.Clave.TC) +
             " AND IDCOMPROBANTE = " + Q(c.Clave.IdComprobante()));
  if (filas.empty()) return;
  c.CAE = Txt(filas.front(), "CAE");
  c.VencimientoCAE = Txt(filas.front(), "VtoCAE");
  if (!c.CAE.empty()) c.Electronico = true;
}

void LectorComprobantes::LeeLineas(Comprobante& c) const { LeeLineas(c, SeleccionLineas{}); }

void LectorComprobantes::LeeLineas(Comprobante& c, const SeleccionLineas& s) const {
  // A given Donde replaces the key condition whole and serves all three line tables, so its
  // columns must exist in each. It has to begin with " WHERE", because the further conditions are
  // joined on directly and the last one starts with " AND".
  const std::string donde = s.Donde.empty() ? CondicionLineas(c.Clave) : s.Donde;
  const std::string& pre = s.Prefijo;
  // Each list is emptied before it is filled, so reading the same voucher again replaces its lines
  // instead of doubling them.
  c.Servicios.clear();
  for (const FilaDatos& f : filas_("SELECT * FROM " + pre + "MV_CPTETAREAS" + donde +
                                   s.CondicionTareas + " ORDER BY ID")) {
    LineaServicioComprobante l;
    l.Secuencia = static_cast<int>(Lng(f, "Secuencia"));
    l.IdTarea = Txt(f, "IdTarea");
    l.Descripcion = Txt(f, "Descripcion");
    l.DescripcionAdicional = Txt(f, "DescripcionAdicional");
    l.Horas = Dbl(f, "Horas");
    l.ValorHora = Imp(f, "ValorHora");
    l.ValorHoraSinIva = Imp(f, "ValorHora_S_IVA");
    l.Total = Imp(f, "Total");
    l.AlicIva = Imp(f, "AlicIVA");
    l.Exento = Bit(f, "Exento");
    l.Fila = f;
    c.Servicios.push_back(std::move(l));
  }
  c.Articulos.clear();
  // OrdenInsumos is the whole ORDER BY clause; an empty one leaves the order to the database,
  // while the other two grids keep ID order.
  for (const FilaDatos& f : filas_("SELECT * FROM " + pre + "MV_CPTEINSUMOS" + donde +
                                   s.CondicionInsumos + s.OrdenInsumos)) {
    LineaArticuloComprobante l;
    l.Secuencia = static_cast<int>(Lng(f, "Secuencia"));
    l.IdArticulo = Txt(f, "IdArticulo");
    l.Descripcion = Txt(f, "Descripcion");
    l.IdUnidad = Txt(f, "IdUnidad");
    l.IdDeposito = Txt(f, "IdDeposito");
    l.IdLista = Txt(f, "IdLista");
    l.Cantidad = Dbl(f, "Cantidad");
    l.CantidadUD = Dbl(f, "CantidadUD");
    // The column Importe of an article line is the unit price, hence Precio; the line's amount is
    // in Total.
    l.Precio = Imp(f, "Importe");
    l.PrecioSinIva = Imp(f, "Importe_S_IVA");
    l.Impuestos = Imp(f, "Impuestos");
    l.Total = Imp(f, "Total");
    l.TotalFinal = Imp(f, "TotalFinal");
    l.ImporteDto = Imp(f, "ImporteDto");
    l.PorcDto = Dbl(f, "PorcDto");
    l.AlicIva = Imp(f, "AlicIVA");
    l.AlicIvaRec = Imp(f, "AlicIVARec");
    l.Exento = Bit(f, "Exento");
    // The stored text is kept untrimmed; ElementosLista trims each element for the split lists.
    l.NroLote = gUtil().NuloATexto(Valor(f, "Nro_Lote"));
    l.NroSerie = gUtil().NuloATexto(Valor(f, "Nro_Serie"));
    l.Lotes = ElementosLista(l.NroLote);
    l.Series = ElementosLista(l.NroSerie);
    l.Id = Lng(f, "ID");
    l.TC = Txt(f, "TC");
    l.IdUnidadBase = Txt(f, "IdUnidadBase");
    l.IdOrigen = Txt(f, "IdOrigen");
    l.ControladoPor = Txt(f, "ControladoPor");
    l.UdPr = Txt(f, "UD_PR");
    l.CodigoArtProveedor = Txt(f, "CodigoArtProveedor");
    l.Costo = Imp(f, "Costo");
    l.Itc = Imp(f, "ITC");
    l.ImporteUd = Imp(f, "IMPORTE_UD");
    l.Espesor = Dbl(f, "Espesor");
    l.Ancho = Dbl(f, "Ancho");
    // These three stay unset when Null, since Dbl alone would give 0 and hide the difference from
    // a stored zero.
    if (!Nulo(f, "Cantidadpreparada")) l.CantidadPreparada = Dbl(f, "Cantidadpreparada");
    if (!Nulo(f, "CANTIDADAFACTURAR")) l.CantidadAFacturar = Dbl(f, "CANTIDADAFACTURAR");
    if (!Nulo(f, "CANTIDADAFACTURARUD")) l.CantidadAFacturarUD = Dbl(f, "CANTIDADAFACTURARUD");
    l.SustitutoDe = Txt(f, "SUSTITUTO_DE");
    l.Pallets = Lng(f, "PALLETS");
    l.Recepcion = Lng(f, "Recepcion");
    l.Fila = f;
    c.Articulos.push_back(std::move(l));
  }
  c.OtrosConceptos.clear();
  // The table is filtered by type so that rows of another TIPO_OBS do not enter as concepts with
  // an amount.
  for (const FilaDatos& f : filas_("SELECT * FROM " + pre + "MV_CPTE_OBSERV" + donde +
                                   " AND TIPO_OBS = 'OC' ORDER BY ID")) {
    LineaOtroConceptoComprobante l;
    l.Descripcion = Txt(f, "Observacion");
    l.Importe = Imp(f, "Importe");
    l.ImporteSinIva = Imp(f, "Importe_S_IVA");
    l.Fila = f;
    c.OtrosConceptos.push_back(std::move(l));
  }
}
