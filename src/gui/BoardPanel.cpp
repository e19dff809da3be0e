#include "gui/BoardPanel.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "core/Board.h"
#include "core/Game.h"
#include "gui/ImageServer.h"
#include "pieces/PieceFactory.h"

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
    // A click takes the keyboard focus from the menu bar, which would read letters as mnemonics.
    setFocusPolicy(Qt::ClickFocus);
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
        m_drag.reset();
        m_chooser.reset();
        m_ownBoard = std::move(turnBoard);
        m_board = m_ownBoard.get();
        m_side = currentSide;
        m_turn = turn;
        m_mode = Mode::PLAYER;
    }
    m_repaint.request();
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
        m_drag.reset();
        m_chooser.reset();
        m_board = &board;
        m_ownBoard.reset();
        m_mode = Mode::WAIT;
    }
    m_repaint.request();
}

void BoardPanel::showGame(Game& game)
{
    {
        std::lock_guard lock(m_mutex);
        m_selected.reset();
        m_moves.reset();
        m_drag.reset();
        m_chooser.reset();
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
    m_repaint.request();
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

void BoardPanel::repaintNow()
{
    if (preferredSize() != m_hintedSize)
        updateSize(); // a board of another size arrived from another thread
    update();
}

QPoint BoardPanel::squareCorner(Position square, int tile, int width, int height) const
{
    // White's home row at the bottom; flipped, Black's, with the files running right to left.
    const int column = m_flipped ? width - 1 - square.x : square.x;
    const int row = m_flipped ? square.y : height - 1 - square.y;
    return { column * tile, row * tile };
}

Position BoardPanel::squareAt(QPoint point, int tile, int width, int height) const
{
    const int column = floorDiv(point.x(), tile);
    const int row = floorDiv(point.y(), tile);
    if (m_flipped)
        return { width - 1 - column, row };
    return { column, height - 1 - row };
}

void BoardPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    std::lock_guard lock(m_mutex);
    Board& board = *m_board;
    const auto boardLock = board.lock();
    const int w = board.getWidth();
    const int h = board.getHeight();
    const int s = tileSizeFor(board);
    if (s <= 0)
        return;

    // Coloured by screen row and column: the top-left square is light, White's a1 dark, and
    // stays dark when the board is flipped (an even number of rows and columns).
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            painter.fillRect(c * s, r * s, s, s, (c + r) % 2 == 0 ? LIGHT : DARK);
    }

    for (const Side side : { Side::WHITE, Side::BLACK }) {
        if (const auto king = board.findKing(side); king && board.check(side))
            markCheck(painter, squareCorner(*king, s, w, h), s);
    }
    drawCoordinates(painter, s, w, h);

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Position square(x, y);
            if (m_drag && m_drag->dragging && m_drag->from == square)
                continue; // drawn under the pointer below
            if (const Piece* piece = board.getPiece(square))
                drawPiece(painter, QRect(squareCorner(square, s, w, h), QSize(s, s)), *piece);
        }
    }

    painter.setBrush(Qt::NoBrush);
    if (const Move* last = board.last()) {
        painter.setPen(QPen(LAST, 1));
        if (const auto origin = last->getOrigin())
            highlight(painter, squareCorner(*origin, s, w, h), s);
        if (const auto dest = last->getDest())
            highlight(painter, squareCorner(*dest, s, w, h), s);
    }

    // Drawn last, so a destination that is also a square of the last move shows as one.
    if (m_selected) {
        painter.setPen(QPen(SELECTED, 1));
        highlight(painter, squareCorner(*m_selected, s, w, h), s);
        if (m_moves) {
            painter.setPen(QPen(MOVEMENT, 1));
            for (const Move& move : *m_moves) {
                if (const auto dest = move.getDest())
                    highlight(painter, squareCorner(*dest, s, w, h), s);
            }
        }
    }

    if (m_drag && m_drag->dragging) {
        if (const Piece* piece = board.getPiece(m_drag->from))
            drawPiece(painter, QRect(m_drag->point - QPoint(s / 2, s / 2), QSize(s, s)), *piece);
    }
    drawChooser(painter, s, w, h);
}

QRect BoardPanel::chooserCell(std::size_t index, int tile, int width, int height) const
{
    // From the promotion square toward the middle of the board, one square a kind.
    const QPoint corner = squareCorner(m_chooser->square, tile, width, height);
    const int step = corner.y() < height * tile / 2 ? tile : -tile;
    return { corner + QPoint(0, static_cast<int>(index) * step), QSize(tile, tile) };
}

