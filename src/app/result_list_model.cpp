// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/result_list_model.h"

#include <QSize>

namespace tsifroslov {

void ResultLines::Append(std::string_view line) {
  text_.append(line);
  ends_.push_back(text_.size());
}

void ResultLines::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  ends_.clear();
  ends_.shrink_to_fit();
}

std::string_view ResultLines::operator[](std::size_t row) const {
  const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
  return std::string_view(text_).substr(begin, ends_[row] - begin);
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return Line(index.row());
    case Qt::SizeHintRole:
      return QSize(1, kRowHeight);
    default:
      return {};
  }
}

void ResultListModel::Clear() {
  beginResetModel();
  lines_.Clear();
  endResetModel();
}

void ResultListModel::AppendBatch(const ResultLines& batch) {
  if (batch.empty()) return;
  const int first = Count();
  beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
  const std::size_t offset = lines_.text_.size();
  lines_.text_.append(batch.text_);
  lines_.ends_.reserve(lines_.ends_.size() + batch.ends_.size());
  for (const std::size_t end : batch.ends_) lines_.ends_.push_back(offset + end);
  endInsertRows();
}

QString ResultListModel::Line(int row) const {
  const std::string_view line = lines_[static_cast<std::size_t>(row)];
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString ResultListModel::AllLinesText() const {
  std::string text;
  text.reserve(lines_.text_.size() + 2 * lines_.size());
  for (std::size_t row = 0; row < lines_.size(); ++row) {
    text.append(lines_[row]);
    text.append("\r\n");
  }
  return QString::fromStdString(text);
}

}  // namespace tsifroslov
