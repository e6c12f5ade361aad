// Qt's painting and fonts need a GUI application object. The program makes
// its own QApplication before it prints; a test or a tool that prints
// without one gets a QGuiApplication made here once, on the offscreen
// platform when no display is set, kept for the rest of the process.
#pragma once

void AseguraAplicacionGrafica();
