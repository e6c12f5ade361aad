# Helpers shared by the folder CMakeLists.

# pdv_library(<name> SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
# A static library of one source folder; its headers are reached as
# "<folder>/<file>.h" from the project root.
function(pdv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE pdv_warnings ${A_PRIVATE_LIBS})
endfunction()

# pdv_test(<folder> LIBS ...), called from tests/<folder>/CMakeLists.txt.
# One GoogleTest program per folder: every .cpp of that test folder goes in.
# Tests run headless (offscreen Qt platform).
function(pdv_test folder)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A sub-folder with a CMakeLists.txt of its own is a test program of its own.
  file(GLOB_RECURSE propios CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(propio IN LISTS propios)
    get_filename_component(sub ${propio} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE pdv_warnings ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    PDV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PDV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PDV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()
