# SPDX-License-Identifier: GPL-3.0-or-later
# The check records: page logic without a window, and the page and its dialog through their widgets.
quillmere_add_test(check_records_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/check_records_test.cpp
  LIBS quillmere_checkdata)
quillmere_add_test(data_page_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/data_page_test.cpp
  LIBS quillmere_checkdata_ui)
