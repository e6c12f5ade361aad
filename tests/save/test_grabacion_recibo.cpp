// The receipt printed right after a paid sale: it lists the invoice its
// collection pays and the cash taken, the change handed back counting
// against it, so the paid total is the sale's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/regional.h"
#include "rutas_compilacion.h"
#include "session/globales.h"
#include "tests/save/grabacion_prueba.h"

namespace prueba {
namespace {

class GrabacionRecibo : public PruebaGrabacion {
 protected:
  void SetUp() override {
    PruebaGrabacion::SetUp();
    gClavePCUsuario = "CAJA1|ANA";
    const std::filesystem::path formularios =
        std::filesystem::path(PDV_SOURCE_DIR) / "print" / "reportes";
    for (const char* f : {"CBCT.RPT", "Recibo.rpt"})
      std::filesystem::copy_file(formularios / f, carpeta.Ruta() / f);
    salida = carpeta.Archivo("recibos");
    Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, impresora, CantCopias, DestinoDefault) "
             "VALUES ('CBCT', 'B', " +
             DB_Dll::SQLValue("PDF:" + salida) + ", '1', 'Impresora')");
  }
  std::string TextoDelRecibo() {
    std::string pdf;
    for (const auto& e : std::filesystem::directory_iterator(salida)) pdf = e.path().string();
    std::string r;
    if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
      char b[4096];
      size_t n;
      while ((n = fread(b, 1, sizeof b, p)) > 0) r.append(b, n);
      pclose(p);
    }
    return r;
  }
  std::string salida;
};

TEST_F(GrabacionRecibo, ElReciboListaLaFacturaYElVuelto) {
  auto v = VentaContado(2);
  const TipoImporte total = v->totales.mTotal;
  // 8 more in cash than the total, and the change line handing it back.
  v->pagos.clear();
  v->pagos.push_back(PagoEfectivo(total + TipoImporte(8)));
  v->pagos.push_back(PagoEfectivo(TipoImporte(-8)));
  v->totales.mImprimirRecibo = true;
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  ASSERT_FALSE(r.ClaveCobranza.empty());

  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TC_PRINT = 'CBCT' AND "
                  "IDCOMPROBANTE_PRINT = " +
                  DB_Dll::SQLValue(r.ClaveCobranza) + " AND TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(r.Clave()))
                .ComoEntero(),
            1);
  const std::string texto = TextoDelRecibo();
  const std::string totalTexto = Regional::Formato(total, "#,##0.00");
  for (const std::string& t :
       {std::string("FC-") + r.Clave(), std::string("CAJA EFECTIVO"), std::string("-8,00"),
        std::string("$ ") + totalTexto})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

}  // namespace
}  // namespace prueba
