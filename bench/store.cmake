# SPDX-License-Identifier: GPL-3.0-or-later
# Opening a data folder and writing check records through the width-cutting triggers.
add_executable(store_bench ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
target_link_libraries(store_bench PRIVATE quillmere_store benchmark::benchmark)
