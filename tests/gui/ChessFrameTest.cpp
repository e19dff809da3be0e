#include "gui/ChessFrame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "StatusRecording.h"
#include "ai/Minimax.h"
#include "boards/Gothic.h"
#include "boards/Notation.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"
#include "gui/MenuHandler.h"
#include "gui/Settings.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::chess_frame_test {

using test::messageBoxAnswer;
using test::ModalAnswers;
using test::newGameAnswer;
using test::RecordingFrame;
using test::release;
using test::StatusLog;
using test::TeeStatus;
using test::waitFor;

std::shared_ptr<ai::Minimax> computer(StatusDisplay* status, int depth)
{
    ai::Properties props = ai::Minimax::getConfig("default");
    props["depth"] = std::to_string(depth);
    auto player = std::make_shared<ai::Minimax>(status, props);
    player->setWorkerCount(1);
    player->setSeed(7);
    player->setConsole(nullptr);
    return player;
}

std::unique_ptr<Board> boardAfter(const char* line)
{
    std::string error;
    auto board = replay(BoardKind::STANDARD, line, error);
    EXPECT_TRUE(board) << error;
    return board;
}

QAction* item(QMenu* menu, const QString& label)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == label)
            return action;
    }
    return nullptr;
}

TEST(ChessFrame, StartsIdleWithAnEmptyBoard)
{
    settings::clear();
    ChessFrame frame;
    EXPECT_EQ(frame.windowTitle(), "Chess");
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.getBoardPanel().size(), QSize(400, 400));
    EXPECT_EQ(frame.getBoardPanel().getBoard().getWidth(), 8);
    EXPECT_EQ(frame.getProgress().width(), 400);
    EXPECT_EQ(frame.getProgress().getStatus(), "Ready.");
    // Not resizable: the window is held at its preferred size.
    EXPECT_EQ(frame.minimumSize(), frame.maximumSize());

    const QList<QAction*> menus = frame.menuBar()->actions();
    QStringList titles;
    for (const QAction* menu : menus)
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({ "&Game", "&Action", "&View", "&Help" }));
    EXPECT_TRUE(menus[0]->isEnabled());
    EXPECT_FALSE(menus[1]->isEnabled());

    const QList<QAction*> gameItems = frame.getMenuHandler().gameMenu()->actions();
    ASSERT_GE(gameItems.size(), 3);
    EXPECT_EQ(gameItems.front()->text(), "&New Game");
    EXPECT_TRUE(gameItems[gameItems.size() - 2]->isSeparator());
    EXPECT_EQ(gameItems.back()->text(), "E&xit");

    // The platform's usual shortcuts.
    struct Case
    {
        QMenu* menu;
        const char* label;
        QKeySequence keys;
    };
    MenuHandler& menu = frame.getMenuHandler();
    const Case cases[] = {
        { menu.gameMenu(), "&New Game", QKeySequence::New },
        { menu.gameMenu(), "&Open Game…", QKeySequence::Open },
        { menu.gameMenu(), "&Save Game…", QKeySequence::Save },
        { menu.gameMenu(), "E&xit", QKeySequence::Quit },
        { menu.actionMenu(), "&Undo", QKeySequence::Undo },
        { menu.actionMenu(), "&Redo", QKeySequence::Redo },
        { menu.viewMenu(), "&Flip Board", QKeySequence(Qt::CTRL | Qt::Key_F) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QAction* action = item(c.menu, c.label);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(c.keys));
    }
    EXPECT_NE(item(menu.helpMenu(), "&How to Play"), nullptr);
    EXPECT_NE(item(menu.helpMenu(), "&About"), nullptr);
}

