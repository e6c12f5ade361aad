// clsTotales: one voucher's totals and the arithmetic behind them.
//
// The sales form holds one instance per voucher. The class prices an article
// line by price list, price class and currency (ImporteLista), totals each
// line of the three detail grids with VAT in or out by voucher letter
// (TotalizaLinea*), totals the whole voucher with three VAT rates, surcharge
// VAT, internal taxes, fuel tax, perceptions and discounts (Totalizar), and
// exchanges the totals with the totals and payment screen, which it owns.
//
// Money is TipoImporte throughout. Where a rule multiplies or divides an
// amount by a rate, a quantity or minutes, the work is done in double and the
// result turned back into an amount half to even (TipoImporte::FromDouble);
// the product of two amounts is exact and rounded to four decimals.
//
// Lines: the services (MSFlexGrid1), articles (MSFlexGrid2) and other-concepts
// (MSFlexGrid3) lines come as tables of cells (platform/tabla_celdas.h): the
// screen's grids as they are, or the plain voucher lines of
// voucher/lineas_comprobante.h; the columns are those of
// voucher/columnas_grilla.h. Row 0 holds the titles, lines are rows 1 to
// Rows - 1, every cell is text. Amounts are read with ClsUtiles::TextoAMoneda,
// rates and quantities with TextoADoble.
//
// What the class reads from outside comes in through AjustesTotales (the
// settings and session values, fixed at creation) and ServiciosTotales (the
// database reader and the few services of other folders). Errors of a routine
// go to the utility library's error box with the routine's name; the
// operator's answer retries the step (4), goes on (5) or leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/memoria_filas.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "voucher/ajustes_totales.h"
#include "voucher/fila_datos.h"
#include "voucher/pantalla_totales.h"

class Pasos;
class TablaCeldas;

// Services of other folders that the class calls. Each defaults to the
// session's own: the main database and the server's time, the look-ups'
// article resolution and exchange rates, and the please-wait notice; a
// caller (a test, a program without a session) may put others in.
struct ServiciosTotales {
  // First row of a statement (SQL Server text), nothing when none.
  LectorFilas LeeFila;
  // The server's date and time as text ("dd/mm/yyyy hh:nn:ss").
  std::function<std::string()> FechaHoraServidor;
  // The article master row (V_MA_ARTICULOS, with UDBASE) of a code as typed:
  // any code the look-ups understand (quantity prefix, bar codes, scale
  // labels); the code may come back rewritten. Nothing when no article
  // answers. Default: ModGlobalConsultas::BuscaArticuloCodigo on gDB.
  std::function<std::optional<FilaDatos>(std::string& codigo)> BuscaArticuloCodigo;
  // The exchange rate of a currency on a day (0 when the stored rate is
  // Null); nothing when the rates could not be read, which is a failure and
  // never a rate. Default: ModGlobalConsultas::ObtieneCotizacionMoneda.
  std::function<std::optional<TipoImporte>(std::string& moneda, std::string& fecha)>
      ObtieneCotizacionMoneda;
  // Closes the please-wait notice before a message. Default: nothing (a
  // screen that shows the notice puts its closing here, see
  // FijaServiciosPorDefecto).
  std::function<void()> CartelCerrar;
  // Lets the event loop run once (the services pass calls it before each row).
  std::function<void()> DoEvents;
};

class clsTotales {
 public:
  // Reads the settings and session values through the session
  // (AjustesDeSesion) and the database through gDB.
  clsTotales();
  explicit clsTotales(AjustesTotales ajustes, ServiciosTotales servicios = {});
  ~clsTotales();
  clsTotales(const clsTotales&) = delete;
  clsTotales& operator=(const clsTotales&) = delete;

