# SPDX-License-Identifier: GPL-3.0-or-later
# CSV document: load throughput and peak memory on a generated 100 MB file.
add_executable(bench_csv_load ${CMAKE_CURRENT_LIST_DIR}/csv_load.cpp)
target_link_libraries(bench_csv_load PRIVATE quillmere_text benchmark::benchmark)
