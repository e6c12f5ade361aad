// The fiscal printer's numbers, limits and texts: the next number of a voucher
// type and letter, the point of sale, the ticket limits, the number and text
// forms the printer takes, and whether the printer prints a type and letter.
#include <algorithm>
#include <cctype>

#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/mod_global.h"

using namespace fiscal_p;

namespace {

bool SoloDigitos(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// `t` with leading zeros up to `ancho` digits; empty when it has more.
std::string Ceros(const std::string& t, size_t ancho) {
  if (t.size() > ancho) return {};
  return std::string(ancho - t.size(), '0') + t;
}

// Which query and field give the last number of a type and letter; none for
// a type and letter the printer has no counter for.
struct Contador {
  bool consultaContadores = false;
  long campo = 0;
};
std::optional<Contador> ContadorDe(const std::string& tipo, const std::string& letra) {
  if (tipo == "NC") {
    if (letra == "A") return Contador{true, 14};
    if (letra == "B" || letra == "C") return Contador{true, 13};
    return std::nullopt;
  }
  if (tipo == "RM") {
    if (letra == "R" || letra == "X") return Contador{true, 20};
    return std::nullopt;
  }
  if (letra == "A") return Contador{false, 5};
  if (letra == "B" || letra == "C" || letra == "X") return Contador{false, 3};
  return std::nullopt;
}

// The PT-272F prints tickets, delivery notes and letter X only.
bool NoSoportadoPorModelo(const std::string& tipo, const std::string& letra) {
  if (!ModeloEs({kPT272})) return false;
  if (tipo == "NC") return true;
  if (tipo == "RM") return false;
  return letra == "A" || letra == "B" || letra == "C";
}

std::string MensajeNoSoportado(const std::string& tipo) {
  return std::string(tipo == "NC" ? "Comprobante NC no soportado por el modelo de impresora actual "
                                  : "Comprobante no soportado por el modelo de impresora actual ") +
         ModeloImpresora();
}

}  // namespace

std::string Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(std::string& TC, std::string& Letra,
                                                    std::string& Sucursal, std::string& Numero) {
  // A printer that does not answer ends the request at once, without the
  // error box: the caller asks the operator whether to try again.
  bool sinRespuesta = false;
  Pasos p(
      "OBTENER NUMERO FISCAL HASSAR",
      [&sinRespuesta](const ErrorInfo& e, int, const std::string& rutina) {
        if (e.Number == ImpresoraFiscal::kErrorSinRespuesta) {
          sinRespuesta = true;
          return static_cast<int>(msg::Cancel);
        }
        return gUtil().TratamientoError(e, rutina, msg::RetryCancel | msg::Critical);
      },
      msg::RetryCancel);
  // Every way out without a number leaves no number and an error state, so
  // that no caller takes an earlier voucher's number (or 1) for this one.
  auto sinNumero = [&](int32_t codigo) {
    Sucursal.clear();
    Numero.clear();
    gErrorImpresoraFiscal = codigo != 0 ? codigo : -1;
    return std::string();
  };

  p([&] { Control().Restablece(); });
  gErrorImpresoraFiscal = 0;
  if (p.Abandonada()) return sinNumero(-1);

  const std::string tipo = MayusculasAscii(Recorta(TC));
  const std::string letra = MayusculasAscii(Recorta(Letra));
  const std::optional<Contador> contador = ContadorDe(tipo, letra);
  if (!contador) return sinNumero(-1);
  if (NoSoportadoPorModelo(tipo, letra)) {
    Prompt().MsgBox(MensajeNoSoportado(tipo), msg::OKOnly);
    return sinNumero(-1);
  }

  std::string puntoDeVenta, ultimo;
  bool enOrden = false;
  p([&] { puntoDeVenta = Recorta(UltimoNumeroFiscalHasar("FC")); });
  p([&] {
    if (contador->consultaContadores)
      Control().ConsultaContadores();
    else
      Control().ConsultaEstado();
  });
  p([&] { ultimo = Recorta(Control().CampoRespuesta(contador->campo)); });
  p([&] {
    const bool fiscal = Control().ErrorFiscal();
    const bool mecanico = Control().ErrorMecanico();
    const bool papel = Control().FaltaPapel();
    enOrden = !fiscal && !mecanico && !papel;
    if (!enOrden) enOrden = ControlaFaltaPapel(Control().FaltaPapel());
  });
  if (p.Abandonada() || sinRespuesta) return sinNumero(-1);
  if (!enOrden) return sinNumero(gErrorImpresoraFiscal);

  // An answer without the point of sale or the counter, or with one that is
  // not a number, gives no number.
  if (!SoloDigitos(puntoDeVenta) || puntoDeVenta.size() > 9 || !SoloDigitos(ultimo) ||
      ultimo.size() > 9)
    return sinNumero(-1);
  Sucursal = Ceros(std::to_string(std::stol(puntoDeVenta)), 4);
  if (Sucursal.empty()) return sinNumero(-1);
  Numero = Ceros(std::to_string(std::stol(ultimo) + 1), 8);
  if (Numero.empty()) return sinNumero(-1);
  return Sucursal + Numero + Letra;
}

std::string Rt_PrnFiscalH::UltimoNumeroFiscalHasar(std::string_view) {
  try {
    Control().ConsultaPuntoVenta();
    return Control().CampoRespuesta(7);
  } catch (const std::exception&) {
    return {};
  }
}

TipoImporte Rt_PrnFiscalH::ImporteMaximoTicket(std::string_view TC) {
  TipoImporte limite(15000);
  try {
    const std::string tipo = MayusculasAscii(Recorta(TC));
    std::string clave;
    if (tipo == "TK") clave = "ImporteMaxTKFis";
    if (tipo == "TKFC") clave = "ImporteMaxTKFCFis";
    if (!clave.empty()) {
      std::string aux;
      limite = gUtil().TextoAMoneda(ModGlobal::Cfg(clave, aux));
    }
  } catch (const std::exception&) {
    // A limit that cannot be read keeps the printer's own (below, never 0).
  }
  if (limite == 0) limite = TipoImporte(5000);
  return limite;
}

std::string Rt_PrnFiscalH::FormateaNumeroFiscal(std::string& Numero, int16_t Enteros,
                                                int16_t Decimales) {
  std::string texto = Recorta(Numero);
  // A number written with a decimal comma (or with grouping) is read the
  // regional way and written again with a point, its digits unchanged.
  if (texto.find(',') != std::string::npos) texto = TextoPunto(TipoImporte::FromTexto(texto));
  Numero = texto;

  std::string signo;
  if (!texto.empty() && texto[0] == '-') {
    signo = "-";
    texto = Recorta(texto.substr(1));
  }
  const size_t punto = texto.find('.');
  std::string entera = Recorta(texto.substr(0, punto));
  std::string decimal =
      punto == std::string::npos ? std::string() : Recorta(texto.substr(punto + 1));
  if ((!entera.empty() && !SoloDigitos(entera)) || (!decimal.empty() && !SoloDigitos(decimal)))
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos: " + Numero,
                         "Rt_PrnFiscalH");
  const size_t primera = entera.find_first_not_of('0');
  entera = primera == std::string::npos ? std::string() : entera.substr(primera);
  const auto ancho = static_cast<size_t>(std::max<int16_t>(Enteros, 0));
  const auto decimales = static_cast<size_t>(std::max<int16_t>(Decimales, 0));
  // An integer part wider than its width goes whole while it is no wider
  // than the decimal width (the internal-tax coefficient's 1 and 8 digits);
  // past both it is refused, since cutting it would send another number.
  if (entera.size() > std::max(ancho, decimales))
    throw ErrorEjecucion(errnum::Overflow,
                         "El valor " + Numero + " no cabe en el controlador fiscal (" +
                             std::to_string(Enteros) + " enteros)",
                         "Rt_PrnFiscalH");
  if (entera.size() < ancho) entera = std::string(ancho - entera.size(), '0') + entera;
  if (decimal.size() < decimales)
    decimal += std::string(decimales - decimal.size(), '0');
  else
    decimal.resize(decimales);
  return signo + entera + "." + decimal;
}

