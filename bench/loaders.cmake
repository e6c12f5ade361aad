pdv_bench(carga LIBS pdv_loaders pdv_sales pdv_voucher pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
pdv_bench(picker LIBS pdv_loaders pdv_sales pdv_voucher pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
