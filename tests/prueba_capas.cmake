# Checks the layering check itself: small source trees, one per case, each
# with one include, link or skipped failure, are checked with
# cmake/capas.cmake; a tree that breaks the rule must fail and one that keeps
# it must pass.
#
#   cmake -DCAPAS=<cmake/capas.cmake> -DTRABAJO=<scratch folder> -P prueba_capas.cmake

set(orden "platform;data;session;voucher;stock;fiscal;print;save;payment;sales;suite;app")

# A stand-in for the folder of the QtWidgets headers.
set(cabeceras "${TRABAJO}/QtWidgets")
file(REMOVE_RECURSE "${cabeceras}")
foreach(cabecera QWidget QApplication QFileIconProvider qwidget.h)
  file(WRITE "${cabeceras}/${cabecera}" "")
endforeach()

# caso(<name> <expected: falla|pasa> <file> <content>)
set(errores "")
function(caso nombre esperado archivo contenido)
  set(raiz "${TRABAJO}/${nombre}")
  file(REMOVE_RECURSE "${raiz}")
  foreach(carpeta IN LISTS orden)
    file(MAKE_DIRECTORY "${raiz}/${carpeta}")
  endforeach()
  file(WRITE "${raiz}/platform/CMakeLists.txt" "pdv_library(pdv_platform SOURCES a.cpp)\n")
  file(WRITE "${raiz}/sales/CMakeLists.txt" "pdv_library(pdv_sales SOURCES a.cpp)\n")
  file(WRITE "${raiz}/stock/CMakeLists.txt" "pdv_library(pdv_stock SOURCES a.cpp)\n")
  file(MAKE_DIRECTORY "${raiz}/platform/qt")
  file(WRITE "${raiz}/platform/qt/CMakeLists.txt"
       "pdv_library(pdv_qtui SOURCES a.cpp\n  PUBLIC_LIBS pdv_platform Qt6::Widgets)\n")
  file(WRITE "${raiz}/${archivo}" "${contenido}")
  string(REPLACE ";" "," lista "${orden}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DRAIZ=${raiz} -DORDEN=${lista}
                          -DCABECERAS_WIDGETS=${cabeceras} -P ${CAPAS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
  if(esperado STREQUAL "falla" AND rc EQUAL 0)
    set(errores "${errores}\n${nombre}: debía fallar y pasó")
  elseif(esperado STREQUAL "pasa" AND NOT rc EQUAL 0)
    set(errores "${errores}\n${nombre}: debía pasar y falló:\n${salida}")
  endif()
  set(errores "${errores}" PARENT_SCOPE)
endfunction()

caso(hacia_arriba falla voucher/a.cpp "#include \"sales/grillas.h\"\n")
caso(de_lado falla stock/a.h "#include <string>\n#include \"fiscal/impresor.h\"\n")
caso(subcarpeta_hacia_arriba falla fiscal/afip/wsaa.cpp "#include \"save/grabacion.h\"\n")
caso(formularios_en_voucher falla voucher/a.cpp "#include \"platform/forms/grilla.h\"\n")
caso(avisos_en_save falla save/a.cpp "  #  include \"platform/avisos/dll_display.h\"\n")
caso(qt_en_stock falla stock/a.cpp "#include <QWidget>\n")
caso(carpeta_de_pruebas falla data/a.cpp "#include \"tests/support/base_prueba.h\"\n")
caso(biblioteca_de_arriba falla stock/b.cmake "target_link_libraries(x PRIVATE pdv_sales)\n")
caso(hacia_abajo pasa fiscal/afip/wsaa.cpp
     "#include \"stock/movimientos.h\"\n#include \"fiscal/a.h\"\n#include \"platform/fecha.h\"\n")
caso(pantallas_arriba pasa sales/a.cpp "#include \"platform/forms/grilla.h\"\n#include <QImage>\n")
caso(biblioteca_de_abajo pasa sales/CMakeLists.txt
     "pdv_library(pdv_sales SOURCES a.cpp PUBLIC_LIBS pdv_stock pdv_platform)\n")
caso(comentario pasa voucher/a.cpp "// see sales/x.h\n#include \"voucher/b.h\"\n")

# Qt Widgets only in the renderer, the programs and the suite.
caso(widgets_en_pantallas falla sales/a.cpp "#include <QWidget>\n")
caso(widgets_en_el_motor_de_formularios falla platform/forms/a.cpp "#include <QApplication>\n")
caso(widgets_en_minusculas falla payment/a.h "#include <qwidget.h>\n")
caso(modulo_widgets falla print/a.cpp "#include <QtWidgets/QWidget>\n")
caso(enlace_widgets falla print/b.cmake "target_link_libraries(x PRIVATE Qt6::Widgets)\n")
caso(enlace_al_renderizador falla sales/CMakeLists.txt
     "pdv_library(pdv_sales SOURCES a.cpp PUBLIC_LIBS pdv_qtui pdv_platform)\n")
caso(widgets_en_el_renderizador pasa platform/qt/a.cpp "#include <QWidget>\n#include <QApplication>\n")
caso(widgets_en_el_programa pasa app/pdv/main.cpp "#include <QApplication>\n")
caso(programa_con_renderizador pasa app/CMakeLists.txt
     "add_executable(pdv main.cpp)\ntarget_link_libraries(pdv PRIVATE pdv_qtui Qt6::Widgets)\n")
caso(widgets_en_la_suite pasa suite/a.cpp "#include <QFileIconProvider>\n")
caso(qt_sin_widgets_en_pantallas pasa sales/a.cpp "#include <QImage>\n#include <QPrinter>\n")

# Skipped failures in the folders that store, print, send or number.
caso(salto_sin_motivo falla save/a.cpp "void f() {\n  Pasos p = Pasos::SaltandoFallos(\"F\");\n}\n")
caso(salto_con_motivo_encima pasa fiscal/a.cpp
     "void f() {\n  // A label only.\n  Pasos p = Pasos::SaltandoFallos(\"F\");\n}\n")
caso(salto_con_motivo_en_linea pasa payment/a.cpp
     "void f() {\n  Pasos::SaltandoFallos(\"F\")([&] { g(); });  // Focus only.\n}\n")
caso(salto_sin_motivo_en_pago falla payment/b/a.h
     "inline void f() {\n  int x = 0;\n  Pasos::SaltandoFallos(\"F\")([&] { g(x); });\n}\n")
caso(salto_en_pantallas pasa sales/a.cpp "void f() {\n  Pasos p = Pasos::SaltandoFallos(\"F\");\n}\n")
caso(salto_nombrado_en_comentario pasa save/a.cpp "// Pasos::SaltandoFallos(\"F\") is not used here.\n")
caso(catch_vacio falla print/a.cpp "void f() {\n  try {\n    g();\n  } catch (const std::exception&) {\n  }\n}\n")
caso(catch_vacio_en_una_linea falla fiscal/a.cpp "void f() {\n  try { g(); } catch (...) {}\n}\n")
caso(catch_con_motivo pasa print/a.cpp
     "void f() {\n  try {\n    g();\n  } catch (...) {\n    // Nothing was open.\n  }\n}\n")
caso(catch_que_responde pasa save/a.cpp
     "void f() {\n  try {\n    g();\n  } catch (...) {\n    h();\n  }\n}\n")

if(errores)
  message(FATAL_ERROR "La comprobación de capas no hace lo que debe:${errores}")
endif()
