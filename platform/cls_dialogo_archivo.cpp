// The print library's file dialog over the prompter.
#include "platform/cls_dialogo_archivo.h"

#include "platform/prompter.h"

void ClsDialogoArchivo::MuestraAbrir() {
  NombreArchivo = Prompt().EligeArchivo(Titulo, Filtro, OpcionApertura);
}
