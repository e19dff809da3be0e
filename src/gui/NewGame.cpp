/*
 * Builds the modal new-game dialog from the remembered settings and, on "OK", turns the panels'
 * choices into players, a board and a time control, saving them for the next dialog. The first
 * constructor lays out two player columns and the board column side by side, with the time-control
 * row and the button row beneath them. The second constructor reuses the first and then pins the
 * board to a given one. actionPerformed is the only method that fills or clears the result fields,
 * and getGame hands the board on to Game::create, so it gives a game only after "OK".
 */
#include "gui/NewGame.h"

#include <iostream>

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ai/Minimax.h"
#include "ai/strong/StrongPlayer.h"
#include "boards/Gothic.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"
#include "gui/ApplicationIcon.h"
#include "gui/BoardSelector.h"
#include "gui/ChessFrame.h"
#include "gui/PlayerSelector.h"
#include "gui/Settings.h"
#include "gui/StatusBar.h"
#include "gui/TimeControlSelector.h"

namespace chess::gui {

namespace {

    // A remembered level by name; Standard for none or one this version does not know.
    ai::strong::Level rememberedLevel(const QString& key)
    {
        const std::string name = settings::value(key, QString()).toString().toStdString();
        // value_or also covers a stored name that levelFromName does not recognise, so a stale
        // setting falls back to Standard.
        return ai::strong::levelFromName(name).value_or(ai::strong::Level::STANDARD);
    }

