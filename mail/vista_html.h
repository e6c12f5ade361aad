// The preview of an HTML page in the mail form: the page laid out by Qt's
// text document (a plain rich-text engine: no scripts, no remote content)
// and drawn into a picture the form's picture box shows.
#pragma once

#include <string>

// Draws the page of `archivoHtml` into a PNG of `anchoPx` x `altoPx` in the
// temporary folder and returns its path; "" when the page cannot be read.
std::string DibujaHtml(const std::string& archivoHtml, int anchoPx, int altoPx);
