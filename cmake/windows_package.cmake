# The Windows zip (`cpack -G ZIP` in the Windows build folder): quarnite-cli.exe with the
# README, the manual as plain text and the licence, all in the zip's one folder.
find_program(QUARNITE_GROFF groff NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/resources/quarnite-cli.1.in ${CMAKE_BINARY_DIR}/quarnite-cli.1 @ONLY)
# The man page as text: UTF-8, without the terminal's bold, underline and colour codes.
set(manual_text ${CMAKE_BINARY_DIR}/quarnite-cli.txt)
add_custom_command(OUTPUT ${manual_text}
  COMMAND ${QUARNITE_GROFF} -man -Tutf8 -P-cbou ${CMAKE_BINARY_DIR}/quarnite-cli.1 > ${manual_text}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/quarnite-cli.1.in
  COMMENT "Writing the manual as text"
  VERBATIM)
add_custom_target(quarnite_manual_text ALL DEPENDS ${manual_text})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${manual_text} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/resources/copyright DESTINATION . RENAME LICENCE.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quarnite-cli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quarnite-cli-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
