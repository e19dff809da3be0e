#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <QDialog>

#include "ai/strong/Level.h"
#include "core/Clock.h"

class QPushButton;

namespace chess {
class Board;
class Game;
class Player;
} // namespace chess

namespace chess::gui {

class BoardSelector;
class ChessFrame;
class PlayerSelector;
class TimeControlSelector;

// The modal "New game" dialog: a player for each side, with a level for a computer side, the
// game type and the time control (none by default). It opens centred over the window with the
// choices last confirmed with "OK". Event thread only.
class NewGame : public QDialog
{
public:
    static constexpr int H_PADDING = 10; // above and below the button row
    static constexpr int V_PADDING = 15; // left and right of the button row

    // Built centred over `owner`; not shown yet.
    explicit NewGame(ChessFrame& owner);
    // For a game that goes on from `board` (an opened game or a pasted position): only the
    // players are chosen; the game type shows the board's and cannot be changed.
    NewGame(ChessFrame& owner, std::unique_ptr<Board> board);
    ~NewGame() override;

    // "OK" makes the players and the board from the choices; anything else drops them.
    // Either way the dialog closes.
    void actionPerformed(const QString& command);

    // A new game of the chosen players and board, or none after "Cancel" or a close. The board
    // goes to the first game made; the main window asks once.
    std::shared_ptr<Game> getGame();
    // The players made by "OK"; none before it and after "Cancel".
    const std::shared_ptr<Player>& getWhite() const { return m_white; }
    const std::shared_ptr<Player>& getBlack() const { return m_black; }
    // The clocks' time control chosen with "OK"; nothing for none.
    const std::optional<TimeControl>& getTimeControl() const { return m_timeControl; }

    // "human": the window's board view; "computer": a new computer player that reports to the
    // window's status bar; anything else (or an unusable engine configuration): none.
    std::shared_ptr<Player> createPlayer(std::string_view name);
    // The same, with the computer at `level`: Standard gives the computer player above, the
    // other levels the strong player, reporting to the same status bar.
    std::shared_ptr<Player> createPlayer(std::string_view name, ai::strong::Level level);
    // "chess": a standard board; "gothic": a Gothic board; anything else: none.
    static std::unique_ptr<Board> createBoard(std::string_view name);

    PlayerSelector& whitePanel() const { return *m_whitePanel; }
    PlayerSelector& blackPanel() const { return *m_blackPanel; }
    BoardSelector& boardPanel() const { return *m_boardPanel; }
    TimeControlSelector& timePanel() const { return *m_timePanel; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    ChessFrame& m_parent;
    std::unique_ptr<Board> m_given; // the board to go on from, when there is one
    std::shared_ptr<Player> m_white;
    std::shared_ptr<Player> m_black;
    std::unique_ptr<Board> m_board;
    PlayerSelector* m_whitePanel;
    PlayerSelector* m_blackPanel;
    BoardSelector* m_boardPanel;
    TimeControlSelector* m_timePanel;
    std::optional<TimeControl> m_timeControl;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace chess::gui
