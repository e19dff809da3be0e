#include "gui/BoardPanel.h"

#include <thread>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "boards/EmptyBoard.h"
#include "boards/Gothic.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::board_panel_test {

using test::asPlayer;
using test::IdlePlayer;
using test::release;
using test::waitFor;

std::unique_ptr<Board> boardAfter(const char* line, BoardKind kind = BoardKind::STANDARD)
{
    std::string error;
    auto board = replay(kind, line, error);
    EXPECT_TRUE(board) << error;
    return board;
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

class BoardPanelTest : public ::testing::Test
{
protected:
    BoardPanelTest()
        : panel(empty)
    {
        panel.resize(400, 400);
    }

    QImage paint() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    EmptyBoard empty;
    BoardPanel panel;
};

TEST_F(BoardPanelTest, SizesFollowTheBoard)
{
    EXPECT_EQ(panel.sizeHint(), QSize(400, 400));
    EXPECT_EQ(panel.minimumSizeHint(), QSize(200, 200));
    Gothic gothic;
    panel.setBoard(gothic);
    EXPECT_EQ(panel.sizeHint(), QSize(500, 400));
    EXPECT_EQ(panel.tileSize(), 40); // 400 / 10 columns
}

TEST_F(BoardPanelTest, SquaresAreColouredByScreenRowAndColumn)
{
    const QImage image = paint();
    // a1 is dark, at the bottom left; the top-left screen square (a8) is light.
    for (const QPoint p : { QPoint(0, 350), QPoint(49, 399), QPoint(25, 375) })
        EXPECT_EQ(pixel(image, p.x(), p.y()), BoardPanel::DARK) << p.x() << "," << p.y();
    EXPECT_EQ(pixel(image, 0, 0), BoardPanel::LIGHT);
    EXPECT_EQ(pixel(image, 50, 350), BoardPanel::LIGHT);
    EXPECT_EQ(pixel(image, 399, 0), BoardPanel::DARK);
    EXPECT_EQ(pixel(image, 399, 399), BoardPanel::LIGHT);
}

TEST_F(BoardPanelTest, FramesTheLastMoveTheSelectionAndItsDestinations)
{
    panel.setActive(boardAfter("e2e4"), Side::BLACK, 1);
    release(panel, Position(4, 6)); // e7
    ASSERT_EQ(panel.getSelected(), Position(4, 6));
    const QImage image = paint();

    // Each frame is a band at offsets 2 to 4 and 45 to 47 inside its 50-pixel square.
    struct Case
    {
        const char* name;
        Position square;
        QColor colour;
    };
    const Case cases[] = {
        { "last move origin e2", Position(4, 1), BoardPanel::LAST },
        { "last move destination e4", Position(4, 3), BoardPanel::LAST },
        { "selected e7", Position(4, 6), BoardPanel::SELECTED },
        { "destination e6", Position(4, 5), BoardPanel::MOVEMENT },
        { "destination e5", Position(4, 4), BoardPanel::MOVEMENT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int px = c.square.x * 50;
        const int py = (7 - c.square.y) * 50;
        const int mid = 25;
        for (int i : { 2, 3, 4, 45, 46, 47 }) {
            EXPECT_EQ(pixel(image, px + i, py + mid), c.colour) << "column " << i;
            EXPECT_EQ(pixel(image, px + mid, py + i), c.colour) << "row " << i;
        }
        for (int i : { 0, 1, 48, 49 })
            EXPECT_NE(pixel(image, px + i, py + mid), c.colour) << "column " << i;
        EXPECT_NE(pixel(image, px + 5, py + mid), c.colour);
    }
    // d7 is neither selected nor a destination.
    EXPECT_EQ(pixel(image, 3 * 50 + 3, 50 + 25), BoardPanel::LIGHT);
}

TEST_F(BoardPanelTest, ATinyViewDrawsNoSquaresAndTakesNoClicks)
{
    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 1);
    panel.resize(7, 7);
    EXPECT_EQ(panel.tileSize(), 0);
    paint();
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(panel.getSelected());
}

TEST_F(BoardPanelTest, ReleasesSelectDeselectAndIgnoreWhatTheyCannotUse)
{
    const Position e2(4, 1);
    const Position d2(3, 1);
    // While waiting, nothing is selected.
    StandardBoard start;
    panel.setBoard(start);
    release(panel, e2);
    EXPECT_FALSE(panel.getSelected());

    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 1);
    release(panel, e2, Qt::RightButton);
    EXPECT_FALSE(panel.getSelected());
    release(panel, e2);
    EXPECT_EQ(panel.getSelected(), e2);
    release(panel, Position(4, 6)); // an opposing pawn that is no destination
    EXPECT_EQ(panel.getSelected(), e2);
    release(panel, Position(4, 4)); // an empty square that is no destination
    EXPECT_EQ(panel.getSelected(), e2);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(-10, 4 * 50 + 25)); // left of a4
    EXPECT_EQ(panel.getSelected(), e2);
    release(panel, d2);
    EXPECT_EQ(panel.getSelected(), d2);
    release(panel, d2);
    EXPECT_FALSE(panel.getSelected());
    // A piece without a legal move is selected all the same.
    release(panel, Position(0, 0));
    EXPECT_EQ(panel.getSelected(), Position(0, 0));
}