void BoardPanel::drawChooser(QPainter& painter, int tile, int width, int height) const
{
    if (!m_chooser)
        return;
    // The board dimmed under a column of white tiles, a piece on each.
    painter.fillRect(QRect(0, 0, width * tile, height * tile), QColor(0x00, 0x00, 0x00, 0x60));
    for (std::size_t i = 0; i < m_chooser->moves.size(); ++i) {
        const Move& move = m_chooser->moves[i];
        const QRect cell = chooserCell(i, tile, width, height);
        painter.fillRect(cell, QColor(0xF4, 0xF4, 0xF4));
        painter.setPen(QPen(SELECTED, 1));
        highlight(painter, cell.topLeft(), tile);
        const std::unique_ptr<Piece> piece
            = PieceFactory::create(move.promotion().value_or(PieceKind::QUEEN), m_side);
        drawPiece(painter, cell, *piece);
    }
}

void BoardPanel::markCheck(QPainter& painter, QPoint corner, int tile)
{
    // A red glow strong in the middle and a red band along the edge: the glow shows on the light
    // squares, the band, brighter than any square, on the dark ones too.
    const QRectF square(corner, QSizeF(tile, tile));
    QRadialGradient glow(square.center(), tile * 0.6);
    glow.setColorAt(0.0, QColor(0xFF, 0x00, 0x00, 0xE0));
    glow.setColorAt(0.6, QColor(0xFF, 0x00, 0x00, 0x90));
    glow.setColorAt(1.0, QColor(0xFF, 0x00, 0x00, 0x00));
    painter.fillRect(square, glow);
    painter.fillRect(QRect(corner, QSize(tile, tile)).adjusted(0, 0, 0, -tile + 2), CHECK);
    painter.fillRect(QRect(corner, QSize(tile, tile)).adjusted(0, tile - 2, 0, 0), CHECK);
    painter.fillRect(QRect(corner, QSize(tile, tile)).adjusted(0, 0, -tile + 2, 0), CHECK);
    painter.fillRect(QRect(corner, QSize(tile, tile)).adjusted(tile - 2, 0, 0, 0), CHECK);
}

void BoardPanel::drawCoordinates(QPainter& painter, int tile, int width, int height) const
{
    // Small enough to sit in a corner beside the piece picture; too small to read below that.
    const int pixels = tile / 5;
    if (pixels < 7)
        return;
    QFont font = painter.font();
    font.setPixelSize(pixels);
    painter.setFont(font);
    const int margin = std::max(1, tile / 25);
    // Each label in the other square colour, so it reads on either.
    const auto colourAt
        = [](int column, int row) { return (column + row) % 2 == 0 ? DARK : LIGHT; };
    for (int c = 0; c < width; ++c) {
        const int file = m_flipped ? width - 1 - c : c;
        const QRect cell(c * tile, (height - 1) * tile, tile, tile);
        painter.setPen(colourAt(c, height - 1));
        painter.drawText(cell.adjusted(margin, margin, -margin, 0),
            Qt::AlignRight | Qt::AlignBottom, QString(QChar('a' + file)));
    }
    for (int r = 0; r < height; ++r) {
        const int rank = m_flipped ? r + 1 : height - r;
        const QRect cell(0, r * tile, tile, tile);
        painter.setPen(colourAt(0, r));
        painter.drawText(
            cell.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(rank));
    }
}

void BoardPanel::highlight(QPainter& painter, QPoint corner, int tile)
{
    // A band THICKNESS pixels wide, PADDING pixels inside the square's edge, in the pen's
    // colour. Filled rather than outlined, so that it covers whole device pixels and stays
    // square-cornered and centred at any device pixel ratio.
    const QColor colour = painter.pen().color();
    const QRect outer(
        corner.x() + PADDING, corner.y() + PADDING, tile - 2 * PADDING, tile - 2 * PADDING);
    if (outer.isEmpty())
        return;
    const int band = std::min(THICKNESS, outer.width() / 2);
    painter.fillRect(outer.x(), outer.y(), outer.width(), band, colour);
    painter.fillRect(outer.x(), outer.bottom() + 1 - band, outer.width(), band, colour);
    painter.fillRect(outer.x(), outer.y() + band, band, outer.height() - 2 * band, colour);
    painter.fillRect(
        outer.right() + 1 - band, outer.y() + band, band, outer.height() - 2 * band, colour);
}

void BoardPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::lock_guard lock(m_mutex);
    m_drag.reset();
    if (m_mode == Mode::WAIT || m_chooser)
        return; // the chooser takes the release
    const int s = tileSizeFor(*m_board);
    if (s <= 0)
        return;
    const QPoint point = event->position().toPoint();
    const Position square = squareAt(point, s, m_board->getWidth(), m_board->getHeight());
    if (!m_board->inRange(square))
        return;
    if (const Piece* piece = m_board->getPiece(square); piece && piece->getSide() == m_side)
        m_drag = Drag { square, point, false };
}

