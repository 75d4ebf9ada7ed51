# SPDX-License-Identifier: GPL-3.0-or-later
# Every layer of the source tree keeps its rule.
cmake_minimum_required(VERSION 3.25)
get_filename_component(rules "${CHECK}" DIRECTORY)
include("${rules}/LayerRules.cmake")
foreach(layer IN LISTS BRINDLOW_LAYERS)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DLAYER=${layer} "-DSOURCE_DIR=${SOURCE_DIR}" -P "${CHECK}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${layer}/ breaks its rule:\n${errors}")
  endif()
endforeach()
