#include "merge/MergeEngine.h"

#include "merge/MergePasses.h"
#include "merge/MergeTemplate.h"
#include "merge/RecordSource.h"
#include "platform/Product.h"
#include "platform/TextFile.h"
#include "settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MergeEngine::MergeEngine(const Clock& clock, const Settings& settings) : clock_(clock), settings_(settings) {}

MergeEngine::~MergeEngine() = default;

QStringList MergeEngine::footerLines() {
  return {QString(), u"Diese E-Mail wurde erstellt mit %1 %2 von %3."_s.arg(kProductName, kProductVersion, kMakerName),
          u"%1: Serien-E-Mails, Homepage: %2"_s.arg(kProductName, kWebSite)};
}

const MergeTemplate& MergeEngine::templateFor(const QString& text, const QStringList& fieldNames) {
  for (const auto& parsed : recent_) {
    if (parsed && parsed->text() == text && parsed->fieldNames() == fieldNames) return *parsed;
  }
  auto& slot = recent_[nextSlot_];
  nextSlot_ = 1 - nextSlot_;
  slot = std::make_unique<MergeTemplate>(text, fieldNames);
  return *slot;
}

QString MergeEngine::merge(const QString& text, const RecordSource& record) {
  QStringList names;
  QStringList values;
  bool bracketInValue = false;
  for (int i = 0; i < record.fieldCount(); ++i) {
    names.append(record.fieldName(i));
    values.append(record.fieldText(i));
    bracketInValue = bracketInValue || MergeTemplate::hasBracket(values.back());
  }
  const MergeTemplate& parsed = templateFor(text, names);
  if (!parsed.usable() || bracketInValue) return mergeByPasses(text, record, clock_);
  return parsed.merge(values, clock_);
}

void MergeEngine::MergeMail(QStringList& lines, const QString& text, const RecordSource& record) {
  lines = textfile::splitLines(merge(text, record));
  if (settings_.flag(Key::Kalmora)) lines += footerLines();
}

void MergeEngine::MergeSubject(QString& result, const QString& text, const RecordSource& record) {
  result = merge(text, record);
}

}  // namespace kalmora
