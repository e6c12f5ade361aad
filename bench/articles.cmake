pdv_bench(articles LIBS pdv_articles pdv_session pdv_data pdv_platform SQLite::SQLite3)
