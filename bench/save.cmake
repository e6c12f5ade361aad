# The voucher save against raw SQLite inserts of the same rows, and a whole
# sale on the sales screen (bench_save.cpp).
pdv_bench(save LIBS pdv_sales pdv_payment pdv_save pdv_stock pdv_lookup pdv_voucher pdv_session pdv_data pdv_platform SQLite::SQLite3)
target_sources(bench_save PRIVATE ${PROJECT_SOURCE_DIR}/tests/save/venta_prueba.cpp)
