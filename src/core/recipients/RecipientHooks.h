#pragma once

// The record hooks of the open group's table and the e-mail field choice that they
// and the window share (`cbxFields`). The window attaches them once; bulk operations detach
// before-post (and new-record) with a HookPause for their duration.

#include <QString>
#include <QStringList>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

namespace kalmora::recipients {

// True for a table of the sibling address program: its description contains "Vendra".
bool isSiblingTable(const QString& description);

class RecipientHooks {
 public:
  RecipientHooks(tablestore::Table& table, Prompter& prompter);
  ~RecipientHooks();  // detaches everything it attached
  RecipientHooks(const RecipientHooks&) = delete;
  RecipientHooks& operator=(const RecipientHooks&) = delete;

  // Attaches new-record, before-post and after-open.
  void attach();
  // Attaches (on) or detaches (off) the insert refusal of a sibling table.
  void setSiblingLock(bool on);

  // The hooks themselves.
  // New record: Selektiert := true.
  void newRecord(tablestore::Table& table);
  // Before post: the e-mail field's text must pass validateEmailAddress; otherwise the prompter
  // shows "Ungültige E-Mail-Adresse! " and the error text, and the post is cancelled silently
  // (SilentAbort). With no e-mail field chosen the post is refused with a message too.
  void beforePost(tablestore::Table& table);
  // Before insert on a sibling table: cancels silently.
  void beforeInsert(tablestore::Table& table);
  // After open: the choices are the visible data fields in field order; the chosen one is the
  // first whose upper-cased (ASCII) name contains "MAIL", or none.
  void afterOpen(tablestore::Table& table);

  QStringList emailFieldChoices() const { return choices_; }
  QString emailField() const { return emailField_; }  // empty: none chosen
  void setEmailField(const QString& name) { emailField_ = name; }
  // The duplicate finder's menu command is shown only for a group with a field LfdNr.
  bool duplicateFinderVisible() const { return duplicateFinder_; }

 private:
  friend class HookPause;
  tablestore::Table& table_;
  Prompter& prompter_;
  QStringList choices_;
  QString emailField_;
  bool duplicateFinder_ = false;
};

// Detaches before-post, and with `newRecordToo` new-record, for a bulk operation; attaches them
// again when it ends, also by an error.
class HookPause {
 public:
  HookPause(RecipientHooks& hooks, bool newRecordToo);
  ~HookPause();
  HookPause(const HookPause&) = delete;
  HookPause& operator=(const HookPause&) = delete;

 private:
  RecipientHooks& hooks_;
  tablestore::Table::Event beforePost_;
  tablestore::Table::Event newRecord_;
  bool newRecordToo_;
};

}  // namespace kalmora::recipients
