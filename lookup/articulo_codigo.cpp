// Article code resolution and scale labels of ModGlobalConsultas.
#include <algorithm>
#include <array>
#include <vector>

#include "data/recordset.h"
#include "lookup/etiqueta_balanza.h"
#include "lookup/globales_consultas.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "session/globales.h"

using consultas::Abre;
using consultas::Recorta;

namespace {

// The article look-up chain: each code is tried as these columns in this
// order (the first is the main bar code when the bar-code flag is on, else
// the key); the first statement that has a row wins. A bar code other than
// the main one also gives the unit it sells, as a last IDUNIDAD column.
struct Prueba {
  const char* columna;
  const char* sentencia;  // the statement, to which the quoted code is appended
};
constexpr Prueba kPorBarra{"codigobarra",
                           "SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  "};
constexpr std::array<Prueba, 7> kCadena{{
    {"codigobarra", "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  "},
    {"CODIGOBARRADUN",
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
     "CODIGOBARRADUN = "},
    {"CODIGOBARRA1",
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
     "CODIGOBARRA1 = "},
    {"CODIGOBARRA2",
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
     "CODIGOBARRA2 = "},
    {"CODIGOBARRA3",
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
     "CODIGOBARRA3 = "},
    {"CODIGOBARRA4",
     "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE "
     "CODIGOBARRA4 = "},
    {"IDARTICULO", "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = "},
}};

// One statement to run: which one, on which fitted code, and where the
// code came from (the text as typed or the decoded label).
enum class Origen { Entero, Decodificado };
struct Candidato {
  const Prueba* prueba;
  std::string valor;
  Origen origen;
};

// The chain on `codigo` appended to `c`; a statement on a column and code
// already in the list is left out (the earlier one answers the same).
void AgregaCadena(std::vector<Candidato>& c, const std::string& codigo, bool porBarra,
                  Origen origen) {
  const std::string valor = gUtil().CompletaCodigo(codigo, 25);
  auto agrega = [&](const Prueba& p) {
    for (const Candidato& x : c)
      if (std::string_view(x.prueba->columna) == p.columna && x.valor == valor) return;
    c.push_back({&p, valor, origen});
  };
  agrega(porBarra ? kPorBarra : kCadena.back());
  for (const Prueba& p : kCadena) agrega(p);
}

// Opens a statement of the look-up; true when it had a row. A statement the
// database could not run (a dropped connection, a missing view) is not an
// article that does not exist: the data layer's box has already told the
// operator, and the look-up fails with an error of number 0, which the
// caller's error block takes as "leave" without a second box.
bool AbreArticulo(const std::string& sql, Recordset& rs, bool soloLectura = true) {
  if (Abre(sql, rs, soloLectura)) return true;
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(0, "La búsqueda del artículo no pudo completarse en la base de datos",
                         "BuscaArticuloCodigo");
  return false;
}

// Opens candidate `i` into `rs`; true when it had a row (its unit is taken).
bool AbreCandidato(const Candidato& c, Recordset& rs, bool soloLectura, std::string& unidad) {
  if (!AbreArticulo(c.prueba->sentencia + consultas::Q(c.valor), rs, soloLectura)) return false;
  unidad = consultas::Texto(rs, "UdBase");
  return true;
}

// Runs the candidates in order and stops at the first that has a row;
// returns its index, or -1 when none had one (the recordset is then left on
// an empty result). `probable` names the candidate likely to answer: the
// first (run alone first), or the last (a label's key: run first with the
// condition that no earlier candidate matches, which gives the same answer
// in one statement). Otherwise, or when that guess fails, one small
// statement asks which candidate the first match is, so a label or a
// missing code costs two statements instead of up to nine.
enum class Probable { Primero, Ultimo };
int BuscaCandidatos(const std::vector<Candidato>& c, Recordset& rs, bool soloLectura,
                    std::string& unidad, Probable probable) {
  auto condicion = [&](size_t i) {
    return std::string(c[i].prueba->columna) + " = " + consultas::Q(c[i].valor);
  };
  size_t desde = 0;
  if (probable == Probable::Primero) {
    if (AbreCandidato(c.front(), rs, soloLectura, unidad)) return 0;
    desde = 1;
  } else if (c.size() > 1) {
    std::string antes;
    for (size_t i = 0; i + 1 < c.size(); ++i) antes += (i ? " OR " : "") + condicion(i);
    if (AbreArticulo(c.back().prueba->sentencia + consultas::Q(c.back().valor) +
                         " AND NOT EXISTS (SELECT 1 FROM V_MA_ARTICULOS  with(nolock)  WHERE " +
                         antes + ")",
                     rs, soloLectura)) {
      unidad = consultas::Texto(rs, "UdBase");
      return static_cast<int>(c.size()) - 1;
    }
  }
  if (c.size() - desde > 1) {
    std::string orden = "CASE", donde;
    for (size_t i = desde; i < c.size(); ++i) {
      orden += " WHEN " + condicion(i) + " THEN " + std::to_string(i);
      donde += (i > desde ? " OR " : "") + condicion(i);
    }
    Recordset sonda;
    if (AbreArticulo("SELECT TOP 1 " + orden +
                         " END AS ORDEN FROM V_MA_ARTICULOS  with(nolock)  WHERE " + donde +
                         " ORDER BY 1",
                     sonda)) {
      desde =
          static_cast<size_t>(std::max<int64_t>(0, consultas::Valor(sonda, "ORDEN").ComoEntero()));
    } else {
      // No candidate matches: the last statement leaves the empty result.
      AbreCandidato(c.back(), rs, soloLectura, unidad);
      return -1;
    }
  }
  // The winner answers at once; should the rows have changed meanwhile,
  // the later candidates follow in order.
  for (size_t i = desde; i < c.size(); ++i)
    if (AbreCandidato(c[i], rs, soloLectura, unidad)) return static_cast<int>(i);
  return -1;
}

// Opens a supplier statement; true when it had a row (its unit is taken).
bool AbreConUnidad(const std::string& sql, Recordset& rs, bool soloLectura, std::string& unidad) {
  if (!AbreArticulo(sql, rs, soloLectura)) return false;
  unidad = consultas::Texto(rs, "UdBase");
  return true;
}

// A quantity typed before "*": the number, 0 when the text is none (or too big).
double LeeCantidad(std::string_view texto) {
  try {
    return gUtil().TextoAMoneda(texto).ToDouble();
  } catch (const ErrorEjecucion&) {
    return 0;
  }
}

bool EsTipoSinControlDeUnidad(std::string_view tc) {
  const std::string t = Recorta(tc);
  return IgualesSinCaso(t, "FP") || IgualesSinCaso(t, "NCFP") || IgualesSinCaso(t, "NP");
}

}  // namespace

