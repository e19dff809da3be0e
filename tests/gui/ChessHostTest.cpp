#include "gui/ChessHost.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "boards/Notation.h"
#include "core/Game.h"
#include "gui/BoardPanel.h"

namespace chess::gui::chess_host_test {

using test::release;
using test::waitFor;

// Games from the starting position, as moves of both sides.
const char* const WHITE_MATES = "e2e4 f7f6 d2d4 g7g5 d1h5";
const char* const BLACK_MATES = "f2f3 e7e5 g2g4 d8h4";
const char* const REPETITION = "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8";
const char* const STALEMATE = "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 "
                              "d8d3 b7b8 d3h7 b8c8 f7g6 c8e6";

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

Position square(const std::string& text)
{
    return { text[0] - 'a', text[1] - '1' };
}

// Black's side of a scripted game, played on the turn thread from inside setActive as the
// computer player plays.
class ScriptedBlack : public Player
{
public:
    explicit ScriptedBlack(std::vector<std::string> line)
        : m_line(std::move(line))
    {}

    void setActive(std::unique_ptr<Board> board, Side /*side*/, TurnId turn) override
    {
        const auto ply = static_cast<std::size_t>(board->moveCount());
        ASSERT_LT(ply, m_line.size());
        const std::optional<Move> move = findLegalMove(*board, m_line[ply]);
        ASSERT_TRUE(move) << m_line[ply];
        if (ply + 1 == m_line.size())
            finalMove = true;
        m_game->move(*move, turn);
    }
    void setGame(Game* game) override { m_game = game; }
    void setBoard(Board& /*board*/) override {}

    std::atomic<bool> finalMove { false };

private:
    const std::vector<std::string> m_line;
    Game* m_game = nullptr;
};

// Notes what the view paints and every modal box that opens, and closes each box.
class ResultWatcher : public QObject
{
public:
    struct Box
    {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        bool hasParent;
        int shownMoves; // moves on the board the view shows
        bool showsGameBoard;
        int paintedMoves; // moves on the board the view had painted when the box appeared
    };

    explicit ResultWatcher(BoardPanel& panel)
        : m_panel(panel)
    {
        QApplication::instance()->installEventFilter(this);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeBox(); });
        m_timer.start();
    }

    std::vector<Box> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_panel && event->type() == QEvent::Paint)
            m_paintedMoves = m_panel.getBoard().moveCount();
        // What the view showed when the box appeared, before the box's own event loop ran.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            m_paintedAtShow = m_paintedMoves;
        return false;
    }

private:
    void closeBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // The box is up, so the game has finished: its board no longer changes.
        Board& shown = m_panel.getBoard();
        boxes.push_back({ box->text(), box->windowTitle(), box->icon(), box->parent() != nullptr,
            shown.moveCount(), m_panel.getMode() == BoardPanel::Mode::WAIT, m_paintedAtShow });
        box->done(QMessageBox::Ok);
    }

    BoardPanel& m_panel;
    QTimer m_timer;
    int m_paintedMoves = -1;
    int m_paintedAtShow = -1;
};

// Clicks White's moves of `line` as they come due; returns once the last of them is made.
void playWhite(BoardPanel& panel, const std::vector<std::string>& line)
{
    for (std::size_t ply = 0; ply < line.size(); ply += 2) {
        ASSERT_TRUE(waitFor([&] {
            return panel.getMode() == BoardPanel::Mode::PLAYER
                && panel.getBoard().moveCount() == static_cast<int>(ply);
        })) << "White's turn at ply "
            << ply;
        release(panel, square(line[ply].substr(0, 2)));
        release(panel, square(line[ply].substr(2, 2)));
    }
}

TEST(ChessHost, TileSizeFollowsTheArea)
{
    ChessHost host;
    host.init();
    host.show();
    BoardPanel* panel = host.getPanel();
    ASSERT_NE(panel, nullptr);
    struct Case
    {
        int width, height, tile;
    };
    for (const Case c : { Case { 400, 400, 50 }, Case { 640, 480, 60 }, Case { 400, 400, 50 } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        host.resize(c.width, c.height);
        ASSERT_TRUE(waitFor([&] { return panel->size() == QSize(c.width, c.height); }));
        EXPECT_EQ(panel->tileSize(), c.tile);
        EXPECT_EQ(panel->pos(), QPoint(0, 0));
    }
    // The standard board at its start, the view waiting for White's first click.
    EXPECT_TRUE(waitFor([&] { return panel->getMode() == BoardPanel::Mode::PLAYER; }));
    EXPECT_EQ(panel->getBoard().getWidth(), 8);
    EXPECT_EQ(panel->getBoard().getHeight(), 8);
    EXPECT_EQ(panel->getBoard().moveCount(), 0);
}

TEST(ChessHost, ShowsTheResultOnceWithTheFinalPositionOnView)
{
    struct Case
    {
        const char* line;
        const char* message;
        const char* lastMover;
    };
    for (const Case c : { Case { WHITE_MATES, "White wins", "the person" },
             Case { BLACK_MATES, "Black wins", "the computer's turn thread" },
             Case { STALEMATE, "Stalemate", "the person" },
             Case { REPETITION, "Draw by threefold repetition.", "the computer's turn thread" } }) {
        SCOPED_TRACE(std::string(c.message) + ", last move by " + c.lastMover);
        const std::vector<std::string> line = words(c.line);
        ChessHost host;
        host.setBlackPlayer(std::make_shared<ScriptedBlack>(line));
        host.resize(400, 400);
        host.init();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ResultWatcher watcher(*host.getPanel());

        playWhite(*host.getPanel(), line);
        ASSERT_TRUE(waitFor([&] { return !watcher.boxes.empty(); }));
        QTest::qWait(50); // time for a second box, which must not come
        ASSERT_EQ(watcher.boxes.size(), 1U);
        const ResultWatcher::Box& box = watcher.boxes[0];
        EXPECT_EQ(box.text.toStdString(), c.message);
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_FALSE(box.hasParent);
        const int moves = static_cast<int>(line.size());
        EXPECT_EQ(box.shownMoves, moves);
        EXPECT_TRUE(box.showsGameBoard);
        EXPECT_EQ(box.paintedMoves, moves) << "the final position was not painted before the box";
    }
}

TEST(ChessHost, ClosingWhileTheComputersResultIsPendingDoesNotHang)
{
    const std::vector<std::string> line = words(BLACK_MATES);
    auto black = std::make_shared<ScriptedBlack>(line);
    auto host = std::make_unique<ChessHost>();
    host->setBlackPlayer(black);
    host->init();
    host->show();
    playWhite(*host->getPanel(), line);
    // Serve no events: the turn thread that mated asks for the box and waits for it.
    const auto deadline
        = std::chrono::steady_clock::now() + chess::test::patient(std::chrono::seconds(30));
    while (!black->finalMove && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(black->finalMove);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    host.reset(); // ends the game and waits for its threads: a hang if the request held them
    // The request died with the host: no box opens.
    bool boxOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxOpened = true;
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(5);
    QTest::qWait(100);
    EXPECT_FALSE(boxOpened);
}

} // namespace chess::gui::chess_host_test
