pdv_bench(lookup LIBS pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
pdv_bench(saldos LIBS pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
