# Settings-file reader and writer (platform/archivo_ini).
pdv_fuzz(ini LIBS pdv_platform)
