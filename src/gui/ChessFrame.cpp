/*
 * Runs the main window: it lays out the board view, clock panel, move list and status bar, starts
 * and retires games, and drives the chess clock. startGame connects a new game's board to the view
 * and this window to the game, rebuilds a reading for each ply played so far, and then begins the
 * game. Game callbacks from turn threads only queue refreshActions onto the event thread, and a
 * game serial drops the ones meant for a replaced game. syncClock compares the board's ply count
 * with the last count it saw, then presses, restores or stops the clock and gives computer players
 * a thinking budget. Games from files or the clipboard always pass through the New Game dialog
 * before they start.
 */
#include "gui/ChessFrame.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "ai/strong/DrawOffer.h"
#include "ai/strong/StrongPlayer.h"
#include "boards/DrawRules.h"
#include "boards/EmptyBoard.h"
#include "core/Game.h"
#include "formats/Fen.h"
#include "formats/Pgn.h"
#include "gui/ApplicationIcon.h"
#include "gui/BoardPanel.h"
#include "gui/ClockPanel.h"
#include "gui/MenuHandler.h"
#include "gui/MoveListPanel.h"
#include "gui/NewGame.h"
#include "gui/Settings.h"
#include "gui/StatusBar.h"
#include "gui/TimeControlSelector.h"
#include "protocols/TimeBudget.h"

namespace chess::gui {

namespace {

    constexpr int CLOCK_TICK_MS = 100; // tenths show under ten seconds

    // Steady time, so a change of the wall clock cannot move the chess clock's readings.
    std::chrono::steady_clock::time_point now()
    {
        return std::chrono::steady_clock::now();
    }

