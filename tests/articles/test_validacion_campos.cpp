// The checks of the article form's boxes as the operator confirms them, and
// the picture fetched by bar code, offscreen, against a database built from
// schema/ and the local stand-in of the supplier's services on 127.0.0.1.
// Every box the operator is shown is checked for its text, title and icon.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>

#include "articles/frm_art_alta.h"
#include "articles/simulador/simulador_articulos.h"
#include "platform/cls_utiles.h"
#include "platform/forms/host_sin_pantalla.h"
#include "prueba_articulos.h"

namespace fs = std::filesystem;

namespace {

class ValidacionCampos : public PruebaArticulos {
 protected:
  void SetUp() override {
    PruebaArticulos::SetUp();
    simulador.CargaDemo();
    std::string error;
    ASSERT_TRUE(simulador.Inicia(0, error)) << error;
    ajustes.wsArticulos = simulador.UrlArticulos();
    ajustes.wsImagenes = simulador.UrlImagenes();
    ajustes.piva = TipoImporte(21);
    Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
    Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVAREC', '10,5')");
  }
  // The operator types `texto` into the box bound to `campo` and presses Enter.
  void Confirma(FrmArtAlta& f, const std::string& campo, const std::string& texto) {
    ASSERT_TRUE(f.Campo(campo).SetFocus()) << campo;
    f.Campo(campo).SetText("");
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  // The boxes shown since the last call.
  std::vector<PromptMostrado> Vistos() {
    std::vector<PromptMostrado> r(op.Mostrados().begin() + static_cast<long>(vistos_),
                                  op.Mostrados().end());
    vistos_ = op.Mostrados().size();
    return r;
  }
  std::string Fijo(const std::string& codigo, int largo) {
    return ClsUtiles().CompletaCodigo(codigo, largo);
  }
  // The files of the pictures folder whose name starts with `prefijo`.
  std::vector<std::string> ArchivosQueEmpiezan(const std::string& prefijo) {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(carpeta.Archivo("IMAGENES"), ec))
      if (e.path().filename().string().rfind(prefijo, 0) == 0) r.push_back(e.path().string());
    return r;
  }

  HostSinPantalla host;
  SimuladorArticulos simulador;
  size_t vistos_ = 0;
};

// A bar code that is no article of the shop. With "Mantener valores" ticked
// the description the operator kept stays, the article code is emptied and
// the operator is told to complete the description; without it the master
// base's description (or nothing) fills the box and nothing is said. The
// codes the base gave show in the description boxes either way.
TEST_F(ValidacionCampos, CodigoDeBarrasNuevoSegunMantenerValores) {
  struct CasoCodigoNuevo {
    int mantener;
    const char* codigo;
    const char* descripcion;  // the description box afterwards
    bool aviso;
    const char* rubro;  // TxtDesc 0 afterwards
  };
  const CasoCodigoNuevo casos[] = {
      {1, "7790001000012", "LO QUE QUEDO", true, "ALMACEN"},
      {1, "7790009999999", "LO QUE QUEDO", true, ""},
      {0, "7790001000012", "YERBA MATE SUAVE 1 KG", false, "ALMACEN"},
      {0, "7790009999999", "", false, ""},
  };
  for (const CasoCodigoNuevo& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + (c.mantener ? " manteniendo" : " sin mantener"));
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    f.Ctrl("ChkLimpiar").SetValue(c.mantener);
    f.Campo("IdArticulo").SetText("55");
    f.Campo("Descripcion").SetText("LO QUE QUEDO");
    Vistos();
    if (c.aviso) op.Responde(msg::OK, "El producto no existe");
    Confirma(f, "Codigo", c.codigo);
    const auto vistos = Vistos();
    if (c.aviso) {
      ASSERT_EQ(vistos.size(), 1u);
      EXPECT_EQ(vistos[0].texto,
                "El producto no existe, complete la descripcion para darlo de alta!");
      EXPECT_EQ(vistos[0].titulo, "Atenciòn");
      EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Information);
    } else {
      EXPECT_TRUE(vistos.empty()) << PrompterGuion::Describe(vistos[0]);
    }
    EXPECT_FALSE(f.HuboError());
    EXPECT_EQ(f.Campo("Descripcion").Text(), c.descripcion);
    EXPECT_EQ(f.Campo("IdArticulo").Text(), "");
    EXPECT_EQ(f.Ctrl("TxtDesc", 0).Text(), c.rubro);
    f.Descarga();
  }
}

