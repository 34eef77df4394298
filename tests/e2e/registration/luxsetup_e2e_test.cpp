// luxsetup.exe itself, run from a temporary host folder under Wine. Wine has none of the
// host's OLE DB providers; the tests register the ADO stand-in (tools/ado_standin) in the
// prefix as ADODB.Connection and ADODB.Recordset, so the shipped program runs unchanged and
// every call it makes, with its arguments, is recorded for the tests to compare.
#include "ado_standin_control.h"
#include "database_settings.h"
#include "device_simulator_control.h"
#include "host_folder.h"
#include "program_run.h"
#include "support/test_files.h"
#include "window_probe.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace e2e = lux::e2e;
using Calls = std::vector<e2e::AdoStandinFolder::Call>;

// A gtest global environment, so the ADODB classes are registered once before any test runs and
// removed once after the last. A failed registration is fatal to the set-up, because every test
// below needs the classes; a failed removal is only reported.
class AdoStandinRegistration : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(e2e::RegisterAdoStandin(e2e::BuildPath(ADO_STANDIN_DLL))); }
    void TearDown() override { EXPECT_TRUE(e2e::UnregisterAdoStandin()); }
};
// Registering during static initialisation puts the environment in place before the test runner
// starts; gtest owns the object from here on, and the pointer itself is never read.
[[maybe_unused]] ::testing::Environment* const registration =
    ::testing::AddGlobalTestEnvironment(new AdoStandinRegistration);

// The texts luxsetup sends, byte for byte.
const std::wstring kFlagQuery = L"select valor from configs where nome = 'Equipamento_LuxOrbita'";
// The statements are compared with == against what the program executed, so each space, quote and
// letter case here has to match exactly; the flag update and the Com_Texto update differ in case
// and are both expected as written.
const std::wstring kFlagInsert = L"insert into configs(nome, valor) values('Equipamento_LuxOrbita', 'True')";
const std::wstring kFlagUpdate = L"update configs set valor = 'True' where nome = 'Equipamento_LuxOrbita'";
const std::wstring kTextModeUpdate = L"UPDATE CONFIGS SET VALOR = 'False' WHERE NOME = 'Com_Texto'";
const std::wstring kModelQuery =
    L"SELECT ID FROM EQUIPAMENTOS_MODELOS WHERE MARCA = 'LuxOrbita' AND MODELO = 'LuxOrbita'";
const std::wstring kHighestIdQuery = L"SELECT ID FROM EQUIPAMENTOS_MODELOS ORDER BY ID DESC";

// The id is spliced in unquoted as text, so cases can give the exact digits they expect, e.g.
// "102" after a highest id of 101.
std::wstring ModelInsert(const std::wstring& id) {
    return L"INSERT INTO equipamentos_modelos (id, marca, modelo, prg_configuracao, prg_env_dados, prg_rec_dados, "
           L"prg_nome_janela_rec_dados, buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, rec_cracha_tam, "
           L"rec_data_ini, rec_data_tam, rec_hora_ini, rec_hora_tam, rec_equip_ini, rec_equip_tam, rec_sentido_ini, "
           L"rec_sentido_tam, rec_funcao_ini, rec_funcao_tam, formato_data) VALUES (" +
           id +
           L", 'LuxOrbita', 'LuxOrbita', 'LuxOrbita\\luxport.exe /N', 'LuxOrbita\\luxsend.exe /N', "
           L"'LuxOrbita\\luxsend.exe /N R', 'luxsend', 1, 'LuxOrbita\\bat_sai.txt', "
           L"1, 4, 6, 8, 15, 4, 0, 0, 0, 0, 0, 0, 'ddmmaaaa')";
}

const std::wstring kModelUpdate =
    L"UPDATE equipamentos_modelos SET prg_configuracao = 'LuxOrbita\\luxport.exe /N', prg_env_dados = "
    L"'LuxOrbita\\luxsend.exe /N', prg_rec_dados = 'LuxOrbita\\luxsend.exe /N R',prg_nome_janela_rec_dados = "
    L"'luxsend', buscar_diretorio_sistema = 1, rec_nome_arquivo = 'LuxOrbita\\bat_sai.txt', rec_cracha_ini = 1, "
    L"rec_cracha_tam = 4, rec_data_ini = 6, rec_data_tam = 8, rec_hora_ini = 15, rec_hora_tam = 4, rec_equip_ini = 0, "
    L"rec_equip_tam = 0, rec_sentido_ini = 0, rec_sentido_tam = 0, rec_funcao_ini = 0, rec_funcao_tam = 0, "
    L"formato_data = 'ddmmaaaa' WHERE marca = 'LuxOrbita' AND modelo = 'LuxOrbita'";

