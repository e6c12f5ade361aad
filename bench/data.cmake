# The data layer's embedded engine against raw SQLite (bench_data.cpp).
pdv_bench(data LIBS pdv_data)
# The update of a shop's old file that kept its balances as table rows
# (bench_actualizacion.cpp).
pdv_bench(actualizacion LIBS pdv_data SQLite::SQLite3)
