# SPDX-License-Identifier: GPL-3.0-or-later
# Reading a CSV file into staging lines and importing them as check records; no window.
quillmere_add_test(checkdata_import_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_check_data_test.cpp ${CMAKE_CURRENT_LIST_DIR}/import_mapping_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/import_fixture.h
  LIBS quillmere_checkdata)

# The import wizard through its widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(checkdata_import_wizard_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_wizard_test.cpp ${CMAKE_CURRENT_LIST_DIR}/import_fixture.h
  LIBS quillmere_checkdata_ui Qt6::Test)
