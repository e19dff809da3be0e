#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputDialog>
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
    ~GameFilesTest() override { frame.exit(); }

    // A game of two humans in the window, moved by clicks on the board.
    void startTwoHumans(std::unique_ptr<Board> board)
    {
        frame.startGame(
            Game::create(&frame, std::move(board), frame.getPlayer(), frame.getPlayer()));
        frame.getBoardPanel().setFlipped(false);
    }
    void play(const char* line)
    {
        BoardPanel& view = frame.getBoardPanel();
        std::string text(line);
        for (std::size_t at = 0; at + 4 <= text.size(); at += 5) {
            ASSERT_TRUE(waitFor([&] { return view.getMode() == BoardPanel::Mode::PLAYER; }));
            const Position from(text[at] - 'a', text[at + 1] - '1');
            const Position to(text[at + 2] - 'a', text[at + 3] - '1');
            test::release(view, from);
            test::release(view, to);
        }
    }
    std::shared_ptr<Game> game() const { return frame.getGame(); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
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

    QTemporaryDir dir;
    ChessFrame frame;
};

TEST_F(GameFilesTest, TheMoveListFollowsMovesUndoAndRedo)
{
    const int narrow = frame.width();
    frame.showMoveList(true);
    MoveListPanel& list = *frame.findChild<MoveListPanel*>();
    EXPECT_EQ(frame.width(), narrow + MoveListPanel::WIDTH);

    startTwoHumans(std::make_unique<StandardBoard>());
    play("e2e4 e7e5 g1f3");
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == 2; }));
    EXPECT_EQ(list.rowText(0), "1. e4 e5");
    EXPECT_EQ(list.rowText(1), "2. Nf3");
    EXPECT_EQ(list.markedCell(), QPoint(1, 1));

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
    frame.showMoveList(true);
    ChessFrame next;
    EXPECT_TRUE(next.isMoveListShown());
    next.showMoveList(false);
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
        startTwoHumans(c.kind == BoardKind::GOTHIC ? std::unique_ptr<Board>(new Gothic)
                                                   : std::unique_ptr<Board>(new StandardBoard));
        play(c.line);
        ASSERT_TRUE(waitFor([&] { return game()->getBoard().moveCount() == c.plies; }));
        const QString file = path("game.pgn");
        ASSERT_TRUE(frame.saveGameFile(file));
        const QString text = read(file);
        for (const QString& line : c.written)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " in\n" << text.toStdString();

        // Opened with a human White against the computer.
        const auto saved = game();
        ModalAnswers answers({ newGameAnswer(true, false) });
        ASSERT_TRUE(frame.openGameFile(file));
        EXPECT_TRUE(answers.allAnswered());
        ASSERT_NE(game(), saved);
        EXPECT_EQ(game()->getBoard().kind(), c.kind);
        EXPECT_EQ(game()->getBoard().moveCount(), c.plies);
        EXPECT_EQ(game()->isDone(), c.done);
        EXPECT_TRUE(game()->isHuman(Side::WHITE));
        EXPECT_FALSE(game()->isHuman(Side::BLACK));
        EXPECT_EQ(formats::writeFen(game()->getBoard()), formats::writeFen(saved->getBoard()));
    }
}

TEST_F(GameFilesTest, AFileOfSeveralGamesOffersAChoice)
{
    const QString file = path("two.pgn");
    write(file,
        "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 *\n\n"
        "[White \"C\"]\n[Black \"D\"]\n[Variant \"gothic\"]\n\n1. d4 d5 2. c4 *\n");
    QStringList offered;
    ModalAnswers answers({
        [&](QWidget* widget) {
            auto* chooser = qobject_cast<QInputDialog*>(widget);
            ASSERT_NE(chooser, nullptr);
            offered = chooser->comboBoxItems();
            chooser->setTextValue(offered.value(1));
            chooser->accept();
        },
        newGameAnswer(true, true),
    });
    ASSERT_TRUE(frame.openGameFile(file));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[1].contains("C – D")) << offered[1].toStdString();
    EXPECT_TRUE(offered[1].contains("Gothic")) << offered[1].toStdString();
    EXPECT_FALSE(offered[0].contains("Gothic")) << offered[0].toStdString();
    EXPECT_EQ(game()->getBoard().kind(), BoardKind::GOTHIC);
    EXPECT_EQ(game()->getBoard().moveCount(), 3);
    EXPECT_EQ(game()->sideToMove(), Side::BLACK);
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
    write(existing, "precious");
    struct Case
    {
        const char* name;
        std::function<bool()> act;
        QString file;
        const char* reason;
    };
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
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");

    // A bad FEN: the box names the fault, the game goes on.
    const auto running = game();
    QGuiApplication::clipboard()->setText(
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1");
    QString said;
    {
        ModalAnswers answers({ messageBoxAnswer(said) });
        EXPECT_FALSE(frame.pastePosition());
    }
    EXPECT_TRUE(said.contains("no position")) << said.toStdString();
    EXPECT_EQ(game(), running);

    // A good one, Black to move: the move list starts with Black's move.
    frame.showMoveList(true);
    QGuiApplication::clipboard()->setText(
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    {
        ModalAnswers answers({ newGameAnswer(true, true) });
        EXPECT_TRUE(frame.pastePosition());
    }
    EXPECT_EQ(game()->sideToMove(), Side::BLACK);
    play("e7e5");
    MoveListPanel& list = *frame.findChild<MoveListPanel*>();
    EXPECT_TRUE(waitFor([&] { return list.rowText(0) == QStringLiteral("1. … e5"); }))
        << list.rowText(0).toStdString();
    frame.showMoveList(false);
}

} // namespace chess::gui::game_files_test