  // ---- Public variables (the totals of one voucher and the screen's answers).
  std::string apTC, apCpte, pTC;
  TipoImporte mTotalCobrarComanda;
  double mDescuento = 0, mDescuento1 = 0, mDescuento2 = 0, mDescuento3 = 0;
  // The discounts are the voucher's own (a credit note's, from its invoice):
  // the totals screen shows them and does not let them be typed.
  bool mDescuentosFijos = false;
  // What is left to credit of the invoice a credit note names, when the note
  // returns the invoice's last goods: its total and its VAT per rate. Each
  // note rounds its own lines, so the last one takes what the earlier notes
  // left and the invoice closes to nothing: the totals screen gives the note
  // the VAT of each of its rates, and its net the rest of the total, after
  // the general discount, when they differ from its own figures by rounding
  // only. Nothing: the note's own figures stand.
  struct RestoFactura {
    TipoImporte total;
    double tasa[3] = {0, 0, 0};
    TipoImporte iva[3];
    // What the earlier notes left of the invoice's perceptions: the note
    // that closes it credits them, so the cents the notes' perceptions
    // rounded stay in the perceptions, never in its net.
    TipoImporte percepcionIva, percepcionIb;
    TipoImporte tope;  // the largest difference taken as rounding
  };
  std::optional<RestoFactura> mRestoFactura;
  // A credit note that names its invoice charges back the perceptions its
  // invoice charged, as the invoice charged them: `iva` and `ib` say which
  // it charged (the code's minimum was the invoice's test, never the
  // note's), and `variasTasas` whether the invoice's goods were of several
  // VAT rates, which settles, under final prices, whether the perceptions
  // were inside the price or on top of it, whatever rates the note's own
  // goods are of. Nothing: the voucher's own goods settle both.
  struct PercepcionesFactura {
    bool iva = false, ib = false;
    bool variasTasas = false;
  };
  std::optional<PercepcionesFactura> mPercepcionesFactura;
  TipoImporte mImporteFCAnticipo;
  TipoImporte mImporteDescuento, mImporteDescuento1, mImporteDescuento2, mImporteDescuento3;
  TipoImporte mNetoNOGravadoInsumos;
  bool mNoTrasladarDtoACosto = false;
  TipoImporte mSubtotal;
  std::string mAlicIVA, mAlicIVARec, mAlicIVA2, mAlicIVA3;
  TipoImporte mImporteIVA, mImporteIVARec, mImporteIVA2, mImporteIVA3;
  TipoImporte mImporteNetoDelIVA, mImporteNetoDelIVA1, mImporteNetoDelIVA2, mImporteNetoDelIVA3;
  TipoImporte mNetoGravado1CDto, mNetoGravado2CDto, mNetoGravado3CDto;
  TipoImporte mImporteIVAInsumos, mImporteIVAOtros;
  std::string mCtaPercepcionesOTRAS;
  TipoImporte mPercepcionIVA, mPercepcionOTRAS, mPercepcionIBrutos, mPercepcionGanancias;
  TipoImporte mRetencionGanancias;
  TipoImporte mImpuestoInterno, mImpuestoITC;
  TipoImporte mNetoGravado, mNetoNoGravado, mTotal;
  TipoImporte mServiciosSinIVA, mRepuestosSinIVA, mOtrosSinIVA;
  TipoImporte mTotalM3, mTotalBL, mTotalKG;
  bool Aceptar = false;
  bool NoCalculaDescuentos = false;
  // The totals screen owned by the class (created on first use).
  std::shared_ptr<PantallaTotales> FrmMvVTotales;
  bool mNoMostrarMediosDePago = false;
  bool mEsProveedores = false;
  bool mEsModificacion = false;
  bool mEsFacturaContado = false;
  bool PEnControladorFiscal = false;
  TipoImporte mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalDescuentos;
  TipoImporte mTotalRetGan, mTotalRetIB, mTotalRetIVA, mTotalRetOTRAS;
  TipoImporte mTotalAnticipo;
  bool mTienePagos = false;
  bool mImprimirRecibo = false;
  TipoImporte mPorcentajeRetGan, mPorcentajeRetIB, mPorcentajeRetIVA;
  double MPorcRecargo = 0;
  double MPorcMDescuento1 = 0, MPorcMDescuento2 = 0, MPorcMDescuento3 = 0, MPorcMDescuento4 = 0,
         MPorcMDescuento5 = 0;
  TipoImporte MImpMDescuento1, MImpMDescuento2, MImpMDescuento3, MImpMDescuento4, MImpMDescuento5;
  bool mOcultarTotales = false;
  double gAlicIVA = 0;
  double gAlicIvaRec = 0;
  bool gDevolucionProveedor = false;
  std::string MpNombreEfectivo, MpNombreTarjeta;
  TipoImporte mCotizacion;
  std::string mProveedor, mTc, mSucursal, mNumero, mLetra;

