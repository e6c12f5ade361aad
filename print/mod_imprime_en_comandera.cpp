// Kitchen tickets on a serial ticket printer.
#include "print/mod_imprime_en_comandera.h"

#include <cctype>
#include <cmath>

#include "data/db_dll.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/puerto_serie.h"
#include "platform/regional.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "print/preparacion_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// Builds a ticket as a list of strings and sends them to a serial port, one write per string.
// ImprimeEnComandera looks up the printer's record, opens its port, reads the voucher and its
// article lines, and hands them to ArmaTicket, which does no input or output. Database reads and
// port writes run as steps of Pasos; an abort there leaves the ticket unprinted or cut short, but
// the port is still closed. The control strings stay in force until the next one, so the order in
// which ArmaTicket adds them decides how later lines look.
const std::string kEncabezado("\x1B\x21\x20\x0D\x1B\x61\x01", 7);
// The explicit length is needed because the zero byte inside would end a string built from the
// literal alone.
const std::string kNormalCentro("\x1B\x21\x00\x0D\x1B\x61\x01", 7);
const std::string kNormalDerecha("\x1B\x21\x00\x0D\x1B\x61\x02", 7);
const std::string kNormalIzquierda("\x1B\x21\x00\x0D\x1B\x61\x00", 7);
const std::string kTotalDerecha("\x1B\x21\x20\x0D\x1B\x61\x02", 7);
const std::string kCorte("\x1D\x56\x00", 3);

bool EsS(const std::string& campo) { return IgualesSinCaso(Recorta(campo), "S"); }

// Characters `desde` (from 1) to `hasta` of a text, counted in characters.
std::string Tramo(const std::string& texto, size_t desde, size_t hasta) {
  // Both pieces are prefixes of the same text, so dropping the bytes of the shorter one leaves
  // whole characters: 28 to 54 is the first 54 characters less the first 27. A text that ends
  // before `desde` gives an empty string. `desde` must be at least 1, as 0 would wrap around.
  const std::string cabeza = Utf8Izquierda(texto, hasta);
  const std::string antes = Utf8Izquierda(texto, desde - 1);
  return cabeza.substr(antes.size());
}

// Text padded on the left to `ancho` characters; a longer text is kept whole.
std::string Derecha(const std::string& texto, size_t ancho) {
  // Counting characters rather than bytes keeps accented text aligned; the comparison also keeps
  // `ancho - n` from wrapping below zero.
  const size_t n = Utf8Largo(texto);
  return n >= ancho ? texto : std::string(ancho - n, ' ') + texto;
}

// A number read from a stored value; Null and texts that are not numbers count as 0.
double Numero(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  return gUtil().TextoADoble(v.ComoTexto());
}

// Whether the article's places hold a letter, in either case.
bool Contiene(const std::string& talle, char letra) {
  // `letra` must be upper case, since only the stored letters are converted. The cast is needed
  // because toupper is undefined for most negative values.
  for (char c : talle)
    if (std::toupper(static_cast<unsigned char>(c)) == letra) return true;
  return false;
}

}  // namespace

std::string ModImprimeEnComandera::LineaConImporte(std::string_view Texto, TipoImporte Importe,
                                                   double Ancho) {
  const int texto = static_cast<int>(Ancho) - 9;
  return gUtil().AlineaIzquierda(Texto, texto) + "$ " +
         Derecha(Regional::Formato(Importe, "###0.00"), 7);
}

