# cmake --install: the program with its modules in <prefix>/lib/quma (the program's folder,
# where it loads its modules from), a link to it in <prefix>/bin, and the shipped files in
# <prefix>/share/quma. The program finds those from its own folder and registers the two
# libraries for each user at the first start.
install(TARGETS quma quma_inningchart utilix utilix_sound dirpick
  RUNTIME DESTINATION ${QUMA_INSTALL_PROGRAMDIR}
  LIBRARY DESTINATION ${QUMA_INSTALL_PROGRAMDIR})
install(FILES
  "${QUMA_MASTER_DB}"
  "${QUMA_SITUATION_DB}"
  "${QUMA_PROGRAM_DIR}/quma.xlt"
  "${QUMA_PROGRAM_DIR}/TimeWarning.wav"
  "${QUMA_PROGRAM_DIR}/TimeEnd.wav"
  DESTINATION ${QUMA_INSTALL_RESOURCEDIR})
file(RELATIVE_PATH QUMA_PROGRAM_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}" "/${QUMA_INSTALL_PROGRAMDIR}/quma")
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${QUMA_PROGRAM_FROM_BINDIR}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quma\" SYMBOLIC)")

# The installed program starts from a temporary DESTDIR on the offscreen platform.
add_test(NAME quma_installed_starts
  COMMAND sh "${CMAKE_SOURCE_DIR}/tests/app/installed.sh" "${CMAKE_BINARY_DIR}")
