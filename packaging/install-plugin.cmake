# Run by `cmake --install`: writes the engine-list entry that chess GUIs read
# from <prefix>/share/games/plugins/xboard (XBoard scans /usr/share and
# /usr/local/share), naming the engine by its path under the prefix of this
# installation, and installs it. VIDRO_BINDIR, VIDRO_PLUGINDIR, VIDRO_ENG_IN
# and VIDRO_ENG_OUT are set by the install code before this script.
if(IS_ABSOLUTE "${VIDRO_BINDIR}")
  set(VIDRO_COMMAND "${VIDRO_BINDIR}/vidro")
else()
  set(VIDRO_COMMAND "${CMAKE_INSTALL_PREFIX}/${VIDRO_BINDIR}/vidro")
endif()
configure_file("${VIDRO_ENG_IN}" "${VIDRO_ENG_OUT}" @ONLY)
if(IS_ABSOLUTE "${VIDRO_PLUGINDIR}")
  set(destination "${VIDRO_PLUGINDIR}")
else()
  set(destination "${CMAKE_INSTALL_PREFIX}/${VIDRO_PLUGINDIR}")
endif()
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${VIDRO_ENG_OUT}")
