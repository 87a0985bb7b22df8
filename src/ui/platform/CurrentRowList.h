#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>

#include "ui/diagnostics/CommandBoundary.h"

namespace kalmora {

// Shows a model over a table's cursor in a read-only list of whole rows. The list's current row
// moves the cursor (model->moveTo(row)), and the list selects and scrolls to wherever the cursor
// goes (the model's currentRowChanged signal and currentRow()).
template <typename Model>
void showAsCurrentRowList(QTableView* list, Model* model) {
  list->setModel(model);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                   [model](const QModelIndex& current) {
                     if (current.isValid()) runCommand([&] { model->moveTo(current.row()); });
                   });
  const auto follow = [list, model] {
    const int row = model->currentRow();
    if (row < 0) return;
    if (list->currentIndex().row() != row) {
      list->selectionModel()->setCurrentIndex(model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    list->scrollTo(model->index(row, 0));
  };
  QObject::connect(model, &Model::currentRowChanged, list, follow);
  follow();
}

}  // namespace kalmora
