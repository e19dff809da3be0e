#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "core/BoardListener.h"
#include "core/MoveList.h"
#include "core/Player.h"
#include "core/Position.h"
#include "gui/RepaintThrottle.h"

namespace chess {
class Board;
class Game;
} // namespace chess

namespace chess::gui {

// The painted board, and the human player: every human side of a game is played through this
// one view, which turns mouse releases into moves. As a board listener it repaints when the
// game board it is registered with changes.
//
// The view never owns the game board. A board handed over by setActive is the human's private
// copy and is owned here until the next setActive or setBoard replaces it.
//
// Threads: setActive, setBoard and boardChange come from turn threads as well as from the event
// thread; painting and clicks run on the event thread. The fields below m_mutex are published
// and read under it, so a click or a paint sees all of a setActive's changes or none. A paint
// also holds the shown board's own lock, so it never sees half a move or a legality trial of a
// game board that another thread is changing. The view never calls the game with m_mutex held:
// the game calls back into setActive and setBoard from inside move.
class BoardPanel : public QWidget, public Player, public BoardListener
{
public:
    enum class Mode
    {
        WAIT,
        PLAYER
    };

    static inline const QColor DARK { 0xD1, 0x8B, 0x47 };
    static inline const QColor LIGHT { 0xFF, 0xCE, 0x9E };
    static inline const QColor SELECTED { 0x00, 0xFF, 0xFF };
    static inline const QColor MOVEMENT { 0x7F, 0x00, 0x00 };
    static inline const QColor LAST { 0x00, 0x7F, 0xFF };
    static inline const QColor CHECK { 0xFF, 0x00, 0x00 }; // the king in check
    static constexpr int PADDING = 2;
    static constexpr int THICKNESS = 3;
    static constexpr int MIN_SIZE = 25;
    static constexpr int PREF_SIZE = 50;

    // `displayBoard` is shown until a game replaces it and must outlive the view's use of it.
    explicit BoardPanel(Board& displayBoard, QWidget* parent = nullptr);
    ~BoardPanel() override;

    // Player. The turn's copy becomes the shown board, the view takes clicks for `currentSide`,
    // and a selection made on an earlier board is dropped.
    void setActive(std::unique_ptr<Board> turnBoard, Side currentSide, TurnId turn) override;
    void setGame(Game* currentGame) override;
    // Shows a board without a turn (the game's own board once it has finished, or while the
    // computer answers an undo or redo); clicks are ignored until the next setActive. A board
    // that is not the current game's is ignored, so a replaced game cannot take the view back.
    void setBoard(Board& board) override;

    // The main window starts a new game: shows its board, forgets any turn, selection or move
    // list of the previous game and ignores clicks until this game activates the view.
    void showGame(Game& game);

    // BoardListener: any thread, during legality trials too; only requests a repaint.
    void boardChange() override;

    // A person moves through this view.
    bool isHuman() const override { return true; }

    // Drops the selected piece, if any, and an open promotion chooser with the move it was for
    // (Escape).
    void clearSelection();
    // A pawn that reaches the far row becomes a queen at once, without the chooser.
    void setAlwaysQueen(bool always);
    bool isAlwaysQueen() const;
    // The kinds the open promotion chooser offers, in its order from the promotion square; empty
    // while none is open.
    std::vector<PieceKind> promotionChoices() const;
    // Flipped, Black's home row is at the bottom; clicks follow.
    void setFlipped(bool flipped);
    bool isFlipped() const;

    Mode getMode() const;
    std::optional<Position> getSelected() const;
    // The shown board; only for the event thread while nothing else changes it (tests).
    Board& getBoard() const;

    // Side of a square in pixels: the smaller of width / board width and height / board
    // height, so the drawing follows the view's current size.
    int tileSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on a piece of the side to move may start a drag; only a release makes a move.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Event thread, through m_repaint: takes a new board size, then paints.
    void repaintNow();
    void updateSize();
    // tileSize for a board, without taking m_mutex.
    int tileSizeFor(const Board& board) const;
    // The size the layout is asked for; not virtual, so the constructor may use it.
    QSize preferredSize() const;
    void leftClick(QPoint point);
    // The end of a drag: a move when the piece was dropped on one of its destinations.
    void drop(QPoint point);
    // With m_mutex held: makes the selected piece's move to `square` on the shown board and says
    // where to deliver it. A promotion with a choice opens the chooser instead and answers none.
    std::optional<Move> takeMove(Position square, Game*& game, TurnId& turn);
    // With m_mutex held: makes `move` on the shown board and says where to deliver it.
    Move deliver(Move move, Game*& game, TurnId& turn);
    // With m_mutex held: a click while the chooser is open takes the kind under `point`, or
    // closes the chooser and drops the selection anywhere else.
    std::optional<Move> choose(QPoint point, Game*& game, TurnId& turn);
    // With m_mutex held: the chooser's cell for its `index`-th kind.
    QRect chooserCell(std::size_t index, int tile, int width, int height) const;
    void drawChooser(QPainter& painter, int tile, int width, int height) const;
    // The top-left pixel of a square, and the square under a pixel, as the board is turned.
    // With m_mutex held.
    QPoint squareCorner(Position square, int tile, int width, int height) const;
    Position squareAt(QPoint point, int tile, int width, int height) const;
    static void highlight(QPainter& painter, QPoint corner, int tile);
    static void markCheck(QPainter& painter, QPoint corner, int tile);
    // File letters along the bottom edge, rank numbers along the left one. With m_mutex held.
    void drawCoordinates(QPainter& painter, int tile, int width, int height) const;

    mutable std::mutex m_mutex; // guards every field below but the last two
    Board* m_board;
    std::unique_ptr<Board> m_ownBoard; // the current turn's copy, when m_board is it
    Game* m_game = nullptr;
    Board* m_gameBoard = nullptr; // m_game's own board, kept so setBoard need not ask the game
    TurnId m_turn = 0;
    std::optional<Position> m_selected;
    std::optional<MoveList> m_moves; // generated on m_board when the square was selected
    Mode m_mode = Mode::WAIT;
    Side m_side = Side::WHITE;
    bool m_flipped = false;
    // A press on a piece of the side to move, which becomes a drag once the pointer travels.
    struct Drag
    {
        Position from;
        QPoint point; // where it was pressed, then where the pointer is
        bool dragging;
    };
    std::optional<Drag> m_drag;
    // The promotions to one square, offered as a column of pieces over the board.
    struct Chooser
    {
        Position square;
        std::vector<Move> moves;
    };
    std::optional<Chooser> m_chooser;
    bool m_alwaysQueen = false;

    QSize m_hintedSize; // event thread only: the size last announced to the layout
    // Any thread asks it for a paint: a changing board paints about thirty times a second.
    RepaintThrottle m_repaint { *this, [this] { repaintNow(); } };
};

} // namespace chess::gui
