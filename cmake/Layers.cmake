# Each library shows other targets only its public headers. The headers keep their paths
# ("platform/vcl/Forms.h"), so a target's include path points at a folder in the build tree that
# links exactly those headers under the same relative paths; everything else in the library's
# folder is seen by its own sources and by the targets that link <library>_internals (its tests).
# An include of another layer's insides then fails to compile instead of waiting for a review.

set(QUORVEL_SURFACES_DIR ${PROJECT_BINARY_DIR}/surfaces)

# quorvel_header_tree(FOLDER PATHS...): FOLDER, emptied, holding a link to each of PATHS (files or
# folders, relative to the source root) under its own relative path.
function(quorvel_header_tree folder)
  # Left-over links of headers that have since left a list must not stay includable.
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  foreach(path ${ARGN})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "${path} is listed as a header of ${folder} but does not exist")
    endif()
    get_filename_component(parent ${folder}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${folder}/${path} SYMBOLIC)
  endforeach()
endfunction()

# quorvel_add_layer_library(NAME
#     SOURCES files...          compiled into the static library (relative to the current folder)
#     PUBLIC_HEADERS files...   what other targets may include (relative to the current folder)
#     PUBLIC_LIBS libs...       whose headers the public headers include
#     PRIVATE_LIBS libs...      used by the library's own sources only
#     [NO_INTERNALS])           all of the library's headers are public: no folder of its own
#
# The library's own sources, and NAME_internals, see every header of the current folder; nothing
# else does.
function(quorvel_add_layer_library name)
  cmake_parse_arguments(L "NO_INTERNALS" "" "SOURCES;PUBLIC_HEADERS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT L_SOURCES)
    message(FATAL_ERROR "${name}: no SOURCES listed")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})

  set(public_paths)
  foreach(header ${L_PUBLIC_HEADERS})
    list(APPEND public_paths ${folder}/${header})
  endforeach()
  set(public_dir ${QUORVEL_SURFACES_DIR}/${name}/public)
  quorvel_header_tree(${public_dir} ${public_paths})

  add_library(${name} STATIC ${L_SOURCES})
  if(NOT L_NO_INTERNALS)
    set(own_dir ${QUORVEL_SURFACES_DIR}/${name}/own)
    quorvel_header_tree(${own_dir} ${folder})
    target_include_directories(${name} PRIVATE ${own_dir})
  endif()
  target_include_directories(${name} PUBLIC ${public_dir})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} quorvel_options PRIVATE ${L_PRIVATE_LIBS})

  if(NOT L_NO_INTERNALS)
    # The insides include the private libraries' headers too, so whoever sees them needs those.
    add_library(${name}_internals INTERFACE)
    target_include_directories(${name}_internals INTERFACE ${own_dir})
    target_link_libraries(${name}_internals INTERFACE ${name} ${L_PRIVATE_LIBS})
  endif()
endfunction()

# quorvel_add_unit(NAME SOURCES... PUBLIC_HEADERS... LIBS... [ALSO_CHECKED files...]): a library
# of the program's own units (SOURCES lists its private headers too). Besides the surfaces above,
# its folder is checked on every change for includes of X11, Linux, POSIX or Windows headers,
# which no include path can hide; ALSO_CHECKED names the folder's files other targets compile.
function(quorvel_add_unit name)
  cmake_parse_arguments(U "" "" "SOURCES;PUBLIC_HEADERS;LIBS;ALSO_CHECKED" ${ARGN})
  quorvel_add_layer_library(${name} SOURCES ${U_SOURCES} PUBLIC_HEADERS ${U_PUBLIC_HEADERS}
    PUBLIC_LIBS ${U_LIBS})
  quorvel_check_unit_includes(${name} ${CMAKE_CURRENT_SOURCE_DIR}
    ${U_SOURCES} ${U_PUBLIC_HEADERS} ${U_ALSO_CHECKED})
endfunction()

# quorvel_check_unit_includes(TARGET FOLDER FILES...): TARGET builds only after every file under
# FOLDER passed cmake/CheckUnitIncludes.cmake; FILES (the target's listed sources and headers)
# trigger the check again when they change.
function(quorvel_check_unit_includes target folder)
  set(stamp ${QUORVEL_SURFACES_DIR}/${target}/includes-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DUNIT_FOLDER=${folder} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckUnitIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/CheckUnitIncludes.cmake ${ARGN}
    COMMENT "Checking the system headers included under ${folder}"
    VERBATIM)
  add_custom_target(${target}_include_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_include_check)
endfunction()
