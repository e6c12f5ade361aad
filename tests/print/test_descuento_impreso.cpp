// A voucher with a general discount, printed with the forms shipped with the
// program to a PDF read back with pdftotext, and printed on the simulated
// fiscal printer from the same stored rows: the discount row of the PDF is
// what the printer prints, and the rows the PDF prints add up to the total
// it prints, which is the stored one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/servicios_sesion.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_sistema.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/print/impresion_prueba.h"
#include "voucher/cls_totales.h"

namespace prueba {
namespace {

TipoImporte PesosDeCaso(const char* t) { return TipoImporte::FromTexto(t); }

// The last amount of a pdftotext line, with its sign ("-817,96",
// "1.234,56"); none when the line ends in no amount.
std::optional<TipoImporte> UltimoImporteConSigno(const std::string& linea) {
  std::optional<TipoImporte> ultimo;
  for (size_t i = 0; i < linea.size(); ++i) {
    if (linea[i] < '0' || linea[i] > '9' || (i > 0 && linea[i - 1] >= '0' && linea[i - 1] <= '9') ||
        (i > 0 && (linea[i - 1] == '.' || linea[i - 1] == ',')))
      continue;
    size_t fin = i;
    std::string limpio;
    while (fin < linea.size() &&
           ((linea[fin] >= '0' && linea[fin] <= '9') || linea[fin] == '.' || linea[fin] == ','))
      limpio += linea[fin++];
    const size_t coma = limpio.rfind(',');
    if (coma == std::string::npos || coma + 3 != limpio.size()) continue;
    std::string sinPuntos;
    for (char c : limpio)
      if (c != '.') sinPuntos += c;
    const bool negativo = i > 0 && linea[i - 1] == '-';
    ultimo = TipoImporte::FromTexto((negativo ? "-" : "") + sinPuntos);
  }
  return ultimo;
}

// The amount of the first line of `texto` that holds `rotulo`.
std::optional<TipoImporte> ImporteDelRenglon(const std::string& texto, const std::string& rotulo) {
  std::stringstream ss(texto);
  for (std::string l; std::getline(ss, l);)
    if (l.find(rotulo) != std::string::npos) return UltimoImporteConSigno(l.substr(l.find(rotulo)));
  return std::nullopt;
}

class DescuentoImpreso : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    CopiaFormularios();
    Ajuste("NOMBRE", "Ferretería El Tornillo S.R.L.");
    Ajuste("CUIT", "30-71234567-1");
    Ajuste("CONDIVA", "1");
    Ajuste("copias_efactura", "1");
    Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
    Fila("TA_TIPODOCUMENTO", {{"Codigo", "   1"}, {"Descripcion", "CUIT"}});
    // This computer's fiscal printer, the simulated one.
    sim = std::make_shared<ImpresoraFiscalSimulada>();
    sim->FijaFecha(Fecha(2024, 3, 15));
    Rt_PrnFiscalH::FijaFabricaControl([this] { return sim; });
    Rt_PrnFiscalH::FijaModoEjecucion(Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta);
    gErrorImpresoraFiscal = 0;
    ModGlobal::InstalaServiciosSesion();
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    const ClsSistema sistema;
    r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
    r.Modelo = "HASAR SMH/P-615F";
    r.Puerto = "COM1";
    std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary | std::ios::trunc) << r.Bytes();
    bool encontrado = false;
    ModGlobal::LeeImpresoraFiscal(encontrado);
    ASSERT_TRUE(encontrado);
  }
  void TearDown() override {
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    gErrorImpresoraFiscal = 0;
    Sesion() = ServiciosSesion{};
    PruebaImpresion::TearDown();
  }

  // The stored voucher printed to a PDF with its form; gives its text.
  std::string Pdf(const std::string& tc, const std::string& id) {
    std::string t = tc;
    EXPECT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(t, id.substr(0, 4), id.substr(4, 8),
                                                             id.substr(12, 1), "0", 3));
    const std::string nombre = "descuento_" + tc + id + ".pdf";
    const std::string pdf = carpeta.Archivo(nombre);
    gReportes().AsignaPropiedad("PrintFileName", pdf);
    std::vector<std::string> orden(1), adicionales(1);
    std::string seleccion;
    int16_t destino = ClsReportes::DestinoArchivo;
    bool contable = false;
    ModGlobalImpresion::ImprimirComprobante(tc, id, "0", "", orden, seleccion, adicionales, destino,
                                            false, "", "", contable, true);
    EXPECT_TRUE(std::filesystem::exists(pdf)) << seleccion;
    // PDV_PRUEBA_PDF=<folder> keeps a copy to look at.
    if (const char* copia = std::getenv("PDV_PRUEBA_PDF"))
      std::filesystem::copy_file(pdf, std::filesystem::path(copia) / nombre,
                                 std::filesystem::copy_options::overwrite_existing);
    return TextoPdf(pdf);
  }

  // The same stored voucher on the fiscal printer, with the discount the
  // save sends it; gives what the printer's discount lines add up to.
  TipoImporte DescuentoDelControlador(const std::string& tc, const std::string& id,
                                      const char* descuento, const char* total) {
    PedidoImpresionFiscal p;
    p.TC = tc;
    p.Sucursal = id.substr(0, 4);
    p.Numero = id.substr(4, 8);
    p.Letra = id.substr(12, 1);
    p.ImporteDescuento = PesosDeCaso(descuento);
    p.DescuentoAlTotalGuardado = p.Letra != "A";
    p.ImporteEfectivo = PesosDeCaso(total);
    clsTotales totales{AjustesTotales{}};
    Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, totales);
    EXPECT_FALSE(p.Error);
    EXPECT_FALSE(p.ImportesAjustados());
    TipoImporte suma;
    if (sim->Documentos().empty()) {
      ADD_FAILURE() << "nothing printed";
      return suma;
    }
    const auto& doc = sim->Documentos().back();
    EXPECT_FALSE(doc.cancelado);
    EXPECT_EQ(doc.total, PesosDeCaso(total)) << "the printer's total";
    for (const std::string& l : doc.lineas) {
      const size_t d = l.find("Descuento");
      const size_t menos = l.rfind(" -");
      if (d == std::string::npos || menos == std::string::npos) continue;
      suma += TipoImporte::FromTexto(l.substr(menos + 2));
    }
    return suma;
  }

  std::shared_ptr<ImpresoraFiscalSimulada> sim;
};

