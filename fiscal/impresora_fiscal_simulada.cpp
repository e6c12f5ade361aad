// The simulated fiscal printer: calls, transcript and faults, the document
// state machine, the amounts of a document and its answers.
#include "fiscal/impresora_fiscal_simulada.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// Plays a fiscal printer in memory: it takes commands, keeps one open document with its VAT
// groups, and answers queries from its own counters. A control member first builds an Entrada,
// which writes the transcript, counts the call and applies programmed faults; most commands then
// pass Sigue and, where a document must be open, Exige. Buyer data and associated documents come
// before the opening, items add up through Acumula, and Cierra or Cancela ends the document and
// forgets them. Refusals go through Rechaza, which sets the error flag and raises NotificaError.
const char* kFuente = "ImpresoraFiscalSimulada";

std::string Booleano(bool b) { return b ? "True" : "False"; }

// A number as the transcript shows it: plain digits, "." and up to four decimals.
// A number as the transcript shows it: up to eight decimals (an internal-tax
// coefficient has them), without trailing zeros.
std::string Numero(double d) {
  const long long ocho = std::llround(std::fabs(d) * 1e8);
  std::string t = std::to_string(ocho / 100000000);
  // Adding 100000000 keeps the leading zeros of the decimals, and substr drops the extra 1: for
  // 2.05 the rest is 5000000, which becomes 105000000, then "05000000", and "05" once the final
  // zeros go.
  std::string decimales = std::to_string(100000000 + ocho % 100000000).substr(1);
  while (!decimales.empty() && decimales.back() == '0') decimales.pop_back();
  if (!decimales.empty()) t += "." + decimales;
  return d < 0 && ocho != 0 ? "-" + t : t;
}

// A text as the transcript shows it: quoted, the field separator as <FS> and
// any other control character (or any byte of a text that is not UTF-8) as <n>.
std::string Texto(const std::string& s) {
  // Bytes of 128 and up belong to letters in valid UTF-8 and pass as they are; in other texts each
  // is written as its number, so the transcript itself stays valid UTF-8.
  const bool utf8 = EsUtf8Valido(s);
  std::string t = "\"";
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1C)
      t += "<FS>";
    else if (b < 32 || (!utf8 && b >= 128))
      t += "<" + std::to_string(b) + ">";
    else
      t += c;
  }
  return t + "\"";
}

// An amount of an answer: "." and two decimals.
std::string Importe2(TipoImporte v) {
  // The sign is taken off before splitting and put back at the end, because the whole part of a
  // small amount cannot carry it: -0.05 is raw -500, 5 cents, then "0.05" and "-0.05".
  const int64_t raw = v.Redondea(2).Raw();
  const int64_t centavos = (raw < 0 ? -raw : raw) / 100;
  std::string t = std::to_string(centavos / 100) + "." + (centavos % 100 < 10 ? "0" : "") +
                  std::to_string(centavos % 100);
  return raw < 0 ? "-" + t : t;
}

// The printer works in decimals, as its number texts carry them, and rounds
// every amount to the cent half away from zero, as the fiscal controllers
// do: binary doubles would take 3 x 935,655 (2.806,965) a cent down.
//
// The decimal a number the printer read stands for, in units of 10^-decimales.
int64_t Decimal(double d, int decimales) { return std::llround(d * std::pow(10.0, decimales)); }
// num / den to the nearest whole number, half away from zero (den > 0).
int64_t MitadArriba(__int128 num, __int128 den) {
  // Doubling both sides adds the half without leaving whole numbers: 250 over 100 is (500 + 100) /
  // 200 = 3. The sign is handled apart, so -250 gives -3 and a discount takes off exactly what an
  // equal item added.
  const __int128 q = ((num < 0 ? -num : num) * 2 + den) / (den * 2);
  return static_cast<int64_t>(num < 0 ? -q : q);
}
// An amount of `centavos` cents.
TipoImporte DeCentavos(int64_t centavos) { return TipoImporte::FromRaw(centavos * 100); }
// An amount the printer read, to the cent (the printer reads four decimals).
TipoImporte Centavos(double d) { return DeCentavos(MitadArriba(Decimal(d, 4), 100)); }

// A CUIT: 11 digits whose weighted sum (5 4 3 2 7 6 5 4 3 2 1) is a multiple of 11.
bool CuitValido(const std::string& numero) {
  // The length is tested first because the loop reads 11 positions. For 20123456786 the products
  // add up to 154, which is 14 x 11, so it passes; a number written with hyphens does not.
  if (numero.size() != 11) return false;
  static const int pesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
  int suma = 0;
  for (size_t i = 0; i < 11; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(numero[i]))) return false;
    suma += (numero[i] - '0') * pesos[i];
  }
  return suma % 11 == 0;
}

std::vector<std::string> Divide(const std::string& s, char sep) {
  std::vector<std::string> partes;
  std::string actual;
  for (char c : s) {
    if (c == sep) {
      partes.push_back(actual);
      actual.clear();
    } else {
      actual += c;
    }
  }
  partes.push_back(actual);
  return partes;
}

}  // namespace

// One call of a member: written to the transcript, counted, and given the
// faults programmed for it. Throws when the printer does not answer or a
// failure was programmed; Sigue() is false when the command is refused.
class ImpresoraFiscalSimulada::Entrada {
 public:
  Entrada(ImpresoraFiscalSimulada& s, const std::string& miembro, std::string texto, Clase clase)
      : s_(s) {
    // Transcript and count come before the faults, so a call that ends up throwing still appears
    // in both.
    s.transcripcion_.push_back({miembro, std::move(texto), clase == Clase::Lectura});
    const long n = ++s.llamadas_[miembro];
    // Takes out the faults due at this call and goes on through the rest, since one call may carry
    // several. Each works once, and is moved out before erase destroys it.
    for (auto it = s.fallas_.begin(); it != s.fallas_.end();) {
      if (it->miembro != miembro || it->llamada != n) {
        ++it;
        continue;
      }
      Falla f = std::move(*it);
      it = s.fallas_.erase(it);
      switch (f.tipo) {
        case Falla::Lanza:
          // The exception leaves the constructor, so the member's body does not run, and neither
          // does the destructor with the actions gathered so far.
          throw ErrorEjecucion(f.numero, f.descripcion, kFuente);
        case Falla::Calla:
          // The silence lasts for later commands too, until SinRespuesta(false); if this call is
          // itself a command, the check below throws at once.
          s.sinRespuesta_ = true;
          break;
        case Falla::Rechaza:
          rechazo_ = f.numero;
          break;
        case Falla::Accion:
          acciones_.push_back(std::move(f.accion));
          break;
      }
    }
    // Only commands fail on silence and clear the error flag. Reads and property writes leave the
    // flag alone, so ErrorFiscal can be asked several times after a refusal.
    if (clase == Clase::Orden) {
      if (s.sinRespuesta_)
        throw ErrorEjecucion(kErrorSinRespuesta, "El controlador fiscal no responde", kFuente);
      s.errorFiscal_ = false;
    }
  }
  ~Entrada() {
    // Runs as the member returns, after its work or its refusal, so an action finds the result of
    // the call in place. Destructors are noexcept by default, so an action must not let an
    // exception out.
    for (auto& a : acciones_) a(s_);
  }
  Entrada(const Entrada&) = delete;
  Entrada& operator=(const Entrada&) = delete;

