// Number ranges (talonarios) of voucher types: the numbering type, the range
// check of a number and the choice of the talonario that numbers a new
// voucher.
//
// A talonario is one row of V_TA_CPTE (CODIGO, TALONARIO); for each letter L
// it holds L_SUC_DEFAULT (point of sale), L_NRO_DESDE and L_NRO_HASTA (the
// range; 0 to 0 means none set), L_ULTIMO_NRO (the next number to issue) and
// LVence (expiry). gTalonarioActual remembers the talonario chosen last, so
// that recording the used number advances that same row.
#include <algorithm>
#include <optional>
#include <vector>

#include "data/recordset.h"
#include "data/sql_builders.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

void Cierra(Recordset& rs) {
  if (rs.State() == ad::StateOpen) rs.Close();
}

// A field's date, or nothing when it is Null, blank or not a date.
std::optional<Fecha> FechaDe(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  return Fecha::Lee(TextoRecortado(v));
}

}  // namespace

std::string ast::ObtieneTCNumeracion(std::string_view TC) {
  const std::string tipo = CfgRecortado("NUM_" + Recorta(TC));
  return tipo.empty() ? std::string(TC) : tipo;
}

bool ast::ValidaRangoTalonario(std::string_view TC, std::string_view Sucursal,
                               std::string_view Numero, std::string& Letra, std::string& Mensaje,
                               std::string_view FechaReferencia) {
  const double valor = ast_p::Numero(Numero);
  const bool positivo = valor > 0;
  // The letter names columns: only one letter of the accepted set (or none) passes.
  if (!Recorta(Letra).empty() && LetraColumna(Letra).empty()) {
    Mensaje = std::string(" La letra Informada no es Valida, la misma debe ser ") + kLetrasValidas;
    return false;
  }
  if (Recorta(Letra).empty()) Letra = "X";
  const std::string L = LetraColumna(Letra);

  if (TipoExterno(TC)) {
    Mensaje.clear();
    return true;
  }

  // The talonarios of the letter's point of sale, in the order the database
  // gives them: the first free one (external, or modifiable without a range)
  // ends the scan; the last whose range holds the number becomes current.
  const std::string tipo = Ajusta(TC);
  Recordset rs;
  Db().AbrirRecordset("Select * from v_ta_cpte  with(nolock)  where codigo = " + Q(tipo) + " and " +
                          L +
                          "_SUC_DEFAULT = " + NumeroSql(gUtil().TextoAMoneda(Sucursal).ToDouble()),
                      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // Talonario numbers as read; one becomes current only through the 16-bit
  // variable, which refuses a number it cannot hold.
  std::vector<double> vistos;
  std::optional<double> libre, enRango;
  bool libreExterno = false;
  while (!rs.Eof()) {
    const double talonario = NumeroDe(rs("TALONARIO").Value());
    const Variant& desde = rs(L + "_NRO_DESDE").Value();
    const Variant& hasta = rs(L + "_NRO_HASTA").Value();
    const bool externo = SiNo(rs("EXTERNO").Value());
    if (externo ||
        (SiNo(rs("Modificanumeracion").Value()) && NumeroDe(desde) == 0 && NumeroDe(hasta) == 0)) {
      libre = talonario;
      libreExterno = externo;
      break;
    }
    vistos.push_back(talonario);
    if (!desde.IsNull() && !hasta.IsNull() && valor >= NumeroDe(desde) &&
        valor <= NumeroDe(hasta)) {
      gTalonarioActual = EnteroCorto(talonario);
      enRango = talonario;
    }
    rs.MoveNext();
  }
  Cierra(rs);
  if (libre && libreExterno) {
    Mensaje.clear();
    return true;
  }

  // The talonario the number is judged against: always one of this type and
  // point of sale. When no range holds the number, the one chosen earlier
  // counts only if it is among them (the number then fails its range).
  std::optional<double> juzgado = libre ? libre : enRango;
  if (!juzgado && !vistos.empty())
    juzgado = std::find(vistos.begin(), vistos.end(), gTalonarioActual) != vistos.end()
                  ? gTalonarioActual
                  : vistos.back();
  if (juzgado)
    Db().AbrirRecordset("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + Q(tipo) +
                            " and Talonario = " + NumeroSql(*juzgado),
                        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (!juzgado || rs.Eof()) {
    Cierra(rs);
    Mensaje = "Debe configurar la numeracióN de Comprobantes";
    return false;
  }
  const Variant desde = rs(L + "_NRO_DESDE").Value();
  const Variant hasta = rs(L + "_NRO_HASTA").Value();
  if (SiNo(rs("Modificanumeracion").Value()) && NumeroDe(desde) == 0 && NumeroDe(hasta) == 0) {
    Cierra(rs);
    Mensaje.clear();
    return true;
  }

  bool resultado = positivo;
  const std::string control = NumeroSql(*juzgado);
  if (!Recorta(FechaReferencia).empty()) {
    const Fecha referencia = Variant(FechaReferencia).ComoFecha();
    const std::optional<Fecha> vence = FechaDe(rs(L + "Vence").Value());
    // A range may still be used on its expiry day.
    if (vence && vence->SoloFecha() < referencia.SoloFecha()) {
      Mensaje =
          "El rango de numeracion del comprobante " + std::string(TC) + " Control nro: " + control +
          " se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante " +
          std::string(TC);
      resultado = false;
    }
  }
  const auto fueraDeRango = [&](const Variant& limite, const char* parametro) {
    Mensaje += "\rEl Número de comprobante (" + NumeroSql(valor) + ") no respeta el parametro " +
               parametro + " del comprobante (" + Texto(limite) + ") , Nro de Control: " + control;
    resultado = false;
  };
  if (resultado && valor < NumeroDe(desde)) fueraDeRango(desde, "NRO DESDE");
  if (resultado && valor > NumeroDe(hasta)) fueraDeRango(hasta, "NRO HASTA");
  Mensaje += "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
  Cierra(rs);
  if (resultado) Mensaje.clear();
  return resultado;
}

void ast::Obtener_Nro_Comprobante_Contable(std::string_view TC, std::string& Sucursal,
                                           std::string& Numero, std::string& Letra,
                                           bool& ModificaNumeracion, std::string_view FechaVence,
                                           std::string_view UNegocio) {
  std::string hasta;
  ObtieneNroTalonario(TC, Sucursal, Numero, Letra, ModificaNumeracion, FechaVence, UNegocio, hasta);
}

void ast::ObtieneNroTalonario(std::string_view TC, std::string& Sucursal, std::string& Numero,
                              std::string& Letra, bool& ModificaNumeracion,
                              std::string_view FechaVence, std::string_view UNegocio,
                              std::string& NroHasta) {
  Pasos p("Obtener_Nro_Comprobante_Contable", ReportaDatos());
  const std::string tipo = Recorta(TC);
  const std::string codigo = Q(Ajusta(TC));
  bool agotado = false;
  std::string condicion;
  Recordset rs;

  // The signed-in user's point of sale and letter for numbering.
  p([&] {
    const bool conDefecto =
        Iguales(tipo, "OT") || Iguales(tipo, "FC") || Iguales(tipo, "NC") || Iguales(tipo, "ND");
    if (!conDefecto || !Recorta(Sucursal).empty()) return;
    Recordset u;
    if (BuscaRegistro(Db(), "TA_Usuarios", gUsuarioActual, "Nombre", &u, DB_Dll::kTexto, {},
                      true)) {
      const std::string suc = TextoRecortado(u("sucot").Value());
      if (!suc.empty() && suc != "0000") Sucursal = "*" + suc;
      const std::string letra = TextoRecortado(u("letot").Value());
      if (!letra.empty()) Letra = letra;
    }
    Cierra(u);
  });
  p([&] {
    if (Recorta(Letra).empty()) Letra = "X";
  });
  // "*" + letters keeps the talonarios serving them; "*" + a point of sale
  // keeps those of that point of sale (when there is one).
  p([&] {
    const std::string l = Recorta(Letra);
    if (l.size() > 1 && l[0] == '*') {
      Letra = l.substr(1);
      condicion = " AND (LETRAs LIKE(" + Q("%" + Letra + "%") + ")) ";
    }
  });
  p([&] {
    const std::string s = Recorta(Sucursal);
    if (s.size() > 1 && s[0] == '*') {
      Sucursal = s.substr(1);
      condicion = " AND A_SUC_DEFAULT = " + Q(Sucursal);
      Recordset c;
      Db().AbrirRecordset("SELECT * FROM V_TA_CPTE  WHERE CODIGO = " + codigo + " " + condicion, c,
                          nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
      if (c.Eof()) condicion.clear();
      Cierra(c);
    }
  });
  // Candidates: with a business unit, its own talonarios before the common ones.
  p([&] {
    const std::string base = "SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + codigo;
    if (Recorta(UNegocio).empty()) {
      Db().AbrirRecordset(base + " " + condicion + " ORDER BY TALONARIO", rs, nullptr,
                          ad::OpenForwardOnly, ad::LockReadOnly);
      return;
    }
    Db().AbrirRecordset(base + " AND (UNEGOCIO = " + Q(Ajusta(UNegocio)) +
                            " OR UNEGOCIO = '' OR UNEGOCIO IS NULL) " + condicion +
                            " ORDER BY UNEGOCIO DESC, TALONARIO",
                        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.Eof())
      Db().AbrirRecordset(base + " ORDER BY TALONARIO", rs, nullptr, ad::OpenForwardOnly,
                          ad::LockReadOnly);
  });
  if (!p) {
    Cierra(rs);
    return;
  }
  bool sinCandidatos = false;
  p([&] { sinCandidatos = rs.Eof(); });
  if (sinCandidatos) {
    Sucursal = "1";
    Numero = "1";
    Letra = "X";
    Cierra(rs);
    return;
  }

  bool elegido = false;
  while (p && !elegido) {
    bool fin = false;
    p([&] { fin = rs.Eof(); });
    if (fin || !p) break;
    p([&] {
      const Variant& letras = rs("LETRAS").Value();
      if (!letras.IsNull() && !Iguales(tipo, "OT") && !Contiene(Texto(letras), Letra))
        Letra = Texto(letras).substr(0, 1);
      if (Recorta(Letra).empty()) Letra = "X";
      const std::string L = Recorta(Letra);
      const Variant& ultimo = rs(L + "_ULTIMO_NRO").Value();
      const Variant& tope = rs(L + "_NRO_HASTA").Value();
      if (ultimo.IsNull() || tope.IsNull() || NumeroDe(ultimo) >= NumeroDe(tope)) {
        agotado = true;
        return;
      }
      if (!Recorta(FechaVence).empty()) {
        const std::optional<Fecha> vence = FechaDe(rs(L + "Vence").Value());
        if (vence && Variant(FechaVence).ComoFecha() > *vence) return;
      }
      const double sucursalTalonario = NumeroDe(rs(L + "_SUC_DEFAULT").Value());
      if (!Recorta(Sucursal).empty() &&
          (Iguales(tipo, "FC") || Iguales(tipo, "OT") || Iguales(tipo, "PR")) &&
          sucursalTalonario != ast_p::Numero(Sucursal))
        return;
      Sucursal = Ceros(static_cast<int64_t>(sucursalTalonario), 4);
      const auto siguiente = static_cast<int64_t>(NumeroDe(ultimo));
      Numero = siguiente == 0 ? "00000001" : Ceros(siguiente, 8);
      NroHasta = Ceros(static_cast<int64_t>(NumeroDe(tope)), 8);
      gTalonario = EnteroCorto(NumeroDe(rs("TALONARIO").Value()));
      ModificaNumeracion = ModGlobal::TextoABooleano(Texto(rs("Modificanumeracion").Value()), true);
      agotado = false;
      elegido = true;
    });
    if (!elegido) p([&] { rs.MoveNext(); });
  }
  Letra = Recorta(Letra);
  if (agotado && p)
    Prompt().MsgBox("Todos los talonarios del comprobante " + tipo +
                        " se encuentran utilizados, debe dar de alta un nuevo talonario para el "
                        "comprobante " +
                        tipo,
                    msg::OKOnly, NombrePrograma());
  Cierra(rs);
}
