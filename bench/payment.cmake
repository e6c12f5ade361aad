pdv_bench(payment LIBS pdv_payment pdv_voucher pdv_session pdv_data pdv_platform)
