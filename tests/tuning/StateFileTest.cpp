/*
 * Checks the tuning state text format from three sides. writeState and readState must round-trip a
 * snapshot exactly, and readState must refuse cut, lengthened or altered text with a named reason.
 * readConfigLine must accept only the exact text Config::toString produces. saveState, loadState
 * and probeStateFolder must handle real files, folders and special files. The text tests build one
 * snapshot with sample and judge readState's answer through refusal, while resealed and edit
 * change content but keep the checksum line valid, so a refusal can be traced to the content
 * alone.
 */
#include "tuning/StateFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace chess::tuning {
namespace {

    using ai::OptimizeGA;

    // A whole snapshot: a random population with scores in every allowed value.
    Snapshot sample(std::uint64_t seed)
    {
        // The disk tests compare a file with a freshly made writeState(sample(n)), so this must
        // build the same snapshot each time it gets the same seed.
        OptimizeGA::Random random(seed);
        Snapshot snapshot;
        snapshot.generation = 12;
        snapshot.seed = seed;
        for (int i = 0; i < OptimizeGA::POOL_SIZE; ++i) {
            snapshot.genes.push_back(
                std::make_shared<const ai::Config>(OptimizeGA::create(random)));
            // Scores cycle through -2, -1, 0, 1, 2: member 0 gets -2, member 4 gets 2, and member
            // 5 starts again at -2.
            snapshot.scores[static_cast<std::size_t>(i)] = i % 5 - 2;
        }
        random.nextInt(7); // the state need not be a fresh one
        snapshot.random = random.state();
        return snapshot;
    }

    // Gives readState's error message, or "accepted" if the text parsed; tests stream this into
    // their failures so a failing check shows the reason for the refusal, or that there was none.
    std::string refusal(const std::string& text)
    {
        const auto read = readState(text);
        const auto* error = std::get_if<StateError>(&read);
        return error ? error->message : "accepted";
    }

    // `text` with its checksum line redone, as someone editing the file by hand might do it,
    // so that only the content is judged.
    std::string resealed(std::string text)
    {
        // Drops everything from the last checksum line to the end and appends a fresh one,
        // computed by zlib over what is left, as eight lowercase hex digits and a newline; `text`
        // must contain "crc32 ".
        text.erase(text.rfind("crc32 "));
        // crc32(0L, Z_NULL, 0) yields zlib's starting value, which the outer call then extends
        // over the whole remaining text.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uInt>(text.size()));
        char line[32];
        std::snprintf(line, sizeof line, "crc32 %08lx\n", crc);
        return text + line;
    }

    // `text` with the first `from` after `after` replaced by `to`.
    std::string edit(
        std::string text, const std::string& after, const std::string& from, const std::string& to)
    {
        // The search for `from` starts at the first `after`, so the edit lands on that line; both
        // strings must be present in `text`.
        const std::size_t at = text.find(from, text.find(after));
        return text.replace(at, from.size(), to);
    }

    TEST(StateFile, RoundTripKeepsEveryValueExactly)
    {
        const Snapshot written = sample(99);
        const std::string text = writeState(written);
        const auto read = readState(text);
        // Streams the refusal reason, so a failed round trip names what readState objected to.
        ASSERT_TRUE(std::holds_alternative<Snapshot>(read)) << refusal(text);
        const Snapshot& snapshot = std::get<Snapshot>(read);
        EXPECT_EQ(snapshot.generation, 12);
        EXPECT_EQ(snapshot.seed, 99U);
        EXPECT_EQ(snapshot.scores, written.scores);
        EXPECT_EQ(snapshot.random, written.random);
        ASSERT_EQ(snapshot.genes.size(), written.genes.size());
        for (std::size_t i = 0; i < written.genes.size(); ++i) {
            // Genes are compared with EXPECT_EQ through every key in PLIST, so each tuned value
            // must come back equal, and a failure names the key.
            for (const std::string_view key : ai::Config::PLIST)
                EXPECT_EQ(snapshot.genes[i]->get(key), written.genes[i]->get(key)) << key;
        }
        // The generator goes on from where it was saved.
        OptimizeGA::Random a(1);
        // The two generators start from different seeds, so equal draws after restore show that
        // the restored state alone sets the sequence.
        OptimizeGA::Random b(2);
        ASSERT_TRUE(a.restore(written.random));
        ASSERT_TRUE(b.restore(snapshot.random));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a.nextDouble(), b.nextDouble());

