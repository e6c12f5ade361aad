// The counter as a cashier meets it, on the demo database: what the code
// strip says about the quantity typed before "*", the credit limit after a
// cancelled sale, and closing the window in the middle of a voucher.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace {

namespace A = ColArticulos;

// The demo's article with this bar code sells at 2.504,70.
const std::string kCodigo = "7790001000064";

std::string Minusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// Looks at the screen at the moment each message box is shown, then hands
// the box on to the scripted operator, who answers it.
class AlMostrarAviso final : public Prompter {
 public:
  explicit AlMostrarAviso(std::function<void(const std::string&, const std::string&)> mira)
      : mira_(std::move(mira)), operador_(SetPrompter(this)) {}
  ~AlMostrarAviso() override { SetPrompter(operador_); }
  AlMostrarAviso(const AlMostrarAviso&) = delete;
  AlMostrarAviso& operator=(const AlMostrarAviso&) = delete;
  int MsgBox(const std::string& texto, int botones, const std::string& titulo) override {
    mira_(texto, titulo);
    return operador_->MsgBox(texto, botones, titulo);
  }
  std::string InputBox(const std::string& prompt, const std::string& titulo,
                       const std::string& defecto, bool* cancelado) override {
    return operador_->InputBox(prompt, titulo, defecto, cancelado);
  }

 private:
  std::function<void(const std::string&, const std::string&)> mira_;
  Prompter* operador_;
};

// The cells of the three line grids that hold `texto`, as "grid row,col".
std::vector<std::string> CeldasCon(FrmMvTrakos& f, const std::string& texto) {
  std::vector<std::string> r;
  for (const char* nombre : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"}) {
    Grilla& g = f.Grid(nombre);
    for (int i = 0; i < g.Rows(); ++i)
      for (int c = 0; c < g.Cols(); ++c)
        if (!texto.empty() && g.TextMatrix(i, c).find(texto) != std::string::npos)
          r.push_back(std::string(nombre) + " " + std::to_string(i) + "," + std::to_string(c));
  }
  return r;
}

class Mostrador : public prueba::PantallaVentas {
 protected:
  // Types `texto` into the code box of the strip and presses Enter, as the
  // cashier does.
  static void Teclea(FrmMvTrakos& f, const std::string& texto) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  // The descriptions of the article lines, one per row that has any.
  static std::vector<std::string> Descripciones(FrmMvTrakos& f) {
    Grilla& g = f.Grid("MSFlexGrid2");
    std::vector<std::string> r;
    for (int i = 1; i < g.Rows(); ++i)
      if (!g.TextMatrix(i, A::Descripcion).empty()) r.push_back(g.TextMatrix(i, A::Descripcion));
    return r;
  }
  static int Lineas(FrmMvTrakos& f) {
    Grilla& g = f.Grid("MSFlexGrid2");
    int n = 0;
    for (int i = 1; i < g.Rows(); ++i)
      if (!g.TextMatrix(i, A::IdArticulo).empty()) ++n;
    return n;
  }
  std::string Mostrado() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  // Types `texto` on a new screen, which must take it as one line without a
  // word, hands the article grid to `mira`, then cancels the sale.
  void UnaLinea(const std::string& texto, const std::function<void(Grilla&)>& mira) {
    operador.Limpia();
    FrmMvTrakos f;
    f.Show(false);
    Teclea(f, texto);
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
    ASSERT_EQ(Lineas(f), 1);
    mira(f.Grid("MSFlexGrid2"));
    operador.Responde(msg::Yes, "abandonar la carga");
    f.Comando("CANCELAR");
  }
};

// What the strip says of a quantity before "*": a quantity that is no
// number, zero, or that takes the line's total out of the amount's range is
// told as a quantity (never as a code that does not exist), and no line and
// no error text is left in the grid; a good one is the line's quantity.
TEST_F(Mostrador, LaCantidadAntesDelAsteriscoSeJuzgaComoCantidad) {
  struct Caso {
    std::string texto;
    const char* aviso;     // a fragment of the box shown; nullptr: none
    const char* cantidad;  // the line's quantity when it is taken
  };
  const Caso casos[] = {
      {"abc*" + kCodigo, "cantidad", nullptr},
      {"0*" + kCodigo, "cantidad", nullptr},
      {"2,5,1*" + kCodigo, "cantidad", nullptr},
      {"-*" + kCodigo, "cantidad", nullptr},
      {"9999999999*" + kCodigo, "importe", nullptr},
      {"999999999999*" + kCodigo, "cantidad", nullptr},
      {"99999999999999999999*" + kCodigo, "cantidad", nullptr},
      {"3*" + kCodigo, nullptr, "3"},
      {"2,5*" + kCodigo, nullptr, "2,5"},
  };
  FrmMvTrakos f;
  f.Show(false);
  const std::string totalVacio = f.Ctrl("LblTotal").Caption();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    operador.Limpia();
    if (c.aviso) operador.Responde(msg::OK);
    Teclea(f, c.texto);
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
    Grilla& g = f.Grid("MSFlexGrid2");
    if (c.aviso) {
      ASSERT_EQ(operador.Mostrados().size(), 1u) << Mostrado();
      const std::string texto = Minusculas(operador.Ultimo().texto);
      EXPECT_NE(texto.find(c.aviso), std::string::npos) << texto;
      EXPECT_EQ(texto.find("inexistente"), std::string::npos) << texto;
      EXPECT_EQ(Lineas(f), 0);
      EXPECT_TRUE(Descripciones(f).empty()) << Descripciones(f).front();
      EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1")) << "back in the code box";
      EXPECT_EQ(f.Ctrl("LblTotal").Caption(), totalVacio) << "the total leaves the line out";
    } else {
      EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
      ASSERT_EQ(Lineas(f), 1);
      EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), CodigoGuardado("1001"));
      EXPECT_EQ(g.TextMatrix(1, A::Cantidad), c.cantidad);
      operador.Responde(msg::Yes, "abandonar la carga");
      f.Comando("CANCELAR");
      EXPECT_TRUE(operador.SinPendientes());
      EXPECT_EQ(Lineas(f), 0);
    }
  }
}

