# The SQL Server dialect pass and the batch splitter of the embedded engine.
pdv_fuzz(sql LIBS pdv_data)