std::string Rt_PrnFiscalH::LimpiaTextoFiscal(std::string& Texto) {
  Texto = MayusculasUtf8(Texto);
  // Characters of codes 32 to 90 are plain ASCII; every byte of any other
  // character (accented letters, Ñ, characters outside Windows-1252) is above 127.
  std::string limpio;
  for (char c : Texto) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b <= 90) limpio += c;
  }
  return limpio;
}

bool Rt_PrnFiscalH::ComprobanteFiscalSoportado(std::string_view TC, std::string_view Letra,
                                               std::string& Mensaje) {
  Mensaje.clear();
  const std::string tipo = MayusculasAscii(Recorta(TC));
  const std::string letra = MayusculasAscii(Recorta(Letra));
  const bool conLetra =
      tipo == "FC" || tipo == "FC-C" || tipo == "TKFC" || tipo == "ND" || tipo == "NC";
  if (conLetra && letra != "A" && letra != "B" && letra != "C") {
    Mensaje = "El controlador fiscal no emite el comprobante " + tipo + " de letra " + letra;
    return false;
  }
  if (tipo == "RM" && letra != "R" && letra != "X") {
    Mensaje = "El controlador fiscal no emite remitos de letra " + letra;
    return false;
  }
  if ((conLetra || tipo == "RM") && NoSoportadoPorModelo(tipo == "FC-C" ? "FC" : tipo, letra)) {
    Mensaje = MensajeNoSoportado(tipo);
    return false;
  }
  return true;
}
