# The Windows program's resources (app/windows/quorvel.rc.in): the manifest, the icon drawn at
# build time by make_ico (tools/HostTools.cmake) and the version information, all from the
# project's version and licence. Sets QUORVEL_RESOURCES to the script to compile into the .exe.
set(resource_folder ${PROJECT_BINARY_DIR}/generated/windows)
set(QUORVEL_ICON ${resource_folder}/quorvel.ico)
set(QUORVEL_MANIFEST ${resource_folder}/quorvel.manifest)

# Windows versions have four numbers.
set(version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH})
if(PROJECT_VERSION_TWEAK STREQUAL "")
  list(APPEND version_parts 0)
else()
  list(APPEND version_parts ${PROJECT_VERSION_TWEAK})
endif()
list(LENGTH version_parts version_count)
if(NOT version_count EQUAL 4)
  message(FATAL_ERROR "the project version ${PROJECT_VERSION} needs three or four numbers for Windows")
endif()
list(JOIN version_parts "," QUORVEL_VERSION_COMMAS)
list(JOIN version_parts "." QUORVEL_VERSION_QUAD)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX MATCH "Copyright \\(c\\) [^\n]*" QUORVEL_COPYRIGHT "${licence_text}")
if(QUORVEL_COPYRIGHT STREQUAL "")
  message(FATAL_ERROR "LICENSE names no copyright holder")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvel.manifest ${QUORVEL_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvel.rc.in ${resource_folder}/quorvel.rc @ONLY)
add_custom_command(OUTPUT ${QUORVEL_ICON}
  COMMAND ${QUORVEL_MAKE_ICO} ${QUORVEL_ICON}
  DEPENDS ${QUORVEL_MAKE_ICO}
  COMMENT "Drawing the Windows program's icon")
set_source_files_properties(${resource_folder}/quorvel.rc PROPERTIES
  OBJECT_DEPENDS "${QUORVEL_ICON};${QUORVEL_MANIFEST}")
set(QUORVEL_RESOURCES ${resource_folder}/quorvel.rc)
