// Which report form prints a voucher: the configured files of TA_REPORTES
// (per computer and user, or per report name), the default form of the
// program folder and its fall-backs, the delivery-note form of letter R and
// the electronic forms with and without the QR.
//
// Paths: configured values may have been written on Windows; "\" is read as
// "/", and a drive-letter path ("C:\...") cannot exist here, so it is told to
// the operator as a missing form and the default form is used.
#include <array>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// Starts from the forms configured in TA_REPORTES and then lets the delivery-note and electronic
// rules replace them. NombreReporte tries its sources in order, with `hecho` ending the search,
// and fills the four names of `Archivos` besides returning one. Names from the table or the
// electronic folder go through VerificaArchivoReporte, which completes the path, falls back to the
// default form and warns the operator. The database work runs as steps of one Pasos, so an abort
// stops the later stages. RutaCompleta stands apart and just completes a path.
std::string Programa() { return gUtil().AgregaBarra(CarpetaPrograma()); }

// Accepts a share starting with two backslashes, a drive letter or a leading "/"; the size tests
// come first to keep the indexes in range.
bool EsAbsoluta(const std::string& r) {
  return (r.size() > 1 && r[0] == '\\' && r[1] == '\\') || (r.size() > 1 && r[1] == ':') ||
         (!r.empty() && r[0] == '/');
}

bool TerminaEnRpt(const std::string& archivo) {
  const std::string t = Recorta(archivo);
  return t.size() >= 4 && IgualesSinCaso(t.substr(t.size() - 4), ".RPT");
}

// The voucher type of a report name: the part before its first "-".
std::string TipoDelNombre(std::string_view nombre) {
  const size_t guion = nombre.find('-');
  return guion == std::string_view::npos ? std::string() : std::string(nombre.substr(0, guion));
}

bool EsCompras(std::string_view codigo) {
  const std::string s = T(gDB().DatosTabla("V_TA_CPTE", Recorta(codigo), "SISTEMA", "Codigo",
                                           DB_Dll::kTexto, {}, true, false));
  return IgualesSinCaso(Recorta(s), "Compras");
}

// A stored date: the authority's "yyyymmdd" or any date text.
std::optional<Fecha> LeeFechaGuardada(const Variant& v) {
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  const std::string t = Recorta(v.ComoTexto());
  // "20210301" gives 2021, 3, 1. Testing for eight digits first keeps stoi from failing on other
  // text, which goes to Fecha::Lee and may give no date.
  if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos)
    return Fecha(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
  return Fecha::Lee(t);
}

}  // namespace

std::string ModGlobalImpresion::RutaCompleta(std::string_view Ruta) {
  const std::string r(Ruta);
  // Shorter texts give an empty path, which also keeps the indexing of r[0] and r[1] below in
  // range.
  if (r.size() < 3) return {};
  // A dot after the first character marks a file: "forms/fa.rpt" is left without a closing
  // separator, while "forms" gets one. A dot in a folder's name counts too.
  const bool archivo = r.find('.', 1) != std::string::npos;
  const bool absoluta = (r[0] == '\\' && r[1] == '\\') || r[1] == ':' || r[0] == '/';
  if (archivo) return absoluta ? r : Programa() + NormalizaRuta(r);
  return gUtil().AgregaBarra(absoluta ? r : Programa() + NormalizaRuta(r));
}

// An empty `Archivo` goes through the fall-backs, and other names are completed with extension and
// folder. The result is not sure to exist, because the default form taken after the warning is not
// checked again.
std::string ModGlobalImpresion::VerificaArchivoReporte(std::string_view Archivo,
                                                       std::string_view Reporte) {
  const std::string reporte(Reporte);
  const std::string defecto = Programa() + reporte + ".rpt";
  std::string archivo = Recorta(Archivo);
  // A report file not found returns no name and the caller says so.
  Pasos p = Pasos::SaltandoFallos("VerificaArchivoReporte");
  if (archivo.empty()) {
    archivo = defecto;
    if (!ModGlobal::ExisteArchivo(archivo)) {
      archivo.clear();
      const size_t guion = reporte.find('-');
      const size_t n = reporte.size();
      // Matches a type of two to four characters plus one letter: "RM-R" has size 4 with the
      // hyphen at 2, so RM.RPT is tried. Other names are looked up whole as a voucher type.
      if ((n == 4 && guion == 2) || (n == 5 && guion == 3) || (n == 6 && guion == 4)) {
        const std::string corto = Programa() + reporte.substr(0, guion) + ".RPT";
        if (ModGlobal::ExisteArchivo(corto)) archivo = corto;
      } else {
        p([&] {
          if (EsCompras(reporte)) archivo = Programa() + "CpteCompras.RPT";
        });
      }
      // Now the part before the hyphen is looked up, or the whole name if it has none, and a type
      // whose system is Compras gets the shared CpteCompras.RPT.
      if (archivo.empty()) {
        const std::string codigo = guion == std::string::npos ? reporte : reporte.substr(0, guion);
        p([&] {
          if (EsCompras(codigo)) archivo = Programa() + "CpteCompras.RPT";
        });
      }
      // Nothing found: the form looked for is the type's own, so the
      // operator is told its name (an empty one read ".rpt").
      if (archivo.empty()) archivo = defecto;
    }
  }
  if (!TerminaEnRpt(archivo)) archivo = Programa() + archivo + ".rpt";
  // A relative path is read from the program folder, the folder the
  // program always ran in.
  else if (!EsAbsoluta(archivo))
    archivo = Programa() + NormalizaRuta(archivo);
  if (!ModGlobal::ExisteArchivo(archivo)) {
    // When the default form is missing too, the print run says so as it
    // looks for it.
    Prompt().MsgBox("No se encuentra el Archivo " + archivo + " (" + reporte + ")" +
                        " por favor verifique la configuración de Reportes\r\n" +
                        " Se tomara en su lugar el formulario " + defecto,
                    msg::OKOnly | msg::Critical, "Aviso al Operador");
    archivo = defecto;
  }
  return NormalizaRuta(archivo);
}

