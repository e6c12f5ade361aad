// The mail component against a real SMTP server on 127.0.0.1 (python3-aiosmtpd).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "mail/componente_correo.h"
#include "mail/servidores.h"
#include "support/carpeta_temporal.h"

namespace fs = std::filesystem;

namespace {

class CorreoReal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(smtp.Activo()); }
  Resultado Conecta(CorreoSmtp& c, const std::string& clave = "secreta") {
    c.segundosConexion = 5;
    return c.Conectar("127.0.0.1", "caja@comercio.com.ar", clave, smtp.Puerto(),
                      SeguridadSmtp::Ninguna);
  }
  CarpetaTemporal carpeta{"smtp"};
  ServidorSmtp smtp{carpeta.Ruta() / "buzon", "caja@comercio.com.ar", "secreta"};
};

TEST_F(CorreoReal, EnviaAmbosCuerposYAdjuntos) {
  std::ofstream(carpeta.Ruta() / "C1.PDF", std::ios::binary)
      << std::string("%PDF-1.4\0\xff\r\n", 12);
  std::ofstream(carpeta.Ruta() / "nota.txt") << "hola";
  CorreoSmtp c;
  ASSERT_TRUE(Conecta(c));
  ASSERT_TRUE(c.Crear());
  c.Remitente = "caja@comercio.com.ar";
  c.ResponderA = "caja@comercio.com.ar";
  c.NombreRemitente = "Almacén Don José";
  ASSERT_TRUE(c.AgregarDestinatario("ana@cliente.com.ar"));
  ASSERT_TRUE(c.AgregarDestinatario("luis@cliente.com.ar"));
  c.Motivo = "Factura FC 000100000012A — ñandú\r\nBcc: espia@otro.com";
  c.MensajeTexto = "Estimado cliente:\nAdjuntamos su factura.";
  c.MensajeHTML = "<HTML><BODY>Estimado cliente:<BR>Adjuntamos su factura.</BODY></HTML>";
  ASSERT_TRUE(c.Adjuntar((carpeta.Ruta() / "C1.PDF").string()));
  ASSERT_TRUE(c.Adjuntar((carpeta.Ruta() / "nota.txt").string()));
  Resultado r = c.Enviar();
  ASSERT_TRUE(r) << r.Descripcion();

  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  const std::string n = smtp.Mensajes()[0];
  EXPECT_EQ(smtp.Parte(n, "para"), "ana@cliente.com.ar;luis@cliente.com.ar");
  EXPECT_EQ(smtp.Parte(n, "de"), "caja@comercio.com.ar");
  // The subject arrives whole on one line: no header was smuggled in.
  EXPECT_EQ(smtp.Parte(n, "asunto"), "Factura FC 000100000012A — ñandú  Bcc: espia@otro.com");
  EXPECT_NE(smtp.Parte(n, "remitente").find("Almacén Don José"), std::string::npos);
  EXPECT_EQ(smtp.Parte(n, "responder"), "caja@comercio.com.ar");
  EXPECT_NE(smtp.Parte(n, "texto").find("Adjuntamos su factura."), std::string::npos);
  EXPECT_NE(smtp.Parte(n, "html").find("<BR>Adjuntamos"), std::string::npos);
  EXPECT_EQ(smtp.Adjuntos(n), (std::vector<std::string>{"C1.PDF", "nota.txt"}));
  EXPECT_EQ(smtp.Parte(n, "adjunto.C1.PDF"), std::string("%PDF-1.4\0\xff\r\n", 12));
}

