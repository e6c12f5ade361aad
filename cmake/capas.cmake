# The layering rule, checked on the source tree:
#
#   cmake -DRAIZ=<source root> -DORDEN="platform;data;..." -P cmake/capas.cmake
#
# ORDEN lists the source folders lowest first (the build's PDV_FOLDERS),
# separated by ";" or ",". A
# folder may use only itself and the folders before it: an #include "x/..."
# or a link to a library pdv_* declared in folder x, where x comes later in
# the order, is an include pointing up or sideways and fails the check. A
# subfolder belongs to its top folder (data/odbc is data). The folders that
# know no screens (data, voucher, stock, save) may not include the form
# runtime, the notices on it or the Qt renderer (platform/forms,
# platform/avisos, platform/qt) nor Qt's headers. Sources may not include
# the test, benchmark or fuzz folders. Folders outside the order (schema,
# tests, bench, fuzz, cmake, docs) are not checked.
#
# Qt Widgets (a header of the QtWidgets module, a link to Qt::Widgets or to
# one of our libraries that links it) appear only in the folders
# docs/ARCHITECTURE.md names for them: platform/qt (the renderer), app (the
# programs) and suite (its file helpers draw the desktop's file icons).
# CABECERAS_WIDGETS names the folder of the QtWidgets headers, whose file
# names are the headers told apart; without it a short list of the common
# ones stands in.
#
# In the folders where a failure changes what is stored, printed, sent or
# numbered (save, fiscal, print, payment), a step skipped without a word
# must say why: a line that makes Pasos::SaltandoFallos carries a comment,
# on itself or on the line above, and a catch block that swallows an error
# holds a comment, not just blanks.
#
# Every breach is listed with its file and the include or library; the
# script fails when there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT RAIZ OR NOT ORDEN)
  message(FATAL_ERROR "uso: cmake -DRAIZ=<carpeta> -DORDEN=<carpetas> -P capas.cmake")
endif()
string(REPLACE "," ";" ORDEN "${ORDEN}")  # the order may come separated by commas

set(sin_pantallas data voucher stock save)
# Path prefixes (from the source root) where Qt Widgets may appear.
set(con_widgets platform/qt/ app/ suite/)
set(fuera tests bench fuzz)

set(rango 0)
foreach(carpeta IN LISTS ORDEN)
  set(rango_${carpeta} ${rango})
  math(EXPR rango "${rango} + 1")
endforeach()

