# The zip for Windows, vidro-<version>-win64.zip, built by
# packaging/make-zip.sh (make windows) in a cross build folder of its own:
# the program, README.txt on adding it to the chess GUIs of Windows, and the
# manual page as plain text, in one folder, all text with Windows line ends.
# Windows engines come this way; the user unpacks the folder anywhere and
# names the program to the GUI.

install(TARGETS vidro vidro-uci RUNTIME DESTINATION .)

configure_file(packaging/windows-readme.txt README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

find_program(VIDRO_GROFF groff REQUIRED)
set(vidro_manual_text ${CMAKE_CURRENT_BINARY_DIR}/MANUAL.txt)
add_custom_command(OUTPUT ${vidro_manual_text}
  COMMAND ${CMAKE_COMMAND} -DVIDRO_GROFF=${VIDRO_GROFF}
          -DVIDRO_MANUAL_IN=${CMAKE_CURRENT_SOURCE_DIR}/packaging/vidro.6
          -DVIDRO_MANUAL_OUT=${vidro_manual_text}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/manual-text.cmake
  DEPENDS packaging/vidro.6 packaging/manual-text.cmake
  VERBATIM)
add_custom_target(vidro_manual_text ALL DEPENDS ${vidro_manual_text})
install(FILES ${vidro_manual_text} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vidro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME vidro-${PROJECT_VERSION}-win64)
# The files sit in a folder of the zip's own name, so unpacking puts them
# together.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
