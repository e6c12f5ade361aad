// The window icons the program carries among its own pictures, by name:
// "ICONPELVARO", the program's icon (a cash register on green), drawn in
// the source so that no picture file has to travel with the program.
#pragma once

#include <QIcon>
#include <string>

namespace icono_programa {

// The icon named `nombre`; a null icon when the program carries none so named.
QIcon Icono(const std::string& nombre);

// The icon a form's Icono() names: "recurso:NOMBRE" for a carried icon,
// else a picture file's path; a null icon for "" or a file that is no picture.
QIcon DeFormulario(const std::string& icono);

}  // namespace icono_programa
