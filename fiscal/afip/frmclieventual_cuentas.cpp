// The occasional-customer form's accounts: a customer or supplier found by
// its document number, or added as one account (MA_CUENTAS and
// MA_CUENTASADIC in one transaction) under the next code of its heading.
#include <optional>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "data/transaccion_grabacion.h"
#include "fiscal/afip/frmclieventual.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"

namespace {

// Turns the form's person into an account code in gCodigo, reusing an account when the document
// number is already known. AgregarCliente and AgregarProveedor both run AgregaCuenta, which
// searches the number in two spellings, then opens a transaction, draws a code with
// UltimoClienteProveedor and inserts the rows. gCodigo is written only on a hit or after the
// commit, so a failed addition leaves its former value.
std::string Q(const std::string& t) { return DB_Dll::SQLValue(t); }

// Tests the trimmed value but returns it untrimmed, so a padded code such as "   1" keeps its
// spaces. SiVacio differs: a value of spaces alone passes there as filled.
std::string SiBlanco(const std::string& v, const std::string& defecto) {
  return Recorta(v).empty() ? defecto : v;
}
std::string SiVacio(const std::string& v, const std::string& defecto) {
  return v.empty() ? defecto : v;
}

// A purchase setting: trimmed, empty or "0" taken as "1", fitted to 4.
std::string DefectoCompra(const char* clave) {
  std::string v = Recorta(ModGlobal::Cfg(clave));
  if (v.empty() || v == "0") v = "1";
  return gUtil().CompletaCodigo(v, 4);
}

// The first statement's error on the main connection, "" when none.
std::string ErrorDe(bool corrio) {
  // The connection's own errors come first; the last execution's error is asked for only when
  // there are none and the run reported failure. Callers take an empty text as success.
  DB_Dll& db = gDB();
  if (db.gCnn.Errors.Count() > 0) return db.gCnn.Errors(0).Description;
  if (!corrio) return db.ErrorUltimaEjecucion().Description;
  return {};
}

}  // namespace

