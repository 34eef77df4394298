// luxsetup.exe's journal under Wine, against the ADO stand-in: each way it ends without a
// word to the operator leaves its reason in luxorbita.log, and the database password of
// dz_config.ini, in clear or scrambled, never reaches the journal in any form.
#include "ado_standin_control.h"
#include "device_simulator_control.h"
#include "journal_reading.h"
#include "program_run.h"
#include "support/test_files.h"
#include "wide_text.h"
#include "window_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lux::e2e {
namespace {

namespace fs = std::filesystem;

class AdoStandinRegistration : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(RegisterAdoStandin(BuildPath(ADO_STANDIN_DLL))); }
    void TearDown() override { EXPECT_TRUE(UnregisterAdoStandin()); }
};
// The variable exists only so that the registration runs during static initialisation, before the
// tests start; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const registration =
    ::testing::AddGlobalTestEnvironment(new AdoStandinRegistration);

// The same password that kConnectionExtras carries, searched for on its own in the journal.
constexpr char kPassword[] = "Cofre-Sigiloso-4417";
constexpr char kConnectionExtras[] = "User ID=ponto_adm;Password=Cofre-Sigiloso-4417";
// Passed to luxsetup through LUXSETUP_SCRAMBLE_OFFSET in RunLuxsetup, so Scrambled and the program
// must agree on it. With 100, every group lies between 100 and 355 and already has three digits.
constexpr int kScrambleOffset = 100;
const std::wstring kFlagInsert = L"insert into configs(nome, valor) values('Equipamento_LuxOrbita', 'True')";
const std::wstring kTextModeUpdate = L"UPDATE CONFIGS SET VALOR = 'False' WHERE NOME = 'Com_Texto'";
const std::wstring kHighestIdQuery = L"SELECT ID FROM EQUIPAMENTOS_MODELOS ORDER BY ID DESC";

// A "-x" value as the host writes it: each character's code plus the offset, three digits.
std::string Scrambled(const std::string& clear) {
    // Works byte by byte, so a non-ASCII character in code-page bytes yields one group per byte.
    // Example: "Pa" gives 'P' 80+100 = "180" and 'a' 97+100 = "197", so "180197".
    std::string digits;
    for (const unsigned char c : clear) {
        const std::string group = std::to_string(c + kScrambleOffset);
        // Pads a group to three digits with leading zeros; this only matters for an offset small
        // enough to make a code shorter than three digits.
        digits += std::string(3 - group.size(), '0') + group;
    }
    return digits;
}

// dz_config.ini of an SQL Server host whose password stands in clear and scrambled; the
// scrambled value, later, is the one in force. `kind` replaces the database's kind.
std::string Settings(const std::string& kind = "sql server", const std::string& after = "") {
    return "tipo_banco: " + kind + "\r\nservidor: servidor-ponto\r\nnomes_bancos: ponto\r\n" +
           "conexao: " + kConnectionExtras + "\r\nconexao-x: " + Scrambled(kConnectionExtras) + "\r\n" + after;
}

// The host's folder, with its LuxOrbita folder where luxsetup keeps its journal.
struct Host {
    test::TempFolder root;
    // Declared after root so it is built from root's path; reordering the members would read an
    // unconstructed root.
    fs::path folder = root.path() / "ponto";

    Host(const std::string& settings, bool luxOrbitaFolder) {
        fs::create_directories(folder);
        // Without this folder the journal is expected beside luxsetup.exe instead.
        if (luxOrbitaFolder) fs::create_directories(folder / "LuxOrbita");
        fs::copy_file(BuildPath(LUXSETUP_EXE), folder / "luxsetup.exe");
        test::WriteBytes(folder / "velorin.exe", "");
        test::WriteBytes(folder / "dz_config.ini", settings);
    }
};

// exitCode stays empty when the program could not be started; messages holds each box's text in
// the order the boxes appeared; pid is compared with every journal entry.
struct SetupRun {
    std::optional<DWORD> exitCode;
    std::vector<std::string> messages;
    DWORD pid = 0;
};

