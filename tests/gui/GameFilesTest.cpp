/*
 * Drives the main window's Open Game, Save Game, Copy Position and Paste Position commands and its
 * move list, the way a user would. A fixture gives each test a fresh ChessFrame and a temporary
 * folder. Tests start games between two humans and feed moves as mouse releases on the BoardPanel,
 * waiting on the event loop until the game has caught up. Every modal window a call opens is
 * answered by a ModalAnswers built just before that call, in the order the windows appear. Saved
 * files are read back as raw text, so the checks rest on what was written to disk.
 */
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "boards/Gothic.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"
#include "formats/Fen.h"
#include "gui/BoardPanel.h"
#include "gui/ChessFrame.h"
#include "gui/MenuHandler.h"
#include "gui/MoveListPanel.h"
#include "gui/Settings.h"

// Open Game, Save Game, Copy Position and Paste Position through the window, and the move list.
namespace chess::gui::game_files_test {

using test::messageBoxAnswer;
using test::ModalAnswers;
using test::newGameAnswer;
using test::waitFor;

class GameFilesTest : public ::testing::Test
{
protected:
    GameFilesTest() { settings::clear(); }
    ~GameFilesTest() override
    {
        // Exiting with an unfinished game asks whether to save it. Answering Discard keeps exit()
        // from blocking on that box, and the answerer lives until the destructor body ends.
        ModalAnswers answers({ test::unsavedGameAnswer(QMessageBox::Discard) });
        frame.exit();
    }

    // A game of two humans in the window, moved by clicks on the board.
    void startTwoHumans(std::unique_ptr<Board> board)
    {
        // Both sides are the frame's own player, so every move in these tests comes from clicks on
        // the view.
        frame.startGame(
            Game::create(&frame, std::move(board), frame.getPlayer(), frame.getPlayer()));
        // An unflipped view is what centreOf assumes: row 0 at the bottom, so a Position maps to
        // the expected pixel.
        frame.getBoardPanel().setFlipped(false);
    }
    void play(const char* line)
    {
        BoardPanel& view = frame.getBoardPanel();
        std::string text(line);
        // Each move takes four characters plus a separator, so the step is 5. With at + 4 <= size
        // the last move needs no trailing space: "e2e4 e7e5 g1f3" has 14 characters, and at = 0,
        // 5, 10 all pass (10 + 4 = 14).
        for (std::size_t at = 0; at + 4 <= text.size(); at += 5) {
            // The view takes clicks only in PLAYER mode, once the game has handed it the turn. A
            // failing ASSERT here leaves play() but not the test that called it.
            ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
            // The file letter becomes the column and the rank digit the row, so "g1" gives (6, 0).
            const Position from(text[at] - 'a', text[at + 1] - '1');
            const Position to(text[at + 2] - 'a', text[at + 3] - '1');
            // No press is sent: a release on the source and then on the target makes the move.
            test::release(view, from);
            test::release(view, to);
        }
    }
    std::shared_ptr<Game> game() const { return frame.getGame(); }
    // Each file lands in the fixture's temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Uses EXPECT because the function returns a value. If opening fails, readAll on the closed
    // file yields empty text and the later content checks fail instead.
    static QString read(const QString& file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QString::fromUtf8(in.readAll());
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Declared before `frame`, so the window is destroyed first and the folder outlives everything
    // the window did with it.
    QTemporaryDir dir;
    ChessFrame frame;
};

TEST_F(GameFilesTest, TheMoveListFollowsMovesUndoAndRedo)
{
    // The width before the move list is shown, for comparing once it is hidden again.
    const int narrow = frame.width();
    frame.showMoveList(true);
    MoveListPanel& list = *frame.findChild<MoveListPanel*>();
    // Showing the list widens the window by exactly the panel's width.
    EXPECT_EQ(frame.width(), narrow + MoveListPanel::WIDTH);

    startTwoHumans(std::make_unique<StandardBoard>());
    play("e2e4 e7e5 g1f3");
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == 2; }));
    EXPECT_EQ(list.rowText(0), "1. e4 e5");
    EXPECT_EQ(list.rowText(1), "2. Nf3");
    // The marked cell is (row, column): row 1, column 1 is White's second move, Nf3.
    EXPECT_EQ(list.markedCell(), QPoint(1, 1));

    // With two humans, undo takes back a single ply. Row 2 disappears and the mark moves to
    // Black's e5 at (0, 2).
    frame.getMenuHandler().undoItem()->trigger(); // two humans: one move
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == 1; }));
    EXPECT_EQ(list.markedCell(), QPoint(0, 2));
    frame.getMenuHandler().redoItem()->trigger();
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == 2; }));
    EXPECT_EQ(list.rowText(1), "2. Nf3");
    EXPECT_EQ(list.markedCell(), QPoint(1, 1));

    // Hidden again, the window takes back its own size; the choice is remembered.
    frame.getMenuHandler().moveListItem()->trigger();
    EXPECT_FALSE(frame.isMoveListShown());
    EXPECT_EQ(frame.width(), narrow);
    // Shown again before `next` is built, since the toggle just now stored the list as hidden.
    frame.showMoveList(true);
    ChessFrame next;
    EXPECT_TRUE(next.isMoveListShown());
    next.showMoveList(false);
}

