#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QTableWidget>

namespace chess {
class Board;
} // namespace chess

namespace chess::gui {

// The game in numbered SAN beside the board: a row per move number with White's move and
// Black's, the last move marked and kept fully in view. It keeps a private board in step with
// the game's history, so the SAN of a move is worked out once, when it first appears.
// Event thread only.
class MoveListPanel : public QTableWidget
{
public:
    static constexpr int WIDTH = 180;
    static inline const QColor MARK { 0x00, 0x7F, 0xFF }; // the last move, as on the board

    explicit MoveListPanel(QWidget* parent = nullptr);
    ~MoveListPanel() override;

    // Follows the moves of `gameBoard`, a game board that other threads may change (read under
    // its lock). A board other than the last one given starts the list over.
    void showMoves(const Board& gameBoard);
    // Forgets the game: an empty list.
    void clearMoves();

    // The moves listed, in SAN, in order.
    const std::vector<std::string>& sanMoves() const { return m_san; }
    // The text of a row as it reads: "12. Nf3 Nc6", "1. … e5".
    QString rowText(int row) const;
    // The row and column of the marked move, or (-1, -1).
    QPoint markedCell() const;

    QSize sizeHint() const override;
    // The number column's width: "888." fits with the cell's margins.
    int numberWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // The last row fully in view, the list at its left edge.
    void scrollToNewest();

    const Board* m_source = nullptr; // the game board followed, for identity only
    std::unique_ptr<Board> m_board; // the source's start position plus the moves listed
    std::vector<std::string> m_san;
};

} // namespace chess::gui