TEST(ChessFrame, NewGameFromTheDialogResizesForGothicAndBack)
{
    ChessFrame frame;
    const QPoint corner = frame.pos();
    const int standardWidth = frame.width();

    {
        ModalAnswers answers({ newGameAnswer(true, true, BoardKind::GOTHIC) });
        frame.newGame();
    }
    ASSERT_TRUE(frame.getGame());
    EXPECT_EQ(frame.getBoardPanel().size(), QSize(500, 400));
    EXPECT_EQ(frame.getProgress().width(), 500);
    EXPECT_EQ(frame.width(), standardWidth + 100);
    EXPECT_EQ(frame.pos(), corner);
    EXPECT_TRUE(frame.menuBar()->actions()[1]->isEnabled());
    ASSERT_TRUE(waitFor([&] { return frame.getProgress().getStatus() == "White's turn."; }));
    ASSERT_TRUE(
        waitFor([&] { return frame.getBoardPanel().getMode() == BoardPanel::Mode::PLAYER; }));
    EXPECT_EQ(frame.getBoardPanel().getBoard().kind(), BoardKind::GOTHIC);

    // "Cancel" changes nothing.
    const auto running = frame.getGame();
    {
        ModalAnswers answers({ newGameAnswer(true, true, BoardKind::STANDARD, false) });
        frame.newGame();
    }
    EXPECT_EQ(frame.getGame(), running);
    EXPECT_EQ(frame.getBoardPanel().size(), QSize(500, 400));

    {
        ModalAnswers answers({ newGameAnswer(true, true, BoardKind::STANDARD) });
        frame.newGame();
    }
    EXPECT_NE(frame.getGame(), running);
    EXPECT_TRUE(running->isDone());
    EXPECT_EQ(frame.getBoardPanel().size(), QSize(400, 400));
    EXPECT_EQ(frame.width(), standardWidth);
}

TEST(ChessFrame, StatusTextsThroughAGameAgainstTheComputer)
{
    RecordingFrame frame;
    StatusLog& log = frame.log;
    TeeStatus tee(frame.getProgress(), log);
    BoardPanel& view = frame.getBoardPanel();
    // 1. f3 e5 are played; the human's g4 lets the computer mate at once with Qh4.
    frame.startGame(
        Game::create(&frame, boardAfter("f2f3 e7e5"), frame.getPlayer(), computer(&tee, 3)));
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    EXPECT_EQ(frame.getProgress().getStatus(), "White's turn.");
    EXPECT_TRUE(frame.menuBar()->actions()[1]->isEnabled());

    release(view, Position(6, 1)); // g2
    release(view, Position(6, 3)); // g4
    const auto game = frame.getGame();
    ASSERT_TRUE(waitFor([&] { return game->isDone(); }));

    EXPECT_EQ(log.texts(),
        (std::vector<std::string> {
            "White's turn.", "Black's turn.", "Thinking ...", "Black wins by checkmate." }));
    EXPECT_EQ(frame.getProgress().getStatus(), "Black wins by checkmate.");
    EXPECT_EQ(frame.getProgress().getValue(), 0); // the search's bar is emptied
    EXPECT_EQ(game->getWinner(), Side::BLACK);
    EXPECT_EQ(moveText(*game->getBoard().last()), "d8h4");
    // The view shows the final position and takes no clicks.
    EXPECT_EQ(&view.getBoard(), &game->getBoard());
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::WAIT);

    // The lost game can be taken back, the computer's mate with the human's move before it.
    QAction* undo = frame.getMenuHandler().undoItem();
    ASSERT_TRUE(waitFor([&] { return undo->isEnabled(); }));
    EXPECT_TRUE(frame.menuBar()->actions()[1]->isEnabled());
    undo->trigger();
    EXPECT_FALSE(game->isDone());
    EXPECT_EQ(game->getBoard().moveCount(), 2);
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::PLAYER);
    EXPECT_EQ(frame.getProgress().getStatus(), "White's turn.");
    EXPECT_TRUE(undo->isEnabled()); // 1. f3 e5 can go too
    EXPECT_TRUE(frame.getMenuHandler().redoItem()->isEnabled());
}

TEST(ChessFrame, UndoWhileTheComputerThinksDropsItsMove)
{
    ChessFrame frame;
    BoardPanel& view = frame.getBoardPanel();
    frame.startGame(Game::create(&frame, std::make_unique<StandardBoard>(), frame.getPlayer(),
        computer(&frame.getProgress(), 4)));
    const auto game = frame.getGame();
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    release(view, Position(4, 1));
    release(view, Position(4, 3));
    frame.getMenuHandler().actionPerformed("Undo");

    // White is to move again on a board without e4, whatever the computer answers later.
    EXPECT_EQ(game->getBoard().moveCount(), 0);
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::PLAYER);
    EXPECT_EQ(view.getBoard().moveCount(), 0);
    game->join();
    EXPECT_EQ(game->getBoard().moveCount(), 0);
    EXPECT_FALSE(game->isDone());
}

