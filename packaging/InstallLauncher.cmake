# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside `cmake --install`: writes the launcher and the menu entry with the
# paths of the prefix being installed into, then installs them.
foreach(dir BIN_DIR PROGRAM_DIR APPLICATIONS_DIR)
  cmake_path(ABSOLUTE_PATH BRINDLOW_${dir} BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
endforeach()

# Installs into different prefixes may run at once; each stages in a folder of its own,
# removed again at the end.
string(SHA1 prefix_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staged "${BRINDLOW_STAGING_DIR}/${prefix_key}")

set(BRINDLOW_PROGRAM "${BRINDLOW_PROGRAM_DIR}/brindlow")
configure_file("${BRINDLOW_PACKAGING_DIR}/brindlow-launch.in" "${staged}/brindlow" @ONLY)

set(BRINDLOW_LAUNCHER "${BRINDLOW_BIN_DIR}/brindlow")
set(entry "${staged}/${BRINDLOW_DESKTOP_ID}.desktop")
configure_file("${BRINDLOW_PACKAGING_DIR}/brindlow.desktop.in" "${entry}" @ONLY)

file(INSTALL DESTINATION "${BRINDLOW_BIN_DIR}" TYPE PROGRAM FILES "${staged}/brindlow")
file(INSTALL DESTINATION "${BRINDLOW_APPLICATIONS_DIR}" TYPE FILE
     FILES "${entry}")
file(REMOVE_RECURSE "${staged}")
