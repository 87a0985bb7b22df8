/*
 * Builds the about box: the product picture beside a text column with product name, version,
 * compiled-in release and a clickable homepage link, with an OK button below. Clicking the link
 * hands its URL to the shell through runCommand, and the layout fixes the dialog's size.
 */
#include "ui/mainwindow/InfoDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/platform/Product.h"
#include "core/platform/ports.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/mainwindow/ProductPicture.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

InfoDialog::InfoDialog(Shell& shell, QWidget* parent) : QDialog(parent) {
  setObjectName(u"frmInfo"_s);
  const QString version = kProductVersion.toString();
  setWindowTitle(u"Kalmora "_s + version + u" Info"_s);

  auto* picture = new QLabel;
  // Renders the picture at 300 by 150 for the dialog's device pixel ratio, so it stays sharp on
  // high-density screens.
  picture->setPixmap(productPicture(QSize(300, 150), devicePixelRatioF()));

  auto* product = new QLabel(u"Kalmora "_s + version);
  QFont bold = product->font();
  bold.setBold(true);
  // The product line is 1.4 times the label's default size, e.g. 9 pt becomes 12.6 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  product->setFont(bold);
  auto* versionLine = new QLabel(u"Version "_s + version);
  // The release comes from a compile-time macro, while the other lines use kProductVersion.
  auto* release = new QLabel(u"Release: "_s + QStringLiteral(KALMORA_VERSION));
  release->setObjectName(u"lblRelease"_s);

  auto* homepage = new QLabel(u"Homepage:"_s);
  // %1 fills both the href and the visible text with kWebSite, so the link shown is the one
  // opened.
  auto* link = new QLabel(u"<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%1</a>"_s.arg(kWebSite));
  link->setObjectName(u"lblHomepage"_s);
  link->setCursor(Qt::PointingHandCursor);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Opening goes through runCommand, so a failure of the shell is handled by the command boundary
  // instead of escaping the signal.
  connect(link, &QLabel::linkActivated, this,
          [&shell](const QString& url) { runCommand([&] { shell.openDocument(url); }); });
  auto* offers = new QLabel(u"Dort finden Sie weitere interessante Angebote!"_s);

  auto* ok = new QPushButton(u"&OK"_s);
  ok->setObjectName(u"btnOK"_s);
  // As default button, OK accepts on Enter.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(product);
  text->addWidget(versionLine);
  text->addWidget(release);
  text->addSpacing(10);
  auto* homeRow = new QHBoxLayout;
  homeRow->addWidget(homepage);
  homeRow->addWidget(link);
  homeRow->addStretch();
  text->addLayout(homeRow);
  text->addWidget(offers);
  text->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addSpacing(12);
  body->addLayout(text, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);
  // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kalmora
