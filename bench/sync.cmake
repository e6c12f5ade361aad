# Reception of a master-table package against raw SQLite inserts (bench_sync.cpp).
pdv_bench(sync LIBS pdv_sync)
