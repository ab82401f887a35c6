# SPDX-License-Identifier: GPL-3.0-or-later
# The Quillmere MICR font: built from the glyph pictures at build time and compiled into the
# report library, so the program never depends on an installed MICR font.
add_executable(micr_font_gen ${CMAKE_CURRENT_LIST_DIR}/micr_font_gen.cpp)

set(QUILLMERE_MICR_TTF ${CMAKE_BINARY_DIR}/generated/quillmere_micr.ttf)
set(QUILLMERE_MICR_CPP ${CMAKE_BINARY_DIR}/generated/micr_font_data.cpp)
add_custom_command(
  OUTPUT ${QUILLMERE_MICR_TTF} ${QUILLMERE_MICR_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND micr_font_gen ${QUILLMERE_MICR_TTF} ${QUILLMERE_MICR_CPP}
  DEPENDS micr_font_gen ${CMAKE_CURRENT_LIST_DIR}/micr_glyphs.h
  COMMENT "Generating the Quillmere MICR font"
  VERBATIM)
add_custom_target(quillmere_micr_font DEPENDS ${QUILLMERE_MICR_TTF} ${QUILLMERE_MICR_CPP})

if(TARGET quillmere_report)
  target_sources(quillmere_report PRIVATE ${QUILLMERE_MICR_CPP})
  add_dependencies(quillmere_report quillmere_micr_font)
endif()