  // False when the command was refused on demand (the refusal is already made).
  bool Sigue() {
    // The refusal is made here and not in the constructor, so members that do not call Sigue, such
    // as Comienza and the property writes, ignore it. Calling this twice in one member would raise
    // the event twice.
    if (rechazo_ == 0) return true;
    s_.Rechaza(rechazo_);
    return false;
  }

 private:
  ImpresoraFiscalSimulada& s_;
  long rechazo_ = 0;
  std::vector<std::function<void(ImpresoraFiscalSimulada&)>> acciones_;
};

ImpresoraFiscalSimulada::ImpresoraFiscalSimulada(std::string archivoEstado)
    : archivoEstado_(std::move(archivoEstado)) {
  // These keys must exist before CargaEstado runs, because it takes a counter from the file only
  // when the key is already in the map.
  for (const char* c : {"FA", "FB", "NCA", "NCB", "RM"}) contadores_[c] = 0;
  CargaEstado();
}

// ---- Configuration and what happened.

void ImpresoraFiscalSimulada::FijaPuntoDeVenta(int puntoDeVenta) {
  puntoDeVenta_ = puntoDeVenta;
  GuardaEstado();
}

// ultimo is the last number used, not the next: after setting 41, the next document closed under
// that key gets 42.
void ImpresoraFiscalSimulada::FijaContador(const std::string& clave, long ultimo) {
  contadores_[clave] = ultimo;
  GuardaEstado();
}

long ImpresoraFiscalSimulada::Contador(const std::string& clave) const {
  // Looks up without inserting, so an unknown key reads as 0 and is not added to the counters that
  // GuardaEstado writes.
  const auto it = contadores_.find(clave);
  return it == contadores_.end() ? 0 : it->second;
}

std::vector<std::string> ImpresoraFiscalSimulada::Ordenes() const {
  std::vector<std::string> ordenes;
  for (const Llamada& l : transcripcion_)
    if (!l.lectura) ordenes.push_back(l.texto);
  return ordenes;
}

const ImpresoraFiscalSimulada::Documento* ImpresoraFiscalSimulada::DocumentoAbierto() const {
  // The pointer leads into abierto_, so it must not be kept past the call that closes or cancels
  // the document.
  return abierto_ ? &abierto_->doc : nullptr;
}

// ---- Faults.

ImpresoraFiscalSimulada::Falla& ImpresoraFiscalSimulada::Programa(const std::string& miembro,
                                                                  int llamada) {
  fallas_.emplace_back();
  fallas_.back().miembro = miembro;
  // The call number counts from now: if the member has been called 4 times, llamada 1 means its
  // fifth call. The caller fills in the kind of fault through the returned reference.
  fallas_.back().llamada = llamadas_[miembro] + llamada;
  return fallas_.back();
}

void ImpresoraFiscalSimulada::FallaEn(const std::string& miembro, int llamada, long numero,
                                      std::string descripcion) {
  Falla& f = Programa(miembro, llamada);
  f.tipo = Falla::Lanza;
  f.numero = numero;
  f.descripcion = std::move(descripcion);
}

// codigo must not be 0, because Entrada::Sigue takes 0 to mean no refusal.
void ImpresoraFiscalSimulada::RechazaEn(const std::string& miembro, int llamada, long codigo) {
  Falla& f = Programa(miembro, llamada);
  f.tipo = Falla::Rechaza;
  f.numero = codigo;
}

void ImpresoraFiscalSimulada::SinRespuestaDesde(const std::string& miembro, int llamada) {
  Programa(miembro, llamada).tipo = Falla::Calla;
}

void ImpresoraFiscalSimulada::TrasLlamada(const std::string& miembro, int llamada,
                                          std::function<void(ImpresoraFiscalSimulada&)> accion) {
  Falla& f = Programa(miembro, llamada);
  f.tipo = Falla::Accion;
  f.accion = std::move(accion);
}

void ImpresoraFiscalSimulada::SinRespuesta(bool sinRespuesta) {
  // Switched on again: the document that was left open is lost.
  if (sinRespuesta_ && !sinRespuesta && abierto_) Cancela();
  // Switching on forgets the buyer even when no document was open. The flag changes last, since
  // the test above needs its old value.
  if (!sinRespuesta) comprador_.reset();
  sinRespuesta_ = sinRespuesta;
}

// Queues a change for one later answer of that member: a value replaces the field, an empty
// optional cuts the answer there. Changes are used up in the order given, one per answer.
void ImpresoraFiscalSimulada::CambiaCampo(const std::string& miembro, long campo,
                                          std::optional<std::string> valor) {
  cambios_[miembro].emplace_back(campo, std::move(valor));
}

// ---- Helpers.

void ImpresoraFiscalSimulada::Rechaza(long codigo) {
  // Set before the event, so a handler that reads ErrorFiscal already sees true.
  errorFiscal_ = true;
  if (NotificaError) NotificaError(codigo);
}

// True when the open document is of one of the given types. Otherwise it makes the refusal itself,
// so callers just return; the code tells a document of another type from none at all.
bool ImpresoraFiscalSimulada::Exige(std::initializer_list<const char*> tipos) {
  if (abierto_)
    for (const char* t : tipos)
      if (abierto_->doc.tipo == t) return true;
  Rechaza(abierto_ ? kComandoInvalido : kSinDocumento);
  return false;
}

void ImpresoraFiscalSimulada::Responde(std::vector<std::string> campos,
                                       const std::string& miembro) {
  auto it = cambios_.find(miembro);
  if (it != cambios_.end() && !it->second.empty()) {
    // Copied, because pop_front destroys the queued pair.
    const auto [campo, valor] = it->second.front();
    it->second.pop_front();
    if (valor) {
      // A field past the end is reached by padding with empty ones: changing field 5 of a 4-field
      // answer makes 6 fields, with field 4 blank.
      if (campos.size() <= static_cast<size_t>(campo)) campos.resize(campo + 1);
      campos[campo] = *valor;
    } else if (static_cast<size_t>(campo) < campos.size()) {
      // Drops this field and those after it: cutting at 2 leaves fields 0 and 1.
      campos.resize(campo);
    }
  }
  respuesta_ = std::move(campos);
}

void ImpresoraFiscalSimulada::Imprime(const std::string& linea) {
  if (abierto_) abierto_->doc.lineas.push_back(linea);
}

// Adds one amount to the group of its rate and to the document's total; a negative amount takes
// off a discount. Of the price before VAT, k is the part that VAT is charged on and the rest is
// internal tax, so k = 1 means none, and 0 or less is taken as 1. A document must be open.
void ImpresoraFiscalSimulada::Acumula(TipoImporte importe, TipoImporte alicuota, double k) {
  if (k <= 0) k = 1;
  GrupoIva* g = nullptr;
  for (GrupoIva& x : abierto_->grupos)
    if (x.alicuota == alicuota) g = &x;
  if (!g) {
    abierto_->grupos.push_back({});
    g = &abierto_->grupos.back();
    g->alicuota = alicuota;
  }
  // In cents, the rate in hundredths of a percent and the coefficient in
  // hundred-millionths, as the printer takes them.
  const __int128 importeCentavos = importe.Raw() / 100;
  const __int128 tasa = alicuota.Raw() / 100;                   // r = tasa / 10^4
  const __int128 coeficiente = Decimal(k, 8);                   // k = coeficiente / 10^8
  const __int128 kr = coeficiente * tasa;                       // k r = kr / 10^12
  const __int128 uno = static_cast<__int128>(1000000000000LL);  // 10^12
  TipoImporte iva, internos, neto, total;
  if (preciosSinIva_) {
    // For 100.00 at 21% with k = 0.9, kr is 189000000000: VAT 18.90, internal tax 10.00, net
    // 90.00, total 118.90. The net is a remainder, so net and internal tax add up to the amount to
    // the cent.
    iva = DeCentavos(MitadArriba(importeCentavos * kr, uno));
    internos = DeCentavos(MitadArriba(importeCentavos * (100000000 - coeficiente), 100000000));
    neto = importe - internos;
    total = importe + iva;
  } else {
    // The price holds the VAT: net n = importe / (1 + k r).
    iva = DeCentavos(MitadArriba(importeCentavos * kr, uno + kr));
    internos =
        DeCentavos(MitadArriba(importeCentavos * (100000000 - coeficiente) * 10000, uno + kr));
    neto = importe - iva - internos;
    total = importe;
  }
  g->neto += neto;
  g->iva += iva;
  g->impuestosInternos += internos;
  g->total += total;
  abierto_->doc.total += total;
}