TEST_F(BoardPanelTest, BelowAGothicBoardIsOffTheBoard)
{
    panel.setActive(std::make_unique<Gothic>(), Side::WHITE, 1);
    ASSERT_EQ(panel.tileSize(), 40);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(20, 350)); // under a1
    EXPECT_FALSE(panel.getSelected());
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(20, 300)); // a1
    EXPECT_EQ(panel.getSelected(), Position(0, 0));
}

TEST_F(BoardPanelTest, ANewTurnDropsASelectionMadeOnAnEarlierBoard)
{
    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 1);
    release(panel, Position(4, 1));
    ASSERT_TRUE(panel.getSelected());
    // An undo hands the same side a new copy: the old move list belongs to a board now gone.
    panel.setActive(boardAfter("g1f3 g8f6"), Side::WHITE, 2);
    EXPECT_FALSE(panel.getSelected());
    release(panel, Position(4, 3)); // e4 was a destination of the dropped selection
    EXPECT_EQ(panel.getBoard().moveCount(), 2);
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::PLAYER);
}

TEST_F(BoardPanelTest, AHumanMovesByTwoReleases)
{
    auto black = std::make_shared<IdlePlayer>();
    auto game = Game::create(nullptr, std::make_unique<StandardBoard>(), asPlayer(panel), black);
    game->getBoard().addBoardListener(&panel);
    panel.showGame(*game);
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::WAIT);
    game->begin();
    ASSERT_TRUE(waitFor([&] { return panel.getMode() == BoardPanel::Mode::PLAYER; }));

    release(panel, Position(4, 1)); // e2
    release(panel, Position(4, 3)); // e4
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::WAIT);
    EXPECT_FALSE(panel.getSelected());
    // Shown at once on the human's copy, and delivered to the game.
    ASSERT_NE(panel.getBoard().last(), nullptr);
    EXPECT_EQ(moveText(*panel.getBoard().last()), "e2e4");
    ASSERT_NE(game->getBoard().last(), nullptr);
    EXPECT_EQ(moveText(*game->getBoard().last()), "e2e4");
    ASSERT_TRUE(waitFor([&] { return black->activations == 1; }));

    // A second release before the next turn does nothing.
    release(panel, Position(3, 1));
    EXPECT_FALSE(panel.getSelected());
    game->end();
    game->join();
    EXPECT_EQ(game->getBoard().moveCount(), 1);
}

// A pawn on the far row opens a column of the kinds the board allows over its square: a click on
// one makes that move, Escape or a click elsewhere takes the move back; "always queen" makes
// the queen at once.
TEST_F(BoardPanelTest, APromotionOpensAChooserOfTheBoardsKinds)
{
    const char* line = "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6";
    const Position pawn(1, 6);
    const Position b8(1, 7);
    const std::vector<PieceKind> standard
        = { PieceKind::QUEEN, PieceKind::ROOK, PieceKind::BISHOP, PieceKind::KNIGHT };
    panel.setActive(boardAfter(line), Side::WHITE, 1);

    release(panel, pawn);
    release(panel, b8);
    EXPECT_EQ(panel.promotionChoices(), standard);
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::PLAYER);
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b8c6"); // nothing moved yet
    panel.clearSelection(); // Escape
    EXPECT_TRUE(panel.promotionChoices().empty());
    EXPECT_FALSE(panel.getSelected());
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b8c6");

    // A click off the column takes the move back too.
    release(panel, pawn);
    release(panel, b8);
    release(panel, Position(6, 2));
    EXPECT_TRUE(panel.promotionChoices().empty());
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b8c6");

    // The column runs down from b8: queen, rook, bishop, knight on b5.
    release(panel, pawn);
    release(panel, b8);
    release(panel, Position(1, 4));
    EXPECT_TRUE(panel.promotionChoices().empty());
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::WAIT);
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b7b8n");

    // A capture chooses as well; on the Gothic board the chancellor and the archbishop follow.
    panel.setActive(boardAfter(line, BoardKind::GOTHIC), Side::WHITE, 2);
    release(panel, pawn);
    release(panel, Position(0, 7)); // a8, the rook's square
    EXPECT_EQ(panel.promotionChoices().size(), 6U);
    release(panel, Position(0, 2)); // the sixth cell: a3
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b7a8a");

    panel.setAlwaysQueen(true);
    panel.setActive(boardAfter(line), Side::WHITE, 3);
    release(panel, pawn);
    release(panel, b8);
    EXPECT_TRUE(panel.promotionChoices().empty());
    EXPECT_EQ(moveText(*panel.getBoard().last()), "b7b8q");
}

