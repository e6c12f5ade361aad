// The counter-entry of a stored accounting entry, as SQL text for the
// caller's save script: every line of the voucher's entry copied with debit
// and credit swapped, under the counter-entry's type with letter "C", a new
// entry number and the reconciled mark; then, for a pending credit note, the
// origin's entry line cleared, and the application moved to the
// counter-entry. Nothing is run here.
//
// The lines are copied column by column in the table's order: texts and dates
// are written quoted, other columns as numbers (yes/no columns as 1 or 0), a
// Null stays Null, and rowguid is left for the table to fill. The entry
// number is known only after the lines are read, so the statements carry a
// marker in its place that is replaced at the end.
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

constexpr const char* kMarcaAsiento = "*@@@@*";

// A column's value in the form of its type: "NULL" for Null, 1 or 0 for a
// yes/no value, else its text.
std::string ValorDe(const Variant& v) {
  if (v.IsNull()) return "NULL";
  if (v.Tipo() == Variant::Boolean) return v.ComoBooleano() ? "1" : "0";
  return Texto(v);
}

}  // namespace

std::string ast::GeneraContraAsiento(std::string_view TC, std::string_view Sucursal,
                                     std::string_view Numero, std::string_view Letra,
                                     std::string_view TCContra, bool Aplicacion,
                                     const Variant& TCOrigen, const Variant& CpteOrigen) {
  Pasos p("", ReportaDatos());
  const std::string tc(TC), sucursal(Sucursal), numero(Numero), letra(Letra);
  std::vector<std::string> sentencias(1);
  std::string cuenta, tcOrigenFila, cpteOrigenFila, texto;
  TipoImporte importe;
  Variant fecha, periodo, tipoReg;
  Recordset rs;

  p([&] {
    Db().AbrirRecordset("SELECT * FROM @ADMIN_MV_ASIENTOS  with(nolock)  WHERE TC = " + Q(tc) +
                            " AND SUCURSAL = " + Q(sucursal) + " AND NUMERO = " + Q(numero) +
                            " AND LETRA = " + Q(letra) + " ORDER BY SECUENCIA",
                        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  });
  bool hayFilas = false;
  p([&] { hayFilas = !rs.Eof(); });
  if (hayFilas) {
    p([&] {
      cuenta = Texto(rs("CabCuenta").Value());
      if (cuenta.empty()) cuenta = Texto(rs("Cuenta").Value());
      cpteOrigenFila = Texto(rs("Cpte_Origen").Value());
      tcOrigenFila = Texto(rs("Tc_Origen").Value());
      const Variant& v = rs("Importe").Value();
      importe = v.IsNull() ? TipoImporte() : v.ComoImporte();
    });
    const std::string detalle = "Contra Asiento: " + tc + " " + sucursal + numero + letra +
                                " (Generado por " + Texto(TCOrigen) + " " + Texto(CpteOrigen) + ")";
    while (p) {
      bool fin = false;
      p([&] { fin = rs.Eof(); });
      if (fin || !p) break;
      p([&] {
        for (long i = 0; i < rs.FieldCount(); ++i) {
          Field& f = rs(i);
          const Variant& v = f.Value();
          const bool citado = DB_Dll::adodate(f.Type()) || DB_Dll::ADOText(f.Type());
          std::string forma = citado ? "'" : "@";
          if (i == 0) {
            AgregaCampoValor(f.Name(), ValorDe(v), forma, true);
            continue;
          }
          const std::string& nombre = f.Name();
          std::string valor;
          if (Iguales(nombre, "rowguid")) continue;
          if (Iguales(nombre, "DEBE-HABER")) {
            valor = Iguales(Texto(v), "D") ? "H" : "D";
          } else if (Iguales(nombre, "TC")) {
            valor = std::string(TCContra);
          } else if (Iguales(nombre, "SUCURSAL")) {
            valor = sucursal;
          } else if (Iguales(nombre, "NUMERO")) {
            valor = numero;
          } else if (Iguales(nombre, "LETRA")) {
            valor = "C";
          } else if (Iguales(nombre, "DETALLE")) {
            valor = detalle;
          } else if (Iguales(nombre, "NUMERO ASIENTO")) {
            valor = kMarcaAsiento;
            forma = "'";
          } else if (Iguales(nombre, "CONCILIADO")) {
            valor = "1";
            forma = "'";
          } else if (Iguales(nombre, "FECHA") || Iguales(nombre, "PERIODO") ||
                     Iguales(nombre, "TIPO_REG")) {
            valor = Texto(v);
            (Iguales(nombre, "FECHA") ? fecha : Iguales(nombre, "PERIODO") ? periodo : tipoReg) = v;
          } else if (Iguales(nombre, "TC_ORIGEN")) {
            valor = Texto(TCOrigen).empty() ? Texto(v) : Texto(TCOrigen);
          } else if (Iguales(nombre, "CPTE_ORIGEN")) {
            valor = Texto(CpteOrigen).empty() ? Texto(v) : Texto(CpteOrigen);
          } else {
            valor = ValorDe(v);
          }
          AgregaCampoValor("[" + nombre + "]", valor, forma, false);
        }
        ArmaSentenciaSQL(gCamposSQL, sentencias, "MV_ASIENTOS", false);
      });
      p([&] { rs.MoveNext(); });
    }
    p([&] {
      for (const std::string& s : sentencias) texto += "\r" + s;
      const int32_t n = ProximoNroAsiento(fecha.ComoFecha().Mes(), periodo, tipoReg) + 2;
      texto = ReemplazaSinCaso(texto, std::string("'") + kMarcaAsiento + "'", std::to_string(n));
    });
  }
  if (rs.State() == ad::StateOpen) rs.Close();
  if (!p) return {};

  // A pending credit note frees the entry line of the voucher it came from.
  if (Iguales(Recorta(tc), "NCPE") && !tcOrigenFila.empty()) {
    // Point of sale, number and letter where they stand in the identity: a
    // shorter identity gives shorter (or empty) parts.
    const std::string& o = cpteOrigenFila;
    const auto parte = [&o](size_t desde, size_t largo) {
      return desde < o.size() ? o.substr(desde, largo) : std::string();
    };
    texto += "\r\nUPDATE MV_ASIENTOS SET ESTADO = 0 WHERE CUENTA = " + Q(cuenta) +
             " AND TC = " + Q(tcOrigenFila) + " AND SUCURSAL = " + Q(parte(0, 4)) +
             " AND NUMERO = " + Q(parte(4, 8)) + " AND LETRA = " + Q(parte(12, 1)) + " \r\n";
  }
  if (Aplicacion) {
    Recordset ap;
    bool existe = false;
    p([&] {
      existe =
          Db().ExisteEnTabla("MV_APLICACION", tc, "TC", &ap, DB_Dll::kTexto,
                             " TC =" + Q(tc) + " AND (sucursal=" + Q(sucursal) +
                                 " and numero = " + Q(numero) + " and letra = " + Q(letra) + ")",
                             true);
    });
    if (existe) {
      p([&] {
        texto += "\r\nDELETE MV_APLICACION WHERE (TC =" + Q(tc) + " AND SUCURSAL =" + Q(sucursal) +
                 " AND Numero = " + Q(numero) + " AND LETRA = " + Q(letra) +
                 ") AND TCO_ORIGEN = " + Q(Texto(ap("Tco_Origen").Value())) +
                 " AND IDCOMPROBANTE_ORIGEN = " +
                 Q(Texto(ap("SUCURSAL_ORIGEN").Value()) + Texto(ap("Numero_Origen").Value()) +
                   Texto(ap("Letra_Origen").Value()));
      });
    }
    if (ap.State() == ad::StateOpen) ap.Close();
    texto +=
        "\r\nINSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
        "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES(" +
        Q(cuenta) + "," + Q(tc) + "," + Q(sucursal) + "," + Q(numero) + "," + Q(letra) + "," +
        Q(TCContra) + "," + Q(sucursal) + "," + Q(numero) + "," + Q("C") + "," +
        DB_Dll::SQLValue(Variant(importe), "@") + ")";
  }
  return p ? texto : std::string();
}
