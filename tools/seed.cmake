# SPDX-License-Identifier: GPL-3.0-or-later
# The seed data folder beside the program (AppDir + "seed", or share/quillmere/seed
# once installed): empty working tables and the default templates of data/templates
# in `update`. Start-up fills an empty data folder from it; so does quillmere-cli
# init, which gets a copy beside itself.
add_executable(quillmere_seed ${CMAKE_CURRENT_LIST_DIR}/seed_data.cpp)
target_link_libraries(quillmere_seed PRIVATE quillmere_store)

set(QUILLMERE_SEED_DIR ${CMAKE_BINARY_DIR}/src/app/seed)
set(QUILLMERE_CLI_SEED_DIR ${CMAKE_BINARY_DIR}/src/cli/seed)
set(QUILLMERE_TEMPLATE_MANIFEST ${CMAKE_SOURCE_DIR}/data/templates/templates.json)
file(GLOB QUILLMERE_TEMPLATE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/templates/*)
add_custom_command(
  OUTPUT ${QUILLMERE_SEED_DIR}/update.dat ${QUILLMERE_CLI_SEED_DIR}/update.dat
  COMMAND quillmere_seed ${QUILLMERE_SEED_DIR} ${QUILLMERE_TEMPLATE_MANIFEST}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLMERE_SEED_DIR} ${QUILLMERE_CLI_SEED_DIR}
  DEPENDS quillmere_seed ${QUILLMERE_TEMPLATE_SOURCES}
  COMMENT "Writing the seed data folder"
  VERBATIM)
add_custom_target(quillmere_seed_data ALL DEPENDS ${QUILLMERE_SEED_DIR}/update.dat)

foreach(program quillmere quillmere-cli)
  if(TARGET ${program})
    add_dependencies(${program} quillmere_seed_data)
  endif()
endforeach()
