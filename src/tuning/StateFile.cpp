/*
 * Writes and reads the tuning run's snapshot as line-by-line text closed by a CRC-32, and stores
 * it so that a crash leaves either the old file or the new one. writeState prints the snapshot and
 * appends the checksum of everything above it. readState checks the text in order: size limit,
 * line split, magic line, version, line count and checksum, and only then each field and its
 * range. saveState sends writeState's text through a temporary file, fsync and rename. loadState
 * reads at most one byte past the limit, hands the text to readState and puts the path in front of
 * any refusal.
 */
#include "tuning/StateFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "ai/NumberText.h"
#include "io/RegularFile.h"

namespace chess::tuning {

namespace {

    std::uint32_t checksum(std::string_view text)
    {
        // crc32 with a null buffer returns zlib's starting value, so the result is the plain
        // CRC-32 of `text` alone.
        uLong crc = crc32(0L, Z_NULL, 0);
        // zlib takes lengths as unsigned int; state files are far below that.
        crc = crc32(
            crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
        return static_cast<std::uint32_t>(crc);
    }

    std::string hex8(std::uint32_t value)
    {
        std::ostringstream out;
        // Pads to eight lowercase hex digits, so 0x1a2b becomes "00001a2b". readState compares
        // these strings as text, so padding and case must be the same on both sides.
        out << std::hex << std::setw(8) << std::setfill('0') << value;
        return out.str();
    }

    template <typename T> std::optional<T> readInteger(std::string_view text)
    {
        T value {};
        const char* end = text.data() + text.size();
        // Only an integer in T's range that fills all of `text` passes. "12x" leaves ptr short of
        // end, a number past int's range sets result_out_of_range, and from_chars takes neither a
        // leading blank nor '+'.
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || ptr != end || text.empty())
            return std::nullopt;
        return value;
    }

    // The text after "key " on a line that begins so.
    std::optional<std::string_view> field(std::string_view line, std::string_view key)
    {
        // With key "seed", "seed 42" gives "42" and "seed " gives "". "seeds 42", "seed" and
        // "seed\t42" give nothing. The `<=` test refuses a bare key before line[key.size()] is
        // read.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key
            || line[key.size()] != ' ')
            return std::nullopt;
        return line.substr(key.size() + 1);
    }

    std::string systemError(const std::string& what, const std::string& path)
    {
        // strerror reads the current errno, so callers build the message before close or unlink
        // can change it.
        return what + " " + path + ": " + std::strerror(errno);
    }

