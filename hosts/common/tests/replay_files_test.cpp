// Keeping every session's recording: the last sessions and every one that
// entered the high-score table stay, within a size, and a nearly full disk
// keeps nothing.
#include "hosts/common/replay_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder under the temp directory, named from the process id and the test's
// name, so tests and concurrent runs never share files.
class KeepSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("zymolt-keep-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing the folder first means leftovers from an earlier aborted run never count in
        // Names().
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Stamps are zero-padded, so sorted names run oldest first, and front() is the oldest
    // recording kept.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // For example, Stamp(8) gives "20261213-000008"; the fixed width makes text order match the
    // order of n.
    static std::string Stamp(int n) {
        char text[32];
        std::snprintf(text, sizeof text, "20261213-%06d", n);
        return text;
    }

    fs::path folder_;
    // This is 2^40 bytes of free room, far more than any test writes, so the nearly-full check
    // never fires.
    const intmax_t plenty_ = intmax_t{1} << 40;
};

}  // namespace

TEST_F(KeepSessionTest, TheLastSessionsAndEveryOneThatEnteredTheTableStay) {
    Recording r;
    std::string error;
    for (int n = 1; n <= 60; ++n) {
        // Sessions 20, 40 and 60 are the table sessions; the other 57 are plain.
        const bool table = n % 20 == 0;
        ASSERT_TRUE(
            KeepSession(folder_.string(), RecordingName(Stamp(n), table), r, error, plenty_))
            << error;
    }
    const std::vector<std::string> names = Names();
    // The three table sessions come on top of the KeptSessions plain ones.
    ASSERT_EQ(names.size(), KeptSessions + 3);
    // The oldest plain sessions went; the table ones stayed, old or not.
    EXPECT_EQ(names.front(), RecordingName(Stamp(8), false));
    for (int n : {20, 40, 60})
        EXPECT_NE(std::find(names.begin(), names.end(), RecordingName(Stamp(n), true)),
                  names.end());
    // Two sessions in one second keep both, and the second is still kept as
    // a table session however many plain sessions follow.
    ASSERT_TRUE(KeepSession(folder_.string(), RecordingName(Stamp(60), true), r, error, plenty_));
    // A second recording with the same stamp gets "-2" before its suffix, so the first is not
    // overwritten.
    EXPECT_TRUE(fs::exists(folder_ / "20261213-000060-2-table.zrc"));
    ASSERT_TRUE(KeepSession(folder_.string(), RecordingName(Stamp(61), false), r, error, plenty_));
    ASSERT_TRUE(KeepSession(folder_.string(), RecordingName(Stamp(61), false), r, error, plenty_));
    EXPECT_TRUE(fs::exists(folder_ / "20261213-000061-2.zrc"));
    // This writes KeptSessions+1 plain sessions, which pushes out every earlier plain one. The
    // "-2-table" file still stays, so the table mark survives the renaming.
    for (int n = 62; n <= 62 + static_cast<int>(KeptSessions); ++n)
        ASSERT_TRUE(
            KeepSession(folder_.string(), RecordingName(Stamp(n), false), r, error, plenty_));
    EXPECT_TRUE(fs::exists(folder_ / "20261213-000060-2-table.zrc"));
}

TEST_F(KeepSessionTest, AllTogetherStayWithinTheirSizeOldestPlainSessionsFirst) {
    Recording big;
    big.table = Recording::Table::Present;
    big.tableBytes.assign(MaxRecordedTableBytes, 'x');  // about 1 MiB a recording
    std::string error;
    // Ten recordings more than KeptBytes can hold, so the size limit has to delete some.
    const int count = static_cast<int>(KeptBytes / MaxRecordedTableBytes) + 10;
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(
            KeepSession(folder_.string(), RecordingName(Stamp(n), n <= 5), big, error, plenty_))
            << error;
    }
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder_)) total += e.file_size();
    // The size limit covers all the files together, table sessions included.
    EXPECT_LE(total, KeptBytes);
    const std::vector<std::string> names = Names();
    // The oldest table session outlives the newer plain ones, so plain sessions are the first to
    // go.
    EXPECT_EQ(names.front(), RecordingName(Stamp(1), true));
    EXPECT_EQ(names.back(), RecordingName(Stamp(count), false));
}

TEST_F(KeepSessionTest, ANearlyFullDiskKeepsNothing) {
    Recording r;
    std::string error;
    EXPECT_FALSE(KeepSession(folder_.string(), RecordingName(Stamp(1), true), r, error,
                             static_cast<intmax_t>(FreeRoomLeft)));
    EXPECT_NE(error.find("nearly full"), std::string::npos) << error;
    // Nothing is written, and the folder may not be created at all.
    EXPECT_TRUE(!fs::exists(folder_) || fs::is_empty(folder_));
}
