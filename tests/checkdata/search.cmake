# SPDX-License-Identifier: GPL-3.0-or-later
# Finding check records by a piece of text: the matching rule over a small data folder, and the
# search dialog through its widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(checkdata_search_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp ${CMAKE_CURRENT_LIST_DIR}/checkdata_fixture.h
  LIBS quillmere_checkdata)

quillmere_add_test(checkdata_search_dialog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_dialog_test.cpp ${CMAKE_CURRENT_LIST_DIR}/checkdata_fixture.h
  LIBS quillmere_checkdata_ui Qt6::Test)

# The search and the pick lists reached from the check data page and its record dialog.
quillmere_add_test(checkdata_page_search_pick_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_search_pick_test.cpp ${CMAKE_CURRENT_LIST_DIR}/checkdata_fixture.h
  LIBS quillmere_checkdata_ui Qt6::Test)
