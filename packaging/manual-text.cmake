# Run by the Windows build (packaging/windows.cmake) as cmake -P: renders
# the manual page as plain text for the zip, with groff's ASCII output and
# no overstriking (Notepad shows backspaces as they are), and Windows line
# ends. VIDRO_GROFF, VIDRO_MANUAL_IN and VIDRO_MANUAL_OUT are set on the
# command line.
execute_process(
  COMMAND ${VIDRO_GROFF} -man -Tascii -P-c -P-b -P-o -P-u ${VIDRO_MANUAL_IN}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${VIDRO_MANUAL_IN}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${VIDRO_MANUAL_OUT} "${text}")
