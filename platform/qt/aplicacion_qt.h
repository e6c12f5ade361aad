// The process's QApplication for code that needs widgets without owning the
// program's main (test programs, tools): created on first use, with the
// offscreen platform when no display is available, and kept for the rest of
// the run. A program that made its own QApplication gets that one.
#pragma once

class QApplication;

QApplication& AplicacionQt();
