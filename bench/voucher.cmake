pdv_bench(voucher LIBS pdv_sales pdv_voucher pdv_data pdv_platform)
