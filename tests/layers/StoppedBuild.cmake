# SPDX-License-Identifier: GPL-3.0-or-later
# A project laid out like this one, where ledger/ includes a header of ui/ that exists: its
# build fails with the rule before the file compiles, and passes once the include is gone.
cmake_minimum_required(VERSION 3.25)
set(source "${WORK}/source")
set(binary "${WORK}/binary")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${source}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(Layered LANGUAGES CXX)
include_directories(\${PROJECT_SOURCE_DIR})
add_subdirectory(ledger)
include(\"${LAYERS}\")
brindlow_enforce_layers()
")
file(WRITE "${source}/ledger/CMakeLists.txt" "add_library(ledger STATIC Foo.cpp)\nadd_subdirectory(inner)\n")
# A library in a folder below the layer's is held to the same rule.
file(WRITE "${source}/ledger/inner/CMakeLists.txt" "add_library(inner STATIC Bar.cpp)\n")
file(WRITE "${source}/ledger/inner/Bar.cpp" "#include \"ui/Budgdata.h\"\nint Bar() { return Budgdata(); }\n")
file(WRITE "${source}/ui/Budgdata.h" "inline int Budgdata() { return 1; }\n")
file(WRITE "${source}/ledger/Foo.cpp" "#include \"ui/Budgdata.h\"\nint Foo() { return Budgdata(); }\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" -G "${GENERATOR}"
                        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The small project does not configure:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${binary}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB_RECURSE objects "${binary}/*.o")
foreach(file Foo.cpp inner/Bar.cpp)
  set(refusal "ledger/ may include only the standard library: ledger/${file} includes ui/Budgdata.h")
  string(FIND "${output}" "${refusal}" at)
  if(result EQUAL 0 OR at EQUAL -1 OR objects)
    message(FATAL_ERROR "The build did not stop with \"${refusal}\" before compiling:\n${output}\n${objects}")
  endif()
endforeach()

file(WRITE "${source}/ledger/Foo.cpp" "int Foo() { return 1; }\n")
file(WRITE "${source}/ledger/inner/Bar.cpp" "int Bar() { return 1; }\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${binary}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The build still fails without the include:\n${output}")
endif()
