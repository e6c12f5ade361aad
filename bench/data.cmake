# The data layer's embedded engine against raw SQLite (bench_data.cpp).
pdv_bench(data LIBS pdv_data)
