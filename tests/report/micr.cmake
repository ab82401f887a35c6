# SPDX-License-Identifier: GPL-3.0-or-later
# The MICR font and the default check templates.
quillmere_add_test(micr_font_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/micr_font_test.cpp
  LIBS quillmere_report Qt6::Gui)

quillmere_add_test(default_templates_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/default_templates_test.cpp
  LIBS quillmere_report Qt6::Gui)
target_compile_definitions(default_templates_test PRIVATE
  QUILLMERE_TEMPLATE_DIR="${CMAKE_SOURCE_DIR}/data/templates")

quillmere_add_test(check_ink_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/check_ink_test.cpp
  LIBS quillmere_report quillmere_text Qt6::Gui)
