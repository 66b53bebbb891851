# Run by CPack on the staged files before it makes the Debian package: Debian wants the manual
# and the changelog compressed, and a changelog in its own format.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${root}/bin/quorvel")
  message(FATAL_ERROR "no staged program under ${root}")
endif()

execute_process(COMMAND date -u -R -d "${CPACK_QUORVEL_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE release_day OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${root}/share/doc/quorvel/changelog"
  "quorvel (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n"
  "\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${release_day}\n")

# -n: no name or time stamp inside, so the same files make the same package.
execute_process(COMMAND gzip -9nf "${root}/share/man/man1/quorvel.1" "${root}/share/doc/quorvel/changelog"
  COMMAND_ERROR_IS_FATAL ANY)