TEST_F(BoardPanelTest, IgnoresTheFinalBoardOfAGameItNoLongerShows)
{
    auto old = Game::create(nullptr, std::make_unique<StandardBoard>(), asPlayer(panel),
        std::make_shared<IdlePlayer>());
    auto current = Game::create(
        nullptr, std::make_unique<Gothic>(), asPlayer(panel), std::make_shared<IdlePlayer>());
    panel.showGame(*current);
    panel.setBoard(old->getBoard());
    EXPECT_EQ(&panel.getBoard(), &current->getBoard());
    panel.setBoard(current->getBoard());
    EXPECT_EQ(&panel.getBoard(), &current->getBoard());
}

TEST_F(BoardPanelTest, ABurstOfChangesFromAnotherThreadMakesOnePaint)
{
    test::PaintCounter counter(panel);
    std::thread worker([this] {
        for (int i = 0; i < 1000; ++i)
            panel.boardChange();
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return counter.paints() >= 1; }));
    QTest::qWait(50);
    EXPECT_EQ(counter.paints(), 1);
}

TEST_F(BoardPanelTest, AFlippedBoardTurnsClicksAndFrames)
{
    // Flipped, Black's home row is at the bottom and the files run from h (or j) on the left to
    // a on the right.
    struct Case
    {
        const char* name;
        BoardKind kind;
        QPoint pixel;
        Position square;
    };
    const Case cases[] = {
        { "standard top left is h1", BoardKind::STANDARD, QPoint(10, 10), Position(7, 0) },
        { "standard bottom right is a8", BoardKind::STANDARD, QPoint(390, 390), Position(0, 7) },
        { "standard e2", BoardKind::STANDARD, QPoint(3 * 50 + 25, 50 + 25), Position(4, 1) },
        { "gothic top left is j1", BoardKind::GOTHIC, QPoint(5, 5), Position(9, 0) },
        { "gothic d7", BoardKind::GOTHIC, QPoint(6 * 40 + 20, 6 * 40 + 20), Position(3, 6) },
    };
    panel.setFlipped(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The side of the piece on the square is to move, so the click selects it.
        auto board = boardAfter("", c.kind);
        const Side side
            = board->getPiece(c.square) ? board->getPiece(c.square)->getSide() : Side::WHITE;
        panel.setActive(std::move(board), side, 1);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, c.pixel);
        EXPECT_EQ(panel.getSelected(), c.square);
    }

    // e2-e4 made with two clicks on the flipped board; its frames are drawn where it shows.
    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 1);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(3 * 50 + 25, 50 + 25));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(3 * 50 + 25, 3 * 50 + 25));
    ASSERT_NE(panel.getBoard().last(), nullptr);
    EXPECT_EQ(moveText(*panel.getBoard().last()), "e2e4");
    const QImage image = paint();
    EXPECT_EQ(pixel(image, 3 * 50 + 3, 3 * 50 + 25), BoardPanel::LAST); // e4
    EXPECT_EQ(pixel(image, 3 * 50 + 3, 1 * 50 + 25), BoardPanel::LAST); // e2
    // a1 stays a dark square, now in the top right corner.
    EXPECT_EQ(pixel(image, 399, 0), BoardPanel::DARK);
}