bool ImpresoraFiscalSimulada::RecibeLetraA(const Comprador& c) {
  return (c.responsabilidad == 'I' || c.responsabilidad == 'M') && c.tipoDocumento == 'C';
}

// Keeps the buyer for the next document only when the checks pass; refused data leave the buyer
// given before in place. The CUIT sum is tested just for type C, so other document numbers go
// through as given.
bool ImpresoraFiscalSimulada::ValidaComprador(const Comprador& c) {
  static const long kResponsabilidades[] = {'I', 'N', 'C', 'E', 'M', 'T'};
  if (abierto_) {
    Rechaza(kDocumentoAbierto);
    return false;
  }
  bool conocida = false;
  for (long r : kResponsabilidades) conocida = conocida || r == c.responsabilidad;
  if (!conocida || c.nombre.find_first_not_of(' ') == std::string::npos) {
    Rechaza(kDatosComprador);
    return false;
  }
  if (c.tipoDocumento == 'C' && !CuitValido(c.documento)) {
    Rechaza(kCuitInvalido);
    return false;
  }
  comprador_ = c;
  return true;
}

// The number is taken only here, so a cancelled document uses none up; an empty clave takes no
// number. Copying the groups and SumaAlDia need abierto_ and come before the reset, and
// GuardaEstado follows them so that counter and day totals reach the file together.
void ImpresoraFiscalSimulada::Cierra(const std::string& clave) {
  Documento d = std::move(abierto_->doc);
  if (!clave.empty()) d.numero = ++contadores_[clave];
  if (d.tipo == "F" || d.tipo == "NC") {
    gruposUltimo_ = abierto_->grupos;
    grupoConsultado_ = 0;
    SumaAlDia(d);
  }
  GuardaEstado();
  abierto_.reset();
  comprador_.reset();
  asociados_.clear();
  AnotaEnDiario(d);
  Responde({"", "0000", "0000", std::to_string(d.numero)}, "");
  // Moved away last, because the journal and the answer above still read d.
  documentos_.push_back(std::move(d));
}

// Needs an open document. Takes no number and leaves the last answer and gruposUltimo_ as they
// were, so the VAT queries go on describing the last closed document. Only types F and NC add to
// the day's cancelled count.
void ImpresoraFiscalSimulada::Cancela() {
  Documento d = std::move(abierto_->doc);
  d.cancelado = true;
  d.lineas.push_back("*** CANCELADO ***");
  if (d.tipo == "F" || d.tipo == "NC") {
    ++dia_.cancelados;
    GuardaEstado();
  }
  abierto_.reset();
  comprador_.reset();
  asociados_.clear();
  AnotaEnDiario(d);
  documentos_.push_back(std::move(d));
}

// The shop's header, the header lines the program set and the moment.
void ImpresoraFiscalSimulada::ImprimeEncabezadoFiscal() {
  for (const std::string& l : comercio_) Imprime(l);
  // Lines outside 1 to 10 are stored by LineaEncabezado but not printed, and blank ones are
  // skipped.
  for (const auto& [n, texto] : encabezado_)
    if (n >= 1 && n <= 10 && texto.find_first_not_of(' ') != std::string::npos) Imprime(texto);
  const ::Fecha ahora = ::Fecha::Ahora();
  Imprime("FECHA " + (fecha_ ? *fecha_ : ahora).TextoFecha() + " HORA " + ahora.TextoHora());
}

// Before the total: the net and VAT of each rate on letter A; the
// consumer-transparency legend on a document to a final consumer.
void ImpresoraFiscalSimulada::ImprimeIvaYLeyenda() {
  // Reads abierto_ and comprador_, so it has to run before Cierra clears them.
  TipoImporte iva, internos;
  for (const GrupoIva& g : abierto_->grupos) {
    iva += g.iva;
    internos += g.impuestosInternos;
  }
  if (abierto_->doc.letra == 'A') {
    for (const GrupoIva& g : abierto_->grupos) {
      Imprime("NETO GRAVADO " + Importe2(g.alicuota) + "% " + Importe2(g.neto));
      Imprime("IVA " + Importe2(g.alicuota) + "% " + Importe2(g.iva));
    }
    if (internos != TipoImporte()) Imprime("IMPUESTOS INTERNOS " + Importe2(internos));
    return;
  }
  // A document without buyer data counts as one to a final consumer. Other buyers of a letter B
  // document get neither breakdown nor legend.
  const bool consumidorFinal = !comprador_ || comprador_->responsabilidad == 'C';
  if (!consumidorFinal) return;
  Imprime("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)");
  Imprime("IVA Contenido $ " + Importe2(iva));
  if (internos != TipoImporte())
    Imprime("Otros Impuestos Nacionales Indirectos $ " + Importe2(internos));
}

// Takes the VAT from abierto_->grupos and not from d, so it must run while the document is still
// open.
void ImpresoraFiscalSimulada::SumaAlDia(const Documento& d) {
  TipoImporte iva, internos;
  for (const GrupoIva& g : abierto_->grupos) {
    iva += g.iva;
    internos += g.impuestosInternos;
  }
  // Credit notes go to totals of their own; they do not lower the sales, the perceptions or the
  // table by rate.
  if (d.tipo == "NC") {
    ++dia_.notasCredito;
    dia_.notasCreditoTotal += d.total;
    dia_.notasCreditoIva += iva;
    return;
  }
  ++dia_.documentos;
  dia_.ventas += d.total;
  dia_.iva += iva;
  dia_.impuestosInternos += internos;
  dia_.percepciones += abierto_->percepciones;
  for (const GrupoIva& g : abierto_->grupos) {
    auto& x = dia_.porAlicuota[g.alicuota];
    x.first += g.neto;
    x.second += g.iva;
  }
}

std::vector<std::string> ImpresoraFiscalSimulada::InformeDia(const std::string& titulo) const {
  std::vector<std::string> l = comercio_;
  const ::Fecha ahora = ::Fecha::Ahora();
  l.push_back(titulo);
  l.push_back("FECHA " + (fecha_ ? *fecha_ : ahora).TextoFecha() + " HORA " + ahora.TextoHora());
  l.push_back("DOCUMENTOS FISCALES " + std::to_string(dia_.documentos));
  l.push_back("NOTAS DE CREDITO " + std::to_string(dia_.notasCredito));
  l.push_back("CANCELADOS " + std::to_string(dia_.cancelados));
  for (const auto& [alicuota, x] : dia_.porAlicuota)
    l.push_back("NETO " + Importe2(alicuota) + "% " + Importe2(x.first) + " IVA " +
                Importe2(x.second));
  l.push_back("TOTAL VENTAS " + Importe2(dia_.ventas));
  l.push_back("TOTAL IVA " + Importe2(dia_.iva));
  l.push_back("PERCEPCIONES " + Importe2(dia_.percepciones));
  l.push_back("IMPUESTOS INTERNOS " + Importe2(dia_.impuestosInternos));
  l.push_back("TOTAL NOTAS DE CREDITO " + Importe2(dia_.notasCreditoTotal) + " IVA " +
              Importe2(dia_.notasCreditoIva));
  return l;
}

