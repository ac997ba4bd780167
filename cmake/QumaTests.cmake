find_package(GTest REQUIRED)

# quma_add_test(<name> [NO_WIDGETS] SOURCES ... LIBS ...): one test executable of a folder,
# run by ctest on the offscreen platform against the build tree's registry and the
# program's modules. NO_WIDGETS: the test support without windows, and no Qt Widgets.
function(quma_add_test name)
  cmake_parse_arguments(T "NO_WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_NO_WIDGETS)
    target_link_libraries(${name} PRIVATE quma_testsupport_core quma_testmain_core)
  else()
    target_link_libraries(${name} PRIVATE quma_testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUMA_REGISTRY_DIR=${QUMA_BUILD_REGISTRY};QUMA_MODULE_DIR=${QUMA_PROGRAM_DIR}"
    TIMEOUT 300)
endfunction()

# quma_add_screen_test(<name> <screen> <executable> [ARGS...]): a test <name> that runs a test
# executable with the further arguments on an offscreen screen of that size (1024x768 or
# 1280x800, the sizes the program is used on).
function(quma_add_screen_test name screen)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/windows/screen-${screen}.json;QUMA_REGISTRY_DIR=${QUMA_BUILD_REGISTRY};QUMA_MODULE_DIR=${QUMA_PROGRAM_DIR}")
endfunction()

# quma_add_wm_test(<name> <screen> <executable> [ARGS...]): a test <name> that runs a test
# executable on the xcb platform under a window manager (tests/windows/underwm.sh: Xvfb
# and openbox, with a 32-px panel's room kept free) on a virtual screen of that size;
# skipped when Xvfb or openbox is missing.
function(quma_add_wm_test name screen)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/underwm.sh ${screen} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT
    "QUMA_REGISTRY_DIR=${QUMA_BUILD_REGISTRY};QUMA_MODULE_DIR=${QUMA_PROGRAM_DIR}")
endfunction()
