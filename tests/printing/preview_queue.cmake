# SPDX-License-Identifier: GPL-3.0-or-later
# Printing from the preview on a printer queue of the test's own print server.
quillmere_add_test(preview_queue_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_queue_test.cpp ${CMAKE_CURRENT_LIST_DIR}/printing_fixture.h
  LIBS quillmere_printing_ui)
