# SPDX-License-Identifier: GPL-3.0-or-later
# A run of checks on the shipped blank-stock template to PDF, against plain QPainter calls
# painting the same texts and lines into a QPdfWriter.
add_executable(bench_check_run ${CMAKE_CURRENT_LIST_DIR}/check_run_bench.cpp)
target_link_libraries(bench_check_run PRIVATE quillmere_report quillmere_text benchmark::benchmark Qt6::Gui)
target_compile_definitions(bench_check_run PRIVATE QUILLMERE_TEMPLATE_DIR="${CMAKE_SOURCE_DIR}/data/templates")
