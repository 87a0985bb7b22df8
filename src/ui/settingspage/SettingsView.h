#pragma once

#include <QWidget>

#include "core/platform/ports.h"
#include "core/settings/Settings.h"
#include "core/settings/WorkingFolders.h"
#include "core/tablestore/Table.h"
#include "ui/settingspage/SettingsControls.h"

namespace kalmora {

class AddressFieldCheck;
class DigitsOnlyFilter;
class SettingsBinding;

// The settings page (tabSetup) with its tabs "Allgemein", "Versand" and "Programm". Its controls
// show the live configuration and change it at once; only saveSettings writes the file.
class SettingsView : public QWidget {
  Q_OBJECT

 public:
  SettingsView(Settings& settings, Prompter& prompter, Shell& shell, const WorkingFolders& folders,
               tablestore::Table& textBlocks, QWidget* parent = nullptr);

  // Fills the page from the settings file; reports a start message, start group or log folder
  // that does not exist, and asks for a log folder then.
  void loadSettings();
  // The Save command: writes the file, then confirms.
  void saveSettings();
  // No mail program to hand mails to: the MAPI choice is off and SMTP dispatch is chosen.
  void disableMapi(const QString& replacementText);
  // The log folder picker; the chosen folder becomes the configured one. Empty when cancelled.
  QString chooseLogFolder();

  // The control handlers of the page's buttons.
  void chooseStartMessage();               // "Durchsuchen..." of the start message
  void chooseStartGroup();                 // "Durchsuchen..." of the start group
  void chooseTrustedCertificate(Key key);  // "…" beside a trusted certificate
  void showLogFile();                      // "zeige Log-File"
  void deleteLogFile();                    // "Log-File neu"

  const SettingsControls& controls() const { return c_; }

  // Whether the window may show another view: not while the focus is in the sender address
  // and that address is refused, which is then reported.
  bool mayLeave();

 Q_SIGNALS:
  // Enables "Attribute" (SMTP dispatch selected).
  void dispatchModeChanged(bool smtp);

 private:
  void bindControls();
  void connectHandlers();
  void settingChanged(Key key);
  void applyDispatchMode();
  void applyAuthentication();
  void applyLogfile();
  void checkStartFiles();
  QString logFilePath() const;

  Settings& settings_;
  Prompter& prompter_;
  Shell& shell_;
  WorkingFolders folders_;
  SettingsControls c_;
  SettingsBinding* binding_ = nullptr;
  DigitsOnlyFilter* digitsOnly_ = nullptr;
  AddressFieldCheck* addressCheck_ = nullptr;
  bool mapiAvailable_ = true;
};

}  // namespace kalmora
