# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the build refuse an include that breaks a layer's rule (cmake/LayerRules.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

# The targets defined in dir and in the folders it adds.
function(brindlow_targets_under dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    brindlow_targets_under("${subdir}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every layer's folder has been added: each target a layer's CMakeLists.txt
# (or one below it) defines waits for the check of that folder, which runs again whenever
# one of its files changes and stops the build before anything of the layer compiles.
function(brindlow_enforce_layers)
  get_property(added DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  foreach(layer IN LISTS BRINDLOW_LAYERS)
    set(dir "${PROJECT_SOURCE_DIR}/${layer}")
    if(NOT dir IN_LIST added)
      continue()
    endif()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.h" "${dir}/*.cpp")
    set(stamp "${PROJECT_BINARY_DIR}/layers/${layer}.checked")
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -DLAYER=${layer} "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
              "-DSTAMP=${stamp}" -P "${BRINDLOW_LAYER_CHECK}"
      DEPENDS ${files} "${BRINDLOW_LAYER_CHECK}" "${BRINDLOW_LAYER_RULES}"
      COMMENT "Checking what ${layer}/ includes"
      VERBATIM)
    add_custom_target(${layer}_includes DEPENDS "${stamp}")
    brindlow_targets_under("${dir}" targets)
    foreach(target IN LISTS targets)
      add_dependencies(${target} ${layer}_includes)
    endforeach()
  endforeach()
endfunction()
set(BRINDLOW_LAYER_CHECK "${CMAKE_CURRENT_LIST_DIR}/CheckLayer.cmake")
set(BRINDLOW_LAYER_RULES "${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake")
