#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/merge/TextForm.h"

namespace kalmora {

class Clock;
class MergeTemplate;
class RecordSource;
class Settings;

// The only producer of personalised text: the preview and every dispatch run merge the subject
// and the body through here. Each call personalises the text for the record given: every
// "[Field]" becomes the field's value, an empty value takes one neighbouring blank with it, and
// "[Aktuelles Datum]", "[Aktuelle Zeit]" and "[Zeitstempel]" become the clock's date and time.
// A body merged as HTML or RTF gets its field values escaped; its own markup stays as it is.
// The engine keeps the parsed form of the last texts, so merging the same body for a million
// recipients parses it once.
class MergeEngine {
 public:
  MergeEngine(const Clock& clock, const Settings& settings);
  ~MergeEngine();

  // The body, one string with CR LF line ends, merged and split into lines (CR LF, CR or LF end a
  // line), with the advertising footer when the setting asks for it at this moment: after the
  // last line of plain text; in an HTML page before its "</BODY>", each line ended by "<BR>".
  void mergeMail(QStringList& lines, const QString& text, const RecordSource& record, TextForm form = TextForm::Plain);
  // The subject merged; never a footer, never escaped.
  void mergeSubject(QString& result, const QString& text, const RecordSource& record);

  // The footer's three lines, as plain text gets them; an HTML body gets each ended by "<BR>".
  static QStringList footerLines();

 private:
  // The merged text, kept in merged_ until the next merge.
  const QString& merge(const QString& text, const RecordSource& record, TextForm form, bool* lineEndsAtLf = nullptr);
  const MergeTemplate& templateFor(const QString& text, const RecordSource& record);

  const Clock& clock_;
  const Settings& settings_;
  struct Parsed {
    std::unique_ptr<MergeTemplate> parsed;
    bool matches(const QString& text, const RecordSource& record) const;
  };
  // The body and the subject alternate for every recipient, so two parsed texts are kept.
  Parsed recent_[2];
  int nextSlot_ = 0;
  QStringList values_;
  QString merged_;
};

}  // namespace kalmora