// Rubro, brand and unit codes: a known code shows its description; an
// unknown one is accepted without a word and the cursor goes to its
// description box, where the operator names it. A rubro also ticks or
// clears "Producto para Balanza" by its own weighable mark.
TEST_F(ValidacionCampos, CodigosDeRubroMarcaYUnidad) {
  Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('   1', 'FIAMBRES', 1)");
  Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION, PESABLE) VALUES ('   2', 'LIMPIEZA', 0)");
  Ejecuta("INSERT INTO V_TA_TIPOARTICULO (IDTIPO, DESCRIPCION) VALUES ('   7', 'LA HOJA')");
  Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('KG', 'KILOGRAMO')");
  struct CasoRelacion {
    const char* campo;
    const char* codigo;
    int desc;                 // its TxtDesc box
    const char* descripcion;  // "" for an unknown code
    int pesableAntes, pesableDespues;
  };
  const CasoRelacion casos[] = {
      {"IdRubro", "1", 0, "FIAMBRES", 0, 1}, {"IdRubro", "2", 0, "LIMPIEZA", 1, 0},
      {"IdRubro", "9", 0, "", 1, 1},         {"IdTipo", "7", 1, "LA HOJA", 0, 0},
      {"IdTipo", "ZZ", 1, "", 0, 0},         {"IdUnidad", "KG", 2, "KILOGRAMO", 0, 0},
      {"IdUnidad", "ZZ", 2, "", 0, 0},
  };
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  for (const CasoRelacion& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.codigo);
    f.Ctrl("TxtDesc", c.desc).SetText("");
    f.Ctrl("ChkFields", 1).SetValue(c.pesableAntes);
    Confirma(f, c.campo, c.codigo);
    EXPECT_FALSE(f.HuboError());
    EXPECT_TRUE(Vistos().empty());
    EXPECT_EQ(f.Campo(c.campo).Text(), c.codigo);
    EXPECT_EQ(f.Ctrl("ChkFields", 1).Value(), c.pesableDespues);
    if (*c.descripcion) {
      EXPECT_EQ(f.Ctrl("TxtDesc", c.desc).Text(), c.descripcion);
      EXPECT_EQ(f.Ctrl("lblDesc", c.desc).Caption(), c.descripcion);
    } else {
      EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtDesc", c.desc));
    }
  }
  // An empty code is looked up like any other: none is found, and the
  // cursor goes to its description box.
  for (const auto& [campo, desc] :
       {std::pair{"IdRubro", 0}, std::pair{"IdTipo", 1}, std::pair{"IdUnidad", 2}}) {
    SCOPED_TRACE(std::string(campo) + " vacio");
    const std::string antes = f.Campo(campo).Text();
    ASSERT_TRUE(f.Campo(campo).SetFocus());
    f.Campo(campo).SetText("");
    EXPECT_TRUE(f.CampoValida(f.Campo(campo).Index()));
    EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtDesc", desc));
    f.Campo(campo).SetText(antes);
  }
  EXPECT_TRUE(Vistos().empty());
  // The unknown rubro and unit, named in their description boxes, are
  // created by the save.
  f.Campo("Descripcion").SetText("QUESO");
  f.Campo("IdRubro").SetText("9");
  f.Ctrl("TxtDesc", 0).SetText("QUESOS");
  f.Ctrl("TxtDesc", 2).SetText("HORMA");
  f.Campo("IdTipo").SetText("");
  f.Ctrl("TxtDesc", 1).SetText("");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.HuboError());
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE LTRIM(IDUNIDAD) = 'ZZ'"), "HORMA");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE LTRIM(IDRUBRO) = '9'"), "QUESOS");
  f.Descarga();
}

// The supplier: found by its code or by its short code (the box then shows
// its code), accepted when it is a supplier or a customer; refused, with the
// box kept, when it is unknown or of another kind.
TEST_F(ValidacionCampos, CuentaDelProveedor) {
  Ejecuta(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, TIPOVISTA) VALUES "
      "('P001', '77', 'DISTRIBUIDORA NORTE', 'P', 'PR'), ('C001', '88', 'ALMACEN SUR', 'C', 'cl'), "
      "('1105', '99', 'BANCO NACION', 'G', 'BC'), ('1110', NULL, 'CAJA', 'G', NULL)");
  struct CasoProveedor {
    const char* tecleado;
    const char* caja;  // the box afterwards
    const char* mensaje;
    const char* razonSocial;
  };
  const CasoProveedor casos[] = {
      {"P001", "P001", nullptr, "DISTRIBUIDORA NORTE"},
      {"77", "P001", nullptr, "DISTRIBUIDORA NORTE"},
      {"88", "C001", nullptr, "ALMACEN SUR"},
      // An emptied box names no supplier: the name shown stays.
      {"", "", nullptr, "ALMACEN SUR"},
      {"99", "1105", "El Codigo Ingresado no Corresponde a un Proveedor ", nullptr},
      {"1110", "1110", "El Codigo Ingresado no Corresponde a un Proveedor ", nullptr},
      {"X404", "X404", "El Codigo Ingresado es inexistente!!!", nullptr},
  };
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  for (const CasoProveedor& c : casos) {
    SCOPED_TRACE(c.tecleado);
    if (c.mensaje) op.Responde(msg::OK, c.mensaje);
    Confirma(f, "CuentaProveedor", c.tecleado);
    EXPECT_EQ(f.Campo("CuentaProveedor").Text(), c.caja);
    const auto vistos = Vistos();
    if (c.mensaje) {
      EXPECT_TRUE(f.HuboError());
      ASSERT_EQ(vistos.size(), 1u);
      EXPECT_EQ(vistos[0].texto, c.mensaje);
      EXPECT_EQ(vistos[0].titulo, "Aviso al operador...");
      EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Critical);
      EXPECT_EQ(f.ActiveControl(), &f.Campo("CuentaProveedor"));
    } else {
      EXPECT_FALSE(f.HuboError());
      EXPECT_TRUE(vistos.empty());
      EXPECT_EQ(f.Ctrl("lblDesc", 4).Caption(), c.razonSocial);
      EXPECT_NE(f.ActiveControl(), &f.Campo("CuentaProveedor"));
    }
  }
  f.Campo("CuentaProveedor").SetText("");
  f.Descarga();
}

