# SPDX-License-Identifier: GPL-3.0-or-later
# The payee and memo lists: their tables, the list and editor dialogs, and the pick.
find_package(Qt6 REQUIRED COMPONENTS Test)
quillmere_add_test(checkdata_pick_list_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pick_list_test.cpp ${CMAKE_CURRENT_LIST_DIR}/checkdata_fixture.h
  LIBS quillmere_checkdata_ui Qt6::Test)