// ---- Set-up.

void ImpresoraFiscalSimulada::Puerto(long numero) {
  // Building the Entrada is the whole effect: the value goes to the transcript and no port is
  // opened. A failure programmed for this member still throws.
  Entrada e(*this, "Puerto", "Puerto = " + std::to_string(numero), Clase::Propiedad);
}
void ImpresoraFiscalSimulada::Modelo(long codigo) {
  Entrada e(*this, "Modelo", "Modelo = " + std::to_string(codigo), Clase::Propiedad);
}
void ImpresoraFiscalSimulada::ParametroModelo(long valor) {
  Entrada e(*this, "ParametroModelo", "ParametroModelo = " + std::to_string(valor),
            Clase::Propiedad);
}
void ImpresoraFiscalSimulada::Comienza() { Entrada e(*this, "Comienza", "Comienza", Clase::Orden); }
void ImpresoraFiscalSimulada::Restablece() {
  Entrada e(*this, "Restablece", "Restablece", Clase::Orden);
  respuesta_.clear();
}
void ImpresoraFiscalSimulada::Finaliza() { Entrada e(*this, "Finaliza", "Finaliza", Clase::Orden); }
void ImpresoraFiscalSimulada::PreciosSinIva(bool valor) {
  Entrada e(*this, "PreciosSinIva", "PreciosSinIva = " + Booleano(valor), Clase::Propiedad);
  // Acumula reads this at each amount, so a change in mid-document applies to what follows and
  // leaves the split of earlier items alone.
  preciosSinIva_ = valor;
}
bool ImpresoraFiscalSimulada::PreciosSinIva() {
  // Reading and writing share one name and so one count: after one write, the first read is call 2
  // for programmed faults.
  Entrada e(*this, "PreciosSinIva", "PreciosSinIva -> " + Booleano(preciosSinIva_), Clase::Lectura);
  return preciosSinIva_;
}
void ImpresoraFiscalSimulada::OpcionInicialPrimera(bool valor) {
  Entrada e(*this, "OpcionInicialPrimera", "OpcionInicialPrimera = " + Booleano(valor),
            Clase::Propiedad);
}
void ImpresoraFiscalSimulada::OpcionInicialSegunda(bool valor) {
  Entrada e(*this, "OpcionInicialSegunda", "OpcionInicialSegunda = " + Booleano(valor),
            Clase::Propiedad);
}
void ImpresoraFiscalSimulada::LineaEncabezado(long linea, const std::string& texto) {
  Entrada e(*this, "LineaEncabezado",
            "LineaEncabezado(" + std::to_string(linea) + ") = " + Texto(texto), Clase::Propiedad);
  encabezado_[linea] = texto;
}
::Fecha ImpresoraFiscalSimulada::Fecha() {
  // Runs as a command, so unlike the reading of PreciosSinIva it throws on silence and clears the
  // error flag.
  Entrada e(*this, "Fecha", "Fecha", Clase::Orden);
  return fecha_ ? *fecha_ : ::Fecha::Hoy();
}

// ---- Status and answers.

bool ImpresoraFiscalSimulada::FaltaPapel() {
  // Counts down once per reading: with 2 pending, two readings say true and the third says false.
  const bool falta = lecturasSinPapel_ > 0;
  if (falta) --lecturasSinPapel_;
  Entrada e(*this, "FaltaPapel", "FaltaPapel -> " + Booleano(falta), Clase::Lectura);
  return falta;
}
bool ImpresoraFiscalSimulada::ErrorMecanico() {
  Entrada e(*this, "ErrorMecanico", "ErrorMecanico -> " + Booleano(errorMecanico_), Clase::Lectura);
  return errorMecanico_;
}
bool ImpresoraFiscalSimulada::ErrorFiscal() {
  Entrada e(*this, "ErrorFiscal", "ErrorFiscal -> " + Booleano(errorFiscal_), Clase::Lectura);
  return errorFiscal_;
}

// Field 0 joins all the fields, so {"D", "0000"} reads as D<FS>0000 and field 1 as 0000. Reading
// does not use the answer up: it stays until another answer replaces it or Restablece clears it.
std::string ImpresoraFiscalSimulada::CampoRespuesta(long campo) {
  std::string valor;
  if (campo == 0) {
    for (size_t i = 0; i < respuesta_.size(); ++i)
      valor += (i ? std::string(1, kSeparador) : std::string()) + respuesta_[i];
  } else if (campo > 0 && static_cast<size_t>(campo) < respuesta_.size()) {
    valor = respuesta_[campo];
  }
  Entrada e(*this, "CampoRespuesta",
            "CampoRespuesta(" + std::to_string(campo) + ") -> " + Texto(valor), Clase::Lectura);
  return valor;
}

std::string ImpresoraFiscalSimulada::DescripcionError(long codigo) {
  static const std::map<long, std::string> textos = {
      {kSinError, "Sin error"},
      {kComandoInvalido, "Comando no valido para el estado del controlador"},
      {kSinDocumento, "No hay un comprobante abierto"},
      {kDocumentoAbierto, "Hay un comprobante abierto"},
      {kDatosComprador, "Datos del comprador incorrectos"},
      {kCuitInvalido, "Numero de CUIT incorrecto"},
      {kCompradorRequerido, "Faltan datos del comprador"},
      {kSinItem, "No hay un item al que aplicar el descuento"},
      {kImporteInvalido, "Importe o cantidad fuera de rango"},
      {kSinDocumentoAsociado, "Falta el comprobante asociado"},
      {kRechazado, "Comando rechazado por el controlador"},
  };
  const auto it = textos.find(codigo);
  const std::string t =
      it != textos.end() ? it->second : "Error desconocido " + std::to_string(codigo);
  Entrada e(*this, "DescripcionError",
            "DescripcionError(" + std::to_string(codigo) + ") -> " + Texto(t), Clase::Lectura);
  return t;
}

void ImpresoraFiscalSimulada::ConsultaEstado() {
  Entrada e(*this, "ConsultaEstado", "ConsultaEstado", Clase::Orden);
  if (!e.Sigue()) return;
  // Both numbers are the last used, not the next: field 3 for letter B, field 5 for letter A.
  Responde({"*", "0000", "0000", std::to_string(Contador("FB")), "0000",
            std::to_string(Contador("FA")), "0000"},
           "ConsultaEstado");
}

void ImpresoraFiscalSimulada::ConsultaContadores() {
  Entrada e(*this, "ConsultaContadores", "ConsultaContadores", Clase::Orden);
  if (!e.Sigue()) return;
  // All 21 fields, 0 to 20, start as "0" so that the counters fall on their fixed positions: 13
  // for NCB, 14 for NCA and 20 for RM.
  std::vector<std::string> c(21, "0");
  c[0] = "f";
  c[1] = c[2] = "0000";
  c[13] = std::to_string(Contador("NCB"));
  c[14] = std::to_string(Contador("NCA"));
  c[20] = std::to_string(Contador("RM"));
  Responde(std::move(c), "ConsultaContadores");
}

