#include "ai/OptimizeGA.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <ostream>
#include <string_view>

#include "ai/Minimax.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"

namespace chess::ai {

namespace {

    // The piece keys in the order create draws their values.
    constexpr std::array<std::string_view, 8> PIECE_KEYS
        = { "Pawn", "Knight", "Bishop", "Rook", "Queen", "King", "Chancellor", "Archbishop" };
    constexpr std::array<std::string_view, 3> WEIGHT_KEYS = { "material", "safety", "mobility" };

} // namespace

OptimizeGA::Random::Random(std::uint64_t seed)
    : m_engine(seed)
    , m_shuffleEngine(seed ^ 0x9E3779B97F4A7C15ULL)
{}

std::unique_ptr<OptimizeGA::Random> OptimizeGA::Random::fromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return std::make_unique<Random>(static_cast<std::uint64_t>(ticks));
}

double OptimizeGA::Random::nextDouble()
{
    // The top 53 bits as a fraction: every double in [0, 1) on the 2^-53 grid, never 1.0.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

int OptimizeGA::Random::nextInt(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

void OptimizeGA::Random::shuffle(std::vector<Gene>& genes)
{
    std::shuffle(genes.begin(), genes.end(), m_shuffleEngine);
}

OptimizeGA::OptimizeGA()
    : OptimizeGA(Options())
{}

OptimizeGA::OptimizeGA(Options options)
    : m_random(options.random ? std::move(options.random) : Random::fromClock())
    , m_players(std::move(options.players))
    , m_depth(options.depth)
    , m_workers(options.workers)
    , m_console(options.console ? *options.console : std::cout)
    , m_onFailure(std::move(options.onFailure))
{
    Gene white;
    Gene black;
    {
        std::lock_guard lock(m_mutex);
        newPool();
        white = m_genes[0];
        black = m_genes[1];
    }
    try {
        launch(white, black);
    } catch (...) {
        // The game may have begun before the failure: its threads refer to this run.
        stop();
        throw;
    }
}

OptimizeGA::~OptimizeGA()
{
    stop();
}

void OptimizeGA::newPool()
{
    m_genes.assign(POOL_SIZE, nullptr);
    m_geneScores.fill(0);
    m_gene = 0;
    // The shipped configuration joins every fresh population.
    m_genes[0] = std::make_shared<const Config>(Minimax::getConfig("default"));
    for (int i = 1; i < POOL_SIZE; ++i)
        m_genes[static_cast<std::size_t>(i)] = std::make_shared<const Config>(create(*m_random));
}

void OptimizeGA::nextPool()
{
    std::vector<Gene> pool;
    pool.reserve(POOL_SIZE);
    for (int i = 0; i < POOL_SIZE; ++i) {
        if (m_geneScores[static_cast<std::size_t>(i)] > 0)
            pool.push_back(m_genes[static_cast<std::size_t>(i)]);
    }
    if (pool.empty()) {
        newPool();
        return;
    }
    const int poolSize = static_cast<int>(pool.size());
    while (static_cast<int>(pool.size()) < POOL_SIZE) {
        // Drawn one after the other: a survivor may be both parents.
        const int a = m_random->nextInt(poolSize);
        const int b = m_random->nextInt(poolSize);
        pool.push_back(std::make_shared<const Config>(breed(
            *pool[static_cast<std::size_t>(a)], *pool[static_cast<std::size_t>(b)], *m_random)));
    }
    m_random->shuffle(pool);
    m_genes = std::move(pool);
    m_geneScores.fill(0);
    m_gene = 0;
}

Config OptimizeGA::create(Random& random)
{
    Config config;
    config.put("depth", DEPTH);
    for (const std::string_view key : PIECE_KEYS) {
        double value = random.nextDouble() * PIECE_RANGE;
        if (key == "King")
            value *= PIECE_RANGE * PIECE_RANGE;
        config.put(key, value);
    }
    for (const std::string_view key : WEIGHT_KEYS)
        config.put(key, random.nextDouble());
    return config;
}

Config OptimizeGA::breed(const Config& a, const Config& b, Random& random)
{
    Config child;
    for (const std::string_view key : Config::PLIST) {
        double ave = (a.get(key).value_or(0.0) + b.get(key).value_or(0.0)) / 2.0;
        if (key == "depth") {
            ave = DEPTH; // never evolved, and costs no draw
        } else if (random.nextDouble() < MUTATION_RATE) {
            // A step in [0, 1): mutation only ever raises a value.
            ave += random.nextDouble() * 1.0 / 2.0 * MUTATION_VAR;
            const double bound
                = key == "King" ? PIECE_RANGE * PIECE_RANGE * PIECE_RANGE : PIECE_RANGE;
            if (ave > bound)
                ave = bound;
            else if (ave < -bound)
                ave = -bound;
        }
        child.put(key, ave);
    }
    return child;
}

void OptimizeGA::gameEvent(Game& game)
{
    std::pair<Gene, Gene> next;
    try {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping || &game != m_current.get())
                return;
            int whiteChange = 0;
            int blackChange = 0;
            // A finished game is scored by its result, even when its last move also took it
            // past the move limit.
            if (game.isDone()) {
                m_console << "Game complete: " << std::endl;
                const std::optional<Side> winner = game.getWinner();
                if (winner == Side::WHITE) {
                    m_console << "White wins." << std::endl;
                    whiteChange = 1;
                    blackChange = -1;
                } else if (winner == Side::BLACK) {
                    m_console << "Black wins." << std::endl;
                    whiteChange = -1;
                    blackChange = 1;
                } else {
                    m_console << "Stalemate." << std::endl;
                }
            } else if (game.getBoard().moveCount() > MAX_MOVES) {
                m_console << "Game timeout!" << std::endl;
                game.end();
                whiteChange = -1;
                blackChange = -1;
            } else {
                return;
            }
            m_geneScores[static_cast<std::size_t>(m_gene)] += whiteChange;
            m_geneScores[static_cast<std::size_t>((m_gene + 1) % POOL_SIZE)] += blackChange;
            next = launchNext();
        }
        launch(next.first, next.second);
    } catch (const std::exception& error) {
        // This is a turn thread of the finished game: nothing may leave it.
        fail(error.what());
    }
}

