#pragma once

// Builders of the settings page's tabs and of the sub-pages of "Versand". Each creates its
// controls with their names, captions, notes and help numbers and records them in the controls.

#include <QString>
#include <QStringList>

#include "core/tablestore/Table.h"
#include "ui/settingspage/SettingsControls.h"

class QLayout;

namespace kalmora {

class Prompter;

QWidget* buildGeneralTab(SettingsControls& c, tablestore::Table& textBlocks, Prompter& prompter, QWidget* parent);
QWidget* buildDispatchTab(SettingsControls& c, QWidget* parent);
QWidget* buildProgramTab(SettingsControls& c, QWidget* parent);

// The sub-pages of "Versand" for SMTP dispatch.
QWidget* buildSmtpServerPage(SettingsControls& c, QWidget* parent);
QWidget* buildDialUpPage(SettingsControls& c, QWidget* parent);
QWidget* buildFormatPage(SettingsControls& c, QWidget* parent);
QWidget* buildOptionsPage(SettingsControls& c, QWidget* parent);
QWidget* buildPopPage(SettingsControls& c, QWidget* parent);
QWidget* buildProxyPage(SettingsControls& c, QWidget* parent);

// Small makers shared by the builders.
QLineEdit* makeLineEdit(const QString& name, int helpNumber, QWidget* parent);
QPushButton* makeButton(const QString& name, const QString& caption, int helpNumber, QWidget* parent);
QCheckBox* makeCheckBox(const QString& name, const QString& caption, int helpNumber, QWidget* parent);
QComboBox* makeComboBox(const QString& name, const QStringList& items, int helpNumber, QWidget* parent);
QLabel* makeNote(const QString& text, QWidget* parent);
// A row "caption field unit" such as "Pause nach je [500] Mails", without a stretch of its own.
QLayout* makeUnitRow(const QString& before, QLineEdit* field, const QString& after);
// The page in a frameless scroll area, so that a small window or a large font scrolls the page
// instead of squeezing its controls; the area takes no place in the focus chain. The page's forms
// put a field under its label when the two do not fit side by side.
QWidget* makeScrollable(QWidget* page);

}  // namespace kalmora
