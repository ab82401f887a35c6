# SPDX-License-Identifier: GPL-3.0-or-later
# CSV loading under libFuzzer with address and undefined-behaviour checks. The text sources
# are compiled in, instrumented, rather than linking the uninstrumented library.
file(GLOB fuzz_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/text/*.cpp)
add_executable(fuzz_csv_load ${CMAKE_CURRENT_LIST_DIR}/csv_load.cpp ${fuzz_text_sources})
target_compile_options(fuzz_csv_load PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_csv_load PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(fuzz_csv_load PRIVATE Qt6::Core)