TEST(ChessFrame, NewGameWhileTheComputerThinksEndsTheOldGame)
{
    ChessFrame frame;
    BoardPanel& view = frame.getBoardPanel();
    // Depth 5: a search long enough (a few hundred milliseconds) to be still running when the
    // new game starts, even on a fast engine.
    frame.startGame(Game::create(&frame, std::make_unique<StandardBoard>(), frame.getPlayer(),
        computer(&frame.getProgress(), 5)));
    const auto old = frame.getGame();
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    release(view, Position(4, 1));
    release(view, Position(4, 3));

    // A game between two computers: the view only shows it and must not take clicks.
    frame.startGame(Game::create(&frame, std::make_unique<Gothic>(),
        computer(&frame.getProgress(), 1), computer(&frame.getProgress(), 1)));
    EXPECT_TRUE(old->isDone());
    EXPECT_EQ(old->getBoard().moveCount(), 1); // the computer's answer was dropped
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::WAIT);
    EXPECT_EQ(&view.getBoard(), &frame.getGame()->getBoard());
    ASSERT_TRUE(waitFor([&] {
        // The computers move on their turn threads: read under the board's lock.
        const Board& board = frame.getGame()->getBoard();
        const auto lock = board.lock();
        return board.moveCount() >= 2;
    }));
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::WAIT);
    release(view, Position(4, 1));
    EXPECT_FALSE(view.getSelected());
    ModalAnswers answers({ test::unsavedGameAnswer(QMessageBox::Discard) });
    frame.exit(); // ends the game and waits for its threads
    EXPECT_TRUE(frame.getGame()->isDone());
}

// A computer that thinks until the test lets it go, whatever it is told: a search made slow on
// purpose, not by the machine's load. An event thread that waited for its turn would wait the
// whole HOLD, which the tests' bounds stay far below.
class SlowPlayer : public Player
{
public:
    static std::chrono::milliseconds hold()
    {
        return chess::test::patient(std::chrono::seconds(60));
    }
    static qint64 atOnce() { return hold().count() / 6; }

    void setActive(std::unique_ptr<Board> /*board*/, Side /*side*/, TurnId /*turn*/) override
    {
        std::unique_lock lock(m_mutex);
        m_thinking = true;
        ++m_turns;
        m_thread = std::this_thread::get_id();
        m_changed.notify_all();
        m_changed.wait_for(lock, hold(), [this] { return m_released; });
    }
    void setGame(Game* /*game*/) override {}
    void setBoard(Board& /*board*/) override {}
    void stop() override { ++m_stops; }

    bool isThinking()
    {
        std::lock_guard lock(m_mutex);
        return m_thinking;
    }
    // How many turns it was given, and the thread of the last.
    int turns()
    {
        std::lock_guard lock(m_mutex);
        return m_turns;
    }
    std::thread::id thread()
    {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }
    int stops() const { return m_stops; }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_thinking = false;
    bool m_released = false;
    int m_turns = 0;
    std::thread::id m_thread;
    std::atomic<int> m_stops { 0 };
};

// Replacing or closing a game whose computer is thinking leaves the event thread at once; the
// window waits for the old threads only when it is destroyed.
TEST(ChessFrame, NewGameAndExitDuringASlowSearchReturnAtOnce)
{
    const auto slow = std::make_shared<SlowPlayer>();
    const auto slowToo = std::make_shared<SlowPlayer>();
    {
        ChessFrame frame;
        frame.startGame(Game::create(
            &frame, std::make_unique<StandardBoard>(), slow, std::make_shared<test::IdlePlayer>()));
        ASSERT_TRUE(waitFor([&] { return slow->isThinking(); }));
        const auto old = frame.getGame();

        QElapsedTimer timer;
        timer.start();
        frame.startGame(Game::create(
            &frame, std::make_unique<Gothic>(), slowToo, std::make_shared<test::IdlePlayer>()));
        bool served = false;
        QTimer::singleShot(0, [&served] { served = true; });
        ASSERT_TRUE(waitFor([&] { return served; }));
        EXPECT_LT(timer.elapsed(), SlowPlayer::atOnce());
        EXPECT_TRUE(old->isDone());
        EXPECT_EQ(frame.getBoardPanel().getBoard().kind(), BoardKind::GOTHIC);

        ASSERT_TRUE(waitFor([&] { return slowToo->isThinking(); }));
        timer.restart();
        frame.getMenuHandler().actionPerformed("Exit");
        EXPECT_LT(timer.elapsed(), SlowPlayer::atOnce());
        EXPECT_FALSE(frame.isVisible());
        EXPECT_TRUE(frame.getGame()->isDone());
        slow->release();
        slowToo->release();
    }
    // The window is gone and its reaper has joined both games: only the test holds them now.
    EXPECT_EQ(slow.use_count(), 1);
    EXPECT_EQ(slowToo.use_count(), 1);
}

