# SPDX-License-Identifier: GPL-3.0-or-later
# Report designer: loading a definition into the design area, and one edit step (a key nudge with
# its undo command and the scene following it) on templates of growing size.
add_executable(bench_designer ${CMAKE_CURRENT_LIST_DIR}/designer_bench.cpp)
target_link_libraries(bench_designer PRIVATE quillmere_designer benchmark::benchmark Qt6::Widgets)