// At the counter (final prices) the unit price of a line shows with the
// money decimals for one unit or less and with three decimals above it; the
// line's total is a plain number and the internal taxes stay as read.
TEST_F(Mostrador, ElPrecioYElTotalDeLaLineaSegunLaCantidad) {
  const struct {
    std::string texto;
    const char *cantidad, *precio, *total;
  } casos[] = {{kCodigo, "1", "2504,70", "2504,7"},
               {"3*" + kCodigo, "3", "2504,700", "7514,1"},
               {"2,5*" + kCodigo, "2,5", "2504,700", "6261,75"},
               {"10*" + kCodigo, "10", "2504,700", "25047"},
               {"12*1001", "12", "2504,700", "30056,4"},
               {"1001", "1", "2504,70", "2504,7"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    UnaLinea(c.texto, [&](Grilla& g) {
      EXPECT_EQ(g.TextMatrix(1, A::Cantidad), c.cantidad);
      EXPECT_EQ(g.TextMatrix(1, A::Importe), c.precio);
      EXPECT_EQ(g.TextMatrix(1, A::TotalMostrado), c.total);
      EXPECT_EQ(g.TextMatrix(1, A::Impuestos), "0");
    });
  }
}

// A sale cancelled with Escape leaves nothing for the credit limit to read:
// choosing the ticket again (Ctrl+A) on the new, empty voucher tells nothing.
// And a cash sale to the final consumer is no credit sale, whatever its total.
TEST_F(Mostrador, ElLimiteDeCreditoNoMiraUnaVentaCancelada) {
  FrmMvTrakos f;
  f.Servicios.LeeImpresoraFiscal = [] { return true; };
  f.Show(false);
  ASSERT_EQ(f.CodigoPantalla(), "TK");
  Teclea(f, "100*" + kCodigo);
  ASSERT_EQ(Lineas(f), 1) << Mostrado();
  EXPECT_EQ(f.Totales().mTotal, TipoImporte(250470));
  // The whole sale, over the final consumer's limit of 200.000, revalidated
  // on its account: a cash sale, no credit to exceed.
  f.CampoValida(Campo(f, "CUENTA"));
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();

  operador.Responde(msg::Yes, "abandonar la carga");
  f.PulsaTecla(tecla::Escape);
  EXPECT_EQ(Lineas(f), 0);
  EXPECT_TRUE(f.Totales().mTotal.EsCero());
  f.PulsaTecla('A', tecla::CtrlMask);
  EXPECT_EQ(f.CodigoPantalla(), "TK");
  EXPECT_TRUE(operador.SinPendientes());
  for (const PromptMostrado& p : operador.Mostrados())
    EXPECT_EQ(p.texto.find("Credito Excedido"), std::string::npos) << p.texto;
}

// A sale cancelled with Escape leaves a new voucher set up as the first one
// of the day: the final consumer with its price class, price list, letter and
// VAT condition, so the next scan sells at the same price and total. On the
// ticket (with a fiscal printer) and on the cash invoice (without one).
TEST_F(Mostrador, TrasCancelarLaVentaSeVendeComoAlAbrir) {
  struct Caso {
    bool impresoraFiscal;
    const char* tipo;  // the screen's first voucher type
  };
  const Caso casos[] = {{true, "TK"}, {false, "FC-C"}};
  struct Estado {
    std::string cuenta, clase, lista, letra, condicionIva, precio;
    TipoImporte total;
  };
  auto estado = [this](FrmMvTrakos& f) {
    return Estado{Campo(f, "CUENTA").Text(),
                  Campo(f, "CLASEPR").Text(),
                  Campo(f, "IDLISTA").Text(),
                  Campo(f, "LETRA").Text(),
                  Campo(f, "CONDICIONIVA").Text(),
                  f.Grid("MSFlexGrid2").TextMatrix(1, A::Importe),
                  f.Totales().mTotal};
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    operador.Limpia();
    FrmMvTrakos f;
    if (c.impresoraFiscal) f.Servicios.LeeImpresoraFiscal = [] { return true; };
    f.Show(false);
    ASSERT_EQ(f.CodigoPantalla(), c.tipo);
    Teclea(f, kCodigo);
    ASSERT_EQ(Lineas(f), 1) << Mostrado();
    const Estado alAbrir = estado(f);
    EXPECT_EQ(alAbrir.total, TipoImporte::FromRaw(25047000));
    ASSERT_FALSE(alAbrir.clase.empty());

    const size_t mostradosAlCancelar = operador.Mostrados().size();
    operador.Responde(msg::Yes, "abandonar la carga");
    f.PulsaTecla(tecla::Escape);
    ASSERT_EQ(Lineas(f), 0);
    EXPECT_EQ(f.CodigoPantalla(), c.tipo);
    Teclea(f, kCodigo);
    ASSERT_EQ(Lineas(f), 1) << Mostrado();
    const Estado otra = estado(f);
    EXPECT_EQ(otra.cuenta, alAbrir.cuenta);
    EXPECT_EQ(otra.clase, alAbrir.clase);
    EXPECT_EQ(otra.lista, alAbrir.lista);
    EXPECT_EQ(otra.letra, alAbrir.letra);
    EXPECT_EQ(otra.condicionIva, alAbrir.condicionIva);
    EXPECT_EQ(otra.precio, alAbrir.precio);
    EXPECT_EQ(otra.total, alAbrir.total);
    EXPECT_TRUE(operador.SinPendientes());
    // Taking the account again asks nothing: the cancelled sale is gone for
    // the credit limit too.
    for (size_t i = mostradosAlCancelar; i < operador.Mostrados().size(); ++i)
      EXPECT_NE(operador.Mostrados()[i].texto.find("abandonar la carga"), std::string::npos)
          << Mostrado();
  }
}

// A refusal is told in its box and only there: while the cashier reads it,
// no cell of the line grids holds its text (nor a part of it), and the
// refused line is gone when the box is accepted. A code that finds no
// article is such a refusal too.
TEST_F(Mostrador, UnRechazoSeDiceEnSuAvisoYNuncaEnLaGrilla) {
  struct Caso {
    std::string texto;
    const char* aviso;   // a fragment of the box shown
    const char* titulo;  // the box's title
  };
  const Caso casos[] = {
      {"999999999999*" + kCodigo, "por encima del máximo", "Aviso al operador"},
      {"9999999999*" + kCodigo, "por encima del máximo", "Aviso al operador"},
      {"999999", "999999 INEXISTENTE", "AVISO AL OPERADOR"},
      {"3*999999", "999999 INEXISTENTE", "AVISO AL OPERADOR"},
      {"abc*" + kCodigo, "no es válida", "AVISO AL OPERADOR"},
  };
  FrmMvTrakos f;
  f.Show(false);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    operador.Limpia();
    std::vector<std::string> vistos, enLaGrilla, titulos;
    AlMostrarAviso mira([&](const std::string& texto, const std::string& titulo) {
      vistos.push_back(texto);
      titulos.push_back(titulo);
      // The whole text, and its first words (a cell may cut it).
      for (const std::string& parte : {texto, texto.substr(0, 12)})
        for (const std::string& celda : CeldasCon(f, parte)) enLaGrilla.push_back(celda);
    });
    operador.Responde(msg::OK, c.aviso);
    Teclea(f, c.texto);
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
    ASSERT_EQ(vistos.size(), 1u) << Mostrado();
    EXPECT_EQ(titulos.front(), c.titulo);
    EXPECT_TRUE(enLaGrilla.empty()) << vistos.front() << " in " << enLaGrilla.front();
    EXPECT_EQ(Lineas(f), 0);
    EXPECT_TRUE(Descripciones(f).empty()) << Descripciones(f).front();
    EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1")) << "back in the code box";
  }
}

// The window's close box in the middle of a voucher asks what Escape asks;
// "No" keeps the sale on the screen, "Sí" closes it.
TEST_F(Mostrador, CerrarLaVentanaAMitadDeUnComprobantePregunta) {
  {
    FrmMvTrakos f;
    f.Show(false);
    Teclea(f, "2*" + kCodigo);
    ASSERT_EQ(Lineas(f), 1) << Mostrado();
    operador.Responde(msg::No, "abandonar la carga");
    EXPECT_FALSE(f.Descarga(modo_descarga::Cerrado));
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_TRUE(f.Cargado());
    EXPECT_EQ(Lineas(f), 1) << "the sale is kept";
    EXPECT_EQ(salidas, 0);
    operador.Responde(msg::Yes, "abandonar la carga");
    EXPECT_TRUE(f.Descarga(modo_descarga::Cerrado));
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_FALSE(f.Cargado());
    EXPECT_EQ(salidas, 1);
  }
}

}  // namespace