    // Writes all of `text`, or fails with errno set.
    bool writeAll(int fd, std::string_view text)
    {
        while (!text.empty()) {
            // write may take fewer bytes than asked, so the loop drops what was written and writes
            // the rest. EINTR repeats the same call.
            const ssize_t n = ::write(fd, text.data(), text.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    std::string folderOf(const std::string& path)
    {
        // "runs/state" gives "runs", "state" gives "." and "/state" gives "/": the folder that
        // saveState opens to flush the rename.
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

} // namespace

// Walks Config::PLIST in order and expects "key=value," for each key. So every key appears once,
// in that order, and each pair ends with a comma, the last included.
std::optional<ai::Config> readConfigLine(std::string_view line)
{
    ai::Config config;
    std::string_view rest = line;
    for (const std::string_view key : ai::Config::PLIST) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        const std::string_view pair = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
        // In the Pawn slot, "Pawn=1.0" yields "1.0". "Pawnx=1.0", "Pawn 1.0" or "Knight=3.0" yield
        // no value and refuse the line.
        const std::optional<std::string_view> value = pair.size() > key.size()
                && pair.substr(0, key.size()) == key && pair[key.size()] == '='
            ? std::optional(pair.substr(key.size() + 1))
            : std::nullopt;
        if (!value)
            return std::nullopt;
        const std::optional<double> number = ai::parseNumber(*value);
        if (!number)
            return std::nullopt;
        config.put(key, *number);
    }
    // Only the canonical text: no blanks, no other spellings of the same number.
    if (!rest.empty() || config.toString() != line)
        return std::nullopt;
    // Reached only after the comparison with toString. So "depth=4,…" parses but is refused,
    // because toString prints that value as "depth=4.0,".
    return config;
}

// The checksum covers the text exactly as it stands before the crc line is added, which is the
// range readState checks. scores.at(i) throws std::out_of_range if scores is shorter than genes.
std::string writeState(const Snapshot& snapshot)
{
    std::ostringstream out;
    out << STATE_MAGIC << '\n' << "version " << STATE_VERSION << '\n';
    out << "generation " << snapshot.generation << '\n';
    // An absent seed is written as the word "none", which readState tells apart from a number.
    out << "seed " << (snapshot.seed ? std::to_string(*snapshot.seed) : "none") << '\n';
    out << "random " << snapshot.random << '\n';
    for (std::size_t i = 0; i < snapshot.genes.size(); ++i)
        out << "member " << i << ' ' << snapshot.scores.at(i) << ' '
            << snapshot.genes[i]->toString() << '\n';
    std::string text = out.str();
    text += "crc32 " + hex8(checksum(text)) + "\n";
    return text;
}

std::variant<Snapshot, StateError> readState(std::string_view text)
{
    const auto refuse = [](const std::string& why) { return StateError { why }; };
    // Checked first, so an oversized text is refused before any line is split.
    if (text.size() > MAX_STATE_BYTES)
        return refuse("too large for a tuning state file");
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        // The text does not end in a newline. A single unterminated line other than the magic is
        // foreign. The bare magic without its newline, or any later unterminated line, counts as
        // cut short.
        if (end == std::string_view::npos)
            return lines.empty() && rest != STATE_MAGIC ? refuse("not a tuning state file")
                                                        : refuse("damaged: cut short");
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // Empty text leaves no lines and lands here as foreign.
    if (lines.empty() || lines[0] != STATE_MAGIC)
        return refuse("not a tuning state file");
    const std::optional<std::string_view> version
        = lines.size() > 1 ? field(lines[1], "version") : std::nullopt;
    if (!version)
        return refuse("damaged: no version");
    if (*version != std::to_string(STATE_VERSION))
        return refuse("version " + std::string(*version) + " is not supported (only "
            + std::to_string(STATE_VERSION) + ")");

    constexpr std::size_t MEMBERS = ai::OptimizeGA::POOL_SIZE;
    // The header has five lines (magic, version, generation, seed, random), then one line per
    // member and the crc line. With twenty members that makes 26 lines, and any other count is
    // refused before the checksum.
    constexpr std::size_t LINES = 5 + MEMBERS + 1;
    const std::optional<std::string_view> crc
        = lines.size() == LINES ? field(lines.back(), "crc32") : std::nullopt;
    if (!crc)
        return refuse("damaged: cut short or lengthened");
    // Every line was found to end in '\n', so the covered bytes are the whole size minus the crc
    // line's text and its newline.
    const std::size_t covered = text.size() - lines.back().size() - 1;
    if (*crc != hex8(checksum(text.substr(0, covered))))
        return refuse("damaged: checksum mismatch");

    // The checksum matched, so what follows finds only files written by another program or
    // edited with the checksum redone.
    const auto bad = [&](std::size_t line) {
        return refuse("damaged: line " + std::to_string(line + 1) + " is not valid");
    };
    Snapshot snapshot;
    const std::optional<std::string_view> generation = field(lines[2], "generation");
    const std::optional<std::int64_t> count
        = generation ? readInteger<std::int64_t>(*generation) : std::nullopt;
    if (!count || *count < 1 || *count > ai::OptimizeGA::MAX_GENERATION)
        return bad(2);
    snapshot.generation = *count;
    const std::optional<std::string_view> seed = field(lines[3], "seed");
    if (!seed)
        return bad(3);
    if (*seed != "none") {
        // readInteger<std::uint64_t> refuses "-1" and anything beyond 64 bits. After "none", seed
        // stays empty.
        snapshot.seed = readInteger<std::uint64_t>(*seed);
        if (!snapshot.seed)
            return bad(3);
    }
    const std::optional<std::string_view> random = field(lines[4], "random");
    // The generator line is tested by restoring it into a throwaway generator; the snapshot keeps
    // only its text.
    if (!random || !ai::OptimizeGA::Random(0).restore(std::string(*random)))
        return bad(4);
    snapshot.random = *random;
    for (std::size_t i = 0; i < MEMBERS; ++i) {
        const std::size_t at = 5 + i;
        std::optional<std::string_view> rest = field(lines[at], "member");
        const std::size_t space1 = rest ? rest->find(' ') : std::string_view::npos;
        // The index must be exactly i in decimal, so members out of order, "05" or a missing space
        // are refused.
        if (space1 == std::string_view::npos || rest->substr(0, space1) != std::to_string(i))
            return bad(at);
        rest->remove_prefix(space1 + 1);
        const std::size_t space2 = rest->find(' ');
        const std::optional<int> score = space2 == std::string_view::npos
            ? std::nullopt
            : readInteger<int>(rest->substr(0, space2));
        // Each member plays two games of a point each.
        if (!score || *score < -2 || *score > 2)
            return bad(at);
        // The config is everything after the second space. readConfigLine accepts only canonical
        // text, which has no blanks.
        const std::optional<ai::Config> config = readConfigLine(rest->substr(space2 + 1));
        if (!config)
            return bad(at);
        snapshot.scores[i] = *score;
        // genes grows in member order, so genes[i] pairs with scores[i].
        snapshot.genes.push_back(std::make_shared<const ai::Config>(*config));
    }
    return snapshot;
}

// Opens the same `path`.tmp that saveState will use, then removes it. O_TRUNC empties any leftover
// temporary file, and a failure throws with errno's text.
void probeStateFolder(const std::string& path)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(systemError("cannot write", temporary));
    ::close(fd);
    ::unlink(temporary.c_str());
}

void saveState(const std::string& path, const Snapshot& snapshot)
{
    const std::string text = writeState(snapshot);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error(systemError("cannot write", temporary));
    // The data must be on the disk before the rename makes it the state: after a power cut
    // the rename may otherwise survive without the data.
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        // The message is built before close and unlink, so errno still belongs to the failed write
        // or fsync.
        const std::string message = systemError("cannot write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        throw std::runtime_error(message);
    }
    // close can report a deferred write error, so it is checked before the rename makes the file
    // the state.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string message = systemError("cannot replace", path);
        ::unlink(temporary.c_str());
        throw std::runtime_error(message);
    }
    // And the rename itself is on the disk once the folder is.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the rename has replaced the file, so a folder that cannot be opened or flushed is not
    // reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

std::variant<std::monostate, Snapshot, StateError> loadState(const std::string& path)
{
    const io::RegularFile file = io::openRegularFile(path);
    // No file at all is not an error; the caller gets monostate.
    if (file.missing)
        return std::monostate {};
    if (file.fd < 0)
        return StateError { "cannot read " + path + ": " + file.error };
    const int fd = file.fd;
    // One byte more than the limit tells a file that is too long.
    std::string text(MAX_STATE_BYTES + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string message = systemError("cannot read", path);
            ::close(fd);
            return StateError { message };
        }
        // A read of zero bytes is end of file; the buffer is then cut to what was read.
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(size);
    std::variant<Snapshot, StateError> read = readState(text);
    if (StateError* error = std::get_if<StateError>(&read))
        return StateError { path + ": " + error->message };
    return std::get<Snapshot>(std::move(read));
}

} // namespace chess::tuning
