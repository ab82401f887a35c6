# SPDX-License-Identifier: GPL-3.0-or-later
# Print rows: blank and data rebuilds of the `check` table, and reading it for the report.
add_executable(printing_bench ${CMAKE_CURRENT_LIST_DIR}/printing_bench.cpp)
target_link_libraries(printing_bench PRIVATE quillmere_printing benchmark::benchmark PkgConfig::SQLCIPHER)
