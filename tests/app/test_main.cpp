// Runs the window's tests on Qt's offscreen platform, set up as the program sets itself up.
// With LUSTROWIDY_PRINT_SYSTEM_LANGUAGE set it only prints the language the program would
// choose in this environment ("pl" or "en"): the language test runs it in chosen environments.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

#include "application_setup.h"
#include "language.h"

int main(int argc, char** argv) {
  using lustrowidy::app::Language;
  if (qEnvironmentVariableIsSet("LUSTROWIDY_PRINT_SYSTEM_LANGUAGE")) {
    std::puts(lustrowidy::app::SystemLanguage() == Language::Polish ? "pl" : "en");
    return 0;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  lustrowidy::app::ConfigureApplication(application);
  return RUN_ALL_TESTS();
}
