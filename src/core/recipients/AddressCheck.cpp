/*
 * Tests the e-mail field of each record of the view with validateEmailAddress and reports where
 * the test fails; the cursor ends on the failing record or at the end.
 */
#include "core/recipients/AddressCheck.h"

#include "core/recipients/EmailAddress.h"
#include "core/recipients/GroupSchema.h"

namespace kalmora::recipients {

int scanAddresses(tablestore::Table& table, const QString& emailField, const std::function<void()>& step) {
  tablestore::Field field = table.field(emailField);
  while (!table.eof()) {
    int code = 0;
    int position = 0;
    if (!validateEmailAddress(field.asString(), code, position)) return code;
    table.next();
    if (step) step();
  }
  return 0;
}

QList<QuestionableAddress> findQuestionableAddresses(tablestore::Table& table, const QString& emailField) {
  QList<QuestionableAddress> found;
  const auto lfdNr = table.findField(kFieldLfdNr);
  table.first();
  while (const int code = scanAddresses(table, emailField)) {
    found.append(
        {lfdNr ? lfdNr->asString() : QString(), table.field(emailField).asString(), code, emailErrorText(code)});
    // Moves past the reported record so that the next scan starts behind it; without this step the
    // loop would stop on the same record forever.
    table.next();
  }
  return found;
}

}  // namespace kalmora::recipients
