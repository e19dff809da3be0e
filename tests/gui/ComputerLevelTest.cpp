// The strong computer player in the window: chosen in the New Game dialog, named on the status
// line while it thinks, and stopped at once by Undo and New Game.

#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "StatusRecording.h"
#include "ai/strong/StrongPlayer.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"
#include "gui/BoardSelector.h"
#include "gui/ChessFrame.h"
#include "gui/MenuHandler.h"
#include "gui/NewGame.h"
#include "gui/PlayerSelector.h"
#include "gui/Settings.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::computer_level_test {

using test::RecordingFrame;
using test::release;
using test::StatusLog;
using test::TeeStatus;
using test::waitFor;

// Answers the next New Game dialog: a human White against a computer Black at `level`, on the
// standard board.
void answerDialog(const char* level)
{
    QTimer::singleShot(0, [level] {
        auto* dialog = dynamic_cast<NewGame*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->boardPanel().standardChoice()->click();
        dialog->whitePanel().humanChoice()->click();
        dialog->blackPanel().computerChoice()->click();
        QComboBox* levels = dialog->blackPanel().levelChoice();
        levels->setCurrentIndex(levels->findText(QLatin1String(level)));
        dialog->okButton()->click();
    });
}

void playE4(BoardPanel& view)
{
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    release(view, Position(4, 1));
    release(view, Position(4, 3));
}

TEST(ComputerLevel, AStrongComputerAnswersAndTheStatusNamesItsLevel)
{
    RecordingFrame frame;
    TeeStatus tee(frame.getProgress(), frame.log);
    BoardPanel& view = frame.getBoardPanel();
    auto easy = std::make_shared<ai::strong::StrongPlayer>(&tee, ai::strong::Level::EASY);
    frame.startGame(
        Game::create(&frame, std::make_unique<StandardBoard>(), frame.getPlayer(), easy));
    const auto game = frame.getGame();
    playE4(view);
    // The log's lock orders the reply on the game board before the test reads it.
    ASSERT_TRUE(waitFor([&] { return frame.log.texts().size() == 4; }));
    ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
    EXPECT_EQ(game->getBoard().moveCount(), 2);

    EXPECT_EQ(frame.log.texts(),
        (std::vector<std::string> {
            "White's turn.", "Black's turn.", "Thinking (Easy) ...", "White's turn." }));
    EXPECT_EQ(frame.getProgress().getStatus(), "White's turn.");
    EXPECT_EQ(frame.getProgress().getValue(), 0); // emptied for the human's turn
    EXPECT_EQ(view.getBoard().moveCount(), 2); // the human's turn shows the reply

    // A saved game names the level; the human and the classic computer keep their names.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("game.pgn"));
    ASSERT_TRUE(frame.saveGameFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("[White \"Human\"]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("[Black \"Computer (Easy)\"]"))) << text.toStdString();
    test::ModalAnswers answers({ test::unsavedGameAnswer(QMessageBox::Discard) });
    frame.exit();
}

// "Strongest" thinks for seconds a move; Undo and a new game end its search at once, and its
// move is never played. The game comes from the dialog, as a user's does. The bounds are far
// above the milliseconds a stop takes and below the 1.5 s a search that ran on would take.
TEST(ComputerLevel, UndoAndNewGameStopAStrongSearchAtOnce)
{
    settings::clear();
    ChessFrame frame;
    BoardPanel& view = frame.getBoardPanel();
    answerDialog("Strongest");
    frame.newGame();
    const auto game = frame.getGame();
    ASSERT_TRUE(game);
    playE4(view);
    ASSERT_TRUE(
        waitFor([&] { return frame.getProgress().getStatus() == "Thinking (Strongest) ..."; }));

    QElapsedTimer timer;
    timer.start();
    frame.getMenuHandler().actionPerformed("Undo");
    game->join(); // the turn thread of the search
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(game->getBoard().moveCount(), 0);
    EXPECT_EQ(view.getMode(), BoardPanel::Mode::PLAYER);
    EXPECT_EQ(frame.getProgress().getStatus(), "White's turn.");

    // The next game is made beforehand: a slow dialog must not give the search time to end.
    // Its players are idle ones: the view would take its game from the new game at once.
    auto next = Game::create(&frame, std::make_unique<StandardBoard>(),
        std::make_shared<test::IdlePlayer>(), std::make_shared<test::IdlePlayer>());
    playE4(view);
    ASSERT_TRUE(
        waitFor([&] { return frame.getProgress().getStatus() == "Thinking (Strongest) ..."; }));
    timer.restart();
    frame.startGame(std::move(next));
    EXPECT_TRUE(game->isDone());
    // The window's reaper joins the old game; once its search has ended only the test holds it.
    EXPECT_TRUE(waitFor([&] { return game.use_count() == 1; }));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(game->getBoard().moveCount(), 1);
    frame.exit();
}

} // namespace chess::gui::computer_level_test
