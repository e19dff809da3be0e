/*
 * Runs the genetic tuning loop on a thread of its own. The constructor builds or restores the
 * population under m_mutex, starts drive(), and waits until the arena reports the first game begun
 * or the thread has ended. drive repeats playGeneration, which hands the ring of matches to the
 * arena and feeds each result to score; it then counts the generation, passes a snapshot to
 * onGeneration and breeds the next pool. fail and stop both set m_stopping and stop the arena;
 * only stop joins the thread. Random holds two engines whose state travels in each snapshot, so a
 * resumed run continues with the same draws.
 */
#include "ai/OptimizeGA.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "ai/Minimax.h"

namespace chess::ai {

namespace {

    // The piece keys in the order create draws their values.
    constexpr std::array<std::string_view, 8> PIECE_KEYS
        = { "Pawn", "Knight", "Bishop", "Rook", "Queen", "King", "Chancellor", "Archbishop" };
    // Weights are drawn after all piece values, each in [0, 1).
    constexpr std::array<std::string_view, 3> WEIGHT_KEYS = { "material", "safety", "mobility" };

    // A 64-bit mix in which every input bit moves about half the output bits.
    std::uint64_t mix(std::uint64_t x)
    {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }

    // The shuffle seed of one player: it depends on the game alone, not on which thread or
    // process plays it or when.
    std::uint64_t playerSeed(std::uint64_t seed, std::int64_t generation, int game, Side side)
    {
        // Game g's White player gets slot 2g and its Black player 2g + 1, so all 2 * POOL_SIZE
        // players of a generation get distinct slots. For example, game 3's Black player gets slot
        // 7.
        const std::uint64_t slot
            = static_cast<std::uint64_t>(game) * 2 + (side == Side::WHITE ? 0 : 1);
        // Each input is folded in and re-mixed in turn, so changing only the generation or only
        // the slot still changes the whole seed.
        return mix(mix(mix(seed) ^ static_cast<std::uint64_t>(generation)) ^ slot);
    }

} // namespace

// The shuffle engine gets a value derived from the same seed, so one seed fixes both streams while
// the two differ.
OptimizeGA::Random::Random(std::uint64_t seed)
    : m_engine(seed)
    , m_shuffleEngine(seed ^ 0x9E3779B97F4A7C15ULL)
{}

std::unique_ptr<OptimizeGA::Random> OptimizeGA::Random::fromClock()
{
    // The raw tick count is the seed; its unit is whatever the clock uses.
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
    // The result is drawn from 0 to n - 1 inclusive, so n must be at least 1.
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

void OptimizeGA::Random::shuffle(std::vector<Gene>& genes)
{
    // Only the shuffle engine is used, so reshuffling a generation never shifts the draws that
    // create and breed consume.
    std::shuffle(genes.begin(), genes.end(), m_shuffleEngine);
}

std::string OptimizeGA::Random::state() const
{
    std::ostringstream out;
    // Standard stream output of each engine's full state as decimal numbers; the space separates
    // the two engines.
    out << m_engine << ' ' << m_shuffleEngine;
    return out.str();
}

bool OptimizeGA::Random::restore(const std::string& text)
{
    // Reading into local engines leaves the members unchanged when the text is short or malformed.
    // Trailing whitespace is allowed, but any other trailing text fails.
    std::istringstream in(text);
    std::mt19937_64 engine;
    std::mt19937_64 shuffleEngine;
    in >> engine >> shuffleEngine;
    if (in.fail() || !(in >> std::ws).eof())
        return false;
    m_engine = engine;
    m_shuffleEngine = shuffleEngine;
    return true;
}

OptimizeGA::OptimizeGA()
    : OptimizeGA(Options())
{}

// m_console is declared before m_arena, so it is already bound when passed to the default
// LocalArena. A resumed snapshot's seed wins even when it is empty, which leaves the players
// unseeded whatever options.seed says.
OptimizeGA::OptimizeGA(Options options)
    : m_random(options.random ? std::move(options.random) : Random::fromClock())
    , m_console(options.console ? *options.console : std::cout)
    , m_errors(options.errors ? *options.errors : std::cerr)
    , m_onFailure(std::move(options.onFailure))
    , m_seed(options.resume ? options.resume->seed : options.seed)
    , m_generations(options.generations)
    , m_onGeneration(std::move(options.onGeneration))
    , m_onFinished(std::move(options.onFinished))
    , m_arena(options.arena
              ? std::move(options.arena)
              : std::make_unique<LocalArena>(
                  MatchSettings { std::move(options.players), options.depth, options.workers },
                  options.jobs, m_console))
{
    {
        std::lock_guard lock(m_mutex);
        if (options.resume) {
            const Snapshot& from = *options.resume;
            // Scores need no check, since their count is fixed by the array. restore runs last, so
            // m_random changes only when the other checks pass. Throwing here is safe because the
            // thread has not started.
            if (from.genes.size() != POOL_SIZE || from.generation < 1
                || from.generation > MAX_GENERATION || !m_random->restore(from.random))
                throw std::invalid_argument("not a whole snapshot of a tuning run");
            m_genes = from.genes;
            m_geneScores = from.scores;
            m_generation = from.generation;
            // Every game of the saved generation is already scored.
            m_gene = POOL_SIZE;
            // Makes drive breed from the saved scores before it plays anything.
            m_resumed = true;
        } else {
            newPool();
        }
    }
    m_thread = std::thread([this] { drive(); });
    std::unique_lock lock(m_mutex);
    // m_begun is set by the arena's begun callback. m_ended covers a thread that stopped before
    // any game began, through failure or because the generation limit was already reached.
    m_changed.wait(lock, [this] { return m_begun || m_ended; });
    // The message is copied and the lock released before stop(), which takes m_mutex and joins the
    // thread. An ended run without failure lets the constructor return normally.
    if (m_failed && !m_begun) {
        const std::string message = m_failure;
        lock.unlock();
        stop();
        throw std::runtime_error(message);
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
    // Only strictly positive scores survive; a member that broke even is dropped. Survivors keep
    // their ring order until the shuffle.
    for (int i = 0; i < POOL_SIZE; ++i) {
        if (m_geneScores[static_cast<std::size_t>(i)] > 0)
            pool.push_back(m_genes[static_cast<std::size_t>(i)]);
    }
    if (pool.empty()) {
        newPool();
        return;
    }
    // Parents are drawn only from the first poolSize entries, so children never become parents.
    // For example, 6 survivors yield 14 children, each bred from two of those 6.
    const int poolSize = static_cast<int>(pool.size());
    while (static_cast<int>(pool.size()) < POOL_SIZE) {
        // Drawn one after the other: a survivor may be both parents.
        const int a = m_random->nextInt(poolSize);
        const int b = m_random->nextInt(poolSize);
        pool.push_back(std::make_shared<const Config>(breed(
            *pool[static_cast<std::size_t>(a)], *pool[static_cast<std::size_t>(b)], *m_random)));
    }
    // Reshuffling changes who meets whom in the next ring.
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
        // The king's value therefore lies in [0, 1000), matching the bound breed clamps it to.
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
        // The child holds only the keys of Config::PLIST; a key a parent lacks counts as 0.0.
        double ave = (a.get(key).value_or(0.0) + b.get(key).value_or(0.0)) / 2.0;
        if (key == "depth") {
            ave = DEPTH; // never evolved, and costs no draw
        } else if (random.nextDouble() < MUTATION_RATE) {
            // A step in [0, 1): mutation only ever raises a value.
            ave += random.nextDouble() * 1.0 / 2.0 * MUTATION_VAR;
            // Example: Knight parents 9.8 and 10.0 average 9.9; a step of 0.6 gives 10.5, which is
            // clamped to 10.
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

std::vector<Match> OptimizeGA::ring() const
{
    std::vector<Match> matches;
    matches.reserve(POOL_SIZE);
    for (int g = 0; g < POOL_SIZE; ++g) {
        Match match;
        match.index = g;
        match.white = m_genes[static_cast<std::size_t>(g)];
        // Member 19 plays White against member 0, so each member plays two games, one with each
        // colour.
        match.black = m_genes[static_cast<std::size_t>((g + 1) % POOL_SIZE)];
        // Without a run seed, the match keeps its default player seeds.
        if (m_seed) {
            match.whiteSeed = playerSeed(*m_seed, m_generation, g, Side::WHITE);
            match.blackSeed = playerSeed(*m_seed, m_generation, g, Side::BLACK);
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

void OptimizeGA::score(const Match& match, const MatchResult& result)
{
    int whiteChange = 0;
    int blackChange = 0;
    // A single generation can move a member's score anywhere from -2 to +2.
    switch (result.outcome) {
    case MatchOutcome::WHITE_WINS:
        whiteChange = 1;
        blackChange = -1;
        break;
    case MatchOutcome::BLACK_WINS:
        whiteChange = -1;
        blackChange = 1;
        break;
    case MatchOutcome::STALEMATE:
        break;
    case MatchOutcome::TIMEOUT:
        whiteChange = -1;
        blackChange = -1;
        break;
    }
    std::lock_guard lock(m_mutex);
    // Lines are written under m_mutex, so two games' output never interleaves.
    if (!result.console.empty())
        m_console << result.console << std::flush;
    m_geneScores[static_cast<std::size_t>(match.index)] += whiteChange;
    m_geneScores[static_cast<std::size_t>((match.index + 1) % POOL_SIZE)] += blackChange;
    // After the ring's last game this reaches POOL_SIZE.
    m_gene = match.index + 1;
}

bool OptimizeGA::playGeneration()
{
    std::vector<Match> matches;
    {
        std::lock_guard lock(m_mutex);
        // A stop that lands between generations starts no further games.
        if (m_stopping)
            return false;
        matches = ring();
    }
    // m_begun is never reset, so only the first generation's first game matters to the
    // constructor.
    const auto begun = [this] {
        std::lock_guard lock(m_mutex);
        m_begun = true;
        m_changed.notify_all();
    };
    // The arena plays without m_mutex held and calls score once per finished game.
    return m_arena->play(
        matches, [this](const Match& match, const MatchResult& result) { score(match, result); },
        begun);
}

void OptimizeGA::drive()
{
    try {
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                // Example: a limit of 5 with a resumed snapshot at generation 5 finishes at once,
                // without playing a game.
                if (m_generations > 0 && m_generation >= m_generations) {
                    m_finished = true;
                    break;
                }
                // A resumed run breeds from the scores it was saved with.
                if (m_resumed) {
                    nextPool();
                    m_resumed = false;
                }
            }
            // A generation ended by stop is neither counted nor snapshotted.
            if (!playGeneration())
                break;
            Snapshot snapshot;
            {
                std::lock_guard lock(m_mutex);
                ++m_generation;
                // The random state is taken before nextPool, and a resumed run calls nextPool
                // first, so the resumed run breeds exactly the pool this run would have bred.
                snapshot = { m_generation, m_genes, m_geneScores, m_random->state(), m_seed };
            }
            // Called without the lock; a throw lands in the catch below and fails the run.
            if (m_onGeneration)
                m_onGeneration(snapshot);
            std::lock_guard lock(m_mutex);
            // The limit is checked after counting, so the final generation is never bred.
            if (m_generations > 0 && m_generation >= m_generations) {
                m_finished = true;
                break;
            }
            nextPool();
        }
    } catch (const std::exception& error) {
        // This covers throws from the default configuration, the arena and onGeneration.
        fail(error.what());
    }
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        finished = m_finished;
        m_changed.notify_all();
    }
    // Runs only when the generation limit was reached, not after stop or failure, and only after
    // the flags are published.
    if (finished && m_onFinished)
        m_onFinished();
}

void OptimizeGA::fail(const std::string& message)
{
    {
        std::lock_guard lock(m_mutex);
        // After a stop or an earlier failure, later failures are ignored: nothing is printed and
        // onFailure is not called.
        if (m_stopping)
            return;
        m_stopping = true;
        m_failed = true;
        m_failure = message;
        m_errors << "Tuning run stopped: " << message << std::endl;
    }
    // The arena is stopped outside the lock, since its games' results call score, which takes
    // m_mutex.
    m_arena->stop();
    if (m_onFailure)
        m_onFailure(message);
}

void OptimizeGA::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // playGeneration sees this flag before the next ring, and arena->stop ends the games in
        // progress.
        m_stopping = true;
    }
    m_arena->stop();
    // m_joinMutex serialises concurrent stop calls; the later caller finds the thread no longer
    // joinable.
    std::lock_guard join(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<OptimizeGA::Gene> OptimizeGA::getGenes() const
{
    std::lock_guard lock(m_mutex);
    // The vector is copied, but its entries share the same const configurations.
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

std::int64_t OptimizeGA::getGeneration() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

bool OptimizeGA::hasFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

bool OptimizeGA::hasFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

} // namespace chess::ai