// However long the game, the newest move shows whole and no move number is cut: the list
// scrolls down, never sideways. ctest runs this at a device pixel ratio of 2 as well.
TEST_F(GameFilesTest, TheNewestMoveAndEveryNumberStayInView)
{
    frame.showMoveList(true);
    MoveListPanel& list = *frame.findChild<MoveListPanel*>();
    // When the run sets a scale factor, the list must really draw at that ratio. Otherwise the
    // pixel checks below would prove nothing about scaled screens.
    if (const QByteArray scale = qgetenv("QT_SCALE_FACTOR"); !scale.isEmpty()) {
        EXPECT_EQ(list.devicePixelRatioF(), scale.toDouble());
    }
    // The text margin either side of a cell's text, as the item views draw it.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // A row holds a full move, so rows = (plies + 1) / 2: 200 plies give 100 rows and 201 give
    // 101.
    const auto expectInView = [&](std::size_t plies) {
        const int rows = static_cast<int>((plies + 1) / 2);
        ASSERT_TRUE(
            waitFor([&] { return list.sanMoves().size() == plies && list.rowCount() == rows; }));
        QCoreApplication::processEvents(); // the list's own layout pass, as a user sees it
        const QRect viewport = list.viewport()->rect();
        const QPoint marked = list.markedCell();
        // The newest ply is always in the last row, in column 1 or 2 depending on the side.
        ASSERT_EQ(marked.x(), rows - 1);
        const QTableWidgetItem* newest = list.item(marked.x(), marked.y());
        const QRect newestRect = list.visualItemRect(newest);
        EXPECT_TRUE(viewport.contains(newestRect))
            << "newest " << newestRect.y() << "+" << newestRect.height() << " in "
            << viewport.height();
        // The cell must hold the text plus a margin on both sides, or the view would cut it short.
        EXPECT_LE(QFontMetrics(newest->font()).horizontalAdvance(newest->text()) + 2 * margin,
            newestRect.width());
        EXPECT_TRUE(list.verticalScrollBar()->isVisible()); // there is more above
        // A horizontal maximum of 0 means the list cannot scroll sideways at all.
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(list.horizontalScrollBar()->value(), 0);
        // Three digits and the point fit the number column, which starts at the left edge.
        const QRect numberRect = list.visualItemRect(list.item(rows - 1, 0));
        EXPECT_EQ(list.item(rows - 1, 0)->text(), QString::number(rows) + '.');
        EXPECT_TRUE(viewport.contains(numberRect));
        EXPECT_EQ(numberRect.left(), 0);
        // A wide three-digit number with its point must fit, so move numbers up to 999 stay whole.
        EXPECT_LE(list.fontMetrics().horizontalAdvance(QStringLiteral("888.")) + 2 * margin,
            numberRect.width());
    };
    struct Case
    {
        const char* name;
        BoardKind kind;
        const char* trip; // a knight out and home for each side, played 50 times
        Position from, to; // then the first knight out once more, by clicks
        bool shownLater; // View > Move List once the game is under way
    };
    // Each trip is four plies that bring the knights home. Fifty trips give 200 plies, and one
    // more knight move by clicks gives 201; in the standard case (6, 0) to (5, 2) is g1 to f3.
    const Case cases[] = {
        { "standard", BoardKind::STANDARD, "g1f3 g8f6 f3g1 f6g8 ", Position(6, 0), Position(5, 2),
            false },
        { "Gothic", BoardKind::GOTHIC, "b1c3 b8c6 c3b1 c6b8 ", Position(1, 0), Position(2, 2),
            false },
        { "standard, the list shown later", BoardKind::STANDARD, "g1f3 g8f6 f3g1 f6g8 ",
            Position(6, 0), Position(5, 2), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        for (int i = 0; i < 50; ++i)
            line += c.trip;
        std::string error;
        // Builds the board from the move text without the window; `error` says why if that fails.
        std::unique_ptr<Board> board = replay(c.kind, line, error);
        ASSERT_TRUE(board) << error;
        auto next = Game::create(&frame, std::move(board), frame.getPlayer(), frame.getPlayer());
        next->setDrawRules(false); // the trips repeat the position
        // In the last case the list is hidden while the game starts and shown afterwards, so it
        // must fill from a game already under way.
        frame.showMoveList(!c.shownLater);
        frame.startGame(next);
        if (c.shownLater) {
            // Lets the work queued by startGame run before the list appears.
            QCoreApplication::processEvents();
            frame.showMoveList(true);
        }
        frame.getBoardPanel().setFlipped(false);
        {
            SCOPED_TRACE("Black's move last, move 100");
            expectInView(200);
        }
        BoardPanel& view = frame.getBoardPanel();
        ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
        test::release(view, c.from);
        test::release(view, c.to);
        {
            SCOPED_TRACE("White's move last, move 101");
            expectInView(201);
        }
    }
    frame.showMoveList(false);
}

TEST_F(GameFilesTest, ASavedGameOpensAgainAtItsFinalPosition)
{
    struct Case
    {
        const char* name;
        BoardKind kind;
        const char* line;
        QStringList written; // lines the file must hold
        int plies;
        bool done;
    };
    const Case cases[] = {
        { "a mate", BoardKind::STANDARD, "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7",
            { "[White \"Human\"]", "[Black \"Human\"]", "[Result \"1-0\"]",
                "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0" },
            7, true },
        { "a Gothic game going on", BoardKind::GOTHIC, "e2e4 f7f5",
            { "[Variant \"gothic\"]", "[Result \"*\"]", "1. e4 f5 *" }, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The board kind decides the board type, so each case's moves are legal on its own board.
        startTwoHumans(c.kind == BoardKind::GOTHIC ? std::unique_ptr<Board>(new Gothic)
                                                   : std::unique_ptr<Board>(new StandardBoard));
        play(c.line);
        // Saving must wait until every ply has reached the game.
        ASSERT_TRUE(waitFor([&] { return game()->getBoard().moveCount() == c.plies; }));
        const QString file = path("game.pgn");
        ASSERT_TRUE(frame.saveGameFile(file));
        const QString text = read(file);
        for (const QString& line : c.written)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in\n" << text.toStdString();

        // Opened with a human White against the computer.
        const auto saved = game();
        // A finished game goes without a question; one going on is discarded.
        std::vector<ModalAnswers::Handler> steps;
        // A finished game is dropped without a question; one still going asks first and is
        // discarded here.
        if (!c.done)
            steps.push_back(test::unsavedGameAnswer(QMessageBox::Discard));
        // White human and Black the computer, which the checks below confirm.
        steps.push_back(newGameAnswer(true, false));
        ModalAnswers answers(std::move(steps));
        ASSERT_TRUE(frame.openGameFile(file));
        EXPECT_TRUE(answers.allAnswered());
        // Opening a file makes a new game object rather than changing the old one.
        ASSERT_NE(game(), saved);
        EXPECT_EQ(game()->getBoard().kind(), c.kind);
        EXPECT_EQ(game()->getBoard().moveCount(), c.plies);
        EXPECT_EQ(game()->isDone(), c.done);
        EXPECT_TRUE(game()->isHuman(Side::WHITE));
        EXPECT_FALSE(game()->isHuman(Side::BLACK));
        // The FENs must be equal, so the reopened game matches the saved one in its whole final
        // position, not only in ply count.
        EXPECT_EQ(formats::writeFen(game()->getBoard()), formats::writeFen(saved->getBoard()));
    }
}

// The chooser lists the games that read well and says how many could not be read and why,
// even when a single one is left.
TEST_F(GameFilesTest, AFileOfSeveralGamesOffersAChoice)
{
    // An unreadable game: its third ply names a square beyond the board.
    const char* const bad = "[White \"X\"]\n[Black \"Y\"]\n\n1. e4 e5 2. Qxf9 *\n\n";
    struct Case
    {
        const char* name;
        QByteArray text;
        QStringList items; // what each listed game must say
        QStringList label; // what the question must say
        // Index into the chooser's offered items; the pick decides which game's kind and ply count
        // are checked.
        int pick;
        BoardKind kind;
        int plies;
    };
    // The chooser numbers only the readable games, so in the second case "2." is the file's third
    // game. The third case still asks, with "Open it?", though only one game is left.
    const Case cases[] = {
        { "two games",
            QByteArray("[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 *\n\n")
                + "[White \"C\"]\n[Black \"D\"]\n[Variant \"gothic\"]\n\n1. d4 d5 2. c4 *\n",
            { "1. A – B  * (1 move)", "2. C – D  * (2 moves, Gothic)" },
            { "two.pgn holds 2 games. Which one?" }, 1, BoardKind::GOTHIC, 3 },
        { "two games and one that cannot be read",
            QByteArray("[White \"A\"]\n[Black \"B\"]\n\n1. e4 *\n\n") + bad
                + "[White \"C\"]\n[Black \"D\"]\n\n1. d4 d5 2. c4 c5 3. Nf3 *\n",
            { "1. A – B  * (1 move)", "2. C – D  * (3 moves)" },
            { "2 games that can be played", "1 game could not be read (game 2: ", "Qxf9",
                "Which one?" },
            0, BoardKind::STANDARD, 1 },
        { "one game left", QByteArray(bad) + bad + "[White \"E\"]\n[Black \"F\"]\n\n1. c4 *\n",
            { "1. E – F  * (1 move)" },
            { "one game that can be played", "2 games could not be read (game 1: ", "Open it?" }, 0,
            BoardKind::STANDARD, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("two.pgn");
        write(file, c.text);
        QStringList offered;
        QString label;
        // The chooser comes first, since the file is read and a game chosen before the running
        // game is questioned.
        std::vector<ModalAnswers::Handler> steps { [&](QWidget* widget) {
            auto* chooser = qobject_cast<QInputDialog*>(widget);
            ASSERT_NE(chooser, nullptr);
            offered = chooser->comboBoxItems();
            label = chooser->labelText();
            // Picks by setting the text to the item at `pick`, as the combo box choice.
            chooser->setTextValue(offered.value(c.pick));
            chooser->accept();
        } };
        // The first case starts with no game, so there is no question. Later cases find the
        // two-human game the previous case opened, still going.
        if (game()) // the game opened before goes on, and is dropped
            steps.push_back(test::unsavedGameAnswer(QMessageBox::Discard));
        // Two humans, so no computer move changes the ply count being checked.
        steps.push_back(newGameAnswer(true, true));
        ModalAnswers answers(std::move(steps));
        ASSERT_TRUE(frame.openGameFile(file));
        EXPECT_TRUE(answers.allAnswered());
        ASSERT_EQ(offered.size(), c.items.size());
        for (int i = 0; i < offered.size(); ++i)
            EXPECT_TRUE(offered[i].contains(c.items[i])) << offered[i].toStdString();
        for (const QString& part : c.label)
            EXPECT_TRUE(label.contains(part)) << label.toStdString();
        EXPECT_EQ(game()->getBoard().kind(), c.kind);
        EXPECT_EQ(game()->getBoard().moveCount(), c.plies);
    }
}

TEST_F(GameFilesTest, FailuresNameTheFileAndTheReasonAndLeaveTheGameAlone)
{
    startTwoHumans(std::make_unique<StandardBoard>());
    play("e2e4");
    ASSERT_TRUE(waitFor([&] { return game()->getBoard().moveCount() == 1; }));
    const auto running = game();

    const QString garbage = path("garbage.pgn");
    write(garbage, "1. e4 e5 2. Qxf9 *\n");
    const QString empty = path("empty.pgn");
    write(empty, "");
    const QString existing = path("kept.pgn");
    // Its contents are checked after every failure has run, to show none of them wrote over an
    // existing file.
    write(existing, "precious");
    struct Case
    {
        const char* name;
        std::function<bool()> act;
        QString file;
        const char* reason;
    };
    // Each case must fail with exactly one message box, which names the file and contains the
    // reason text.
    const Case cases[] = {
        { "missing file", [&] { return frame.openGameFile(path("missing.pgn")); },
            path("missing.pgn"), "No such file or directory" },
        { "a folder", [&] { return frame.openGameFile(dir.path()); }, dir.path(), "folder" },
        // Opens, then fails at its first read().
        { "a file whose read fails",
            [&] { return frame.openGameFile(QStringLiteral("/proc/self/mem")); },
            QStringLiteral("/proc/self/mem"), "Input/output error" },
        { "an illegal move", [&] { return frame.openGameFile(garbage); }, garbage, "Qxf9" },
        { "no game", [&] { return frame.openGameFile(empty); }, empty, "no game" },
        { "save into a missing folder",
            [&] { return frame.saveGameFile(path("nowhere/game.pgn")); }, path("nowhere/game.pgn"),
            "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString said;
        ModalAnswers answers({ messageBoxAnswer(said) });
        EXPECT_FALSE(c.act());
        EXPECT_TRUE(answers.allAnswered());
        EXPECT_TRUE(said.contains(c.file)) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.reason))) << said.toStdString();
        // The game that was running stays the same object, still one ply in and not finished.
        EXPECT_EQ(game(), running);
        EXPECT_EQ(running->getBoard().moveCount(), 1);
        EXPECT_FALSE(running->isDone());
    }
    EXPECT_EQ(read(existing), "precious");
}

TEST_F(GameFilesTest, PositionsGoToAndComeFromTheClipboard)
{
    startTwoHumans(std::make_unique<StandardBoard>());
    play("e2e4");
    ASSERT_TRUE(waitFor([&] { return game()->getBoard().moveCount() == 1; }));
    frame.getMenuHandler().copyItem()->trigger();
    // The expected FEN has Black to move and "-" for en passant after e2e4.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");

    // A bad FEN: the box names the fault, the game goes on.
    const auto running = game();
    // The last rank names only seven squares, so the text is not a full position.
    QGuiApplication::clipboard()->setText(
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1");
    QString said;
    {
        ModalAnswers answers({ messageBoxAnswer(said) });
        // A bad paste returns false and shows one message box.
        EXPECT_FALSE(frame.pastePosition());
    }
    EXPECT_TRUE(said.contains("no position")) << said.toStdString();
    EXPECT_EQ(game(), running);

    // A good one, Black to move: the move list starts with Black's move.
    frame.showMoveList(true);
    QGuiApplication::clipboard()->setText(
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    {
        // Pasting replaces a running game: first the unsaved-game question, then New Game with two
        // humans.
        ModalAnswers answers(
            { test::unsavedGameAnswer(QMessageBox::Discard), newGameAnswer(true, true) });
        EXPECT_TRUE(frame.pastePosition());
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(game()->sideToMove(), Side::BLACK);
    play("e7e5");
    MoveListPanel& list = *frame.findChild<MoveListPanel*>();
    // A game that starts with Black to move shows "…" in White's place in its first row.
    EXPECT_TRUE(waitFor([&] { return list.rowText(0) == QStringLiteral("1. … e5"); }))
        << list.rowText(0).toStdString();
    frame.showMoveList(false);
}

} // namespace chess::gui::game_files_test
