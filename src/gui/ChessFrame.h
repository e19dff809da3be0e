#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "core/Clock.h"
#include "core/GameDisplay.h"
#include "core/GameListener.h"
#include "core/GameReaper.h"
#include "gui/StatusBar.h"

namespace chess::formats {
struct PgnGame;
} // namespace chess::formats

namespace chess {
class Board;
class Game;
class Player;
} // namespace chess

class QTimer;

namespace chess::gui {

class BoardPanel;
class ClockPanel;
class MenuHandler;
class MoveListPanel;

// Games read from one file at most: the chooser lists them, and memory stays bounded.
inline constexpr std::size_t MAX_OPEN_GAMES = 1000;

// The main window: the menu bar, the board view and the status bar under it, sized to the
// board and not resizable. It is also the display the game reports to.
//
// Owns the board view, the status bar, the menu handler, the current game and the games it
// replaced, which wind down on the reaper's thread: the event thread never waits for a search.
// Everything here runs on the event thread except the GameDisplay and GameListener operations,
// which the games call from their turn threads too: they only store, or hand the change to the
// event thread.
class ChessFrame : public QMainWindow, public GameDisplay, public GameListener
{
public:
    // Builds the window around an empty board with the status "Ready." and shows it centred.
    ChessFrame();
    ~ChessFrame() override;

    // Asks for a new game with the modal dialog and starts it; nothing changes on "Cancel".
    // New Game, Open Game, Paste Position and Exit (and closing the window) first ask whether
    // to save an unfinished game that has moves, and go on only after "Discard" or a save.
    void newGame();
    // Ends the current game, if any, and begins `game`, showing its board. With a time control
    // both clocks run beside the board; `readings` holds the clock readings after each ply of
    // the board's history so far ([0] the start), where known (an opened game).
    void startGame(std::shared_ptr<Game> game, std::optional<TimeControl> control = {},
        std::vector<std::optional<Millis>> readings = {});
    // Takes back the current game's last move, or against the computer the human's last move
    // and the reply to it; Redo plays forward again what was taken back.
    void undo();
    void redo();
    // Turns the board so that Black's home row is at the bottom, or back; remembered.
    void setFlipped(bool flipped);
    // "Pause": stops both clocks until the player goes on; the status line says how.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // The clocks' readings now; nothing in a game without clocks.
    std::optional<ClockReading> clockReading() const;
    ClockPanel& getClockPanel() { return *m_clockPanel; }
    // "Resign": the human side to move (else the one human side) gives up; the other side wins.
    void resign();
    // "Offer Draw": a human opponent is asked; a computer accepts when its own evaluation sees
    // the game level or worse for it. The status line gives the answer.
    void offerDraw();
    void showHowToPlay();
    void showAbout();
    // The move list beside the board; remembered.
    void showMoveList(bool shown);
    // Pawns on the far row become queens without the piece chooser; remembered.
    void setAlwaysQueen(bool always);
    bool isMoveListShown() const;

    // "Open Game…": a PGN file chosen in a file dialog. openGameFile reads the first game, or
    // the one the player picks when the file holds several, and lets it go on from its final
    // position with the players chosen in the New Game dialog. A file that cannot be read gets
    // a message box naming it and the reason; the running game goes on. True when a game began.
    void openGame();
    bool openGameFile(const QString& path);
    // "Save Game…": the current game as PGN; a failure gets a message box and leaves an
    // existing file as it was. True when the game was saved.
    bool saveGame();
    bool saveGameFile(const QString& path);
    // The current position as FEN on the clipboard; a new game from the FEN on the clipboard,
    // with the New Game dialog for the players. A bad FEN gets a message box naming the fault.
    void copyPosition();
    bool pastePosition();
    // Ends the current game and closes the window, which quits, unless the question about an
    // unfinished game is cancelled. Its threads finish off the event thread; the window waits
    // for them only when it is destroyed.
    void exit();

    // The board view as the human player; the window keeps it alive, the pointer does not.
    std::shared_ptr<Player> getPlayer();
    BoardPanel& getBoardPanel() { return *m_display; }
    MenuHandler& getMenuHandler() { return *m_handler; }
    std::shared_ptr<Game> getGame() const { return m_game; }

    // GameDisplay: any thread.
    void setStatus(const std::string& status) override;
    StatusBar& getProgress() override { return *m_progress; }
    // Updates "Action" on the event thread, unless another game has begun meanwhile.
    void endGame() override;
    // GameListener, any thread: after every move, take-back and redo.
    void gameEvent(Game& game) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Ends the current game and hands it to the reaper. Its move is dropped, its player told to
    // stop; its threads report to the widgets only until they end, which the destructor awaits.
    void stopGame();
    void centre();
    // On the event thread: the menu items and the move list follow the current game.
    void refreshActions();
    // A message box for a failure the player should know of.
    void fail(const QString& title, const QString& text);
    // The game of several the player picks; none when the choice is cancelled. `note` says
    // which games of the file could not be read, if any.
    std::optional<std::size_t> chooseGame(
        const QString& path, const std::vector<formats::PgnGame>& games, const QString& note);
    // Asks for the players and begins a game that goes on from `board`; false on "Cancel".
    // Whether the current game may be dropped: true without a question when there is none, it
    // has no moves or it has finished; otherwise the player saves it, discards it or cancels.
    bool mayDiscardGame();
    // A time control read with the board is the dialog's first choice; `readings` are the
    // clocks after each ply, kept when the player keeps that time control.
    bool continueFrom(std::unique_ptr<Board> board, std::optional<TimeControl> control = {},
        std::vector<std::optional<Millis>> readings = {});
    // The current game's board, copied under its lock; the PGN result of the current game.
    std::unique_ptr<Board> boardCopy() const;
    std::string resultToken() const;
    // Any thread: refreshActions on the event thread if the game begun as `serial` is current.
    void requestRefresh();
    // On the event thread: the clock follows the game's moves, take-backs and redos (`restore`:
    // back to the readings recorded at that ply), runs for the side to move, and shows.
    void syncClock(bool restore);
    // The clock's tick: shows the readings and ends the game when a flag falls.
    void tickClock();
    void showClock();
    // A computer side at a strong level gets its next turn's time from its clock.
    void budgetComputers();

    std::unique_ptr<Board> m_emptyBoard; // shown until the first game; outlives the view's use
    BoardPanel* m_display; // child widget
    StatusBar* m_progress; // child widget
    MoveListPanel* m_moveList; // child widget
    ClockPanel* m_clockPanel; // child widget
    QTimer* m_clockTimer; // child object
    // The clocks of the current game, when it has a time control: event thread only.
    std::optional<GameClock> m_clock;
    // The readings after each ply the clock has counted ([0] the start), kept past a take-back
    // for Redo.
    std::vector<ClockReading> m_clockAt;
    int m_clockPly = 0; // the plies the clock has counted
    bool m_paused = false;
    std::unique_ptr<MenuHandler> m_handler;
    std::shared_ptr<Game> m_game;
    GameReaper m_reaper; // joined in the destructor's body, while the widgets still exist
    // The orientation the player chose with "Flip Board", for games that do not decide it.
    bool m_flipChoice = false;
    // Counts the games begun, so that a late endGame of a replaced game is ignored.
    std::atomic<std::uint64_t> m_gameSerial { 0 };
};

} // namespace chess::gui
