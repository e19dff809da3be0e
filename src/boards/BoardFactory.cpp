/*
 * Maps a BoardKind, or the kind inside a setup, to the matching concrete board, and maps board
 * names to kinds.
 */
#include "boards/BoardFactory.h"

#include "boards/EmptyBoard.h"
#include "boards/Gothic.h"
#include "boards/StandardBoard.h"

namespace chess {

std::unique_ptr<Board> BoardFactory::create(BoardKind kind, Promotions promotions)
{
    switch (kind) {
    case BoardKind::STANDARD:
        return std::make_unique<StandardBoard>(promotions);
    case BoardKind::GOTHIC:
        return std::make_unique<Gothic>(promotions);
    case BoardKind::EMPTY:
        return std::make_unique<EmptyBoard>(promotions);
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

std::unique_ptr<Board> BoardFactory::create(
    std::shared_ptr<const Setup> setup, Promotions promotions)
{
    // The setup must be non-null, since its kind is read before anything else.
    switch (setup->kind) {
    case BoardKind::STANDARD:
        return std::make_unique<StandardBoard>(std::move(setup), promotions);
    case BoardKind::GOTHIC:
        return std::make_unique<Gothic>(std::move(setup), promotions);
    case BoardKind::EMPTY:
        return std::make_unique<EmptyBoard>(std::move(setup), promotions);
    }
    return nullptr;
}

// Names match only in exact lowercase, and any other name gives nullopt.
std::optional<BoardKind> BoardFactory::kindFromName(std::string_view name)
{
    if (name == "standard")
        return BoardKind::STANDARD;
    if (name == "gothic")
        return BoardKind::GOTHIC;
    if (name == "empty")
        return BoardKind::EMPTY;
    return std::nullopt;
}

} // namespace chess
