# The day's mix on the screens, 1,000 vouchers in a row, with the
# accountant's checks on the file after it (bench_dia.cpp).
pdv_bench(dia LIBS pdv_sales pdv_payment pdv_save pdv_stock pdv_lookup pdv_voucher pdv_session pdv_data pdv_platform pdv_testsupport SQLite::SQLite3)
target_sources(bench_dia PRIVATE ${PROJECT_SOURCE_DIR}/tests/save/venta_prueba.cpp)
