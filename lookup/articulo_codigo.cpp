// Article code resolution and scale labels of ModGlobalConsultas.
#include <array>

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

constexpr const char* kPorBarra = "SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  ";
constexpr const char* kPorBarra2 = "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE codigobarra =  ";
constexpr const char* kPorClave = "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = ";
// The further bar codes, each with the unit it sells.
constexpr std::array<const char*, 5> kOtrasBarras{
    "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRADUN = ",
    "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB1,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA1 = ",
    "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB2,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA2 = ",
    "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB3,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA3 = ",
    "SELECT *,IDUNIDAD AS UDBASE , ISNULL(UMCB4,IDUNIDAD) AS IDUNIDAD FROM V_MA_ARTICULOS WHERE CODIGOBARRA4 = ",
};

// One statement of the chain: opens it and, when it has a row, takes the
// unit; true when it had one.
bool Prueba(const std::string& sql, Recordset& rs, bool soloLectura, std::string& unidad) {
  if (!Abre(sql, rs, soloLectura)) return false;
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

// The article look-up chain on `codigo`; true when a statement had a row.
bool Cadena(const std::string& codigo, Recordset& rs, bool soloLectura, bool porBarra,
            std::string& unidad) {
  const std::string valor = consultas::QCodigo(codigo, 25);
  if (Prueba(std::string(porBarra ? kPorBarra : kPorClave) + valor, rs, soloLectura, unidad))
    return true;
  // The second statement repeats the first one when the bar-code flag is on.
  if (!porBarra && Prueba(kPorBarra2 + valor, rs, soloLectura, unidad)) return true;
  for (const char* s : kOtrasBarras)
    if (Prueba(s + valor, rs, soloLectura, unidad)) return true;
  return Prueba(kPorClave + valor, rs, soloLectura, unidad);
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
                                             std::string_view TC, int16_t& AvisoUnidadNegocio) {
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

  // 6, 7. The whole text as main bar code.
  int16_t signo = 1;
  bool decodificada = false;
  bool encontrado = false;
  if (PorCodigoBarra && Prueba(kPorBarra + consultas::QCodigo(Codigo, 25), Rs, SoloLectura, Unidad))
    encontrado = true;

  if (!encontrado) {
    // A 12-character text may be a bar code (UPC-A) as well as a label:
    // it is looked up whole before it is cut.
    const bool doce = Utf8Largo(Recorta(Codigo)) == 12;
    if (doce) encontrado = Cadena(Codigo, Rs, SoloLectura, PorCodigoBarra, Unidad);
    if (!encontrado) {
      // 8. Scale label.
      const std::string antes = Codigo;
      const EtiquetaBalanza::Resultado r =
          EtiquetaBalanza::Decodifica(Codigo, Cantidad, Precio, gTipoEAN, gDecimalesEAN);
      signo = r.Signo;
      decodificada = r.Decodificada;
      // 9. The look-up chain (not again on a text already tried whole).
      if (!doce || Codigo != antes)
        encontrado = Cadena(Codigo, Rs, SoloLectura, PorCodigoBarra, Unidad);
    }
  }

  // 10. Supplier codes.
  if (!encontrado && !Recorta(CuentaProveedor).empty()) {
    const std::string porProveedor =
        "SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = ";
    const std::string cuenta = " and CuentaProveedor = " + consultas::Q(Recorta(CuentaProveedor));
    bool porLista = false;
    if (!Recorta(Lista).empty() &&
        Prueba("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS WHERE "
               "IDARTICULOPROVEEDOR = " +
                   consultas::QCodigo(Codigo, 25) +
                   " and IDLISTA = " + consultas::QCodigo(Recorta(Lista), 4) +
                   " AND TIPOLISTA = 'C'",
               Rs, SoloLectura, Unidad)) {
      Codigo = consultas::Texto(Rs, "IdArticulo");
      porLista = true;
      encontrado = Prueba("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = " +
                              consultas::QCodigo(Codigo, 25),
                          Rs, SoloLectura, Unidad);
    }
    if (!porLista)
      encontrado = Prueba(porProveedor + consultas::QCodigo(Codigo, 25) + cuenta, Rs, SoloLectura,
                          Unidad);
    if (!encontrado && Codigo.find('.') != std::string::npos)
      encontrado =
          Prueba(porProveedor + consultas::Q(Recorta(Codigo)) + cuenta, Rs, SoloLectura, Unidad);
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
      !IgualesSinCaso(Recorta(Unidad), Recorta(gUnidadKG)))
    Cantidad = signo;
  return encontrado;
}
