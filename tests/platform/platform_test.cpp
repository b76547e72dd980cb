/*
 * Tests the platform helpers. These cover code page 1250 conversion, resolution of data file paths
 * against a working directory, number parsing and formatting with a decimal comma, the half-up
 * rounding forms, and the file layer: WriteFileAtomic and AtomicFileWriter, ReadExactBlock,
 * ReadOnlyFile and ReadWholeFile. The file tests run in a fresh directory per test, supplied by
 * the FileIo fixture. Several of them count the directory's entries afterwards to prove that the
 * writer's temporary, which sits beside the target as ".TARGET.hk240-tmp-" plus six characters,
 * does not outlive a successful or failed write.
 */
#include "platform/cp1250.h"
#include "platform/data_paths.h"
#include "platform/file_io.h"
#include "platform/numbers.h"
#include "platform/process_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;

TEST(Cp1250, EveryByteSurvivesTheRoundTrip)
{
    // Starts at 1, so the zero byte is not part of the round trip.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
}

TEST(Cp1250, PolishLettersAndUnmappable)
{
    EXPECT_EQ(Cp1250ToUtf8("\xA5\xB9\xA3\xB3\x8C\x9C\x8F\x9F"), "ĄąŁłŚśŹź");
    EXPECT_EQ(Utf8ToCp1250("Wytrzymałość"), "Wytrzyma\xB3o\x9C\xE6");
    // Characters with no code page 1250 byte each become '?', while the euro sign has its own
    // byte.
    EXPECT_EQ(Utf8ToCp1250("€ ж 漢 😀"), "\x80 ? ? ?");
    // Malformed UTF-8, whether an invalid byte or a sequence cut off at the end, also yields one
    // '?' per bad spot.
    EXPECT_EQ(Utf8ToCp1250("a\xFF" "b\xC3"), "a?b?");
}