// A host database for the stand-in: the tables listed, the flag's and the ids' answers,
// and what fails.
struct HostDatabase {
    // Each row below is a typed value in the fixture's notation (I4:, I2:, DECIMAL:, BSTR:, NULL),
    // as the cases show. With no tables overridden, configs is listed, so the flag path runs.
    std::vector<std::wstring> tables = {L"funcionarios", L"equipamentos_modelos", L"configs"};
    std::vector<std::wstring> flagRows = {};                // values of valor
    std::vector<std::wstring> modelRows = {};               // ids of the LuxOrbita rows
    // With the default 101 and 57 the next model id is 102; the tests that leave these alone
    // expect ModelInsert("102").
    std::vector<std::wstring> ids = {L"I4:101", L"I4:57"};  // every id, highest first
    std::vector<std::wstring> extra = {};                   // further fixture lines (failures)

    // Builds the fixture in a fixed order: one table line per table, then each of the three
    // queries as a header line followed directly by its rows, then the extra lines. The default
    // database gives the three table lines, the flag and model headers with no rows, and the
    // highest-id header followed by row I4:101 and row I4:57.
    std::vector<std::wstring> Fixture() const {
        std::vector<std::wstring> lines;
        for (const std::wstring& table : tables) lines.push_back(L"table\t" + table);
        const auto query = [&lines](const std::wstring& text, const std::wstring& column,
                                    const std::vector<std::wstring>& rows) {
            lines.push_back(L"query\t" + text + L"\t" + column);
            for (const std::wstring& row : rows) lines.push_back(L"row\t" + row);
        };
        query(kFlagQuery, L"valor", flagRows);
        query(kModelQuery, L"ID", modelRows);
        query(kHighestIdQuery, L"ID", ids);
        lines.insert(lines.end(), extra.begin(), extra.end());
        return lines;
    }
};

// Maps each entry's bare file name to its bytes, or to "<dir>" for a folder, skipping whatever
// IsJournalFile accepts. Keys hold no folder part, so equal names in different subfolders share
// one entry. Used as a before and after snapshot to show a run left the folder unchanged.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (e2e::IsJournalFile(entry.path())) continue;
        contents[entry.path().filename().string()] = entry.is_regular_file() ? lux::test::ReadBytes(entry.path()) : "<dir>";
    }
    return contents;
}

// endedByItself is false only when the deadline passed while the process was still running.
struct RunResult {
    bool endedByItself = false;
    std::optional<DWORD> exitCode;
    std::vector<e2e::MessageBoxInfo> messageBoxes;
};

// Runs the copy of luxsetup.exe in `folder`, answering each message box with OK, and gives
// the run `milliseconds` to end.
RunResult RunLuxsetup(const std::filesystem::path& folder, DWORD milliseconds = 60000) {
    // The result starts with endedByItself false and no exit code, which is what a run that never
    // started reports.
    RunResult result;
    e2e::ProgramRun run(folder / "luxsetup.exe", L"", folder);
    if (!run.Started()) {
        ADD_FAILURE() << "luxsetup.exe could not be started";
        return result;
    }
    // GetTickCount64 is used so the deadline arithmetic cannot wrap round as the 32-bit tick count
    // does.
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    // The assignment inside the condition keeps the outcome of the last wait: the loop ends either
    // because the process exited (true) or because the deadline passed with the last wait still
    // false.
    while (!(result.endedByItself = run.WaitForExit(100)) && GetTickCount64() < deadline) {
        // A zero timeout only polls, so each round waits at most the 100 ms of WaitForExit plus
        // the pause below.
        if (std::optional<e2e::MessageBoxInfo> box = e2e::WaitForMessageBox(run.ProcessId(), 0)) {
            result.messageBoxes.push_back(*box);
            e2e::PressOk(box->handle);
            // Gives the pressed box time to go away before the next poll, which could otherwise
            // find the same box again and record it twice.
            Sleep(300);
        }
    }
    // Read after the loop in both endings, so a run that timed out reports whatever ExitCode gives
    // for a live process.
    result.exitCode = run.ExitCode();
    return result;
}

// A host folder holding luxsetup.exe and velorin.exe, and `settings` as dz_config.ini.
struct Host {
    // Declared before folder on purpose: members are built in declaration order, and the
    // constructor needs root's path to exist first.
    lux::test::TempFolder root;
    std::filesystem::path folder;

