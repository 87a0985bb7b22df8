#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalmora {

// The attributes of the message, kept across New and Open: whatever message is started or
// loaded last goes out with them.
struct MessageAttributes {
  int priority = 1;          // Dringlichkeit: 0 "Hoch", 1 "Normal", 2 "Niedrig"
  int sensitivity = 0;       // Vertraulichkeit: 0 "Normal", 1 "Persönlich", 2 "Privat", 3 "Vertraulich"
  QString headerName;        // Header1, the extra header line's name
  QString headerValue;       // Header2, its value
  bool readReceipt = false;  // Empfang

  friend bool operator==(const MessageAttributes&, const MessageAttributes&) = default;
};

// The one message being composed.
struct Message {
  QString subject;
  QStringList attachments;  // full paths, in list order
  QByteArray bodyRtf;       // the body as the rich-text editor writes it
  MessageAttributes attributes;
  QString currentFile;           // CurrentMessageFile: empty for an untitled message
  bool subjectModified = false;  // also set by adding or removing an attachment
  bool bodyModified = false;

  bool isModified() const { return subjectModified || bodyModified; }
  void clearModified() { subjectModified = bodyModified = false; }
};

}  // namespace kalmora
