// Stands in for a program that embeds the board view: a plain window with a ChessHost filling
// it, initialised once the window exists. The person plays White against the computer.

#include <iostream>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/ChessHost.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new chess::gui::ChessHost(&window);
    layout->addWidget(host);
    window.show();
    host->init();
    const int status = app.exec();
    std::cout.flush();
    return status;
}
