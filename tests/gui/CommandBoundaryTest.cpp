#include <QtTest>
#include <stdexcept>

#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

class CommandBoundaryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { kalmora::setErrorReporter({}); }

  // The silent cancellation ends a command quietly; every other error reaches the reporter once,
  // as the exception that was raised.
  void reportsEveryErrorButTheSilentCancellation() {
    QStringList reported;
    kalmora::setErrorReporter([&](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported.append(QString::fromLatin1(e.className()) + u": "_s + QString::fromUtf8(e.what()));
      } catch (const std::exception& e) {
        reported.append(u"std: "_s + QString::fromUtf8(e.what()));
      }
    });
    kalmora::runCommand([] { throw kalmora::SilentAbort(); });
    kalmora::runCommand([] { throw kalmora::FileError(u"Datei fehlt"_s); });
    kalmora::runCommand([] { throw std::runtime_error("kaputt"); });
    kalmora::runCommand([] {});
    QCOMPARE(reported, (QStringList{u"FileError: Datei fehlt"_s, u"std: kaputt"_s}));
  }

  // A reporter that fails itself must not let the exception reach the event loop.
  void aFailingReporterDoesNotEscape() {
    kalmora::setErrorReporter([](std::exception_ptr) { throw std::runtime_error("reporter"); });
    bool ran = false;
    auto handler = kalmora::guarded([&] {
      ran = true;
      throw kalmora::ValueError(u"x"_s);
    });
    handler();
    QVERIFY(ran);
  }
};

QTEST_MAIN(CommandBoundaryTest)
#include "CommandBoundaryTest.moc"
