# SPDX-License-Identifier: GPL-3.0-or-later
# Two tiers of libraries.
#
# The logic tier (text, store, report and the logic of platform, printing, templates and checkdata)
# links QtCore and QtGui only, so that the command-line program and the logic tests run without
# a window system. The interface tier (the windows of each folder, the designer and the app) sits
# on top of it and alone links QtWidgets.
#
# A folder that holds both keeps one library per tier: the logic under the folder's name
# (quillmere_printing) and the windows under the same name with "_ui" (quillmere_printing_ui).
# A file belongs to the windows when its name says it is one; a folder names any other window
# files of its own.

set(QUILLMERE_UI_FILE_NAMES "_(page|dialog|dialogs|wizard|delegate|area|buttons|grid|combo_box|icons)")

# quillmere_tier_sources(<logic var> <ui var> [ALSO_UI name...]): the .cpp and .h files of the
# current folder, split into the two tiers. ALSO_UI lists further base names of window files.
function(quillmere_tier_sources logic_var ui_var)
  cmake_parse_arguments(T "" "" "ALSO_UI" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(pattern "${QUILLMERE_UI_FILE_NAMES}")
  if(T_ALSO_UI)
    list(JOIN T_ALSO_UI "|" extra)
    set(pattern "(${pattern}|/(${extra}))")
  endif()
  set(logic)
  set(ui)
  foreach(f ${all})
    if(f MATCHES "${pattern}\\.(cpp|h)$")
      list(APPEND ui ${f})
    else()
      list(APPEND logic ${f})
    endif()
  endforeach()
  set(${logic_var} ${logic} PARENT_SCOPE)
  set(${ui_var} ${ui} PARENT_SCOPE)
endfunction()

# quillmere_tier(<target> core|logic|interface): what a library needs to run. core: QtCore only;
# logic: QtGui too (fonts, painting), no window system; interface: QtWidgets. Test programs pick
# their test main from it.
function(quillmere_tier target tier)
  set_property(TARGET ${target} PROPERTY QUILLMERE_TIER ${tier})
endfunction()
