// Runs the window's tests on Qt's offscreen platform, set up as the program sets itself up.
#include <QApplication>

#include <gtest/gtest.h>

#include "application_setup.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  lustrowidy::app::ConfigureApplication(application);
  return RUN_ALL_TESTS();
}
