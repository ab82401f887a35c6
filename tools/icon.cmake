# SPDX-License-Identifier: GPL-3.0-or-later
# The program icon in the PNG sizes of the desktop's icon theme, rendered from its SVG picture.
add_executable(quillmere_icon_render ${CMAKE_CURRENT_LIST_DIR}/icon_render.cpp)
target_link_libraries(quillmere_icon_render PRIVATE Qt6::Gui Qt6::Svg)