    const char* sideName(Side side)
    {
        return side == Side::WHITE ? "White" : "Black";
    }

} // namespace

// The empty board lasts as long as the window, so the view, which keeps a pointer to it until a
// game replaces it, has something to show before the first game.
ChessFrame::ChessFrame()
    : m_emptyBoard(std::make_unique<EmptyBoard>())
{
    setWindowTitle(QStringLiteral("Chess"));
    setWindowIcon(applicationIcon());
    // The window always takes its content's preferred size: not resizable by the user, and it
    // follows the board view when a game of another width begins.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* content = new QWidget(this);
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    setCentralWidget(content);

    // The menu is made first because the lines below set its check items (move list, flip, always
    // queen) from the saved settings.
    m_handler = std::make_unique<MenuHandler>(*this);
    m_handler->setUpMenu();

    m_display = new BoardPanel(*m_emptyBoard, content);
    m_moveList = new MoveListPanel(content);
    m_clockPanel = new ClockPanel(content);
    m_clockPanel->setVisible(false);
    // The timer starts only in startGame, and only for a game with a time control; each tick syncs
    // the clock and looks for a fallen flag.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(CLOCK_TICK_MS);
    connect(m_clockTimer, &QTimer::timeout, this, [this] { tickClock(); });
    m_progress = new StatusBar(content);
    m_progress->setStatus("Ready.");
    // The move list stands beside the board, the status bar under both.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_display);
    row->addWidget(m_clockPanel);
    row->addWidget(m_moveList);
    box->addLayout(row);
    box->addWidget(m_progress);
    m_moveList->setVisible(settings::value(settings::MOVE_LIST, false).toBool());
    // isVisibleTo rather than isVisible: the window is not shown yet, so isVisible would read
    // false for every child.
    m_handler->moveListItem()->setChecked(m_moveList->isVisibleTo(this));

    m_flipChoice = settings::value(settings::FLIPPED, false).toBool();
    m_display->setFlipped(m_flipChoice);
    m_handler->flipItem()->setChecked(m_flipChoice);
    const bool alwaysQueen = settings::value(settings::ALWAYS_QUEEN, false).toBool();
    m_display->setAlwaysQueen(alwaysQueen);
    m_handler->alwaysQueenItem()->setChecked(alwaysQueen);
    // Escape drops a selected piece and closes the promotion chooser; an open menu or dialog
    // takes the key first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_display->clearSelection(); });

    // The layout is activated before centring so that the fixed size is already known; otherwise
    // the window would be centred at a stale size.
    layout()->activate();
    centre();
    show();
    // Decorations are known once shown; centre again at the real frame size.
    centre();
    // The board holds the keyboard focus, so that the menu bar gives it back after a keyboard
    // use: a menu bar left with the focus would take plain letters as its mnemonics.
    m_display->setFocus(Qt::OtherFocusReason);
}

ChessFrame::~ChessFrame()
{
    // The current game is handed to m_reaper before join is called.
    stopGame();
    m_reaper.join();
}

void ChessFrame::centre()
{
    // The window's own screen, or else the primary one; with no screen at all the window stays
    // where it is.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // frameGeometry includes the decorations, which is why centre runs again after show. The
    // target keeps the frame's size and puts its centre on the centre of the screen's available
    // area.
    const QRect frame = frameGeometry();
    QRect target(QPoint(0, 0), frame.size());
    target.moveCenter(screen->availableGeometry().center());
    move(target.topLeft());
}

void ChessFrame::newGame()
{
    // A cancelled dialog, or one that makes no game, leaves the current game running, because the
    // old game is stopped only inside startGame.
    if (!mayDiscardGame())
        return;
    NewGame dialog(*this);
    dialog.exec();
    std::shared_ptr<Game> game = dialog.getGame();
    if (game)
        startGame(std::move(game), dialog.getTimeControl());
}

void ChessFrame::startGame(std::shared_ptr<Game> game, std::optional<TimeControl> control,
    std::vector<std::optional<Millis>> readings)
{
    // The old game is retired and the serial raised first, so a refresh the old game has already
    // queued finds a different serial and does nothing. begin comes last, once the view, the
    // listeners and the clock are ready.
    stopGame();
    ++m_gameSerial;
    m_game = std::move(game);
    m_clock.reset();
    m_clockAt.clear();
    m_clockPly = 0;
    m_paused = false;
    m_handler->pauseItem()->setChecked(false);
    m_clockTimer->stop();
    if (control) {
        // The readings of the game so far: a ply without one keeps the mover's time before it.
        m_clock.emplace(*control);
        const Board& board = m_game->getBoard();
        const int plies = board.moveCount();
        const Side toMove = board.sideToMove();
        // m_clockAt[n] is the reading after n plies, and entry 0 gives both sides the base time.
        m_clockAt.push_back(ClockReading { control->base, control->base });
        for (int ply = 0; ply < plies; ++ply) {
            ClockReading next = m_clockAt.back();
            // Counted back from the side to move. Example: with 3 plies and Black to move, plies
            // 0, 1 and 2 fall to White, Black and White.
            const Side mover = (plies - ply) % 2 == 1 ? Piece::opposite(toMove) : toMove;
            const auto index = static_cast<std::size_t>(ply);
            // readings may be shorter than the move count, or empty after a change of time
            // control, so the index is checked before the lookup.
            if (index < readings.size() && readings[index])
                next.of(mover) = *readings[index];
            m_clockAt.push_back(next);
        }
        // m_clockPly is the number of plies already reflected in m_clockAt; syncClock compares the
        // board's count against it.
        m_clockPly = plies;
        // The clock takes the last reading but is started for the side to move only by the
        // syncClock call after begin.
        m_clock->setReading(m_clockAt.back(), now());
        m_clockTimer->start();
    }
    m_clockPanel->setVisible(m_clock.has_value());
    // The view repaints on changes to the game's board, and this window becomes one of the game's
    // listeners.
    m_game->getBoard().addBoardListener(m_display);
    m_game->addListener(this);
    m_display->showGame(*m_game);
    m_moveList->clearMoves();
    // A lone human sees the board from its own side; otherwise the player's last choice holds.
    const bool whiteHuman = m_game->isHuman(Side::WHITE);
    // Example: a human White against a computer gives an unflipped board, a human Black alone
    // gives a flipped one, and two humans or two computers keep m_flipChoice.
    const bool flipped = whiteHuman == m_game->isHuman(Side::BLACK) ? m_flipChoice : !whiteHuman;
    m_display->setFlipped(flipped);
    m_handler->flipItem()->setChecked(flipped);
    // Resize now rather than on the next layout pass: the window keeps its top-left corner.
    centralWidget()->layout()->activate();
    layout()->activate();
    m_handler->gameMode(true);
    refreshActions();
    m_display->setFocus(Qt::OtherFocusReason);
    // Budgeted before begin, so a computer that moves first already has its time.
    budgetComputers();
    m_game->begin();
    syncClock(false);
}

void ChessFrame::stopGame()
{
    m_reaper.retire(m_game);
}

void ChessFrame::undo()
{
    // After an undo or a redo, restore makes the clock take the stored reading of the new ply
    // instead of pressing it.
    if (m_game)
        m_game->takeBack();
    syncClock(true);
    refreshActions();
}

void ChessFrame::redo()
{
    if (m_game)
        m_game->redo();
    syncClock(true);
    refreshActions();
}

std::optional<ClockReading> ChessFrame::clockReading() const
{
    if (!m_clock)
        return std::nullopt;
    // No reading at all for a game without a time control.
    return m_clock->reading(now());
}

void ChessFrame::syncClock(bool restore)
{
    if (!m_clock || !m_game)
        return;
    const auto at = now();
    int plies = 0;
    Side toMove = Side::WHITE;
    {
        Board& board = m_game->getBoard();
        // The count and the side are read under the board's lock, since a turn thread may be
        // making a move at the same time.
        const auto lock = board.lock();
        plies = board.moveCount();
        toMove = board.sideToMove();
    }
    // known means m_clockAt holds a reading for this ply count, as it does after an undo followed
    // by a redo inside the line that was kept.
    const bool known = plies < static_cast<int>(m_clockAt.size());
    // Example: m_clockPly is 6 and an undo brings the count to 4, so entry 4 is restored; a redo
    // to 5 with restore set and 7 entries kept restores entry 5 instead of pressing.
    if (plies < m_clockPly || (restore && known && plies != m_clockPly)) {
        // Taken back or played forward again: the readings of that moment.
        m_clock->setReading(m_clockAt[static_cast<std::size_t>(plies)], at);
        m_clockPly = plies;
        budgetComputers();
    } else if (plies > m_clockPly) {
        // New moves: the line taken back is gone, and each mover's clock is pressed.
        m_clockAt.resize(static_cast<std::size_t>(m_clockPly) + 1);
        for (int ply = m_clockPly; ply < plies; ++ply) {
            const Side mover = (plies - ply) % 2 == 1 ? Piece::opposite(toMove) : toMove;
            // The move number is ply / 2 + 1, so plies 0 and 1 are move 1, and plies 2 and 3 are
            // move 2.
            m_clock->press(mover, ply / 2 + 1, at);
            m_clockAt.push_back(m_clock->reading(at));
        }
        m_clockPly = plies;
        budgetComputers();
    }
    // A finished or paused game stops the clock; otherwise the clock runs for the side to move,
    // which also restarts it after a pause.
    if (m_game->isDone() || m_paused)
        m_clock->stop(at);
    else
        m_clock->start(toMove, at);
    showClock();
}

void ChessFrame::budgetComputers()
{
    if (!m_game)
        return;
    for (const Side side : { Side::WHITE, Side::BLACK }) {
        // Only StrongPlayer computers take a budget; every other player is passed over.
        auto* strong = dynamic_cast<ai::strong::StrongPlayer*>(&m_game->getPlayer(side));
        if (!strong)
            continue;
        if (!m_clock) {
            strong->setTimeBudget(std::nullopt);
            continue;
        }
        // As the engine budgets its time from the clock the host reports.
        const TimeControl& control = m_clock->control();
        protocols::ClockState state;
        state.remaining = m_clock->reading(now()).of(side);
        state.increment = control.increment;
        if (control.movesPerPeriod > 0)
            state.movesToGo = control.movesPerPeriod - (m_clockPly / 2) % control.movesPerPeriod;
        const std::optional<Millis> budget = protocols::thinkingTime(state);
        // The budget is handed over as a plain count of milliseconds, and no budget from
        // thinkingTime stays none.
        strong->setTimeBudget(budget ? std::optional<std::int64_t>(budget->count()) : std::nullopt);
    }
}

void ChessFrame::tickClock()
{
    if (!m_clock || !m_game)
        return;
    syncClock(false); // a move made since the last tick presses the clock first
    if (m_game->isDone())
        return;
    if (const std::optional<Side> flagged = m_clock->flagged(now())) {
        const Side winner = Piece::opposite(*flagged);
        // The draw test runs on a copy, because a turn thread may be using the game board. The
        // side whose flag fell loses unless cannotEverMate answers true for the winner, and then
        // the game is drawn.
        const bool draw = cannotEverMate(*boardCopy(), winner);
        m_clock->stop(now());
        m_game->conclude(draw ? Outcome { Outcome::Reason::TIMEOUT_VS_INSUFFICIENT, std::nullopt }
                              : Outcome { Outcome::Reason::TIME_FORFEIT, winner });
        showClock();
    }
}

void ChessFrame::showClock()
{
    if (m_clock)
        m_clockPanel->show(m_clock->reading(now()), m_clock->running(), m_display->isFlipped());
}

void ChessFrame::setPaused(bool paused)
{
    // The menu check follows the request at once and is cleared again when there is nothing to
    // pause: no clock, no game, or a finished game.
    m_handler->pauseItem()->setChecked(paused);
    if (!m_clock || !m_game || m_game->isDone()) {
        m_paused = false;
        m_handler->pauseItem()->setChecked(false);
        return;
    }
    m_paused = paused;
    syncClock(false);
    setStatus(paused ? "Paused. Game › Pause (Ctrl+P) goes on."
                     : std::string(sideName(m_game->sideToMove())) + "'s turn.");
}

void ChessFrame::resign()
{
    if (!m_game || m_game->isDone())
        return;
    const Side toMove = m_game->sideToMove();
    Side loser = toMove;
    // The side to move resigns, unless it is a computer playing a human; then the human side
    // loses. With two humans or two computers, the side to move always loses.
    if (!m_game->isHuman(toMove) && m_game->isHuman(Piece::opposite(toMove)))
        loser = Piece::opposite(toMove);
    m_game->conclude(Outcome { Outcome::Reason::RESIGNATION, Piece::opposite(loser) });
    syncClock(false);
    refreshActions();
}

void ChessFrame::offerDraw()
{
    if (!m_game || m_game->isDone())
        return;
    const Side toMove = m_game->sideToMove();
    Side offerer = toMove;
    if (!m_game->isHuman(toMove) && m_game->isHuman(Piece::opposite(toMove)))
        offerer = Piece::opposite(toMove);
    const Side other = Piece::opposite(offerer);
    bool accepted = false;
    // A human opponent is asked in a dialog; a computer answers through acceptsDraw, working on a
    // copy of the board.
    if (m_game->isHuman(other)) {
        accepted = QMessageBox::question(this, QStringLiteral("Offer Draw"),
                       QStringLiteral("%1 offers a draw. Does %2 accept?")
                           .arg(QString::fromLatin1(sideName(offerer)),
                               QString::fromLatin1(sideName(other))))
            == QMessageBox::Yes;
    } else {
        std::unique_ptr<Board> copy = boardCopy();
        accepted = ai::strong::acceptsDraw(m_game->getPlayer(other), *copy, other);
    }
    // A false answer from conclude leaves the game running, and the player is then told the draw
    // was declined; a game that has ended meanwhile gets no message.
    if (accepted && m_game->conclude(Outcome { Outcome::Reason::AGREEMENT, std::nullopt })) {
        syncClock(false);
        refreshActions();
        return;
    }
    if (!m_game->isDone())
        setStatus(std::string(sideName(other)) + " declines the draw and plays on.");
}

void ChessFrame::setFlipped(bool flipped)
{
    // The saved choice is used by startGame only when both sides are human or neither is.
    m_flipChoice = flipped;
    settings::setValue(settings::FLIPPED, flipped);
    m_display->setFlipped(flipped);
    m_handler->flipItem()->setChecked(flipped);
    showClock();
}

void ChessFrame::showHowToPlay()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("How to Play"),
        QStringLiteral(
            "<h3>Moving</h3>"
            "<p>Click one of your pieces: its square is framed in light blue and every square it "
            "may move to in dark red. Click one of those squares to move there, or drag the "
            "piece onto it. Click the piece again, or press Escape, to let it go. The last move "
            "is framed in blue; a king in check glows red.</p>"
            "<h3>Promotion</h3>"
            "<p>A pawn that reaches the far row becomes a queen, rook, bishop or knight, and on "
            "the Gothic board also a chancellor or an archbishop: click the piece you want in "
            "the column that opens on its square. Press Escape, or click anywhere else, to take "
            "the move back. With <b>Game › Always Promote to Queen</b> the pawn becomes a queen "
            "at once.</p>"
            "<h3>Taking back</h3>"
            "<p><b>Undo</b> takes back your last move; against the computer its reply goes too, "
            "so that it is your turn again. <b>Redo</b> plays forward again what was taken back, "
            "until you make a new move. A lost game can be taken back and played on.</p>"
            "<h3>Gothic chess</h3>"
            "<p>Played on a board of ten files with two more pieces for each side: the "
            "<b>chancellor</b> moves as a rook or as a knight, the <b>archbishop</b> as a bishop "
            "or as a knight. The king castles by moving three squares towards a rook (to the "
            "c- or the i-file); the rook then stands on the king's other side.</p>"),
        QMessageBox::Ok, this);
    box.exec();
}