void BoardPanel::mouseMoveEvent(QMouseEvent* event)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_drag || !(event->buttons() & Qt::LeftButton))
            return;
        const QPoint point = event->position().toPoint();
        if (!m_drag->dragging) {
            if ((point - m_drag->point).manhattanLength() < QApplication::startDragDistance())
                return;
            if (m_mode == Mode::WAIT)
                return;
            // Picking a piece up selects it, so its destinations are framed while it travels.
            if (m_selected != m_drag->from) {
                m_selected = m_drag->from;
                m_moves = m_board->getPiece(m_drag->from)->getMoves(true);
            }
            m_drag->dragging = true;
        }
        m_drag->point = point;
    }
    update();
}

void BoardPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        std::optional<Drag> drag;
        {
            std::lock_guard lock(m_mutex);
            drag = std::exchange(m_drag, std::nullopt);
        }
        if (drag && drag->dragging)
            drop(event->position().toPoint());
        else
            leftClick(event->position().toPoint());
    }
    update();
}

void BoardPanel::clearSelection()
{
    {
        std::lock_guard lock(m_mutex);
        m_selected.reset();
        m_moves.reset();
        m_drag.reset();
        m_chooser.reset();
    }
    update();
}

void BoardPanel::setAlwaysQueen(bool always)
{
    std::lock_guard lock(m_mutex);
    m_alwaysQueen = always;
}

bool BoardPanel::isAlwaysQueen() const
{
    std::lock_guard lock(m_mutex);
    return m_alwaysQueen;
}

std::vector<PieceKind> BoardPanel::promotionChoices() const
{
    std::lock_guard lock(m_mutex);
    std::vector<PieceKind> kinds;
    if (m_chooser) {
        for (const Move& move : m_chooser->moves)
            kinds.push_back(move.promotion().value_or(PieceKind::QUEEN));
    }
    return kinds;
}

void BoardPanel::setFlipped(bool flipped)
{
    {
        std::lock_guard lock(m_mutex);
        m_flipped = flipped;
    }
    update();
}

bool BoardPanel::isFlipped() const
{
    std::lock_guard lock(m_mutex);
    return m_flipped;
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
        const int s = tileSizeFor(board);
        if (s <= 0)
            return;
        const Position square = squareAt(point, s, board.getWidth(), board.getHeight());
        if (m_chooser) {
            chosen = choose(point, game, turn);
        } else if (!board.inRange(square)) {
            return;
        } else if (m_selected == square) {
            m_selected.reset();
            m_moves.reset();
            return;
        } else if (m_moves && m_moves->containsDest(square)) {
            chosen = takeMove(square, game, turn);
        } else if (Piece* piece = board.getPiece(square); piece && piece->getSide() == m_side) {
            m_selected = square;
            m_moves = piece->getMoves(true); // a piece that cannot move is selected all the same
        }
    }
    // Without the lock: the game calls back into setActive and setBoard from inside move.
    if (chosen && game)
        game->move(*chosen, turn);
}

void BoardPanel::drop(QPoint point)
{
    std::optional<Move> chosen;
    Game* game = nullptr;
    TurnId turn = 0;
    {
        std::lock_guard lock(m_mutex);
        const int s = tileSizeFor(*m_board);
        if (m_mode == Mode::WAIT || s <= 0)
            return;
        const Position square = squareAt(point, s, m_board->getWidth(), m_board->getHeight());
        // Anywhere but a destination, the piece goes back and stays selected.
        if (m_board->inRange(square) && m_moves && m_moves->containsDest(square))
            chosen = takeMove(square, game, turn);
    }
    if (chosen && game)
        game->move(*chosen, turn);
}

std::optional<Move> BoardPanel::takeMove(Position square, Game*& game, TurnId& turn)
{
    std::vector<Move> promotions;
    for (const Move& move : *m_moves) {
        if (move.getDest() == square && move.promotion())
            promotions.push_back(move);
    }
    if (promotions.size() > 1 && !m_alwaysQueen) {
        m_chooser = Chooser { square, std::move(promotions) };
        return std::nullopt;
    }
    // The first move there: the queen's, when the pawn promotes.
    return deliver(*m_moves->getMoveByDest(square), game, turn);
}

Move BoardPanel::deliver(Move move, Game*& game, TurnId& turn)
{
    m_mode = Mode::WAIT;
    m_selected.reset();
    m_moves.reset();
    m_chooser.reset();
    // Shown at once on the human's copy; the game board follows inside Game::move.
    m_board->move(move);
    game = m_game;
    turn = m_turn;
    return move;
}

std::optional<Move> BoardPanel::choose(QPoint point, Game*& game, TurnId& turn)
{
    const int s = tileSizeFor(*m_board);
    for (std::size_t i = 0; i < m_chooser->moves.size(); ++i) {
        if (chooserCell(i, s, m_board->getWidth(), m_board->getHeight()).contains(point))
            return deliver(m_chooser->moves[i], game, turn);
    }
    // Anywhere else: no move, as Escape.
    m_chooser.reset();
    m_selected.reset();
    m_moves.reset();
    return std::nullopt;
}

} // namespace chess::gui