std::pair<OptimizeGA::Gene, OptimizeGA::Gene> OptimizeGA::launchNext()
{
    ++m_gene;
    if (m_gene >= POOL_SIZE) {
        nextPool();
        return { m_genes[0], m_genes[1] };
    }
    if (m_gene == POOL_SIZE - 1)
        return { m_genes[POOL_SIZE - 1], m_genes[0] };
    return { m_genes[static_cast<std::size_t>(m_gene)],
        m_genes[static_cast<std::size_t>(m_gene + 1)] };
}

OptimizeGA::Players OptimizeGA::makeComputers(const Config& white, const Config& black) const
{
    const auto make = [this](const Config& config) {
        Properties props = config.getProperties();
        if (m_depth > 0)
            props.insert_or_assign("depth", std::to_string(m_depth));
        auto player = std::make_shared<Minimax>(nullptr, std::move(props));
        player->setWorkerCount(m_workers);
        player->setConsole(&m_console);
        return player;
    };
    return { make(white), make(black) };
}

void OptimizeGA::launch(const Gene& white, const Gene& black)
{
    Players players = m_players ? m_players(*white, *black) : makeComputers(*white, *black);
    std::shared_ptr<Game> game = Game::create(nullptr, std::make_unique<StandardBoard>(),
        std::move(players.white), std::move(players.black));
    game->addListener(this);

    // Dropped outside the lock: dropping a game joins its last thread, which may still be
    // returning from the begin below that launched the game now finishing.
    std::shared_ptr<Game> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        dropped = std::move(m_previous);
        m_previous = std::move(m_current);
        m_current = game;
        m_console << white->toString() << '\n' << black->toString() << std::endl;
    }
    dropped.reset();
    game->begin();
}

void OptimizeGA::fail(const std::string& message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
        m_failed = true;
        m_console << "Tuning run stopped: " << message << std::endl;
    }
    if (m_onFailure)
        m_onFailure(message);
}

void OptimizeGA::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // A turn thread may be launching the next game right now; it cannot launch another once
    // m_stopping is set, so this settles after at most one more round.
    for (;;) {
        std::shared_ptr<Game> current;
        std::shared_ptr<Game> previous;
        {
            std::lock_guard lock(m_mutex);
            current = m_current;
            previous = m_previous;
        }
        if (!current)
            return;
        // The previous game's last thread may still be inside the current game's begin, which
        // would undo an end made before it; let it return first.
        if (previous)
            previous->join();
        current->end();
        current->join();
        std::lock_guard lock(m_mutex);
        if (m_current == current)
            return;
    }
}

std::vector<OptimizeGA::Gene> OptimizeGA::getGenes() const
{
    std::lock_guard lock(m_mutex);
    return m_genes;
}

std::array<int, OptimizeGA::POOL_SIZE> OptimizeGA::getScores() const
{
    std::lock_guard lock(m_mutex);
    return m_geneScores;
}

int OptimizeGA::getGene() const
{
    std::lock_guard lock(m_mutex);
    return m_gene;
}

bool OptimizeGA::hasFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

} // namespace chess::ai
