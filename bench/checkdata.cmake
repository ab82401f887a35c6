# Check data: importing a large CSV file against reading it and inserting its rows bare.
add_executable(checkdata_bench ${CMAKE_CURRENT_LIST_DIR}/checkdata_bench.cpp)
target_link_libraries(checkdata_bench PRIVATE quillmere_checkdata benchmark::benchmark)