// Each case goes through the real server and is read back by Python's email
// parser (policy "default"): the sender's name and address, the subject, the
// attachments' names and the text come back as given (line breaks in a
// header value cleaned to blanks), with no defect of any part or header, no
// CR or LF inside a decoded header value, encoded words of at most 75
// characters on lines of at most 76, and text lines ending in CR LF.
TEST_F(CorreoReal, UnLectorEstrictoLeeLoQueSeEscribio) {
  struct Caso {
    const char* nombre;
    std::string remitente, asunto, texto;
    std::vector<std::string> archivos;
    std::string remitenteLeido, asuntoLeido;
    std::vector<std::string> archivosLeidos;
    // The reader of policy "default", which keeps the blanks between two
    // encoded words, reads the name the same (no long run of accented words).
    bool ambosLectores = false;
  };
  const std::string largo =
      "Factura electrónica B 0001-00001234 de Ferretería El Tornillo — ñandú, pingüino y "
      "acción";
  const std::string nombreLargo =
      "Ferretería Bulonería Ñandú Pérez Gómez Muñoz Ibáñez Núñez Acuña y Hermanos";
  std::string nombreAsciiLargo;
  for (int i = 0; i < 30; ++i)
    nombreAsciiLargo += (i ? " " : "") + std::string("Ferreteria y Buloneria El Tornillo Feliz");
  const std::string archivoLargo =
      "Liquidación de comisiones de señores vendedores del año 2024 — versión definitiva.pdf";
  const Caso casos[] = {
      {"acentos",
       "Almacén Don José",
       "Su factura — ñandú",
       "Línea uno\nLínea dos\n",
       {"año 2024.pdf"},
       "Almacén Don José",
       "Su factura — ñandú",
       {"año 2024.pdf"},
       true},
      {"largos",
       nombreLargo,
       largo,
       std::string(300, 'x') + "\n" + std::string(90, 'y'),
       {archivoLargo},
       nombreLargo,
       largo,
       {archivoLargo}},
      {"comillas",
       "Juan \"el Tano\" Perez \\ Hijos",
       "Dice =?utf-8?q?hola?= y \"chau\"",
       "texto",
       {"dice \"hola\" \\ yo.txt"},
       "Juan \"el Tano\" Perez \\ Hijos",
       "Dice =?utf-8?q?hola?= y \"chau\"",
       {"dice \"hola\" \\ yo.txt"}},
      // Runs without blanks longer than a header line may be: plain text
      // cannot fold them, encoded words can.
      {"sin blancos",
       "Caja",
       std::string(1500, 'A'),
       "texto",
       {},
       "Caja",
       std::string(1500, 'A'),
       {}},
      {"un tramo largo entre blancos",
       "Caja",
       "Factura " + std::string(1200, '9') + " de hoy",
       "texto",
       {},
       "Caja",
       "Factura " + std::string(1200, '9') + " de hoy",
       {}},
      // Longer than a header line: a long plain name folded at its blanks, a
      // subject whose run of blanks no folded line may hold alone.
      {"asunto con muchos blancos",
       "Caja",
       "Factura" + std::string(1200, ' ') + "de hoy",
       "texto",
       {},
       "Caja",
       "Factura" + std::string(1200, ' ') + "de hoy",
       {}},
      {"remitente largo",
       nombreAsciiLargo,
       "Su factura",
       "texto",
       {},
       nombreAsciiLargo,
       "Su factura",
       {}},
      // A long name folds between encoded words: each blank of the name
      // stays in the text a reader decodes.
      {"nombre largo con acentos",
       "Distribuidora de Artículos de Limpieza Ñandú y Señora de Pérez e Hijos del Sur",
       "Su pedido",
       "texto",
       {},
       "Distribuidora de Artículos de Limpieza Ñandú y Señora de Pérez e Hijos del Sur",
       "Su pedido",
       {},
       true},
      // Bytes that are not UTF-8 are read in the 8-bit code page of the
      // system (Windows-1252).
      {"ocho bits",
       "Almac\xe9n Don Jos\xe9 \x96 Se\xf1or",
       "Se\xf1"
       "a del pedido \x96 a\xf1o 2024 \x80 100",
       "texto",
       {},
       "Almacén Don José – Señor",
       "Seña del pedido – año 2024 € 100",
       {},
       true},
      {"saltos",
       "Casa\r\nBcc: espia@otro.com",
       "Hola\r\nBcc: espia@otro.com",
       "uno\r\n.\r\ndos\rtres",
       {"a\r\nX-Inyectada: si.pdf", "b\nX-Otra: si.txt"},
       "Casa  Bcc: espia@otro.com",
       "Hola  Bcc: espia@otro.com",
       {"a  X-Inyectada: si.pdf", "b X-Otra: si.txt"}},
  };
  auto lineas = [](std::string t) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
      r += t[i] == '\r' ? '\n' : t[i];
    }
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  };
  size_t enviados = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const fs::path dir = carpeta.Ruta() / caso.nombre;
    fs::create_directories(dir);
    CorreoSmtp c;
    ASSERT_TRUE(Conecta(c));
    ASSERT_TRUE(c.Crear());
    c.Remitente = "caja@comercio.com.ar";
    c.NombreRemitente = caso.remitente;
    ASSERT_TRUE(c.AgregarDestinatario("ana@cliente.com.ar"));
    c.Motivo = caso.asunto;
    c.MensajeTexto = caso.texto;
    c.MensajeHTML = "<p>" + caso.texto + "</p>";
    for (const std::string& a : caso.archivos) {
      std::ofstream(dir / a, std::ios::binary) << "contenido de " << a;
      ASSERT_TRUE(c.Adjuntar((dir / a).string()));
    }
    Resultado r = c.Enviar();
    ASSERT_TRUE(r) << r.Descripcion();
    ASSERT_EQ(smtp.Mensajes().size(), ++enviados);
    const std::string n = smtp.Mensajes().back();
    EXPECT_EQ(smtp.Parte(n, "defectos"), "");
    EXPECT_EQ(smtp.Parte(n, "remitente.nombre"), caso.remitenteLeido);
    if (caso.ambosLectores) {
      EXPECT_EQ(smtp.Parte(n, "remitente.nombre.lector"), caso.remitenteLeido);
    }
    EXPECT_EQ(smtp.Parte(n, "remitente.direccion"), "caja@comercio.com.ar");
    EXPECT_EQ(smtp.Parte(n, "asunto"), caso.asuntoLeido);
    EXPECT_EQ(lineas(smtp.Parte(n, "texto")), lineas(caso.texto));
    std::vector<std::string> esperados = caso.archivosLeidos;
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(smtp.Adjuntos(n), esperados);
    for (size_t i = 0; i < caso.archivos.size() && i < caso.archivosLeidos.size(); ++i)
      EXPECT_EQ(smtp.Parte(n, "adjunto." + caso.archivosLeidos[i]),
                "contenido de " + caso.archivos[i]);
  }
}

