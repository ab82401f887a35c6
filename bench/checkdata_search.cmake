# SPDX-License-Identifier: GPL-3.0-or-later
# Check data: one keystroke of the search over many check records, beside a plain SQLite scan that
# evaluates the same LIKE conditions over the same rows.
add_executable(bench_checkdata_search ${CMAKE_CURRENT_LIST_DIR}/checkdata_search_bench.cpp)
target_link_libraries(bench_checkdata_search PRIVATE quillmere_checkdata benchmark::benchmark)