// Undo and Redo return at once while a computer thinks, tell it to stop, and hand a turn to a
// computer on a turn thread: its search never runs on the event thread.
TEST(ChessFrame, UndoAndRedoNeverWaitForOrRunASearch)
{
    struct Case
    {
        const char* name;
        bool whiteHuman; // else a computer, which the Undo hands the turn back to
    };
    const Case cases[] = {
        { "a human takes back while the computer thinks", true },
        { "two computers take back one move", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slowWhite = std::make_shared<SlowPlayer>();
        const auto slowBlack = std::make_shared<SlowPlayer>();
        ChessFrame frame;
        const std::shared_ptr<Player> white = c.whiteHuman ? frame.getPlayer() : slowWhite;
        frame.startGame(Game::create(&frame, boardAfter("e2e4"), white, slowBlack));
        const auto game = frame.getGame();
        ASSERT_TRUE(waitFor([&] { return slowBlack->isThinking(); }));

        QElapsedTimer timer;
        timer.start();
        frame.getMenuHandler().actionPerformed("Undo");
        EXPECT_LT(timer.elapsed(), SlowPlayer::atOnce());
        EXPECT_EQ(game->getBoard().moveCount(), 0);
        EXPECT_GE(slowBlack->stops(), 1);
        if (c.whiteHuman) {
            EXPECT_EQ(frame.getBoardPanel().getMode(), BoardPanel::Mode::PLAYER);
            // Redo gives the turn back to the computer, again off the event thread. The view
            // leaves the human's turn at once: it shows the game board, 1. e4 on it, and a
            // move tried meanwhile is neither shown nor played.
            frame.getMenuHandler().actionPerformed("Redo");
            EXPECT_LT(timer.elapsed(), SlowPlayer::atOnce());
            EXPECT_EQ(game->getBoard().moveCount(), 1);
            BoardPanel& view = frame.getBoardPanel();
            EXPECT_EQ(view.getMode(), BoardPanel::Mode::WAIT);
            EXPECT_EQ(&view.getBoard(), &game->getBoard());
            view.setFlipped(false);
            release(view, Position(3, 1)); // d2-d4
            release(view, Position(3, 3));
            EXPECT_NE(view.getBoard().getPiece(Position(4, 3)), nullptr); // e4
            EXPECT_EQ(view.getBoard().getPiece(Position(3, 3)), nullptr); // no d4
            EXPECT_EQ(game->getBoard().moveCount(), 1);
            slowBlack->release();
            ASSERT_TRUE(waitFor([&] { return slowBlack->turns() == 2; }));
            EXPECT_NE(slowBlack->thread(), std::this_thread::get_id());
        } else {
            slowBlack->release();
            ASSERT_TRUE(waitFor([&] { return slowWhite->isThinking(); }));
            EXPECT_NE(slowWhite->thread(), std::this_thread::get_id());
        }
        slowWhite->release();
        ModalAnswers answers({ test::unsavedGameAnswer(QMessageBox::Discard) });
        frame.exit();
    }
}

} // namespace chess::gui::chess_frame_test

