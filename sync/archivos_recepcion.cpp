#include "sync/archivos_recepcion.h"

#include "sync/tablas_maestras.h"

namespace ArchivosRecepcion {

namespace {

// A path inside the script's quotes: an apostrophe is doubled.
std::string Literal(const std::string& s) {
  std::string r;
  for (char c : s) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r;
}

}  // namespace

std::string ConBarra(const std::string& carpeta) {
  if (carpeta.empty()) return "/";
  const char u = carpeta.back();
  return (u == '/' || u == '\\') ? carpeta : carpeta + "/";
}

std::string SinBarra(const std::string& carpeta) {
  std::string s = carpeta;
  if (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

std::string Sello(const PartesFecha& p) {
  return std::to_string(p.anio) + "_" + std::to_string(p.mes) + "_" + std::to_string(p.hora) + "_" +
         std::to_string(p.minuto) + "_" + std::to_string(p.segundo);
}

std::string HerramientaSql(const std::string& version) {
  return version.size() >= 2 && version[0] == '8' && version[1] == '.' ? "OSQL.EXE" : "SQLcmd.EXE";
}

std::vector<std::string> LineasDescargar(const Datos& d, Variante v) {
  const std::string w = ConBarra(d.carpetaTrabajo);
  std::vector<std::string> l = {"@ECHO OFF", "cd " + w};
  if (!d.porArchivo || v == Variante::Segunda) {
    l.push_back("ftp.exe -n -i -s:" + w + "comandos.txt");
    l.push_back("rar x " + w + "TABLAS.rar " + w);
  } else {
    l.push_back("rar x " + d.archivoElegido + " " + w);
  }
  // The login is the database's name; its password stays out of the file.
  l.push_back(d.herramienta + " -S" + d.servidor + " -d master -U " + d.base + " -i " + w +
              "Insertar.SQL -o " + w + d.nombreLog);
  return l;
}

std::vector<std::string> LineasComandos(const Datos& d, Variante v) {
  std::vector<std::string> l;
  if (v == Variante::Segunda) l.push_back("ftp ");
  l.push_back("open " + d.ftpServidor);
  l.push_back("user " + d.ftpUsuario);  // the password is asked by the client, never stored
  l.push_back("lcd " + SinBarra(d.carpetaTrabajo));
  l.push_back("cd Clientes");
  l.push_back("cd " + d.codCliente);
  if (v == Variante::Segunda) l.push_back("cd " + d.ruta);
  l.push_back("binary");
  l.push_back("get TABLAS.RAR");
  l.push_back("quit");
  return l;
}

std::vector<std::string> LineasInsertar(const Datos& d, Variante v) {
  const std::string t = Literal(ConBarra(ConBarra(d.carpetaTrabajo) + "TABLAS_AUTO"));
  std::vector<std::string> l = {"USE " + d.base, "SET QUOTED_IDENTIFIER ON",
                                "DECLARE @Archivo varchar(255)", "DECLARE @Existe int"};
  if (v == Variante::Primera) l.push_back("");
  for (size_t b = 0; b < TablasMaestras::kOrdenCarga.size(); ++b) {
    const auto& a = TablasMaestras::kOrdenCarga[b];
    const std::string archivo(a.archivo), tabla(a.tabla), etiqueta(a.etiqueta);
    const std::string carga = "BULK INSERT " + d.base + ".dbo." + tabla + " From '" + t + archivo +
                              "' WITH (FIELDTERMINATOR ='+\xC2\xA6');";
    std::vector<std::string> cuerpo = {"SELECT @Archivo='" + t + archivo + "'",
                                       "EXEC Master.dbo.xp_fileexist @Archivo , @Existe OUT",
                                       "if @Existe=1", "BEGIN"};
    if (v == Variante::Primera) {
      cuerpo.push_back("BEGIN TRANSACTION");
    } else {
      l.push_back("");
      l.push_back("BEGIN TRANSACTION");
    }
    for (const std::string& s :
         {"TRUNCATE TABLE " + tabla, carga, std::string("IF @@ERROR=0"), std::string("    BEGIN"),
          std::string("        COMMIT TRANSACTION"), "        Print '" + etiqueta + " CORRECTO.';",
          std::string("    End"), std::string("Else"), std::string("    BEGIN"),
          "        Print '" + etiqueta + " INCORRECTO.';", std::string("        ROLLBACK TRANSACTION"),
          std::string("    End"), std::string("END"), std::string("ELSE"), std::string("PRINT 'NO'")})
      cuerpo.push_back(s);
    l.insert(l.end(), cuerpo.begin(), cuerpo.end());
    if (v == Variante::Primera && b + 1 < TablasMaestras::kOrdenCarga.size()) l.push_back("");
  }
  return l;
}

std::vector<std::string> SentenciasClavesForaneas() {
  std::vector<std::string> r;
  for (const auto& k : TablasMaestras::kClavesForaneas)
    r.push_back("ALTER TABLE " + std::string(k.tabla) + " DROP CONSTRAINT " + std::string(k.clave));
  return r;
}

}  // namespace ArchivosRecepcion
