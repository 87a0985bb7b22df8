#pragma once

// The scan of the address check run, without its dialog: it walks the table's current
// view from the current record and stops at the first questionable address.

#include <QList>
#include <QString>
#include <functional>

#include "core/tablestore/Table.h"

namespace kalmora::recipients {

// From the current record to the end of the view: reads the e-mail field as text and tests it.
// Stops on the first record that fails and returns its error code (the cursor stays there);
// returns 0 at the end of the view. `step` runs after each record passed (the dialog advances its
// progress bar and lets the window process input there).
int scanAddresses(tablestore::Table& table, const QString& emailField, const std::function<void()>& step = {});

struct QuestionableAddress {
  QString lfdNr;  // empty when the group has no field LfdNr
  QString address;
  int code = 0;
  QString text;  // emailErrorText(code)
};

// Every questionable address of the view, in view order (the scan from the first record,
// continued after each stop as "Weiter" does without a correction).
QList<QuestionableAddress> findQuestionableAddresses(tablestore::Table& table, const QString& emailField);

}  // namespace kalmora::recipients
