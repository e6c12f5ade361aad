# Installs the build into a scratch prefix and checks that every program is
# there, side by side, and answers --help with its usage on standard output
# and exit status 0.
#
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -DPROGRAMAS="a;b" -P instalacion.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE r OUTPUT_QUIET)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "cmake --install falló (${r})")
endif()
foreach(programa IN LISTS PROGRAMAS)
  set(ruta ${PREFIX}/bin/${programa})
  if(NOT EXISTS ${ruta})
    message(FATAL_ERROR "${programa} no quedó instalado en ${PREFIX}/bin")
  endif()
  execute_process(COMMAND ${ruta} --help RESULT_VARIABLE r OUTPUT_VARIABLE salida
                  ERROR_VARIABLE error)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${programa} --help terminó con ${r}: ${error}")
  endif()
  if(NOT salida MATCHES "^[Uu]so: ${programa}")
    message(FATAL_ERROR "${programa} --help no dio su uso en la salida estándar: '${salida}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
