include(GoogleTest)

# The locales a LOCALES test runs in: the C library's own, and two of the users' desktops,
# one with a decimal comma and a space-less grouping (French) and one with a dot as its
# grouping separator (German). scripts/install-deps makes them exist.
set(MOBIREL_TEST_LOCALES C fr_FR.UTF-8 de_DE.UTF-8)

# mobirel_add_test(NAME name SOURCES ... LIBS ... [XVFB] [LOCALES])
# A GoogleTest executable in build/bin, linked with the shared test support.
# Widget tests run on Qt's offscreen platform, with one screen the size of a common desktop
# (1920 x 1080); XVFB tests run under a private X server.
# LOCALES tests run once in each of MOBIREL_TEST_LOCALES, their names ending in @C,
# @fr_FR and @de_DE; the test program gets --locale=NAME and runs, with every program it
# starts, in that locale (tests/support/QtTestMain.cpp).
function(mobirel_add_test)
  cmake_parse_arguments(T "XVFB;LOCALES" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE mobirel_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  set(runs "-")
  if(T_LOCALES)
    set(runs ${MOBIREL_TEST_LOCALES})
  endif()
  foreach(locale IN LISTS runs)
    set(suffix "")
    set(arguments "")
    if(NOT locale STREQUAL "-")
      string(REGEX REPLACE "\\..*$" "" short ${locale})
      set(suffix "@${short}")
      set(arguments "--locale=${locale}")
    endif()
    if(T_XVFB)
      add_test(NAME ${T_NAME}${suffix}
               COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-under-xvfb $<TARGET_FILE:${T_NAME}>
                       ${arguments})
      set_tests_properties(${T_NAME}${suffix} PROPERTIES TIMEOUT 600
                           ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    else()
      # NO_PRETTY_VALUES: a row's parameter is known by the row's name alone, never by its
      # bytes, which GoogleTest would otherwise print for a struct it cannot show.
      gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "${suffix}"
                           NO_PRETTY_VALUES
                           EXTRA_ARGS ${arguments}
                           PROPERTIES TIMEOUT 300 ENVIRONMENT
                           "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/offscreen-desktop.json")
    endif()
  endforeach()
endfunction()
