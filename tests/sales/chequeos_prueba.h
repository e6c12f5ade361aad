// The sales screen on the demo database with a voucher open for the checks:
// a type chosen, an account confirmed, and article lines written straight
// into the articles grid by column name.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {

class Chequeos : public PantallaVentas {
 public:
  // The screen with the voucher type of screen code `tipo` ("FC", "NP"...)
  // and the account `cuenta` confirmed (none when empty).
  FrmMvTrakos& Abre(const char* tipo, const char* cuenta = "C0001") {
    gFechaOperativa = Variant("15/03/2026");  // the day the session opened
    f = std::make_unique<FrmMvTrakos>();
    f->Show(false);
    // A type the demo's settings do not offer (proforma, ticket) is added
    // as the screen offers it with those settings on.
    Control& tc = f->Ctrl("CmbTC");
    int i = f->ObtieneIndexTC(tipo);
    const std::string entrada = tc.List(i);
    if (entrada.size() < 4 || entrada.substr(entrada.size() - 4).find(tipo) == std::string::npos) {
      tc.AddItem(std::string("Tipo ") + tipo + std::string(30, ' ') + tipo);
      i = tc.ListCount() - 1;
    }
    tc.SetListIndex(i);
    if (*cuenta) {
      f->Campo("CUENTA").SetText(cuenta);
      f->CampoValida(f->Campo("CUENTA"));
    }
    return *f;
  }
  Grilla& Articulos() { return f->Grid("MSFlexGrid2"); }
  // Writes a line into the blank last row of the articles grid and adds a
  // new blank row; returns the line's row.
  int Linea(const char* codigo, const char* cantidad,
            std::initializer_list<std::pair<int, const char*>> celdas = {}) {
    Grilla& g = Articulos();
    const int fila = g.Rows() - 1;
    g.SetTextMatrix(fila, ColArticulos::IdArticulo, codigo);
    std::string corto = codigo;
    corto.erase(0, corto.find_first_not_of(' '));
    g.SetTextMatrix(fila, ColArticulos::Descripcion, "Articulo " + corto);
    g.SetTextMatrix(fila, ColArticulos::Cantidad, cantidad);
    g.SetTextMatrix(fila, ColArticulos::CantidadOrigen, cantidad);
    for (const auto& [col, texto] : celdas) g.SetTextMatrix(fila, col, texto);
    g.SetRows(fila + 2);
    return fila;
  }
  // An article of our own (code as typed; stored as the system fits it).
  void Articulo(const std::string& codigo, const std::string& columnas = {},
                const std::string& valores = {}) {
    Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD" +
             (columnas.empty() ? "" : ", " + columnas) + ") VALUES (" + DB_Dll::SQLValue(codigo) +
             ", 'ARTICULO " + codigo + "', 'UN'" + (valores.empty() ? "" : ", " + valores) + ")");
  }
  // Opens `rs` on the article row, as the article look-up leaves it.
  void FilaArticulo(const std::string& codigo, Recordset& rs) {
    gDB().AbrirRecordset(
        "SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = " + DB_Dll::SQLValue(codigo), rs);
    ASSERT_FALSE(rs.Eof()) << codigo;
  }
  std::string Celda(int fila, int col) { return Articulos().TextMatrix(fila, col); }
  std::string Texto(const char* campo) { return f->TextoCampo(campo); }
  // What the operator was shown, one prompt a line.
  std::string Mostrado() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

  // The fixture's own members, for the cases of a table.
  void Sql(const std::string& sql) { Ejecutar(sql); }
  void Config(const std::string& clave, const std::string& valor) { Ajuste(clave, valor); }
  PrompterGuion& Operador() { return operador; }

  std::unique_ptr<FrmMvTrakos> f;
};

}  // namespace prueba
