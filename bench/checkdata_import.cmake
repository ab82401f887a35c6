# SPDX-License-Identifier: GPL-3.0-or-later
# Check data: importing a large CSV file against reading it and inserting its rows bare.
add_executable(bench_checkdata_import ${CMAKE_CURRENT_LIST_DIR}/checkdata_import_bench.cpp)
target_link_libraries(bench_checkdata_import PRIVATE quillmere_checkdata benchmark::benchmark)
