/*
 * A board listener that counts each board change it is told of.
 */
#pragma once

#include "core/BoardListener.h"

namespace chess::test {

struct CountingListener : BoardListener
{
    int calls = 0;
    void boardChange() override { ++calls; }
};

} // namespace chess::test
