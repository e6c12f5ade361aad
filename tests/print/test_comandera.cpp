// Kitchen tickets: the bytes of customer, kitchen and bar tickets, and a
// stored order printed on a serial printer played by a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/cls_ini.h"
#include "print/mod_imprime_en_comandera.h"
#include "session/mod_global.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

const std::string H("\x1B\x21\x20\x0D\x1B\x61\x01", 7);   // double width, centred
const std::string NC("\x1B\x21\x00\x0D\x1B\x61\x01", 7);  // normal, centred
const std::string NR("\x1B\x21\x00\x0D\x1B\x61\x02", 7);  // normal, right
const std::string NL("\x1B\x21\x00\x0D\x1B\x61\x00", 7);  // normal, left
const std::string TR("\x1B\x21\x20\x0D\x1B\x61\x02", 7);  // double width, right
const std::string CORTE("\x1D\x56\x00", 3);

std::string Junta(const std::vector<std::string>& v) {
  std::string r;
  for (const std::string& s : v) r += s;
  return r;
}

using Linea = ModImprimeEnComandera::Linea;

Linea L(const char* descripcion, const char* precio, Variant cantidad,
        Variant preparada = Variant::Nulo(), Variant aFacturar = Variant::Nulo(),
        const char* talle = "", bool pesable = false) {
  return Linea{descripcion, TipoImporte::FromTexto(precio), cantidad, preparada, aFacturar, talle,
               pesable};
}

class Tickets : public ::testing::Test {
 protected:
  Tickets() {
    reg.ImprimeEmpresa = "S";
    reg.Empresa = "";  // the setting NOMBRE takes its place
    reg.ImprimeDomicilio = "s";
    reg.Domicilio = "  Belgrano 55  ";
    reg.ImprimeComprobante = "S";
    reg.ImprimeCliente = "N";
    reg.ImprimePie = "S";
    reg.Pie = " Gracias ";
    cab.TC = "PE";
    cab.IdComprobante = "000100000077X";
    cab.Transporte = " 12 ";
    cab.Mozo = "Roberto Carlos Fernández";
    cab.Nombre = "Consumidor";
    cab.Importe = TipoImporte::FromTexto("300.25");
    empresa.Nombre = "La Parrilla";
    empresa.Domicilio = "Belgrano 55 - Centro";
  }
  std::string Ticket(const std::vector<Linea>& lineas, bool cocina, bool barra) {
    return Junta(ModImprimeEnComandera::ArmaTicket(reg, cab, lineas, cocina, barra,
                                                   Fecha(2024, 3, 15, 21, 7), empresa));
  }
  RegComandera reg;
  ModImprimeEnComandera::Cabecera cab;
  ModImprimeEnComandera::Empresa empresa;
};

// The head every ticket of this printer shares.
std::string Cabeza() {
  return H + "La Parrilla\n" + NC + "Belgrano 55\n" + NR + "\n" + "15/03/24 21:07\n" +
         "MESA:12  Mozo:Roberto Carlos\n" + NR + "PE 000100000077X\n";
}

TEST_F(Tickets, TicketDelCliente) {
  const std::string esperado =
      Cabeza() +
      // "[" qty "X $ " price "]" description, cut to 24, "$ " amount in 7.
      "[2,00 X $ 150,00] Milane$  300,00\n" + "[1,00 X $ 0,25] Pan     $    0,25\n" + "\n\n" + TR +
      "TOTAL $   300,25\n" + "\n" + "\n\n" + NC + "Gracias\n" + "\n\n\n" + CORTE;
  EXPECT_EQ(Ticket({L("Milanesa napolitana", "150", Variant(2)), L("Pan", "0.25", Variant(1))},
                   false, false),
            esperado);
}

