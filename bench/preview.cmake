# SPDX-License-Identifier: GPL-3.0-or-later
# Print preview: time to the first page on show and peak memory for short and long runs of blank
# checks, side by side.
add_executable(bench_preview ${CMAKE_CURRENT_LIST_DIR}/preview_bench.cpp)
target_link_libraries(bench_preview PRIVATE quillmere_printing_ui benchmark::benchmark Qt6::Widgets)
target_compile_definitions(bench_preview PRIVATE QUILLMERE_TEMPLATE_SOURCES="${CMAKE_SOURCE_DIR}/data/templates")
