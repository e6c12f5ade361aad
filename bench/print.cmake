pdv_bench(print LIBS pdv_print pdv_voucher pdv_lookup pdv_session pdv_data pdv_platform)
