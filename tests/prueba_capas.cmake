# Checks the layering check itself: small source trees, one per case, each
# with one include or link, are checked with cmake/capas.cmake; a tree that
# breaks the rule must fail and one that keeps it must pass.
#
#   cmake -DCAPAS=<cmake/capas.cmake> -DTRABAJO=<scratch folder> -P prueba_capas.cmake

set(orden "platform;data;session;voucher;stock;fiscal;save;sales;app")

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
  file(WRITE "${raiz}/${archivo}" "${contenido}")
  string(REPLACE ";" "," lista "${orden}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DRAIZ=${raiz} -DORDEN=${lista} -P ${CAPAS}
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
caso(pantallas_arriba pasa sales/a.cpp "#include \"platform/forms/grilla.h\"\n#include <QWidget>\n")
caso(biblioteca_de_abajo pasa sales/CMakeLists.txt
     "pdv_library(pdv_sales SOURCES a.cpp PUBLIC_LIBS pdv_stock pdv_platform)\n")
caso(comentario pasa voucher/a.cpp "// see sales/x.h\n#include \"voucher/b.h\"\n")

if(errores)
  message(FATAL_ERROR "La comprobación de capas no hace lo que debe:${errores}")
endif()