TEST(DataPaths, FilesLieInTheWorkingDirectory)
{
    struct Case
    {
        // An empty working directory is treated as "./", a missing trailing slash is added, a
        // leading "./" in the path is dropped when joining, and an absolute path is returned
        // unchanged.
        const char *workingDirectory, *path, *resolved;
    } cases[] = {
        {"./", "./2005/03/12_2005.bin", "./2005/03/12_2005.bin"},
        {"./", "hk240.num", "./hk240.num"},
        {"", "hk240.num", "./hk240.num"},
        {"/lab/", "./2005/03/12_2005.bin", "/lab/2005/03/12_2005.bin"},
        {"/lab", "2005/x.txt", "/lab/2005/x.txt"},
        {"/lab/", "/elsewhere/x.bin", "/elsewhere/x.bin"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataPaths{c.workingDirectory}.Resolve(c.path), c.resolved) << c.workingDirectory << c.path;
    // The fixed file names all lie directly in the working directory. A default-constructed
    // DataPaths uses "./".
    const DataPaths lab{"/lab/"};
    EXPECT_EQ(lab.Config(), "/lab/hk240.kfg");
    EXPECT_EQ(lab.Calibration(), "/lab/hk240.par");
    EXPECT_EQ(lab.RecentList(), "/lab/hk240.num");
    EXPECT_EQ(lab.Colours(), "/lab/hk240.kol");
    EXPECT_EQ(DataPaths{}.RecentList(), "./hk240.num");
}

TEST(Numbers, ParseAcceptsExactlyOneNumber)
{
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {"  -3.25", true, -3.25}, {"1e3", true, 1000}, {"7", true, 7},
        {"12,5 ", false, 0},  {"12,5x", false, 0},      {"", false, 0},      {"abc", false, 0},
        {"1,2,3", false, 0},  {" ", false, 0},
    };
    for (const Case &c : cases) {
        double v = -99;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok) << c.text;
        // On failure the output keeps its previous value: -99 stays -99.
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

TEST(Numbers, FormatUsesCommaAndRefusesUnsafeFormats)
{
    // 2.675 with three decimals prints without rounding and only has its point turned into a
    // comma.
    EXPECT_EQ(FormatNumber("%.02lf", 12.5), "12,50");
    EXPECT_EQ(FormatNumber("%.03lf", 2.675), "2,675");
    EXPECT_EQ(FormatNumber("%.1f kN", 3.04), "3,0 kN");
    // The format must hold exactly one floating conversion. A string conversion, two conversions,
    // %n, or none at all (only "%%") all give an empty result.
    EXPECT_EQ(FormatNumber("%s", 1.0), "");
    EXPECT_EQ(FormatNumber("%lf %lf", 1.0), "");
    EXPECT_EQ(FormatNumber("%n", 1.0), "");
    EXPECT_EQ(FormatNumber("100%%", 1.0), "");
    // Width and precision are bounded: a damaged file cannot ask for gigabytes.
    EXPECT_EQ(FormatNumber("%.999999999lf", 1.0), "");
    EXPECT_EQ(FormatNumber("%999lf", 1.0), "");
    EXPECT_EQ(FormatNumber("%.100f", 1.0), "");
    EXPECT_EQ(FormatNumber("%8.3lf", 1.0), "   1,000");
    // Width and precision of 99 are still allowed. For 1e308, 309 integral digits, the comma and
    // 99 decimals give 409 characters, which exceeds the width, so no padding is added.
    EXPECT_EQ(FormatNumber("%99.99lf", 1e308).size(), 409u);
}

TEST(Numbers, RoundHalfUpAndFieldText)
{
    EXPECT_DOUBLE_EQ(RoundHalfUp(1.25, 0.5), 1.5);
    // Ties go toward +infinity: -1.25 with step 0.5 becomes -1.0, and -2.5 with step 1 becomes
    // -2.0.
    EXPECT_DOUBLE_EQ(RoundHalfUp(-1.25, 0.5), -1.0);
    EXPECT_EQ(RoundHalfUp(-2.5, 1.0), -2.0);
    // Trims the text, collapses runs of spaces to one, then cuts to the given length: "abcdef"
    // with length 3 becomes "abc".
    EXPECT_EQ(NormalizeFieldText("  a   b  c  ", 40), "a b c");
    EXPECT_EQ(NormalizeFieldText("abcdef", 3), "abc");
}

// The three forms agree on every printed text but not on every stored bit.
TEST(Numbers, HalfUpFormsDifferOnlyInTheLastBit)
{
    struct Case
    {
        // tenth is the expected RoundToTenth result as a product of count and 0.1. tenthDecimal is
        // the nearest double to the decimal value. byStep is the expected RoundHalfUp result with
        // step 0.1. For 0.3, the product 3 * 0.1 is 0.30000000000000004, while the decimal form is
        // exactly the double 0.3.
        double v;
        double tenth, tenthDecimal, byStep;
    } cases[] = {
        {0.3, 3 * 0.1, 0.3, 0.30000000000000004},
        {0.25, 3 * 0.1, 0.3, 0.30000000000000004},
        {210.45, 2105 * 0.1, 210.5, 2104 * 0.1}, // v / 0.1 falls just below the half
        {-0.25, -2 * 0.1, -0.2, -2 * 0.1},       // toward +infinity
        {399.84, 3998 * 0.1, 399.8, 3998 * 0.1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RoundToTenth(c.v), c.tenth) << c.v;
        EXPECT_EQ(RoundToTenthDecimal(c.v), c.tenthDecimal) << c.v;
        EXPECT_EQ(RoundHalfUp(c.v, 0.1), c.byStep) << c.v;
        // Printed with one decimal, the product form and the decimal form always give the same
        // text.
        EXPECT_EQ(FormatNumber("%.01lf", RoundToTenth(c.v)), FormatNumber("%.01lf", RoundToTenthDecimal(c.v)));
    }
    EXPECT_NE(RoundToTenth(0.3), RoundToTenthDecimal(0.3));
    // The hundredth helpers show the same split: 35 * 0.01 and 0.35 differ as doubles.
    EXPECT_EQ(RoundToHundredth(0.35), 35 * 0.01);
    EXPECT_EQ(RoundToHundredthDecimal(0.35), 0.35);
    EXPECT_NE(RoundToHundredth(0.35), RoundToHundredthDecimal(0.35));
}

class FileIo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test processes apart. Removing first clears
        // leftovers of an earlier run that had the same id.
        dir = fs::temp_directory_path() / ("hk240_fileio_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileIo, ExactBlockNeedsTheWholeBlock)
{
    const std::string path = (dir / "f.bin").string();
    ASSERT_EQ(WriteFileAtomic(path, "abcdef", 6), 0);
    char buf[7] = "xxxxxx";
    // A file shorter than the request fails with -1 and leaves the buffer as it was.
    EXPECT_EQ(ReadExactBlock(path, buf, 7), -1);
    EXPECT_STREQ(buf, "xxxxxx");
    // A request shorter than the file succeeds and reads its first bytes.
    EXPECT_EQ(ReadExactBlock(path, buf, 5), 0);
    EXPECT_EQ(std::string(buf, 5), "abcde");
    EXPECT_EQ(ReadExactBlock((dir / "missing").string(), buf, 1), -1);
}

TEST_F(FileIo, WriteCreatesTheDirectoriesOfThePath)
{
    const std::string path = (dir / "2026" / "12" / "x.bin").string();
    // Missing directories on the way to the target are created.
    ASSERT_EQ(WriteFileAtomic(path, "1", 1), 0);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::directory_iterator(dir / "2026" / "12")->path().filename(), "x.bin");
}

TEST_F(FileIo, FailedWriteKeepsThePreviousFile)
{
    const std::string path = (dir / "keep.bin").string();
    const std::string old(1000, 'o');
    ASSERT_EQ(WriteFileAtomic(path, old.data(), old.size()), 0);

    // The process file-size limit makes the kernel refuse the write even for root.
    rlimit saved{};
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. The test
    // expects the write to fail with EFBIG instead, once ApplyProcessSettings has run.
    ApplyProcessSettings(); // as each program does in its main
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(200000, 'n');
    errno = 0;
    const int result = WriteFileAtomic(path, big.data(), big.size());
    // Saved before setrlimit, which may overwrite errno.
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(error, EFBIG);

    EXPECT_EQ(result, -1);
    std::ifstream in(path, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, old);
    // Only keep.bin remains, so the failed write removed its temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary left";
}

TEST_F(FileIo, TargetsThatAreNoRegularFile)
{
    // A FIFO and a directory stay what they are; the write fails without blocking.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteFileAtomic(fifo, "x", 1), -1);
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::create_directory(dir / "sub");
    EXPECT_EQ(WriteFileAtomic((dir / "sub").string(), "x", 1), -1);
    EXPECT_TRUE(fs::is_directory(dir / "sub"));

    // A symbolic link (relative, through a second link) is written through and stays a link.
    fs::create_directory(dir / "real");
    // The link chain is relative: link points to hop, and hop points to real/data.bin. The write
    // must follow both and replace the final file without turning either link into a plain file.
    ASSERT_EQ(WriteFileAtomic((dir / "real" / "data.bin").string(), "old", 3), 0);
    fs::create_symlink("real/data.bin", dir / "hop");
    fs::create_symlink("hop", dir / "link");
    ASSERT_EQ(WriteFileAtomic((dir / "link").string(), "new", 3), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "hop"));
    std::ifstream in(dir / "real" / "data.bin");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "new");
    // The directory of the final target holds only data.bin afterwards, so no temporary is left
    // there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

