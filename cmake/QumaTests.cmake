find_package(GTest REQUIRED)

# quma_add_test(<name> SOURCES ... LIBS ...): one test executable of a folder, run by ctest
# on the offscreen platform against the build tree's registry and the program's modules.
function(quma_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE quma_testsupport ${T_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUMA_REGISTRY_DIR=${QUMA_BUILD_REGISTRY};QUMA_MODULE_DIR=${QUMA_PROGRAM_DIR}"
    TIMEOUT 300)
endfunction()