// An article loaded by its bar code shows its own supplier's name beside its
// supplier code, whatever supplier was typed or kept before; an article
// without a supplier shows "..." there, as beside every empty code box.
TEST_F(ValidacionCampos, ElArticuloCargadoMuestraSuProveedor) {
  ProveedoresYRubro();
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, CuentaProveedor, "
      "idrubro) VALUES ('" +
      Fijo("1", 25) + "', 'FIDEOS', '" + Fijo("7790001000999", 25) + "', 'P002', '   7'), ('" +
      Fijo("2", 25) + "', 'ARROZ', '" + Fijo("7790001000888", 25) + "', NULL, NULL)");
  struct CasoCargado {
    const char* codigo;
    const char* proveedor;  // the supplier box afterwards
    const char* nombre;     // the label beside it
    const char* rubro;      // the rubro's label and description box
  };
  const CasoCargado casos[] = {
      {"7790001000999", "P002", "MAYORISTA OESTE", "ALMACEN"},
      {"7790001000888", "", "...", ""},
      {"7790001000999", "P002", "MAYORISTA OESTE", "ALMACEN"},
  };
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  f.Ctrl("ChkLimpiar").SetValue(1);
  for (const CasoCargado& c : casos) {
    SCOPED_TRACE(c.codigo);
    Confirma(f, "CuentaProveedor", "P001");
    ASSERT_EQ(f.Ctrl("lblDesc", 4).Caption(), "DISTRIBUIDORA NORTE");
    Confirma(f, "Codigo", c.codigo);
    EXPECT_EQ(f.Campo("CuentaProveedor").Text(), c.proveedor);
    EXPECT_EQ(f.Ctrl("lblDesc", 4).Caption(), c.nombre);
    EXPECT_EQ(f.Ctrl("TxtDesc", 0).Text(), c.rubro);
  }
  EXPECT_TRUE(Vistos().empty());
  f.Descarga();
}

// A supplier's article code that another article of the same supplier
// already has: a notice while a new article is entered, and the operator
// goes on; nothing for another supplier, nor for the article itself.
TEST_F(ValidacionCampos, CodigoDelProveedorRepetido) {
  Ejecuta(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, TIPOVISTA) VALUES "
      "('P001', 'DISTRIBUIDORA NORTE', 'P', 'PR'), ('P002', 'MAYORISTA OESTE', 'P', 'PR')");
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, CuentaProveedor, "
      "CodigoArtProveedor) VALUES ('" +
      Fijo("1", 25) + "', 'FIDEOS', '" + Fijo("7790001000999", 25) + "', 'P001', '" +
      Fijo("X-100", 25) + "')");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  struct CasoRepetido {
    const char* proveedor;
    const char* codigo;
    bool aviso;
  };
  for (const CasoRepetido& c :
       {CasoRepetido{"P001", "X-100", true}, CasoRepetido{"P002", "X-100", false},
        CasoRepetido{"P001", "X-101", false}}) {
    SCOPED_TRACE(std::string(c.proveedor) + " " + c.codigo);
    Confirma(f, "CuentaProveedor", c.proveedor);
    if (c.aviso) op.Responde(msg::OK, "ya existe");
    Confirma(f, "CodigoArtProveedor", c.codigo);
    const auto vistos = Vistos();
    EXPECT_FALSE(f.HuboError());
    EXPECT_NE(f.ActiveControl(), &f.Campo("CodigoArtProveedor"));
    if (c.aviso) {
      ASSERT_EQ(vistos.size(), 1u);
      EXPECT_EQ(vistos[0].texto,
                "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                "continuar");
      EXPECT_EQ(vistos[0].titulo, "Atencion");
      EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Information);
    } else {
      EXPECT_TRUE(vistos.empty());
    }
  }
  // The article itself, loaded by its bar code: no notice.
  Confirma(f, "Codigo", "7790001000999");
  ASSERT_EQ(f.Campo("IdArticulo").Text(), "1");
  Confirma(f, "CodigoArtProveedor", "X-100");
  EXPECT_TRUE(Vistos().empty());
  // An empty bar code is no article loaded any more: the notice comes back.
  Confirma(f, "Codigo", "");
  op.Responde(msg::OK, "ya existe");
  Confirma(f, "CodigoArtProveedor", "X-100");
  EXPECT_EQ(Vistos().size(), 1u);
  f.Descarga();
}