// A blank `PorComputadora` turns on the search by computer and user; other text skips it. After an
// abort the function returns whatever name it had found so far, possibly an empty one, and
// `Archivos` may still hold entries from the caller.
std::string ModGlobalImpresion::NombreReporte(std::string_view Reporte,
                                              std::string_view PorComputadora,
                                              std::array<std::string, 4>& Archivos,
                                              std::string_view IdComprobante) {
  Pasos p("NombreReporte$", ModGlobal::InformaError);
  const std::string reporte(Reporte);
  const std::string tipo = TipoDelNombre(reporte);
  const std::string id = Recorta(IdComprobante);
  std::string resultado;
  bool electronico = false;
  std::optional<Fecha> fechaCpte;
  bool porComputadora = false;
  const auto verifica = [&](const Variant& v) { return VerificaArchivoReporte(T(v), reporte); };

  p([&] {
    Recordset rs;
    // The row matters in stage 3: its presence makes the voucher electronic, and its date decides
    // between the forms with and without the QR.
    gDB().AbrirRecordset(
        "select * from V_MV_CPTE_ELECTRONICOS WHERE TC=" + Q(tipo) + " AND IDCOMPROBANTE=" + Q(id),
        rs, nullptr, 0, 1, -1, true);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      electronico = true;
      fechaCpte = LeeFechaGuardada(rs("Fecha_Cpte").Value());
    }
    gDB().CierraRecordset(rs);
  });

  // Stage 1: the configured files.
  const auto fila = [&](const std::string& nombre, Recordset& rs) {
    gDB().AbrirRecordset(
        "SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = " + Q(Recorta(nombre)), rs,
        nullptr, 0, 1, -1, true);
    return rs.State() != ad::StateClosed && !rs.Eof();
  };
  const auto porCopia = [&](Recordset& rs) {
    // Each column is checked by itself, so a blank one gets the default form.
    resultado = verifica(rs("Archivo").Value());
    Archivos[0] = verifica(rs("Archivo").Value());
    Archivos[1] = verifica(rs("Archivo2").Value());
    Archivos[2] = verifica(rs("Archivo3").Value());
    Archivos[3] = verifica(rs("Archivo4").Value());
  };
  bool hecho = false;
  if (Recorta(PorComputadora).empty()) {
    p([&] {
      Recordset rs;
      if (fila(ClavePCUsuario() + "|" + reporte, rs)) {
        porCopia(rs);
        hecho = porComputadora = true;
      }
    });
  }
  if (!hecho && p) {
    p([&] {
      Recordset rs;
      if (!fila(reporte, rs)) return;
      resultado = Archivos[0] = verifica(rs("Archivo").Value());
      // Unlike porCopia, a blank column repeats the name before it: A.rpt, blank, B.rpt, blank
      // gives A, A, B, B. The loop has to run upwards, since each entry may depend on the previous
      // one.
      for (int i = 1; i < 4; ++i) {
        const std::string col = "Archivo" + std::to_string(i + 1);
        Archivos[i] =
            Recorta(T(rs(col).Value())).empty() ? Archivos[i - 1] : verifica(rs(col).Value());
      }
      hecho = true;
    });
  }
  if (!hecho && p && IgualesSinCaso(reporte, "LiqOpg")) {
    p([&] {
      Recordset rs;
      // Either name serves; with no ORDER BY, the database decides which row comes first when both
      // exist.
      gDB().AbrirRecordset(
          "SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'OPG-X' OR NOMBRE = 'PG-X' ", rs,
          nullptr, 0, 1, -1, true);
      if (rs.State() != ad::StateClosed && !rs.Eof()) {
        porCopia(rs);
        hecho = true;
      }
    });
  }
  if (!hecho && p) {
    p([&] {
      // The empty name sends VerificaArchivoReporte to its fall-backs. It is called once for all
      // four entries, so a missing form is told once.
      resultado = verifica(Variant(std::string()));
      Archivos.fill(resultado);
    });
  }
  if (!p) return resultado;

  // Stage 2: a delivery note of letter R.
  if (IgualesSinCaso(Recorta(tipo), "RM") && !id.empty() && id.back() != ' ' &&
      IgualesSinCaso(id.substr(id.size() - 1), "R")) {
    p([&] {
      const std::string unidad =
          Recorta(T(gDB().DatosTabla("V_MV_CPTE", id, "UNEGOCIO", "IDCOMPROBANTE", DB_Dll::kTexto,
                                     " TC='RM' AND IDCOMPROBANTE=" + Q(id), true, false)));
      if (unidad.empty()) return;
      Recordset rs;
      gDB().AbrirRecordset("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE CODIGO=" + Q(Ajusta4(unidad)),
                           rs, nullptr, 0, 1, -1, true);
      const bool conFila = rs.State() != ad::StateClosed && !rs.Eof();
      const std::string carpeta = conFila ? Recorta(T(rs("ruta_reporte").Value())) : std::string();
      // A folder set for the unit is the sole place tried: if RM-R.rpt is not there, the forms of
      // stage 1 stay and the general folder is not consulted.
      if (conFila && !carpeta.empty()) {
        const std::string remito = gUtil().AgregaBarra(carpeta) + "RM-R.rpt";
        if (ModGlobal::ExisteArchivo(remito)) Archivos.fill(NormalizaRuta(remito));
        return;
      }
      const std::string general = Ajuste("RUTA_FORMULARIOS_EFACTURA");
      if (!general.empty()) {
        const std::string remito = gUtil().AgregaBarra(general) + "RM-R.rpt";
        if (ModGlobal::ExisteArchivo(remito)) {
          resultado = NormalizaRuta(remito);
          Archivos.fill(resultado);
        }
      }
    });
  }

  // Stage 3: electronic vouchers.
  if (electronico && p) {
    p([&] {
      std::string inicio = Ajuste("FechaInicioeFacQR");
      if (inicio.empty()) inicio = "01/03/2021";
      const std::string general = Ajuste("RUTA_FORMULARIOS_EFACTURA");
      std::string carpeta;
      bool hayCarpeta = true;
      if (id.empty()) {
        carpeta = general;
      } else {
        Recordset rs;
        gDB().AbrirRecordset(
            "SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV)=" + Q(Recorta(id.substr(0, 4))), rs,
            nullptr, 0, 1, -1, true);
        if (rs.State() != ad::StateClosed && !rs.Eof()) {
          const Variant usa = rs("usaefc").Value();
          // Text counts as true just for "1" or "true"; ComoBooleano is kept for values that are
          // not text, so a stored "S" means no.
          const bool usaefc =
              !usa.IsNull() && (usa.ComoTexto() == "1" || IgualesSinCaso(usa.ComoTexto(), "true") ||
                                (usa.Tipo() != Variant::Text && usa.ComoBooleano()));
          const std::string ruta = Recorta(T(rs("ruta_reporte").Value()));
          carpeta = usaefc && !ruta.empty() ? ruta : general;
        } else if (porComputadora) {
          // With forms configured for this computer and user and no row for the point of sale, no
          // folder is taken and the forms of the earlier stages stand.
          hayCarpeta = false;
        } else {
          carpeta = general;
        }
      }
      if (!hayCarpeta || carpeta.empty()) return;
      std::string forma = gUtil().AgregaBarra(carpeta) + "e" + reporte + ".RPT";
      const auto desde = Fecha::Lee(inicio);
      // With a start of 01/03/2021, a voucher of 28/02/2021 gets "_SINQR.RPT", while one of
      // 01/03/2021 keeps the QR form whatever its hour, as the time is dropped. If either date
      // cannot be read, the QR form is used.
      if (desde && fechaCpte && *desde > fechaCpte->SoloFecha())
        forma = gUtil().ReemplazaMarca(forma, ".RPT", "_SINQR.RPT");
      // A missing electronic form is replaced by the program's default for the report, not by the
      // file configured in stage 1.
      resultado = VerificaArchivoReporte(forma, reporte);
      Archivos.fill(resultado);
    });
  }
  return resultado;
}
