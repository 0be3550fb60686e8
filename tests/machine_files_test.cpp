// The byte-level file access layer against real files and folders, and the
// machine probes with their pure decoders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/lowlevel.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/test_guards.h"

namespace fs = std::filesystem;

namespace {

// Names in these tests resolve inside the scratch folder dir, since a file written there is opened
// by its bare name.
class MachineFilesTest : public MachineTest {
  protected:
    // Opens for reading and expects success.
    int16_t Open(const std::string& name) {
        // The -99 starting values make sure a call that left either output untouched fails the
        // checks below; access 0 with sharing 4 is the one read mode the layer accepts (see
        // OpenFailures).
        int16_t handle = -99, error = -99;
        OpenFile(name, 0, 4, handle, error);
        EXPECT_EQ(error, 0) << name;
        EXPECT_NE(handle, 0) << name;
        return handle;
    }

    ScratchDir dir;
};

// Twenty different letters, so the letters a read returns show exactly which position it started
// from.
const std::string Twenty = "ABCDEFGHIJKLMNOPQRST";

}  // namespace

TEST_F(MachineFilesTest, FileExists) {
    // A named pipe or a device opened the ordinary way could block waiting for a writer or never
    // reach an end, so the limit turns such a hang into a failure.
    ArmTestTimeLimit(5);  // an open that waits for the pipe's writer fails here
    dir.Write("HERE.DAT", "x");
    dir.Write("EMPTY.DAT", "");
    fs::create_directory(dir.path() / "SUB");
    MakeNamedPipe(dir.path() / "PIPE.DAT");
    MakeEndlessDevice(dir.path() / "DEVICE.DAT");
    const struct {
        std::string name;
        int16_t exists;
    } cases[] = {
        {"HERE.DAT", -1},
        {"EMPTY.DAT", -1},
        {"MISSING.DAT", 0},
        {"", 0},
        {"SUB", 0},
        {"PIPE.DAT", 0},
        {"DEVICE.DAT", 0},
        {"NODIR/HERE.DAT", 0},
        {std::string("HERE.DAT\0junk", 13), -1},  // the name ends at character 0
    };
    // The descriptor count is taken before the checks so any case, the pipe and device included,
    // that leaves a descriptor open shows up as a difference afterwards.
    const auto openBefore = OpenDescriptors();
    for (const auto& c : cases) {
        int16_t exists = 99;
        // The answer is -1 for a regular file, empty or not, and 0 for anything else, including
        // folders, pipes, devices and names under a missing folder.
        FileExists(c.name, exists);
        EXPECT_EQ(exists, c.exists) << c.name;
    }
    // Nothing is left open.
    EXPECT_EQ(OpenDescriptors(), openBefore);
}

TEST_F(MachineFilesTest, OpenFailures) {
    // Error codes as the cases show: 2 for a missing or empty name, 3 for a missing folder or a
    // file used as a folder, 5 for anything but a readable regular file opened for reading, and 12
    // for an access or sharing value outside the accepted ones; the handle is 0 on every failure.
    ArmTestTimeLimit(5);  // an open that waits for the pipe's writer fails here
    fs::create_directory(dir.path() / "SUB");
    MakeNamedPipe(dir.path() / "PIPE.DAT");
    MakeEndlessDevice(dir.path() / "DEVICE.DAT");
    dir.Write("A.DAT", "x");
    const struct {
        std::string name;
        int16_t access;
        int16_t sharing;
        int16_t error;
    } cases[] = {
        {"MISSING.DAT", 0, 4, 2},
        {"", 0, 4, 2},
        {std::string("\0A.DAT", 6), 0, 4, 2},  // empty in the name buffer
        {"NODIR/A.DAT", 0, 4, 3},
        {"A.DAT/B", 0, 4, 3},
        {"SUB", 0, 4, 5},
        {"PIPE.DAT", 0, 4, 5},
        {"DEVICE.DAT", 0, 4, 5},
        {"A.DAT", 1, 4, 5},  // the layer only reads
        {"A.DAT", 2, 0, 5},
        {"A.DAT", 3, 4, 12},
        {"A.DAT", 0, 5, 12},
        {"A.DAT", -1, 4, 12},
    };
    for (const auto& c : cases) {
        int16_t handle = 99, error = 99;
        OpenFile(c.name, c.access, c.sharing, handle, error);
        EXPECT_EQ(error, c.error) << c.name << " " << c.access << " " << c.sharing;
        EXPECT_EQ(handle, 0) << c.name;
    }
}

