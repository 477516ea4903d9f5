include(GoogleTest)

# mobirel_add_test(NAME name SOURCES ... LIBS ... [XVFB])
# A GoogleTest executable in build/bin, linked with the shared test support.
# Widget tests run on Qt's offscreen platform; XVFB tests run under a private X server.
function(mobirel_add_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE mobirel_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_XVFB)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-under-xvfb $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