std::vector<std::string> ModImprimeEnComandera::ArmaTicket(
    const RegComandera& c, const Cabecera& cab, const std::vector<Linea>& lineas, bool Cocina,
    bool Barra, const Fecha& ahora, const Empresa& empresa) {
  std::vector<std::string> w;
  const auto linea = [&](const std::string& t) { w.push_back(t + "\n"); };
  const auto vacia = [&] { w.emplace_back("\n"); };
  const bool cliente = !Cocina && !Barra;
  if (EsS(c.ImprimeEmpresa)) {
    w.push_back(kEncabezado);
    const std::string e = Recorta(c.Empresa);
    linea(e.empty() ? empresa.Nombre : e);
  }
  if (EsS(c.ImprimeDomicilio)) {
    w.push_back(kNormalCentro);
    const std::string d = Recorta(c.Domicilio);
    linea(d.empty() ? empresa.Domicilio : d);
  }
  // Sent whatever the options, so that the double width of the company name does not carry over
  // into the date and table lines.
  w.push_back(kNormalDerecha);
  vacia();
  linea(Regional::Formato(ahora, "dd/mm/yy") + " " + Regional::Formato(ahora, "hh:nn"));
  linea("MESA:" + Recorta(cab.Transporte) +
        "  Mozo:" + Recorta(gUtil().AlineaIzquierda(cab.Mozo, 15)));
  if (EsS(c.ImprimeComprobante)) {
    w.push_back(kNormalDerecha);
    linea(cab.TC + " " + cab.IdComprobante);
  }
  if (EsS(c.ImprimeCliente)) {
    w.push_back(kNormalIzquierda);
    linea(Recorta(cab.Nombre));
    vacia();
    vacia();
  }
  const bool dosLineas = EsS(c.DetalleEnDosLineas);
  for (const Linea& l : lineas) {
    double cantidad = Numero(l.Cantidad);
    // Quantities still to prepare (kitchen) or to invoice (bar); a line not
    // yet prepared at all (Null) is wholly to prepare. A weighed article
    // keeps the quantity stored with the order.
    if (Cocina) {
      // With 3 ordered and 1 prepared the ticket asks for 2; with 3 prepared the line is left out.
      cantidad = Numero(l.Cantidad) - Numero(l.Preparada);
      if (cantidad == 0 || !Contiene(l.Talle, 'C')) continue;
    }
    if (Barra) {
      cantidad = Numero(l.Cantidad) - Numero(l.AFacturar);
      if (cantidad == 0 || !Contiene(l.Talle, 'B')) continue;
    }
    const TipoImporte importe = (l.Importe * cantidad).Redondea(2);
    // Without DetalleEnDosLineas the lines keep the alignment already in force: left when the
    // customer's name was printed, otherwise right.
    if (dosLineas) w.push_back(kNormalIzquierda);
    const std::string corchete = "[" + Regional::Formato(cantidad, "###0.00") + " X $ " +
                                 Regional::Formato(l.Importe, "#####0.00") + "]";
    if (cliente && dosLineas) {
      linea(corchete);
      linea(LineaConImporte(l.Descripcion, importe, 33));
    } else if (cliente) {
      // Here the bracket shares the 24 text columns: "[1.00 X $ 100.00] " takes 18 of them and
      // leaves 6 for the description.
      linea(LineaConImporte(corchete + " " + l.Descripcion, importe, 33));
    } else {
      // The description wraps in pieces of 27 characters: one of 60 prints as 1 to 27, 28 to 54
      // and 55 to 60, and nothing past 81 is printed. The six spaces line the continuations up
      // after a quantity such as "1.00" and its two blanks.
      linea(Regional::Formato(cantidad, "###0.00") + "  " + Tramo(l.Descripcion, 1, 27));
      if (Utf8Largo(l.Descripcion) > 27) linea("      " + Tramo(l.Descripcion, 28, 54));
      if (Utf8Largo(l.Descripcion) > 54) linea("      " + Tramo(l.Descripcion, 55, 81));
    }
  }
  vacia();
  vacia();
  // The total is the one stored with the voucher, not a sum of the lines above. The double width
  // set here also applies to the COCINA or BARRA mark.
  w.push_back(kTotalDerecha);
  if (cliente)
    linea("TOTAL $" + Derecha(Regional::Formato(cab.Importe, "#######0.00"), 9));
  else
    vacia();
  vacia();
  if (Cocina) linea("** COCINA **");
  if (Barra) linea("** BARRA **");
  vacia();
  vacia();
  if (cliente && EsS(c.ImprimePie)) {
    w.push_back(kNormalCentro);
    linea(Recorta(c.Pie));
  }
  // Feeds the paper so that the last text is past the blade before the cut.
  vacia();
  vacia();
  vacia();
  w.push_back(kCorte);
  return w;
}

