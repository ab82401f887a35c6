# SPDX-License-Identifier: GPL-3.0-or-later
# The printer alignment dialog through its widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(alignment_dialog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/alignment_dialog_test.cpp
  LIBS quillmere_printing_ui Qt6::Test)
