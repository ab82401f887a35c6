# SPDX-License-Identifier: GPL-3.0-or-later
# Templates made to hurt: the time and peak memory of laying out (with the error marks) templates
# whose expressions are far past the bounds, and of a zip bomb offered to a restore.
add_executable(bench_hostile_template ${CMAKE_CURRENT_LIST_DIR}/hostile_template_bench.cpp)
target_link_libraries(bench_hostile_template PRIVATE quillmere_report quillmere_platform benchmark::benchmark Qt6::Gui
  PkgConfig::LIBZIP)
