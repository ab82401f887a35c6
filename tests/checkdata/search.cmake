# Finding check records by a piece of text: the matching rule over a small data folder, and the
# search dialog through its widgets.
quillmere_add_test(checkdata_search_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/search_test.cpp ${CMAKE_CURRENT_LIST_DIR}/checkdata_fixture.h
  LIBS quillmere_checkdata)
