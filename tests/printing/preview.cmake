# SPDX-License-Identifier: GPL-3.0-or-later
# The print preview page: paging, zoom, printing and export through its widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(preview_page_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_page_test.cpp ${CMAKE_CURRENT_LIST_DIR}/printing_fixture.h
  LIBS quillmere_printing_ui Qt6::Test)
