#include "file_system.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace lux {
namespace {

namespace fs = std::filesystem;

TEST(MakeFolder, MakesOrFindsAFolderAndNothingElse) {
    test::TempFolder folder;
    test::WriteBytes(folder / "file", "x");
    const struct {
        std::string name;
        bool made;
    } cases[] = {
        {"new", true},
        {"new", true},  // already there
        {"file", false},
        {"absent/inner", false},  // its parent is missing
    };
    for (const auto& [name, made] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MakeFolder(folder / name), made);
    }
    EXPECT_TRUE(fs::is_directory(folder / "new"));
    EXPECT_EQ(test::ReadBytes(folder / "file"), "x");
}

TEST(LastWriteTime, IsThePcsLocalTimeOfTheLastWrite) {
    test::TempFolder folder;
    const LocalTime before = NowLocal();
    test::WriteBytes(folder / "bat_sai.txt", "0001 02032026 0705\r\n");
    const LocalTime after = NowLocal();
    const std::optional<LocalTime> written = LastWriteTime(folder / "bat_sai.txt");
    ASSERT_TRUE(written.has_value());
    // File times and the clock may round differently: within a minute of the write.
    EXPECT_GE(MinutesSinceEpoch(*written), MinutesSinceEpoch(before) - 1);
    EXPECT_LE(MinutesSinceEpoch(*written), MinutesSinceEpoch(after) + 1);

    EXPECT_EQ(LastWriteTime(folder / "absent.txt"), std::nullopt);
    EXPECT_EQ(LastWriteTime(folder.path()), std::nullopt) << "a folder is not a file";
}

}  // namespace
}  // namespace lux
