// The host's folder may be named with accents ("C:\Ponto Eletrônico"): a collection in such
// a folder starts the device program by its full path and collects its punches.
#include "device_simulator_control.h"
#include "host_folder.h"
#include "program_run.h"
#include "simulator_files.h"
#include "support/test_files.h"
#include "wide_text.h"

#include <gtest/gtest.h>

namespace lux::e2e {
namespace {

TEST(AccentedHostFolder, ACollectionRunsTheDeviceProgramAndGetsItsPunches) {
    HostFolder host("Ponto Eletrônico Açaí");
    const std::filesystem::path luxsend = host.CopyProgram(BuildPath(LUXSEND_EXE), "luxsend.exe");
    host.CopyProgram(BuildPath(DEVICE_SIMULATOR_EXE), "Luxorbita.exe");
    test::WriteBytes(host / "Config05.ini", "Porta:2\r\n");
    SetSimulatorBehaviour(host.path(), SimulatorBehaviour::Window, 1.5);

    ProgramRun run(luxsend, L"5 R");
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_EQ(run.ExitCode(), 0u);

    const std::vector<SimulatorStart> starts = ReadSimulatorLog(host.path());
    ASSERT_EQ(starts.size(), 1u);
    std::string quoted = "\"";
    quoted += Utf8Text((host / "Luxorbita.exe").wstring());
    quoted += "\" /b";
    EXPECT_EQ(starts[0].commandLine, quoted);
    EXPECT_EQ(starts[0].configIni, "COM2\r\n9600\r\n5\r\n");
    EXPECT_EQ(test::ReadBytes(host / "bat_sai.txt"), simulator::kPunches);
}

}  // namespace
}  // namespace lux::e2e