// The port is opened before the database is read, so an unreachable printer is reported without
// running the queries. Once it is open there is no early return: control has to reach the close at
// the end.
void ModImprimeEnComandera::ImprimeEnComandera(std::string_view TC, std::string_view IdComprobante,
                                               std::string_view Destino, bool Cocina, bool Barra) {
  const std::string nombre = Recorta(gUtil().ReemplazaMarca(Destino, "Comandera :", ""));
  bool encontrada = false;
  ModGlobalImpresion::ExisteComanderaPC(encontrada, nombre);
  if (!encontrada) {
    Prompt().MsgBox(
        "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!",
        msg::OKOnly | msg::Critical, "Aviso al operador!!! - 7");
    return;
  }
  const RegComandera c = gComandera;
  PuertoSerie puerto;
  Pasos p("ImprimeEnComandera", ModGlobal::InformaError);
  bool abierto = false;
  p([&] { puerto.SetDispositivo(ModGlobal::DispositivoDePuerto(c.Puerto)); });
  if (!p) return;
  try {
    puerto.SetPortOpen(true);
    abierto = true;
  } catch (const ErrorEjecucion&) {
    Prompt().MsgBox("Error de Comunicacion con el Puerto seleccionado (" + c.Puerto +
                        ") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO",
                    msg::OKOnly | msg::Critical, "Aviso al operador!!");
    return;
  }
  Cabecera cab;
  std::vector<Linea> lineas;
  p([&] {
    const auto cpte = LectorComprobantes(FilasDeConexion(gDB().gCnn))
                          .LeeUno("SELECT * FROM V_MV_CPTE WITH(NOLOCK) WHERE TC = " + Q(TC) +
                                  " AND IDCOMPROBANTE = " + Q(IdComprobante));
    if (!cpte)
      throw ErrorEjecucion(
          3021, "No existe el comprobante " + std::string(TC) + " " + std::string(IdComprobante));
    cab.TC = std::string(TC);
    cab.IdComprobante = std::string(IdComprobante);
    cab.Transporte = cpte->Texto("TRANSPORTE");
    cab.Nombre = cpte->Texto("NOMBRE");
    cab.Importe = cpte->Importe;
    const std::string vendedor = cpte->IdVendedor;
    const auto v = FilasDe("SELECT NOMBRE FROM V_TA_VENDEDORES WHERE LTRIM(RTRIM(IDVENDEDOR)) = " +
                           Q(Recorta(vendedor)));
    cab.Mozo = v.empty() ? std::string() : T(ValorDe(v[0], "NOMBRE"));
  });
  p([&] {
    // The outer join keeps order lines whose article has no row in V_MA_ARTICULOS, so the customer
    // ticket still lists them; sorting by ID fixes the order of the printed lines.
    const auto f = FilasDe(
        "SELECT V_MV_CpteInsumos.IDARTICULO,V_MV_CpteInsumos.DESCRIPCION,V_MV_CpteInsumos.CANTIDAD,"
        "V_MV_CpteInsumos.Cantidadpreparada,V_MV_CpteInsumos.CANTIDADAFACTURAR, "
        "V_MV_CpteInsumos.IMPORTE_S_IVA, "
        "V_MV_CpteInsumos.IMPORTE, v_ma_articulos.Pesable, v_ma_articulos.talledefault FROM "
        "V_MV_CPTEINSUMOS "
        "LEFT OUTER JOIN V_MA_ARTICULOS ON V_MV_CpteInsumos.IDARTICULO = V_MA_ARTICULOS.IDARTICULO "
        "WHERE "
        "TC = " +
        Q(TC) + " AND IDCOMPROBANTE = " + Q(IdComprobante) + " ORDER BY V_MV_CpteInsumos.ID");
    for (const auto& r : f) {
      Linea l;
      l.Descripcion = T(ValorDe(r, "DESCRIPCION"));
      l.Importe = gUtil().TextoAMoneda(T(ValorDe(r, "IMPORTE")));
      // The quantities stay Variants so that a Null reaches Numero, which counts it as 0.
      l.Cantidad = ValorDe(r, "CANTIDAD");
      l.Preparada = ValorDe(r, "Cantidadpreparada");
      l.AFacturar = ValorDe(r, "CANTIDADAFACTURAR");
      l.Talle = T(ValorDe(r, "talledefault"));
      l.Pesable = ValorDe(r, "Pesable").ComoBooleano();
      lineas.push_back(std::move(l));
    }
  });
  if (p) {
    Empresa e;
    e.Nombre = ModGlobal::Cfg("NOMBRE");
    e.Domicilio = ModGlobal::Cfg("CALLE") + " " + ModGlobal::Cfg("NUMERO") + " - " +
                  ModGlobal::Cfg("LOCALIDAD");
    const auto escrituras = ArmaTicket(c, cab, lineas, Cocina, Barra, Fecha::Ahora(), e);
    for (const std::string& s : escrituras) {
      // Each write is a step of its own, so a retry repeats that string and not the ticket from
      // the top.
      p([&] { puerto.Output(s); });
      if (!p) break;
    }
  }
  if (abierto && puerto.PortOpen()) {
    try {
      puerto.SetPortOpen(false);
    } catch (const ErrorEjecucion&) {
      // The tickets were sent; a port that will not close loses nothing.
    }
  }
}
