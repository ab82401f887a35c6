# SPDX-License-Identifier: GPL-3.0-or-later
# Backup and restore of a data folder with many check records, and the start-up password hash.
add_executable(backup_bench ${CMAKE_CURRENT_LIST_DIR}/backup_bench.cpp)
target_link_libraries(backup_bench PRIVATE quillmere_app benchmark::benchmark)
