/*
 * Sends one mail through an SMTP session set up from command-line options. parse gathers each
 * valued option's values into lists by name, and Options picks the last value, a fallback, or the
 * whole list. smtpSend copies these into the session and its mail record, connects, sends and
 * disconnects, whether sendMail returns or throws. A server reply error gives status kInvalid; any
 * other exception from sending is passed on after disconnecting.
 */
#include <QDateTime>
#include <QLocale>
#include <QSslCertificate>

#include "Commands.h"
#include "core/net/SmtpSession.h"
#include "core/platform/Cp1252.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

const QString kUsage =
    u"kalmora-cli smtp-send --host H --port P --from ADRESSE [--from-name N] --to ADRESSE [--to ADRESSE...] "
    "--subject S --body-file DATEI [--attach DATEI...] [--html] [--charset C] "
    "[--auth login|plain|cram-md5 --user U --password W] [--tls none|starttls|implicit] [--cafile PEM] "
    "[--helo NAME] [--report-level N] [--timeout MS]"_s;

// A repeated option keeps all its values in order: one takes the last, so a second `--host`
// overrides the first, while `--to` and `--attach` are read as whole lists.
struct Options {
  QMap<QString, QStringList> values;
  bool html = false;
  QString one(const QString& name, const QString& fallback = {}) const {
    const QStringList list = values.value(name);
    return list.isEmpty() ? fallback : list.last();
  }
  QString required(const QString& name) const {
    // Only presence is tested, so an empty `--subject ""` is accepted.
    if (!values.contains(name)) throw UsageError{kUsage};
    return one(name);
  }
  int number(const QString& name, int fallback) const {
    bool ok = true;
    // The fallback is formatted and parsed back so both cases share one path. With no `--port`,
    // "25" becomes 25; `--port x` fails toInt and throws the usage error.
    const int n = one(name, QString::number(fallback)).toInt(&ok);
    if (!ok) throw UsageError{kUsage};
    return n;
  }
};

Options parse(const Args& args) {
  static const QStringList kValued = {u"host"_s,         u"port"_s,      u"from"_s,   u"from-name"_s, u"to"_s,
                                      u"subject"_s,      u"body-file"_s, u"attach"_s, u"charset"_s,   u"auth"_s,
                                      u"user"_s,         u"password"_s,  u"tls"_s,    u"cafile"_s,    u"helo"_s,
                                      u"report-level"_s, u"timeout"_s};
  Options o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    // An argument without a leading "--" gives an empty name, matching neither html nor kValued,
    // so stray words throw the usage error, as does a valued option left without a value at the
    // end.
    const QString name = args[i].startsWith(u"--"_s) ? args[i].mid(2) : QString();
    if (name == u"html"_s) {
      o.html = true;
    } else if (kValued.contains(name) && i + 1 < args.size()) {
      o.values[name] << args[++i];
    } else {
      throw UsageError{kUsage};
    }
  }
  return o;
}

AuthType authType(const QString& name) {
  // An absent `--auth` and an explicit empty value both give None, since one returns the empty
  // last value.
  if (name.isEmpty()) return AuthType::None;
  if (name == u"login"_s) return AuthType::Login;
  if (name == u"plain"_s) return AuthType::Plain;
  if (name == u"cram-md5"_s) return AuthType::CramMd5;
  throw UsageError{kUsage};
}

TlsMode tlsMode(const QString& name) {
  if (name == u"none"_s) return TlsMode::None;
  if (name == u"starttls"_s) return TlsMode::StartTls;
  if (name == u"implicit"_s) return TlsMode::Implicit;
  throw UsageError{kUsage};
}

}  // namespace

// One session, one mail: connect, send, disconnect. Status reports go to standard error.
int smtpSend(const Args& args, const Io& io) {
  const Options o = parse(args);
  SmtpSession smtp;
  smtp.host = o.required(u"host"_s);
  // Defaults: port 25, HELO localhost, TLS none, report level 0, timeout 60000 ms, charset
  // us-ascii.
  smtp.port = o.number(u"port"_s, 25);
  smtp.heloName = o.one(u"helo"_s, u"localhost"_s);
  smtp.authType = authType(o.one(u"auth"_s));
  smtp.userName = o.one(u"user"_s);
  smtp.password = o.one(u"password"_s);
  smtp.tls = tlsMode(o.one(u"tls"_s, u"none"_s));
  if (o.values.contains(u"cafile"_s)) {
    // A path yielding no certificate leaves the list empty, which is refused rather than going on
    // without the CA file.
    smtp.caCertificates = QSslCertificate::fromPath(o.one(u"cafile"_s));
    if (smtp.caCertificates.isEmpty()) throw FileError(u"Keine Zertifikate in %1"_s.arg(o.one(u"cafile"_s)));
  }
  smtp.reportLevel = o.number(u"report-level"_s, 0);
  smtp.timeOut = o.number(u"timeout"_s, 60000);
  smtp.charset = o.one(u"charset"_s, u"us-ascii"_s);
  smtp.subType = o.html ? SubType::Html : SubType::Plain;
  smtp.onStatus = [&io](SockSession*, const QString& text) { io.errorLine(text.trimmed()); };

  MailRecord& m = smtp.mailRecord;
  m.fromAddress = o.required(u"from"_s);
  m.fromName = o.one(u"from-name"_s);
  // Every `--to` value becomes a recipient; none at all is a usage error.
  m.toAddress = o.values.value(u"to"_s);
  if (m.toAddress.isEmpty()) throw UsageError{kUsage};
  m.subject = o.required(u"subject"_s);
  m.body = textfile::splitLines(cp1252::decode(textfile::readBytes(o.required(u"body-file"_s))));
  m.attachments = o.values.value(u"attach"_s);
  m.localProgram = u"Kalmora "_s + QStringLiteral(KALMORA_VERSION);
  // RFC 5322 3.3, in English whatever the locale: "Sat, 12 Dec 2026 16:20:00 +0100".
  m.date = QLocale::c().toString(QDateTime::currentDateTime(), u"ddd, dd MMM yyyy hh:mm:ss "_s) +
           QDateTime::currentDateTime().toString(u"tt"_s).remove(u':');
  // Missing attachments are reported on standard error through this callback.
  smtp.composer.onAttachmentNotFound = [&io](const QString& file) {
    io.errorLine(u"Anhang nicht gefunden: "_s + file);
  };

  // The connect sits outside the try, so a failing connect propagates without a disconnect call.
  smtp.connectToServer();
  int result = kOk;
  try {
    smtp.sendMail();
  } catch (const ServerReplyError& e) {
    io.errorLine(e.message().trimmed());
    result = kInvalid;
  } catch (...) {
    // A failure while disconnecting is swallowed so that the rethrow passes on the exception from
    // sendMail.
    try {
      smtp.disconnectFromServer();
    } catch (...) {
    }
    throw;
  }
  // After a server reply error the session still disconnects normally and the result stays
  // kInvalid.
  smtp.disconnectFromServer();
  return result;
}

}  // namespace kalmora::cli