// One printed voucher with 10 % off, and what the printer prints for it.
// Every amount below is worked by hand from the lines' prices:
//  - letter B, two lines of 21 % at 2.504,70 and 5.674,90 with VAT (nets
//    2.070,00 and 4.690,00): 10 % off is 676,00 net, 817,96 with its VAT;
//    the rest 7.361,64 (net 6.084,00, VAT 1.277,64). A card's surcharge of
//    10 % on it, 736,16 (net 608,3967, VAT 127,76), which the discount does
//    not reach, takes the ticket to 8.097,80.
//  - letter A, 2 x 1.035,00 at 21 % and 680,00 at 10,5 % net: 10 % off is
//    275,00; net 2.475,00, VAT 391,23 (1.863,00 at 21 %) and 64,26 (612,00
//    at 10,5 %), 2.930,49.
struct CasoDescuentoImpreso {
  const char* nombre;
  const char* tc;
  const char* id;
  bool electronica;
  const char* condicionIva;
  const char* importe;
  const char* netoGravado;
  const char* iva21;
  const char* iva105;  // "0": none
  const char* descuentoNeto;
  const char* recargo;  // the card's surcharge with VAT, "0": none
  const char* recargoNeto;
  // As printed: the discount row, and what the printer's discount lines add up to.
  const char* filaDescuento;
  const char* alControlador;       // what the save sends the printer
  std::vector<const char*> filas;  // the captions of the rows that add up to the total
};

