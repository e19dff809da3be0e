/*
 * Builds and inspects the linked chain of primitive actions that makes up a move. The factories
 * leave the unused square empty. Copying duplicates the whole chain recursively. The queries
 * (promotion, length, sameActions) walk getNext from the head link.
 */
#include "core/Move.h"

namespace chess {

Move Move::remove(Position origin)
{
    Move link;
    link.m_origin = origin;
    return link;
}

Move Move::create(Position dest, std::optional<PieceKind> replacement, Side replacementSide)
{
    Move link;
    link.m_dest = dest;
    link.m_replacement = replacement;
    link.m_replacementSide = replacementSide;
    return link;
}

// Deep copy: the constructor recurses through make_unique for every following link, so no links
// are shared, while captured is copied as the same pointer.
Move::Move(const Move& other)
    : m_origin(other.m_origin)
    , m_dest(other.m_dest)
    , m_captured(other.m_captured)
    , m_next(other.m_next ? std::make_unique<Move>(*other.m_next) : nullptr)
    , m_replacement(other.m_replacement)
    , m_replacementSide(other.m_replacementSide)
{}

Move& Move::operator=(const Move& other)
{
    if (this != &other) {
        // Building the full copy before moving it in leaves this move untouched if allocating the
        // chain throws.
        Move copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::optional<PieceKind> Move::promotion() const
{
    // The search starts after the head, so a head link that is itself a create is never reported;
    // the first later create link decides.
    for (const Move* link = getNext(); link; link = link->getNext()) {
        if (link->isCreate())
            return link->m_replacement;
    }
    return std::nullopt;
}

int Move::length() const
{
    int links = 0;
    for (const Move* link = this; link; link = link->getNext())
        ++links;
    return links;
}

std::string Move::toString() const
{
    return (m_origin ? m_origin->toString() : "null") + (m_dest ? m_dest->toString() : "null");
}

bool Move::sameActions(const Move& other) const
{
    const Move* a = this;
    const Move* b = &other;
    for (; a && b; a = a->getNext(), b = b->getNext()) {
        if (a->m_origin != b->m_origin || a->m_dest != b->m_dest)
            return false;
        // Origins already match, so when a is a create link b is one too; only then are kind and
        // side compared.
        if (a->isCreate()
            && (a->m_replacement != b->m_replacement
                || a->m_replacementSide != b->m_replacementSide))
            return false;
    }
    // Equal only when both chains end together, so a chain that is a prefix of the other compares
    // unequal.
    return !a && !b;
}

} // namespace chess
