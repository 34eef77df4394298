/*
 * Checks the device settings file written into the station's app folder and the command line that
 * starts the device program. Writing replaces the whole file with three CR LF lines: COM plus the
 * port number, 9600, and the equipment number. A missing folder makes it report failure, and the
 * command line quotes the program and adds one space before the switch.
 */
#include "device_program.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace lux {
namespace {

TEST(WriteDeviceSettings, WritesPortSpeedAndEquipmentReplacingTheOldFile) {
    test::TempFolder folder;
    StationContext context;
    context.AppDirectory = AppDirectoryOf(folder.path());

    test::WriteBytes(folder / "config.ini", "COM1\r\n9600\r\n1\r\nan older, longer file\r\n");
    context.EquipmentNumber = 12;
    context.PortNumber = 3;
    ASSERT_TRUE(WriteDeviceSettings(context));
    // The older file's fourth line is gone, so the file is replaced whole rather than overwritten
    // in place.
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM3\r\n9600\r\n12\r\n");

    context.EquipmentNumber = 7;
    context.PortNumber = 0;
    ASSERT_TRUE(WriteDeviceSettings(context));
    EXPECT_EQ(test::ReadBytes(folder / "config.ini"), "COM0\r\n9600\r\n7\r\n") << "no zeros in front of 7";
}

TEST(WriteDeviceSettings, ReportsAFileThatCannotBeWritten) {
    test::TempFolder folder;
    StationContext context;
    // The folder is never created, and the write is expected to fail rather than create it.
    context.AppDirectory = AppDirectoryOf(folder / "absent");
    EXPECT_FALSE(WriteDeviceSettings(context));
}

TEST(DeviceCommandLine, QuotesTheProgramAndPutsOneSpaceBeforeTheSwitch) {
    StationContext context;
    context.AppDirectory = AppDirectoryOf(std::filesystem::path("my host") / "LuxOrbita");
    const Path program = DeviceProgramPath(context);
    EXPECT_EQ(std::filesystem::path(program.native()).filename(), "Luxorbita.exe");
    const auto line = DeviceCommandLine(program, "/b");
    // Built from single characters, which fit the native string whichever character type it has.
    Path::string_type expected;
    expected += '"';
    expected += program.native();
    expected += '"';
    expected += ' ';
    expected += '/';
    expected += 'b';
    EXPECT_EQ(line, expected);
}

}  // namespace
}  // namespace lux