TEST_F(DescuentoImpreso, LasFilasImpresasSumanElTotalYElDescuentoEsElDelControlador) {
  const CasoDescuentoImpreso casos[] = {
      {"ticket B to a final consumer, paid by card",
       "TK",
       "000300000201B",
       false,
       "   3",
       "8097.80",
       "6692.40",
       "1405.40",
       "0",
       "676",
       "736.16",
       "608.3967",
       "-817,96",
       "817.96",
       {"Cemento portland 50 kg", "Cerámica esmaltada m2", "Recargo tarjeta", "Descuento 10%"}},
      {"invoice A of two rates",
       "FC",
       "000100000202A",
       false,
       "   1",
       "2930.49",
       "2475",
       "391.23",
       "64.26",
       "275",
       "0",
       "0",
       "-275,00",
       "275",
       {"Neto Gravado", "IVA 21%", "IVA 10,5%"}},
      {"electronic invoice B to an exempt customer",
       "FC",
       "000200000203B",
       true,
       "   4",
       "7361.64",
       "6084",
       "1277.64",
       "0",
       "676",
       "0",
       "0",
       "-817,96",
       "817.96",
       {"Cemento portland 50 kg", "Cerámica esmaltada m2", "Descuento 10%"}},
  };
  for (const CasoDescuentoImpreso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const bool letraA = std::string(c.id).back() == 'A';
    Comprobante(c.tc, c.id, c.importe,
                {{"NOMBRE", letraA ? "Constructora Del Valle S.A." : "Ana Ríos"},
                 {"CUENTA", letraA ? "C0001" : "C0000"},
                 {"DOMICILIO", "Av. Colón 1234"},
                 {"USUARIO", "ana"},
                 {"DOCUMENTOTIPO", letraA ? "  80" : "  96"},
                 {"DOCUMENTONUMERO", letraA ? "30-36425658-9" : "20.123.456"},
                 {"CondicionIva", c.condicionIva},
                 {"IDCOND_CPRA_VTA", "   1"},
                 {"IdVendedor", "   1"},
                 {"IdDeposito", "   1"},
                 {"NetoGravado", PesosDeCaso(c.netoGravado)},
                 {"Importe_S_IVA", PesosDeCaso(c.netoGravado)},
                 {"AlicIva", 21},
                 {"ImporteIVA", PesosDeCaso(c.iva21)},
                 {"AlicIva2", letraA ? 10.5 : 0},
                 {"ImporteIVA2", PesosDeCaso(c.iva105)},
                 {"PorcDescuento1", 10},
                 {"ImpDescuento1", PesosDeCaso(c.descuentoNeto)}});
    if (letraA) {
      Linea(c.tc, c.id, "1001", "Cemento portland 50 kg", "2", "1252.35",
            {{"Importe_S_IVA", 1035}, {"AlicIVA", 21}, {"Total", 2504.70}});
      Linea(c.tc, c.id, "1002", "Harina 000 25 kg", "1", "751.40",
            {{"Importe_S_IVA", 680}, {"AlicIVA", 10.5}, {"Total", 751.40}});
    } else {
      Linea(c.tc, c.id, "1001", "Cemento portland 50 kg", "2", "1252.35",
            {{"Importe_S_IVA", 1035}, {"AlicIVA", 21}});
      Linea(c.tc, c.id, "1003", "Cerámica esmaltada m2", "1", "5674.90",
            {{"Importe_S_IVA", 4690}, {"AlicIVA", 21}});
    }
    if (PesosDeCaso(c.recargo) != TipoImporte())
      Fila("V_MV_CPTE_OBSERV", {{"TC", c.tc},
                                {"IdComprobante", c.id},
                                {"Tipo_Obs", "OC"},
                                {"Observacion", "Recargo tarjeta"},
                                {"Importe", PesosDeCaso(c.recargo)},
                                {"Importe_S_IVA", PesosDeCaso(c.recargoNeto)}});
    if (c.electronica)
      Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", c.tc},
                                      {"IdComprobante", c.id},
                                      {"CAE", "74123456789012"},
                                      {"VtoCAE", "20240325"},
                                      {"Fecha_Cpte", "20240315"},
                                      {"Resultado", "A"}});

    const std::string texto = Pdf(c.tc, c.id);
    SCOPED_TRACE(texto);
    if (c.electronica) EXPECT_NE(texto.find("CAE N°: 74123456789012"), std::string::npos);
    // The discount row, negative, as worked above.
    const auto descuento = ImporteDelRenglon(texto, "Descuento 10%");
    ASSERT_TRUE(descuento);
    EXPECT_EQ(*descuento, PesosDeCaso(c.filaDescuento));
    // The printed rows add up to the printed total, which is the stored one.
    TipoImporte suma;
    for (const char* rotulo : c.filas) {
      const auto v = ImporteDelRenglon(texto, rotulo);
      ASSERT_TRUE(v) << rotulo;
      suma += *v;
    }
    if (letraA) {
      // The lines at their net, less the discount, are the printed net.
      const auto cemento = ImporteDelRenglon(texto, "Cemento portland 50 kg");
      const auto harina = ImporteDelRenglon(texto, "Harina 000 25 kg");
      ASSERT_TRUE(cemento && harina);
      EXPECT_EQ(*cemento + *harina + *descuento, *ImporteDelRenglon(texto, "Neto Gravado"));
    }
    const auto total = ImporteDelRenglon(texto, "TOTAL");
    ASSERT_TRUE(total);
    EXPECT_EQ(suma, *total);
    EXPECT_EQ(*total, PesosDeCaso(c.importe));
    // The fiscal printer prints the same discount for the same voucher.
    EXPECT_EQ(DescuentoDelControlador(c.tc, c.id, c.alControlador, c.importe),
              TipoImporte() - *descuento);
  }
}

}  // namespace
}  // namespace prueba
