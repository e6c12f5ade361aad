# Start-up of the terminal program to a ready sales screen (bench_inicio.cpp).
if(TARGET pdv)
  pdv_bench(inicio LIBS pdv_session pdv_data pdv_platform SQLite::SQLite3)
  add_dependencies(bench_inicio pdv)
endif()
