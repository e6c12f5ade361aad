// The columns of the three detail grids of a voucher: the services (tasks)
// grid, the articles grid and the other-concepts grid.
//
// Every module that reads or writes a voucher line (line entry, field
// validation, totals, the save, the stock writers, printing, loading a stored
// voucher) addresses the line's data by these fixed column numbers, visible
// and hidden alike; the screen lays its grids out with the same numbers. A
// name is the column of the stored voucher line the save fills from the cell
// where there is one, else the column's title or content. Flags written as
// text are "-1" (yes) and "0" (no). Row 0 of a grid holds the titles; lines
// are rows 1 and up (platform/tabla_celdas.h).
#pragma once

// Services grid (MSFlexGrid1): 24 columns.
namespace ColServicios {
inline constexpr int IdTarea = 0;           // task code
inline constexpr int Descripcion = 1;       // task description
inline constexpr int HorasEstimadas = 2;    // time "h:mm": the line's quantity
inline constexpr int ValorHora = 3;         // hourly rate shown (with VAT by letter)
inline constexpr int Total = 4;             // line total
inline constexpr int Exento = 5;            // "1" when the task is exempt from VAT
inline constexpr int ImporteSinIVA = 6;     // hourly rate without VAT
inline constexpr int ObservAdic = 7;        // additional remark of the line
inline constexpr int FechaInicio = 8;       // planned start date
inline constexpr int FechaFin = 9;          // planned end date
inline constexpr int IdTecnico = 10;        // technician
inline constexpr int CodigoOriginal = 11;   // source task code
inline constexpr int FechaRealInicio = 12;  // actual start date
inline constexpr int FechaRealFin = 13;     // actual end date
inline constexpr int CuentaContable = 14;   // ledger account
inline constexpr int Prioridad = 15;
inline constexpr int Usuario = 16;
inline constexpr int FhPresentacion = 17;  // presentation date
inline constexpr int FhEmision = 18;       // issue date
inline constexpr int NroExp = 19;          // file number
inline constexpr int FhEntrega = 20;       // delivery date
inline constexpr int Libre21 = 21;         // not laid out
inline constexpr int Libre22 = 22;         // not laid out
inline constexpr int TasaIVA = 23;         // VAT rate of the line (0: the general rate)
inline constexpr int NumeroColumnas = 24;
}  // namespace ColServicios