TEST_F(Tickets, TicketDelClienteEnDosLineasYMediosCentavosAlPar) {
  reg.DetalleEnDosLineas = "S";
  const std::string t =
      Ticket({L("Cafe", "0.125", Variant(1)), L("Cafe", "0.125", Variant(2))}, false, false);
  EXPECT_NE(t.find(NL + "[1,00 X $ 0,13]\nCafe                    $    0,12\n"), std::string::npos)
      << t;
  EXPECT_NE(t.find(NL + "[2,00 X $ 0,13]\nCafe                    $    0,25\n"), std::string::npos)
      << t;
}

TEST_F(Tickets, ComandaDeCocina) {
  const std::string larga(100, 'x');
  const std::string esperado =
      Cabeza() + "2,00  Bife de chorizo\n" +
      // A fresh line (nothing prepared yet) goes whole to the kitchen.
      "1,00  Papas fritas\n" +
      // Wrapped at 27 characters, three lines at most.
      "1,00  " + larga.substr(0, 27) + "\n" + "      " + larga.substr(27, 27) + "\n" + "      " +
      larga.substr(54, 27) + "\n" +
      // A weighed article keeps its stored quantity.
      "0,75  Vacio\n" + "\n\n" + TR + "\n" + "\n" + "** COCINA **\n" + "\n\n" + "\n\n\n" + CORTE;
  EXPECT_EQ(Ticket({L("Bife de chorizo", "10", Variant(3), Variant(1), Variant::Nulo(), "C"),
                    L("Papas fritas", "5", Variant(1), Variant::Nulo(), Variant::Nulo(), "cb"),
                    L("Terminado", "5", Variant(2), Variant(2), Variant::Nulo(), "C"),
                    L("Gaseosa", "5", Variant(1), Variant::Nulo(), Variant::Nulo(), "B"),
                    L("Sin lugar", "5", Variant(1), Variant::Nulo(), Variant::Nulo(), ""),
                    L(larga.c_str(), "1", Variant(1), Variant(0), Variant::Nulo(), "C"),
                    L("Vacio", "20", Variant(0.75), Variant::Nulo(), Variant::Nulo(), "C", true)},
                   true, false),
            esperado);
}

TEST_F(Tickets, ComandaDeBarra) {
  reg.ImprimeEmpresa = "N";
  reg.ImprimeDomicilio = "N";
  reg.ImprimeComprobante = "N";
  reg.ImprimeCliente = "S";
  const std::string t = Ticket({L("Gaseosa", "5", Variant(3), Variant::Nulo(), Variant(1), "B"),
                                L("Agua", "5", Variant(1), Variant::Nulo(), Variant(1), "B"),
                                L("Bife", "5", Variant(1), Variant::Nulo(), Variant::Nulo(), "C")},
                               false, true);
  EXPECT_EQ(t, NR + "\n" + "15/03/24 21:07\n" + "MESA:12  Mozo:Roberto Carlos\n" + NL +
                   "Consumidor\n" + "\n\n" + "2,00  Gaseosa\n" + "\n\n" + TR + "\n" + "\n" +
                   "** BARRA **\n" + "\n\n" + "\n\n\n" + CORTE);
}

TEST(LineaConImporte, TextoCortadoEImporteALaDerecha) {
  EXPECT_EQ(ModImprimeEnComandera::LineaConImporte("Texto", TipoImporte(300), 33),
            "Texto                   $  300,00");
  EXPECT_EQ(ModImprimeEnComandera::LineaConImporte("Un texto de más de veinticuatro letras",
                                                   TipoImporte(5), 33),
            "Un texto de más de veint$    5,00");
  EXPECT_EQ(ModImprimeEnComandera::LineaConImporte("x", TipoImporte(123456), 33),
            "x                       $ 123456,00");
}

