#pragma once

#include <QString>

namespace kalmora {

// The texts with which the runs end after their last recipient (information boxes).
namespace closing {
inline const QString kSmtpAllSent = QStringLiteral("Alle Nachrichten wurden versendet!");
inline const QString kSmtpErrors = QStringLiteral("Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile.");
inline const QString kMapiAllHandedOver = QStringLiteral("Alle Nachrichten wurden im E-Mail-Programm bereitgestellt.");
inline const QString kMapiErrors = QStringLiteral(
    "Bei der Übertragung zum E-Mail-Programm sind Fehler aufgetreten. Nicht alle oder keine Nachrichten wurden "
    "übertragen.");

// The run into a folder names the number of files and the folder.
inline QString folderWritten(int count, const QString& folder) {
  return QStringLiteral("%1 Mails wurden in den Ordner %2 geschrieben.").arg(count).arg(folder);
}
inline bool isFolderWritten(const QString& text) {
  return text.contains(QStringLiteral(" Mails wurden in den Ordner ")) &&
         text.endsWith(QStringLiteral(" geschrieben."));
}

inline bool isClosingMessage(const QString& text) {
  return text == kSmtpAllSent || text == kSmtpErrors || text == kMapiAllHandedOver || text == kMapiErrors ||
         isFolderWritten(text);
}
}  // namespace closing

// How the last send command ended, for callers without a window (the command line).
enum class RunOutcome {
  NotRun,          // no run took place (no log, no subject, no dispatch method)
  Sent,            // after the last recipient, without errors
  SentWithErrors,  // after the last recipient, with at least one failed mail
  Cancelled,       // cancelled through the status window
};

}  // namespace kalmora