    // An empty settings string writes no dz_config.ini at all, which the tests treat as the Access
    // form with kemb.mdb in the host folder. velorin.exe is an empty file: only its presence is
    // provided.
    explicit Host(const std::string& settings = "", const std::wstring& name = L"ponto") {
        folder = root.path() / name;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(e2e::BuildPath(LUXSETUP_EXE), folder / "luxsetup.exe");
        lux::test::WriteBytes(folder / "velorin.exe", "");
        if (!settings.empty()) lux::test::WriteBytes(folder / "dz_config.ini", settings);
    }
};

// Only the member names, so the tests can count and find calls with standard algorithms.
std::vector<std::wstring> Members(const Calls& calls) {
    std::vector<std::wstring> members;
    for (const auto& call : calls) members.push_back(call.member);
    return members;
}

// One line per call as "member | argument | ... => outcome", streamed after a failed expectation
// so the whole call record shows in the output.
std::wstring Describe(const Calls& calls) {
    std::wstring text;
    for (const auto& call : calls) {
        text += call.member;
        for (const auto& argument : call.arguments) text += L" | " + argument;
        text += L" => " + call.outcome + L"\n";
    }
    return text;
}

// Everything luxsetup.exe did against `database`, with the messages it showed.
struct Registration {
    std::filesystem::path folder;
    RunResult run;
    Calls calls;
    std::vector<std::wstring> statements;
};

// The order matters: the folder object sets ADO_STANDIN_FOLDER before luxsetup.exe is started so
// the child inherits it, the fixture is written before the run, and the call log is read before
// the folder object's destructor deletes the folder at the end of this function. The host is
// destroyed first, so result.folder names a folder that no longer exists and is used only as text.
Registration Register(const HostDatabase& database, const std::string& settings = "") {
    e2e::AdoStandinFolder standin;
    standin.WriteFixture(database.Fixture());
    Host host(settings);
    Registration result;
    result.folder = host.folder;
    result.run = RunLuxsetup(host.folder);
    result.calls = standin.Calls();
    result.statements = standin.ExecutedStatements();
    return result;
}

// Just the texts, in the order the boxes appeared, for comparing against a case's expected
// messages.
std::vector<std::wstring> MessageTexts(const RunResult& run) {
    std::vector<std::wstring> texts;
    for (const auto& box : run.messageBoxes) texts.push_back(box.text);
    return texts;
}

// A call to the stand-in in this process, as a late-bound client makes it.
struct Outcome {
    // value starts zeroed, i.e. VT_EMPTY; raised stays S_OK unless Invoke filled in the EXCEPINFO.
    HRESULT result = S_OK;
    HRESULT raised = S_OK;  // the EXCEPINFO's scode of DISP_E_EXCEPTION
    VARIANT value{};
};

// Resolves the name first and returns early on failure, so a member the object does not know
// reports GetIDsOfNames' error. arguments is taken by value and reversed because IDispatch::Invoke
// expects positional arguments last-first: Open(text, connection, 0, 1, -1) travels as -1, 1, 0,
// connection, text. No named arguments are passed.
Outcome Call(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> arguments = {}) {
    Outcome outcome;
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    outcome.result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(outcome.result)) return outcome;
    std::reverse(arguments.begin(), arguments.end());
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    EXCEPINFO exception{};
    UINT wrong = 0;
    outcome.result = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, &outcome.value, &exception, &wrong);
    // scode is zero unless the call raised, so raised is only meaningful with DISP_E_EXCEPTION.
    // Both strings are freed either way; SysFreeString accepts null.
    outcome.raised = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    return outcome;
}

VARIANT Text(const wchar_t* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);  // left to the process's end: a test's few bytes
    return v;
}

VARIANT Number(long number) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = number;
    return v;
}

// No AddRef here: the VARIANT borrows the pointer, so it must never be passed to VariantClear, and
// the caller keeps its own reference.
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

