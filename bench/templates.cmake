# SPDX-License-Identifier: GPL-3.0-or-later
# Template pages: opening the template list over many templates, a ".ctf" export and import of a
# template carrying a large logo, and opening the designer page on a shipped template.
add_executable(bench_templates ${CMAKE_CURRENT_LIST_DIR}/templates_bench.cpp)
target_link_libraries(bench_templates PRIVATE quillmere_templates_ui benchmark::benchmark Qt6::Widgets)
target_compile_definitions(bench_templates PRIVATE QUILLMERE_TEMPLATE_SOURCES="${CMAKE_SOURCE_DIR}/data/templates")
