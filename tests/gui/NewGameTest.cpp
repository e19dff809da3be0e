#include "gui/NewGame.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"
#include "core/Board.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"
#include "gui/BoardSelector.h"
#include "gui/ChessFrame.h"
#include "gui/PlayerSelector.h"
#include "gui/Settings.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::new_game_test {

using test::waitFor;

class NewGameTest : public ::testing::Test
{
protected:
    NewGameTest() { settings::clear(); }

    ChessFrame frame;
};

TEST_F(NewGameTest, OpensWithHumanAgainstComputerOnAStandardBoard)
{
    NewGame dialog(frame);
    EXPECT_EQ(dialog.windowTitle(), "New game");
    EXPECT_TRUE(dialog.isModal());
    // Centred over the window.
    const QPoint offset = dialog.geometry().center() - frame.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");

    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    labels.sort();
    EXPECT_EQ(labels, QStringList({ "Black:", "Game type:", "White:" }));
    EXPECT_TRUE(dialog.whitePanel().humanChoice()->isChecked());
    EXPECT_TRUE(dialog.blackPanel().computerChoice()->isChecked());
    EXPECT_TRUE(dialog.boardPanel().standardChoice()->isChecked());
    EXPECT_EQ(dialog.whitePanel().getPlayer(), "human");
    EXPECT_EQ(dialog.blackPanel().getPlayer(), "computer");
    EXPECT_EQ(dialog.boardPanel().getBoard(), "chess");

    // The two choices of a column exclude each other.
    dialog.blackPanel().humanChoice()->click();
    EXPECT_FALSE(dialog.blackPanel().computerChoice()->isChecked());
    dialog.boardPanel().gothicChoice()->click();
    EXPECT_EQ(dialog.boardPanel().getBoard(), "gothic");

    // Choices not confirmed with "OK" do not carry over into the next dialog.
    NewGame next(frame);
    EXPECT_TRUE(next.blackPanel().computerChoice()->isChecked());
    EXPECT_TRUE(next.boardPanel().standardChoice()->isChecked());
}

TEST_F(NewGameTest, OkMakesThePlayersAndTheBoard)
{
    struct Case
    {
        const char* name;
        bool whiteHuman;
        bool blackHuman;
        bool gothic;
    };
    const Case cases[] = {
        { "default", true, false, false },
        { "two humans on a Gothic board", true, true, true },
        { "two computers", false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame dialog(frame);
        (c.whiteHuman ? dialog.whitePanel().humanChoice() : dialog.whitePanel().computerChoice())
            ->click();
        (c.blackHuman ? dialog.blackPanel().humanChoice() : dialog.blackPanel().computerChoice())
            ->click();
        (c.gothic ? dialog.boardPanel().gothicChoice() : dialog.boardPanel().standardChoice())
            ->click();
        dialog.open();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());

        Player* view = &frame.getBoardPanel();
        const auto& white = dialog.getWhite();
        const auto& black = dialog.getBlack();
        ASSERT_TRUE(white && black);
        EXPECT_EQ(white.get() == view, c.whiteHuman);
        EXPECT_EQ(black.get() == view, c.blackHuman);
        EXPECT_EQ(dynamic_cast<ai::Minimax*>(white.get()) != nullptr, !c.whiteHuman);
        EXPECT_EQ(dynamic_cast<ai::Minimax*>(black.get()) != nullptr, !c.blackHuman);
        if (!c.whiteHuman && !c.blackHuman) {
            EXPECT_NE(white, black); // two separate computer players
        }

        const auto game = dialog.getGame();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getBoard().kind(), c.gothic ? BoardKind::GOTHIC : BoardKind::STANDARD);
        EXPECT_EQ(game->getBoard().getWidth(), c.gothic ? 10 : 8);

        // The next dialog opens with these choices.
        NewGame next(frame);
        EXPECT_EQ(next.whitePanel().humanChoice()->isChecked(), c.whiteHuman);
        EXPECT_EQ(next.blackPanel().humanChoice()->isChecked(), c.blackHuman);
        EXPECT_EQ(next.boardPanel().gothicChoice()->isChecked(), c.gothic);
    }
}

TEST_F(NewGameTest, EnterActsAsOk)
{
    NewGame dialog(frame);
    dialog.open();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.getGame());
}

TEST_F(NewGameTest, CancelAndClosingGiveNoGame)
{
    NewGame cancelled(frame);
    cancelled.open();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_FALSE(cancelled.getWhite());
    EXPECT_FALSE(cancelled.getGame());

    NewGame closed(frame);
    closed.open();
    closed.close();
    EXPECT_FALSE(closed.getGame());
}

TEST_F(NewGameTest, UnknownNamesMakeNothing)
{
    NewGame dialog(frame);
    EXPECT_FALSE(dialog.createPlayer("wizard"));
    EXPECT_FALSE(NewGame::createBoard("checkers"));
    EXPECT_EQ(NewGame::createBoard("gothic")->kind(), BoardKind::GOTHIC);
}

} // namespace chess::gui::new_game_test

namespace chess::gui::new_game_test {

TEST_F(NewGameTest, AGivenBoardFixesTheGameTypeAndOnlyThePlayersAreChosen)
{
    std::string error;
    auto board = replay(BoardKind::GOTHIC, "e2e4", error);
    ASSERT_TRUE(board) << error;
    const Board* given = board.get();
    NewGame dialog(frame, std::move(board));
    EXPECT_TRUE(dialog.boardPanel().gothicChoice()->isChecked());
    EXPECT_FALSE(dialog.boardPanel().isEnabled());
    dialog.whitePanel().computerChoice()->click();
    dialog.open();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    const auto game = dialog.getGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(&game->getBoard(), given);
    EXPECT_EQ(game->getBoard().moveCount(), 1);
    // The player choices are remembered, the fixed game type is not.
    NewGame next(frame);
    EXPECT_TRUE(next.whitePanel().computerChoice()->isChecked());
    EXPECT_TRUE(next.boardPanel().standardChoice()->isChecked());
}

} // namespace chess::gui::new_game_test
