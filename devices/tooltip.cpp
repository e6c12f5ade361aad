#include "devices/tooltip.h"

#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "session/globales.h"

void Tooltip::MuestraAlertasCliente(std::string_view Cuenta) {
  Recordset rs;
  gDB().AbrirRecordset("SELECT Mensaje FROM MV_ALERTA WHERE Cuenta = " +
                           DB_Dll::SQLValue(std::string(Cuenta)) + " AND ACTIVO = 1 ORDER BY ID",
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string lineas;
  while (rs.State() != ad::StateClosed && !rs.Eof()) {
    lineas += "\r\n" + gUtil().NuloATexto(rs("Mensaje").Value());
    rs.MoveNext();
  }
  gDB().CierraRecordset(rs);
  if (!lineas.empty())
    Prompt().MsgBox("El cliente tiene alertas : " + lineas, msg::OKOnly, "Aviso");
}
