// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsifroslov {

// Result lines kept compactly: all texts in one buffer and the end offset of each line, so a
// list of millions of short lines costs little more than its text.
class ResultLines {
 public:
  void Append(std::string_view line);
  void Clear();
  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t row) const;

 private:
  friend class ResultListModel;
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The lines of a result list in the order they were added; each row is 13 pixels high.
class ResultListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void Clear();
  // Adds the whole batch at once, so a view updates once per batch, not once per line.
  void AppendBatch(const ResultLines& batch);

  int Count() const { return static_cast<int>(lines_.size()); }
  QString Line(int row) const;
  // Every line followed by CR LF, the last one too.
  QString AllLinesText() const;

 private:
  ResultLines lines_;
};

}  // namespace tsifroslov
