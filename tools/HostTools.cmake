# embed_digest for a cross build: compiled by the build machine's C++ compiler (the cross
# compiler's output would not run here), from the same digest sources as the program.
find_program(QUORVEL_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(embed_digest_sources
  ${PROJECT_SOURCE_DIR}/tools/embed_digest.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/ElfSlot.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/ImageDigest.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/PeImage.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/Sha256.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/Sha256Hardware.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/Sha256Portable.cpp)
set(QUORVEL_EMBED_DIGEST ${PROJECT_BINARY_DIR}/tools/embed_digest CACHE INTERNAL "")
add_custom_command(OUTPUT ${QUORVEL_EMBED_DIGEST}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/tools
  COMMAND ${QUORVEL_HOST_CXX} -std=c++20 -O2 -I${QUORVEL_SURFACES_DIR}/quorvel_win/own ${embed_digest_sources} -o ${QUORVEL_EMBED_DIGEST}
  DEPENDS ${embed_digest_sources}
    ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/ImageDigest.h ${PROJECT_SOURCE_DIR}/platform/win/selfcheck/PeImage.h
  COMMENT "Building embed_digest for the build machine")
add_custom_target(embed_digest DEPENDS ${QUORVEL_EMBED_DIGEST})

# make_ico for a cross build: the Windows program's icon file, drawn at build time by the same
# picture code as the window's icon, and compressed with the build machine's zlib.
set(make_ico_sources ${PROJECT_SOURCE_DIR}/tools/make_ico.cpp ${PROJECT_SOURCE_DIR}/Unit1/FormIconPicture.cpp)
# Of the main form's unit it compiles the picture only.
quorvel_header_tree(${QUORVEL_SURFACES_DIR}/make_ico Unit1/FormIconPicture.h)
set(QUORVEL_MAKE_ICO ${PROJECT_BINARY_DIR}/tools/make_ico CACHE INTERNAL "")
add_custom_command(OUTPUT ${QUORVEL_MAKE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/tools
  COMMAND ${QUORVEL_HOST_CXX} -std=c++20 -O2 -I${QUORVEL_SURFACES_DIR}/make_ico ${make_ico_sources} -lz
    -o ${QUORVEL_MAKE_ICO}
  DEPENDS ${make_ico_sources} ${PROJECT_SOURCE_DIR}/Unit1/FormIconPicture.h
  COMMENT "Building make_ico for the build machine")
