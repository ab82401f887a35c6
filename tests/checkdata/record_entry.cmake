# SPDX-License-Identifier: GPL-3.0-or-later
# What the check record dialog reads from its boxes, and the dialog itself on the way to a check.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(checkdata_record_entry_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/record_entry_test.cpp
  LIBS quillmere_checkdata_ui Qt6::Test)
