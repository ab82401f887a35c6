# SPDX-License-Identifier: GPL-3.0-or-later
# The report definition loader and the expression parser under libFuzzer with address and
# undefined-behaviour checks; the sources they need are compiled in, instrumented.
set(fuzz_report_sources
  ${CMAKE_SOURCE_DIR}/src/report/definition.cpp
  ${CMAKE_SOURCE_DIR}/src/report/expression.cpp
  ${CMAKE_SOURCE_DIR}/src/text/money.cpp
  ${CMAKE_SOURCE_DIR}/src/report/rows.cpp
  ${CMAKE_SOURCE_DIR}/src/report/check_columns.cpp
  ${CMAKE_SOURCE_DIR}/src/store/output_target.cpp
  ${CMAKE_SOURCE_DIR}/src/store/schema.cpp)
foreach(target fuzz_report_definition fuzz_report_expression)
  string(REPLACE "fuzz_" "" source ${target})
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${source}.cpp ${fuzz_report_sources})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui)
endforeach()
