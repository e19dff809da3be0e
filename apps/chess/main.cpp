/*
 * Starts the windowed game and returns its exit status to the system.
 */
#include "Chess.h"

int main(int argc, char** argv)
{
    return chess::Chess::main(argc, argv);
}
