/*
 * Tests the game clocks, flag falls, resignation and draw offers through the window. Each test
 * builds a `ChessFrame`, starts a game either directly with `Game::create` and `startGame` or
 * through the New Game dialog, checks the clock readings, outcome and status line, and calls
 * `exit` at the end. Modal dialogs are answered ahead of time by `ModalAnswers` callbacks, since
 * the frame opens them and waits for them. The fixture clears stored settings first, so each test
 * starts from the same dialog defaults.
 */
#include <chrono>
#include <fstream>
#include <sstream>

#include <QComboBox>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ai/Minimax.h"
#include "ai/strong/StrongPlayer.h"
#include "core/Game.h"
#include "formats/Fen.h"
#include "gui/ChessFrame.h"
#include "gui/ClockPanel.h"
#include "gui/MenuHandler.h"
#include "gui/NewGame.h"
#include "gui/Settings.h"
#include "gui/StatusBar.h"
#include "gui/TimeControlSelector.h"

// Clocks, resignation and draw offers in the window.
namespace chess::gui::clock_test {

using namespace std::chrono_literals;
using test::ModalAnswers;
using test::newGameAnswer;
using test::release;
using test::waitFor;

// Builds a board from FEN text; `EXPECT_TRUE` prints the FEN in the failure message if parsing
// fails.
std::unique_ptr<Board> fromFen(const char* fen)
{
    auto board = formats::boardFromFen(fen);
    EXPECT_TRUE(board) << fen;
    return std::move(*board);
}

std::string status(ChessFrame& frame)
{
    // An absent status becomes the empty string, so a missing status shows up as a failed string
    // comparison.
    return frame.getProgress().getStatus().value_or("");
}

class ClockTest : public ::testing::Test
{
protected:
    // Runs before each test, so choices one test saves cannot change the dialog defaults another
    // test sees.
    ClockTest() { settings::clear(); }
};

TEST_F(ClockTest, AFlagFallLosesUnlessTheOtherSideCouldNeverMate)
{
    struct Case
    {
        const char* name;
        const char* fen; // White to move, and White's time runs out
        Outcome outcome;
        const char* status;
    };
    // The third case uses a ten-file board, where a lone archbishop still counts as enough
    // material to mate.
    const Case cases[] = {
        { "the other side wins", "r3k3/8/8/8/8/8/8/Q3K3 w - - 0 1",
            { Outcome::Reason::TIME_FORFEIT, Side::BLACK }, "Black wins on time." },
        { "a bare king cannot win on time", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1",
            { Outcome::Reason::TIMEOUT_VS_INSUFFICIENT, std::nullopt },
            "Draw: time ran out, but the other side cannot mate." },
        { "an archbishop can", "5k4/10/10/10/10/10/10/a4K4 w - - 0 1",
            { Outcome::Reason::TIME_FORFEIT, Side::BLACK }, "Black wins on time." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChessFrame frame;
        // Both sides are the frame's own human player and nobody clicks, so White's 300 ms run out
        // with no increment ever added.
        frame.startGame(Game::create(&frame, fromFen(c.fen), frame.getPlayer(), frame.getPlayer()),
            TimeControl { 300ms, 0ms, 0 });
        const auto game = frame.getGame();
        ASSERT_TRUE(waitFor([&] { return game->isDone(); }));
        EXPECT_EQ(game->getOutcome(), c.outcome);
        EXPECT_EQ(status(frame), c.status);
        // White's reading stops at exactly zero, and Black's clock never ran, so it still holds
        // the full 300 ms.
        EXPECT_EQ(frame.clockReading()->white, 0ms);
        EXPECT_EQ(frame.clockReading()->black, 300ms);
        // The clocks stand still after the game.
        EXPECT_FALSE(frame.getMenuHandler().pauseItem()->isEnabled());
        frame.exit();
    }
}

TEST_F(ClockTest, TheNewGameDialogsTimeControlStartsTheClocks)
{
    ChessFrame frame;
    ModalAnswers answers({ [](QWidget* widget) {
        auto* dialog = dynamic_cast<NewGame*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->whitePanel().humanChoice()->click();
        dialog->blackPanel().humanChoice()->click();
        dialog->timePanel().choice()->setCurrentText("5+0");
        dialog->okButton()->click();
    } });
    frame.newGame();
    ASSERT_TRUE(frame.clockReading());
    // The "5+0" choice gives 300 s. Black's clock has not started yet, so its reading is exact,
    // while White's is already running.
    EXPECT_EQ(frame.clockReading()->black, 300s); // White's clock runs
    EXPECT_TRUE(frame.getClockPanel().isVisibleTo(&frame));
    frame.exit();
}

TEST_F(ClockTest, UndoAndRedoRestoreTheClocksAndSavedClocksComeBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("clocks.pgn");
    {
        ChessFrame frame;
        frame.startGame(Game::create(&frame,
                            fromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
                            frame.getPlayer(), frame.getPlayer()),
            TimeControl { 180s, 2s, 0 });
        const auto game = frame.getGame();
        // Paused, the readings change only by the increments.
        frame.getMenuHandler().pauseItem()->trigger();
        ASSERT_TRUE(frame.isPaused());
        // White's clock ran from the start until the pause: the readings stand still from here.
        const ClockReading start = *frame.clockReading();
        EXPECT_EQ(start.black, 180s);
        // Expected readings after each side's move while paused: the reading at the pause plus one
        // 2 s increment. For Black that is 180 + 2 = 182 s, which the saved game writes as
        // 0:03:02.
        const Millis white = start.white + 2s;
        const Millis black = start.black + 2s;
        EXPECT_EQ(status(frame), "Paused. Game › Pause (Ctrl+P) goes on.");
        BoardPanel& panel = frame.getBoardPanel();
        // Waits until the view has the turn at ply `plies - 1`, clicks from and to, then waits
        // until the game board has the move. `processEvents` lets queued updates on the event
        // thread run before the readings are checked.
        const auto play = [&](Position from, Position to, int plies) {
            // The view takes the turn on the event thread once the game hands it over.
            ASSERT_TRUE(waitFor([&] {
                return panel.getMode() == BoardPanel::Mode::PLAYER
                    && panel.getBoard().moveCount() == plies - 1;
            }));
            release(panel, from);
            release(panel, to);
            ASSERT_TRUE(waitFor([&] { return game->getBoard().moveCount() == plies; }));
            QCoreApplication::processEvents();
        };
        play(Position(4, 1), Position(4, 3), 1);
        EXPECT_EQ(frame.clockReading(), (ClockReading { white, start.black }));
        play(Position(4, 6), Position(4, 4), 2);
        EXPECT_EQ(frame.clockReading(), (ClockReading { white, black }));
        // Each take-back returns the readings to those stored for the earlier position, down to
        // the readings at the pause.
        frame.undo();
        EXPECT_EQ(frame.clockReading(), (ClockReading { white, start.black }));
        frame.undo();
        EXPECT_EQ(frame.clockReading(), start);
        frame.redo();
        frame.redo();
        // Redo replays the moves, so the test waits for the game board to reach ply 2 again before
        // reading the clocks.
        ASSERT_TRUE(waitFor([&] { return game->getBoard().moveCount() == 2; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.clockReading(), (ClockReading { white, black }));
        // A new move after a take-back counts from the readings of that moment.
        frame.undo();
        // Black plays d7-d5 instead of e7-e5, and the expected readings are the same: the new move
        // counts from the readings restored by the undo.
        play(Position(3, 6), Position(3, 4), 2);
        EXPECT_EQ(frame.clockReading(), (ClockReading { white, black }));

        ASSERT_TRUE(frame.saveGameFile(file));
        std::ifstream in(file.toStdString());
        std::stringstream text;
        text << in.rdbuf();
        // The header records the time control as base seconds plus increment.
        EXPECT_NE(text.str().find("[TimeControl \"180+2\"]"), std::string::npos) << text.str();
        // White's reading depends on how long its clock ran before the pause, so it is formatted
        // with `pgnClockText` instead of being written as fixed text.
        const std::string moves = "1. e4 {[%clk " + pgnClockText(white) + "]} d5 {[%clk 0:03:02]}";
        EXPECT_NE(text.str().find(moves), std::string::npos) << text.str();
        frame.getGame()->end(); // closing asks nothing about a game that is over
        frame.exit();
    }
    ChessFrame frame;
    // The dialog offers the file's time control; "OK" keeps it, and the readings with it.
    ModalAnswers answers({ newGameAnswer(true, true) });
    ASSERT_TRUE(frame.openGameFile(file));
    ASSERT_TRUE(frame.clockReading());
    // Black's saved 182 s comes back exactly. White's clock resumes from its saved reading and is
    // already running, so the test only bounds it from above.
    EXPECT_EQ(frame.clockReading()->black, 182s); // White's clock runs, from its saved reading
    EXPECT_LE(frame.clockReading()->white, 182s);
    frame.getGame()->end();
    frame.exit();
}

TEST_F(ClockTest, ResignationAndDrawOffers)
{
    // Resigning: the human gives up, whoever is to move.
    {
        ChessFrame frame;
        auto idle = std::make_shared<test::IdlePlayer>();
        // Black is to move and its player is idle, yet resigning still ends the game with Black as
        // the winner.
        frame.startGame(Game::create(
            &frame, fromFen("4k3/8/8/8/8/8/8/Q3K3 b - - 0 1"), frame.getPlayer(), idle));
        frame.getMenuHandler().resignItem()->trigger();
        EXPECT_EQ(
            frame.getGame()->getOutcome(), (Outcome { Outcome::Reason::RESIGNATION, Side::BLACK }));
        EXPECT_EQ(status(frame), "White resigns. Black wins.");
        frame.exit();
    }
    // A human opponent answers the question.
    for (const bool yes : { true, false }) {
        ChessFrame frame;
        frame.startGame(Game::create(&frame, fromFen("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"),
            frame.getPlayer(), frame.getPlayer()));
        QString asked;
        // Answers the draw question box and keeps its text, so the test can check who offered the
        // draw and who was asked.
        ModalAnswers answers({ [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        } });
        frame.getMenuHandler().offerDrawItem()->trigger();
        EXPECT_EQ(asked, "White offers a draw. Does Black accept?");
        EXPECT_EQ(frame.getGame()->isDone(), yes);
        EXPECT_EQ(
            status(frame), yes ? "Draw by agreement." : "Black declines the draw and plays on.");
        frame.exit();
    }
    // A computer by its own evaluation: it takes a draw when behind, not when ahead.
    struct Case
    {
        const char* name;
        const char* fen;
        bool accepts;
    };
    // The computer plays Black, so "behind" and "ahead" are from Black's side: White's lone queen
    // puts Black behind, and Black's queen puts it ahead.
    const Case cases[] = {
        { "behind by a queen", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", true },
        { "level", "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", true },
        { "ahead by a queen", "q3k3/8/8/8/8/8/8/4K3 w - - 0 1", false },
    };
    // Both engines are tried: the classic minimax player stands for Standard, and `StrongPlayer`
    // for Hard.
    for (const ai::strong::Level level : { ai::strong::Level::STANDARD, ai::strong::Level::HARD }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name)
                + (level == ai::strong::Level::STANDARD ? " (Standard)" : " (Hard)"));
            ChessFrame frame;
            std::shared_ptr<Player> computer;
            if (level == ai::strong::Level::STANDARD) {
                auto classic
                    = std::make_shared<ai::Minimax>(nullptr, ai::Minimax::getConfig("default"));
                classic->setConsole(nullptr);
                computer = classic;
            } else {
                computer = std::make_shared<ai::strong::StrongPlayer>(nullptr, level, 1);
            }
            frame.startGame(Game::create(&frame, fromFen(c.fen), frame.getPlayer(), computer));
            // Triggering the offer gets the computer's answer before the next check, since
            // `isDone` is read right after with no waiting.
            frame.getMenuHandler().offerDrawItem()->trigger();
            EXPECT_EQ(frame.getGame()->isDone(), c.accepts);
            EXPECT_EQ(status(frame),
                c.accepts ? "Draw by agreement." : "Black declines the draw and plays on.");
            frame.exit();
        }
    }
}

} // namespace chess::gui::clock_test