TEST_F(CorreoReal, FallasDelServidor) {
  // A refused password is told by Conectar.
  CorreoSmtp mala;
  Resultado r = Conecta(mala, "otra");
  EXPECT_NE(r.Descripcion().find("rechazó el usuario o la contraseña"), std::string::npos)
      << r.Descripcion();

  // A refused recipient: nothing is delivered.
  CorreoSmtp c;
  ASSERT_TRUE(Conecta(c));
  ASSERT_TRUE(c.Crear());
  c.Remitente = "caja@comercio.com.ar";
  ASSERT_TRUE(c.AgregarDestinatario("rechazado@cliente.com.ar"));
  r = c.Enviar();
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("550"), std::string::npos) << r.Descripcion();
  EXPECT_TRUE(smtp.Mensajes().empty());

  // A message refused at the end of its data: the server's code and words.
  struct Rechazo {
    const char* para;
    const char* codigo;
    const char* texto;
  };
  for (const Rechazo& x :
       {Rechazo{"demora@cliente.com.ar", "451", "Intente mas tarde"},
        Rechazo{"spam@cliente.com.ar", "554", "Mensaje rechazado por su contenido"}}) {
    SCOPED_TRACE(x.para);
    CorreoSmtp d;
    ASSERT_TRUE(Conecta(d));
    ASSERT_TRUE(d.Crear());
    d.Remitente = "caja@comercio.com.ar";
    ASSERT_TRUE(d.AgregarDestinatario(x.para));
    r = d.Enviar();
    EXPECT_FALSE(r);
    EXPECT_NE(r.Descripcion().find(std::string(x.codigo) + " "), std::string::npos)
        << r.Descripcion();
    EXPECT_NE(r.Descripcion().find(x.texto), std::string::npos) << r.Descripcion();
    EXPECT_EQ(r.Descripcion().find("Se cortó"), std::string::npos) << r.Descripcion();
  }
  EXPECT_TRUE(smtp.Mensajes().empty());

  // Encryption required against a plain server.
  CorreoSmtp cifrado;
  cifrado.segundosConexion = 5;
  r = cifrado.Conectar("127.0.0.1", "caja@comercio.com.ar", "secreta", smtp.Puerto(),
                       SeguridadSmtp::Exigida);
  EXPECT_NE(r.Descripcion().find("no ofrece conexión cifrada"), std::string::npos)
      << r.Descripcion();
  // So it is on port 25: without the account's leave for plain SMTP, a
  // server that offers no encryption never receives the password.
  CorreoSmtp puerto25;
  puerto25.segundosConexion = 5;
  r = puerto25.Conectar("127.0.0.1", "caja@comercio.com.ar", "secreta", smtp.Puerto(),
                        SeguridadPorPuerto(25, false));
  EXPECT_EQ(r.Error().Number, ErrorCorreo::kCuentaIncorrecta) << r.Descripcion();
  EXPECT_NE(r.Descripcion().find("no ofrece conexión cifrada"), std::string::npos)
      << r.Descripcion();

  // Bad input is refused before anything is sent.
  EXPECT_FALSE(c.AgregarDestinatario(""));
  EXPECT_FALSE(c.AgregarDestinatario("sin-arroba"));
  EXPECT_FALSE(c.Adjuntar(carpeta.Ruta().string()));
  EXPECT_FALSE(c.Adjuntar((carpeta.Ruta() / "no-existe.pdf").string()));
}