// The refused values of the amounts: one box each, critical, under the
// form's warning title, and the cursor stays.
TEST_F(ValidacionCampos, ImportesRechazados) {
  struct CasoImporte {
    const char* campo;
    const char* texto;
    const char* mensaje;
  };
  const CasoImporte casos[] = {
      {"TasaIVA", "150", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
      {"TasaIVA", "-5", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
      {"TasaIVA", "7", "Alicuota de IVA no habilitada en configuración"},
      {"TasaIVA", "abc", "Verifique el campo ALICUOTA DE IVA: \"abc\" no es un importe valido."},
      {"Costo", "12345678901", "Verifique el campo COSTO, limite 10 caracteres"},
      {"Precio", "12345678901", "Verifique el campo precio, limite 10 caracteres"},
      {"Costo", "abc", "Verifique el campo COSTO: \"abc\" no es un importe valido."},
      {"Precio", "1,2,3", "Verifique el campo PRECIO: \"1,2,3\" no es un importe valido."},
      {"Utl_P1", "30%", "Verifique el campo UTILIDAD: \"30%\" no es un importe valido."},
      {"Costo", "-10", "El costo no puede ser negativo."},
      {"Precio", "-10", "El precio no puede ser negativo."},
  };
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Campo("Costo").SetText("100");
  f.Campo("Utl_P1").SetText("30");
  f.Campo("Precio").SetText("130,00");
  for (const CasoImporte& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
    const std::string antes = f.Campo(c.campo).Text();
    op.Responde(msg::OK, c.mensaje);
    Confirma(f, c.campo, c.texto);
    // Nothing is worked out from a refused value.
    const std::pair<const char*, const char*> cifras[] = {
        {"Costo", "100"}, {"Utl_P1", "30"}, {"Precio", "130,00"}};
    for (const auto& [otro, valor] : cifras) {
      if (std::string(otro) != c.campo) {
        EXPECT_EQ(f.Campo(otro).Text(), valor) << otro;
      }
    }
    EXPECT_TRUE(f.HuboError());
    const auto vistos = Vistos();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].texto, c.mensaje);
    EXPECT_EQ(vistos[0].titulo, "Aviso al operador...");
    EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Critical);
    EXPECT_EQ(f.ActiveControl(), &f.Campo(c.campo));
    f.Campo(c.campo).SetText(antes);
  }
  for (const char* tasa : {"", "0", "21", "10,5"}) {
    Confirma(f, "TasaIVA", tasa);
    EXPECT_FALSE(f.HuboError()) << tasa;
  }
  f.Descarga();
}

