# The lenient JSON reader of the articles (articles/json).
pdv_fuzz(json LIBS pdv_articles)
