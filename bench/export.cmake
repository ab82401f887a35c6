# SPDX-License-Identifier: GPL-3.0-or-later
# Report exporters over a run of check pages.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_link_libraries(bench_export PRIVATE quillmere_report benchmark::benchmark Qt6::Gui)
