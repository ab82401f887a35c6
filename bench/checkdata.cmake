# SPDX-License-Identifier: GPL-3.0-or-later
# The check data page's list and its bulk commands over many records.
add_executable(checkdata_bench ${CMAKE_CURRENT_LIST_DIR}/checkdata_bench.cpp)
target_link_libraries(checkdata_bench PRIVATE quillmere_checkdata benchmark::benchmark)