TEST_F(BoardPanelTest, AKingInCheckIsMarkedOnEitherSquareColour)
{
    struct Case
    {
        const char* name;
        const char* line;
        Position king; // the square whose edges turn red
        Position other; // the other king, not in check
    };
    const Case cases[] = {
        // e8 is a light square, e1 a dark one.
        { "black king on e8", "e2e4 f7f6 d1h5", Position(4, 7), Position(4, 0) },
        { "white king on e1, mated", "f2f3 e7e5 g2g4 d8h4", Position(4, 0), Position(4, 7) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.setActive(boardAfter(c.line), Side::WHITE, 1);
        const QImage image = paint();
        const auto edge = [&](Position square) {
            return pixel(image, square.x * 50 + 25, (7 - square.y) * 50);
        };
        EXPECT_EQ(edge(c.king), BoardPanel::CHECK);
        EXPECT_NE(edge(c.other), BoardPanel::CHECK);
    }
}

// Sends a mouse event with the left button held, as a drag does.
void mouse(BoardPanel& panel, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), panel.mapToGlobal(QPointF(point)), Qt::LeftButton, held,
        Qt::NoModifier);
    QApplication::sendEvent(&panel, &event);
}

TEST_F(BoardPanelTest, DraggingAPieceMovesItAndAnIllegalDropPutsItBack)
{
    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 1);
    const QPoint g1(6 * 50 + 25, 7 * 50 + 25);
    // Onto g3, which a knight cannot reach: nothing moves, the knight stays selected.
    mouse(panel, QEvent::MouseButtonPress, g1);
    mouse(panel, QEvent::MouseMove, g1 + QPoint(0, -30));
    EXPECT_EQ(panel.getSelected(), Position(6, 0)); // picked up
    mouse(panel, QEvent::MouseMove, QPoint(6 * 50 + 25, 5 * 50 + 25));
    mouse(panel, QEvent::MouseButtonRelease, QPoint(6 * 50 + 25, 5 * 50 + 25));
    EXPECT_EQ(panel.getBoard().moveCount(), 0);
    EXPECT_EQ(panel.getSelected(), Position(6, 0));
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::PLAYER);

    // Onto f3.
    mouse(panel, QEvent::MouseButtonPress, g1);
    mouse(panel, QEvent::MouseMove, QPoint(5 * 50 + 25, 5 * 50 + 25));
    mouse(panel, QEvent::MouseButtonRelease, QPoint(5 * 50 + 25, 5 * 50 + 25));
    ASSERT_EQ(panel.getBoard().moveCount(), 1);
    EXPECT_EQ(moveText(*panel.getBoard().last()), "g1f3");
    EXPECT_EQ(panel.getMode(), BoardPanel::Mode::WAIT);
    EXPECT_FALSE(panel.getSelected());

    // A press and release without travel is still a click.
    panel.setActive(std::make_unique<StandardBoard>(), Side::WHITE, 2);
    mouse(panel, QEvent::MouseButtonPress, g1);
    mouse(panel, QEvent::MouseButtonRelease, g1);
    EXPECT_EQ(panel.getSelected(), Position(6, 0));
    panel.clearSelection(); // Escape
    EXPECT_FALSE(panel.getSelected());
}

TEST_F(BoardPanelTest, LegalityTrialsOnTheShownBoardPaintNothing)
{
    StandardBoard shown;
    panel.setBoard(shown);
    shown.addBoardListener(&panel);
    test::PaintCounter counter(panel);

    // A turn thread's checkmate and stalemate tests try every move on the game board.
    std::thread worker([&shown] {
        for (int i = 0; i < 50; ++i) {
            EXPECT_FALSE(shown.checkmate());
            EXPECT_FALSE(shown.stalemate());
        }
    });
    worker.join();
    QTest::qWait(50);
    EXPECT_EQ(counter.paints(), 0);

    // A real move is seen.
    shown.move(shown.allMoves(Side::WHITE, true).get(0));
    ASSERT_TRUE(waitFor([&] { return counter.paints() >= 1; }));
}

TEST_F(BoardPanelTest, MovesFasterThanTheEyePaintAboutThirtyTimesASecond)
{
    StandardBoard shown;
    panel.setBoard(shown);
    shown.addBoardListener(&panel);
    // Two computers at a shallow depth: a move and its take-back every millisecond.
    const Move move = shown.allMoves(Side::WHITE, true).get(0);
    test::expectThrottledPaints(panel, 200, [&] {
        shown.move(move);
        shown.undo();
    });
}

} // namespace chess::gui::board_panel_test
