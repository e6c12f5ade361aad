// Helpers shared by the files of the save folder; see save_p.h.
#include "save/save_p.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "lookup/globales_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace save_p {

void Agrega(std::vector<std::string>& lista, std::string sentencia) {
  if (lista.empty()) lista.emplace_back();
  lista.back() = std::move(sentencia);
  lista.emplace_back();
}

std::string Q(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto)); }

std::string N(TipoImporte importe) { return DB_Dll::SQLValue(Variant(importe), "@"); }

std::string N(double valor) { return TextoNumeroSql(valor); }

std::string Ajusta(std::string_view codigo, int ancho) {
  return gUtil().CompletaCodigo(Recorta(codigo), ancho);
}

bool Iguales(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

std::string Cfg(std::string_view clave) { return Recorta(ModGlobal::Cfg(clave)); }

bool EnTransaccion() {
  const Connection& cnn = gDB().gCnn;
  return cnn.State() == ad::StateOpen && cnn.NivelTransaccion() > 0;
}

bool SaldosDesdeCentral() { return gSaldosDesdeCentral; }

}  // namespace save_p