// Resolves the ProgID through the registry that the global environment wrote, and asks only for an
// in-process server, so the registered DLL is loaded into this process. Null on either failure,
// which the test asserts against.
IDispatch* Create(const wchar_t* programId) {
    CLSID id{};
    IDispatch* object = nullptr;
    if (FAILED(CLSIDFromProgID(programId, &id)) ||
        FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

// Puts the code in the low 16 bits of a FACILITY_CONTROL error: AdoError(3704) is 0x800A0E78.
constexpr HRESULT AdoError(long number) { return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number); }

// The stand-in refuses what ADO's IDispatch refuses, so a wrong call in luxsetup's adapter
// cannot pass the tests above.
TEST(AdoStandin, RefusesWhatAdoRefuses) {
    // The classes are registered with ThreadingModel Apartment, so this thread joins a
    // single-threaded apartment and the objects are created in it directly.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Created before the objects so the DLL, loaded into this very process, sees the folder
    // variable; the fixture holds one table, configs, and one query, "select id from t", with
    // column ID and a single row of 7.
    e2e::AdoStandinFolder standin;
    standin.WriteFixture({L"table\tconfigs", L"query\tselect id from t\tID", L"row\tI4:7"});
    IDispatch* connection = Create(L"ADODB.Connection");
    IDispatch* recordset = Create(L"ADODB.Recordset");
    ASSERT_TRUE(connection && recordset);
    constexpr WORD method = DISPATCH_METHOD;
    constexpr WORD get = DISPATCH_PROPERTYGET;
    // The raised code is checked only when the call is expected to raise, so the 0 given for the
    // other cases is ignored.
    const auto expect = [](const Outcome& outcome, HRESULT result, HRESULT raised, const char* what) {
        EXPECT_EQ(outcome.result, result) << what;
        if (result == DISP_E_EXCEPTION) {
            EXPECT_EQ(outcome.raised, raised) << what;
        }
    };

    // The order of these calls is part of the test: the connection starts closed, the refused Open
    // calls leave it closed, the Open without arguments opens it, and only an open connection lets
    // the later Execute and OpenSchema calls reach their argument checks.
    expect(Call(connection, L"Execute", method, {Text(L"delete from t")}), DISP_E_EXCEPTION, AdoError(3704), "closed");
    expect(Call(connection, L"Open", method, {Text(L""), Text(L""), Text(L""), Number(-1), Number(0)}),
           DISP_E_BADPARAMCOUNT, 0, "Open with five arguments");
    expect(Call(connection, L"Open", method, {Text(L""), Text(L""), Text(L""), Text(L"nenhuma")}),
           DISP_E_TYPEMISMATCH, 0, "options that are no number");
    expect(Call(connection, L"Open", method), S_OK, 0, "every argument of Open is optional");
    expect(Call(connection, L"Open", method), DISP_E_EXCEPTION, AdoError(3705), "opened twice");
    expect(Call(connection, L"Execute", method), DISP_E_BADPARAMCOUNT, 0, "Execute without its text");
    expect(Call(connection, L"OpenSchema", method, {Text(L"tabelas")}), DISP_E_TYPEMISMATCH, 0, "schema as text");
    // Only the schema luxsetup asks for, I4:20, is served; any other number raises.
    expect(Call(connection, L"OpenSchema", method, {Number(4)}), DISP_E_EXCEPTION, AdoError(3251), "another schema");
    expect(Call(connection, L"Commit", method), DISP_E_UNKNOWNNAME, 0, "a member not modelled");

    expect(Call(recordset, L"Open", method, {Text(L"select id from t"), Text(L"Provider=x")}), DISP_E_EXCEPTION,
           AdoError(3709), "a connection string as active connection");
    // The same arguments luxsetup passes to Recordset.Open, with a live connection object, so this
    // opening succeeds and gives the single fixture row.
    expect(Call(recordset, L"Open", method, {Text(L"select id from t"), Object(connection), Number(0), Number(1), Number(-1)}),
           S_OK, 0, "forward-only, read-only");
    expect(Call(recordset, L"EOF", method), DISP_E_MEMBERNOTFOUND, 0, "a property called as a method");
    expect(Call(recordset, L"EOF", get, {Number(1)}), DISP_E_BADPARAMCOUNT, 0, "EOF with an argument");
    Outcome fields = Call(recordset, L"Fields", get);
    ASSERT_EQ(fields.value.vt, VT_DISPATCH);
    // GET and METHOD combined, as a late-bound client may call Item; the assert shows that form is
    // accepted.
    Outcome field = Call(fields.value.pdispVal, L"Item", get | method, {Text(L"id")});
    ASSERT_EQ(field.value.vt, VT_DISPATCH);
    // The fixture's column is ID and "id" was found above, so column names are matched without
    // regard to case, while "valor" does not exist at all.
    expect(Call(fields.value.pdispVal, L"Item", get, {Text(L"valor")}), DISP_E_EXCEPTION, AdoError(3265), "no such column");
    const Outcome value = Call(field.value.pdispVal, L"Value", get);
    EXPECT_EQ(value.value.vt, VT_I4);
    // The single fixture row, I4:7, read through the field.
    EXPECT_EQ(value.value.lVal, 7);
    // With one row, the first MoveNext lands on the end and succeeds; the field taken earlier then
    // follows the recordset and refuses its value, and a second MoveNext raises.
    expect(Call(recordset, L"MoveNext", method), S_OK, 0, "onto the end");
    expect(Call(field.value.pdispVal, L"Value", get), DISP_E_EXCEPTION, AdoError(3021), "Value past the end");
    expect(Call(recordset, L"MoveNext", method), DISP_E_EXCEPTION, AdoError(3021), "MoveNext past the end");
    expect(Call(recordset, L"Close", method), S_OK, 0, "close");
    expect(Call(recordset, L"BOF", get), DISP_E_EXCEPTION, AdoError(3704), "BOF when closed");
    expect(Call(recordset, L"Close", method), DISP_E_EXCEPTION, AdoError(3704), "closed twice");

    // Invoke handed out references to the Fields and Field objects, released here; the VARIANT
    // holding the connection borrowed its pointer and is not cleared. CoUninitialize comes only
    // after every release.
    VariantClear(&field.value);
    VariantClear(&fields.value);
    recordset->Release();
    connection->Release();
    CoUninitialize();
}

TEST(LuxsetupThroughAdo, CallsEachMemberWithTheArgumentsOfAdosInterface) {
    const Registration r = Register(HostDatabase{});
    ASSERT_TRUE(r.run.endedByItself);
    EXPECT_EQ(r.run.exitCode, 0u);
    EXPECT_TRUE(r.run.messageBoxes.empty());

    // Every call succeeded, and the connection was the last thing closed.
    for (const auto& call : r.calls) EXPECT_EQ(call.outcome, L"ok") << call.member;
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls.back().member, L"Connection.Close");

    // Gives the arguments of the first call to the member; a member never called yields a
    // one-entry vector, so it fails both an equality and an emptiness check instead of passing as
    // "no arguments".
    const auto arguments = [&r](const std::wstring& member) {
        for (const auto& call : r.calls) {
            if (call.member == member) return call.arguments;
        }
        return std::vector<std::wstring>{L"<not called>"};
    };
    // Taken from the call itself, so the first element of the next comparison always matches; the
    // text itself is checked against the host folder right after.
    const std::wstring connection = arguments(L"Connection.Open").at(0);
    EXPECT_EQ(arguments(L"Connection.Open"),
              (std::vector<std::wstring>{connection, L"BSTR:", L"BSTR:", L"I4:-1"}));
    EXPECT_EQ(connection, L"BSTR:Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + r.folder.wstring() + L"\\kemb.mdb");
    EXPECT_EQ(arguments(L"Connection.OpenSchema"), (std::vector<std::wstring>{L"I4:20"}));
    EXPECT_EQ(arguments(L"Recordset.Open"), (std::vector<std::wstring>{L"BSTR:" + kFlagQuery, L"DISPATCH:Connection",
                                                                        L"I4:0", L"I4:1", L"I4:-1"}));
    EXPECT_EQ(arguments(L"Fields.Item"), (std::vector<std::wstring>{L"BSTR:table_name"}));
    // The second argument of Execute is left out, and the log records it as "missing".
    EXPECT_EQ(arguments(L"Connection.Execute"),
              (std::vector<std::wstring>{L"BSTR:" + kFlagInsert, L"missing", L"I4:-1"}));
    for (const std::wstring member : {L"Recordset.BOF", L"Recordset.EOF", L"Field.Value", L"Recordset.MoveNext",
                                      L"Recordset.Close", L"Connection.Close"}) {
        EXPECT_TRUE(arguments(member).empty()) << member;
    }
}

// The statement lists come out of the fixture: no flag row means insert and a 'False', 'true' or
// null flag means update, because only the exact text 'True' leaves it alone; a model row means
// update and none means insert with the highest id plus one. With no ids at all the insert uses
// 101; VT_I2 32766 gives 32767, the largest value that fits.
TEST(LuxsetupThroughAdo, SetsTheFlagAndRegistersTheModel) {
    const struct {
        const char* name;
        HostDatabase database;
        std::vector<std::wstring> statements;
    } cases[] = {
        {"a new database: flag inserted, model inserted with the next id after the highest", {},
         {kFlagInsert, kTextModeUpdate, ModelInsert(L"102")}},
        {"flag 'False' and a model row: both updated in place",
         {.flagRows = {L"BSTR:False"}, .modelRows = {L"I4:230"}},
         {kFlagUpdate, kTextModeUpdate, kModelUpdate}},
        {"flag 'True': left alone", {.flagRows = {L"BSTR:True"}, .modelRows = {L"I4:230"}},
         {kTextModeUpdate, kModelUpdate}},
        {"flag 'true': case counts", {.flagRows = {L"BSTR:true"}, .modelRows = {L"I4:230"}},
         {kFlagUpdate, kTextModeUpdate, kModelUpdate}},
        {"flag null (VT_NULL): made 'True'", {.flagRows = {L"NULL"}, .modelRows = {L"I4:230"}},
         {kFlagUpdate, kTextModeUpdate, kModelUpdate}},
        {"table listed as CONFIGS", {.tables = {L"CONFIGS", L"EQUIPAMENTOS_MODELOS"}, .ids = {}},
         {kFlagInsert, kTextModeUpdate, ModelInsert(L"101")}},
        {"ids as an Oracle NUMBER (VT_DECIMAL)", {.ids = {L"DECIMAL:57", L"DECIMAL:3"}},
         {kFlagInsert, kTextModeUpdate, ModelInsert(L"58")}},
        {"ids as VT_I2", {.ids = {L"I2:32766"}}, {kFlagInsert, kTextModeUpdate, ModelInsert(L"32767")}},
    };
    // Each case runs through its own Register, so fixtures, folders and call logs never carry over
    // from one case to the next.
    for (const auto& c : cases) {
        const Registration r = Register(c.database);
        EXPECT_TRUE(r.run.endedByItself) << c.name;
        EXPECT_EQ(r.run.exitCode, 0u) << c.name;
        EXPECT_TRUE(r.run.messageBoxes.empty()) << c.name;
        EXPECT_EQ(r.statements, c.statements) << c.name;
        ASSERT_FALSE(r.calls.empty()) << c.name;
        EXPECT_EQ(r.calls.back().member, L"Connection.Close") << c.name;
    }
}

TEST(LuxsetupThroughAdo, WithoutAConfigsTableNothingIsWrittenAndTheConnectionIsClosed) {
    // configs_antigas only starts with the table's name, so no configs table is listed; luxsetup
    // must then open no recordset at all, not even for the model queries.
    const Registration r = Register({.tables = {L"equipamentos_modelos", L"configs_antigas", L"funcionarios"}});
    EXPECT_TRUE(r.run.endedByItself);
    EXPECT_EQ(r.run.exitCode, 0u);
    EXPECT_TRUE(r.run.messageBoxes.empty());
    EXPECT_TRUE(r.statements.empty());
    const std::vector<std::wstring> members = Members(r.calls);
    EXPECT_EQ(std::count(members.begin(), members.end(), L"Recordset.Open"), 0) << Describe(r.calls);
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.back(), L"Connection.Close");
}