TEST_F(MachineFilesTest, UnreadableFileIsAccessDenied) {
    // Permissions are only enforced for a user without privileges, so the test is skipped when it
    // cannot switch to one.
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    dir.Write("LOCKED.DAT", "x");
    fs::permissions(dir.path() / "LOCKED.DAT", fs::perms::none);
    HandToUnprivilegedUser(dir.path());
    RunAsUnprivilegedUser([] {
        int16_t handle = 99, error = 99, exists = 99;
        OpenFile("LOCKED.DAT", 0, 4, handle, error);
        EXPECT_EQ(error, 5);
        EXPECT_EQ(handle, 0);
        FileExists("LOCKED.DAT", exists);
        EXPECT_EQ(exists, 0);
        // The case-blind search does not pass a file it may not read either.
        FileExists("locked.dat", exists);
        EXPECT_EQ(exists, 0);
    });
}

// Names are found as on a system without case: the exact name first, then
// one that differs only in the case of A-Z, the first in byte order when
// several do.
TEST_F(MachineFilesTest, NamesAreFoundInAnyCase) {
    const struct {
        const char* label;
        // Each file holds its own name as text, so reading back as many bytes as the expected name
        // tells which of several candidates was opened.
        std::vector<std::string> files;  // each holds its own name
        std::string asked;
        std::string found;  // "" when nothing is found
        int16_t error;
    } cases[] = {
        {"exact", {"A.DAT"}, "A.DAT", "A.DAT", 0},
        {"small letters on disk", {"level3.pic"}, "LEVEL3.PIC", "level3.pic", 0},
        {"mixed case asked", {"LEVEL3.PIC"}, "Level3.pic", "LEVEL3.PIC", 0},
        {"exact wins", {"a.dat", "A.DAT"}, "a.dat", "a.dat", 0},
        {"exact wins over byte order", {"A.DAT", "a.dat"}, "a.dat", "a.dat", 0},
        {"none exact: first in byte order", {"a.dat", "a.Dat", "A.dat"}, "A.DAT", "A.dat", 0},
        {"the folder part is used as given", {"SUB/a.dat"}, "SUB/A.DAT", "SUB/a.dat", 0},
        {"a folder in another case is not searched", {"SUB/A.DAT"}, "sub/A.DAT", "", 3},
        {"only A-Z fold", {"\xC9.DAT"}, "\xE9.DAT", "", 2},
        {"more than case differs", {"A.DAT.BAK", "A_DAT"}, "A.DAT", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh folder, so files made for one case cannot be matched by another.
        ScratchDir here;
        for (const auto& name : c.files) {
            // Case entries such as "SUB/a.dat" need their folder made first.
            fs::create_directories((here.path() / name).parent_path());
            here.Write(name, name);
        }
        int16_t handle = 99, error = 99, exists = 99;
        OpenFile(c.asked, 0, 4, handle, error);
        EXPECT_EQ(error, c.error);
        FileExists(c.asked, exists);
        EXPECT_EQ(exists, c.found.empty() ? 0 : -1);
        // A failed open leaves the handle at 0, so there is nothing to read or close.
        if (error != 0) continue;
        std::string text(c.found.size(), '\0');
        uint16_t count = 0;
        ReadIntoText(handle, text, count, error);
        EXPECT_EQ(text, c.found);
        CloseFile(handle);
    }
}

TEST_F(MachineFilesTest, LongNamesAreCutAfter79Characters) {
    const std::string name79(79, 'N');
    dir.Write(name79, "cut");
    // A 100-character name: only the first 79 count, and those match the file on disk, so the 21
    // extra characters are ignored; FileExists cuts the same way.
    const int16_t handle = Open(name79 + std::string(21, 'X'));
    std::string text(3, ' ');
    uint16_t count = 0;
    int16_t error = 99;
    ReadIntoText(handle, text, count, error);
    EXPECT_EQ(text, "cut");
    CloseFile(handle);
    int16_t exists = 0;
    FileExists(name79 + "TAIL", exists);
    EXPECT_EQ(exists, -1);
}

TEST_F(MachineFilesTest, ShortReadKeepsTheRestOfTheText) {
    dir.Write("T20.DAT", Twenty);
    const int16_t handle = Open("T20.DAT");
    // The buffer is longer than the file: 20 bytes come in, error -1 marks that the end was
    // reached, and the last 34 characters keep their dots.
    std::string text(54, '.');
    uint16_t count = 99;
    int16_t error = 99;
    ReadIntoText(handle, text, count, error);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(text, Twenty + std::string(34, '.'));
    // At the end: nothing more comes.
    ReadIntoText(handle, text, count, error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, -1);
    // An empty text reads nothing and succeeds.
    std::string empty;
    // A zero-length request succeeds with error 0 even at the end of the file.
    ReadIntoText(handle, empty, count, error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 0);
    CloseFile(handle);
}

TEST_F(MachineFilesTest, BlockReadsExactAndPastTheEnd) {
    std::string bytes(1024 + 10, '\0');
    // Every byte depends on its offset, so a block read from the wrong place cannot match.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    dir.Write("B.DAT", bytes);
    const int16_t handle = Open("B.DAT");
    // Positions count from 1: seeking to 11 makes the next read start at offset 10, leaving
    // exactly 1024 of the 1034 bytes.
    int32_t position = 11;
    SeekFile(handle, position);
    std::array<char, 2048> block{};
    uint16_t count = 99;
    int16_t error = 99;
    ReadIntoBlock(handle, block.data(), 1024, count, error);
    // A read that ends exactly at the end of the file is a full read with error 0; only the next
    // one reports -1.
    EXPECT_EQ(count, 1024);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(std::string(block.data(), 1024), bytes.substr(10));
    ReadIntoBlock(handle, block.data(), 1024, count, error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, -1);
    // A zero-byte block read succeeds even at the end of the file, like an empty text.
    ReadIntoBlock(handle, block.data(), 0, count, error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 0);
    CloseFile(handle);
}

TEST_F(MachineFilesTest, SeekAndLength) {
    dir.Write("T20.DAT", Twenty);
    const int16_t handle = Open("T20.DAT");
    std::string two(2, ' ');
    uint16_t count = 0;
    int16_t error = 0;

    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(two, "AB");
    // The length between two reads leaves the position alone.
    EXPECT_EQ(FileLength(handle), 20);
    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(two, "CD");

    int32_t position = 1;
    SeekFile(handle, position);
    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(two, "AB");

    position = 20;
    SeekFile(handle, position);
    // From position 20 only the last byte, T, is left: count is 1, error -1, and the second
    // character keeps the B from the previous read.
    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(two, "TB");

    // One past the last byte is a valid position that simply has nothing left to read.
    position = 21;  // the length plus 1
    SeekFile(handle, position);
    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, -1);

    // A position before the start is a bad position: the next read finds
    // nothing, and a good position afterwards reads again.
    for (const int32_t before : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(before);
        position = 3;
        SeekFile(handle, position);
        position = before;
        // A position of 0 or below makes the next read return nothing and leaves the text as it
        // was, until a valid seek restores reading.
        SeekFile(handle, position);
        two = "xy";
        ReadIntoText(handle, two, count, error);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(error, -1);
        EXPECT_EQ(two, "xy");
    }
    position = 3;
    SeekFile(handle, position);
    ReadIntoText(handle, two, count, error);
    EXPECT_EQ(two, "CD");
    EXPECT_EQ(FileLength(handle), 20);
    CloseFile(handle);
}