// The picture of a bar code is shown and kept nowhere: its working file
// TMP_<article code>.jpg in the pictures folder is gone once it is shown,
// and the save stores no picture for it; an article's own stored picture
// stays its picture.
TEST_F(ValidacionCampos, ImagenDescargadaSeMuestraYNoSeGuarda) {
  fs::create_directories(carpeta.Archivo("IMAGENES"));
  // A working file left behind by an earlier run is replaced and removed.
  std::ofstream(carpeta.Archivo("IMAGENES/TMP_.jpg")) << "viejo";
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(1);
  Confirma(f, "Codigo", "  7790009999999 ");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(),
            "No se encontro la imagen para el Codigo 7790009999999");
  EXPECT_TRUE(f.Ctrl("PicLogo").Picture().empty());
  EXPECT_EQ(f.Campo("Codigo").Text(), "7790009999999");

  Confirma(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), "Imagen descargada con exito...");
  const std::string mostrada = f.Ctrl("PicLogo").Picture();
  ASSERT_FALSE(mostrada.empty());
  // Shown at its own size, as the service gave it.
  QImageReader lector(QString::fromStdString(mostrada));
  const QImage servida =
      QImage::fromData(QByteArray::fromStdString(simulador.imagenes.at("7790001000012")));
  EXPECT_EQ(lector.size(), servida.size());
  EXPECT_TRUE(ArchivosQueEmpiezan("TMP_").empty());
  EXPECT_EQ(f.Campo("RutaImagen").Text(), "");
  // The picture shown stays: the bar code again fetches nothing until the
  // picture is removed.
  f.Ctrl("lblMensaje").SetCaption("...");
  Confirma(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), "...");
  f.Pulsa(f.Ctrl("CmdQuitar1"));
  EXPECT_TRUE(f.Ctrl("PicLogo").Picture().empty());
  Confirma(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), "Imagen descargada con exito...");
  EXPECT_TRUE(ArchivosQueEmpiezan("TMP_").empty());
  Confirma(f, "Costo", "100");
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  const std::string c = "'" + Fijo("1", 25) + "'";
  EXPECT_EQ(Valor("SELECT COALESCE(RutaImagen, '') FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "");
  EXPECT_TRUE(ArchivosQueEmpiezan("1.").empty());
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/thumbs4/1.bmp")));

  // An article with a stored picture: the download still runs (its working
  // file named after the article's code), and the stored picture stays.
  const std::string propia = Imagen("propia.png", 400, 300);
  Ejecuta("UPDATE V_MA_ARTICULOS SET RutaImagen = 'IMAGENES/1.png' WHERE IDARTICULO = " + c);
  fs::copy_file(propia, carpeta.Archivo("IMAGENES/1.png"));
  std::ofstream(carpeta.Archivo("IMAGENES/TMP_1.jpg")) << "viejo";
  f.Ctrl("ChkLimpiar").SetValue(0);
  Confirma(f, "Codigo", "7790001000012");
  ASSERT_EQ(f.Campo("IdArticulo").Text(), "1");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), "Imagen descargada con exito...");
  EXPECT_TRUE(ArchivosQueEmpiezan("TMP_").empty());
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  EXPECT_EQ(Valor("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "IMAGENES/1.png");
  EXPECT_EQ(QImageReader(QString::fromStdString(carpeta.Archivo("IMAGENES/1.png"))).size(),
            QSize(400, 300));
  f.Descarga();
}

// A picture pasted for the article waits under the same working name the
// download uses: the download does not overwrite nor remove it, and the save
// stores the pasted picture.
TEST_F(ValidacionCampos, LaDescargaNoPisaLaImagenPegada) {
  fs::create_directories(carpeta.Archivo("IMAGENES"));
  const std::string pegada = carpeta.Archivo("IMAGENES/TMP_.jpg");
  fs::copy_file(Imagen("pegada.png", 120, 90), pegada);
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(1);
  f.Ctrl("ChkLimpiar").SetValue(0);
  f.Campo("RutaImagen").SetText(pegada);
  f.AsignarFoto(pegada);
  Confirma(f, "Codigo", "7790001000012");
  ASSERT_TRUE(fs::exists(pegada));
  EXPECT_EQ(QImageReader(QString::fromStdString(pegada)).size(), QSize(120, 90));
  Confirma(f, "Costo", "100");
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  EXPECT_EQ(Valor("SELECT RutaImagen FROM V_MA_ARTICULOS"), "IMAGENES/1.jpg");
  f.Descarga();
}

// The picture of an article loaded by its bar code: with a stored picture
// path, its largest thumbnail (".bmp", then ".jpg"); without one, or with no
// thumbnail, the picture named by its code in the pictures folder (".bmp",
// then ".jpg"), whose path fills the picture path box. The stored path
// itself is never opened.
TEST_F(ValidacionCampos, ImagenDelArticuloCargado) {
  struct CasoImagen {
    const char* nombre;
    const char* ruta;                   // RutaImagen of the row
    std::vector<const char*> archivos;  // under the pictures folder
    const char* mostrada;               // under the pictures folder, "" none
    const char* caja;                   // the picture path box afterwards; "*" the picture shown
  };
  const CasoImagen casos[] = {
      {"miniatura bmp",
       "IMAGENES/1.png",
       {"thumbs4/1.bmp", "thumbs4/1.jpg", "1.bmp"},
       "thumbs4/1.bmp",
       "IMAGENES/1.png"},
      {"miniatura jpg",
       "IMAGENES/1.png",
       {"thumbs4/1.jpg", "1.bmp"},
       "thumbs4/1.jpg",
       "IMAGENES/1.png"},
      {"sin miniatura", "IMAGENES/1.png", {"1.jpg", "1.png"}, "1.jpg", "*"},
      {"sin ruta guardada", "", {"thumbs4/1.bmp", "1.jpg", "1.bmp"}, "1.bmp", "*"},
      {"ruta guardada que no se abre", "IMAGENES/otra.png", {"otra.png"}, "", "IMAGENES/otra.png"},
  };
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra) VALUES ('" +
          Fijo("1", 25) + "', 'FIDEOS', '" + Fijo("7790001000999", 25) + "')");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  for (const CasoImagen& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove_all(carpeta.Archivo("IMAGENES"));
    fs::create_directories(carpeta.Archivo("IMAGENES/thumbs4"));
    for (const char* a : c.archivos) {
      QImage img(40, 30, QImage::Format_RGB32);
      img.fill(QColor(200, 10, 10));
      ASSERT_TRUE(img.save(QString::fromStdString(carpeta.Archivo(std::string("IMAGENES/") + a))))
          << a;
    }
    Ejecuta(std::string("UPDATE V_MA_ARTICULOS SET RutaImagen = '") + c.ruta + "'");
    Confirma(f, "Codigo", "7790001000999");
    ASSERT_EQ(f.Campo("IdArticulo").Text(), "1");
    const auto normal = [](const std::string& r) { return fs::path(r).lexically_normal(); };
    if (*c.mostrada) {
      const std::string esperada = carpeta.Archivo(std::string("IMAGENES/") + c.mostrada);
      EXPECT_EQ(normal(f.ImagenActual()), normal(esperada));
      if (std::string(c.caja) == "*")
        EXPECT_EQ(normal(f.Campo("RutaImagen").Text()), normal(esperada));
      else
        EXPECT_EQ(f.Campo("RutaImagen").Text(), c.caja);
    } else {
      EXPECT_EQ(f.ImagenActual(), "");
      EXPECT_TRUE(f.Ctrl("PicLogo").Picture().empty());
      EXPECT_EQ(f.Campo("RutaImagen").Text(), c.caja);
    }
  }
  EXPECT_TRUE(Vistos().empty());
  f.Descarga();
}