void ImpresoraFiscalSimulada::ConsultaPuntoVenta() {
  Entrada e(*this, "ConsultaPuntoVenta", "ConsultaPuntoVenta", Clase::Orden);
  if (!e.Sigue()) return;
  Responde({"s", "0000", "0000", "0", "0", "0", "0", std::to_string(puntoDeVenta_)},
           "ConsultaPuntoVenta");
}

void ImpresoraFiscalSimulada::ConsultaSubtotal(bool imprime) {
  Entrada e(*this, "ConsultaSubtotal", "ConsultaSubtotal(" + Booleano(imprime) + ")", Clase::Orden);
  if (!e.Sigue()) return;
  if (!abierto_) return Rechaza(kSinDocumento);
  TipoImporte iva, recargo, internos;
  for (const GrupoIva& g : abierto_->grupos) {
    iva += g.iva;
    recargo += g.ivaRecargo;
    internos += g.impuestosInternos;
  }
  // Printing only adds a line to the document; the answer is the same without it. The total
  // already holds the perceptions, while the VAT comes from the groups alone.
  if (imprime) Imprime("SUBTOTAL " + Importe2(abierto_->doc.total));
  Responde({"C", "0000", "0000", std::to_string(abierto_->items), Importe2(abierto_->doc.total),
            Importe2(iva), Importe2(abierto_->doc.pagado), Importe2(recargo), Importe2(internos)},
           "ConsultaSubtotal");
}

void ImpresoraFiscalSimulada::ConsultaPrimerIva() {
  Entrada e(*this, "ConsultaPrimerIva", "ConsultaPrimerIva", Clase::Orden);
  if (!e.Sigue()) return;
  // Restarts the walk over the groups of the last closed invoice or credit note, not those of an
  // open document.
  grupoConsultado_ = 0;
  if (gruposUltimo_.empty()) return Responde({}, "ConsultaPrimerIva");
  const GrupoIva& g = gruposUltimo_[0];
  Responde({"d", "0000", "0000", "1", Importe2(g.alicuota), Importe2(g.iva),
            Importe2(g.impuestosInternos), Importe2(g.ivaRecargo), Importe2(g.neto)},
           "ConsultaPrimerIva");
}

void ImpresoraFiscalSimulada::ConsultaSiguienteIva() {
  Entrada e(*this, "ConsultaSiguienteIva", "ConsultaSiguienteIva", Clase::Orden);
  if (!e.Sigue()) return;
  // Moves on before reading, so a walk starts with ConsultaPrimerIva and repeats this call until
  // the answer is empty: with two rates, the second call here reaches index 2 and finds nothing.
  ++grupoConsultado_;
  if (grupoConsultado_ >= gruposUltimo_.size()) return Responde({}, "ConsultaSiguienteIva");
  const GrupoIva& g = gruposUltimo_[grupoConsultado_];
  Responde(
      {"d", "0000", "0000", std::to_string(grupoConsultado_ + 1), Importe2(g.alicuota),
       Importe2(g.iva), Importe2(g.impuestosInternos), Importe2(g.ivaRecargo), Importe2(g.neto)},
      "ConsultaSiguienteIva");
}

// ---- Documents.

void ImpresoraFiscalSimulada::EnviaComando(const std::string& comando) {
  Entrada e(*this, "EnviaComando", "EnviaComando(" + Texto(comando) + ")", Clase::Orden);
  if (!e.Sigue()) return;
  if (comando.empty()) return Rechaza(kComandoInvalido);
  // Plain char may be signed, and code 147 would then compare as -109.
  const auto codigo = static_cast<unsigned char>(comando[0]);
  const std::vector<std::string> f = Divide(comando.substr(1), kSeparador);
  // f[0] is what stands between the code and the first separator (nothing).
  auto campo = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
  if (codigo == 'b') {
    Comprador c;
    c.nombre = campo(1);
    c.documento = campo(2);
    // A missing field becomes 0, which is not among the codes ValidaComprador knows, so the buyer
    // is refused.
    c.responsabilidad = campo(3).empty() ? 0 : static_cast<unsigned char>(campo(3)[0]);
    const std::string tipo = campo(4);
    c.tipoDocumento = tipo == "C" ? 'C' : '0';
    c.domicilio = campo(5);
    ValidaComprador(c);
  } else if (codigo == 147) {
    if (abierto_) return Rechaza(kDocumentoAbierto);
    asociados_[1] = campo(2);
  } else if (codigo == 128) {
    const std::string letra = campo(1);
    if (letra != "R" && letra != "S") return Rechaza(kComandoInvalido);
    AbreNotaCredito(letra == "R" ? 'A' : 'B', 128);
  } else if (codigo == 129) {
    if (!Exige({"NC"})) return;
    Cierra(abierto_->doc.letra == 'A' ? "NCA" : "NCB");
  } else {
    Rechaza(kComandoInvalido);
  }
}

void ImpresoraFiscalSimulada::DatosComprador(const std::string& nombre,
                                             const std::string& documento, long tipoDocumento,
                                             long responsabilidadIva,
                                             const std::optional<std::string>& domicilio) {
  std::string texto = "DatosComprador(" + Texto(nombre) + ", " + Texto(documento) + ", " +
                      std::to_string(tipoDocumento) + ", " + std::to_string(responsabilidadIva);
  if (domicilio) texto += ", " + Texto(*domicilio);
  Entrada e(*this, "DatosComprador", texto + ")", Clase::Orden);
  if (!e.Sigue()) return;
  Comprador c;
  c.nombre = nombre;
  c.documento = documento;
  c.tipoDocumento = tipoDocumento == 67 ? 'C' : '0';
  c.responsabilidad = responsabilidadIva;
  c.domicilio = domicilio.value_or("");
  ValidaComprador(c);
}

void ImpresoraFiscalSimulada::DocumentoAsociado(long indice, const std::string& documento) {
  Entrada e(*this, "DocumentoAsociado",
            "DocumentoAsociado(" + std::to_string(indice) + ") = " + Texto(documento),
            Clase::Propiedad);
  // Other indexes are stored, but the openers look only at 1. The entries last until the next
  // document is closed or cancelled.
  asociados_[indice] = documento;
}

