#include "gui/ChessFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "boards/EmptyBoard.h"
#include "core/Game.h"
#include "gui/ApplicationIcon.h"
#include "gui/BoardPanel.h"
#include "gui/MenuHandler.h"
#include "gui/NewGame.h"
#include "gui/Settings.h"
#include "gui/StatusBar.h"

namespace chess::gui {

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

    m_handler = std::make_unique<MenuHandler>(*this);
    m_handler->setUpMenu();

    m_display = new BoardPanel(*m_emptyBoard, content);
    m_progress = new StatusBar(content);
    m_progress->setStatus("Ready.");
    box->addWidget(m_display);
    box->addWidget(m_progress);

    m_flipChoice = settings::value(settings::FLIPPED, false).toBool();
    m_display->setFlipped(m_flipChoice);
    m_handler->flipItem()->setChecked(m_flipChoice);
    // Escape drops a selected piece; an open menu or dialog takes the key first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { m_display->clearSelection(); });

    layout()->activate();
    centre();
    show();
    // Decorations are known once shown; centre again at the real frame size.
    centre();
}

ChessFrame::~ChessFrame()
{
    stopGame();
    m_reaper.join();
}

void ChessFrame::centre()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect frame = frameGeometry();
    QRect target(QPoint(0, 0), frame.size());
    target.moveCenter(screen->availableGeometry().center());
    move(target.topLeft());
}

void ChessFrame::newGame()
{
    NewGame dialog(*this);
    dialog.exec();
    std::shared_ptr<Game> game = dialog.getGame();
    if (game)
        startGame(std::move(game));
}

void ChessFrame::startGame(std::shared_ptr<Game> game)
{
    stopGame();
    ++m_gameSerial;
    m_game = std::move(game);
    m_game->getBoard().addBoardListener(m_display);
    m_game->addListener(this);
    m_display->showGame(*m_game);
    // A lone human sees the board from its own side; otherwise the player's last choice holds.
    const bool whiteHuman = m_game->isHuman(Side::WHITE);
    const bool flipped = whiteHuman == m_game->isHuman(Side::BLACK) ? m_flipChoice : !whiteHuman;
    m_display->setFlipped(flipped);
    m_handler->flipItem()->setChecked(flipped);
    // Resize now rather than on the next layout pass: the window keeps its top-left corner.
    centralWidget()->layout()->activate();
    layout()->activate();
    m_handler->gameMode(true);
    refreshActions();
    m_game->begin();
}

void ChessFrame::stopGame()
{
    m_reaper.retire(m_game);
}

void ChessFrame::undo()
{
    if (m_game)
        m_game->takeBack();
    refreshActions();
}

void ChessFrame::redo()
{
    if (m_game)
        m_game->redo();
    refreshActions();
}

void ChessFrame::setFlipped(bool flipped)
{
    m_flipChoice = flipped;
    settings::setValue(settings::FLIPPED, flipped);
    m_display->setFlipped(flipped);
    m_handler->flipItem()->setChecked(flipped);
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
            "<h3>Taking back</h3>"
            "<p><b>Undo</b> takes back your last move; against the computer its reply goes too, "
            "so that it is your turn again. <b>Redo</b> plays forward again what was taken back, "
            "until you make a new move. A lost game can be taken back and played on.</p>"
            "<h3>Gothic chess</h3>"
            "<p>Played on a board of ten files with two more pieces for each side: the "
            "<b>chancellor</b> moves as a rook or as a knight, the <b>archbishop</b> as a bishop "
            "or as a knight. The king castles by moving three squares towards a rook (to the "
            "c- or the h-file); the rook then stands on the king's other side.</p>"),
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
    close();
}

void ChessFrame::closeEvent(QCloseEvent* event)
{
    stopGame();
    event->accept();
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
    m_handler->gameMode(m_game != nullptr);
    m_handler->setUndoRedo(m_game && m_game->canTakeBack(), m_game && m_game->canRedo());
}

} // namespace chess::gui