void ChessFrame::showAbout()
{
    const QString version = QCoreApplication::applicationVersion();
    QMessageBox::about(this, QStringLiteral("About Chess"),
        QStringLiteral("<h3>Chess%1</h3>"
                       "<p>Standard chess and Gothic chess against a person or the computer.</p>"
                       "<p>Free software under the MIT licence.</p>")
            .arg(version.isEmpty() ? QString() : QStringLiteral(" ") + version));
}

void ChessFrame::exit()
{
    // close goes through closeEvent, so the unsaved-game question is asked here as well.
    close();
}

void ChessFrame::closeEvent(QCloseEvent* event)
{
    if (!mayDiscardGame()) {
        event->ignore();
        return;
    }
    stopGame();
    event->accept();
}

bool ChessFrame::mayDiscardGame()
{
    // Nothing to lose with no game, a finished game, or a game with no move yet; the move count is
    // read under the board's lock.
    if (!m_game || m_game->isDone())
        return true;
    {
        const Board& board = m_game->getBoard();
        const auto lock = board.lock();
        if (board.moveCount() == 0)
            return true;
    }
    // A title of its own, unlike the New Game dialog or the file dialog that may follow it.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Unsaved Game"),
        QStringLiteral("The game in progress has not been saved."),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(QStringLiteral("Save it before it is closed?"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard")); // D, as Save has S
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        // The answer is whether saving succeeded, so a cancelled file dialog or a failed write
        // keeps the game open.
        return saveGame();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<Player> ChessFrame::getPlayer()
{
    // The window owns the view: the game may hold it, but never deletes it.
    return std::shared_ptr<Player>(m_display, [](Player*) {});
}

void ChessFrame::setStatus(const std::string& status)
{
    m_progress->setStatus(status);
}

void ChessFrame::endGame()
{
    // Called from the thread that made the final move, with the game's lock held.
    requestRefresh();
}

void ChessFrame::gameEvent(Game& /*game*/)
{
    requestRefresh();
}

void ChessFrame::requestRefresh()
{
    // The serial is read now, on the calling thread; the queued call runs on the event thread and
    // refreshes only if no other game has started since.
    const std::uint64_t serial = m_gameSerial.load();
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
            if (serial == m_gameSerial.load())
                refreshActions();
        },
        Qt::QueuedConnection);
}

void ChessFrame::refreshActions()
{
    // syncClock runs first, so a move from a turn thread presses the clock before the menu items
    // are set.
    syncClock(false);
    m_handler->gameMode(m_game != nullptr);
    m_handler->setUndoRedo(m_game && m_game->canTakeBack(), m_game && m_game->canRedo());
    m_handler->setGameItems(m_game != nullptr, m_game && !m_game->isDone());
    m_handler->pauseItem()->setEnabled(m_game && !m_game->isDone() && m_clock);
    // The move list is rebuilt only while it is visible; showMoveList fills it when it is shown
    // again.
    if (m_game && m_moveList->isVisibleTo(this))
        m_moveList->showMoves(m_game->getBoard());
}

void ChessFrame::setAlwaysQueen(bool always)
{
    settings::setValue(settings::ALWAYS_QUEEN, always);
    m_handler->alwaysQueenItem()->setChecked(always);
    m_display->setAlwaysQueen(always);
}

void ChessFrame::showMoveList(bool shown)
{
    settings::setValue(settings::MOVE_LIST, shown);
    m_handler->moveListItem()->setChecked(shown);
    m_moveList->setVisible(shown);
    if (shown && m_game)
        m_moveList->showMoves(m_game->getBoard());
    // The window takes its new size at once, keeping its top-left corner.
    centralWidget()->layout()->activate();
    layout()->activate();
}

bool ChessFrame::isMoveListShown() const
{
    return m_moveList->isVisibleTo(this);
}

void ChessFrame::fail(const QString& title, const QString& text)
{
    QMessageBox::warning(this, title, text);
}

void ChessFrame::openGame()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Game"), QString(),
        QStringLiteral("PGN games (*.pgn);;All files (*)"));
    if (!path.isEmpty())
        openGameFile(path);
}