void ImpresoraFiscalSimulada::AbreComprobanteFiscal(long tipo) {
  Entrada e(*this, "AbreComprobanteFiscal", "AbreComprobanteFiscal(" + std::to_string(tipo) + ")",
            Clase::Orden);
  if (!e.Sigue()) return;
  if (abierto_) return Rechaza(kDocumentoAbierto);
  // The fiscal documents by their opening code: letter and printed title.
  struct Apertura {
    long codigo;
    char letra;
    const char* nombre;
  };
  // The letter alone picks the counter, so codes 0, A and D share FA, while T, 1, B and E share
  // FB.
  static const Apertura kAperturas[] = {
      {'T', 'B', "TIQUE"},
      {'0', 'A', "FACTURA A"},
      {'1', 'B', "FACTURA B"},
      {'A', 'A', "TIQUE FACTURA A"},
      {'B', 'B', "TIQUE FACTURA B"},
      {'D', 'A', "NOTA DE DEBITO A"},
      {'E', 'B', "NOTA DE DEBITO B"},
  };
  const Apertura* clase = nullptr;
  for (const Apertura& c : kAperturas)
    if (c.codigo == tipo) clase = &c;
  if (!clase) return Rechaza(kComandoInvalido);
  const char letra = clase->letra;
  if (tipo != 'T') {
    if (!comprador_) return Rechaza(kCompradorRequerido);
    if (letra == 'A' && !RecibeLetraA(*comprador_)) return Rechaza(kCompradorRequerido);
  }
  // A fresh Abierto, so no groups, payments or last item carry over from the document before.
  abierto_ = Abierto{};
  abierto_->doc.tipo = "F";
  abierto_->doc.letra = letra;
  abierto_->doc.codigo = tipo;
  ImprimeEncabezadoFiscal();
  // Prints the number expected at closing; the counter itself moves only in Cierra.
  Imprime(std::string(clase->nombre) + " NRO " +
          std::to_string(Contador(letra == 'A' ? "FA" : "FB") + 1));
  if (comprador_) {
    abierto_->doc.comprador = comprador_->nombre;
    abierto_->doc.documentoComprador = comprador_->documento;
    Imprime(comprador_->nombre + " " + comprador_->documento);
  }
}

void ImpresoraFiscalSimulada::AbreNotaCredito(char letra, long codigo) {
  if (abierto_) return Rechaza(kDocumentoAbierto);
  if (!comprador_) return Rechaza(kCompradorRequerido);
  if (letra == 'A' && !RecibeLetraA(*comprador_)) return Rechaza(kCompradorRequerido);
  // Slot 1 must hold a real number: a text of only spaces, zeros and hyphens, such as
  // 0000-00000000, counts as missing.
  const auto asociado = asociados_.find(1);
  if (asociado == asociados_.end() ||
      asociado->second.find_first_not_of(" 0-") == std::string::npos)
    return Rechaza(kSinDocumentoAsociado);
  abierto_ = Abierto{};
  abierto_->doc.tipo = "NC";
  abierto_->doc.letra = letra;
  abierto_->doc.codigo = codigo;
  abierto_->doc.asociado = asociado->second;
  abierto_->doc.comprador = comprador_->nombre;
  abierto_->doc.documentoComprador = comprador_->documento;
  ImprimeEncabezadoFiscal();
  Imprime(std::string("NOTA DE CREDITO ") + letra + " NRO " +
          std::to_string(Contador(letra == 'A' ? "NCA" : "NCB") + 1));
  Imprime(comprador_->nombre + " " + comprador_->documento);
  Imprime("COMPROBANTE ASOCIADO " + asociado->second);
}

void ImpresoraFiscalSimulada::AbreDocumentoNoFiscal(long tipo, std::optional<int> copias) {
  std::string texto = "AbreDocumentoNoFiscal(" + std::to_string(tipo);
  if (copias) texto += ", " + std::to_string(*copias);
  Entrada e(*this, "AbreDocumentoNoFiscal", texto + ")", Clase::Orden);
  if (!e.Sigue()) return;
  if (tipo == 'R' || tipo == 'S') return AbreNotaCredito(tipo == 'R' ? 'A' : 'B', tipo);
  if (tipo != 'r') return Rechaza(kComandoInvalido);
  if (abierto_) return Rechaza(kDocumentoAbierto);
  if (!comprador_) return Rechaza(kCompradorRequerido);
  abierto_ = Abierto{};
  abierto_->doc.tipo = "RM";
  abierto_->doc.codigo = tipo;
  abierto_->doc.comprador = comprador_->nombre;
  const auto asociado = asociados_.find(1);
  if (asociado != asociados_.end()) abierto_->doc.asociado = asociado->second;
  ImprimeEncabezadoFiscal();
  Imprime("REMITO NRO " + std::to_string(Contador("RM") + 1));
  Imprime(comprador_->nombre + " " + comprador_->documento);
}

void ImpresoraFiscalSimulada::AbreDocumentoTexto() {
  Entrada e(*this, "AbreDocumentoTexto", "AbreDocumentoTexto", Clase::Orden);
  if (!e.Sigue()) return;
  // Needs no buyer, yet closing or cancelling this document still drops buyer data given before
  // it.
  if (abierto_) return Rechaza(kDocumentoAbierto);
  abierto_ = Abierto{};
  abierto_->doc.tipo = "TX";
  Imprime("DOCUMENTO NO FISCAL");
}

void ImpresoraFiscalSimulada::ImprimeItem(const std::string& texto, double cantidad, double precio,
                                          double alicuotaIva, double coeficienteImpuestosInternos) {
  Entrada e(*this, "ImprimeItem",
            "ImprimeItem(" + Texto(texto) + ", " + Numero(cantidad) + ", " + Numero(precio) + ", " +
                Numero(alicuotaIva) + ", " + Numero(coeficienteImpuestosInternos) + ")",
            Clase::Orden);
  // Sigue goes first, so a refusal on demand skips Exige, which could raise a second event.
  if (!e.Sigue() || !Exige({"F", "NC"})) return;
  // A price of 0 is accepted but a quantity of 0 is not, and the rate must stay below 100. A
  // coefficient of 0 passes and Acumula takes it as 1.
  if (cantidad <= 0 || precio < 0 || alicuotaIva < 0 || alicuotaIva >= 100 ||
      coeficienteImpuestosInternos < 0 || coeficienteImpuestosInternos > 1)
    return Rechaza(kImporteInvalido);
  // The item's amount: the quantity (three decimals) times the price (four),
  // to the cent.
  const TipoImporte importe = DeCentavos(
      MitadArriba(static_cast<__int128>(Decimal(cantidad, 3)) * Decimal(precio, 4), 100000));
  const TipoImporte alicuota = Centavos(alicuotaIva);
  Acumula(importe, alicuota, coeficienteImpuestosInternos);
  // Kept so that a discount lands on the rate and coefficient of its item; several discounts may
  // follow the same item.
  abierto_->ultimoItem = std::make_pair(alicuota, coeficienteImpuestosInternos);
  ++abierto_->items;
  Imprime(Numero(cantidad) + " x " + Numero(precio) + " (" + Importe2(alicuota) + ")");
  Imprime(texto + " " + Importe2(importe));
}

void ImpresoraFiscalSimulada::ImprimeDescuentoItem(const std::string& texto, double importe,
                                                   bool negativo) {
  Entrada e(*this, "ImprimeDescuentoItem",
            "ImprimeDescuentoItem(" + Texto(texto) + ", " + Numero(importe) + ", " +
                Booleano(negativo) + ")",
            Clase::Orden);
  if (!e.Sigue() || !Exige({"F", "NC"})) return;
  if (!abierto_->ultimoItem) return Rechaza(kSinItem);
  if (importe <= 0) return Rechaza(kImporteInvalido);
  // The amount comes positive and is always taken off; negativo goes only to the transcript.
  const TipoImporte monto = Centavos(importe);
  Acumula(-monto, abierto_->ultimoItem->first, abierto_->ultimoItem->second);
  Imprime(texto + " -" + Importe2(monto));
}

void ImpresoraFiscalSimulada::ImprimeItemRemito(const std::string& texto, double cantidad) {
  Entrada e(*this, "ImprimeItemRemito",
            "ImprimeItemRemito(" + Texto(texto) + ", " + Numero(cantidad) + ")", Clase::Orden);
  if (!e.Sigue() || !Exige({"RM"})) return;
  // No price comes with these items, so the quantity is the only figure to check.
  if (cantidad <= 0) return Rechaza(kImporteInvalido);
  ++abierto_->items;
  Imprime(Numero(cantidad) + " " + texto);
}