  // ---- Wiring.
  // Makes the totals screen when the class needs one; without a factory a
  // PantallaTotalesSinVentana holds the record, but a total that has to be
  // shown to the operator is then an error of the routine, never a silent
  // "not accepted".
  FabricaPantallaTotales FabricaPantalla;
  // The sales form's other-concepts lines (EliminaRecargoTjt works on them).
  TablaCeldas* GrillaOtrosConceptos = nullptr;
  ServiciosTotales& Servicios() { return servicios_; }
  const AjustesTotales& Ajustes() const { return ajustes_; }
  // The factory new objects take when none is given (the program installs
  // the payment screen's).
  static void FijaFabricaPantallaPorDefecto(FabricaPantallaTotales fabrica);
  // Services that new objects take where their own are not given (the
  // program installs the please-wait notice's closing).
  static void FijaServiciosPorDefecto(ServiciosTotales servicios);

  // ---- Small operations.
  void Inicializa();
  TipoImporte ObtieneImporte(TablaCeldas* MSFlexGrid1, TablaCeldas* MSFlexGrid2,
                             TablaCeldas* MSFlexGrid3, const std::string& CondivaCliente,
                             const std::string& letra, const std::string& IDPercIB,
                             const std::string& IdPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                             bool ExIvaOtros);
  double ImporteIVA(TipoImporte Importe, double TasaIVA) const;
  TipoImporte ImporteProporcionalPercep(TablaCeldas* MSFlexGrid1, TablaCeldas* MSFlexGrid2,
                                        TablaCeldas* MSFlexGrid3) const;
  TipoImporte ImporteIVAREC(TipoImporte Importe, TipoImporte AlicuotaIREC);
  void EliminaRecargoTjt();

  // Voucher totalling: the three passes, perceptions and final prices, then
  // only-total mode, card re-total mode or the totals screen. The outcome is
  // left in the public variables (mTotal, Aceptar and the accepted totals).
  void Totalizar(TablaCeldas* MSFlexGrid1, TablaCeldas* MSFlexGrid2, TablaCeldas* MSFlexGrid3,
                 const std::string& CondivaCliente, const std::string& letra, bool ExIvaServicios,
                 bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales,
                 const std::string& Proveedor, const std::string& CondicionCpra, bool SoloTotalizar,
                 const std::string& IDPercIB, const std::string& IdPercIVA, bool& Totalmanual,
                 const std::string& TcCtrol, const std::string& sucursal, bool TotalizaTarjeta);

  // Line totals of one line of each detail grid.
  void TotalizaLineaTareas(TablaCeldas& MSFlexGrid1, int Linea, const std::string& letra,
                           const std::string& IDTAREA, bool TotalFinal,
                           bool EsExentoDeIvaServicios);
  void TotalizaLineaArticulos(TablaCeldas& MSFlexGrid2, int Linea, std::string& letra,
                              const std::string& IdArticulo, bool TotalFinal,
                              const Variant& Compras, bool EsExentoDeIvaArticulos, bool Redondear);
  void TotalizaLineaOtrosConceptos(TablaCeldas& MSFlexGrid3, int Linea, const std::string& letra,
                                   bool TotalFinal, const Variant& Compras, bool ExentoIva);

  TipoImporte ImporteSinIvaSegunLetra(TipoImporte Importe, std::string& letra, bool Exento,
                                      bool ClienteExento, double Alic);
  TipoImporte ImporteConIvaSegunLetra(TipoImporte Importe, const std::string& letra, bool Exento,
                                      bool ClienteExentoIVA, double Alic) const;

  // Unit price of an article by price list and price class (see the .cpp).
  // A failure goes to the "ImporteLista" error box; leaving after an
  // exchange rate that could not be read returns 0.
  TipoImporte ImporteLista(const std::string& IdLista, int16_t& ClasePR, std::string& CodArticulo,
                           bool& TieneIVA, TipoImporte& PrecioConIVA, const std::string& TipoLista,
                           double TasaIVA, std::string& FechaCPte, double MPorcRecargo_,
                           const std::string& MonedaCpte, std::string& CodArtPro,
                           TipoImporte& Precio_Lista, bool esproveedores, TablaCeldas* MsFlexGrid,
                           bool SinMensajeError, double CantidadOferta);

  // An amount in a currency turned into local currency with a day's rate.
  TipoImporte ImporteMoneda(TipoImporte Importe, bool& lHayError, const std::string& Moneda,
                            TipoImporte& Cotizacion, int32_t& IdCotizacion, std::string& fecha);

  TipoImporte ImporteConIva(TipoImporte Importe, double Alic) const;
  TipoImporte ImporteSinAlicIva(TipoImporte Importe, double Alic) const;
  TipoImporte ImportePorcentajeDto(TipoImporte Importe, double PorcDto) const;
  TipoImporte ImporteMenosPorcDto(TipoImporte Importe, double PorcDto) const;

