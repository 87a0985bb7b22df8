/*
 * Turns the settings into a configured route over the dispatcher's shared SMTP session, POP3
 * session and dial-up service. check() reads every number and certificate field that open() will
 * use, under the same flags, so a bad field stops the command before anything is dialled or sent.
 * open() then runs dial, proxy, POP before relay, authentication and connect in that order. Each
 * step reads its settings afresh.
 */
#include "core/dispatch/SmtpConnector.h"

#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/NumberField.h"
#include "core/dispatch/RunThenCleanUp.h"
#include "core/net/TlsTrust.h"
#include "core/platform/ports.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// 1 selects STARTTLS and 2 selects implicit TLS; 0 and every other value mean no TLS.
TlsMode tlsMode(int value) { return value == 1 ? TlsMode::StartTls : value == 2 ? TlsMode::Implicit : TlsMode::None; }

constexpr NumberField kProxyPortPop{Key::ProxyPortPop, u"POP3 Port des Proxies"};
constexpr NumberField kProxyPortSmtp{Key::ProxyPortSmtp, u"SMTP Port des Proxies"};
constexpr NumberField kPopPort{Key::PopPort, u"Port (POP3)"};
constexpr NumberField kPopPause{Key::PopPauseSeconds, u"SMTP-Versand startet nach … Sekunde(n)"};
constexpr NumberField kSmtpPort{Key::SmtpPort, u"Port"};

// The certificate a TLS connection trusts beyond the system's store, beside its security choice.
struct TrustField {
  // The security choice in tlsKey decides whether the certificate field is read at all.
  Key tlsKey;
  Key key;
  QStringView caption;
};

constexpr TrustField kSmtpTrust{Key::SmtpTls, Key::SmtpTlsTrust, u"Vertrauenswürdiges Zertifikat"};
constexpr TrustField kPopTrust{Key::PopTls, Key::PopTlsTrust, u"Vertrauenswürdiges Zertifikat (POP3)"};

// Nothing for a plain connection, whatever the field holds; a field that names no certificate
// raises the error that names the field.
TlsTrust tlsTrust(const Settings& settings, const TrustField& field) {
  if (tlsMode(settings.number(field.tlsKey)) == TlsMode::None) return {};
  return TlsTrust::fromSetting(settings.text(field.key), field.caption.toString());
}

}  // namespace

// The run reads its numbers where it uses them, so that a change during the run counts; the
// check reads them in the order of use.
void SmtpConnector::check() const {
  const Settings& settings = d_.ports.settings;
  if (settings.flag(Key::UseProxy)) {
    number(settings, kProxyPortPop);
    number(settings, kProxyPortSmtp);
  }
  if (settings.flag(Key::PopBeforeSmtp)) {
    number(settings, kPopPort);
    number(settings, kPopPause);
    // Checked only when POP before relay is on, just as open() uses it.
    tlsTrust(settings, kPopTrust);
  }
  number(settings, kSmtpPort);
  tlsTrust(settings, kSmtpTrust);
}

void SmtpConnector::open() {
  const Settings& settings = d_.ports.settings;
  // Dialling happens first, before any proxy or server settings are applied.
  if (settings.flag(Key::DialBeforeSending)) dial();
  configureProxy();
  // The POP3 login is finished and disconnected before SMTP authentication is set and the SMTP
  // session connects.
  if (settings.flag(Key::PopBeforeSmtp)) popBeforeRelay();
  configureAuthentication();
  connect();
}

// An active connection is used as it is; otherwise the entry chosen under "Verbindung" is dialled.
void SmtpConnector::dial() {
  DialUp& dialUp = d_.dialUp;
  if (!dialUp.connected()) {
    const QStringList& entries = d_.ports.settings.dialUpEntries();
    const int chosen = d_.ports.settings.number(Key::DialUpEntry);
    // An entry index outside the list, such as 5 with two entries, gives an empty service name.
    dialUp.setService(chosen >= 0 && chosen < entries.size() ? entries[chosen] : QString());
  }
  dialUp.dial();
}

void SmtpConnector::configureProxy() {
  const Settings& settings = d_.ports.settings;
  if (settings.flag(Key::UseProxy)) {
    // Both sessions share one proxy host; only the ports come from separate fields.
    d_.smtp.proxy = d_.pop.proxy = settings.text(Key::ProxyHost);
    d_.pop.proxyPort = number(settings, kProxyPortPop);
    d_.smtp.proxyPort = number(settings, kProxyPortSmtp);
  } else {
    // Without a proxy, both shared sessions are cleared so that an earlier command's proxy does
    // not remain.
    d_.smtp.proxy.clear();
    d_.pop.proxy.clear();
    d_.smtp.proxyPort = d_.pop.proxyPort = 0;
  }
}

void SmtpConnector::popBeforeRelay() {
  const Settings& settings = d_.ports.settings;
  Pop3Session& pop = d_.pop;
  d_.ports.status.setUpperLine(u"Pop before Relay läuft..."_s);
  // A report level text that is not a number yields 0.
  pop.reportLevel = settings.reportLevelText().toInt();
  pop.timeOut = 20000;
  pop.host = settings.text(Key::PopServer);
  pop.password = settings.text(Key::PopPassword);
  pop.port = number(settings, kPopPort);
  pop.user = settings.text(Key::PopUser);
  pop.tls = tlsMode(settings.number(Key::PopTls));
  tlsTrust(settings, kPopTrust).applyTo(pop);
  runThenCleanUp(
      [&] {
        // A session that is still connected is closed first so that the login is made afresh.
        if (pop.connected) pop.disconnectFromServer();
        pop.connectToServer();
        d_.ports.status.setUpperLine(u"Versandpause gemäß Versandoptionen, es geht gleich weiter"_s);
        // The pause field holds seconds, so 5 gives 5000. A field holding no number raises here,
        // after the login, and the clean-up below still disconnects.
        d_.ports.clock.pause(number(settings, kPopPause) * 1000);
      },
      [&] {
        // Runs whether the work finished or raised, so the POP3 session is disconnected after the
        // login and pause in either case.
        if (pop.connected) pop.disconnectFromServer();
      });
}

void SmtpConnector::configureAuthentication() {
  const Settings& settings = d_.ports.settings;
  SmtpSession& smtp = d_.smtp;
  if (settings.flag(Key::SmtpAuth)) {
    smtp.userName = settings.text(Key::SmtpUser);
    smtp.password = settings.text(Key::SmtpPassword);
    const int type = settings.number(Key::SmtpAuthType);
    // 1 selects PLAIN, 2 selects CRAM-MD5, and every other value selects LOGIN.
    smtp.authType = type == 1 ? AuthType::Plain : type == 2 ? AuthType::CramMd5 : AuthType::Login;
  } else {
    // Cleared so that credentials from an earlier command are not used on the shared session.
    smtp.userName.clear();
    smtp.password.clear();
    smtp.authType = AuthType::None;
  }
}

void SmtpConnector::connect() {
  const Settings& settings = d_.ports.settings;
  SmtpSession& smtp = d_.smtp;
  smtp.host = settings.text(Key::SmtpServer);
  smtp.heloName = settings.text(Key::HeloName);
  smtp.port = number(settings, kSmtpPort);
  smtp.tls = tlsMode(settings.number(Key::SmtpTls));
  // For a plain connection, tlsTrust returns an empty trust, so nothing beyond the system store is
  // applied.
  tlsTrust(settings, kSmtpTrust).applyTo(smtp);
  smtp.connectToServer();
}

}  // namespace kalmora