// The extra fixture lines make one statement or query fail with a provider message; luxsetup is
// expected to show it as "Erro: " plus that message and carry on. Failed statements still appear
// among the executed ones, since the log records each Execute call whatever its outcome.
TEST(LuxsetupThroughAdo, AProviderErrorOnAModelStepIsShownAndTheRunGoesOn) {
    const std::wstring duplicate = L"Violação da restrição PRIMARY KEY: o id já existe na tabela equipamentos_modelos.";
    const std::wstring noTable = L"Nome de objeto inválido: 'EQUIPAMENTOS_MODELOS'.";
    const std::wstring noColumn = L"Nome de coluna inválido: 'VALOR'.";
    const struct {
        const char* name;
        HostDatabase database;
        std::vector<std::wstring> messages;
        std::vector<std::wstring> statements;
    } cases[] = {
        {"the Com_Texto update fails: the model is still registered",
         {.extra = {L"execute-fails\t" + kTextModeUpdate + L"\t" + noColumn}},
         {L"Erro: " + noColumn},
         {kFlagInsert, kTextModeUpdate, ModelInsert(L"102")}},
        {"the INSERT fails: shown once, the run ends normally",
         {.extra = {L"execute-fails\t" + ModelInsert(L"102") + L"\t" + duplicate}},
         {L"Erro: " + duplicate},
         {kFlagInsert, kTextModeUpdate, ModelInsert(L"102")}},
        {"the UPDATE of a registered model fails",
         {.modelRows = {L"I4:230"}, .extra = {L"execute-fails\t" + kModelUpdate + L"\t" + duplicate}},
         {L"Erro: " + duplicate},
         {kFlagInsert, kTextModeUpdate, kModelUpdate}},
        {"the model cannot be looked for: no INSERT, it may exist",
         {.extra = {L"query-fails\t" + kModelQuery + L"\t" + noTable}},
         {L"Erro: " + noTable},
         {kFlagInsert, kTextModeUpdate}},
        {"the highest id cannot be read: no INSERT with a made-up id",
         {.extra = {L"query-fails\t" + kHighestIdQuery + L"\t" + noTable}},
         {L"Erro: " + noTable},
         {kFlagInsert, kTextModeUpdate}},
    };
    for (const auto& c : cases) {
        const Registration r = Register(c.database);
        EXPECT_TRUE(r.run.endedByItself) << c.name;
        EXPECT_EQ(r.run.exitCode, 0u) << c.name;
        EXPECT_EQ(MessageTexts(r.run), c.messages) << c.name;
        for (const auto& box : r.run.messageBoxes) {
            EXPECT_EQ(box.caption, L"luxsetup") << c.name;
            EXPECT_EQ(box.icon, e2e::MessageIcon::Stop) << c.name;
        }
        EXPECT_EQ(r.statements, c.statements) << c.name;
        ASSERT_FALSE(r.calls.empty()) << c.name;
        EXPECT_EQ(r.calls.back().member, L"Connection.Close") << c.name;
        // Every recordset luxsetup opened was closed again.
        const auto succeeded = [&r](const std::wstring& member) {
            return std::count_if(r.calls.begin(), r.calls.end(),
                                 [&member](const auto& call) { return call.member == member && call.outcome == L"ok"; });
        };
        // A successful OpenSchema also yields a recordset, so both kinds of opening are balanced
        // against the closes.
        EXPECT_EQ(succeeded(L"Recordset.Open") + succeeded(L"Connection.OpenSchema"), succeeded(L"Recordset.Close"))
            << c.name << "\n" << testing::PrintToString(Describe(r.calls));
    }
}