int16_t ModGlobalConsultas::DecodificaEtiquetaBalanza(std::string& Codigo, double& Cantidad,
                                                      TipoImporte& Precio) {
  return EtiquetaBalanza::Decodifica(Codigo, Cantidad, Precio, gTipoEAN, gDecimalesEAN).Signo;
}

bool ModGlobalConsultas::BuscaArticuloCodigo(std::string& Codigo, Recordset& Rs) {
  bool porBarra = false;
  std::string descripcion, unidad, lote;
  double cantidad = 0;
  TipoImporte precio;
  int16_t aviso = 0;
  return BuscaArticuloCodigo(Codigo, Rs, true, porBarra, descripcion, {}, unidad, {}, cantidad,
                             precio, lote, {}, aviso);
}

bool ModGlobalConsultas::BuscaArticuloCodigo(std::string& Codigo, Recordset& Rs, bool SoloLectura,
                                             bool& PorCodigoBarra, std::string& Descripcion,
                                             std::string_view CuentaProveedor, std::string& Unidad,
                                             std::string_view Lista, double& Cantidad,
                                             TipoImporte& Precio, std::string& Lote,
                                             std::string_view TC, int16_t& AvisoUnidadNegocio,
                                             bool* EtiquetaEnCero) {
  if (EtiquetaEnCero) *EtiquetaEnCero = false;
  // 1. An empty text changes nothing.
  if (Recorta(Codigo).empty()) return false;
  // 2, 3.
  Unidad.clear();
  if (Utf8Largo(Codigo) <= 3) PorCodigoBarra = false;
  const RolConsultas rol = RolPrograma();
  const bool mantenimiento = rol == RolConsultas::MantenimientoArticulos;

  // 4. Quantity prefix: "3*1234".
  const size_t asterisco = Codigo.find('*');
  if (Utf8Largo(Codigo) >= 3 && asterisco != std::string::npos && !mantenimiento) {
    Cantidad = LeeCantidad(std::string_view(Codigo).substr(0, asterisco));
    if (Cantidad != 0) Codigo = Recorta(std::string_view(Codigo).substr(asterisco + 1));
  }

  // 5. Lot prefix: "12A345" (lot 12, code 345) or "A345" (no lot, code 345).
  if (gLoteAutomaticoIng || gLoteAutomaticoIngOP) {
    const size_t a = Codigo.find_first_of("Aa");
    if (Utf8Largo(Codigo) >= 3 && a != std::string::npos) {
      const std::string_view antes = std::string_view(Codigo).substr(0, a);
      const std::string_view despues = std::string_view(Codigo).substr(a + 1);
      if (consultas::EsNumero(antes)) {
        if (consultas::EsNumero(despues) && !mantenimiento) {
          Lote = Recorta(antes);
          Codigo = Recorta(despues);
        }
      } else if (a == 0 && consultas::EsNumero(despues) && !mantenimiento) {
        Lote.clear();
        Codigo = Recorta(despues);
      }
    }
  }

  // 6 to 9. The whole text as main bar code (with the bar-code flag), then
  // the scale label, then the chain on the code. A 12-character text may be
  // a bar code (UPC-A) as well as a label: it is tried whole before it is
  // cut. All of it is one ordered statement; the label's values apply only
  // when the decoded code is what matched, or when nothing matched.
  int16_t signo = 1;
  bool decodificada = false;
  bool campoEnCero = false;
  bool encontrado = false;
  {
    std::string decodificado = Codigo;
    double cantidadEtiqueta = Cantidad;
    TipoImporte precioEtiqueta = Precio;
    EtiquetaBalanza::Resultado r;
    try {
      r = EtiquetaBalanza::Decodifica(decodificado, cantidadEtiqueta, precioEtiqueta, gTipoEAN,
                                      gDecimalesEAN);
    } catch (const ErrorEjecucion&) {
      // A label that fails to decode goes up to the caller, unless the whole
      // text is a main bar code, which is looked up before any decoding.
      if (!PorCodigoBarra) throw;
      const std::vector<Candidato> entero{
          {&kPorBarra, gUtil().CompletaCodigo(Codigo, 25), Origen::Entero}};
      if (BuscaCandidatos(entero, Rs, SoloLectura, Unidad, Probable::Primero) < 0) throw;
      decodificado = Codigo;
      encontrado = true;
    }
    std::vector<Candidato> candidatos;
    if (PorCodigoBarra)
      candidatos.push_back({&kPorBarra, gUtil().CompletaCodigo(Codigo, 25), Origen::Entero});
    if (Utf8Largo(Recorta(Codigo)) == 12)
      AgregaCadena(candidatos, Codigo, PorCodigoBarra, Origen::Entero);
    AgregaCadena(candidatos, decodificado, PorCodigoBarra, Origen::Decodificado);
    // A scanned bar code is most often the main bar code, a typed code the
    // key, a label without the bar-code flag its article's key: their first
    // statement is the likely answer. A label scanned with the flag on is
    // most likely its article's key, the last of its candidates.
    const bool etiquetaConBarra = PorCodigoBarra && decodificado != Codigo;
    const int elegido =
        encontrado ? 0
                   : BuscaCandidatos(candidatos, Rs, SoloLectura, Unidad,
                                     etiquetaConBarra ? Probable::Ultimo : Probable::Primero);
    encontrado = elegido >= 0;
    if (!encontrado || candidatos[static_cast<size_t>(elegido)].origen == Origen::Decodificado) {
      Codigo = decodificado;
      Cantidad = cantidadEtiqueta;
      Precio = precioEtiqueta;
      signo = r.Signo;
      decodificada = r.Decodificada;
      campoEnCero = r.CampoEnCero;
    }
  }

  // 10. Supplier codes.
  if (!encontrado && !Recorta(CuentaProveedor).empty()) {
    const std::string porProveedor =
        "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ";
    const std::string cuenta = " and CuentaProveedor = " + consultas::Q(Recorta(CuentaProveedor));
    bool porLista = false;
    if (!Recorta(Lista).empty() &&
        AbreConUnidad(
            "SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
            "IDARTICULOPROVEEDOR = " +
                consultas::QCodigo(Codigo, 25) +
                " and IDLISTA = " + consultas::QCodigo(Recorta(Lista), 4) + " AND TIPOLISTA = 'C'",
            Rs, SoloLectura, Unidad)) {
      Codigo = consultas::Texto(Rs, "IdArticulo");
      porLista = true;
      encontrado =
          AbreConUnidad("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = " +
                            consultas::QCodigo(Codigo, 25),
                        Rs, SoloLectura, Unidad);
    }
    if (!porLista)
      encontrado = AbreConUnidad(porProveedor + consultas::QCodigo(Codigo, 25) + cuenta, Rs,
                                 SoloLectura, Unidad);
    if (!encontrado && Codigo.find('.') != std::string::npos)
      encontrado = AbreConUnidad(porProveedor + consultas::Q(Recorta(Codigo)) + cuenta, Rs,
                                 SoloLectura, Unidad);
  }
  if (encontrado) Codigo = consultas::Texto(Rs, "IdArticulo");

  // 11. Finish.
  if (consultas::Valor(Rs, "Descripcion").Tipo() != Variant::Empty)
    Descripcion = consultas::Texto(Rs, "Descripcion");
  if (encontrado && rol == RolConsultas::VentasHermano && gRazonSocialPorUneg &&
      !EsTipoSinControlDeUnidad(TC) &&
      !IgualesSinCaso(Recorta(consultas::Texto(Rs, "idTipo")), Recorta(gUnidadNegocio))) {
    if (AvisoUnidadNegocio == 0) {
      Prompt().MsgBox("Este articulo pertenece a una unidad de negocio distinta a la seleccionada",
                      msg::OKOnly);
      encontrado = false;
    } else if (AvisoUnidadNegocio == 1) {
      AvisoUnidadNegocio = 2;
    }
  }
  // The label mask of quantities with decimals counts an article not sold
  // by the kilogram by units: the label's quantity becomes its sign.
  if (decodificada && IgualesSinCaso(gTipoEAN, "0CCCCCQQQQQ") &&
      !IgualesSinCaso(Recorta(Unidad), Recorta(gUnidadKG))) {
    Cantidad = signo;
    campoEnCero = false;
  }
  if (EtiquetaEnCero) *EtiquetaEnCero = campoEnCero;
  return encontrado;
}
