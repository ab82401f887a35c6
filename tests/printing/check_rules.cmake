# SPDX-License-Identifier: GPL-3.0-or-later
# The check rules over the print rows of a real data folder.
quillmere_add_test(printing_check_rules_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/check_rules_folder_test.cpp ${CMAKE_CURRENT_LIST_DIR}/printing_fixture.h
  LIBS quillmere_printing)
