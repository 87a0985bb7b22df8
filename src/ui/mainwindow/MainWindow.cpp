#include "ui/mainwindow/MainWindow.h"
#include "ui/listcommands/RecipientListCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/dialup/RasApi.h"
#include "core/dispatch/Dispatcher.h"
#include "core/platform/Product.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/diagnostics/ExceptionLogger.h"
#include "ui/help/HelpMode.h"
#include "ui/help/HelpTopics.h"
#include "ui/mainwindow/HeaderStrip.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/mainwindow/SideBar.h"
#include "ui/mainwindow/WindowSendPort.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MainWindow::MainWindow(WorkingFolders folders, Prompter& prompter, Shell& shell, const Clock& clock, QWidget* parent,
                       std::unique_ptr<MapiBridge> mapi)
    : QMainWindow(parent),
      folders_(std::move(folders)),
      prompter_(prompter),
      shell_(shell),
      clock_(clock),
      mapi_(std::move(mapi)),
      email_(*mapi_) {
  setObjectName(u"frmMain"_s);
  // First of all, so that a failure while the window is built reaches the error window.
  logger_ = std::make_unique<ExceptionLogger>(clock_, folders_.tempDir, this);
  // The log's folder is the program's folder from the start, so an error before the first
  // showing is logged in the same place.
  logger_->log().logDir = folders_.programDir;
  formCreate();
  buildRegions();
  createDispatch();
  connectCommands();
  setStartStates();
}

MainWindow::~MainWindow() {
  formDestroy();
  // The pages hold on to the settings and the text block table, which are members of the window:
  // they go first.
  delete takeCentralWidget();
}

// FormCreate. The working folders come with the window; the table engine needs no set-up of its
// own; images and help topics are in the resources. A step that fails is reported and the
// remaining steps are skipped, the start goes on.
void MainWindow::formCreate() {
  runCommand([this] { textblocks::openTextBlocks(textBlocks_, folders_.programDir); });
  hooks_.attach();
}

void MainWindow::buildRegions() {
  setWindowTitle(u"Kalmora "_s + kProductVersion.toString());
  setMinimumSize(785, 585);
  resize(980, 700);

  actions_ = MainActions::create(this);

  sideBar_ = new SideBar;
  header_ = new HeaderStrip;
  pages_ = new QStackedWidget;
  pages_->setObjectName(u"PageControl1"_s);
  messagePage_ = createMessagePage();
  recipientPage_ = new RecipientPage(group_, hooks_, prompter_);
  settingsPage_ = createSettingsPage();
  pages_->addWidget(messagePage_);
  pages_->addWidget(recipientPage_);
  pages_->addWidget(settingsPage_);

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightLayout->addWidget(header_);
  rightLayout->addWidget(pages_, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(u"Splitter1"_s);
  splitter->addWidget(sideBar_);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  splitter->setCollapsible(0, false);
  splitter->setSizes({sideBar_->minimumWidth(), 880});
  setCentralWidget(splitter);

  // Four panels of 200, 200, 150 and 50 pixels: message, group, recipient scope, empty.
  for (int width : {200, 200, 150, 50}) {
    auto* panel = new QLabel;
    panel->setObjectName(u"StatusPanel"_s + QString::number(statusPanels_.size() + 1));
    panel->setFixedWidth(width);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panel);
    statusPanels_.append(panel);
  }
  statusBar()->setSizeGripEnabled(true);

  helpMode_ = new HelpMode(this, actions_.help);
}

void MainWindow::connectCommands() {
  const MainActions& a = actions_;
  const auto on = [this](QAction* action, auto handler) {
    connect(action, &QAction::triggered, this, guarded([this, handler] { (this->*handler)(); }));
  };
  on(a.neu, &MainWindow::newCommand);
  on(a.oeffnen, &MainWindow::openCommand);
  on(a.speichern, &MainWindow::saveCommand);
  on(a.speichernAs, &MainWindow::saveAsCommand);
  on(a.beenden, &MainWindow::quit);
  on(a.importGroup, &MainWindow::importGroup);
  on(a.import, &MainWindow::importForeignData);
  on(a.adressBook, &MainWindow::importAddressBook);
  on(a.senden, &MainWindow::sendMessage);
  on(a.testMail, &MainWindow::sendTestMail);
  on(a.dryRun, &MainWindow::sendToFolder);
  on(a.anlagen, &MainWindow::addAttachment);
  on(a.anlagenLoeschen, &MainWindow::removeAttachments);
  on(a.signatur, &MainWindow::insertTextBlock);
  on(a.optionen, &MainWindow::showAttributes);
  on(a.neuNachricht, &MainWindow::newMessage);
  on(a.ueber, &MainWindow::about);
  on(a.kontakt, &MainWindow::contact);
  connect(a.hilfe, &QAction::triggered, this, guarded([this] { showHelpContents(this); }));
  // The help button stays down while help mode is on; help mode itself releases it.
  connect(a.help, &QAction::triggered, this, guarded([this] { helpMode_->enter(); }));
  connect(a.threeD, &QAction::triggered, this, guarded([this] { layoutClick(actions_.threeD); }));
  connect(a.layouts, &QActionGroup::triggered, this, [this](QAction* item) { runCommand([&] { layoutClick(item); }); });
  // A column header sorts like the sort menu's item of its field, when the group has one.
  connect(recipientPage_, &RecipientPage::sortRequested, this,
          [this](const QString& field) { runCommand([&] { sortGroupBy(field); }); });
  connectRecipientCommands();
  connect(sideBar_, &SideBar::clicked, this,
          [this](const QString& caption) { runCommand([&] { sideBarButtonClick(caption); }); });
  // "Attribute" follows the dispatch mode: enabled while SMTP dispatch is selected.
  connect(&settings_, &Settings::changed, this, [this](Key key) {
    if (key == Key::UseSmtp || key == Key::UseMapi) actions_.optionen->setEnabled(settings_.flag(Key::UseSmtp));
  });
}

QLabel* MainWindow::statusPanel(int number) const { return statusPanels_.value(number - 1); }

QString MainWindow::headerText() const { return header_->text(); }

void MainWindow::setLabels() {
  setWindowTitle(u"Kalmora "_s + kProductVersion.toString());
  actions_.setLabels();
  header_->setText(u"Nachricht"_s);
  recipientPage_->setLabels();
}

}  // namespace kalmora
