# Report engine input: record-selection formulas, report definitions and the
# rich-text fragments of print rows (print/).
pdv_fuzz(reporte LIBS pdv_print)
