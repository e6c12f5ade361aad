// A reader that keeps what it worked out of each row: it works out again
// only the rows whose stamp changed, and never takes one table's rows for
// another's, not even for a table made later at the same address with the
// same stamp numbers, or a table after an assignment.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memoria_filas.h"
#include "platform/tabla_celdas.h"

namespace {

// The smallest table that keeps stamps: one column of text.
class Columna : public TablaCeldas {
 public:
  explicit Columna(std::vector<std::string> textos) : textos_(std::move(textos)) {
    for (size_t i = 0; i < textos_.size(); ++i) sellos_.push_back(NuevoSello());
  }
  int Rows() const override { return static_cast<int>(textos_.size()); }
  int Cols() const override { return 1; }
  int Row() const override { return 0; }
  const std::string& TextMatrix(int fila, int) const override {
    return textos_[static_cast<size_t>(fila)];
  }
  TablaCeldas& SetTextMatrix(int fila, int, const std::string& texto) override {
    textos_[static_cast<size_t>(fila)] = texto;
    sellos_[static_cast<size_t>(fila)] = NuevoSello();
    return *this;
  }
  unsigned long long SelloFila(int fila) const override {
    return sellos_[static_cast<size_t>(fila)];
  }

 private:
  std::vector<std::string> textos_;
  std::vector<unsigned long long> sellos_;
};

// Reads every row through the memory, counting the rows worked out.
struct Lector {
  MemoriaFilas<std::string> memoria;
  int calculadas = 0;
  std::vector<std::string> Lee(const TablaCeldas& t) {
    std::vector<std::string> v;
    for (int f = 0; f < t.Rows(); ++f)
      v.push_back(memoria.Valor(t, f, [&] {
        ++calculadas;
        return t.TextMatrix(f, 0);
      }));
    return v;
  }
};

TEST(MemoriaFilas, GuardaLasFilasQueNoCambiaronYNuncaLasDeOtraTabla) {
  std::optional<Columna> t;
  t.emplace(std::vector<std::string>{"a", "b", "c"});
  Lector l;
  EXPECT_EQ(l.Lee(*t), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(l.calculadas, 3);
  EXPECT_EQ(l.Lee(*t), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(l.calculadas, 3) << "nothing changed: nothing worked out again";
  t->SetTextMatrix(1, 0, "B");
  EXPECT_EQ(l.Lee(*t), (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(l.calculadas, 4) << "the changed row alone";

  // A table made at the same address numbers its rows as the first did.
  const TablaCeldas* donde = &*t;
  t.reset();
  t.emplace(std::vector<std::string>{"x", "y", "z"});
  ASSERT_EQ(&*t, donde);
  EXPECT_EQ(l.Lee(*t), (std::vector<std::string>{"x", "y", "z"}));

  // A table after an assignment from another whose stamps are the same
  // numbers with other texts.
  Columna otra(std::vector<std::string>{"x", "y", "z"});
  otra.SetTextMatrix(0, 0, "p");
  t->SetTextMatrix(0, 0, "q");
  ASSERT_EQ(otra.SelloFila(0), t->SelloFila(0));
  EXPECT_EQ(l.Lee(*t)[0], "q");
  *t = otra;
  EXPECT_EQ(l.Lee(*t), (std::vector<std::string>{"p", "y", "z"}));

  // A copy keeps its rows' stamps and continues above them.
  Columna copia(*t);
  EXPECT_EQ(copia.SelloFila(2), t->SelloFila(2));
  copia.SetTextMatrix(2, 0, "w");
  EXPECT_GT(copia.SelloFila(2), t->SelloFila(0));
  EXPECT_EQ(l.Lee(copia), (std::vector<std::string>{"p", "y", "w"}));
}

}  // namespace
