# SPDX-License-Identifier: GPL-3.0-or-later
# The report core: definition, expressions, layout, painter, PDF and printing.
quillmere_add_test(report_core_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_support.h
    ${CMAKE_CURRENT_LIST_DIR}/report_definition_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_expression_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_painter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_fit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_rules_test.cpp
  LIBS quillmere_report)

# Printing on a printer: QtPrintSupport, and so QtWidgets, in a program of its own.
quillmere_add_test(report_printer_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_support.h
    ${CMAKE_CURRENT_LIST_DIR}/report_output_test.cpp
  LIBS quillmere_report_printer)

# Print rows read from a CSV file a block at a time.
quillmere_add_test(report_csv_rows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/csv_rows_test.cpp
  LIBS quillmere_report)
