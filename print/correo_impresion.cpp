// Mail of a voucher: the addresses of the account's contacts flagged for
// the voucher's type, and the HTML footer file of the message.
#include <cstdlib>
#include <fstream>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/texto_comun.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// Picks recipients contact by contact, with a flag column chosen by the voucher's type, and falls
// back to one stored address when nobody qualifies. A flag that is null, empty or not convertible
// counts as unset, so a bad value drops that contact instead of stopping the list. The footer
// shares no state with the list: it writes a file and hands the path back through its parameter.
bool Marcado(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return false;
  try {
    return v.ComoBooleano();
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

}  // namespace

std::string ModGlobalImpresion::ObtieneMailsCuenta(std::string_view TC, std::string_view Cuenta) {
  const std::string tc = Recorta(TC);
  std::string lista;
  // The account's contacts that receive its vouchers by mail (mailPGCB)
  // and have an address; a work order also asks MAILOT of them, a purchase
  // order MAILOC.
  Recordset rs;
  rs.Open("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = " + Q(Cuenta) +
              " and email <> '' ORDER BY idContacto",
          gDB().gCnn);
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::string correo = Recorta(T(rs("email").Value()));
    bool toma;
    // For these types the query has already required mailPGCB, so the flag is only confirmed here.
    // A type outside all three branches takes every contact that has an address.
    if (ClsUtiles().EstaEnLista(Variant(tc), {Variant("PG"), Variant("OPG"), Variant("PGFP"),
                                              Variant("CB"), Variant("CBFP"), Variant("CBCT")}))
      toma = Marcado(rs("mailPGCB").Value());
    else if (IgualesSinCaso(tc, "OT"))
      toma = Marcado(rs("MAILOT").Value());
    else if (IgualesSinCaso(tc, "OC"))
      toma = Marcado(rs("MAILOC").Value());
    else
      toma = !correo.empty();
    // The query drops empty addresses, but one that becomes empty after Recorta must be dropped
    // here too, or it would leave a bare separator in the list.
    if (toma && !correo.empty()) lista += correo + ";";
  }
  rs.Close();
  if (Recorta(lista).empty())
    lista = T(gDB().DatosTabla("ma_cuentasadic", Recorta(Cuenta), "mail", "Codigo", DB_Dll::kTexto,
                               {}, true, false));
  const std::string recortada = Recorta(lista);
  // Each address was added with its separator, so "one;two;" goes back as "one;two".
  if (!recortada.empty() && recortada.back() == ';')
    return recortada.substr(0, recortada.size() - 1);
  return lista;
}

void ModGlobalImpresion::GeneraPiePaginaHtml(std::string& Archivo) {
  Pasos p("GeneraPiePaginaHtml", ModGlobal::InformaError);
  std::string carpeta;
  const char* temp = std::getenv("temp");
  if (temp && *temp) {
    const char* tmp = std::getenv("tmp");
    carpeta = tmp ? tmp : "";
  }
  carpeta = Recorta(carpeta);
  if (carpeta.empty()) carpeta = gEquipo().CarpetaTemporal();
  const std::string ruta = gUtil().AgregaBarra(carpeta) + "PiePag.htm";
  // A configured name of a single space stands for no name and leaves the bold line empty.
  const std::string nombre =
      EscapaHtml(ModGlobal::Cfg("NOMBRE") == " " ? std::string() : ModGlobal::Cfg("NOMBRE"));
  p([&] {
    const std::string texto = "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>" + nombre +
                              "</B><BR>\r\n<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n";
    // Binary mode keeps the \r\n pairs as written, and truncation replaces the previous footer,
    // since the file name is fixed.
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    const std::string bytes = Utf8ACp1252(texto);
    if (!f || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
      throw ErrorEjecucion(errnum::PathNotFound, "No se pudo escribir el archivo " + ruta);
    f.close();
    Archivo = ruta;
  });
}
