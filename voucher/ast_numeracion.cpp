// The next number of a voucher, the point-of-sale check, recording a used
// number, and taking a number inside the save's transaction.
//
// The number a talonario proposes is moved past the numbers stored vouchers
// already use: trips and stock vouchers by their own tables, purchase orders
// by the purchase vouchers, every other type by its accounting entries.
#include <cstdint>
#include <functional>

#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/fallo_anotado.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

// Closes `rs`; a row whose writing failed is given up first, so the failure
// stays with the step that wrote it.
void Cierra(Recordset& rs) {
  if (rs.State() != ad::StateOpen) return;
  if (rs.EditMode() != ad::EditNone) rs.CancelUpdate();
  rs.Close();
}

// A number text read as an amount (ClsUtiles::TextoAMoneda), as a whole number.
int64_t Entero(std::string_view texto) {
  return static_cast<int64_t>(gUtil().TextoAMoneda(texto).ToDouble());
}

// The highest number stored in `tabla` (keyed by TC and IDCOMPROBANTE) for
// the type, point of sale and letter, when the proposed key is already
// stored there: the number becomes that highest number plus one unless the
// proposal is above it.
void PasaNumerosGuardados(Pasos& p, const std::string& tabla, std::string_view tc,
                          const std::string& sucursal, std::string& numero,
                          const std::string& letra) {
  Recordset rs;
  if (AbreFila(p, rs,
               "SELECT * From " + tabla + "  with(nolock)  WHERE TC = " + Q(tc) +
                   " AND IDCOMPROBANTE = " + Q(sucursal + numero + letra))) {
    p([&] {
      Db().AbrirRecordset("SELECT MAX(idcomprobante) AS ULTIMO From " + tabla + " WHERE TC = " +
                              Q(tc) + " AND SUBSTRING(IDCOMPROBANTE,1,4)= " + Q(sucursal) +
                              " AND SUBSTRING(IDCOMPROBANTE,13,1) = " + Q(letra),
                          rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    });
    p([&] {
      if (rs.Eof() || rs("ULTIMO").Value().IsNull()) return;
      const std::string ultimo = Texto(rs("ULTIMO").Value()).substr(4, 8);
      if (Entero(ultimo) >= Entero(numero)) numero = Ceros(Entero(ultimo) + 1, 8);
    });
  }
  Cierra(rs);
}

// The highest NUMERO of the type, point of sale and letter among the
// accounting entries, plus one ("00000001" when there is none).
std::string SiguienteDeAsientos(std::string_view tc, std::string_view sucursal,
                                std::string_view letra) {
  Recordset rs;
  Db().AbrirRecordset("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = " +
                          Q(tc) + " AND SUCURSAL= " + Q(sucursal) + " AND LETRA = " + Q(letra),
                      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string numero = "00000001";
  if (!rs.Eof() && !rs("ULTIMO").Value().IsNull())
    numero = Ceros(Entero(Texto(rs("ULTIMO").Value())) + 1, 8);
  Cierra(rs);
  return numero;
}

bool EnLista(std::string_view tipo, std::initializer_list<const char*> lista) {
  for (const char* t : lista)
    if (Iguales(tipo, t)) return true;
  return false;
}

}  // namespace

void ast::Obtener_Nro_Comprobante(std::string_view TC, std::string& Sucursal, std::string& Numero,
                                  std::string& Letra, bool& ModificaNumeracion, bool Verifica,
                                  std::string_view FechaCpte, std::string_view UNegocio,
                                  bool NumeracionPropia) {
  (void)FechaCpte;
  if (Recorta(TC).empty()) return;
  Pasos p("Obtener_Nro_Comprobante", ReportaDatos());
  std::string numeracion(TC);
  p([&] {
    if (!NumeracionPropia) numeracion = ObtieneTCNumeracion(TC);
  });
  p([&] {
    std::string hasta = kNumeroMaximo;
    ObtieneNroTalonario(numeracion, Sucursal, Numero, Letra, ModificaNumeracion, "", UNegocio,
                        hasta);
  });
  if (!Verifica || !p) return;

  const std::string tipo = Recorta(TC);
  if (Iguales(tipo, "VJ")) {
    PasaNumerosGuardados(p, "MV_VIAJES", TC, Sucursal, Numero, Letra);
    return;
  }
  if (EnLista(tipo, {"AJP", "AJN", "VS", "IR"})) {
    PasaNumerosGuardados(p, "V_MV_STOCK", TC, Sucursal, Numero, Letra);
    return;
  }
  bool conAsiento = false;
  p([&] {
    std::string referencia;
    conAsiento = ExisteAsientoCpte(TC, Sucursal, Numero, Letra, referencia, "", true);
  });
  if (!p) return;
  if (conAsiento) {
    p([&] { Numero = SiguienteDeAsientos(TC, Sucursal, Letra); });
    if (Iguales(tipo, "CBFP")) {
      Recordset rs;
      p([&] {
        Db().AbrirRecordset("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_CPTE WHERE TC = " +
                                Q(TC) + " AND SUBSTRING(IDCOMPROBANTE,1,4)= " + Q(Sucursal) +
                                " AND SUBSTRING(IDCOMPROBANTE,13,1) = " + Q(Letra),
                            rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
      });
      p([&] {
        if (rs.Eof() || rs("ULTIMO").Value().IsNull()) return;
        const int64_t recibo = Entero(Texto(rs("ULTIMO").Value()).substr(4, 8));
        if (recibo >= Entero(Numero)) Numero = Ceros(recibo + 1, 8);
      });
      Cierra(rs);
    }
    return;
  }
  if (EnLista(tipo, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP",
                     "VJ", "IR", "VS", "SI", "AJP", "AJN", "TRP"}))
    return;
  if (Iguales(tipo, "OC")) {
    Recordset rs;
    if (AbreFila(p, rs,
                 "SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = " + Q(TC) +
                     " AND IDCOMPROBANTE = " + Q(Sucursal + Numero + Letra))) {
      p([&] {
        Db().AbrirRecordset(
            "SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = " + Q(TC) +
                " AND SUCURSAL = " + Q(Sucursal) + " AND NUMERO < " + Q(kNumeroMaximo) +
                " AND LETRA = " + Q(Letra) + " ",
            rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
      });
      p([&] {
        Numero = rs.Eof() || rs("ULTIMO").Value().IsNull()
                     ? std::string("00000001")
                     : Ceros(Entero(Texto(rs("ULTIMO").Value())) + 1, 8);
      });
    }
    Cierra(rs);
    return;
  }
  // Any other type whose number has no entry: the number is free again.
  // Another terminal may be storing a voucher under this very number right
  // now (its number record and entry written in one transaction this read
  // did not see yet); the delete waits for it and then looks again, in the
  // same statement, so a number that has since been stored keeps its record.
  p([&] {
    const std::string numero = " AND SUCURSAL = " + Q(Sucursal) + " AND NUMERO = " + Q(Numero) +
                               " AND LETRA = " + Q(Letra);
    Ejecuta("DELETE V_MV_CTROL_CPTE WHERE TC = " + Q(TC) + numero +
            " AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS WHERE TC = " + Q(Ajusta(TC)) + numero +
            ") AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE WHERE TC = " + Q(TC) +
            " AND IDCOMPROBANTE = " + Q(Sucursal + Numero + Letra) + ")");
  });
}

bool ast::ValidaPuntoVentaCpte(std::string_view TC, std::string_view Sucursal,
                               std::string_view Letra, std::string& Numero, bool VerificaAsientos,
                               std::string_view UNegocio) {
  // A failing step is skipped as before (the check goes on with what it
  // has) but never silently: it decides what may be issued and numbered, so
  // it goes to the error log.
  Pasos p = PasosAnotados("ValidaPuntoVentaCpte", ModGlobal::ArchivoLogErrores());
  bool resultado = Recorta(Sucursal) == "9900";
  bool externo = false;
  p([&] { externo = TipoExterno(TC); });
  if (externo) return true;
  // A type without any talonario is issued only at point of sale 9900, with
  // the number it was given; anywhere else it cannot be issued.
  bool configurado = false;
  p([&] { configurado = Db().ExisteEnTabla("V_TA_CPTE", TC, "CODIGO"); });
  if (!configurado && !resultado) return false;

  const std::string base = "SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + Q(TC) +
                           " and a_suc_default =" + NumeroSql(ast_p::Numero(Sucursal));
  Recordset rs;
  bool fila = !configurado;
  if (configurado) {
    p([&] { Db().AbrirRecordset(base, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly); });
    p([&] { fila = !rs.Eof(); });
  }
  if (fila) {
    resultado = true;
    const std::string letra = Recorta(Letra);
    if (!letra.empty()) {
      if (configurado) {
        p([&] {
          const Variant& ultimo = rs(letra + "_ULTIMO_NRO").Value();
          if (!ultimo.IsNull()) Numero = Ceros(static_cast<int64_t>(NumeroDe(ultimo)), 8);
        });
      }
      if (VerificaAsientos) {
        bool conAsiento = false;
        p([&] {
          std::string referencia;
          conAsiento = ExisteAsientoCpte(TC, Sucursal, Numero, Letra, referencia, "", true);
        });
        if (conAsiento) p([&] { Numero = SiguienteDeAsientos(TC, Sucursal, Letra); });
      }
    }
    if (!Recorta(UNegocio).empty()) {
      p([&] {
        Db().AbrirRecordset(
            base + " and (unegocio = " + Q(Ajusta(UNegocio)) + " or unegocio is null)", rs, nullptr,
            ad::OpenForwardOnly, ad::LockReadOnly);
        if (rs.Eof()) {
          resultado = false;
          Prompt().MsgBox("La unidad de negocio actual es distinta al punto de venta utilizado",
                          msg::OKOnly | msg::Information, "Aviso al operador");
        }
      });
    }
  }
  Cierra(rs);
  return resultado;
}

namespace {

// The work of ast::SQLActualizaTalonario. True when every step ran to its end
// and the type has a talonario (or numbers externally): false when a step
// failed and was passed over or left, or when no talonario was found.
bool RegistraNumeroUsado(std::string& TC, std::string_view Sistema, std::string_view Sucursal,
                         std::string_view NumeroSiguiente, std::string& Letra, bool ModoTexto,
                         std::string& Sentencias, bool ForzarControl, bool ConservaNumero) {
  Pasos p("ConsultaComprobante", ReportaDatos());
  bool completo = true, configurado = true;
  const auto paso = [&](const std::function<void()>& f) {
    if (!p(f)) completo = false;
  };
  const std::string original = TC;
  paso([&] { TC = ast::ObtieneTCNumeracion(original); });
  const std::string codigo = Ajusta(TC);
  // Only for the choice of the current talonario.
  paso([&] {
    std::string mensaje;
    ast::ValidaRangoTalonario(TC, Sucursal, NumeroSiguiente, Letra, mensaje, "");
  });

  std::string siguiente;
  paso([&] { siguiente = NumeroSql(gUtil().TextoAMoneda(NumeroSiguiente).ToDouble()); });
  const std::string talonario = std::to_string(ast::gTalonarioActual);
  Recordset rs;
  bool fila = false, compuso = false;
  std::string sistema;
  // The letter names the columns: it must be one of the accepted set.
  const auto columna = [&]() {
    if (Recorta(Letra).empty()) Letra = "X";
    const std::string L = LetraColumna(Letra);
    if (L.empty())
      throw ErrorEjecucion(
          3265,
          std::string("La letra Informada no es Valida, la misma debe ser ") + ast::kLetrasValidas);
    return L;
  };
  // The open talonario row issues the letter at the voucher's point of sale.
  const auto mismaSucursal = [&](const std::string& L) {
    return gUtil().TextoADoble(Sucursal) ==
           gUtil().TextoADoble(Texto(rs(L + "_SUC_DEFAULT").Value()));
  };
  // Direct mode: the row takes the next number and the present moment
  // ("dd/mm/yy hh:mm") at once.
  const auto avanzaFila = [&](const std::string& L) {
    rs(L + "_ULTIMO_NRO") = Variant(siguiente);
    rs("fechahora_modificacion") =
        Variant(Regional::Formato(Fecha::Ahora(), ModGlobal::FormatoFechaHora()));
    rs.Update();
  };

  paso([&] {
    Db().AbrirRecordset("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + Q(codigo) +
                            " AND TALONARIO =" + talonario,
                        rs, nullptr, ad::OpenDynamic, ad::LockOptimistic);
  });
  paso([&] { fila = !rs.Eof(); });
  if (fila) {
    paso([&] {
      const std::string L = columna();
      if (!mismaSucursal(L)) return;
      const Variant& ultimo = rs(L + "_ULTIMO_NRO").Value();
      // The next number never moves backwards or stays equal.
      const bool avanza = ultimo.IsNull() || gUtil().TextoAMoneda(NumeroSiguiente) >
                                                 gUtil().TextoAMoneda(Texto(ultimo));
      sistema = Texto(rs("Sistema").Value());
      if (ModoTexto) {
        if (avanza && !ConservaNumero)
          Sentencias = " UPDATE V_TA_CPTE SET " + L + "_ULTIMO_NRO = " + siguiente +
                       " WHERE CODIGO = " + Q(codigo) + " AND TALONARIO=" + talonario;
        compuso = true;
      } else if (avanza) {
        avanzaFila(L);
      }
    });
  } else {
    bool otro = false;
    paso([&] {
      Db().AbrirRecordset("SELECT * FROM TA_Comprobantes WHERE CODIGO = " + Q(codigo) +
                              " AND SISTEMA = " + Q(Recorta(Sistema)) +
                              " AND TALONARIO = " + talonario,
                          rs, nullptr, ad::OpenDynamic, ad::LockOptimistic);
    });
    paso([&] { otro = !rs.Eof(); });
    if (otro) {
      // A talonario of another system of the suite: its own row advances.
      paso([&] {
        const std::string L = columna();
        if (!mismaSucursal(L)) return;
        sistema = Texto(rs("SISTEMA").Value());
        if (ModoTexto) {
          Sentencias = " UPDATE TA_Comprobantes SET " + L + "_ULTIMO_NRO = " + siguiente +
                       " WHERE CODIGO = " + Q(codigo) + " AND SISTEMA = " + Q(Recorta(Sistema)) +
                       " AND TALONARIO =" + talonario;
          compuso = true;
        } else {
          avanzaFila(L);
        }
      });
    } else {
      paso([&] {
        Db().AbrirRecordset("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + Q(codigo),
                            rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
        if (rs.Eof()) {
          configurado = false;
          Prompt().MsgBox(
              "Error en grabación del Comprobante, no se ha encontrado el comprobante configurado",
              msg::OKOnly | msg::Critical, "ATENCION");
        } else if (SiNo(rs("EXTERNO").Value())) {
          Sentencias.clear();
        }
      });
    }
  }
  // The number used (the next one minus one) among the numbers taken.
  if (compuso && p &&
      (Iguales(sistema, "Contable") || ForzarControl || Iguales(Recorta(TC), "OC"))) {
    paso([&] {
      Sentencias += "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (" +
                    Q(codigo) + "," + Q(Ceros(Entero(Sucursal), 4)) + "," +
                    Q(Ceros(Entero(NumeroSiguiente) - 1, 8)) + "," + Q(Letra) + ")\r\n";
    });
  }
  Cierra(rs);
  TC = original;
  return completo && configurado;
}

}  // namespace

void ast::SQLActualizaTalonario(std::string& TC, std::string_view Sistema,
                                std::string_view Sucursal, std::string_view NumeroSiguiente,
                                std::string& Letra, bool ModoTexto, std::string& Sentencias,
                                bool ForzarControl, bool ConservaNumero) {
  RegistraNumeroUsado(TC, Sistema, Sucursal, NumeroSiguiente, Letra, ModoTexto, Sentencias,
                      ForzarControl, ConservaNumero);
}

bool ast::TomaNumeroComprobante(std::string_view TC, std::string& Sucursal, std::string& Numero,
                                std::string& Letra, bool NumeroFijo, std::string_view UNegocio,
                                bool NumeracionPropia) {
  if (Recorta(TC).empty()) return false;
  if (!EnTransaccion()) return false;
  Pasos p("TomaNumeroComprobante", ReportaDatos());
  std::string numeracion(TC);
  if (!NumeracionPropia) numeracion = ObtieneTCNumeracion(TC);
  // Writing the talonario rows first holds every other terminal that takes a
  // number of this numbering type until this transaction ends.
  const bool bloqueado = p([&] {
    Ejecuta("UPDATE V_TA_CPTE SET fechahora_modificacion = fechahora_modificacion WHERE CODIGO = " +
            Q(Ajusta(numeracion)));
  });
  if (!bloqueado) return false;
  if (!NumeroFijo) {
    bool modifica = false;
    Obtener_Nro_Comprobante(TC, Sucursal, Numero, Letra, modifica, true, "", UNegocio,
                            NumeracionPropia);
    const std::string tipo = Recorta(TC);
    if (!Iguales(tipo, "VJ") && !Iguales(tipo, "OC") && !EnLista(tipo, {"AJP", "AJN", "VS", "IR"}))
      PasaNumerosGuardados(p, "V_MV_CPTE", TC, Sucursal, Numero, Letra);
  }
  int64_t usado = 0;
  if (!p || !p([&] { usado = Entero(Numero); }) || usado <= 0) return false;
  std::string tipo(TC), letra = Letra, sentencias;
  // A talonario that could not be advanced gives no number.
  return RegistraNumeroUsado(tipo, "TRAKOS", Sucursal, NumeroSql(static_cast<double>(usado + 1)),
                             letra, false, sentencias, false, false);
}
