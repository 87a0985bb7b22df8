/*
 * Installs a proxy model on a file dialog. It passes every cell through unchanged except the
 * displayed size and date columns, which it formats with the default QLocale.
 */
#include "ui/platform/GermanFileDetails.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace kalmora {

namespace {

// The columns of Qt's file system model.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class GermanFileDetailsModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    // When the source model is not a QFileSystemModel, the cast gives null and every cell passes
    // through unchanged.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && role == Qt::DisplayRole) {
      const QModelIndex source = mapToSource(index);
      const QLocale german;
      if (index.column() == kDateColumn) return german.toString(files->lastModified(source), QLocale::ShortFormat);
      // Folders keep the source model's size text; only files get a formatted byte count.
      if (index.column() == kSizeColumn && !files->isDir(source)) return german.formattedDataSize(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void useGermanFileDetails(QFileDialog& dialog) { dialog.setProxyModel(new GermanFileDetailsModel(&dialog)); }

}  // namespace kalmora
