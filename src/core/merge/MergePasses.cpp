#include "core/merge/MergePasses.h"

#include "core/merge/ClockPlaceholders.h"
#include "core/merge/RecordSource.h"

namespace kalmora {

QString mergeByPasses(const QString& text, const RecordSource& record, const Clock& clock, TextForm form) {
  QString result = text;
  for (int i = 0; i < record.fieldCount(); ++i) {
    const QString placeholder = u'[' + record.fieldName(i) + u']';
    const QString value = escapedFor(form, record.fieldText(i));
    if (!value.isEmpty()) {
      result.replace(placeholder, value);
      continue;
    }
    // An empty value removes one blank with it, so "[Titel] [Name]" leaves no double blank
    // and a missing last item leaves no trailing blank.
    result.replace(placeholder + u' ', QString());
    result.replace(u' ' + placeholder, QString());
    result.replace(placeholder, QString());
  }
  for (const ClockPlaceholderInfo& info : kClockPlaceholders) {
    if (result.contains(info.text)) result.replace(info.text.toString(), clockText(info.kind, clock));
  }
  return result;
}

}  // namespace kalmora