void ImpresoraFiscalSimulada::ImprimeTextoFiscal(const std::string& texto) {
  Entrada e(*this, "ImprimeTextoFiscal", "ImprimeTextoFiscal(" + Texto(texto) + ")", Clase::Orden);
  if (!e.Sigue() || !Exige({"F", "NC"})) return;
  Imprime(texto);
}

void ImpresoraFiscalSimulada::ImprimeLineaTexto(const std::string& texto) {
  Entrada e(*this, "ImprimeLineaTexto", "ImprimeLineaTexto(" + Texto(texto) + ")", Clase::Orden);
  if (!e.Sigue() || !Exige({"TX"})) return;
  Imprime(texto);
}

void ImpresoraFiscalSimulada::ImprimeDescuentoGeneral(const std::string& texto, double importe,
                                                      bool negativo) {
  Entrada e(*this, "ImprimeDescuentoGeneral",
            "ImprimeDescuentoGeneral(" + Texto(texto) + ", " + Numero(importe) + ", " +
                Booleano(negativo) + ")",
            Clase::Orden);
  if (!e.Sigue() || !Exige({"F", "NC"})) return;
  const TipoImporte monto = Centavos(importe);
  // Spread over the VAT groups in proportion to what each adds; the largest
  // group takes what the rounding of the others leaves.
  TipoImporte base;
  size_t mayor = 0;
  // Weighs each group on the basis in which its items were priced, because Acumula will read each
  // part as an amount of that kind: without VAT when prices come without it, with VAT otherwise.
  auto peso = [&](const GrupoIva& g) {
    return preciosSinIva_ ? g.neto + g.impuestosInternos : g.total;
  };
  for (size_t i = 0; i < abierto_->grupos.size(); ++i) {
    base += peso(abierto_->grupos[i]);
    if (peso(abierto_->grupos[i]) > peso(abierto_->grupos[mayor])) mayor = i;
  }
  // With no items base is 0 and the method leaves here, before partes[mayor] would index an empty
  // list. A discount equal to the whole base is still accepted.
  if (monto <= 0 || base <= 0 || monto > base) return Rechaza(kImporteInvalido);
  std::vector<TipoImporte> partes(abierto_->grupos.size());
  TipoImporte repartido;
  for (size_t i = 0; i < partes.size(); ++i) {
    if (i == mayor) continue;
    // A discount of 10.00 on groups of 100.00 and 50.00 gives the second 10.00 x 50 / 150 = 3.33,
    // and the largest then takes 10.00 - 3.33 = 6.67, so no cent is lost.
    partes[i] = DeCentavos(MitadArriba(
        static_cast<__int128>(monto.Raw() / 100) * peso(abierto_->grupos[i]).Raw(), base.Raw()));
    repartido += partes[i];
  }
  partes[mayor] = monto - repartido;
  // A copy, because Acumula changes the groups during the loop. Its coefficient of 1 puts each
  // part on net and VAT and leaves the internal taxes as they were.
  const std::vector<GrupoIva> grupos = abierto_->grupos;
  for (size_t i = 0; i < partes.size(); ++i)
    if (!partes[i].EsCero()) Acumula(-partes[i], grupos[i].alicuota, 1);
  Imprime(texto + " -" + Importe2(monto));
}

void ImpresoraFiscalSimulada::ImprimePercepcion(const std::string& texto, double importe) {
  Entrada e(*this, "ImprimePercepcion",
            "ImprimePercepcion(" + Texto(texto) + ", " + Numero(importe) + ")", Clase::Orden);
  if (e.Sigue()) Percibe(texto, importe);
}

void ImpresoraFiscalSimulada::ImprimePercepcionIva(const std::string& texto, double importe,
                                                   double alicuota) {
  Entrada e(*this, "ImprimePercepcionIva",
            "ImprimePercepcionIva(" + Texto(texto) + ", " + Numero(importe) + ", " +
                Numero(alicuota) + ")",
            Clase::Orden);
  // alicuota is only written to the transcript; the amount goes the same way as in
  // ImprimePercepcion.
  if (e.Sigue()) Percibe(texto, importe);
}

// A perception adds to the document's total, outside its VAT groups.
void ImpresoraFiscalSimulada::Percibe(const std::string& texto, double importe) {
  if (!Exige({"F", "NC"})) return;
  if (importe <= 0) return Rechaza(kImporteInvalido);
  const TipoImporte monto = Centavos(importe);
  abierto_->percepciones += monto;
  abierto_->doc.total += monto;
  Imprime(texto + Importe2(monto));
}

void ImpresoraFiscalSimulada::ImprimePago(const std::string& texto, double importe) {
  Entrada e(*this, "ImprimePago", "ImprimePago(" + Texto(texto) + ", " + Numero(importe) + ")",
            Clase::Orden);
  if (!e.Sigue() || !Exige({"F"})) return;
  if (importe <= 0) return Rechaza(kImporteInvalido);
  const TipoImporte monto = Centavos(importe);
  abierto_->doc.pagado += monto;
  Imprime(texto + Importe2(monto));
  // Field 3 is what is still owed, held at zero or above: 100.00 with 120.00 paid answers 0.00,
  // and the other 20.00 is printed as change at closing.
  Responde({"D", "0000", "0000",
            Importe2(std::max(TipoImporte(), abierto_->doc.total - abierto_->doc.pagado))},
           "ImprimePago");
}

void ImpresoraFiscalSimulada::CierraComprobanteFiscal() {
  Entrada e(*this, "CierraComprobanteFiscal", "CierraComprobanteFiscal", Clase::Orden);
  if (!e.Sigue() || !Exige({"F"})) return;
  // Breakdown, total and change must be printed before Cierra, which moves the lines out and drops
  // the document.
  ImprimeIvaYLeyenda();
  Imprime("TOTAL " + Importe2(abierto_->doc.total));
  const TipoImporte vuelto = abierto_->doc.pagado - abierto_->doc.total;
  if (vuelto > 0) Imprime("SU VUELTO " + Importe2(vuelto));
  Cierra(abierto_->doc.letra == 'A' ? "FA" : "FB");
}

void ImpresoraFiscalSimulada::CierraDocumentoNoFiscal() {
  Entrada e(*this, "CierraDocumentoNoFiscal", "CierraDocumentoNoFiscal", Clase::Orden);
  if (!e.Sigue() || !Exige({"NC", "RM", "TX"})) return;
  const std::string tipo = abierto_->doc.tipo;
  if (tipo == "NC") {
    ImprimeIvaYLeyenda();
    Imprime("TOTAL " + Importe2(abierto_->doc.total));
    Cierra(abierto_->doc.letra == 'A' ? "NCA" : "NCB");
  } else {
    // A remito has one counter whatever its buyer, while credit notes are numbered apart by
    // letter.
    Cierra(tipo == "RM" ? "RM" : "");
  }
}

void ImpresoraFiscalSimulada::ImprimeCopia() {
  Entrada e(*this, "ImprimeCopia", "ImprimeCopia", Clase::Orden);
  if (!e.Sigue()) return;
  // A copy needs a finished document and none open; it is only counted.
  if (abierto_ || documentos_.empty()) return Rechaza(abierto_ ? kDocumentoAbierto : kSinDocumento);
  ++copias_;
}

