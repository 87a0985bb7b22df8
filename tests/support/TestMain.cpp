// Core tests run with a QGuiApplication on the offscreen platform: the message body is a
// QTextDocument, and its layout (sizes, line moves of a cursor) needs the font database, which
// Qt refuses to open without a QGuiApplication. Event-loop waits and Qt's file and text services
// behave as they do in the program and the command-line front end.
#include <gtest/gtest.h>
#include <QGuiApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
