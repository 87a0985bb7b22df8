/*
 * Installs the group table's event callbacks as lambdas bound to this object. It keeps the e-mail
 * field choice that after-open fills and before-post checks. HookPause takes the before-post and
 * new-record callbacks out of the table and puts them back. The destructor clears all four
 * callbacks, so the table holds no lambda pointing at a destroyed object; a HookPause must
 * therefore end before its RecipientHooks does.
 */
#include "core/recipients/RecipientHooks.h"

#include "core/platform/errors.h"
#include "core/recipients/EmailAddress.h"
#include "core/recipients/GroupSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {

using tablestore::Table;

bool isSiblingTable(const QString& description) { return description.contains(u"Vendra"_s); }

RecipientHooks::RecipientHooks(Table& table, Prompter& prompter) : table_(table), prompter_(prompter) {}

RecipientHooks::~RecipientHooks() {
  table_.onNewRecord = nullptr;
  table_.beforePost = nullptr;
  table_.afterOpen = nullptr;
  table_.beforeInsert = nullptr;
}

void RecipientHooks::attach() {
  table_.onNewRecord = [this](Table& t) { newRecord(t); };
  table_.beforePost = [this](Table& t) { beforePost(t); };
  table_.afterOpen = [this](Table& t) { afterOpen(t); };
}

void RecipientHooks::setSiblingLock(bool on) {
  if (on)
    table_.beforeInsert = [this](Table& t) { beforeInsert(t); };
  else
    table_.beforeInsert = nullptr;
}

void RecipientHooks::newRecord(Table& table) { table.field(kFieldSelektiert).setAsBoolean(true); }

void RecipientHooks::beforePost(Table& table) {
  // Both refusals show their message first and then throw SilentAbort, so the post does not
  // complete.
  if (emailField_.isEmpty()) {
    prompter_.error(
        u"Es ist kein E-Mail-Feld gewählt. Wählen Sie unter \"Email-Adresse\" das Feld mit den Adressen aus."_s);
    throw SilentAbort();
  }
  // code and position are filled by validateEmailAddress; only code is used, for the message text.
  int code = 0;
  int position = 0;
  if (!validateEmailAddress(table.field(emailField_).asString(), code, position)) {
    prompter_.error(u"Ungültige E-Mail-Adresse! "_s + emailErrorText(code));
    throw SilentAbort();
  }
}

void RecipientHooks::beforeInsert(Table&) { throw SilentAbort(); }

void RecipientHooks::afterOpen(Table& table) {
  choices_.clear();
  emailField_.clear();
  for (const tablestore::FieldInfo& field : table.fields()) {
    if (!field.visible || !field.dataField) continue;
    choices_.append(field.name);
    // Upper case of ASCII letters only, as the Part says.
    QString upper = field.name;
    for (QChar& c : upper) {
      // Subtracting 32 maps 'a'..'z' onto 'A'..'Z'; any other character, such as 'ä', keeps its
      // case.
      if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    }
    // The first match wins: with fields "Mailart" and "EMail Adresse" in that order, "Mailart" is
    // chosen.
    if (emailField_.isEmpty() && upper.contains(u"MAIL"_s)) emailField_ = field.name;
  }
  duplicateFinder_ = table.findField(kFieldLfdNr).has_value();
}

HookPause::HookPause(RecipientHooks& hooks, bool newRecordToo)
    : hooks_(hooks),
      beforePost_(std::exchange(hooks.table_.beforePost, nullptr)),
      newRecord_(newRecordToo ? std::exchange(hooks.table_.onNewRecord, nullptr) : Table::Event()),
      newRecordToo_(newRecordToo) {}

HookPause::~HookPause() {
  hooks_.table_.beforePost = std::move(beforePost_);
  if (newRecordToo_) hooks_.table_.onNewRecord = std::move(newRecord_);
}

}  // namespace kalmora::recipients
