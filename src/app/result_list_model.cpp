// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/result_list_model.h"

#include <string>
#include <utility>

namespace tsifroslov {

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole) return {};
  return Line(index.row());
}

void ResultListModel::Clear(std::shared_ptr<const RowCodec> codec) {
  beginResetModel();
  rows_.Reset(std::move(codec));
  endResetModel();
}

void ResultListModel::AppendBatch(const ResultRows& batch) {
  if (batch.empty()) return;
  const int first = Count();
  // The rows are added before they are announced: an append that runs out of memory leaves
  // the model as it was, with nothing announced. Views look at rows only once they are.
  rows_.AppendRows(batch);
  beginInsertRows({}, first, Count() - 1);
  endInsertRows();
}

QString ResultListModel::Line(int row) const {
  const std::string line = rows_.Line(static_cast<std::size_t>(row));
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QByteArray ResultListModel::AllLinesText() const {
  QByteArray text;
  rows_.AppendAllLines(text);
  return text;
}

}  // namespace tsifroslov