bool ChessFrame::openGameFile(const QString& path)
{
    const QString title = QStringLiteral("Open Game");
    const QFileInfo info(path);
    // A folder is refused with its own message before the stream is opened.
    if (info.isDir()) {
        fail(title, QStringLiteral("Could not open %1: it is a folder.").arg(path));
        return false;
    }
    // encodeName gives the path in the file system's encoding, so names outside ASCII can be
    // opened.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in) {
        // errno is read straight after the failed open, before any other call can change it.
        fail(title,
            QStringLiteral("Could not open %1: %2.")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // The games that read well, up to a bound, so a huge file cannot take all the memory.
    formats::PgnReader reader(in);
    std::vector<formats::PgnGame> games;
    std::optional<formats::ParseError> firstError;
    std::size_t firstErrorGame = 0; // its place in the file, from 1
    std::size_t skipped = 0;
    // Only good games count toward MAX_OPEN_GAMES; unreadable ones are counted in skipped, and
    // only the first error is kept.
    while (games.size() < MAX_OPEN_GAMES) {
        std::optional<formats::Result<formats::PgnGame>> next = reader.next();
        if (!next)
            break;
        if (next->ok()) {
            games.push_back(std::move(next->value()));
            continue;
        }
        if (!firstError) {
            firstError = next->error();
            // Example: two good games and then a bad one give 2 + 0 + 1, so the bad one is game 3.
            firstErrorGame = games.size() + skipped + 1;
        }
        ++skipped;
    }
    // A read failure discards every game read so far.
    if (const std::optional<std::string>& error = reader.readError()) {
        fail(title,
            QStringLiteral("Could not read %1: %2.").arg(path, QString::fromStdString(*error)));
        return false;
    }
    if (games.empty()) {
        fail(title,
            firstError
                ? QStringLiteral("Could not read a game from %1: %2")
                      .arg(path, QString::fromStdString(firstError->message))
                : QStringLiteral("Could not read a game from %1: it holds no game.").arg(path));
        return false;
    }
    std::size_t chosen = 0;
    // Games that could not be read are named in the chooser, even beside a single good one.
    if (games.size() > 1 || skipped > 0) {
        QString note;
        if (skipped > 0) {
            note = QStringLiteral("%1 %2 could not be read (game %3: %4).")
                       .arg(QString::number(skipped),
                           skipped == 1 ? QStringLiteral("game") : QStringLiteral("games"),
                           QString::number(firstErrorGame),
                           QString::fromStdString(firstError->message));
        }
        const std::optional<std::size_t> choice = chooseGame(path, games, note);
        if (!choice)
            return false;
        chosen = *choice;
    }
    formats::PgnGame& game = games[chosen];
    // No clock when the tag is missing or when fromPgn refuses its text.
    const std::string* control = game.tag("TimeControl");
    return continueFrom(std::move(game.board),
        control ? TimeControl::fromPgn(*control) : std::nullopt, std::move(game.clocks));
}

std::optional<std::size_t> ChessFrame::chooseGame(
    const QString& path, const std::vector<formats::PgnGame>& games, const QString& note)
{
    QStringList items;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const auto tag = [&](const char* name) {
            const std::string* value = games[i].tag(name);
            return value ? QString::fromStdString(*value) : QStringLiteral("?");
        };
        const bool gothic = games[i].board->kind() == BoardKind::GOTHIC;
        // Full moves rounded up: 5 plies give 3 moves, and 0 plies give 0.
        const int moves = (games[i].board->moveCount() + 1) / 2;
        // One arg() for all: a tag holding "%5" must stay text.
        items << QStringLiteral("%1. %2 – %3  %4 (%5 %6%7)")
                     .arg(QString::number(i + 1), tag("White"), tag("Black"),
                         QString::fromStdString(games[i].result), QString::number(moves),
                         moves == 1 ? QStringLiteral("move") : QStringLiteral("moves"),
                         gothic ? QStringLiteral(", Gothic") : QString());
    }
    const QString name = QFileInfo(path).fileName();
    QString question
        = QStringLiteral("%1 holds %2 games. Which one?").arg(name, QString::number(games.size()));
    if (!note.isEmpty()) {
        question
            = QStringLiteral("%1 holds %2 that can be played.\n%3\n%4")
                  .arg(name,
                      games.size() == 1 ? QStringLiteral("one game")
                                        : QString::number(games.size()) + QStringLiteral(" games"),
                      note,
                      games.size() == 1 ? QStringLiteral("Open it?")
                                        : QStringLiteral("Which one?"));
    }
    bool ok = false;
    const QString item
        = QInputDialog::getItem(this, QStringLiteral("Open Game"), question, items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // Each line starts with its own number, so indexOf finds the line that was chosen.
    const auto index = items.indexOf(item);
    return index < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index));
}