        // A snapshot with no seed must come back with none, not with some default value.
        Snapshot unseeded = written;
        unseeded.seed.reset();
        const auto again = readState(writeState(unseeded));
        ASSERT_TRUE(std::holds_alternative<Snapshot>(again));
        EXPECT_FALSE(std::get<Snapshot>(again).seed);
    }

    TEST(StateFile, RefusesEveryCutAndEveryFlippedByte)
    {
        const std::string text = writeState(sample(5));
        // Every proper prefix, from the empty string to all but the last byte, must be refused.
        for (std::size_t length = 0; length < text.size(); ++length)
            EXPECT_NE(refusal(text.substr(0, length)), "accepted") << "cut at " << length;
        // Extra text after a complete file, whether a stray newline or a second copy of the file,
        // must not be ignored.
        EXPECT_NE(refusal(text + "\n"), "accepted");
        EXPECT_NE(refusal(text + text), "accepted");
        for (std::size_t at = 0; at < text.size(); at += 7) {
            std::string edited = text;
            // XOR with 0x04 flips one bit, for example turning '1' into '5'; stepping by 7 samples
            // bytes across the whole text.
            edited[at] = static_cast<char>(edited[at] ^ 0x04);
            EXPECT_NE(refusal(edited), "accepted") << "byte " << at;
        }
    }

    TEST(StateFile, NamesWhatIsWrong)
    {
        const std::string text = writeState(sample(5));
        std::string otherVersion = text;
        // The version line is changed without resealing, yet the expected message is the version
        // one, not a checksum one.
        otherVersion.replace(otherVersion.find("version 1"), 9, "version 2");
        struct Case
        {
            std::string text;
            std::string message;
        };
        // Each case pins the exact message: text that does not start like a state file, a bare
        // header, half a file, a file lacking only its checksum line, an unknown version, and one
        // byte over MAX_STATE_BYTES.
        const Case cases[] = {
            { "", "not a tuning state file" },
            { "[section]\nkey=value\n", "not a tuning state file" },
            { "chess-tune state", "damaged: cut short" },
            { text.substr(0, text.size() / 2), "damaged: cut short" },
            { text.substr(0, text.rfind("crc32")), "damaged: cut short or lengthened" },
            { otherVersion, "version 2 is not supported (only 1)" },
            { std::string(MAX_STATE_BYTES + 1, 'x'), "too large for a tuning state file" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(refusal(c.text), c.message) << c.text.substr(0, 40);

        // Edits with the checksum redone: each line is still checked for what it must hold.
        ASSERT_EQ(refusal(resealed(text)), "accepted");
        const Case edits[] = {
            { edit(text, "generation", "12", "0"), "damaged: line 3 is not valid" },
            // Counting on from the largest would overflow.
            { edit(text, "generation", "12", "9223372036854775807"),
                "damaged: line 3 is not valid" },
            { edit(text, "seed", "5", "five"), "damaged: line 4 is not valid" },
            { edit(text, "random", " ", " x"), "damaged: line 5 is not valid" },
            { edit(text, "member 0", "member 0 -2", "member 0 3"), "damaged: line 6 is not valid" },
            { edit(text, "member 1 ", "member 1", "member 2"), "damaged: line 7 is not valid" },
            { edit(text, "member 4 ", "depth=4.0", "depth=4"), "damaged: line 10 is not valid" },
            { edit(text, "member 19 ", "mobility=", "mobility=-x"),
                "damaged: line 25 is not valid" },
        };
        // Each edit is resealed, so the refusal must come from the line's content; the expected
        // message doubles as the failure label.
        for (const Case& c : edits)
            EXPECT_EQ(refusal(resealed(c.text)), c.message) << c.message;
    }

    TEST(StateFile, ReadsOnlyCanonicalConfigurationLines)
    {
        // A configuration from a seeded generator supplies the canonical text; it must parse and
        // print back unchanged.
        const std::string line
            = OptimizeGA::create(*std::make_unique<OptimizeGA::Random>(3)).toString();
        ASSERT_TRUE(readConfigLine(line));
        EXPECT_EQ(readConfigLine(line)->toString(), line);
        // Each bad line differs from the canonical one in one respect: empty, missing its trailing
        // comma, an unknown extra key, keys out of order, an integer or padded number, or a
        // non-number.
        const std::string bad[] = {
            "",
            line.substr(0, line.size() - 1), // no trailing comma
            line + "extra=1.0,",
            "Pawn=1.0," + line.substr(line.find(',') + 1), // keys out of order
            "depth=4," + line.substr(line.find(',') + 1), // not the number text form
            "depth=4.0 ," + line.substr(line.find(',') + 1),
            "depth=x," + line.substr(line.find(',') + 1),
        };
        for (const std::string& text : bad)
            EXPECT_FALSE(readConfigLine(text)) << text;
    }

    class StateFileOnDisk : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Naming the folder by process id keeps test processes that run at the same time
            // apart; TearDown removes the folder and everything in it.
            m_folder = std::filesystem::temp_directory_path()
                / ("chess-state-" + std::to_string(::getpid()));
            std::filesystem::create_directories(m_folder);
        }
        void TearDown() override { std::filesystem::remove_all(m_folder); }

        std::string path(const std::string& name) const { return (m_folder / name).string(); }

        static std::string contents(const std::string& file)
        {
            // Binary mode reads the bytes unchanged, so the comparison with writeState's text is
            // byte for byte.
            std::ifstream in(file, std::ios::binary);
            std::ostringstream out;
            out << in.rdbuf();
            return out.str();
        }

        std::filesystem::path m_folder;
    };

    TEST_F(StateFileOnDisk, SaveReplacesWholeAndLeavesNoTemporary)
    {
        const std::string file = path("run.state");
        // A missing file is not an error: loadState gives monostate, neither a snapshot nor a
        // StateError.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(loadState(file)));
        saveState(file, sample(1));
        saveState(file, sample(2));
        // The second save must replace the first completely, leaving no part of it behind.
        EXPECT_EQ(contents(file), writeState(sample(2)));
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
        const auto loaded = loadState(file);
        ASSERT_TRUE(std::holds_alternative<Snapshot>(loaded));
        EXPECT_EQ(std::get<Snapshot>(loaded).seed, 2U);
    }

    TEST_F(StateFileOnDisk, RefusalsNameTheFileAndFailedSavesKeepTheOldState)
    {
        const std::string file = path("run.state");
        std::ofstream(file) << "hello\n";
        const auto loaded = loadState(file);
        ASSERT_TRUE(std::holds_alternative<StateError>(loaded));
        // loadState's refusals put the file path and a colon before the reason.
        EXPECT_EQ(std::get<StateError>(loaded).message, file + ": not a tuning state file");

        // A temporary name that cannot be created: the save fails and the state stays.
        saveState(file, sample(1));
        // A folder at the name with .tmp added cannot be opened as a file, so both saving and
        // probing must throw, while the file keeps what the first save wrote.
        std::filesystem::create_directory(file + ".tmp");
        EXPECT_THROW(saveState(file, sample(2)), std::runtime_error);
        EXPECT_EQ(contents(file), writeState(sample(1)));
        EXPECT_THROW(probeStateFolder(file), std::runtime_error);
        // probeStateFolder also throws when the folder meant to hold the file does not exist.
        EXPECT_THROW(probeStateFolder(path("no-such-folder/run.state")), std::runtime_error);
    }

    // Only a regular file is read: a FIFO with no writer would block the run for good, and a
    // folder or a device is no state.
    TEST_F(StateFileOnDisk, RefusesWhatIsNotARegularFileWithoutBlocking)
    {
        const std::string fifo = path("run.fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const struct
        {
            std::string file;
            std::string message;
        } cases[] = {
            { fifo, fifo + ": not a regular file" },
            { "/dev/null", "/dev/null: not a regular file" },
            { m_folder.string(), m_folder.string() + ": is a folder" },
        };
        for (const auto& c : cases) {
            const auto loaded = loadState(c.file);
            ASSERT_TRUE(std::holds_alternative<StateError>(loaded)) << c.file;
            // Each refusal reads "cannot read ", then the path, then the reason.
            EXPECT_EQ(std::get<StateError>(loaded).message, "cannot read " + c.message);
        }
    }

} // namespace
} // namespace chess::tuning