namespace chess::gui::chess_frame_test {

TEST(ChessFrame, TheBoardFacesTheLoneHumanAndOtherwiseTheRememberedChoice)
{
    settings::clear();
    struct Case
    {
        const char* name;
        bool whiteHuman;
        bool blackHuman;
        bool chosen; // "Flip Board" before the game
        bool flipped;
    };
    const Case cases[] = {
        { "a human Black", false, true, false, true },
        { "a human White", true, false, true, false },
        { "two humans", true, true, true, true },
        { "two humans, not flipped", true, true, false, false },
        { "two computers", false, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChessFrame frame;
        QAction* flip = frame.getMenuHandler().flipItem();
        if (flip->isChecked() != c.chosen)
            flip->trigger();
        const auto player = [&](bool human) -> std::shared_ptr<Player> {
            if (human)
                return frame.getPlayer();
            return std::make_shared<test::IdlePlayer>();
        };
        frame.startGame(Game::create(
            &frame, std::make_unique<StandardBoard>(), player(c.whiteHuman), player(c.blackHuman)));
        EXPECT_EQ(frame.getBoardPanel().isFlipped(), c.flipped);
        EXPECT_EQ(flip->isChecked(), c.flipped);
        frame.exit();
    }
    // The last choice made with the menu is there at the next start.
    ChessFrame next;
    EXPECT_TRUE(next.getBoardPanel().isFlipped());
    EXPECT_TRUE(next.getMenuHandler().flipItem()->isChecked());
}

TEST(ChessFrame, EscapeDropsTheSelectedPiece)
{
    ChessFrame frame;
    frame.startGame(Game::create(
        &frame, std::make_unique<StandardBoard>(), frame.getPlayer(), frame.getPlayer()));
    BoardPanel& view = frame.getBoardPanel();
    view.setFlipped(false);
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    release(view, Position(4, 1));
    ASSERT_TRUE(view.getSelected());
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_FALSE(view.getSelected());
    frame.exit();
}

TEST(ChessFrame, EscapeTakesBackAPromotionAndAlwaysQueenIsRemembered)
{
    settings::clear();
    {
        ChessFrame frame;
        std::string error;
        std::unique_ptr<Board> board
            = replay(BoardKind::STANDARD, "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6", error);
        ASSERT_TRUE(board) << error;
        auto game = Game::create(&frame, std::move(board), frame.getPlayer(), frame.getPlayer());
        frame.startGame(game);
        BoardPanel& view = frame.getBoardPanel();
        view.setFlipped(false);
        ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        release(view, Position(1, 6));
        release(view, Position(1, 7));
        EXPECT_EQ(view.promotionChoices().size(), 4U);
        QTest::keyClick(&frame, Qt::Key_Escape);
        EXPECT_TRUE(view.promotionChoices().empty());
        EXPECT_FALSE(view.getSelected());
        EXPECT_EQ(game->getBoard().moveCount(), 8);

        QAction* always = item(frame.getMenuHandler().gameMenu(), "Always Promote to &Queen");
        ASSERT_NE(always, nullptr);
        EXPECT_FALSE(always->isChecked());
        always->trigger();
        EXPECT_TRUE(view.isAlwaysQueen());
        release(view, Position(1, 6));
        release(view, Position(1, 7));
        ASSERT_TRUE(waitFor([&] { return game->getBoard().moveCount() == 9; }));
        EXPECT_EQ(moveText(*game->getBoard().last()), "b7b8q");
        ModalAnswers discard({ test::unsavedGameAnswer(QMessageBox::Discard) });
        frame.exit();
    }
    ChessFrame next;
    EXPECT_TRUE(next.getBoardPanel().isAlwaysQueen());
    EXPECT_TRUE(next.getMenuHandler().alwaysQueenItem()->isChecked());
    settings::clear();
}

// The board holds the keyboard focus: after a menu is used from the keyboard the menu bar gives
// it back, so that plain letters are not read as its mnemonics ("g" then "x" would quit).
TEST(ChessFrame, TheBoardKeepsTheKeyboardFocusAfterAKeyboardMenuUse)
{
    settings::clear();
    ChessFrame frame;
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    BoardPanel& view = frame.getBoardPanel();
    frame.startGame(Game::create(
        &frame, std::make_unique<StandardBoard>(), frame.getPlayer(), frame.getPlayer()));
    EXPECT_EQ(QApplication::focusWidget(), &view); // when a game starts

    // Alt+V, M: the move list from the keyboard.
    QTest::keyClick(&frame, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_M);
    ASSERT_TRUE(waitFor([&] { return frame.isMoveListShown(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a plain letter opened a menu";
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();

    // A click on the board takes the focus from wherever it is.
    frame.menuBar()->setFocus();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), &view);
    frame.showMoveList(false);
    frame.exit(); // no move made: no question
    EXPECT_FALSE(frame.isVisible());
}

// New Game, Open Game, Paste Position, Exit and closing the window ask before an unfinished
// game with moves is dropped, and go on only after "Discard" or a save. A game without moves
// or a finished one goes without a question.
TEST(ChessFrame, AnUnfinishedGameIsDroppedOnlyWhenThePlayerSays)
{
    settings::clear();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString opened = dir.filePath(QStringLiteral("other.pgn"));
    {
        QFile file(opened);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1. d4 *\n");
    }
    const QString kept = dir.filePath(QStringLiteral("kept.pgn"));
    const auto saveAs = [](const QString& path, bool ok) -> ModalAnswers::Handler {
        return [=](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr) {
                ADD_FAILURE() << "no file dialog: " << widget->windowTitle().toStdString();
                widget->close();
                return;
            }
            if (!ok) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // public as QDialog's, QFileDialog's runs
        };
    };
    const auto newGame
        = [](ChessFrame& frame) { frame.getMenuHandler().actionPerformed("New Game"); };
    const auto open = [&](ChessFrame& frame) { frame.openGameFile(opened); };
    const auto paste = [](ChessFrame& frame) {
        QGuiApplication::clipboard()->setText(QStringLiteral("8/8/8/4k3/8/8/8/4K2R w K - 0 1"));
        frame.getMenuHandler().actionPerformed("Paste Position");
    };
    const auto exit = [](ChessFrame& frame) { frame.getMenuHandler().actionPerformed("Exit"); };
    const auto close = [](ChessFrame& frame) { frame.close(); };
    using test::unsavedGameAnswer;
    struct Case
    {
        const char* name;
        const char* line; // the game's moves
        std::function<void(ChessFrame&)> command;
        std::vector<ModalAnswers::Handler> answers;
        bool dropped; // the game was replaced or the window closed
    };
    const Case cases[] = {
        { "New Game, cancelled", "e2e4", newGame, { unsavedGameAnswer(QMessageBox::Cancel) },
            false },
        { "New Game, discarded", "e2e4", newGame,
            { unsavedGameAnswer(QMessageBox::Discard), newGameAnswer(true, true) }, true },
        { "Open Game, cancelled", "e2e4", open, { unsavedGameAnswer(QMessageBox::Cancel) }, false },
        { "Paste Position, discarded", "e2e4", paste,
            { unsavedGameAnswer(QMessageBox::Discard), newGameAnswer(true, true) }, true },
        { "Exit, cancelled", "e2e4", exit, { unsavedGameAnswer(QMessageBox::Cancel) }, false },
        { "closing the window, discarded", "e2e4", close,
            { unsavedGameAnswer(QMessageBox::Discard) }, true },
        { "Exit, saved", "e2e4 e7e5", exit,
            { unsavedGameAnswer(QMessageBox::Save), saveAs(kept, true) }, true },
        { "Exit, the save cancelled", "e2e4", exit,
            { unsavedGameAnswer(QMessageBox::Save), saveAs(kept, false) }, false },
        { "no move yet", "", exit, {}, true },
        { "a finished game", "f2f3 e7e5 g2g4 d8h4", newGame, { newGameAnswer(true, true) }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChessFrame frame;
        std::unique_ptr<Board> board
            = *c.line != '\0' ? boardAfter(c.line) : std::make_unique<StandardBoard>();
        frame.startGame(
            Game::create(&frame, std::move(board), frame.getPlayer(), frame.getPlayer()));
        const auto before = frame.getGame();
        std::vector<ModalAnswers::Handler> answers = c.answers;
        // Anything more is a fault, which must not hold up the test.
        answers.push_back([](QWidget* widget) {
            ADD_FAILURE() << "unexpected: " << widget->windowTitle().toStdString();
            widget->close();
        });
        {
            ModalAnswers given(std::move(answers));
            c.command(frame);
            EXPECT_EQ(given.answered(), c.answers.size());
        }
        const bool dropped = frame.getGame() != before || !frame.isVisible();
        EXPECT_EQ(dropped, c.dropped);
        if (!dropped) {
            EXPECT_FALSE(before->isDone());
            EXPECT_TRUE(frame.isVisible());
        }
        if (frame.isVisible()) {
            ModalAnswers discard({ unsavedGameAnswer(QMessageBox::Discard) });
            frame.exit();
        }
    }
    // The saved game holds its moves.
    QFile saved(kept);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("1. e4 e5"));
}

TEST(ChessFrame, HelpExplainsTheGameAndNamesTheProgram)
{
    ChessFrame frame;
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    const auto textOf = [&](const char* label) {
        QString text;
        ModalAnswers answers({ messageBoxAnswer(text) });
        item(frame.getMenuHandler().helpMenu(), label)->trigger();
        EXPECT_TRUE(answers.allAnswered()) << label;
        return text;
    };
    const QString howTo = textOf("&How to Play");
    for (const char* word : { "How to Play", "Undo", "chancellor", "rook or as a knight",
             "archbishop", "bishop or as a knight", "castles", "c- or the i-file" })
        EXPECT_TRUE(howTo.contains(QLatin1String(word))) << word;
    const QString about = textOf("&About");
    for (const char* word : { "Chess", "9.8.7", "licence" })
        EXPECT_TRUE(about.contains(QLatin1String(word))) << word;
    QCoreApplication::setApplicationVersion(QString());
}

} // namespace chess::gui::chess_frame_test