  // The amount formatting of the settings (decimals -1 = configured).
  std::string FmtMoneda(const std::string& importe, int decimales, bool miles = false) const;
  // `importe` rounded as FmtMoneda with those decimals shows it.
  TipoImporte Redondea(TipoImporte importe, int decimales) const;

  // Final prices as the class uses them (the setting overridden by the
  // program's role).
  bool PreciosFinales() const { return mPreciosFinales; }
  // The voucher's currency ("1", empty or "0" the local one): a line in
  // another currency whose net to the cent would not give its amount at
  // the price shown takes that price less its VAT, at four decimals.
  void MonedaDelComprobante(const std::string& codigo);

 private:
  // The general discount read back from the screen made what the rates'
  // nets, each to the cent, took off the subtotals (a cent of rounding).
  void DescuentoDeLosNetos();
  // The card-surcharge account as the setting reads now, not trimmed;
  // "43101" when it is blank.
  std::string CuentaRecargo() const;
  // The stand-in made for want of a factory, while the class holds it.
  std::weak_ptr<PantallaTotales> pantallaProvisional_;
  struct Acumulados;
  // What one articles line adds to each running total, in the order the
  // pass adds them (a line whose working out failed halfway holds what it
  // added up to there, and nothing after).
  struct LineaArticulos {
    bool linea = false;  // the row has an article code
    TipoImporte m3, bultos, kg, iva, ivaRec, redondeo, parcial, interno, itc, ivaInsumos;
    TipoImporte noGravado, netoGravado, gravado;
    bool alicuota = false;  // the line's VAT and net go to the slot of `tasa`
    double tasa = 0;
    TipoImporte ivaAlicuota, netoAlicuota;
  };
  // What besides its cells an articles line's amounts depend on.
  struct ReglasArticulos {
    bool exentoTodo = false, letraB = false, tcSinAjuste = false, ivaRecargo = false;
    bool preciosFinales = false, preciosFinalesNeto = false;
    double alicIVA = 0, alicIvaRec = 0;
    bool operator==(const ReglasArticulos&) const = default;
  };
  void CargaAlicuotasIVA();
  PantallaTotales& Pantalla();
  // The passes run their rows as steps of Totalizar's error block.
  void PasadaServicios(TablaCeldas& g, bool exento, Acumulados& a, Pasos& p);
  void PasadaArticulos(TablaCeldas& g, const std::string& letra, bool exento, Acumulados& a,
                       Pasos& p);
  // What one articles line adds to the totals, worked out under `r`; the
  // sums are the line's, none of the voucher's is touched.
  void CalculaLineaArticulos(const TablaCeldas& g, int i, const ReglasArticulos& r,
                             LineaArticulos& l);
  void SumaLineaArticulos(const LineaArticulos& l, Acumulados& a);
  void PasadaOtrosConceptos(TablaCeldas& g, bool exento, Acumulados& a, Pasos& p);
  // Card re-total: the open screen's figures (`abierto`) plus the surcharge
  // lines the passes found, into the record `r`.
  void RecargoSobreLoDescontado(RegistroTotales& r, const RegistroTotales& abierto,
                                const Acumulados& a);
  // Under final prices with the perceptions inside them, the perceptions,
  // net and VAT of that record worked again out of the whole price, the
  // surcharge in it.
  void PercepcionesConRecargo(RegistroTotales& r, const RegistroTotales& abierto,
                              const Acumulados& a);
  void Percepciones(Acumulados& a, const std::string& IDPercIB, const std::string& IdPercIVA,
                    const std::string& sucursal);
  std::optional<FilaDatos> LeeFila(const std::string& sentencia) const;

  AjustesTotales ajustes_;
  ServiciosTotales servicios_;
  // Every pass totals every line, one line having changed since the last:
  // what each articles line adds is kept while its cells and the rules it
  // was worked out under stay (see PasadaArticulos).
  MemoriaFilas<LineaArticulos> memoriaArticulos_;
  ReglasArticulos reglasMemoria_;
  int16_t mClasePrecioOferta = 0;
  bool mUsaMultiplesDescuentosCompras = false;
  bool mClase2ConIVA = false;
  bool mPreciosFinales = false;
  bool mPreciosFinalesPerc = false;
  bool mPreciosFinalesNeto = false;
  bool mMaestroArticuloConIVA = false;
  bool mCompraSoloLoDeLista = false;
  bool mCompraImporteListaBruto = false;
  bool enOtraMoneda_ = false;
};