    QString levelName(ai::strong::Level level)
    {
        const std::string_view name = ai::strong::settingsOf(level).name;
        // The string_view is passed with its size because it need not end in a null; this name is
        // what rememberedLevel reads back next time.
        return QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    }

} // namespace

// A player panel gets "Human" only when the stored text is exactly "human". With nothing stored,
// White starts as Human and Black as Computer, and any other stored text counts as Computer.
NewGame::NewGame(ChessFrame& owner)
    : QDialog(&owner)
    , m_parent(owner)
    , m_whitePanel(new PlayerSelector(QStringLiteral("White:"),
          settings::value(settings::WHITE_PLAYER, "human").toString() == "human", this))
    , m_blackPanel(new PlayerSelector(QStringLiteral("Black:"),
          settings::value(settings::BLACK_PLAYER, "computer").toString() == "human", this))
    , m_boardPanel(new BoardSelector(this))
    , m_timePanel(new TimeControlSelector(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("New game"));
    setWindowIcon(applicationIcon());
    setModal(true);
    m_whitePanel->setLevel(rememberedLevel(settings::WHITE_LEVEL));
    m_blackPanel->setLevel(rememberedLevel(settings::BLACK_LEVEL));
    // Only "gothic" changes the board panel; any other stored value leaves the board selector's
    // own initial choice.
    if (settings::value(settings::BOARD, "chess").toString() == "gothic")
        m_boardPanel->gothicChoice()->setChecked(true);
    // Reads back the PGN text that actionPerformed stores, with "-" when nothing has been stored
    // yet.
    m_timePanel->set(TimeControl::fromPgn(
        settings::value(settings::TIME_CONTROL, QStringLiteral("-")).toString().toStdString()));

    // No margins or spacing here: each panel carries its own padding.
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    // The player columns are taller, with their level under "Computer": the game type's choices
    // stay level with the players' rather than centred beside them.
    columns->addWidget(m_whitePanel, 0, Qt::AlignTop);
    columns->addWidget(m_blackPanel, 0, Qt::AlignTop);
    columns->addWidget(m_boardPanel, 0, Qt::AlignTop);
    content->addLayout(columns);
    content->addWidget(m_timePanel);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(V_PADDING, H_PADDING, V_PADDING, H_PADDING);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    content->addLayout(buttons);

    m_ok->setDefault(true); // Enter chooses "OK"
    // actionPerformed compares the button's text with "OK", so changing that label would make the
    // button act as Cancel.
    connect(m_ok, &QPushButton::clicked, this, [this] { actionPerformed(m_ok->text()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { actionPerformed(m_cancel->text()); });

    // The size is settled before moving, so rect() centres the final dialog rather than its
    // pre-layout size.
    adjustSize();
    // Centred over the window.
    move(owner.frameGeometry().center() - rect().center());
}

NewGame::NewGame(ChessFrame& owner, std::unique_ptr<Board> board)
    : NewGame(owner)
{
    // The delegating constructor has already applied the remembered settings; this overrides the
    // board choice to match the given board. `board` must not be null, since it is dereferenced.
    m_given = std::move(board);
    (m_given->kind() == BoardKind::GOTHIC ? m_boardPanel->gothicChoice()
                                          : m_boardPanel->standardChoice())
        ->setChecked(true);
    // A disabled board panel is the mark that actionPerformed uses to leave the BOARD setting
    // alone.
    m_boardPanel->setEnabled(false);
}

NewGame::~NewGame() = default;

void NewGame::actionPerformed(const QString& command)
{
    if (command == QLatin1String("OK")) {
        m_white = createPlayer(m_whitePanel->getPlayer(), m_whitePanel->getLevel());
        m_black = createPlayer(m_blackPanel->getPlayer(), m_blackPanel->getLevel());
        // A given board takes precedence over the panel's choice; the move leaves m_given empty.
        m_board = m_given ? std::move(m_given) : createBoard(m_boardPanel->getBoard());
        m_timeControl = m_timePanel->get();
        // No time control is stored as "-", the same text the constructor uses as its fallback.
        settings::setValue(settings::TIME_CONTROL,
            QString::fromStdString(m_timeControl ? m_timeControl->pgnText() : "-"));
        // The next dialog opens with these choices.
        settings::setValue(
            settings::WHITE_PLAYER, QString::fromStdString(m_whitePanel->getPlayer()));
        settings::setValue(
            settings::BLACK_PLAYER, QString::fromStdString(m_blackPanel->getPlayer()));
        settings::setValue(settings::WHITE_LEVEL, levelName(m_whitePanel->getLevel()));
        settings::setValue(settings::BLACK_LEVEL, levelName(m_blackPanel->getLevel()));
        if (m_boardPanel->isEnabled()) // not a choice when the board was given
            settings::setValue(settings::BOARD, QString::fromStdString(m_boardPanel->getBoard()));
        accept();
    } else {
        // Clearing every result makes getGame return nullptr and the getters return nothing after
        // a cancel.
        m_white.reset();
        m_black.reset();
        m_board.reset();
        m_timeControl.reset();
        reject();
    }
}

std::shared_ptr<Game> NewGame::getGame()
{
    // createPlayer may return nullptr (an unknown name or a failed engine configuration), so "OK"
    // can still yield no game.
    if (!m_white || !m_black || !m_board)
        return nullptr;
    // The board is moved into the game, so a second call finds m_board empty and returns nullptr;
    // the players are shared, not moved.
    return Game::create(&m_parent, std::move(m_board), m_white, m_black);
}

std::shared_ptr<Player> NewGame::createPlayer(std::string_view name)
{
    if (name == "human")
        return m_parent.getPlayer();
    if (name == "computer") {
        // A ConfigError from getConfig is printed to standard output, and control falls through to
        // return nullptr.
        try {
            return std::make_shared<ai::Minimax>(
                &m_parent.getProgress(), ai::Minimax::getConfig("default"));
        } catch (const ai::ConfigError& e) {
            std::cout << e.what() << std::endl;
        }
    }
    return nullptr;
}

std::shared_ptr<Player> NewGame::createPlayer(std::string_view name, ai::strong::Level level)
{
    // Only a computer above Standard gets the strong player. For example, ("computer", STANDARD)
    // gives Minimax, and ("human", HARD) gives the human player because the level is ignored.
    if (name == "computer" && level != ai::strong::Level::STANDARD)
        return std::make_shared<ai::strong::StrongPlayer>(&m_parent.getProgress(), level);
    return createPlayer(name);
}

std::unique_ptr<Board> NewGame::createBoard(std::string_view name)
{
    // These names are the strings the board panel returns and the BOARD setting stores.
    if (name == "chess")
        return std::make_unique<StandardBoard>();
    if (name == "gothic")
        return std::make_unique<Gothic>();
    return nullptr;
}

} // namespace chess::gui