// The download by bar code shows the hourglass while it waits, found or not.
TEST_F(ValidacionCampos, DescargaConRelojDeArena) {
  std::vector<bool> reloj;
  gUtil().FijaManejadorRelojArena([&](bool activo) { reloj.push_back(activo); });
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(1);
  // Leaving the empty bar code asks for one: none is given.
  op.CancelaEntrada("Ingrese el codigo de barras");
  for (const char* codigo : {"7790009999999", "7790001000012"}) {
    SCOPED_TRACE(codigo);
    reloj.clear();
    f.Pulsa(f.Ctrl("CmdQuitar1"));
    Confirma(f, "Codigo", codigo);
    EXPECT_EQ(reloj, (std::vector<bool>{true, false}));
  }
  gUtil().FijaManejadorRelojArena(nullptr);
  f.Descarga();
}

// A bar code that cannot be looked up (the database refuses the query) is
// refused with the database's words and keeps the cursor: counted as found,
// the save would store the new bar code over the article shown before.
TEST_F(ValidacionCampos, CodigoDeBarrasQueNoSePuedeBuscarSeRechaza) {
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra) VALUES ('" +
          Fijo("1", 25) + "', 'FIDEOS', '" + Fijo("7790001000999", 25) + "')");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  Confirma(f, "Codigo", "7790001000999");
  ASSERT_EQ(f.Campo("IdArticulo").Text(), "1");
  ASSERT_TRUE(db.gCnn.Motor()->EjecutarPropio("DROP TABLE V_MA_ARTICULOS", {}, nullptr));
  Vistos();
  op.Responde(msg::OK, "V_MA_ARTICULOS");
  Confirma(f, "Codigo", "7790001000888");
  EXPECT_TRUE(f.HuboError());
  const auto vistos = Vistos();
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(vistos[0].titulo, "Aviso al operador");
  EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Exclamation);
  EXPECT_EQ(f.ActiveControl(), &f.Campo("Codigo"));
  // F2 checks the bar code again first: nothing is stored.
  op.Responde(msg::OK, "V_MA_ARTICULOS");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.pAceptar);
  EXPECT_EQ(f.Campo("IdArticulo").Text(), "1");
  f.Descarga();
}