bool ChessFrame::continueFrom(std::unique_ptr<Board> board, std::optional<TimeControl> control,
    std::vector<std::optional<Millis>> readings)
{
    if (!mayDiscardGame())
        return false;
    // The dialog starts from the given board, with the file's time control already chosen when it
    // has one.
    NewGame dialog(*this, std::move(board));
    if (control)
        dialog.timePanel().set(control);
    dialog.exec();
    std::shared_ptr<Game> game = dialog.getGame();
    if (!game)
        return false;
    // The saved clocks count only under the time control they were read with.
    if (dialog.getTimeControl() != control)
        readings.clear();
    startGame(std::move(game), dialog.getTimeControl(), std::move(readings));
    return true;
}

bool ChessFrame::saveGame()
{
    if (!m_game)
        return false;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Game"),
        QStringLiteral("game.pgn"), QStringLiteral("PGN games (*.pgn);;All files (*)"));
    // An empty path means the file dialog was cancelled, which answers false.
    return !path.isEmpty() && saveGameFile(path);
}

bool ChessFrame::saveGameFile(const QString& path)
{
    if (!m_game)
        return false;
    const auto player = [this](Side side) { return m_game->getPlayer(side).name(); };
    std::vector<formats::PgnTag> tags {
        { "Event", "Casual game" },
        { "Date", QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString() },
        { "White", player(Side::WHITE) },
        { "Black", player(Side::BLACK) },
    };
    std::string text;
    {
        // A private copy: writing SAN tries moves, and a turn thread may change the game board.
        std::unique_ptr<Board> copy = boardCopy();
        // Each move's clock: the mover's reading after it.
        std::vector<std::optional<Millis>> clocks;
        if (m_clock) {
            // syncClock first, so m_clockAt holds a reading for every move already made.
            syncClock(false);
            tags.push_back({ "TimeControl", m_clock->control().pgnText() });
            // Plies past m_clockPly have no reading and are written without a clock.
            const int plies = std::min(copy->moveCount(), m_clockPly);
            const Side toMove = copy->sideToMove();
            const int total = copy->moveCount();
            for (int ply = 0; ply < plies; ++ply) {
                const Side mover = (total - ply) % 2 == 1 ? Piece::opposite(toMove) : toMove;
                // Entry ply + 1 is the reading after that ply, and only the mover's time is
                // written.
                clocks.push_back(m_clockAt[static_cast<std::size_t>(ply) + 1].of(mover));
            }
        }
        text = formats::writePgn(*copy, tags, resultToken(), clocks);
    }
    // Written beside the file and moved over it only when complete: a failure leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size()))
            != static_cast<qint64>(text.size())
        || !file.commit()) {
        fail(QStringLiteral("Save Game"),
            QStringLiteral("Could not save the game to %1: %2.").arg(path, file.errorString()));
        return false;
    }
    return true;
}

