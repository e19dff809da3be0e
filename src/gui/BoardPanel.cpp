#include "gui/BoardPanel.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "core/Board.h"
#include "core/Game.h"
#include "gui/ImageServer.h"

namespace chess::gui {

// Rounds toward negative infinity, so a release left of or above the view lies off the board.
static int floorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

BoardPanel::BoardPanel(Board& displayBoard, QWidget* parent)
    : QWidget(parent)
    , m_board(&displayBoard)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    updateSize();
}

BoardPanel::~BoardPanel() = default;

void BoardPanel::setActive(std::unique_ptr<Board> turnBoard, Side currentSide, TurnId turn)
{
    {
        std::lock_guard lock(m_mutex);
        // A replaced game may still be passing its last turn on: only the game this view plays
        // in now (set when a game is made, before it is shown) hands out turns. Asked under the
        // view's lock, so showGame cannot come in between.
        if (m_game != nullptr && !m_game->isCurrentTurn(turn))
            return;
        // The move list points into the board it was made on: drop it before that board goes.
        m_selected.reset();
        m_moves.reset();
        m_ownBoard = std::move(turnBoard);
        m_board = m_ownBoard.get();
        m_side = currentSide;
        m_turn = turn;
        m_mode = Mode::PLAYER;
    }
    requestRepaint();
}

void BoardPanel::setGame(Game* currentGame)
{
    std::lock_guard lock(m_mutex);
    m_game = currentGame;
    m_gameBoard = currentGame != nullptr ? &currentGame->getBoard() : nullptr;
}

void BoardPanel::setBoard(Board& board)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_gameBoard != nullptr && m_gameBoard != &board)
            return;
        m_selected.reset();
        m_moves.reset();
        m_board = &board;
        m_ownBoard.reset();
        m_mode = Mode::WAIT;
    }
    requestRepaint();
}

void BoardPanel::showGame(Game& game)
{
    {
        std::lock_guard lock(m_mutex);
        m_selected.reset();
        m_moves.reset();
        m_game = &game;
        m_gameBoard = &game.getBoard();
        m_board = m_gameBoard;
        m_ownBoard.reset();
        m_turn = 0;
        m_mode = Mode::WAIT;
    }
    updateSize();
    update();
}

void BoardPanel::boardChange()
{
    requestRepaint();
}

BoardPanel::Mode BoardPanel::getMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

std::optional<Position> BoardPanel::getSelected() const
{
    std::lock_guard lock(m_mutex);
    return m_selected;
}

Board& BoardPanel::getBoard() const
{
    std::lock_guard lock(m_mutex);
    return *m_board;
}

int BoardPanel::tileSize() const
{
    std::lock_guard lock(m_mutex);
    return tileSizeFor(*m_board);
}

int BoardPanel::tileSizeFor(const Board& board) const
{
    return std::min(width() / board.getWidth(), height() / board.getHeight());
}

QSize BoardPanel::sizeHint() const
{
    return preferredSize();
}

QSize BoardPanel::preferredSize() const
{
    std::lock_guard lock(m_mutex);
    return { PREF_SIZE * m_board->getWidth(), PREF_SIZE * m_board->getHeight() };
}

QSize BoardPanel::minimumSizeHint() const
{
    std::lock_guard lock(m_mutex);
    return { MIN_SIZE * m_board->getWidth(), MIN_SIZE * m_board->getHeight() };
}

void BoardPanel::updateSize()
{
    // Both sizes are computed from the current board on request; tell the layout they changed.
    m_hintedSize = preferredSize();
    updateGeometry();
}

void BoardPanel::requestRepaint()
{
    if (!m_repaintPending.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_repaintPending = false;
                if (preferredSize() != m_hintedSize)
                    updateSize(); // a board of another size arrived from another thread
                update();
            },
            Qt::QueuedConnection);
    }
}

void BoardPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    std::lock_guard lock(m_mutex);
    const Board& board = *m_board;
    const auto boardLock = board.lock();
    const int w = board.getWidth();
    const int h = board.getHeight();
    const int s = tileSizeFor(board);
    if (s <= 0)
        return;

    // Coloured by screen row and column: the top-left square is light, White's a1 dark.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            painter.fillRect(c * s, r * s, s, s, (c + r) % 2 == 0 ? LIGHT : DARK);
    }

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (const Piece* piece = board.getPiece(Position(x, y)))
                painter.drawImage(QPoint(x * s, (h - 1 - y) * s), pieceImage(*piece, s));
        }
    }

    painter.setBrush(Qt::NoBrush);
    if (const Move* last = board.last()) {
        painter.setPen(QPen(LAST, 1));
        if (const auto origin = last->getOrigin())
            highlight(painter, *origin, s, h);
        if (const auto dest = last->getDest())
            highlight(painter, *dest, s, h);
    }

    // Drawn last, so a destination that is also a square of the last move shows as one.
    if (m_selected) {
        painter.setPen(QPen(SELECTED, 1));
        highlight(painter, *m_selected, s, h);
        if (m_moves) {
            painter.setPen(QPen(MOVEMENT, 1));
            for (const Move& move : *m_moves) {
                if (const auto dest = move.getDest())
                    highlight(painter, *dest, s, h);
            }
        }
    }
}

void BoardPanel::highlight(QPainter& painter, Position square, int tile, int height) const
{
    const int px = square.x * tile;
    const int py = (height - 1 - square.y) * tile;
    // Outlines of width a cover a + 1 pixels: three nested ones make a band three pixels wide,
    // two pixels inside the square's edge.
    for (int i = PADDING; i < THICKNESS + PADDING; ++i)
        painter.drawRect(px + i, py + i, tile - 1 - 2 * i, tile - 1 - 2 * i);
}

void BoardPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftClick(event->position().toPoint());
    update();
}

void BoardPanel::leftClick(QPoint point)
{
    std::optional<Move> chosen;
    Game* game = nullptr;
    TurnId turn = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::WAIT)
            return;
        Board& board = *m_board;
        const int h = board.getHeight();
        const int s = tileSizeFor(board);
        if (s <= 0)
            return;
        const Position square(floorDiv(point.x(), s), h - 1 - floorDiv(point.y(), s));
        if (!board.inRange(square))
            return;
        if (m_selected == square) {
            m_selected.reset();
            m_moves.reset();
            return;
        }
        if (m_moves && m_moves->containsDest(square)) {
            m_mode = Mode::WAIT;
            chosen = *m_moves->getMoveByDest(square);
            m_selected.reset();
            m_moves.reset();
            // Shown at once on the human's copy; the game board follows inside Game::move.
            board.move(*chosen);
            game = m_game;
            turn = m_turn;
        } else if (Piece* piece = board.getPiece(square); piece && piece->getSide() == m_side) {
            m_selected = square;
            m_moves = piece->getMoves(true); // a piece that cannot move is selected all the same
        }
    }
    // Without the lock: the game calls back into setActive and setBoard from inside move.
    if (chosen && game)
        game->move(*chosen, turn);
}

} // namespace chess::gui
