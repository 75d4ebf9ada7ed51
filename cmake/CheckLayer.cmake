# SPDX-License-Identifier: GPL-3.0-or-later
# Refuses a layer whose files include what its rule forbids, naming each such include;
# touches STAMP when all is well. Run as: cmake -DLAYER=ledger -DSOURCE_DIR=<tree>
# [-DSTAMP=<file>] -P CheckLayer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)
if(NOT LAYER IN_LIST BRINDLOW_LAYERS)
  message(FATAL_ERROR "No layer rule for \"${LAYER}\"")
endif()
set(rule "${BRINDLOW_LAYER_${LAYER}_RULE}")
set(quoted "${BRINDLOW_LAYER_${LAYER}_QUOTED}")
set(angle "${BRINDLOW_LAYER_${LAYER}_ANGLE}")

# Globbed here, not when the build was generated, so that a header added since is checked.
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${LAYER}/*.h"
     "${SOURCE_DIR}/${LAYER}/*.cpp")
list(SORT files)
set(broken 0)
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" header "${line}")
    set(allowed FALSE)
    # The tree's root is on the include path, so <ledger/Amount.h> reaches the same file as
    # "ledger/Amount.h": an include naming one of the tree's folders is judged as quoted.
    set(path "")
    if(header MATCHES "^\"([^\"]*)\"")
      set(path "${CMAKE_MATCH_1}")
      set(name "${path}")
    elseif(header MATCHES "^<([^>]*)>")
      set(inside "${CMAKE_MATCH_1}")
      set(name "<${inside}>")
      string(REGEX REPLACE "/.*" "" folder "${inside}")
      if(inside MATCHES "/" AND folder IN_LIST BRINDLOW_SOURCE_FOLDERS)
        set(path "${inside}")
      # The C++ standard library's headers are lower case, without a folder or an extension;
      # Qt's start with Q (<QString>, <QtCore/QString>) or lie under qt6/.
      elseif(angle STREQUAL "ANY"
             OR (angle STREQUAL "STANDARD" AND inside MATCHES "^[a-z_]+$")
             OR (angle STREQUAL "NO_QT" AND NOT inside MATCHES "^(Q|qt)"))
        set(allowed TRUE)
      endif()
    else()
      # A macro could name any header.
      string(STRIP "${header}" name)
    endif()
    # A path that climbs out of a folder could reach any layer.
    if(NOT path STREQUAL "" AND NOT path MATCHES "\\.\\.")
      foreach(prefix IN LISTS quoted)
        string(FIND "${path}" "${prefix}" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      endforeach()
    endif()
    if(NOT allowed)
      message(NOTICE "${rule}: ${file} includes ${name}")
      math(EXPR broken "${broken} + 1")
    endif()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${LAYER}/ breaks its layer rule ${broken} time(s); the layers are in docs/ARCHITECTURE.md")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