// A pseudo-terminal plays the kitchen printer: the test reads what the port wrote.
class Pseudoterminal {
 public:
  Pseudoterminal() {
    char nombre[128];
    if (openpty(&maestro_, &esclavo_, nombre, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    ruta_ = nombre;
    ::fcntl(maestro_, F_SETFL, O_NONBLOCK);
  }
  ~Pseudoterminal() {
    ::close(maestro_);
    ::close(esclavo_);
  }
  const std::string& Ruta() const { return ruta_; }
  // Everything written until the paper cut (or a second without bytes).
  std::string LeeHastaElCorte() {
    std::string r;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    char b[512];
    while (std::chrono::steady_clock::now() < limite &&
           (r.size() < CORTE.size() || r.substr(r.size() - CORTE.size()) != CORTE)) {
      const ssize_t n = ::read(maestro_, b, sizeof b);
      if (n > 0)
        r.append(b, static_cast<size_t>(n));
      else
        ::usleep(1000);
    }
    return r;
  }

 private:
  int maestro_ = -1, esclavo_ = -1;
  std::string ruta_;
};

class ComanderaSerie : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    RegComandera r;
    r.Clave = clave;
    r.NombreComandera = "COCINA";
    r.Puerto = "COM7";
    r.ImprimeEmpresa = "S";
    r.Empresa = "Cantina Ñuñoa";
    ASSERT_TRUE(EscribeRegistrosImpresoras(carpeta.Archivo("Comanderas.cfg"), {r.Bytes()}));
    gIni().GrabaValor(ModGlobal::kArchivoIni, "Puertos", "COM7", pty.Ruta());
    Fila("V_TA_VENDEDORES", {{"IDVENDEDOR", "  77"}, {"NOMBRE", "Ana"}});
    Comprobante("PE", "000100000099X", "45", {{"TRANSPORTE", "4"}, {"IdVendedor", "  77"}});
    Ejecutar(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, talledefault) VALUES ('B1', 'Bife', "
        "'C')");
    Linea("PE", "000100000099X", "B1", "Bife jugoso", "2", "22.5");
    Fecha::FijaReloj([] { return Fecha(2024, 5, 1, 13, 45); });
  }
  void TearDown() override {
    Fecha::FijaReloj(nullptr);
    PruebaImpresion::TearDown();
  }
  Pseudoterminal pty;
};

TEST_F(ComanderaSerie, LaComandaLlegaAlPuertoByteAByte) {
  ModImprimeEnComandera::ImprimeEnComandera("PE", "000100000099X", "Comandera : cocina", true,
                                            false);
  const std::string leido = pty.LeeHastaElCorte();
  EXPECT_EQ(leido, H + "Cantina \xD1u\xF1oa\n" + NR + "\n" + "01/05/24 13:45\n" +
                       "MESA:4  Mozo:Ana\n" + "2,00  Bife jugoso\n" + "\n\n" + TR + "\n" + "\n" +
                       "** COCINA **\n" + "\n\n" + "\n\n\n" + CORTE);
}

TEST_F(ComanderaSerie, SinComanderaOSinPuertoSeAvisaYNoSeImprimeNada) {
  operador.Responde(msg::OK, "No se ha configurado una comandera en este equipo");
  ModImprimeEnComandera::ImprimeEnComandera("PE", "000100000099X", "Comandera : Barra", true,
                                            false);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador!!! - 7");
  gIni().GrabaValor(ModGlobal::kArchivoIni, "Puertos", "COM7", carpeta.Archivo("no_existe"));
  operador.Responde(msg::OK, "Error de Comunicacion con el Puerto seleccionado (COM7 )");
  ModImprimeEnComandera::ImprimeEnComandera("PE", "000100000099X", "COMANDERA : Cocina", true,
                                            false);
  EXPECT_NE(operador.Ultimo().texto.find("EL COMPROBANTE NO SE HA IMPRESO"), std::string::npos);
}

TEST(DispositivoDePuerto, NumeroDePuertoODispositivo) {
  EXPECT_EQ(ModGlobal::DispositivoDePuerto("COM2 "), "/dev/ttyS1");
  EXPECT_EQ(ModGlobal::DispositivoDePuerto("com1"), "/dev/ttyS0");
  EXPECT_THROW(ModGlobal::DispositivoDePuerto("COM"), ErrorEjecucion);
  EXPECT_THROW(ModGlobal::DispositivoDePuerto("LPT"), ErrorEjecucion);
}

}  // namespace
}  // namespace prueba
