// Fixture of the fiscal printer tests: a fresh demo database with the main
// connection on it and the program folder in a temporary folder, a scripted
// operator that fails the test on any prompt it was not told about (the
// numbering fixture), a simulated printer installed as this computer's
// control, with this computer's "Printers.Fis" record naming a model, and
// the print request of the voucher save with its totals object.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/servicios_sesion.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_sistema.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/cls_totales.h"

namespace prueba {

class PruebaFiscal : public PruebaAst {
 protected:
  void SetUp() override {
    PruebaAst::SetUp();
    sim = std::make_shared<ImpresoraFiscalSimulada>();
    sim->FijaFecha(Fecha(2026, 3, 5));
    Rt_PrnFiscalH::FijaFabricaControl([this] { return sim; });
    Rt_PrnFiscalH::FijaModoEjecucion(Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta);
    gErrorImpresoraFiscal = 0;
    // The action trail names the operator signed in.
    ModGlobal::InstalaServiciosSesion();
    gUsuarioActual = "ana";
    Impresora("HASAR SMH/P-615F");
  }
  void TearDown() override {
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    gErrorImpresoraFiscal = 0;
    Sesion() = ServiciosSesion{};
    PruebaAst::TearDown();
  }

  // This computer's record in "Printers.Fis", read into gImpresoraFiscal.
  void Impresora(const std::string& modelo, const std::string& puerto = "COM1",
                 const std::string& anchoDescripcion = "", const std::string& codigo = "",
                 const std::string& larga = "", const std::string& largoCliente = "") {
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    const ClsSistema sistema;
    r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
    r.Modelo = modelo;
    r.Puerto = puerto;
    r.LargoLineaTexto = anchoDescripcion;
    r.CodigoEnDescripcion = codigo;
    r.TextoEnVariasLineas = larga;
    r.LargoDatosCliente = largoCliente;
    std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary | std::ios::trunc) << r.Bytes();
    bool encontrado = false;
    ModGlobal::LeeImpresoraFiscal(encontrado);
    ASSERT_TRUE(encontrado);
  }

  // The texts of the prompts shown, in order.
  std::vector<std::string> Textos() const {
    std::vector<std::string> t;
    for (const auto& p : operador.Mostrados()) t.push_back(p.texto);
    return t;
  }

  // What the voucher save asks for one stored voucher.
  static PedidoImpresionFiscal Pedido(const std::string& tc, const std::string& clave) {
    PedidoImpresionFiscal p;
    p.TC = tc;
    p.Sucursal = clave.substr(0, 4);
    p.Numero = clave.substr(4, 8);
    p.Letra = clave.substr(12, 1);
    return p;
  }
  // Prints it and gives what was sent to the printer from the print on.
  std::vector<std::string> Imprime(PedidoImpresionFiscal& p) {
    sim->LimpiaTranscripcion();
    Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, totales);
    return sim->Ordenes();
  }
  // A column of a stored voucher.
  Variant Guardado(const std::string& tc, const std::string& clave, const std::string& columna) {
    return Valor("SELECT [" + columna + "] FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                 " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave));
  }

  std::shared_ptr<ImpresoraFiscalSimulada> sim;
  clsTotales totales{AjustesTotales{}};
};

// The field separator of raw commands and answers.
inline const std::string FS(1, ImpresoraFiscal::kSeparador);

}  // namespace prueba

