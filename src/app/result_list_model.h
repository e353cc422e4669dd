// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <memory>

#include "app/result_rows.h"

namespace tsifroslov {

// A result list's lines for a view: a thin model over the rows, which writes a line's text only
// when the view asks for it.
class ResultListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Removes every line; the lines that follow are coded by `codec`.
  void Clear(std::shared_ptr<const RowCodec> codec = nullptr);
  // Adds the whole batch at once, so a view updates once per batch, not once per line.
  void AppendBatch(const ResultRows& batch);

  int Count() const { return static_cast<int>(rows_.size()); }
  QString Line(int row) const;
  // Every line followed by CR LF, the last one too, in UTF-8.
  QByteArray AllLinesText() const;

 private:
  ResultRows rows_;
};

}  // namespace tsifroslov