# Which folder declares each pdv_* library (pdv_library or add_library).
set(bibliotecas "")
foreach(carpeta IN LISTS ORDEN)
  file(GLOB_RECURSE listas "${RAIZ}/${carpeta}/CMakeLists.txt" "${RAIZ}/${carpeta}/*.cmake")
  foreach(lista IN LISTS listas)
    file(STRINGS "${lista}" lineas REGEX "(pdv_library|add_library)[ \t]*\\([ \t]*pdv_[A-Za-z0-9_]+")
    foreach(linea IN LISTS lineas)
      string(REGEX MATCH "\\([ \t]*(pdv_[A-Za-z0-9_]+)" _ "${linea}")
      set(carpeta_de_${CMAKE_MATCH_1} ${carpeta})
      list(APPEND bibliotecas ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
endforeach()

set(faltas "")

# The QtWidgets headers.
if(CABECERAS_WIDGETS AND IS_DIRECTORY "${CABECERAS_WIDGETS}")
  file(GLOB cabeceras_widgets RELATIVE "${CABECERAS_WIDGETS}" "${CABECERAS_WIDGETS}/*")
else()
  set(cabeceras_widgets QApplication QWidget QDialog QMainWindow QMessageBox QFileDialog
                        QFileIconProvider QLabel QLineEdit QPushButton QTableWidget QMenu)
endif()

function(admite_widgets ruta resultado)
  set(si FALSE)
  foreach(prefijo IN LISTS con_widgets)
    string(FIND "${ruta}" "${prefijo}" donde)
    if(donde EQUAL 0)
      set(si TRUE)
    endif()
  endforeach()
  set(${resultado} ${si} PARENT_SCOPE)
endfunction()

# Includes of the sources.
foreach(carpeta IN LISTS ORDEN)
  if(NOT IS_DIRECTORY "${RAIZ}/${carpeta}")
    continue()
  endif()
  file(GLOB_RECURSE fuentes RELATIVE "${RAIZ}"
       "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.hpp" "${RAIZ}/${carpeta}/*.cpp"
       "${RAIZ}/${carpeta}/*.cc" "${RAIZ}/${carpeta}/*.c")
  foreach(fuente IN LISTS fuentes)
    file(STRINGS "${RAIZ}/${fuente}" lineas REGEX "^[ \t]*#[ \t]*include")
    foreach(linea IN LISTS lineas)
      if(NOT linea MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(delimitador "${CMAKE_MATCH_1}")
      set(incluido "${CMAKE_MATCH_2}")
      if(delimitador STREQUAL "<")
        if(carpeta IN_LIST sin_pantallas AND incluido MATCHES "^Q[A-Za-z]")
          list(APPEND faltas "${fuente}: ${carpeta}/ no muestra pantallas: incluye <${incluido}>")
        elseif(incluido MATCHES "^QtWidgets(/|$)" OR incluido IN_LIST cabeceras_widgets)
          admite_widgets("${fuente}" admitido)
          if(NOT admitido)
            list(APPEND faltas "${fuente}: Qt Widgets fuera de sus carpetas: incluye <${incluido}>")
          endif()
        endif()
        continue()
      endif()
      if(NOT incluido MATCHES "^([^/]+)/")
        continue()  # a header beside the source
      endif()
      set(destino "${CMAKE_MATCH_1}")
      if(destino IN_LIST fuera)
        list(APPEND faltas "${fuente}: incluye ${incluido}, de una carpeta de pruebas")
      elseif(DEFINED rango_${destino} AND rango_${destino} GREATER rango_${carpeta})
        list(APPEND faltas
             "${fuente}: incluye ${incluido}: ${destino}/ está por encima de ${carpeta}/")
      elseif(carpeta IN_LIST sin_pantallas
             AND incluido MATCHES "^platform/(forms|avisos|qt)/")
        list(APPEND faltas "${fuente}: ${carpeta}/ no muestra pantallas: incluye ${incluido}")
      endif()
    endforeach()
  endforeach()
endforeach()

# Our libraries that link Qt Widgets (in the call that declares or links them).
set(bibliotecas_widgets "")
foreach(carpeta IN LISTS ORDEN)
  file(GLOB_RECURSE listas "${RAIZ}/${carpeta}/CMakeLists.txt" "${RAIZ}/${carpeta}/*.cmake")
  foreach(lista IN LISTS listas)
    file(READ "${lista}" texto)
    string(REGEX REPLACE "#[^\n]*" "" texto "${texto}")
    string(REGEX MATCHALL "(pdv_library|add_library|target_link_libraries)[ \t\r\n]*\\([^)]*\\)"
           llamadas "${texto}")
    foreach(llamada IN LISTS llamadas)
      if(llamada MATCHES "Qt[0-9]*::Widgets"
         AND llamada MATCHES "\\([ \t\r\n]*(pdv_[A-Za-z0-9_]+)")
        list(APPEND bibliotecas_widgets ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
endforeach()

# Libraries linked by each folder's build files.
foreach(carpeta IN LISTS ORDEN)
  file(GLOB_RECURSE listas RELATIVE "${RAIZ}"
       "${RAIZ}/${carpeta}/CMakeLists.txt" "${RAIZ}/${carpeta}/*.cmake")
  foreach(lista IN LISTS listas)
    admite_widgets("${lista}" admitido)
    file(STRINGS "${RAIZ}/${lista}" lineas REGEX "pdv_|Qt[0-9]*::Widgets")
    foreach(linea IN LISTS lineas)
      string(REGEX REPLACE "#.*" "" linea "${linea}")
      if(NOT admitido AND linea MATCHES "Qt[0-9]*::Widgets")
        list(APPEND faltas "${lista}: Qt Widgets fuera de sus carpetas: enlaza ${CMAKE_MATCH_0}")
      endif()
      string(REGEX MATCHALL "pdv_[A-Za-z0-9_]+" nombres "${linea}")
      foreach(nombre IN LISTS nombres)
        if(NOT nombre IN_LIST bibliotecas)
          continue()
        endif()
        if(NOT admitido AND nombre IN_LIST bibliotecas_widgets
           AND NOT carpeta_de_${nombre} STREQUAL carpeta)
          list(APPEND faltas "${lista}: Qt Widgets fuera de sus carpetas: enlaza ${nombre}")
        endif()
        set(destino ${carpeta_de_${nombre}})
        if(rango_${destino} GREATER rango_${carpeta})
          list(APPEND faltas
               "${lista}: usa ${nombre}: ${destino}/ está por encima de ${carpeta}/")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# Silent skips that do not say why.
set(sin_silencios save fiscal print payment)
foreach(carpeta IN LISTS sin_silencios)
  if(NOT carpeta IN_LIST ORDEN OR NOT IS_DIRECTORY "${RAIZ}/${carpeta}")
    continue()
  endif()
  file(GLOB_RECURSE fuentes RELATIVE "${RAIZ}" "${RAIZ}/${carpeta}/*.h" "${RAIZ}/${carpeta}/*.cpp")
  foreach(fuente IN LISTS fuentes)
    file(READ "${RAIZ}/${fuente}" texto)
    if(NOT texto MATCHES "SaltandoFallos|catch")
      continue()
    endif()
    # List separators and brackets would cut the matches below.
    string(REPLACE ";" "," texto "${texto}")
    string(REPLACE "[" "(" texto "${texto}")
    string(REPLACE "]" ")" texto "${texto}")
    string(REGEX MATCHALL "\n[^\n]*\n[ \t]*([^/ \t\n][^\n]*)?Pasos::SaltandoFallos[(][^\n]*"
           saltos "\n${texto}")
    foreach(salto IN LISTS saltos)
      if(NOT salto MATCHES "//")
        string(REGEX REPLACE ".*\n[ \t]*" "" linea "${salto}")
        list(APPEND faltas "${fuente}: salta fallos sin decir por qué: ${linea}")
      endif()
    endforeach()
    string(REGEX MATCHALL "catch[ \t]*[(][^)]*[)][ \t\r\n]*{[ \t\r\n]*}" vacios "${texto}")
    foreach(vacio IN LISTS vacios)
      string(REGEX REPLACE "[ \t\r\n]+" " " vacio "${vacio}")
      list(APPEND faltas "${fuente}: calla un error sin decir por qué: ${vacio}")
    endforeach()
  endforeach()
endforeach()

list(LENGTH faltas cuantas)
if(cuantas GREATER 0)
  list(JOIN faltas "\n" texto)
  message(FATAL_ERROR "Dependencias fuera de orden o fallos callados (${cuantas}):\n${texto}\n"
                      "Orden, de abajo hacia arriba: ${ORDEN}")
endif()
