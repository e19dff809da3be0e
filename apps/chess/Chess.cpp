#include "Chess.h"

#include <iostream>

#include <QApplication>

#include "gui/ChessFrame.h"
#include "gui/NativeStyle.h"

namespace chess {

int Chess::main(int argc, char** argv)
{
    QApplication app(argc, argv);
    gui::installNativeStyle(); // on failure it prints its line and Qt's default style stays
    gui::ChessFrame frame; // shows itself
    const int status = app.exec();
    std::cout.flush();
    return status;
}

} // namespace chess