TEST_F(MachineFilesTest, InvalidHandles) {
    dir.Write("A.DAT", "abc");
    const int16_t handle = Open("A.DAT");
    CloseFile(handle);
    // The closed handle, 0, the standard-stream numbers 1 and 2, a negative and a far too large
    // number must all be rejected as handles.
    for (int16_t h : {handle, int16_t{0}, int16_t{1}, int16_t{2}, int16_t{-3}, int16_t{32000}}) {
        std::string text(3, '.');
        uint16_t count = 99;
        int16_t error = 99;
        ReadIntoText(h, text, count, error);
        // Error 6 for a bad handle; count is 0 and the text keeps its dots.
        EXPECT_EQ(error, 6) << h;
        EXPECT_EQ(count, 0) << h;
        EXPECT_EQ(text, "...") << h;
        char block[4];
        ReadIntoBlock(h, block, 4, count, error);
        EXPECT_EQ(error, 6) << h;
        EXPECT_EQ(FileLength(h), -1) << h;
        int32_t position = 1;
        SeekFile(h, position);  // reports nothing, harms nothing
        // Closing 1 or 2 here must not close standard output, which the write below checks.
        CloseFile(h);
    }
    // Standard output is still usable after the closes above.
    EXPECT_NE(write(1, "", 0), -1);
}

