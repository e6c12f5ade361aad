pdv_bench(sales LIBS pdv_sales pdv_voucher pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
pdv_bench(lineas LIBS pdv_sales pdv_voucher pdv_lookup pdv_session pdv_data pdv_platform SQLite::SQLite3)
