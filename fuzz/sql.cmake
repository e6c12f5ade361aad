# The SQL Server dialect pass and the batch splitter of the embedded engine.
pdv_fuzz(sql LIBS pdv_data)
# The same texts run as batches on a database built from the schema.
pdv_fuzz(sql_motor LIBS pdv_data CORPUS sql)
