# SPDX-License-Identifier: GPL-3.0-or-later
# Exporters of generated pages and the export-format registry.
file(GLOB export_test_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/export_*_test.cpp ${CMAKE_CURRENT_LIST_DIR}/export_*.h)
quillmere_add_test(report_export_test
  SOURCES ${export_test_sources}
  LIBS quillmere_report PkgConfig::LIBZIP)
