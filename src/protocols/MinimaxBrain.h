#pragma once

#include "ai/Properties.h"
#include "protocols/Brain.h"

namespace chess::protocols {

// The classic computer player behind the protocols: Minimax with the packed default
// configuration, searched to its configured depth. So that a move is always at hand when time
// runs out or the host says stop, it first searches the shallower depths of the same parity
// (2 before 4): the evaluation is taken from the player's own side, so only depths of that parity
// agree with the configured one. Each depth is a complete Minimax turn with the root moves
// shared among its workers; a node limit is looked at between depths.
//
// Options: Threads (search workers), Depth (the configured depth) and ConfigFile (a properties
// file in the engine configuration format, or the tuning run's one-line form; it replaces the
// whole configuration, its depth included).
class MinimaxBrain : public Brain
{
public:
    static constexpr int MAX_THREADS = 256;
    static constexpr int MAX_DEPTH = 30;
    // A configuration file is a dozen short lines; anything much larger is not one.
    static constexpr std::size_t MAX_CONFIG_BYTES = 64 * 1024;

    MinimaxBrain();

    std::vector<EngineOption> options() const override;
    std::optional<std::string> setOption(std::string_view name, std::string_view value) override;
    SearchResult search(std::unique_ptr<Board> board, Side side, const SearchLimits& limits,
        std::stop_token stop, const Progress& progress) override;

    int depth() const { return m_depth; }

private:
    std::optional<std::string> loadConfig(std::string_view path);

    ai::Properties m_config; // without its depth, which m_depth holds
    int m_depth = 4;
    int m_threads = 1;
    std::string m_configFile;
};

} // namespace chess::protocols
