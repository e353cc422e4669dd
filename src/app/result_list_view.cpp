// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/result_list_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace tsifroslov {

// Draws and navigates a list whose rows all have the same height, working out each position from
// the row number instead of storing a layout. The vertical scroll bar holds the shared state: its
// value is the first row shown, and hit testing, painting, selection and scrolling start from it.
// updateGeometries() sets the bar's range from the row count and the viewport height, so it has to
// run after either changes and before anything scrolls. A changed bar value comes back through
// scrollContentsBy(), which asks for a repaint.
TResultList::TResultList(QWidget* parent) : QAbstractItemView(parent) {
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setTextElideMode(Qt::ElideRight);
}

int TResultList::RowCount() const {
  return model() == nullptr ? 0 : model()->rowCount(rootIndex());
}

int TResultList::TopRow() const { return verticalScrollBar()->value(); }

// A viewport 100 pixels high holds 7 whole rows (91 pixels); the cut-off 8th is not counted. The
// minimum of 1 keeps page moves from standing still in a very low viewport.
int TResultList::WholeRows() const { return std::max(1, viewport()->height() / kRowHeight); }

QRect TResultList::RowRect(int row) const {
  return {0, (row - TopRow()) * kRowHeight, viewport()->width(), kRowHeight};
}

QRect TResultList::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex()) return {};
  return RowRect(index.row());
}

void TResultList::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  const int rows = WholeRows();
  int top = TopRow();
  switch (hint) {
    case EnsureVisible:
      if (row < top) {
        top = row;
      } else if (row >= top + rows) {
        // Makes the row the last whole one: for row 20 and 7 whole rows the top becomes 14,
        // showing 14 to 20.
        top = row - rows + 1;
      }
      break;
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - rows + 1;
      break;
    case PositionAtCenter:
      top = row - rows / 2;
      break;
  }
  // setValue() limits the value to the bar's range, so a top below 0 or past the end needs no
  // check above.
  verticalScrollBar()->setValue(top);
}

QModelIndex TResultList::indexAt(const QPoint& point) const {
  // A negative y has to be refused here, because -5 / 13 rounds to 0 and would hit the top row.
  if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
  const int row = TopRow() + point.y() / kRowHeight;
  if (row >= RowCount()) return {};
  return model()->index(row, 0, rootIndex());
}

QModelIndex TResultList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = RowCount();
  if (rows == 0) return {};
  // With no current row, -1 makes MoveDown land on row 0; results out of range are pulled in by
  // the clamp at the end.
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  int row = current;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      row = current < 0 ? 0 : current - 1;
      break;
    case MoveDown:
    case MoveNext:
      row = current + 1;
      break;
    case MovePageUp:
      row = current - WholeRows();
      break;
    case MovePageDown:
      row = std::max(current, 0) + WholeRows();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight:
      row = std::max(current, 0);
      break;
  }
  return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

int TResultList::horizontalOffset() const { return 0; }

int TResultList::verticalOffset() const { return TopRow() * kRowHeight; }

bool TResultList::isIndexHidden(const QModelIndex&) const { return false; }

void TResultList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const int rows = RowCount();
  const QRect area = rect.normalized();
  const int first = std::max(0, TopRow() + area.top() / kRowHeight);
  const int last = std::min(rows - 1, TopRow() + area.bottom() / kRowHeight);
  QItemSelection selection;
  if (first <= last && area.right() >= 0 && area.left() < viewport()->width()) {
    selection.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
  }
  // An empty selection is passed on too, so that flags that clear still drop the old selection
  // when the area meets no row.
  selectionModel()->select(selection, flags);
}

QRegion TResultList::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int top = TopRow();
  // One row past the whole ones, to take in a row cut off at the lower edge.
  const int bottom = top + WholeRows();
  for (const QItemSelectionRange& range : selection) {
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first <= last) region += RowRect(first).united(RowRect(last));
  }
  return region;
}

void TResultList::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // These bits are set again row by row below; left in, the widget's own focus would show on every
  // row.
  const QStyle::State base_state =
      option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
  const int rows = RowCount();
  const QRect dirty = event->rect();
  const int first = std::max(TopRow(), TopRow() + dirty.top() / kRowHeight);
  const int last = std::min(rows - 1, TopRow() + dirty.bottom() / kRowHeight);
  const QModelIndex current = currentIndex();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    option.rect = RowRect(row);
    option.state = base_state;
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
  // A classic list box shows its focus on the first row's place when it has no current row.
  if (hasFocus() && !current.isValid()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(viewport());
    // Styles that show focus only after keyboard use would otherwise leave an empty list
    // looking unfocused whatever the user did.
    focus.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    focus.rect = RowRect(TopRow());
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void TResultList::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  updateGeometries();
}

void TResultList::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  const int rows = WholeRows();
  // 100 rows with 7 whole ones give 0 to 93, and at 93 the rows 93 to 99 fill the view; a list
  // that fits gives 0 to 0.
  bar->setRange(0, std::max(0, RowCount() - rows));
  bar->setPageStep(rows);
  bar->setSingleStep(1);
  QAbstractItemView::updateGeometries();
}

void TResultList::scrollContentsBy(int, int) { viewport()->update(); }

void TResultList::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  // The range has to grow at once, or a scrollTo() the new last row would stop at the old end.
  updateGeometries();
  // Only lines that land in sight need a repaint.
  if (start <= TopRow() + WholeRows()) viewport()->update();
}

}  // namespace tsifroslov