// The highest id is the first row; each case must end with exactly one message and no model
// INSERT, only the flag insert and the Com_Texto update.
TEST(LuxsetupThroughAdo, AHighestIdWithoutAFollowerInsertsNothing) {
    const struct {
        const char* name;
        std::wstring highest;
        std::wstring messageStart;
    } cases[] = {
        {"32767: the next id would not fit 16 bits", L"I4:32767", L"Erro: o próximo id"},
        {"null", L"NULL", L"Erro: o maior id"},
        {"a text that is no number", L"BSTR:A12", L"Erro: o maior id"},
    };
    for (const auto& c : cases) {
        const Registration r = Register({.ids = {c.highest, L"I4:5"}});
        EXPECT_TRUE(r.run.endedByItself) << c.name;
        ASSERT_EQ(r.run.messageBoxes.size(), 1u) << c.name;
        // rfind from position 0 equals 0 only when the text starts with the expected prefix.
        EXPECT_EQ(r.run.messageBoxes[0].text.rfind(c.messageStart, 0), 0u) << c.name;
        EXPECT_EQ(r.statements, (std::vector<std::wstring>{kFlagInsert, kTextModeUpdate})) << c.name;
    }
}

// dz_config.ini is text in the Windows code page: the provider must get its characters.
TEST(LuxsetupThroughAdo, TheConnectionStringReachesOpenWithTheSettingsFilesCharacters) {
    const struct {
        const char* name;
        std::wstring settings;  // written in the Windows code page
        const wchar_t* scrambleOffset;
        std::wstring folderName;
        std::wstring expected;  // empty: the Access form in the host folder
    } cases[] = {
        {"SQL Server: server, catalog and properties with accents; the later tipo_banco wins",
         L"tipo_banco: oracle\r\nservidor: servidor-ação\r\nnomes_bancos: Gestão;Ponto\r\n"
         L"conexao: User ID=josé;Password=maçã\r\ntipo_banco: sql server\r\n",
         nullptr, L"ponto",
         L"Provider=SQLOLEDB.1;Initial Catalog=Gestão;Data Source=servidor-ação;User ID=josé;Password=maçã"},
        {"Oracle: a scrambled server and properties that decode to code-page characters",
         // 's' 'é' and 'ç' 'x' plus the offset 100: 215 333, 331 220
         L"tipo_banco: oracle\r\nservidor-x: 215333\r\nconexao-x: 331220\r\n", L"100", L"ponto",
         L"Provider=OraOLEDB.Oracle.1;Persist Security Info=True;Data Source=sé;çx"},
        {"Access in a folder whose name is outside the code page", L"", nullptr, L"Ponto Ação \u03A9", L""},
    };
    for (const auto& c : cases) {
        // A fresh folder object for each case, so each run's log holds only its own calls; the
        // fixture lists one table because only the first call, Connection.Open, is checked.
        e2e::AdoStandinFolder standin;
        standin.WriteFixture({L"table\tfuncionarios"});
        // The settings are turned into the Windows code page's bytes, as the host would write the
        // file, before they reach the host folder.
        Host host(e2e::CodePageBytes(c.settings), c.folderName);
        // Set in this process before the run so luxsetup.exe inherits it, and deleted right after
        // so later cases and tests do not; a null value deletes the variable.
        SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", c.scrambleOffset);
        const RunResult run = RunLuxsetup(host.folder);
        SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", nullptr);

        EXPECT_TRUE(run.endedByItself) << c.name;
        const Calls calls = standin.Calls();
        ASSERT_FALSE(calls.empty()) << c.name;
        ASSERT_EQ(calls[0].member, L"Connection.Open") << c.name;
        // The Access form is built from the host folder at run time, because the folder's name,
        // including the character outside the code page, is only known here.
        const std::wstring expected =
            c.expected.empty() ? L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + host.folder.wstring() + L"\\kemb.mdb"
                               : c.expected;
        EXPECT_EQ(calls[0].arguments.at(0), L"BSTR:" + expected) << c.name;
        EXPECT_EQ(calls[0].outcome, L"ok") << c.name;
    }
}

