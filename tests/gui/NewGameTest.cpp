/*
 * Tests the new-game dialog against a real ChessFrame: the controls it shows and their defaults,
 * what OK, Enter, Cancel and closing leave behind, and which choices the next dialog opens with.
 * Each test starts from cleared settings, so any remembered choice comes from a dialog accepted
 * earlier in the same test. A human side is the frame's own board panel, found by pointer, and a
 * computer side is a separate player object that is a Minimax. The board comes either from the
 * board choice or from a board handed to the constructor, which then fixes the game type.
 */
#include "gui/NewGame.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ai/Minimax.h"
#include "ai/strong/StrongPlayer.h"
#include "boards/Notation.h"
#include "core/Board.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"
#include "gui/BoardSelector.h"
#include "gui/ChessFrame.h"
#include "gui/PlayerSelector.h"
#include "gui/Settings.h"
#include "gui/TimeControlSelector.h"

// A namespace per test file keeps helpers of the same name apart.
namespace chess::gui::new_game_test {

using test::waitFor;

class NewGameTest : public ::testing::Test
{
protected:
    // Clearing in the fixture makes the defaults (human against computer, standard board, no
    // clock, Standard levels) hold whatever order the tests run in.
    NewGameTest() { settings::clear(); }

    // The parent of every dialog: dialogs centre over it, and its board panel is the player a
    // human side gets.
    ChessFrame frame;
};

TEST_F(NewGameTest, OpensWithHumanAgainstComputerOnAStandardBoard)
{
    NewGame dialog(frame);
    EXPECT_EQ(dialog.windowTitle(), "New game");
    EXPECT_TRUE(dialog.isModal());
    // Centred over the window.
    const QPoint offset = dialog.geometry().center() - frame.frameGeometry().center();
    // The sum of the horizontal and vertical offsets may be up to 2 pixels, which allows for
    // rounding when the sizes are odd.
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");

    QStringList labels;
    // Only labels the dialog would actually show are counted. Sorting makes the comparison
    // independent of layout order.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog))
            labels << label->text();
    }
    labels.sort();
    EXPECT_EQ(labels, QStringList({ "Black:", "Game type:", "Time control:", "White:" }));
    // No clocks unless asked for.
    EXPECT_EQ(dialog.timePanel().choice()->currentText(), "None");
    // The "None" choice yields no time control at all, not a zero one.
    EXPECT_EQ(dialog.timePanel().get(), std::nullopt);
    EXPECT_TRUE(dialog.whitePanel().humanChoice()->isChecked());
    EXPECT_TRUE(dialog.blackPanel().computerChoice()->isChecked());
    EXPECT_TRUE(dialog.boardPanel().standardChoice()->isChecked());
    EXPECT_EQ(dialog.whitePanel().getPlayer(), "human");
    EXPECT_EQ(dialog.blackPanel().getPlayer(), "computer");
    EXPECT_EQ(dialog.boardPanel().getBoard(), "chess");

    // The two choices of a column exclude each other.
    dialog.blackPanel().humanChoice()->click();
    EXPECT_FALSE(dialog.blackPanel().computerChoice()->isChecked());
    // The board column's radio buttons switch the same way as a player column's.
    dialog.boardPanel().gothicChoice()->click();
    EXPECT_EQ(dialog.boardPanel().getBoard(), "gothic");

    // Choices not confirmed with "OK" do not carry over into the next dialog.
    NewGame next(frame);
    EXPECT_TRUE(next.blackPanel().computerChoice()->isChecked());
    EXPECT_TRUE(next.boardPanel().standardChoice()->isChecked());
}

TEST_F(NewGameTest, OkMakesThePlayersAndTheBoard)
{
    // Every case clicks all three choices explicitly, so the outcome never depends on what the
    // previous case stored.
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
        // open() shows the dialog without blocking, unlike exec(), so the click below can be
        // delivered on this same thread.
        dialog.open();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());

        // A human side is the board panel itself, so identity is checked with pointer comparison.
        Player* view = &frame.getBoardPanel();
        const auto& white = dialog.getWhite();
        const auto& black = dialog.getBlack();
        ASSERT_TRUE(white && black);
        EXPECT_EQ(white.get() == view, c.whiteHuman);
        EXPECT_EQ(black.get() == view, c.blackHuman);
        // The dynamic_cast also succeeds for subclasses of Minimax, so any computer level passes
        // this check.
        EXPECT_EQ(dynamic_cast<ai::Minimax*>(white.get()) != nullptr, !c.whiteHuman);
        EXPECT_EQ(dynamic_cast<ai::Minimax*>(black.get()) != nullptr, !c.blackHuman);
        if (!c.whiteHuman && !c.blackHuman) {
            // Two computer sides must not share one object.
            EXPECT_NE(white, black); // two separate computer players
        }

        const auto game = dialog.getGame();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getBoard().kind(), c.gothic ? BoardKind::GOTHIC : BoardKind::STANDARD);
        // The width tells the two kinds apart: 10 columns for Gothic and 8 for standard.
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
    // Return triggers the default button, which is OK.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.getGame());
}

// Both cancelling and closing must leave no players and no game.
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
    // close() on a shown dialog rejects it, just as Cancel does.
    closed.close();
    EXPECT_FALSE(closed.getGame());
}