TEST(CorreoCortado, ConexionCortadaYServidorMudo) {
  CarpetaTemporal carpeta{"smtpcorta"};
  {
    ServidorSmtp smtp(carpeta.Ruta() / "b1", "u@x.com", "c", ServidorSmtp::Modo::Corta);
    ASSERT_TRUE(smtp.Activo());
    CorreoSmtp c;
    c.segundosConexion = 5;
    ASSERT_TRUE(c.Conectar("127.0.0.1", "u@x.com", "c", smtp.Puerto(), SeguridadSmtp::Ninguna));
    c.Crear();
    c.Remitente = "u@x.com";
    ASSERT_TRUE(c.AgregarDestinatario("a@b.com"));
    Resultado r = c.Enviar();
    EXPECT_FALSE(r);
    EXPECT_TRUE(smtp.Mensajes().empty());
  }
  {
    ServidorSmtp mudo(carpeta.Ruta() / "b2", "u@x.com", "c", ServidorSmtp::Modo::Mudo);
    ASSERT_TRUE(mudo.Activo());
    CorreoSmtp c;
    c.segundosConexion = 1;
    const auto t0 = std::chrono::steady_clock::now();
    Resultado r = c.Conectar("127.0.0.1", "u@x.com", "c", mudo.Puerto(), SeguridadSmtp::Ninguna);
    EXPECT_FALSE(r);
    EXPECT_NE(r.Descripcion().find("no respondió a tiempo"), std::string::npos) << r.Descripcion();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  }
}

// The message of a failed send by its number: the four the operator is told
// apart, and any other number (a run-time error's too) with its own text.
TEST(CorreoReglas, MensajePorNumeroDeFalla) {
  struct Caso {
    long numero;
    const char* texto;
    const char* titulo;
  };
  const Caso casos[] = {
      {3749,
       "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta",
       "Aviso al Operador"},
      {-2147220973, " No hay conexión a internet. Proceso cancelado.", "Error al enviar correo"},
      {-2147220979, "Faltan Datos. Verifique su Configuracion", "Error al enviar correo"},
      {-2147220975, "La dirección de correo y/o la contraseña\r\nno son correctas.",
       " No se envió el correo "},
      {6, "Desbordamiento", " No se envió el correo. "},
      {67, "Desbordamiento", " No se envió el correo. "},
      {-1, "Desbordamiento", " No se envió el correo. "},
  };
  for (const Caso& c : casos) {
    const AvisoCorreo a = AvisoFallaCorreo(c.numero, "Desbordamiento");
    EXPECT_EQ(a.texto, c.texto) << c.numero;
    EXPECT_EQ(a.titulo, c.titulo) << c.numero;
  }
  // Missing data: the operator reads the usual words; the failure's own
  // description (kept in the send log) names what is missing.
  const std::string falta =
      "Faltan Datos. Verifique su Configuracion: falta el servidor de correo.";
  EXPECT_EQ(AvisoFallaCorreo(ErrorCorreo::kFaltanDatos, falta).texto,
            "Faltan Datos. Verifique su Configuracion");
  CorreoSmtp sinServidor;
  const Resultado r =
      sinServidor.Conectar("", "caja@comercio.com.ar", "x", 25, SeguridadSmtp::Ninguna);
  EXPECT_EQ(r.Error().Number, ErrorCorreo::kFaltanDatos);
  EXPECT_EQ(r.Descripcion(), falta);
  EXPECT_EQ(AvisoFallaCorreo(r.Error().Number, r.Descripcion()).texto,
            "Faltan Datos. Verifique su Configuracion");
}

TEST(CorreoReglas, CifradoPorPuertoYDirecciones) {
  EXPECT_EQ(SeguridadPorPuerto(465, false), SeguridadSmtp::Implicita);
  EXPECT_EQ(SeguridadPorPuerto(587, false), SeguridadSmtp::Exigida);
  EXPECT_EQ(SeguridadPorPuerto(25, false), SeguridadSmtp::Exigida);
  EXPECT_EQ(SeguridadPorPuerto(2525, false), SeguridadSmtp::Exigida);
  EXPECT_EQ(SeguridadPorPuerto(465, true), SeguridadSmtp::Ninguna);
  for (const char* bien : {"a@b.com", "ana.perez+fc@cliente.com.ar"})
    EXPECT_TRUE(DireccionValida(bien)) << bien;
  for (const char* mal :
       {"", "a", "@b.com", "a@", "a@b", "a b@c.com", "a@b..com", "a@b.com;c@d.com", "<a@b.com>",
        "a@@b.com", "a@b.com\r\nRCPT TO:<x@y.com>"})
    EXPECT_FALSE(DireccionValida(mal)) << mal;
}

}  // namespace
