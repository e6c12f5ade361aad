// Helpers shared by the files of the save folder; see save_p.h.
#include "save/save_p.h"

#include "data/db_dll.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "lookup/globales_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace save_p {

// An empty list first gets a slot to fill, so after each call the last entry is blank and waits
// for the next statement. One call on an empty list leaves two entries, the statement and a blank
// one, so code that walks the list meets that blank at the end.
void Agrega(std::vector<std::string>& lista, std::string sentencia) {
  if (lista.empty()) lista.emplace_back();
  lista.back() = std::move(sentencia);
  lista.emplace_back();
}

std::string Q(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto)); }

std::string N(TipoImporte importe) { return DB_Dll::SQLValue(Variant(importe), "@"); }

std::string N(double valor) { return TextoNumeroSql(valor); }

std::string Ceros(int64_t numero, int digitos) {
  std::string t = std::to_string(numero < 0 ? -numero : numero);
  // Only digits count towards the width, since the sign is put in front afterwards: -7 with 4
  // digits gives "-0007". A number longer than the width is not cut, so 12345 with 4 stays
  // "12345".
  if (static_cast<int>(t.size()) < digitos)
    t.insert(0, static_cast<size_t>(digitos) - t.size(), '0');
  return numero < 0 ? "-" + t : t;
}

std::string Ajusta(std::string_view codigo, int ancho) {
  return gUtil().CompletaCodigo(Recorta(codigo), ancho);
}

bool Iguales(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

bool Es(std::string_view tipo, std::initializer_list<const char*> lista) {
  for (const char* t : lista)
    if (Iguales(Recorta(tipo), t)) return true;
  return false;
}

std::string Cfg(std::string_view clave) { return Recorta(ModGlobal::Cfg(clave)); }

bool EnTransaccion() {
  const Connection& cnn = gDB().gCnn;
  // The nesting level is asked only of an open connection.
  return cnn.State() == ad::StateOpen && cnn.NivelTransaccion() > 0;
}

bool SaldosDesdeCentral() { return gSaldosDesdeCentral; }

// One row of MV_APLICACION: the applying voucher and the applied one, each a
// type and a 13-character key.
TipoImporte Centavos(TipoImporte importe) {
  constexpr int64_t kCentavo = TipoImporte::kEscala / 100;
  const int64_t r = importe.Raw();
  // Integer division drops the remainder towards zero, so half a cent is added to the magnitude
  // first and the sign goes back at the end: 1.005 becomes 1.01 and -1.005 becomes -1.01.
  const int64_t m = ((r < 0 ? -r : r) + kCentavo / 2) / kCentavo * kCentavo;
  return TipoImporte::FromRaw(r < 0 ? -m : m);
}

std::string Aplicacion(std::string_view cuenta, std::string_view tc, std::string_view clave,
                       std::string_view tcOrigen, std::string_view claveOrigen, TipoImporte importe,
                       bool seImprimeConElRecibo) {
  const std::string c(clave), o(claveOrigen);
  // The key is cut by position: "000100000042A" gives "0001", "00000042" and "A". The length test
  // matters because substr throws when it starts past the end; a key too short for a part gives an
  // empty literal there.
  const auto parte = [](const std::string& k, size_t desde, size_t largo) {
    return Q(k.size() > desde ? k.substr(desde, largo) : std::string());
  };
  std::vector<CampoSQL> campos{
      {"CUENTA", Q(Recorta(cuenta))},
      {"TC", Q(gUtil().CompletaCodigo(Recorta(tc), 4))},
      {"SUCURSAL", parte(c, 0, 4)},
      {"NUMERO", parte(c, 4, 8)},
      {"LETRA", parte(c, 12, 1)},
      {"TCO_ORIGEN", Q(gUtil().CompletaCodigo(Recorta(tcOrigen), 4))},
      {"SUCURSAL_ORIGEN", parte(o, 0, 4)},
      {"NUMERO_ORIGEN", parte(o, 4, 8)},
      {"LETRA_ORIGEN", parte(o, 12, 1)},
      // An application is a figure in cents, as the entries it settles.
      {"IMPORTE", N(Centavos(importe))},
  };
  if (seImprimeConElRecibo) {
    campos.push_back({"TC_PRINT", Q(gUtil().CompletaCodigo(Recorta(tc), 4))});
    // The print key holds the whole key in one column, unlike the three parts above.
    campos.push_back({"IDCOMPROBANTE_PRINT", Q(c)});
  }
  std::string sentencia = "INSERT INTO MV_APLICACION ";
  ArmaInsertCampos(sentencia, campos, true);
  return sentencia;
}

}  // namespace save_p