// The form made ready for the next article: the price list shows its code
// and name (the purchases program shows "Lista: COMPRA" and no list), the
// VAT rate of the article loaded last stays in its box (the general rate
// only before any article), and with "Mantener valores al grabar" ticked
// the supplier's name stays beside the supplier's code that stays.
TEST_F(ValidacionCampos, InicializaListaTasaYProveedor) {
  Ejecuta(
      "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'GENERAL')");
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, TasaIVA) VALUES ('" +
          Fijo("1", 25) + "', 'FIDEOS', '" + Fijo("7790001000999", 25) + "', 10.5)");
  ajustes.listaPrecios = "1";
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  EXPECT_EQ(f.Ctrl("LblLista").Caption(), "Lista: 1 GENERAL");
  EXPECT_EQ(f.pIdLista, "1");
  EXPECT_EQ(f.Campo("TasaIVA").Text(), "21");
  Confirma(f, "Codigo", "7790001000999");
  ASSERT_EQ(f.Campo("IdArticulo").Text(), "1");
  EXPECT_EQ(f.Campo("TasaIVA").Text(), "10,5");
  for (int mantener : {0, 1}) {
    SCOPED_TRACE(mantener ? "manteniendo valores" : "sin mantener valores");
    f.Ctrl("ChkLimpiar").SetValue(mantener);
    f.Campo("TasaIVA").SetText("27");
    f.Ctrl("lblDesc", 4).SetCaption("DISTRIBUIDORA SUR");
    f.Inicializa();
    EXPECT_EQ(f.Campo("TasaIVA").Text(), "10,5");
    EXPECT_EQ(f.Ctrl("lblDesc", 4).Caption(), mantener ? "DISTRIBUIDORA SUR" : "...");
    EXPECT_EQ(f.Ctrl("LblLista").Caption(), "Lista: 1 GENERAL");
  }
  f.Descarga();

  ajustes.programaCompras = true;
  FrmArtAlta compras(ctx, srv, ajustes);
  compras.DesdeConsulta = true;
  compras.Show(false);
  EXPECT_EQ(compras.Ctrl("LblLista").Caption(), "Lista: COMPRA");
  EXPECT_EQ(compras.pIdLista, "");
  compras.Descarga();
  EXPECT_TRUE(Vistos().empty());
}

// A picture path that cannot be opened for reading (none, a folder) is no
// error: the picture is emptied and its tool tip says there is no file.
TEST_F(ValidacionCampos, FotoQueNoSePuedeAbrir) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  const std::string buena = Imagen("buena.png", 40, 30);
  for (const std::string& ruta :
       {std::string(), carpeta.Archivo("no_esta.png"), carpeta.Ruta().string()}) {
    SCOPED_TRACE(ruta);
    f.AsignarFoto(buena);
    ASSERT_EQ(f.ImagenActual(), buena);
    f.AsignarFoto(ruta);
    EXPECT_EQ(f.Ctrl("imglogo").ToolTipText(), "No existe el archivo...");
    EXPECT_EQ(f.ImagenActual(), "");
    EXPECT_TRUE(f.Ctrl("PicLogo").Picture().empty());
  }
  EXPECT_TRUE(Vistos().empty());
  f.Descarga();
}

// With "Descargar imagen" ticked and no picture in the box, an empty bar
// code asks for the code in an input box: a code typed there goes, trimmed,
// into the bar-code box and its picture is shown; a cancelled or blank
// answer downloads nothing and says a code is needed.
TEST_F(ValidacionCampos, CodigoDeBarrasVacioPideElCodigoDeLaImagen) {
  struct CasoVacio {
    const char* respuesta;  // nullptr: the input box is cancelled
    const char* caja;       // the bar-code box afterwards (left as typed without a code)
    const char* mensaje;
    bool imagen;
  };
  const CasoVacio casos[] = {
      {" 7790001000012 ", "7790001000012", "Imagen descargada con exito...", true},
      {nullptr, "  ", "para descargar la imagen debe informar el codigo de barras...", false},
      {"   ", "  ", "para descargar la imagen debe informar el codigo de barras...", false},
  };
  for (const CasoVacio& c : casos) {
    SCOPED_TRACE(c.respuesta ? c.respuesta : "cancelado");
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(1);
    Vistos();
    if (c.respuesta)
      op.RespondeTexto(c.respuesta, "Ingrese el codigo de barras");
    else
      op.CancelaEntrada("Ingrese el codigo de barras");
    Confirma(f, "Codigo", "  ");
    const auto vistos = Vistos();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].texto, "Ingrese el codigo de barras");
    EXPECT_EQ(vistos[0].titulo, "Codigo de Barra");
    EXPECT_EQ(vistos[0].defecto, "");
    EXPECT_FALSE(f.HuboError());
    EXPECT_EQ(f.Campo("Codigo").Text(), c.caja);
    EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), c.mensaje);
    EXPECT_EQ(!f.Ctrl("PicLogo").Picture().empty(), c.imagen);
    EXPECT_TRUE(ArchivosQueEmpiezan("TMP_").empty());
    f.Descarga();
  }
}

