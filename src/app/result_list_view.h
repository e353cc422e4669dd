// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>

namespace tsifroslov {

// A list of uniform rows, 13 pixels high, for millions of result lines: it lays nothing out per
// row, so adding lines, scrolling to the end or selecting the last row costs the same for ten
// lines as for ten million. It scrolls by whole rows, as a classic list box does, and shows the
// focus even while it is empty.
class TResultList : public QAbstractItemView {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;

  explicit TResultList(QWidget* parent = nullptr);

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

 private:
  int RowCount() const;
  int TopRow() const;
  // Rows that fit wholly in the viewport, at least 1.
  int WholeRows() const;
  QRect RowRect(int row) const;
};

}  // namespace tsifroslov
