// Test entry point: a QApplication on the offscreen platform (unless the test runs under
// a real X server), so widget tests need no display and never block.
// --locale=NAME runs the test, and every program it starts, in the user's locale NAME
// (LC_ALL and LANG); like the program, it then takes the C library's locale from the
// environment. A locale that is not installed fails the run instead of quietly giving
// "C".
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  constexpr const char kLocaleOption[] = "--locale=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kLocaleOption, sizeof kLocaleOption - 1) != 0)
      continue;
    const char* locale = argv[i] + sizeof kLocaleOption - 1;
    setenv("LC_ALL", locale, 1);
    setenv("LANG", locale, 1);
    if (std::setlocale(LC_ALL, "") == nullptr) {
      std::fprintf(stderr, "The locale %s is not installed (scripts/install-deps makes it).\n",
                   locale);
      return 1;
    }
    for (int j = i; j + 1 < argc; ++j)
      argv[j] = argv[j + 1];
    --argc;
    break;
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