// Articles grid (MSFlexGrid2): 102 columns.
namespace ColArticulos {
inline constexpr int IdArticulo = 0;  // article code; an empty code is no line
inline constexpr int Descripcion = 1;
inline constexpr int IdLista = 2;     // the line's own price list
inline constexpr int Espesor = 3;     // thickness (timber)
inline constexpr int Ancho = 4;       // width (timber)
inline constexpr int IdUnidad = 5;    // the line's unit
inline constexpr int IdDeposito = 6;  // the line's deposit
inline constexpr int Cantidad = 7;
// The unit coefficient ("1" when the article is taken); the length in timber mode.
inline constexpr int CantidadUD = 8;
inline constexpr int IdUnidadBase = 9;     // equivalent unit
inline constexpr int CantidadEquiv = 10;   // quantity in the equivalent (price) unit
inline constexpr int PorcDto = 11;         // discount percentage of the line
inline constexpr int UD_PR = 12;           // price unit (timber)
inline constexpr int IMPORTE_UD = 13;      // amount per price unit (timber)
inline constexpr int Importe = 14;         // unit price shown
inline constexpr int Total = 15;           // line amount after discount
inline constexpr int Exento = 16;          // flag: exempt from VAT
inline constexpr int Importe_S_IVA = 17;   // unit price without VAT
inline constexpr int TotalMostrado = 18;   // line total with taxes shown ("TOTAL")
inline constexpr int PideSerie = 19;       // flag: tracked by series
inline constexpr int PideLote = 20;        // flag: tracked by lot ("1" also counts)
inline constexpr int NroLote = 21;         // lot list "|a|b|"
inline constexpr int NroSerie = 22;        // series list, or the quantities of the lots
inline constexpr int CantidadOrigen = 23;  // quantity of the origin voucher still to apply
inline constexpr int TipoArticulo = 24;
inline constexpr int RubroArticulo = 25;
inline constexpr int ListaConIVA = 26;      // flag: the list price includes VAT
inline constexpr int PrecioConIVA = 27;     // unit price with VAT
inline constexpr int CantidadInsumo = 28;   // input quantity
inline constexpr int ImporteDto = 29;       // discount amount of the line
inline constexpr int TipoCoeficiente = 30;  // equivalence operator "*" or "/"
inline constexpr int StockDisponible = 31;
inline constexpr int StockMinimo = 32;
inline constexpr int AlicIVA = 33;             // VAT rate of the line (0: the general rate)
inline constexpr int CpteOrigen = 34;          // origin voucher
inline constexpr int IdCpteOrigen = 35;        // key of the origin voucher
inline constexpr int IdOrigen = 36;            // origin lot ("Lote_Origen")
inline constexpr int LoteAduana = 37;          // customs lot
inline constexpr int Costo = 38;               // unit cost, in the line's currency rate
inline constexpr int CuentaContable = 39;      // ledger account of the article
inline constexpr int Impuestos = 40;           // internal taxes per unit
inline constexpr int UnidadBaseArticulo = 41;  // the article's base unit, else its unit
// The storage positions an outgoing line takes its goods from, as the lot
// and position dialog gives them: '|A-01*3|B-02*2|' (position, "*", the
// quantity taken there; an empty position is the deposit's balance held
// without one), their lots by position in NroLote. The stock writer leaves
// one stock row per position.
inline constexpr int Posiciones = 42;
inline constexpr int Auxiliar43 = 43;
inline constexpr int Auxiliar44 = 44;
inline constexpr int AlicIVARec = 45;  // VAT surcharge rate
inline constexpr int Perecedero = 46;  // flag: perishable article
// Three line discount percentages of a purchase line, applied in cascade.
inline constexpr int DtoLinea1 = 47;
inline constexpr int DtoLinea2 = 48;
inline constexpr int DtoLinea3 = 49;
// The supplier's discounts and surcharges written by the purchase pricing.
inline constexpr int Dto4 = 50;
inline constexpr int Dto5 = 51;
inline constexpr int Dto6 = 52;
inline constexpr int Dto7 = 53;
inline constexpr int Dto8 = 54;
inline constexpr int Dto9 = 55;
inline constexpr int Rec1 = 56;
inline constexpr int Rec2 = 57;
inline constexpr int Rec3 = 58;
inline constexpr int DescripcionTipo = 59;  // description of the article's type
inline constexpr int Presentacion = 60;
inline constexpr int UsaTalle = 61;   // flag: tracked by size
inline constexpr int VolumenM3 = 62;  // volume of the line, summed by the totals
inline constexpr int Bultos = 63;     // packages ("Bl/Pq"), summed by the totals
inline constexpr int PesoKG = 64;     // weight of the line, summed by the totals
// "1": the unit price is a scale label's amount over the weight it was
// weighed at, kept to four decimals so that weight at that price is the
// label's amount; any other price is rounded to the money's decimals.
inline constexpr int PrecioDeEtiqueta = 65;
inline constexpr int Auxiliar66 = 66;
inline constexpr int UnidadAnterior = 67;     // the unit the price was last expressed in
inline constexpr int InsumosPorcentaje = 68;  // inputs by percentage
inline constexpr int Auxiliar69 = 69;
inline constexpr int Auxiliar70 = 70;
inline constexpr int PuntoPedido = 71;      // re-order point of the article
inline constexpr int PuntoMaximo = 72;      // maximum stock of the article
inline constexpr int DepositoInicial = 73;  // the line's deposit when the article was taken
inline constexpr int CantidadStock = 74;    // the quantity the stock movements use
inline constexpr int Auxiliar75 = 75;
inline constexpr int Pesable = 76;  // flag: weighable article
inline constexpr int CodigoBarra = 77;
inline constexpr int PrecioOld = 78;  // previous price
inline constexpr int Auxiliar79 = 79;
inline constexpr int IdInsert = 80;    // insertion key of the stock rows (IDINSERT)
inline constexpr int IdCompulsa = 81;  // check key of the stock rows (IDCOMPULSA)
inline constexpr int IdFamilia = 82;
inline constexpr int PideMedidas = 83;  // the line asks for measures
inline constexpr int LargoAnt = 84;     // the length before the last length edit
inline constexpr int Oferta = 85;       // offer marker of the stock rows
inline constexpr int MotivoStock = 86;
// Who controlled the line (ControladoPor of the stock rows); in timber mode
// the linear or square measure of the line ("ML/M2").
inline constexpr int ControladoPor = 87;
inline constexpr int EnComodato = 88;     // "1" in loan or loan-return mode
inline constexpr int MKBaseFamilia = 89;  // family mark-up base
inline constexpr int CodError = 90;       // "00" when the quantity exceeds the stock
inline constexpr int Moneda = 91;         // currency of the article
inline constexpr int Cotizacion = 92;     // exchange rate of that currency ("1")
inline constexpr int ITC = 93;            // fuel transfer tax per unit
inline constexpr int PideEquivalencia = 94;
inline constexpr int SecuenciaOrigen = 95;  // line number in the origin voucher
inline constexpr int RedondeoLinea = 96;    // rounding of the line, summed by the totals
inline constexpr int CodProveedor = 97;     // supplier's code
inline constexpr int ColorDefault = 98;
inline constexpr int SexoDefault = 99;
inline constexpr int Auxiliar100 = 100;
inline constexpr int CodigoPercepcion = 101;
inline constexpr int NumeroColumnas = 102;
}  // namespace ColArticulos

// Other-concepts grid (MSFlexGrid3): 7 columns.
namespace ColOtrosConceptos {
inline constexpr int Detalle = 0;        // description of the concept
inline constexpr int ImporteSinIva = 1;  // amount without VAT
inline constexpr int Importe = 2;        // amount with VAT
inline constexpr int Cuenta = 3;         // account code of the concept
inline constexpr int IdTipoBono = 4;     // kind of a bond or mutual-aid item ("Mutual")
inline constexpr int IdBono = 5;         // number of that item
inline constexpr int Exento = 6;         // "-1" when the concept is exempt from VAT
inline constexpr int NumeroColumnas = 7;
}  // namespace ColOtrosConceptos