// The next code is the heading plus the highest numeric tail plus one, padded with zeros to the
// plan's full width. With heading "11201", width 9 and highest code "112010042", the tail "0042"
// gives 43, the room is 9 - 5 = 4 digits, and the result is "112010043". The result stays empty if
// a step fails before the last assignment.
std::string FrmCliEventual::UltimoClienteProveedor(const std::string& Titulo, bool EsProveedor) {
  std::string codigo;
  Pasos p("UltimoClienteProveedor", [](const ErrorInfo& e, int botones, const std::string& r) {
    return gUtil().TratamientoError(e, r, botones);
  });
  int ancho = 0;
  const size_t largo = Recorta(Titulo).size();
  long numero = 0;
  p([&] {
    ast::CargaDigitosPlanCuentas();
    ast::CargaNivelesPlanCuentas();
  });
  p([&] {
    // The first level without digits ends the plan, and the width is the end position of the level
    // before it: with digits down to the rubro and none in the subrubro, gFinRubro. No chapter or
    // subchapter gives 0, which the last step refuses for a non-empty heading.
    if (ast::gDigitosCapitulo == 0 || ast::gDigitosSubCapitulo == 0) {
      ancho = 0;
    } else if (ast::gDigitosRubro == 0) {
      ancho = ast::gFinSubCapitulo;
    } else if (ast::gDigitosSubRubro == 0) {
      ancho = ast::gFinRubro;
    } else if (ast::gDigitosCuenta == 0) {
      ancho = ast::gFinSubRubro;
    } else if (ast::gDigitosSubCuenta == 0) {
      ancho = ast::gFinCuenta;
    } else {
      ancho = ast::gFinSubCuenta;
    }
  });
  p([&] {
    const std::string vista = EsProveedor ? "VT_PROVEEDORES" : "VT_CLIENTES";
    Recordset rs;
    gDB().AbrirRecordset("SELECT MAX(CODIGO) AS CODIGO FROM " + vista +
                             "  with(nolock) WHERE CODIGO LIKE " + Q(Titulo + "%") + " ",
                         rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    std::string maximo;
    if (rs.State() != ad::StateClosed && !rs.Eof())
      maximo = Recorta(gUtil().NuloATexto(rs("CODIGO").Value()));
    gDB().CierraRecordset(rs);
    // With no account under the heading yet, the tail is empty, numero stays 0 and the first
    // account gets number 1.
    const std::string resto = maximo.size() > largo ? maximo.substr(largo) : std::string();
    // Reading stops at the first character that is not a digit, so a tail "0012A" counts as 12.
    for (char c : resto) {
      if (c < '0' || c > '9') break;
      numero = numero * 10 + (c - '0');
    }
  });
  p([&] {
    const int digitos = ancho - static_cast<int>(largo);
    if (digitos < 0 && largo > 0)
      throw ErrorEjecucion(5, "El plan de cuentas no deja lugar para códigos bajo " + Titulo);
    std::string n = std::to_string(numero + 1);
    if (static_cast<int>(n.size()) < digitos)
      n.insert(0, static_cast<size_t>(digitos) - n.size(), '0');
    codigo = Titulo + n;
  });
  return codigo;
}

void FrmCliEventual::AgregarCliente(bool ConsFinal) { AgregaCuenta(false, ConsFinal); }
void FrmCliEventual::AgregarProveedor(bool ProveedoresVarios) {
  AgregaCuenta(true, ProveedoresVarios);
}

// Returns nothing: the outcome shows in gCodigo. With generica the name and most data are fixed
// values instead of the form's boxes.
void FrmCliEventual::AgregaCuenta(bool esProveedor, bool generica) {
  const std::string vista = esProveedor ? "VT_PROVEEDORES" : "VT_CLIENTES";
  const std::string titulo = esProveedor ? gTituloProveedores : gTituloClientes;
  const auto caja = [&](const char* campo) { return Caja(campo).Text(); };

  std::string nombre;
  if (generica) {
    nombre = esProveedor ? "Proveedores Varios" : "Consumidor Final";
  } else {
    nombre = caja("CONTACTO");
    // Only a supplier gets "." for an empty name; a customer's name is stored as the box has it.
    if (esProveedor) nombre = SiVacio(nombre, ".");
  }

  // Settings of the new account.
  std::string lista, clase, motivo, condicion;
  if (esProveedor) {
    motivo = DefectoCompra("MotivoComprasDefault");
    condicion = DefectoCompra("CondicionCompraDefault");
  } else {
    lista = ModGlobal::Cfg("FARN_LISTAPR");
    clase = ModGlobal::Cfg("ClaseDePrecioDefault");
    motivo = gUtil().CompletaCodigo(ModGlobal::Cfg("MotivoTrakosDefault"), 4);
    condicion = gUtil().CompletaCodigo(ModGlobal::Cfg("CondicionVentaDefault"), 4);
  }

  // Known by its document number, as typed or in its other form.
  const std::string documento = Recorta(caja("NUMERO_DOCUMENTO"));
  // A hit has the side effect of setting gCodigo; the recordset is closed on a hit and on a miss.
  const auto busca = [&](const std::string& numero) {
    Recordset rs;
    const bool existe = gDB().ExisteEnTabla(vista, numero, "NUMERO_DOCUMENTO", &rs);
    if (existe) gCodigo = gUtil().NuloATexto(rs("CODIGO").Value());
    gDB().CierraRecordset(rs);
    return existe;
  };
  if (busca(documento)) return;
  std::string otraForma;
  // Thirteen characters are taken as the dashed form, so "20-12345678-9" is searched again as
  // "20123456789". Any other length gets dashes instead: "20123456789" becomes "20-12345678-9".
  if (documento.size() == 13) {
    otraForma = gUtil().QuitaCaracteres(documento, "-", "/", ".");
  } else {
    // The length tests matter: substr throws when its start lies past the end, which a number of
    // one character, or an empty one, would cause.
    otraForma = documento.substr(0, std::min<size_t>(2, documento.size())) + "-" +
                (documento.size() > 2 ? documento.substr(2, 8) : std::string()) + "-" +
                (documento.empty() ? std::string() : documento.substr(documento.size() - 1));
  }
  if (busca(otraForma)) return;

  // The additional data.
  std::string contacto, calle, cpostal, localidad, provincia, docTipo, docNumero, iva, mail;
  if (esProveedor) {
    contacto = generica ? "." : SiVacio(caja("FANTASIA"), ".");
    calle = generica ? "." : SiVacio(Utf8Izquierda(caja("CALLE"), 50), ".");
    cpostal = generica ? "1" : SiVacio(caja("CPOSTAL"), "1");
    localidad = generica ? "." : SiVacio(caja("LOCALIDAD"), ".");
    // The blank test comes after the fitting, so a province that is nothing but padding still
    // becomes "   1".
    provincia = generica ? "   1" : SiBlanco(gUtil().CompletaCodigo(caja("PROVINCIA"), 4), "   1");
    docTipo = generica ? "   1" : SiBlanco(caja("DOCUMENTOTIPO"), "   1");
    docNumero = generica ? "11111" : SiVacio(caja("NUMERO_DOCUMENTO"), "111");
    iva = generica ? "   1" : SiBlanco(caja("IVA"), "   1");
  } else {
    contacto = generica ? "" : caja("FANTASIA");
    calle = generica ? "." : SiBlanco(Utf8Izquierda(caja("CALLE"), 50), ".");
    cpostal = generica ? "1" : SiBlanco(caja("CPOSTAL"), "1");
    localidad = generica ? "." : SiBlanco(caja("LOCALIDAD"), ".");
    provincia = SiBlanco(gUtil().CompletaCodigo(caja("PROVINCIA"), 4), "   1");
    docTipo = generica ? "3" : SiBlanco(caja("DOCUMENTOTIPO"), "   1");
    docNumero = generica ? "99999999995" : caja("NUMERO_DOCUMENTO");
    iva = generica ? "3" : SiBlanco(caja("IVA"), "   1");
    mail = generica ? "" : caja("MAIL");
  }

  // One transaction: the code is drawn and both rows stored, or nothing; the
  // guard rolls back on every way out before its commit.
  DB_Dll& db = gDB();
  const auto falla = [&](const std::string& texto) {
    if (!texto.empty()) Prompt().MsgBox(texto, msg::OKOnly);
  };
  // The optional lets the guard be built inside the try, where a failed start is shown as a
  // message, and still live until the function ends.
  std::optional<TransaccionGrabacion> t;
  try {
    t.emplace(db.gCnn);
  } catch (const ErrorEjecucion& e) {
    return falla(e.Info().Description);
  }
  const std::string codigo = UltimoClienteProveedor(titulo, esProveedor);
  // No message here, because the steps of UltimoClienteProveedor have already passed their error
  // to TratamientoError.
  if (codigo.empty()) return falla({});
  // The highest code was read from the customer or supplier view; an account in MA_CUENTAS that
  // the view does not list would not have counted there, so the table itself is asked.
  if (db.ExisteEnTabla("MA_CUENTAS", codigo, "CODIGO"))
    return falla("La cuenta " + codigo + " ya existe: no se dio de alta la cuenta de " + nombre +
                 ".");
  // The values follow the column list by position: the single 1 falls on LIBRO_IVA_TRAKOS, and
  // TIPOVISTA receives "PR" or "CL". A column added to one side must be added to the other.
  const std::string cuentas =
      "INSERT INTO MA_CUENTAS(CODIGO,DV,DESCRIPCION,TITULO,AJUSTE,INDICE,BLOQUEO,LIBRO_IVA_"
      "COMPRAS,LIBRO_IVA_TRAKOS,BIENES,DADA_DE_BAJA,TIPOVISTA,CAJAYBANCO) VALUES (" +
      Q(codigo) + ",0," + Q(nombre) + ",0,0,0,0,0,1,0,0," + Q(esProveedor ? "PR" : "CL") + ",0)";
  std::string error = ErrorDe(db.EjecutaConsultaSQL(cuentas));
  if (!error.empty()) return falla(error);
  // Additional data already stored under this code is left as it is, and the account is still
  // committed.
  if (!db.ExisteEnTabla("MA_CUENTASADIC", codigo, "CODIGO")) {
    std::string adic;
    // Both column lists keep the same order, so one VALUES text serves them. They differ in the
    // motive column and in the last one, where a supplier stores 1 in FCC_Sin_OC and a customer
    // the mail.
    if (esProveedor) {
      adic =
          "INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,IdMotivoCpra "
          ",CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA,FCC_Sin_OC) "
          "VALUES (";
    } else {
      adic =
          "INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,IDMOTIVOVTA,"
          "CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,NUMERO_DOCUMENTO,IVA, MAIL) "
          "VALUES (";
    }
    adic += Q(codigo) + "," + Q(contacto) + "," + Q(condicion) + "," + Q(lista) + "," + Q(clase) +
            "," + Q(motivo) + "," + Q(calle) + "," + Q(cpostal) + "," + Q(localidad) + "," +
            Q(provincia) + "," + Q("   1") + "," + Q(docTipo) + "," + Q(docNumero) + "," + Q(iva) +
            "," + (esProveedor ? DB_Dll::SQLValue(Variant(1), "") : Q(mail)) + ")";
    error = ErrorDe(db.EjecutaConsultaSQL(adic));
    if (!error.empty()) return falla(error);
  }
  if (!t->Confirma()) return falla(t->Error().Description);
  // Set after the commit, so the form does not receive a code whose rows were rolled back.
  gCodigo = codigo;
}