// A margin below zero is taken as typed: no message, and no price is worked
// out from it (only a margin above zero gives one); the save stores it.
TEST_F(ValidacionCampos, UtilidadNegativaSeAcepta) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  Confirma(f, "Descripcion", "FIDEOS");
  Confirma(f, "Costo", "100");
  Confirma(f, "Utl_P1", "30");
  ASSERT_EQ(f.Campo("Precio").Text(), "130,00");
  Confirma(f, "Utl_P1", "-10");
  EXPECT_FALSE(f.HuboError());
  EXPECT_TRUE(Vistos().empty());
  EXPECT_NE(f.ActiveControl(), &f.Campo("Utl_P1"));
  EXPECT_EQ(f.Campo("Precio").Text(), "130,00");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.HuboError());
  EXPECT_TRUE(f.pAceptar);
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 1);
  EXPECT_TRUE(Vistos().empty());
  f.Descarga();
}

// A download that brings no picture, whatever the reason (no picture for
// the code, no address of the pictures' server, a server that does not
// answer, a pictures folder that cannot be written), says it with the one
// message, and the box stays empty.
TEST_F(ValidacionCampos, DescargaFallidaDiceQueNoSeEncontro) {
  std::ofstream(carpeta.Archivo("archivo")) << "no es una carpeta";
  struct CasoFalla {
    const char* nombre;
    const char* codigo;
    std::string wsImagenes;
    std::string rutaImagenes;
    bool detener;
  };
  const CasoFalla casos[] = {
      {"sin imagen", "7790009999999", simulador.UrlImagenes(), "IMAGENES", false},
      {"sin direccion", "7790001000012", "", "IMAGENES", false},
      {"carpeta que no se escribe", "7790001000012", simulador.UrlImagenes(), "archivo", false},
      {"servidor caido", "7790001000012", simulador.UrlImagenes(), "IMAGENES", true},
  };
  for (const CasoFalla& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (c.detener) simulador.Detener();
    AjustesArticulo a = ajustes;
    a.wsArticulos.clear();  // the master base is not asked
    a.wsImagenes = c.wsImagenes;
    a.rutaImagenes = c.rutaImagenes;
    FrmArtAlta f(ctx, srv, a);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(1);
    f.Ctrl("ChkBaseMaestra").SetValue(0);
    Confirma(f, "Codigo", c.codigo);
    EXPECT_EQ(f.Ctrl("lblMensaje").Caption(),
              std::string("No se encontro la imagen para el Codigo ") + c.codigo);
    EXPECT_TRUE(f.Ctrl("PicLogo").Picture().empty());
    EXPECT_FALSE(f.HuboError());
    f.Descarga();
  }
  EXPECT_TRUE(Vistos().empty());
}

// The master base's rubro, brand and unit become codes of the shop at the
// look-up: the code of that description, or a new one; the code boxes show
// them, and asking again makes no second row.
TEST_F(ValidacionCampos, LaBaseMaestraDaLosCodigosDeRubroMarcaYUnidad) {
  Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD')");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  struct CasoMaestra {
    const char* codigo;
    const char* marca;
  };
  const CasoMaestra casos[] = {
      {"7790001000012", "LA HOJA"}, {"7790001000029", "CRUJIR"}, {"7790001000012", "LA HOJA"}};
  for (const CasoMaestra& c : casos) {
    SCOPED_TRACE(c.codigo);
    ASSERT_TRUE(f.Campo("Codigo").SetFocus());
    f.Campo("Codigo").SetText(c.codigo);
    f.PulsaTecla(tecla::F7);
    EXPECT_EQ(f.ActiveControl(), &f.Campo("Precio"));
    const std::string rubro =
        Valor("SELECT TRIM(IDRUBRO) FROM V_TA_RUBROS WHERE DESCRIPCION = 'ALMACEN'");
    const std::string marca =
        Valor(std::string("SELECT TRIM(IDTIPO) FROM V_TA_TIPOARTICULO WHERE DESCRIPCION = '") +
              c.marca + "'");
    ASSERT_FALSE(rubro.empty());
    ASSERT_FALSE(marca.empty());
    EXPECT_EQ(f.Campo("IdRubro").Text(), rubro);
    EXPECT_EQ(f.Campo("IdTipo").Text(), marca);
    EXPECT_EQ(f.Campo("IdUnidad").Text(), "UN");
    EXPECT_EQ(f.Ctrl("lblDesc", 0).Caption(), "ALMACEN");
    EXPECT_EQ(f.Ctrl("lblDesc", 1).Caption(), c.marca);
    EXPECT_EQ(f.Ctrl("lblDesc", 2).Caption(), "UNIDAD");
  }
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), 1);
  EXPECT_EQ(Cuenta("V_TA_TIPOARTICULO"), 2);
  EXPECT_EQ(Cuenta("V_TA_UNIDAD"), 1);
  EXPECT_TRUE(Vistos().empty());
  f.Descarga();
}

}  // namespace
