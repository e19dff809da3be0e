#pragma once

#include <QString>
#include <QVariant>

namespace chess::gui {

// What the window remembers between runs: the New Game dialog's last choices, the board's
// orientation, the move list panel and whether pawns always promote to a queen. Kept by QSettings
// (on Linux ~/.config/chess/chess.conf). Event thread only.
namespace settings {

    inline const QString WHITE_PLAYER = QStringLiteral("newGame/white"); // "human" or "computer"
    inline const QString BLACK_PLAYER = QStringLiteral("newGame/black");
    // A computer side's level by name: "Standard", "Easy", "Medium", "Hard" or "Strongest".
    inline const QString WHITE_LEVEL = QStringLiteral("newGame/whiteLevel");
    inline const QString BLACK_LEVEL = QStringLiteral("newGame/blackLevel");
    inline const QString BOARD = QStringLiteral("newGame/board"); // "chess" or "gothic"
    // The clocks' time control as in a PGN TimeControl tag ("300+5"), or "-" for none.
    inline const QString TIME_CONTROL = QStringLiteral("newGame/timeControl");
    inline const QString FLIPPED = QStringLiteral("view/flipped");
    inline const QString MOVE_LIST = QStringLiteral("view/moveList");
    // A pawn on the far row becomes a queen without the piece chooser.
    inline const QString ALWAYS_QUEEN = QStringLiteral("play/alwaysQueen");

    QVariant value(const QString& key, const QVariant& fallback);
    void setValue(const QString& key, const QVariant& value);
    // Forgets everything (tests).
    void clear();

} // namespace settings
} // namespace chess::gui
