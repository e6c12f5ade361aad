// pdv-sqlcmd's printing; see salida_sqlcmd.h.
#include "app/pdv-sqlcmd/salida_sqlcmd.h"

#include <algorithm>
#include <cinttypes>

#include "data/errores_ado.h"
#include "data/valor_sql.h"
#include "platform/encoding.h"

namespace {

// Counted in characters, not bytes, as Utf8Largo and Utf8Izquierda do.
constexpr size_t kAnchoMaximo = 256;

// Decides the alignment in Filas: a type not listed here, such as a date, goes to the left.
bool Numerico(int tipo) {
  switch (tipo) {
    case ad::SmallInt:
    case ad::Integer:
    case ad::Single:
    case ad::Double:
    case ad::Currency:
    case ad::Boolean:
    case ad::Decimal:
    case ad::TinyInt:
    case ad::UnsignedTinyInt:
    case ad::BigInt:
    case ad::Numeric:
      return true;
    default:
      return false;
  }
}

bool Binario(int tipo) {
  return tipo == ad::Binary || tipo == ad::VarBinary || tipo == ad::LongVarBinary;
}

std::string Hexa(std::string_view bytes) {
  static const char kDigitos[] = "0123456789ABCDEF";
  std::string out = "0x";
  // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 7F too; no bytes at
  // all give "0x".
  for (unsigned char c : bytes) {
    out.push_back(kDigitos[c >> 4]);
    out.push_back(kDigitos[c & 15]);
  }
  return out;
}

std::string Importe(TipoImporte m) {
  const int64_t raw = m.Raw();
  // The amount is held in ten-thousandths: -5000 prints as "-0.5000", its sign written apart
  // because 5000 / 10000 is 0. Negating as unsigned also covers the lowest int64_t, which has no
  // positive counterpart.
  const uint64_t abs = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%04" PRIu64, raw < 0 ? "-" : "", abs / 10000,
                abs % 10000);
  return buf;
}

std::string Ajustar(const std::string& t, size_t ancho, bool derecha) {
  const size_t largo = Utf8Largo(t);
  // Also keeps the subtraction below from wrapping around.
  if (largo >= ancho) return t;
  const std::string relleno(ancho - largo, ' ');
  return derecha ? relleno + t : t + relleno;
}

}  // namespace

// Binary columns arrive as Text variants, so the column's type has to tell them from real text
// before the general conversion.
std::string SalidaSqlcmd::Texto(const Variant& v, int tipo) {
  std::string t;
  if (v.IsNull() || v.IsEmpty())
    t = "NULL";
  else if (v.Tipo() == Variant::Money)
    t = Importe(v.ComoImporte());
  else if (v.Tipo() == Variant::Text && Binario(tipo))
    t = Hexa(v.ComoTexto());
  else
    t = ValorSql::Texto(v);
  return Utf8Largo(t) > kAnchoMaximo ? Utf8Izquierda(t, kAnchoMaximo) : t;
}

// Trailing spaces are dropped, so the padding of a last column is not written out.
void SalidaSqlcmd::Linea(std::string_view texto, bool alMomento) {
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  std::fwrite(texto.data(), 1, texto.size(), f_);
  std::fputc('\n', f_);
  if (alMomento) std::fflush(f_);
}

// Converts every row before printing the first, because the widths depend on all the values; the
// whole result is held as text meanwhile.
void SalidaSqlcmd::Filas(const ResultadoConsulta& r) {
  const size_t n = r.campos.size();
  std::vector<std::vector<std::string>> textos;
  std::vector<size_t> ancho(n);
  // Starts from the name, with at least 1 so that an unnamed column still gets a dash under it.
  for (size_t c = 0; c < n; ++c)
    ancho[c] = std::min(kAnchoMaximo, std::max<size_t>(1, Utf8Largo(r.campos[c].Name)));
  for (const auto& fila : r.filas) {
    std::vector<std::string> t(n);
    // A row shorter than the column list leaves its missing cells blank.
    for (size_t c = 0; c < n && c < fila.size(); ++c) {
      t[c] = Texto(fila[c], r.campos[c].Type);
      ancho[c] = std::max(ancho[c], Utf8Largo(t[c]));
    }
    textos.push_back(std::move(t));
  }
  std::string cabecera, raya;
  for (size_t c = 0; c < n; ++c) {
    if (c) cabecera += ' ', raya += ' ';
    cabecera += Ajustar(Utf8Izquierda(r.campos[c].Name, kAnchoMaximo), ancho[c], false);
    raya += std::string(ancho[c], '-');
  }
  Linea(cabecera);
  Linea(raya);
  for (const auto& t : textos) {
    std::string linea;
    for (size_t c = 0; c < n; ++c) {
      if (c) linea += ' ';
      // NULL stays on the left even in a numeric column.
      linea += Ajustar(t[c], ancho[c], Numerico(r.campos[c].Type) && t[c] != "NULL");
    }
    Linea(linea);
  }
  Linea("");
  Afectadas(static_cast<long long>(r.filas.size()));
}

void SalidaSqlcmd::Afectadas(long long n) {
  Linea("(" + std::to_string(n) + (n == 1 ? " fila afectada)" : " filas afectadas)"));
}

void SalidaSqlcmd::Mensajes(const std::vector<std::string>& mensajes) {
  for (const auto& m : mensajes) Linea(m);
}

void SalidaSqlcmd::Error(const ErrorProveedor& e) {
  // The number shown is the engine's own NativeError, not the Number field.
  Linea("Mens. " + std::to_string(e.NativeError) + " (" + e.SQLState + "): " + e.Description);
}
