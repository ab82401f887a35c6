# SPDX-License-Identifier: GPL-3.0-or-later
# Report core: layout and PDF export of a run of checks against painting the same primitives
# straight onto a PDF writer, and peak memory for runs of different lengths, with and without
# reading the rows (a CSV file, the `check` table).
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
target_link_libraries(bench_report PRIVATE quillmere_report quillmere_printing benchmark::benchmark Qt6::Gui)
