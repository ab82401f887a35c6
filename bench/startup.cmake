# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up: the program's own main window against a bare Qt Widgets window, whole processes.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark Qt6::Widgets)
target_compile_definitions(bench_startup PRIVATE QUILLMERE_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(bench_startup quillmere quillmere-cli)
