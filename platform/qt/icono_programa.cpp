// The program's own window icons; see icono_programa.h.
#include "platform/qt/icono_programa.h"

#include <QPixmap>

namespace icono_programa {

namespace {

// 32 x 32 pixels in the XPM picture format: the colours, then one text per row.
const char* const kIconoPelvaro[] = {"32 32 5 1",
                                     "  c None",
                                     ". c #008000",
                                     "x c #004000",
                                     "o c #FFFFC0",
                                     "# c #FFFFFF",
                                     "                                ",
                                     "                                ",
                                     "   ..........................   ",
                                     "  ............................  ",
                                     "  ............................  ",
                                     "  ............................  ",
                                     "  ....xxxxxxxxxxxxxxxxxxxx....  ",
                                     "  ....xoooooooooooooooooox....  ",
                                     "  ....xooooooooxxoxxoxxoox....  ",
                                     "  ....xooooooooxxoxxoxxoox....  ",
                                     "  ....xooooooooxxoxxoxxoox....  ",
                                     "  ....xoooooooooooooooooox....  ",
                                     "  ....xxxxxxxxxxxxxxxxxxxx....  ",
                                     "  ............................  ",
                                     "  ............................  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  ............................  ",
                                     "  ............................  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  ............................  ",
                                     "  ............................  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  .....#####..#####..#####....  ",
                                     "  ............................  ",
                                     "   ..........................   ",
                                     "                                ",
                                     "                                "};

constexpr const char* kRecurso = "recurso:";

}  // namespace

QIcon Icono(const std::string& nombre) {
  if (nombre != "ICONPELVARO") return {};
  return QIcon(QPixmap(kIconoPelvaro));
}

QIcon DeFormulario(const std::string& icono) {
  if (icono.empty()) return {};
  if (icono.rfind(kRecurso, 0) == 0) return Icono(icono.substr(std::string(kRecurso).size()));
  const QPixmap imagen(QString::fromStdString(icono));
  return imagen.isNull() ? QIcon() : QIcon(imagen);
}

}  // namespace icono_programa