std::string ChessFrame::resultToken() const
{
    // "*" for a game that is missing or still in progress.
    if (!m_game || !m_game->isDone())
        return "*";
    if (const std::optional<Side> winner = m_game->getWinner())
        return *winner == Side::WHITE ? "1-0" : "0-1";
    return "1/2-1/2"; // stalemate or a draw
}

std::unique_ptr<Board> ChessFrame::boardCopy() const
{
    // The copy is made under the board's lock. Every caller checks m_game first, because it must
    // exist.
    Board& board = m_game->getBoard();
    const auto lock = board.lock();
    return board.copy();
}

void ChessFrame::copyPosition()
{
    if (!m_game)
        return;
    const std::string fen = formats::writeFen(*boardCopy());
    QGuiApplication::clipboard()->setText(QString::fromStdString(fen));
}

bool ChessFrame::pastePosition()
{
    // Surrounding whitespace is dropped before the FEN is read, and text that is blank after that
    // is refused.
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    const QString title = QStringLiteral("Paste Position");
    if (text.isEmpty()) {
        fail(title, QStringLiteral("The clipboard holds no text to read a position from."));
        return false;
    }
    formats::Result<std::unique_ptr<Board>> board = formats::boardFromFen(text.toStdString());
    if (!board) {
        fail(title,
            QStringLiteral("The clipboard holds no position the game can use: %1")
                .arg(QString::fromStdString(board.error().message)));
        return false;
    }
    // The board goes through the New Game dialog with no time control and no clock readings.
    return continueFrom(std::move(board.value()));
}

} // namespace chess::gui
