#include "gui/MoveListPanel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "core/Board.h"
#include "formats/San.h"

namespace chess::gui {

MoveListPanel::MoveListPanel(QWidget* parent)
    : QTableWidget(0, 3, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard stays with the window's shortcuts and the board.
    setFocusPolicy(Qt::NoFocus);
    // Never scrolled sideways: the number column is as wide as a three-digit number needs and
    // the two move columns share the rest, whether the vertical scroll bar shows or not.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setColumnWidth(0, numberWidth());
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setFixedWidth(WIDTH);
}

int MoveListPanel::numberWidth() const
{
    // The cell's text margin on either side, as the item views draw it, and a pixel to spare.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(QStringLiteral("888.")) + 2 * margin + 1;
}

void MoveListPanel::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    scrollToNewest(); // shown or made taller, the list keeps its newest move in view
}

void MoveListPanel::scrollToNewest()
{
    if (rowCount() == 0)
        return;
    // The scroll range follows the rows only on the next layout pass: take it now, or the
    // newest row stays below the bottom edge.
    updateGeometries();
    scrollToBottom();
    horizontalScrollBar()->setValue(0);
}

MoveListPanel::~MoveListPanel() = default;

QSize MoveListPanel::sizeHint() const
{
    // As tall as the layout makes it: the board's height beside it.
    return { WIDTH, 0 };
}

void MoveListPanel::clearMoves()
{
    m_source = nullptr;
    m_board.reset();
    m_san.clear();
    rebuild();
}

void MoveListPanel::showMoves(const Board& gameBoard)
{
    std::vector<Move> history;
    std::unique_ptr<Board> fresh;
    {
        const auto lock = gameBoard.lock();
        if (&gameBoard != m_source || !m_board)
            fresh = gameBoard.copy();
        history.assign(gameBoard.history().begin(), gameBoard.history().end());
    }
    if (fresh) {
        while (fresh->moveCount() > 0)
            fresh->undo(); // back to the start position: the list is made from there
        m_board = std::move(fresh);
        m_source = &gameBoard;
        m_san.clear();
    }

    // Keep the moves both lists share, take back the rest, then add the new ones.
    std::size_t common = 0;
    const MoveList& listed = m_board->history();
    for (const Move& move : listed) {
        if (common >= history.size() || !move.sameActions(history[common]))
            break;
        ++common;
    }
    while (m_san.size() > common) {
        m_board->undo();
        m_san.pop_back();
    }
    for (std::size_t i = common; i < history.size(); ++i) {
        m_san.push_back(formats::writeSan(*m_board, history[i]));
        m_board->move(history[i]);
    }
    rebuild();
}

void MoveListPanel::rebuild()
{
    clearContents();
    if (!m_board) {
        setRowCount(0);
        return;
    }
    // Where the list starts: the set-up position's move number and side to move.
    const int plies = static_cast<int>(m_san.size());
    const bool blackFirst = m_board->setup()->sideToMove == Side::BLACK;
    const int firstNumber = m_board->setup()->moveNumber;
    const int cells = plies + (blackFirst ? 1 : 0);
    setRowCount((cells + 1) / 2);
    for (int row = 0; row < rowCount(); ++row) {
        auto* number = new QTableWidgetItem(QString::number(firstNumber + row) + '.');
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setForeground(palette().placeholderText());
        setItem(row, 0, number);
    }
    if (blackFirst && rowCount() > 0)
        setItem(0, 1, new QTableWidgetItem(QStringLiteral("…")));
    QTableWidgetItem* last = nullptr;
    for (int ply = 0; ply < plies; ++ply) {
        const int slot = ply + (blackFirst ? 1 : 0);
        auto* item
            = new QTableWidgetItem(QString::fromStdString(m_san[static_cast<std::size_t>(ply)]));
        setItem(slot / 2, 1 + slot % 2, item);
        last = item;
    }
    if (last) {
        last->setBackground(MARK);
        last->setForeground(Qt::white);
        QFont bold = last->font();
        bold.setBold(true);
        last->setFont(bold);
    }
    scrollToNewest();
}

QString MoveListPanel::rowText(int row) const
{
    QStringList parts;
    for (int column = 0; column < columnCount(); ++column) {
        if (const QTableWidgetItem* cell = item(row, column); cell && !cell->text().isEmpty())
            parts << cell->text();
    }
    return parts.join(' ');
}

QPoint MoveListPanel::markedCell() const
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 1; column < columnCount(); ++column) {
            const QTableWidgetItem* cell = item(row, column);
            if (cell && cell->background().color() == MARK)
                return { row, column };
        }
    }
    return { -1, -1 };
}

} // namespace chess::gui