SetupRun RunLuxsetup(const fs::path& folder) {
    SetupRun result;
    // The child inherits the environment when it is created, so the variable is set just around
    // the start. Passing nullptr then deletes it again.
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", std::to_wstring(kScrambleOffset).c_str());
    ProgramRun run(folder / "luxsetup.exe", L"", folder);
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", nullptr);
    if (!run.Started()) {
        ADD_FAILURE() << "luxsetup.exe could not be started";
        return result;
    }
    result.pid = run.ProcessId();
    // Polls for 60 seconds at most, 100 ms per wait. Each message box found is recorded and closed
    // with OK, so a box cannot keep the program from ending.
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!run.WaitForExit(100) && GetTickCount64() < deadline) {
        if (std::optional<MessageBoxInfo> box = WaitForMessageBox(run.ProcessId(), 0)) {
            result.messages.push_back(Utf8Text(box->text));
            PressOk(box->handle);
        }
    }
    result.exitCode = run.ExitCode();
    return result;
}

std::vector<std::wstring> Fixture(std::vector<std::wstring> extra, bool configsTable = true) {
    std::vector<std::wstring> lines = {L"table\tfuncionarios", L"table\tequipamentos_modelos"};
    if (configsTable) lines.push_back(L"table\tconfigs");
    lines.push_back(L"query\tselect valor from configs where nome = 'Equipamento_LuxOrbita'\tvalor");
    lines.push_back(L"query\tSELECT ID FROM EQUIPAMENTOS_MODELOS WHERE MARCA = 'LuxOrbita' AND MODELO = 'LuxOrbita'\tID");
    lines.push_back(L"query\t" + kHighestIdQuery + L"\tID");
    lines.push_back(L"row\tI4:57");
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
}