namespace prueba {

// The buyer of a stored voucher.
struct Cliente {
  std::string nombre, cuenta, condicionIva, tipoDocumento, documento, domicilio;
};
inline const Cliente kConsumidor{"CONSUMIDOR FINAL", "C0000",      "5", "  96",
                                 "20.123.456",       "MORENO 2273"};
inline const Cliente kKiosco{"KIOSCO EL PROGRESO", "C0001",          "1", "  80",
                             "30-36425658-9",      "PELLEGRINI 4066"};

// Stored vouchers for the printing: a header row and its lines, as the save
// writes them.
class PruebaImpresion : public PruebaFiscal {
 protected:
  // The VAT groups of the last document the printer closed, through its
  // VAT queries: each rate as the printer names it, its net, VAT and
  // internal taxes.
  struct GrupoIva {
    std::string alicuota;
    TipoImporte neto, iva, internos;
  };
  std::vector<GrupoIva> GruposIva() {
    std::vector<GrupoIva> r;
    for (int i = 0; i < 4; ++i) {
      if (i == 0)
        sim->ConsultaPrimerIva();
      else
        sim->ConsultaSiguienteIva();
      if (sim->CampoRespuesta(0).empty()) break;
      const auto monto = [&](int campo) {
        return TipoImporte::FromTexto(sim->CampoRespuesta(campo).c_str());
      };
      r.push_back({sim->CampoRespuesta(4), monto(8), monto(5), monto(6)});
    }
    return r;
  }
  void Cabecera(const std::string& tc, const std::string& clave, double importe,
                const Cliente& c = kConsumidor, std::initializer_list<Col> otras = {}) {
    Fila("V_MV_CPTE", {{"TC", tc},
                       {"IDCOMPROBANTE", clave},
                       {"IDCOMPLEMENTO", 0},
                       {"IMPORTE", importe},
                       {"NOMBRE", c.nombre},
                       {"CUENTA", c.cuenta},
                       {"USUARIO", "ana"},
                       {"CondicionIva", c.condicionIva},
                       {"DOCUMENTOTIPO", c.tipoDocumento},
                       {"DOCUMENTONUMERO", c.documento},
                       {"DOMICILIO", c.domicilio},
                       {"AlicIva", 21.0},
                       {"AlicIvaRec", 10.5},
                       {"IdVendedor", "   1"},
                       {"IdDeposito", "   1"}});
    for (const auto& [columna, valor] : otras)
      Ejecutar("UPDATE V_MV_CPTE SET [" + std::string(columna) + "] = " +
               (valor.IsNull()     ? std::string("NULL")
                : valor.EsNumero() ? DB_Dll::SQLValue(valor, "@")
                                   : DB_Dll::SQLValue(valor)) +
               " WHERE TC = " + DB_Dll::SQLValue(tc) +
               " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave));
  }
  void Articulo(const std::string& tc, const std::string& clave, const std::string& descripcion,
                double cantidad, double importe, double sinIva, double alicuota = 21,
                double porcDto = 0, double impuestos = 0, const std::string& exento = "0") {
    Fila("V_MV_CPTEINSUMOS", {{"TC", tc},
                              {"IdComprobante", clave},
                              {"IdArticulo", "1001"},
                              {"Descripcion", descripcion},
                              {"IdUnidad", "UN"},
                              {"Cantidad", cantidad},
                              {"PorcDto", porcDto},
                              {"Importe", importe},
                              {"Importe_S_IVA", sinIva},
                              {"Exento", exento},
                              {"AlicIVA", alicuota},
                              {"Impuestos", impuestos}});
  }
  void Tarea(const std::string& tc, const std::string& clave, const std::string& descripcion,
             double minutos, double valor, double sinIva) {
    Fila("V_MV_CPTETAREAS", {{"TC", tc},
                             {"IdComprobante", clave},
                             {"IdTarea", "   1"},
                             {"Descripcion", descripcion},
                             {"Horas", minutos},
                             {"ValorHora", valor},
                             {"ValorHora_S_IVA", sinIva},
                             {"Total", valor * minutos / 60},
                             {"Exento", "0"},
                             {"AlicIVA", 21.0}});
  }
  void Observacion(const std::string& tc, const std::string& clave, const std::string& texto,
                   double importe, double sinIva, const std::string& tipo = "OC") {
    Fila("V_MV_CPTE_OBSERV", {{"TC", tc},
                              {"IdComprobante", clave},
                              {"Tipo_Obs", tipo},
                              {"Observacion", texto},
                              {"Importe", importe},
                              {"Importe_S_IVA", sinIva}});
  }
  // The print settings of a voucher type for every computer.
  void Copias(const std::string& tc, const std::string& letra, const std::string& copias) {
    Fila("TA_CONFIG_IMP_CPTE", {{"TC", tc}, {"LETRA", letra}, {"CantCopias", copias}});
  }
};

}  // namespace prueba
