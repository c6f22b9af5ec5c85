/*
 * Remembers the current row's id just before a model reset and looks it up again just after. Both
 * handlers are bound to the model the view has at the time of the call, so set the model first.
 */
#include "screens/cash_bank/selection_by_id.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>

#include <memory>

namespace zelk {

void keepSelectionById(QAbstractItemView* view, int idRole) {
  QAbstractItemModel* model = view->model();
  // Both handlers share this value, which lives as long as either connection does.
  auto kept = std::make_shared<QVariant>();
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view, [view, kept, idRole] {
    const QModelIndex current = view->currentIndex();
    *kept = current.isValid() ? current.data(idRole) : QVariant();
  });
  QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, kept, idRole, model] {
    if (!kept->isValid()) return;
    const QModelIndexList found = model->match(model->index(0, 0), idRole, *kept, 1, Qt::MatchExactly);
    if (found.isEmpty()) return;
    view->selectionModel()->setCurrentIndex(found.front(),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

}  // namespace zelk