TEST_F(NewGameTest, EachComputerSideHasALevelThatIsRemembered)
{
    using ai::strong::Level;
    {
        NewGame dialog(frame);
        for (PlayerSelector* panel : { &dialog.whitePanel(), &dialog.blackPanel() }) {
            QStringList names;
            for (int i = 0; i < panel->levelChoice()->count(); ++i)
                names << panel->levelChoice()->itemText(i);
            // The level lists come in this order on both sides, and Standard is selected first.
            EXPECT_EQ(names, QStringList({ "Standard", "Easy", "Medium", "Hard", "Strongest" }));
            EXPECT_EQ(panel->levelChoice()->currentText(), "Standard");
        }
        // A level is a computer's: it can be chosen only while "Computer" is.
        EXPECT_FALSE(dialog.whitePanel().levelChoice()->isEnabled());
        EXPECT_TRUE(dialog.blackPanel().levelChoice()->isEnabled());
        dialog.whitePanel().computerChoice()->click();
        dialog.blackPanel().humanChoice()->click();
        EXPECT_TRUE(dialog.whitePanel().levelChoice()->isEnabled());
        EXPECT_FALSE(dialog.blackPanel().levelChoice()->isEnabled());
    }

    struct Case
    {
        const char* name;
        bool whiteHuman;
        const char* whiteLevel;
        const char* blackLevel;
    };
    // The second case stores White's Hard level even though White plays as a human. The next
    // dialog must show it, but still disabled.
    const Case cases[] = {
        { "easy against the standard computer", false, "Easy", "Standard" },
        { "human (hard kept for later) against the strongest", true, "Hard", "Strongest" },
        { "medium against hard", false, "Medium", "Hard" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame dialog(frame);
        (c.whiteHuman ? dialog.whitePanel().humanChoice() : dialog.whitePanel().computerChoice())
            ->click();
        dialog.blackPanel().computerChoice()->click();
        QComboBox* white = dialog.whitePanel().levelChoice();
        QComboBox* black = dialog.blackPanel().levelChoice();
        // Levels are selected by their visible text through findText.
        white->setCurrentIndex(white->findText(c.whiteLevel));
        black->setCurrentIndex(black->findText(c.blackLevel));
        dialog.open();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);

        // Standard is the classic computer player, the other levels the strong one.
        auto levelOf = [](const std::shared_ptr<Player>& player) -> std::string {
            if (const auto* strong = dynamic_cast<ai::strong::StrongPlayer*>(player.get()))
                return std::string(ai::strong::settingsOf(strong->level()).name);
            return dynamic_cast<ai::Minimax*>(player.get()) ? "Standard" : "human";
        };
        EXPECT_EQ(levelOf(dialog.getWhite()), c.whiteHuman ? "human" : c.whiteLevel);
        EXPECT_EQ(levelOf(dialog.getBlack()), c.blackLevel);

        NewGame next(frame);
        EXPECT_EQ(next.whitePanel().levelChoice()->currentText(), c.whiteLevel);
        EXPECT_EQ(next.blackPanel().levelChoice()->currentText(), c.blackLevel);
        // The level list is enabled only when the side is a computer.
        EXPECT_EQ(next.whitePanel().levelChoice()->isEnabled(), !c.whiteHuman);
    }

    // "Cancel" keeps the last confirmed levels; a level this version does not know opens as
    // Standard.
    NewGame cancelled(frame);
    // This Easy choice is cancelled, so Black keeps Hard, which the last case confirmed.
    cancelled.blackPanel().setLevel(Level::EASY);
    cancelled.open();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    // A stored level name the dialog does not know falls back to Standard for White.
    settings::setValue(settings::WHITE_LEVEL, "Grandmaster");
    NewGame next(frame);
    EXPECT_EQ(next.whitePanel().getLevel(), Level::STANDARD);
    EXPECT_EQ(next.blackPanel().getLevel(), Level::HARD);
}

// createPlayer and createBoard return null for names they do not know. For "human", the level is
// ignored and the board panel is returned.
TEST_F(NewGameTest, UnknownNamesMakeNothing)
{
    NewGame dialog(frame);
    EXPECT_FALSE(dialog.createPlayer("wizard"));
    EXPECT_FALSE(dialog.createPlayer("wizard", ai::strong::Level::HARD));
    const Player* view = &frame.getBoardPanel();
    EXPECT_EQ(dialog.createPlayer("human", ai::strong::Level::HARD).get(), view);
    // createBoard is static, so it needs no dialog.
    EXPECT_FALSE(NewGame::createBoard("checkers"));
    EXPECT_EQ(NewGame::createBoard("gothic")->kind(), BoardKind::GOTHIC);
}

} // namespace chess::gui::new_game_test

namespace chess::gui::new_game_test {

// A board replayed to one Gothic move is handed to the dialog. The board panel shows Gothic but
// cannot be changed, and the game takes that same board object, move included.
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
    // The game keeps the very board passed in, compared by address, not a copy.
    EXPECT_EQ(&game->getBoard(), given);
    EXPECT_EQ(game->getBoard().moveCount(), 1);
    // The player choices are remembered, the fixed game type is not.
    NewGame next(frame);
    EXPECT_TRUE(next.whitePanel().computerChoice()->isChecked());
    EXPECT_TRUE(next.boardPanel().standardChoice()->isChecked());
}

} // namespace chess::gui::new_game_test