TEST(LuxsetupProgram, UnreachableDatabaseEndsSilentlyAndWritesNothing) {
    const std::wstring refused = L"Não foi possível abrir o banco de dados: o arquivo não existe ou o servidor recusou a conexão.";
    // The kemb.dat entry is a marker rather than settings: it means no settings file, and a
    // kemb.dat that holds no database.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"Access, no database file", ""},
        {"Access, a file that is no database", "kemb.dat"},
    };
    // Every server kind, its server refusing the connection.
    for (const lux::DatabaseKind kind : lux::DatabaseKinds()) {
        const std::string name(lux::DatabaseKindName(kind));
        // Access is covered by the two cases above; every other kind gets settings naming a server
        // that refuses.
        if (kind == lux::DatabaseKind::Access) continue;
        cases.push_back({name, "tipo_banco: " + name + "\r\nservidor: servidor-inexistente\r\nnomes_bancos: ponto\r\n"
                               "conexao: User ID=x;Password=y\r\n"});
    }
    for (const auto& [name, settings] : cases) {
        e2e::AdoStandinFolder standin;
        // open-fails makes Connection.Open raise with the given message; the table line is there
        // so the run would go on if Open did not fail.
        standin.WriteFixture({L"open-fails\t" + refused, L"table\tconfigs"});
        Host host(settings == "kemb.dat" ? "" : settings);
        if (settings == "kemb.dat") lux::test::WriteBytes(host.folder / "kemb.dat", "not a database");
        // Taken after the host is built, so the comparison covers only what luxsetup changes.
        const auto before = FolderContents(host.folder);

        const RunResult run = RunLuxsetup(host.folder);
        EXPECT_TRUE(run.endedByItself) << name;
        EXPECT_EQ(run.exitCode, 1u) << name;
        EXPECT_TRUE(run.messageBoxes.empty()) << name;
        EXPECT_EQ(FolderContents(host.folder), before) << name;
        const Calls calls = standin.Calls();
        ASSERT_EQ(calls.size(), 1u) << name;
        EXPECT_EQ(calls[0].member, L"Connection.Open") << name;
        // 80020009 is DISP_E_EXCEPTION: Open raised, and that call is the only one logged.
        EXPECT_EQ(calls[0].outcome.rfind(L"fail:80020009 ", 0), 0u) << name;
    }
}