TEST_F(FileIo, ReplacedFileKeepsItsPermissions)
{
    const std::string path = (dir / "private.bin").string();
    ASSERT_EQ(WriteFileAtomic(path, "a", 1), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(WriteFileAtomic(path, "b", 1), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 keeps only the permission bits. The 0600 set on the old file must carry
    // over to its replacement.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The copies a technician makes before recalibrating look like the writer's old temporaries
// ("TARGET." and six characters); only a file of the writer's own name that nobody holds may go.
TEST_F(FileIo, SaveRemovesOnlyItsOwnStaleTemporaries)
{
    struct Kept
    {
        std::string name;
        bool readOnly = false;
        bool held = false; // locked, as by a writer at work
    };
    // "hk240.par.Ab12Cd" has the TARGET-dot-six form but lacks the leading dot and the hk240-tmp
    // marker. ".hk240.par.hk240-tmp-abcdef" has the exact form but is locked below. "-abc" is too
    // short. The read-only backup must survive as well.
    const std::vector<Kept> kept = {
        {"12_2005.bin.backup"},
        {"hk240.par.2024-5"},
        {"hk240.kfg.backup", true},
        {"hk240.par.Ab12Cd"},
        {".hk240.par.hk240-tmp-abcdef", false, true},
        {".hk240.par.hk240-tmp-abc"}, // not of the form: too short
    };
    std::vector<int> locks;
    for (const Kept &k : kept) {
        const fs::path p = dir / k.name;
        std::ofstream(p) << "mine";
        if (k.readOnly)
            fs::permissions(p, fs::perms::owner_read);
        if (k.held) {
            const int fd = ::open(p.c_str(), O_RDONLY);
            ASSERT_GE(fd, 0);
            // An exclusive flock on a read-only descriptor stands for a writer still at work. A
            // held temporary must not be removed.
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
    }
    // Exact form, unlocked, and of the target hk240.par, so saving hk240.par removes it.
    const fs::path stale = dir / ".hk240.par.hk240-tmp-Zz9Yx8";
    std::ofstream(stale) << "left by a killed writer";
    // Same marker but a different target. A save leaves it alone, while the start-up sweep below
    // removes it.
    std::ofstream(dir / ".other.hk240-tmp-Zz9Yx8") << "stale, of another file";

    for (const char *target : {"hk240.par", "hk240.kfg", "12_2005.bin"})
        ASSERT_EQ(WriteFileAtomic((dir / target).string(), "x", 1), 0) << target;
    for (const Kept &k : kept)
        EXPECT_TRUE(fs::exists(dir / k.name)) << k.name;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(dir / ".other.hk240-tmp-Zz9Yx8")) << "a save sweeps only its own target's";

    // The start-up sweep: every stale one of the working directory and the series tree, nothing else.
    fs::create_directories(dir / "2005" / "03");
    fs::create_directories(dir / "notes");
    std::ofstream(dir / "2005" / "03" / ".12_2005.bin.hk240-tmp-q1w2e3") << "stale";
    std::ofstream(dir / "2005" / "03" / "12_2005.bin.backup") << "mine";
    std::ofstream(dir / "notes" / ".n.hk240-tmp-q1w2e3") << "outside the series tree";
    // The sweep covers the working directory and the series tree beneath it (here 2005/03), but
    // not other subdirectories such as notes.
    RemoveStaleTemporariesIn(dir.string() + "/");
    EXPECT_FALSE(fs::exists(dir / ".other.hk240-tmp-Zz9Yx8"));
    EXPECT_FALSE(fs::exists(dir / "2005" / "03" / ".12_2005.bin.hk240-tmp-q1w2e3"));
    EXPECT_TRUE(fs::exists(dir / "2005" / "03" / "12_2005.bin.backup"));
    EXPECT_TRUE(fs::exists(dir / "notes" / ".n.hk240-tmp-q1w2e3"));
    for (const Kept &k : kept)
        EXPECT_TRUE(fs::exists(dir / k.name)) << k.name;
    for (int fd : locks)
        ::close(fd);
    // Restores write permission on the read-only backup before the fixture removes the directory.
    fs::permissions(dir / "hk240.kfg.backup", fs::perms::owner_all);
}

TEST_F(FileIo, FailedWriteTakesItsDirectoriesAlongAndTellsWhy)
{
    // A write that cannot finish removes the directories it made for itself.
    fs::create_directory(dir / "2026");
    AtomicFileWriter w;
    // Open creates 12 and 13 beneath the existing 2026.
    ASSERT_TRUE(w.Open((dir / "2026" / "12" / "13" / "y.bin").string()));
    EXPECT_TRUE(fs::is_directory(dir / "2026" / "12" / "13"));
    w.Abort();
    // Abort removes only the directories this writer created. 2026 existed before and stays.
    EXPECT_FALSE(fs::exists(dir / "2026" / "12"));
    EXPECT_TRUE(fs::is_directory(dir / "2026"));

    // The reason reaches the caller, for the message, after the cleanup.
    errno = 0;
    // The target is a directory. The errno of the refusal must still be set after the writer's
    // cleanup.
    EXPECT_EQ(WriteFileAtomic((dir / "2026").string(), "x", 1), -1);
    EXPECT_EQ(errno, EISDIR);
    std::ofstream(dir / "plain") << "a file";
    errno = 0;
    // A path running through a regular file fails with ENOTDIR. AtomicFileWriter also reports the
    // same code through Error().
    EXPECT_EQ(WriteFileAtomic((dir / "plain" / "x.bin").string(), "x", 1), -1);
    EXPECT_EQ(errno, ENOTDIR);
    AtomicFileWriter v;
    EXPECT_FALSE(v.Open((dir / "plain" / "x.bin").string()));
    EXPECT_EQ(v.Error(), ENOTDIR);
}

// Pieces of every size, copied in or formatted in place, land in the file in order, including
// those that straddle the end of the writer's buffer or are larger than it.
TEST_F(FileIo, WriterKeepsEveryPieceInOrder)
{
    const std::string path = (dir / "pieces.bin").string();
    const size_t buffer = AtomicFileWriter::BufferSize;
    // Sizes sit around BufferSize: buffer - 5 followed by 7 straddles the buffer's end, 2 * buffer
    // + 3 is larger than the buffer, and 0 is an empty piece.
    const size_t sizes[] = {1, 3, buffer - 5, 7, buffer, 2 * buffer + 3, 4096, buffer - 1, 1, 0, 81920};
    std::string expected;
    AtomicFileWriter w;
    ASSERT_TRUE(w.Open(path));
    char next = 'a';
    bool inPlace = false;
    for (size_t size : sizes) {
        const std::string piece(size, next);
        // Letters cycle from a to z, so a misplaced or repeated piece changes the content.
        next = next == 'z' ? 'a' : static_cast<char>(next + 1);
        expected += piece;
        // Pieces alternate between Write and Claim/Produced. A piece larger than the buffer always
        // goes through Write.
        if (inPlace && size <= buffer) {
            // Room claimed larger than what is then produced: only the produced bytes count.
            const size_t room = std::min(size + 100, buffer);
            std::uint8_t *to = w.Claim(room);
            ASSERT_NE(to, nullptr);
            std::memset(to, '#', room);
            std::memcpy(to, piece.data(), size);
            // Only the size bytes count, so the '#' filler beyond them never reaches the file.
            w.Produced(size);
        } else {
            ASSERT_TRUE(w.Write(piece.data(), piece.size()));
        }
        inPlace = !inPlace;
    }
    ASSERT_TRUE(w.Commit());
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written.size(), expected.size());
    // Compared as a boolean so a failure does not print both large strings.
    EXPECT_TRUE(written == expected);

    // More room than the buffer holds is refused, and the old file stays.
    AtomicFileWriter v;
    ASSERT_TRUE(v.Open(path));
    // A claim larger than the buffer returns null, and after it Commit fails without touching the
    // file or leaving a temporary.
    EXPECT_EQ(v.Claim(buffer + 1), nullptr);
    EXPECT_FALSE(v.Commit());
    EXPECT_EQ(fs::file_size(path), expected.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary left";
}

TEST_F(FileIo, ReadOnlyFileReadsExactlyOrTellsWhy)
{
    const std::string path = (dir / "r.bin").string();
    ASSERT_EQ(WriteFileAtomic(path, "0123456789", 10), 0);
    ReadOnlyFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_TRUE(f.IsRegular());
    EXPECT_EQ(f.Size(), 10u);
    char buf[16] = {};
    ASSERT_TRUE(f.ReadAt(6, buf, 4));
    EXPECT_EQ(std::string(buf, 4), "6789");
    // Past the end: a failure, with no system error behind it.
    EXPECT_FALSE(f.ReadAt(8, buf, 4));
    // Reading past the end is a failure with Error() 0, as no system call failed.
    EXPECT_EQ(f.Error(), 0);
    // Sequential reads are short only at the end.
    EXPECT_EQ(f.Read(buf, 7), 7);
    EXPECT_EQ(f.Read(buf, 7), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(f.Read(buf, 7), 0);

    EXPECT_FALSE(f.Open((dir / "missing").string()));
    EXPECT_EQ(f.Error(), ENOENT);
    // A path with an embedded zero byte is refused with EINVAL.
    EXPECT_FALSE(f.Open(path + std::string(1, '\0') + "x"));
    EXPECT_EQ(f.Error(), EINVAL);

    // A FIFO opens without waiting for a writer and is no regular file.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO opens without waiting for a writer and reports that it is not a regular file.
    // ReadWholeFile, with a limit of 100, refuses the FIFO with -1.
    ASSERT_TRUE(f.Open(fifo));
    EXPECT_FALSE(f.IsRegular());
    std::vector<std::uint8_t> whole;
    EXPECT_EQ(ReadWholeFile(fifo, whole, 100), -1);
}