TEST(LuxsetupJournal, EachSilentEndLeavesItsReasonAndNeverThePassword) {
    const std::string refused = "Falha de logon do usuário 'ponto_adm'. O servidor recusou a conexão.";
    const std::string duplicate = "Violação da restrição PRIMARY KEY: o id já existe.";
    const std::string settingsFile = "\\dz_config.ini";  // after the host folder's path
    const struct {
        const char* name;
        std::string settings;
        std::vector<std::wstring> fixture;
        bool luxOrbitaFolder;
        bool holdSettings;           // dz_config.ini held open by another program, sharing nothing
        std::optional<DWORD> exitCode;
        std::string kind;            // the line that tells the reason
        std::string reason;          // its detail, after the host folder's path when it begins with '\'
    } cases[] = {
        {"the settings file held by another program", Settings(), Fixture({}), true, true, 1u,
         Kind(RunEvent::RegistrationStep),
         settingsFile + " existe mas não pôde ser aberto: registro encerrado"},
        {"a scrambled value that cannot be decoded on line 6", Settings("sql server", "servidor-x: 21a333\r\n"),
         Fixture({}), true, false, 1u, Kind(RunEvent::RegistrationStep),
         settingsFile + ", linha 6: valor cifrado (-x) inválido: registro encerrado"},
        {"a line over 1 MiB on line 6", Settings("sql server", std::string(1024 * 1024 + 10, 'z') + "\r\n"),
         Fixture({}), true, false, 1u, Kind(RunEvent::RegistrationStep),
         settingsFile + " não pôde ser lido após a linha 5: registro encerrado"},
        {"SQL Server refuses the connection", Settings(), Fixture({L"open-fails\t" + WideText(refused)}), true, false,
         1u, Kind(RunEvent::RegistrationStep), "banco sql server: a conexão não pôde ser aberta: " + refused},
        {"Access refuses the connection", Settings("access"), Fixture({L"open-fails\t" + WideText(refused)}), true,
         false, 1u, Kind(RunEvent::RegistrationStep),
         "\\kemb.mdb: a conexão não pôde ser aberta: " + refused},
        {"no configs table, and no LuxOrbita folder: the journal beside luxsetup", Settings(), Fixture({}, false),
         false, false, 0u, Kind(RunEvent::RegistrationStep), "o banco não tem a tabela configs: nada foi gravado"},
        {"the flag cannot be written", Settings(), Fixture({L"execute-fails\t" + kFlagInsert + L"\t" + WideText(duplicate)}),
         true, false, 1u, Kind(RunEvent::RegistrationStep),
         "Equipamento_LuxOrbita não pôde ser gravado em configs: " + duplicate + ": registro encerrado"},
        {"a model step fails: the operator's \"Erro: \" box", Settings("oracle"),
         Fixture({L"execute-fails\t" + kTextModeUpdate + L"\t" + WideText(duplicate)}), true, false, 0u,
         Kind(RunEvent::MessageShown),
         "Erro: " + duplicate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdoStandinFolder standin;
        standin.WriteFixture(c.fixture);
        Host host(c.settings, c.luxOrbitaFolder);
        const fs::path journalFolder = c.luxOrbitaFolder ? host.folder / "LuxOrbita" : host.folder;
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.holdSettings) {
            // Share mode 0 makes any other open of the file fail while the handle is held; it is
            // released only after luxsetup has ended.
            held = CreateFileW((host.folder / "dz_config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        const SetupRun run = RunLuxsetup(host.folder);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only the model-step case expects an operator box; every other case must end without one.
        if (c.kind == Kind(RunEvent::MessageShown)) {
            EXPECT_EQ(run.messages, std::vector<std::string>{c.reason});
        } else {
            // messages[0] is streamed only when the expectation fails, that is, when the vector is
            // not empty.
            EXPECT_TRUE(run.messages.empty()) << "not a silent end: " << run.messages[0];
        }

        const std::string bytes = test::ReadBytes(journalFolder / "luxorbita.log");
        const Journal journal = ParseJournal(bytes);
        EXPECT_TRUE(journal.startsWithByteOrderMark);
        EXPECT_TRUE(journal.malformed.empty()) << journal.malformed[0];
        // An ASSERT leaves the whole test function, so the cases after this one are then not run.
        ASSERT_FALSE(journal.entries.empty());
        EXPECT_EQ(journal.entries[0].kind, Kind(RunEvent::Started));
        for (const JournalEntry& entry : journal.entries) {
            EXPECT_EQ(entry.program, "luxsetup");
            // luxsetup writes "--" where a clock's number would stand.
            EXPECT_EQ(entry.clock, "--");
            EXPECT_EQ(entry.pid, run.pid);
        }
        // The reason, whole; a path in it as Windows names the host's folder.
        const std::string hostPath = Utf8Text(host.folder.wstring());
        // Example: "\dz_config.ini, linha 6: ..." becomes "<host folder>\dz_config.ini, linha 6:
        // ...". For an Access host, "\kemb.mdb: ..." also gains the prefix "banco access, arquivo
        // ".
        std::string reason = c.reason;
        if (reason.front() == '\\') {
            reason = hostPath + reason;
            if (c.settings.find("tipo_banco: access") != std::string::npos) reason = "banco access, arquivo " + reason;
        }
        const std::vector<std::string> details = journal.Details(c.kind);
        EXPECT_NE(std::find(details.begin(), details.end(), reason), details.end())
            << "no line \"" << c.kind << " | " << reason << "\" in\n" << bytes.substr(3);
        // Checks the other place: no journal beside luxsetup when LuxOrbita exists, and no
        // LuxOrbita folder created when it did not exist.
        EXPECT_FALSE(fs::exists(c.luxOrbitaFolder ? host.folder / "luxorbita.log" : host.folder / "LuxOrbita"))
            << "a journal in the wrong folder";

        // No secret in any form: the password, the connection's properties in clear
        // (decoded from conexao-x or as written in conexao), their scrambled digits.
        for (const std::string& secret : {std::string(kPassword), std::string("Password"), std::string("ponto_adm;"),
                                          Scrambled(kPassword), Scrambled("Password")}) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << "the journal holds \"" << secret << "\"";
        }
    }
}

// A provider that quotes the connection string it was given when the connection fails, and
// a model step whose description carries the password: luxsetup journals and shows them
// with the password as "***", for a password in clear and one scrambled, with characters of
// the Windows code page (the settings file's bytes) that reach the provider as UTF-16.
TEST(LuxsetupJournal, AProviderThatEchoesTheConnectionStringLeavesNoPasswordBehind) {
    // ç and ã are non-ASCII, so the code-page bytes in the settings file differ from the UTF-8 in
    // the journal, and both forms are searched for.
    const std::wstring password = L"Cofre-Sigiloso-\u00e7\u00e3o-4417";
    const std::wstring extras = L"User ID=ponto_adm;Password=" + password;
    const std::string extrasBytes = CodePageBytes(extras);
    const std::string refused = "Invalid connection string attribute";
    // The step's error text quotes the whole property list, password included, so luxsetup must
    // mask it before showing or journaling it.
    const std::wstring denied = L"Permiss\u00e3o negada [" + extras + L"]";
    // In clear only the password's value becomes "***". When the properties came scrambled, all of
    // the decoded conexao-x text becomes "***".
    const struct {
        const char* name;
        std::string settings;
        std::string journaled;  // the failed connection's line, after "a conexão não pôde ser aberta: "
        std::string error;      // the model step's box
    } cases[] = {
        {"a password in clear", "tipo_banco: sql server\r\nservidor: servidor-ponto\r\nconexao: " + extrasBytes + "\r\n",
         refused + " [Provider=SQLOLEDB.1;Initial Catalog=quadrivel;Data Source=servidor-ponto;User ID=ponto_adm;"
                   "Password=***",
         "Erro: Permissão negada [User ID=ponto_adm;Password=***"},
        {"a scrambled password", "tipo_banco: sql server\r\nservidor: servidor-ponto\r\nconexao-x: " +
                                     Scrambled(extrasBytes) + "\r\n",
         refused + " [Provider=SQLOLEDB.1;Initial Catalog=quadrivel;Data Source=servidor-ponto;***]",
         "Erro: Permissão negada [***]"},
    };
    for (const auto& c : cases) {
        // Every case runs twice: once with the provider echoing a refused connection and once with
        // a model step failing.
        for (const bool connectionFails : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (connectionFails ? ", the connection refused" : ", a model step refused"));
            AdoStandinFolder standin;
            standin.WriteFixture(connectionFails ? Fixture({L"open-echoes\t" + WideText(refused)})
                                                 : Fixture({L"execute-fails\t" + kTextModeUpdate + L"\t" + denied}));
            Host host(c.settings, true);
            const SetupRun run = RunLuxsetup(host.folder);
            const std::string bytes = test::ReadBytes(host.folder / "LuxOrbita" / "luxorbita.log");
            const Journal journal = ParseJournal(bytes);
            if (connectionFails) {
                EXPECT_EQ(run.exitCode, 1u);
                // The journal's kinds are looked up here by their written names, "registro" and
                // "mensagem".
                const std::vector<std::string> details = journal.Details("registro");
                EXPECT_NE(std::find(details.begin(), details.end(),
                                    "banco sql server: a conexão não pôde ser aberta: " + c.journaled),
                          details.end())
                    << bytes.substr(3);
            } else {
                EXPECT_EQ(run.messages, std::vector<std::string>{c.error});
                const std::vector<std::string> shown = journal.Details("mensagem");
                EXPECT_NE(std::find(shown.begin(), shown.end(), c.error), shown.end()) << bytes.substr(3);
            }
            // Covers the UTF-8 form, the code-page bytes, their scrambled digits, and a prefix of
            // the password that would survive partial masking.
            for (const std::string& secret : {Utf8Text(password), std::string("Cofre-Sigiloso"),
                                              CodePageBytes(password), Scrambled(CodePageBytes(password))}) {
                EXPECT_EQ(bytes.find(secret), std::string::npos) << "the journal holds \"" << secret << "\"";
                // The operator's boxes must not show the password in any of these forms either.
                for (const std::string& message : run.messages) EXPECT_EQ(message.find(secret), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace lux::e2e
