// Core tests run with a QCoreApplication, as the program and the command-line front end do,
// so event-loop waits and Qt's file and text services behave as they do there.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