TEST(LuxsetupProgram, WrongScrambleOffsetIsShownInAMessageBoxBeforeAnyDatabaseWork) {
    e2e::AdoStandinFolder standin;
    standin.WriteFixture(HostDatabase{}.Fixture());
    Host host;
    const auto before = FolderContents(host.folder);
    // A value that is no number; luxsetup must reject it before it opens any connection, so the
    // call log stays empty and the folder unchanged.
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", L"abc");
    const RunResult run = RunLuxsetup(host.folder);
    SetEnvironmentVariableW(L"LUXSETUP_SCRAMBLE_OFFSET", nullptr);

    EXPECT_TRUE(run.endedByItself);
    ASSERT_EQ(run.messageBoxes.size(), 1u);
    EXPECT_EQ(run.messageBoxes[0].caption, L"luxsetup");
    EXPECT_EQ(run.messageBoxes[0].icon, e2e::MessageIcon::Stop);
    EXPECT_EQ(run.messageBoxes[0].text,
              L"Erro: a vari\u00e1vel de ambiente LUXSETUP_SCRAMBLE_OFFSET deve conter um n\u00famero inteiro de "
              L"-32768 a 32767. Nada foi gravado no banco de dados.");
    EXPECT_EQ(FolderContents(host.folder), before);
    EXPECT_TRUE(standin.Calls().empty());
}

}  // namespace