// Cancelling with nothing of the kind open does nothing: the operator may
// cancel "whatever is open" without first asking what it is.
void ImpresoraFiscalSimulada::CancelaComprobante() {
  Entrada e(*this, "CancelaComprobante", "CancelaComprobante", Clase::Orden);
  if (!e.Sigue()) return;
  if (abierto_ && (abierto_->doc.tipo == "F" || abierto_->doc.tipo == "NC")) Cancela();
}

void ImpresoraFiscalSimulada::CancelaDocumento() {
  Entrada e(*this, "CancelaDocumento", "CancelaDocumento", Clase::Orden);
  if (!e.Sigue()) return;
  // A credit note can be cancelled by this method or by CancelaComprobante; a document of type F
  // only by the latter.
  if (abierto_ && abierto_->doc.tipo != "F") Cancela();
}

void ImpresoraFiscalSimulada::AbreCajon() {
  Entrada e(*this, "AbreCajon", "AbreCajon", Clase::Orden);
  if (!e.Sigue()) return;
  ++aperturasCajon_;
}

void ImpresoraFiscalSimulada::CierreDiario(char tipo) {
  Entrada e(*this, "CierreDiario", std::string("CierreDiario(\"") + tipo + "\")", Clase::Orden);
  if (!e.Sigue()) return;
  if (abierto_) return Rechaza(kDocumentoAbierto);
  if (tipo != 'X' && tipo != 'Z') return Rechaza(kComandoInvalido);
  Documento d;
  d.tipo = "TX";
  if (tipo == 'Z') {
    // Raised before the report, so title and document carry the new number. The totals are cleared
    // only after InformeDia has read them, and the document counters run on across closings.
    ++cierresZ_;
    d.numero = cierresZ_;
    d.lineas = InformeDia("CIERRE Z NRO " + std::to_string(cierresZ_));
    dia_ = TotalesDia{};
    GuardaEstado();
  } else {
    d.lineas = InformeDia("INFORME X");
  }
  AnotaEnDiario(d);
  documentos_.push_back(std::move(d));
}

// ---- State file and journal.

// The state file: "clave=valor" lines. The day's amounts are kept as their
// raw count of ten-thousandths, a rate's line as "Dia.Alicuota.<rate>=net,VAT".
void ImpresoraFiscalSimulada::CargaEstado() {
  if (archivoEstado_.empty()) return;
  std::ifstream f(archivoEstado_);
  std::string linea;
  const auto numero = [](const std::string& t, int64_t& v) {
    try {
      size_t fin = 0;
      // stoll stops at the first character that is not part of the number, so comparing fin with
      // the length rejects 12abc; a text without digits or out of range throws and is rejected
      // too.
      v = std::stoll(t, &fin);
      return fin == t.size();
    } catch (const std::exception&) {
      return false;
    }
  };
  std::map<std::string, long*> cuentas = {{"Dia.Documentos", &dia_.documentos},
                                          {"Dia.NotasCredito", &dia_.notasCredito},
                                          {"Dia.Cancelados", &dia_.cancelados}};
  std::map<std::string, TipoImporte*> importes = {
      {"Dia.Ventas", &dia_.ventas},
      {"Dia.Iva", &dia_.iva},
      {"Dia.Percepciones", &dia_.percepciones},
      {"Dia.ImpuestosInternos", &dia_.impuestosInternos},
      {"Dia.NotasCreditoTotal", &dia_.notasCreditoTotal},
      {"Dia.NotasCreditoIva", &dia_.notasCreditoIva}};
  while (std::getline(f, linea)) {
    const size_t igual = linea.find('=');
    if (igual == std::string::npos) continue;
    const std::string clave = linea.substr(0, igual);
    const std::string texto = linea.substr(igual + 1);
    int64_t valor = 0;
    // rfind from position 0 tests for the prefix, 13 characters long.
    // Dia.Alicuota.210000=1000000,210000 is the 21% rate with net 100.00 and VAT 21.00. If one
    // part does not parse, the whole line is skipped.
    if (clave.rfind("Dia.Alicuota.", 0) == 0) {
      const size_t coma = texto.find(',');
      int64_t alicuota = 0, neto = 0, iva = 0;
      if (coma != std::string::npos && numero(clave.substr(13), alicuota) &&
          numero(texto.substr(0, coma), neto) && numero(texto.substr(coma + 1), iva))
        dia_.porAlicuota[TipoImporte::FromRaw(alicuota)] = {TipoImporte::FromRaw(neto),
                                                            TipoImporte::FromRaw(iva)};
      continue;
    }
    // Lines that do not parse or have an unknown key are passed over, so what the file lacks keeps
    // its starting value.
    if (!numero(texto, valor)) continue;
    if (clave == "PuntoDeVenta")
      puntoDeVenta_ = static_cast<int>(valor);
    else if (clave == "CierresZ")
      cierresZ_ = static_cast<int>(valor);
    else if (contadores_.count(clave))
      contadores_[clave] = static_cast<long>(valor);
    else if (cuentas.count(clave))
      *cuentas[clave] = static_cast<long>(valor);
    else if (importes.count(clave))
      *importes[clave] = TipoImporte::FromRaw(valor);
  }
}

void ImpresoraFiscalSimulada::GuardaEstado() const {
  if (archivoEstado_.empty()) return;
  // Written beside the state file and renamed over it, so a write that fails leaves the previous
  // state whole.
  const std::string temporal = archivoEstado_ + ".tmp";
  {
    std::ofstream f(temporal, std::ios::trunc);
    f << "PuntoDeVenta=" << puntoDeVenta_ << "\n";
    for (const auto& [clave, valor] : contadores_) f << clave << "=" << valor << "\n";
    f << "CierresZ=" << cierresZ_ << "\n";
    f << "Dia.Documentos=" << dia_.documentos << "\n";
    f << "Dia.NotasCredito=" << dia_.notasCredito << "\n";
    f << "Dia.Cancelados=" << dia_.cancelados << "\n";
    f << "Dia.Ventas=" << dia_.ventas.Raw() << "\n";
    f << "Dia.Iva=" << dia_.iva.Raw() << "\n";
    f << "Dia.Percepciones=" << dia_.percepciones.Raw() << "\n";
    f << "Dia.ImpuestosInternos=" << dia_.impuestosInternos.Raw() << "\n";
    f << "Dia.NotasCreditoTotal=" << dia_.notasCreditoTotal.Raw() << "\n";
    f << "Dia.NotasCreditoIva=" << dia_.notasCreditoIva.Raw() << "\n";
    for (const auto& [alicuota, x] : dia_.porAlicuota)
      f << "Dia.Alicuota." << alicuota.Raw() << "=" << x.first.Raw() << "," << x.second.Raw()
        << "\n";
    // Leaves before the rename when the data could not be written. The end of this block closes
    // the stream, so the file is complete when it is renamed.
    if (!f.flush()) return;
  }
  std::error_code ec;
  // With ec a failed rename does not throw; the state goes on in memory and the next save tries
  // again.
  std::filesystem::rename(temporal, archivoEstado_, ec);
}

void ImpresoraFiscalSimulada::AnotaEnDiario(const Documento& d) const {
  if (archivoEstado_.empty()) return;
  std::filesystem::path ruta(archivoEstado_);
  // The journal sits beside the state file with another extension: caja.dat gives caja.txt.
  // Cancelled documents and daily reports are added to it as well.
  ruta.replace_extension(".txt");
  std::ofstream f(ruta, std::ios::app);
  f << "----------------------------------------\n";
  for (const std::string& l : d.lineas) f << l << "\n";
}
