// Message boxes and input boxes with Qt.
#include "platform/qt/prompter_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

#include "platform/qt/host_qt.h"
#include "platform/qt/traza_esperas.h"

namespace {

struct Boton {
  QMessageBox::StandardButton estandar;
  int respuesta;
  const char* texto;
};

// The buttons of each button set, in their fixed order.
std::vector<Boton> BotonesDe(int botones) {
  const Boton ok{QMessageBox::Ok, msg::OK, "Aceptar"};
  const Boton cancelar{QMessageBox::Cancel, msg::Cancel, "Cancelar"};
  const Boton anular{QMessageBox::Abort, msg::Abort, "&Anular"};
  const Boton reintentar{QMessageBox::Retry, msg::Retry, "&Reintentar"};
  const Boton omitir{QMessageBox::Ignore, msg::Ignore, "&Omitir"};
  const Boton si{QMessageBox::Yes, msg::Yes, "&Sí"};
  const Boton no{QMessageBox::No, msg::No, "&No"};
  switch (botones & 7) {
    case msg::OKCancel:
      return {ok, cancelar};
    case msg::AbortRetryIgnore:
      return {anular, reintentar, omitir};
    case msg::YesNoCancel:
      return {si, no, cancelar};
    case msg::YesNo:
      return {si, no};
    case msg::RetryCancel:
      return {reintentar, cancelar};
    default:
      return {ok};
  }
}

QMessageBox::Icon IconoDe(int botones) {
  switch (botones & 0x70) {
    case msg::Critical:
      return QMessageBox::Critical;
    case msg::Question:
      return QMessageBox::Question;
    case msg::Exclamation:
      return QMessageBox::Warning;
    case msg::Information:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The system's texts break lines with CR LF, LF or a lone CR; Qt shows only
// LF as a break, so each of the three becomes one LF.
QString ConSaltos(const std::string& texto) {
  std::string t;
  t.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\r') {
      t += texto[i];
      continue;
    }
    t += '\n';
    if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
  }
  return QString::fromStdString(t);
}

// The window that had the keyboard before a box (any question of this
// interface: a message, a text, a file or a folder) gets it back, on the
// widget that had the focus: without a window manager the keyboard is left to
// nobody once the box closes, and a code scanned right then would be lost.
class DevuelveTeclado {
 public:
  DevuelveTeclado() : ventana_(QApplication::activeWindow()), foco_(QApplication::focusWidget()) {}
  ~DevuelveTeclado() {
    if (!ventana_ || !ventana_->isVisible() || QApplication::activeModalWidget()) return;
    ventana_->activateWindow();
    if (foco_ && foco_->window() == ventana_) foco_->setFocus(Qt::OtherFocusReason);
  }
  DevuelveTeclado(const DevuelveTeclado&) = delete;
  DevuelveTeclado& operator=(const DevuelveTeclado&) = delete;

 private:
  QPointer<QWidget> ventana_;
  QPointer<QWidget> foco_;
};

}  // namespace

int PrompterQt::MsgBox(const std::string& texto, int botones, const std::string& titulo) {
  const DevuelveTeclado teclado;
  QMessageBox caja;
  caja.setWindowTitle(QString::fromStdString(titulo.empty() ? titulo_ : titulo));
  caja.setText(ConSaltos(texto));
  caja.setIcon(IconoDe(botones));
  std::vector<Boton> lista = BotonesDe(botones);
  std::vector<QAbstractButton*> creados;
  for (const Boton& b : lista) {
    QPushButton* p = caja.addButton(b.estandar);
    p->setText(QString::fromUtf8(b.texto));
    p->setObjectName(QString::number(b.respuesta));
    creados.push_back(p);
    if (b.respuesta == msg::Cancel || lista.size() == 1) caja.setEscapeButton(p);
  }
  size_t porDefecto = static_cast<size_t>((botones >> 8) & 3);
  if (porDefecto < creados.size()) {
    caja.setDefaultButton(static_cast<QPushButton*>(creados[porDefecto]));
  }
  AnotaEsperaVentana("msgbox " + caja.windowTitle().toStdString() + "|" + texto);
  caja.exec();
  QAbstractButton* pulsado = caja.clickedButton();
  for (size_t i = 0; i < creados.size(); ++i) {
    if (creados[i] == pulsado) return lista[i].respuesta;
  }
  // Closed without a click: the answer that changes nothing. "Sí" here would
  // retry or go on with what the question guarded (a lost connection's
  // question would come back without end).
  for (int neutra : {msg::Cancel, msg::No}) {
    for (const Boton& b : lista) {
      if (b.respuesta == neutra) return neutra;
    }
  }
  return lista.front().respuesta;
}

std::string PrompterQt::InputBox(const std::string& prompt, const std::string& titulo,
                                 const std::string& defecto, bool* cancelado) {
  const DevuelveTeclado teclado;
  QInputDialog dialogo;
  dialogo.setWindowTitle(QString::fromStdString(titulo.empty() ? titulo_ : titulo));
  dialogo.setLabelText(ConSaltos(prompt));
  dialogo.setTextValue(QString::fromStdString(defecto));
  dialogo.setOkButtonText("Aceptar");
  dialogo.setCancelButtonText("Cancelar");
  AnotaEsperaVentana("inputbox " + dialogo.windowTitle().toStdString());
  bool aceptado = dialogo.exec() == QDialog::Accepted;
  if (cancelado) *cancelado = !aceptado;
  return aceptado ? dialogo.textValue().toStdString() : std::string{};
}

std::string PrompterQt::EligeArchivo(const std::string& titulo, const std::string& filtro,
                                     bool abrir) {
  const DevuelveTeclado teclado;
  // "Description|*.a;*.b|Other|*.c" becomes "Description (*.a *.b);;Other (*.c)".
  const QStringList partes = QString::fromStdString(filtro).split('|');
  QStringList filtros;
  for (int i = 0; i + 1 < partes.size(); i += 2) {
    // Patterns match without regard to case, as on the shops' systems.
    QStringList patrones;
    for (const QString& p : partes[i + 1].split(';', Qt::SkipEmptyParts))
      patrones << p.trimmed() << p.trimmed().toLower() << p.trimmed().toUpper();
    patrones.removeDuplicates();
    filtros << partes[i] + " (" + patrones.join(' ') + ")";
  }
  QFileDialog dialogo(nullptr, QString::fromStdString(titulo.empty() ? titulo_ : titulo));
  dialogo.setNameFilters(filtros);
  dialogo.setAcceptMode(abrir ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialogo.setFileMode(abrir ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().front().toStdString();
}

std::string PrompterQt::EligeCarpeta(const std::string& titulo) {
  const DevuelveTeclado teclado;
  // The title stands above the folders, as the system's chooser showed it.
  QFileDialog dialogo(nullptr, QString::fromStdString(titulo.empty() ? titulo_ : titulo));
  dialogo.setLabelText(QFileDialog::LookIn, QString::fromStdString(titulo));
  dialogo.setFileMode(QFileDialog::Directory);
  dialogo.setOption(QFileDialog::ShowDirsOnly, true);
  dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().front().toStdString();
}

void InstalaInterfazQt(const std::string& tituloPrograma) {
  static PrompterQt prompter(tituloPrograma);
  static HostQt host;
  SetPrompter(&prompter);
}