TEST_F(MachineFilesTest, ManyFilesAtOnce) {
    dir.Write("A.DAT", "abc");
    std::vector<int16_t> handles;
    // All twenty handles are open at the same time, so none may be reused while another is still
    // open.
    for (int i = 0; i < 20; ++i) handles.push_back(Open("A.DAT"));
    for (size_t i = 1; i < handles.size(); ++i) EXPECT_NE(handles[i], handles[i - 1]);
    for (int16_t h : handles) {
        // The lowest handle given out is 5, which keeps file handles clear of 0 through 4.
        EXPECT_GE(h, 5);
        EXPECT_EQ(FileLength(h), 3);
        CloseFile(h);
    }
}

TEST(MachineFilesProbes, CpuMhzFromTicks) {
    const struct {
        uint16_t t;
        int16_t mhz;
    } cases[] = {{0, 0}, {1, 236}, {2, 118}, {7, 34}, {100, 2}, {65535, 0}};
    for (const auto& c : cases) EXPECT_EQ(CpuMhzFromTicks(c.t), c.mhz) << c.t;
}

TEST(MachineFilesProbes, EquipmentWord) {
    const struct {
        uint16_t word;
        int16_t printers, serial, game;
    } cases[] = {
        {0x0000, 0, 0, 0}, {0xC000, 3, 0, 0}, {0x0E00, 0, 7, 0},
        {0x1000, 0, 0, 1}, {0x4200, 1, 1, 0}, {0xFFFF, 3, 7, 1},
    };
    for (const auto& c : cases) {
        int16_t printers = -1, serial = -1, game = -1;
        DecodeEquipmentWord(c.word, printers, serial, game);
        EXPECT_EQ(printers, c.printers) << std::hex << c.word;
        EXPECT_EQ(serial, c.serial) << std::hex << c.word;
        EXPECT_EQ(game, c.game) << std::hex << c.word;
    }
}

TEST(MachineFilesProbes, DosVersion) {
    int16_t major = -1, minor = -1;
    // A major version of 0 is reported as 1.0 whatever the minor number; other versions pass
    // through unchanged.
    FoldDosVersion(0, 0, major, minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    FoldDosVersion(0, 30, major, minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    FoldDosVersion(5, 0, major, minor);
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 0);
}

TEST_F(MachineFilesTest, ProbeAnswersOnThisMachine) {
    // The virtual clock stands still while the program computes.
    EXPECT_EQ(EstimateCpuMhz(), 0);
    EXPECT_EQ(DetectCpuClass(), 5);
    int16_t memory = 0, printers = -1, serial = -1, game = -1;
    GetEquipment(memory, printers, serial, game);
    EXPECT_EQ(memory, 640);
    EXPECT_EQ(printers, 0);
    EXPECT_EQ(serial, 0);
    EXPECT_EQ(game, 0);
    int16_t major = 0, minor = 0;
    GetDosVersion(major, minor);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(minor, 22);
    EXPECT_EQ(GetCurrentDrive(), "C");
    // An empty drive name gives 0, and the drive letter may be given in either case.
    EXPECT_EQ(IsSmartDriveCaching(""), 0);
    EXPECT_EQ(IsSmartDriveCaching("c"), IsSmartDriveCaching("C"));
}
