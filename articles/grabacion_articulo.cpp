#include "articles/grabacion_articulo.h"

#include <array>
#include <cctype>
#include <vector>

#include "articles/codigos_articulo.h"
#include "articles/imagenes_articulo.h"
#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/transaccion_grabacion.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "sync/grupos_emp.h"

namespace {

constexpr const char* kRutina = "AltaArticulos";

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "'"); }
std::string N(const std::string& v) {
  return DB_Dll::SQLValue(
      Variant(Recorta(v, kBlancosYFinesDeLinea).empty() ? "0" : Recorta(v, kBlancosYFinesDeLinea)),
      "@");
}
// A price class as a column suffix, "1" when the setting is blank: the
// sales class as the setting holds it, the supplier's class trimmed. A class
// that names no column fails the save, which then stores nothing.
std::string ClaseVenta(const std::string& texto) {
  return Recorta(texto, kBlancosYFinesDeLinea).empty() ? std::string("1") : texto;
}
std::string ClaseProveedor(const std::string& texto) {
  const std::string t = Recorta(texto, kBlancosYFinesDeLinea);
  return t.empty() ? std::string("1") : t;
}
bool SoloDigitos(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

AjustesArticulo AjustesArticulo::Lee() {
  AjustesArticulo a;
  ClsUtiles u;
  a.retail = IgualesSinCaso(ModGlobal::Cfg("RETAIL"), "SI");
  a.maestroConIva = IgualesSinCaso(ModGlobal::Cfg("MaestroArticuloConIva"), "SI");
  a.codigoBarraAutomatico = IgualesSinCaso(ModGlobal::Cfg("CodigoBarraAutomatico"), "SI");
  a.clasePrecioVenta = ClaseVenta(ModGlobal::Cfg("ClasePrecioVenta"));
  a.clasePrecioListaProv = ClaseProveedor(ModGlobal::Cfg("ClasePrecioListaProv"));
  a.listaPrecios = ModGlobal::Cfg("Farn_ListaPR");
  a.piva = u.TextoAMoneda(ModGlobal::Cfg("PIVA"));
  int c = 0;
  for (char ch : Recorta(ModGlobal::Cfg("TIPOEAN"), kBlancosYFinesDeLinea))
    if (ch == 'C' || ch == 'c') ++c;
  a.largoCodigoBalanza = c == 0 ? 5 : c;
  a.rutaImagenes = Recorta(ModGlobal::Cfg("RutaImagenes"), kBlancosYFinesDeLinea);
  a.wsArticulos = Recorta(ModGlobal::Cfg("WSArticulos"), kBlancosYFinesDeLinea);
  a.wsImagenes = Recorta(ModGlobal::Cfg("WSImagenes"), kBlancosYFinesDeLinea);
  return a;
}

GrabacionArticulo::GrabacionArticulo(Contexto& ctx, Servicios& srv, AjustesArticulo ajustes)
    : ctx_(ctx), srv_(srv), a_(std::move(ajustes)) {}

std::string GrabacionArticulo::Verifica(const DatosArticulo& d) {
  if (Recorta(d.descripcion, kBlancosYFinesDeLinea).empty())
    return "Debe informar la descripcion del articulo.";
  if (Utf8Largo(Recorta(d.descripcion, kBlancosYFinesDeLinea)) > 100)
    return "La descripcion no puede superar los 100 caracteres.";
  struct Numero {
    const std::string& texto;
    const char* nombre;
  };
  for (const Numero& n : {Numero{d.costo, "COSTO"}, Numero{d.precio, "PRECIO"},
                          Numero{d.utilidad, "UTILIDAD"}, Numero{d.tasaIva, "ALICUOTA DE IVA"}}) {
    const std::string t = Recorta(n.texto, kBlancosYFinesDeLinea);
    if (t.empty()) continue;
    bool ok = false;
    try {
      ok = TipoImporte::TryFromTexto(t).has_value();
    } catch (const ErrorEjecucion&) {
      ok = false;
    }
    if (!ok || t.size() > 15)
      return std::string("Verifique el campo ") + n.nombre + ": \"" + t +
             "\" no es un importe valido.";
  }
  ClsUtiles u;
  if (u.TextoAMoneda(d.costo) < 0) return "El costo no puede ser negativo.";
  if (u.TextoAMoneda(d.precio) < 0) return "El precio no puede ser negativo.";
  const TipoImporte tasa = u.TextoAMoneda(d.tasaIva);
  if (tasa < 0 || tasa > 100)
    return "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100";
  struct Largo {
    const std::string& texto;
    size_t maximo;
    const char* nombre;
  };
  for (const Largo& l :
       {Largo{d.codigo, 25, "el codigo de barras"}, Largo{d.idArticulo, 25, "el codigo"},
        Largo{d.codigoArtProveedor, 25, "el articulo del proveedor"},
        Largo{d.cuentaProveedor, 20, "el codigo de proveedor"},
        Largo{d.descRubro, CodigosArticulo::kLargoDescripcion, "la descripcion del rubro"},
        Largo{d.descTipo, CodigosArticulo::kLargoDescripcion, "la descripcion de la marca"},
        Largo{d.descUnidad, CodigosArticulo::kLargoDescripcion, "la descripcion de la unidad"}}) {
    if (Utf8Largo(Recorta(l.texto, kBlancosYFinesDeLinea)) > l.maximo)
      return std::string("Verifique ") + l.nombre + ": no puede superar los " +
             std::to_string(l.maximo) + " caracteres.";
  }
  CodigosArticulo codigos(ctx_.Db().gCnn);
  struct Codigo {
    const std::string& codigo;
    const std::string& descripcion;
    const char* tabla;
    const char* nombre;
  };
  for (const Codigo& c : {Codigo{d.idUnidad, d.descUnidad, "v_ta_unidad", "La unidad de medida "},
                          Codigo{d.idRubro, d.descRubro, "v_ta_rubros", "El rubro "},
                          Codigo{d.idTipo, d.descTipo, "V_TA_TipoArticulo", "La marca "}}) {
    const std::string cod = Recorta(c.codigo, kBlancosYFinesDeLinea);
    if (cod.empty()) continue;
    if (cod.size() > 4) return std::string(c.nombre) + cod + " no existe.";
    if (Recorta(c.descripcion, kBlancosYFinesDeLinea).empty() && !codigos.Existe(c.tabla, cod))
      return std::string(c.nombre) + cod + " no existe.";
  }
  return {};
}

std::string GrabacionArticulo::SiguienteCodigo(Connection& cnn, const Avance& avance) {
  ClsUtiles u;
  // Every code that begins with a blank sorts below '!': the bound lets the
  // key's index be read from its end instead of every article.
  Recordset rs = cnn.Execute(
      "SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE IDARTICULO < '!' AND "
      "SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTICULO,1) = 0");
  std::string m = rs.Eof()
                      ? std::string()
                      : Recorta(rs.Fields("MAXIMO").Value().ComoTexto(), kBlancosYFinesDeLinea);
  long long n = SoloDigitos(m) && m.size() <= 18 ? std::stoll(m) + 1 : 1;
  const size_t ancho = SoloDigitos(m) ? m.size() : 0;
  for (int intento = 0; intento < kIntentosCodigo; ++intento, ++n) {
    std::string k = std::to_string(n);
    if (k.size() < ancho) k.insert(0, ancho - k.size(), '0');
    const std::string c = u.CompletaCodigo(k, 25);
    if (intento > 0 && avance) avance("Buscando Codigo " + c);
    // Free when no article has it as its code, bar code or supplier's code.
    Recordset usado = cnn.Execute(
        "SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO = " + Q(c) +
        " OR codigobarra = " + Q(c) + " OR codigobarra = " + Q(k) + " OR CODIGOBARRA1 = " + Q(k) +
        " OR CODIGOBARRA2 = " + Q(k) + " OR CODIGOBARRA3 = " + Q(k) + " OR CODIGOBARRA4 = " + Q(k) +
        " OR CODIGOBARRADUN = " + Q(k) + " OR CodigoArtProveedor = " + Q(k));
    if (usado.Eof()) return c;
  }
  throw ErrorEjecucion(
      0, "Error al obtener el nuevo codigo \r\nNo se pudo dar de alta automaticamente", kRutina);
}

Resultado GrabacionArticulo::Graba(DatosArticulo& d, std::string& codigoGrabado, bool& nuevo,
                                   const Avance& avance) {
  codigoGrabado.clear();
  nuevo = false;
  try {
    const std::string error = Verifica(d);
    if (!error.empty()) return Resultado::Falla(kRutina, error);
    ClsUtiles u;
    Connection& cnn = ctx_.Db().gCnn;
    // Does the article exist? The one with the typed bar code, or, with the
    // bar-code box empty, the one with the typed description. The article
    // code box does not decide: a new bar code is a new article.
    std::string existente;
    auto busca = [&](const std::string& condicion) {
      Recordset rs = cnn.Execute("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE " + condicion);
      if (!rs.Eof()) existente = rs.Fields("IDARTICULO").Value().ComoTexto();
    };
    if (!Recorta(d.codigo, kBlancosYFinesDeLinea).empty())
      busca("codigobarra = " + Q(u.CompletaCodigo(Recorta(d.codigo, kBlancosYFinesDeLinea), 25)));
    else
      busca("LTRIM(RTRIM(DESCRIPCION)) = " + Q(Recorta(d.descripcion, kBlancosYFinesDeLinea)));
    nuevo = existente.empty();
    bool copiar = false;
    DatosArticulo copia = d;
    Resultado r = GrabaEnTransaccion(copia, !nuevo, existente, codigoGrabado, copiar, avance);
    if (!r) return r;
    d = copia;
    if (copiar && HayGrupo()) {
      std::string tabla = "V_MA_ARTICULOS";
      ModGruposEmp grupo(ctx_, srv_);
      const std::array<std::string, 6> claves{
          Q(u.CompletaCodigo(codigoGrabado, 25)), "", "", "", "", ""};
      static_cast<void>(grupo.ReplicaEnEmpresasGrupo(tabla, 2, claves));
    }
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
}

bool GrabacionArticulo::HayGrupo() {
  // A shop alone lists at most itself, with no server to reach: nothing to
  // copy to and nothing to tell. A point that names a server is tried (and
  // its failure told) by the copy.
  Connection& cnn = ctx_.Db().gCnn;
  Recordset rs = cnn.Execute(
      "SELECT COUNT(*) FROM V_TA_TPV WHERE INTERNET = 0 AND BAJA = 0 AND "
      "LTRIM(RTRIM(COALESCE(SERVER, ''))) <> ''");
  if (!rs.Eof() && rs(0L).Value().ComoEntero() > 0) return true;
  Recordset grupo = cnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'GRP_Server'");
  return !grupo.Eof() && !Recorta(grupo(0L).Value().ComoTexto(), kBlancosYFinesDeLinea).empty();
}

Resultado GrabacionArticulo::GrabaEnTransaccion(DatosArticulo& d, bool existe,
                                                const std::string& codigoExistente,
                                                std::string& codigoGrabado, bool& copiarAlGrupo,
                                                const Avance& avance) {
  ClsUtiles u;
  Connection& cnn = ctx_.Db().gCnn;
  ImagenesArticulo imagenes(ctx_.carpetaPrograma, a_.rutaImagenes);
  std::string codigoArticulo;  // fitted to 25
  // The new picture and thumbnails, written beside their names: put in
  // place once the row that names them is committed, dropped otherwise.
  ImagenesArticulo::Pendientes archivos{ImagenesArticulo::MarcaNueva(), {}};
  try {
    TransaccionGrabacion t(cnn);
    CodigosArticulo codigos(cnn);
    // Codes of rubro, brand and unit. A new article: the typed code, or the
    // code of the typed description (found or created); a typed description
    // renames the typed code's row. An article updated: always the code of
    // the description (none for a blank one), whatever the code box holds.
    struct Par {
      std::string& codigo;
      std::string& descripcion;
      const char* tabla;
    };
    for (Par p : {Par{d.idRubro, d.descRubro, "v_ta_rubros"},
                  Par{d.idTipo, d.descTipo, "V_TA_TipoArticulo"},
                  Par{d.idUnidad, d.descUnidad, "v_ta_unidad"}}) {
      std::string desc =
          u.QuitaCaracteres(Recorta(p.descripcion, kBlancosYFinesDeLinea), "'", "\"", ",");
      std::string cod = existe ? std::string() : Recorta(p.codigo, kBlancosYFinesDeLinea);
      if (cod.empty() && !desc.empty()) {
        cod = codigos.ElCodigo(p.tabla, desc);
      } else if (!cod.empty() && !desc.empty()) {
        const std::string fijo =
            IgualesSinCaso(p.tabla, "V_TA_TipoArticulo") ? cod : u.CompletaCodigo(cod, 4);
        const std::string clave = IgualesSinCaso(p.tabla, "v_ta_rubros")   ? "IdRubro"
                                  : IgualesSinCaso(p.tabla, "v_ta_unidad") ? "IdUnidad"
                                                                           : "IdTipo";
        if (codigos.Existe(p.tabla, cod))
          cnn.Execute("UPDATE " + std::string(p.tabla) + " SET descripcion = " + Q(desc) +
                      " WHERE LTRIM(RTRIM(" + clave + ")) = " + Q(cod));
        else
          cnn.Execute("INSERT INTO " + std::string(p.tabla) + " (" + clave +
                      ", descripcion) VALUES (" + Q(fijo) + ", " + Q(desc) + ")");
      }
      p.codigo = cod.empty() ? std::string() : u.CompletaCodigo(cod, 4);
      p.descripcion = desc;
    }
    if (Recorta(d.idUnidad, kBlancosYFinesDeLinea).empty()) {
      d.idUnidad = "UD";
      if (!codigos.Existe("v_ta_unidad", "UD"))
        cnn.Execute("INSERT INTO v_ta_unidad (IdUnidad, descripcion) VALUES ('UD', 'UNIDAD')");
    }

    codigoArticulo = existe ? u.CompletaCodigo(Recorta(codigoExistente, kBlancosYFinesDeLinea), 25)
                            : SiguienteCodigo(cnn, avance);
    const std::string k = Recorta(codigoArticulo, kBlancosYFinesDeLinea);
    d.idArticulo = k;

    // Scale bar code of a weighable article without one.
    bool balanza = false;
    if (d.pesable && Recorta(d.codigo, kBlancosYFinesDeLinea).empty()) {
      std::string cb = k;
      if (cb.size() < static_cast<size_t>(a_.largoCodigoBalanza))
        cb.insert(0, static_cast<size_t>(a_.largoCodigoBalanza) - cb.size(), '0');
      d.codigo = cb;
      balanza = true;
    }

    // The picture: written under the code before the rows, so the row names
    // the stored file, and put in place after the commit; the save's mark
    // is recorded with the rows, so an upkeep that opens after a save cut
    // short between the commit and the renames finishes them. A picture
    // removed in the form removes the files after the commit.
    bool borrarImagenes = false;
    bool imagenNoGuardada = false;
    if (d.tieneImagen) {
      if (!Recorta(d.rutaImagen, kBlancosYFinesDeLinea).empty()) {
        std::string guardada, mensaje;
        const std::string origen = ImagenesArticulo::RutaAbsoluta(
            ctx_.carpetaPrograma, Recorta(d.rutaImagen, kBlancosYFinesDeLinea));
        if (!imagenes.GeneraMiniaturas(origen, k, 0, guardada, mensaje, &archivos)) {
          // The picture is not stored: the operator is told, and the
          // article is stored with the picture it had.
          archivos.Descarta();
          archivos.rutas.clear();
          Servicios::Requiere(srv_.prompt, "prompt")
              .MsgBox(mensaje, msg::OKOnly | msg::Critical, "Aviso al operador!!!");
          imagenNoGuardada = true;
          d.rutaImagen.clear();
        } else {
          d.rutaImagen = guardada;
        }
        if (!archivos.rutas.empty())
          cnn.Execute(
              "INSERT INTO MA_ARTICULOS_IMAGEN_PENDIENTE (MARCA, IDARTICULO, FECHA) VALUES (" +
              Q(archivos.marca) + ", " + Q(codigoArticulo) + ", GETDATE())");
      } else {
        borrarImagenes = true;
        d.rutaImagen.clear();
      }
    }

    const std::string v = a_.clasePrecioVenta;
    const std::string pcol = a_.retail ? ", PRECIO" + a_.clasePrecioListaProv : std::string();
    const std::string pval = a_.retail ? ", " + N(d.costo) : std::string();
    if (!existe) {
      Recordset rid = cnn.Execute("SELECT COALESCE(MAX(id), 0) + 1 AS n FROM V_MA_ARTICULOS");
      const std::string id = rid.Fields("n").Value().ComoTexto();
      // The automatic bar code is given when the article is next stored.
      const std::string cb = u.CompletaCodigo(Recorta(d.codigo, kBlancosYFinesDeLinea), 25);
      cnn.Execute(
          "INSERT INTO V_MA_ARTICULOS (IdArticulo, id, DesdeTrigger, CodigoBarra, Descripcion, "
          "IdUnidad, UsaSerie, "
          "UsaLote, Exento, Suspendido, Pesable, idTipo, idRubro, fhultimocosto, fhalta, TasaIVA, "
          "Costo, PRECIO" +
          v + pcol + ", CuentaProveedor, CodigoArtProveedor, RutaImagen) VALUES (" +
          Q(codigoArticulo) + ", " + id + ", 0, " + Q(cb) + ", " +
          Q(Recorta(d.descripcion, kBlancosYFinesDeLinea)) + ", " +
          Q(u.CompletaCodigo(Recorta(d.idUnidad, kBlancosYFinesDeLinea), 4)) + ", 0, 0, " +
          (d.exento ? "1" : "0") + ", 0, " + (d.pesable ? "1" : "0") + ", " + Q(d.idTipo) + ", " +
          Q(d.idRubro) + ", GETDATE(), GETDATE(), " +
          N(d.tasaIva.empty() ? a_.piva.Texto() : d.tasaIva) + ", " + N(d.costo) + ", " +
          N(d.precio) + pval + ", " + Q(Recorta(d.cuentaProveedor, kBlancosYFinesDeLinea)) + ", " +
          Q(u.CompletaCodigo(Recorta(d.codigoArtProveedor, kBlancosYFinesDeLinea), 25)) + ", " +
          Q(d.rutaImagen) + ")");
      d.codigo = Recorta(cb, kBlancosYFinesDeLinea);
    } else {
      std::string sets =
          "Descripcion = " + Q(Recorta(d.descripcion, kBlancosYFinesDeLinea)) + ", PRECIO" + v +
          " = " + N(d.precio) +
          ", IdUnidad = " + Q(u.CompletaCodigo(Recorta(d.idUnidad, kBlancosYFinesDeLinea), 4)) +
          ", IdRubro = " + Q(d.idRubro) + ", IdTipo = " + Q(d.idTipo) + ", Costo = " + N(d.costo) +
          (a_.retail ? ", PRECIO" + a_.clasePrecioListaProv + " = " + N(d.costo) : std::string()) +
          ", CodigoBarra = " + Q(u.CompletaCodigo(Recorta(d.codigo, kBlancosYFinesDeLinea), 25)) +
          ", TasaIVA = " + N(d.tasaIva) + ", CodigoArtProveedor = " +
          Q(u.CompletaCodigo(Recorta(d.codigoArtProveedor, kBlancosYFinesDeLinea), 25)) +
          ", CuentaProveedor = " + Q(Recorta(d.cuentaProveedor, kBlancosYFinesDeLinea)) +
          ", Exento = " + (d.exento ? "1" : "0") + ", Pesable = " + (d.pesable ? "1" : "0") +
          ", DesdeTrigger = 0";
      sets += ", IdFamilia = " + Q(Recorta(d.idFamilia, kBlancosYFinesDeLinea));
      if (d.tieneImagen && !imagenNoGuardada)
        sets += ", RutaImagen = " + Q(d.rutaImagen) + ", Imagen = NULL";
      cnn.Execute("UPDATE V_MA_ARTICULOS SET " + sets + " WHERE IDARTICULO = " + Q(codigoArticulo));
      if (a_.codigoBarraAutomatico) {
        Recordset rid =
            cnn.Execute("SELECT id FROM V_MA_ARTICULOS WHERE IDARTICULO = " + Q(codigoArticulo));
        std::string id = rid.Eof() ? std::string() : rid.Fields("id").Value().ComoTexto();
        if (id.empty()) {
          Recordset n = cnn.Execute("SELECT COALESCE(MAX(id), 0) + 1 AS n FROM V_MA_ARTICULOS");
          id = n.Fields("n").Value().ComoTexto();
          cnn.Execute("UPDATE V_MA_ARTICULOS SET id = " + id +
                      " WHERE IDARTICULO = " + Q(codigoArticulo));
        }
        cnn.Execute("UPDATE V_MA_ARTICULOS SET codigobarra = " + Q(u.CompletaCodigo(id, 25)) +
                    " WHERE IDARTICULO = " + Q(codigoArticulo));
        d.codigo = id;
      }
    }

    // The article's row of the configured price list: its prices, margin,
    // currency, description, rubro and unit; the list's name when the row is
    // made.
    if (!Recorta(a_.listaPrecios, kBlancosYFinesDeLinea).empty() && !a_.programaCompras) {
      const std::string lista = u.CompletaCodigo(a_.listaPrecios, 4);
      const std::string descripcion = Recorta(d.descripcion, kBlancosYFinesDeLinea);
      const std::string rubro = u.CompletaCodigo(Recorta(d.idRubro, kBlancosYFinesDeLinea), 4);
      const std::string unidad = u.CompletaCodigo(Recorta(d.idUnidad, kBlancosYFinesDeLinea), 4);
      constexpr const char* kMonedaLocal = "   1";
      Recordset rp =
          cnn.Execute("SELECT IDARTICULO FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = " + Q(lista) +
                      " AND TIPOLISTA = 'V' AND IDARTICULO = " + Q(codigoArticulo));
      if (rp.Eof()) {
        Recordset cab =
            cnn.Execute("SELECT NOMBRE FROM V_MA_PRECIOSCAB WHERE IDLISTA = " + Q(lista) +
                        " AND TIPOLISTA = 'V'");
        const std::string nombre =
            cab.Eof() ? std::string() : u.NuloATexto(cab.Fields("NOMBRE").Value());
        cnn.Execute(
            "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, NOMBRE, IDARTICULO, COSTO, PRECIO" + v +
            ", UTILIDAD, IDMONEDA, TIPOLISTA, DESCRIPCIONARTICULO, RUBRO, Idunidad, coniva) "
            "VALUES (" +
            Q(lista) + ", " + Q(nombre) + ", " + Q(codigoArticulo) + ", " + N(d.costo) + ", " +
            N(d.precio) + ", " + N(d.utilidad) + ", " + Q(kMonedaLocal) + ", 'V', " +
            Q(descripcion) + ", " + Q(rubro) + ", " + Q(unidad) + ", 1)");
      } else {
        // In retail mode the row also carries the cost as the supplier's
        // price class.
        cnn.Execute("UPDATE VT_MA_PRECIOS_ARTICULOS SET PRECIO" + v + " = " + N(d.precio) +
                    ", IDMONEDA = " + Q(kMonedaLocal) + ", COSTO = " + N(d.costo) +
                    (a_.retail ? ", PRECIO" + a_.clasePrecioListaProv + " = " + N(d.costo)
                               : std::string()) +
                    ", UTILIDAD = " + N(d.utilidad) + ", DESCRIPCIONARTICULO = " + Q(descripcion) +
                    ", RUBRO = " + Q(rubro) + ", Idunidad = " + Q(unidad) + " WHERE IDLISTA = " +
                    Q(lista) + " AND TIPOLISTA = 'V' AND IDARTICULO = " + Q(codigoArticulo));
      }
    }

    if (!t.Confirma()) {
      archivos.Descarta();
      return Resultado::Falla(t.Error(), kRutina);
    }
    // A file that cannot be put in place keeps the earlier one, as a
    // thumbnail that cannot be drawn does.
    static_cast<void>(archivos.Coloca());
    if (!archivos.rutas.empty()) OlvidaPendiente(archivos.marca);
    if (borrarImagenes) imagenes.BorraImagenArticulo(k, 0);
    codigoGrabado = k;
    copiarAlGrupo = existe ? d.tieneImagen : (d.tieneImagen || balanza);
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    archivos.Descarta();
    return Resultado::Falla(e.Info(), kRutina);
  }
}

void GrabacionArticulo::OlvidaPendiente(const std::string& marca) {
  try {
    ctx_.Db().gCnn.Execute("DELETE FROM MA_ARTICULOS_IMAGEN_PENDIENTE WHERE MARCA = " + Q(marca));
  } catch (const ErrorEjecucion&) {
    // The row stays; the next opening of the upkeep finds nothing left to
    // rename under its mark and removes it then.
  }
}

void GrabacionArticulo::CompletaImagenesPendientes() {
  const ImagenesArticulo imagenes(ctx_.carpetaPrograma, a_.rutaImagenes);
  std::vector<std::string> confirmadas;
  if (ctx_.db != nullptr) {
    try {
      Recordset rs = ctx_.Db().gCnn.Execute("SELECT MARCA FROM MA_ARTICULOS_IMAGEN_PENDIENTE");
      for (; !rs.Eof(); rs.MoveNext())
        confirmadas.push_back(
            Recorta(rs.Fields("MARCA").Value().ComoTexto(), kBlancosYFinesDeLinea));
    } catch (const ErrorEjecucion&) {
      // Which saves committed cannot be told: every working file stays
      // until the next opening can tell.
      return;
    }
  }
  imagenes.RecogeTemporales(confirmadas);
  for (const std::string& marca : confirmadas) OlvidaPendiente(marca);
}
