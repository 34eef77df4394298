#include "secret_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lux {
namespace {

TEST(SecretScrubber, HidesTheSecretsAndEveryPasswordAttributeOfATextFromOutside) {
    SecretScrubber scrubber;
    scrubber.Add("Segredo-Claro-123");
    scrubber.Add("Claro");  // a secret inside another: the longer one goes whole
    scrubber.Add("User ID=ponto;Senha=Oculta-\xC3\xA7\xC3\xA3");  // a decoded "-x" value, UTF-8
    scrubber.Add("");
    const struct {
        std::string text, scrubbed;
    } cases[] = {
        // A provider quoting the connection string it was given.
        {"Invalid connection string attribute [Provider=SQLOLEDB.1;Initial Catalog=ponto;Data Source=srv;"
         "User ID=sa;Password=Segredo-Claro-123]",
         "Invalid connection string attribute [Provider=SQLOLEDB.1;Initial Catalog=ponto;Data Source=srv;"
         "User ID=sa;Password=***"},
        // Any case, spaces around '=', up to the next ';'.
        {"pwd=abc;x=1", "pwd=***;x=1"},
        {"PWD = abc ; Password=def;PASSWORD=ghi", "PWD = ***; Password=***;PASSWORD=***"},
        {"PassWord=a;pWd=b", "PassWord=***;pWd=***"},
        // Quoted values run to their closing quote, a doubled quote standing for one; a value
        // whose quote never closes runs to the end.
        {"Password='a;b''c';Data Source=x", "Password=***;Data Source=x"},
        {"Pwd=\"q;\"\"w\" (erro 18456)", "Pwd=*** (erro 18456)"},
        {"Pwd='sem fim; Data Source=x", "Pwd=***"},
        // The secrets wherever they stand, without an attribute.
        {"Falha de logon: a senha Segredo-Claro-123 foi recusada", "Falha de logon: a senha *** foi recusada"},
        {"Claro e Segredo-Claro-1234", "*** e ***4"},
        {"[User ID=ponto;Senha=Oculta-\xC3\xA7\xC3\xA3;Data Source=srv]", "[***;Data Source=srv]"},
        // Texts that hold no secret stay as they are.
        {"Passwords are case sensitive; pwd is not set", "Passwords are case sensitive; pwd is not set"},
        {"Password=", "Password="},
        {"Oculta-\xC3\xA7", "Oculta-\xC3\xA7"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scrubber.Scrub(c.text), c.scrubbed);
    }
}

TEST(AddSecrets, TakesTheScrambledValuesAndThePasswordsOfTheSettingsInForce) {
    DatabaseSettings settings;
    settings.Server = "srv-x";
    settings.ServerScrambled = true;
    settings.ConnectionExtras = "User ID=sa;Pwd='abc''d'";
    const ConnectionString connection{"Provider=SQLOLEDB.1;Data Source=srv-x;User ID=sa;Pwd='abc''d'", {}};
    struct Connection final : DatabaseConnection {
        DatabaseStatus Open(const ConnectionString&) override { return Succeeded(); }
        DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenTables() override { return DatabaseFailure{""}; }
        DatabaseResult<std::unique_ptr<DatabaseRecordset>> OpenQuery(const std::string&) override {
            return DatabaseFailure{""};
        }
        DatabaseStatus Execute(const std::string&) override { return Succeeded(); }
        DatabaseStatus Close() override { return Succeeded(); }
        // As a provider whose texts are in another encoding than the settings: upper case.
        std::string ProviderText(std::string_view text) const override {
            std::string upper(text);
            for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            return upper;
        }
    } provider;
    SecretScrubber scrubber;
    AddSecrets(scrubber, settings, connection, provider);
    // The secrets are compared in the provider's encoding, quotes and all or without them;
    // the clear extras are no secret as a whole, only their password.
    EXPECT_EQ(scrubber.Scrub("SRV-X | 'ABC''D' | ABC'D | srv-x | User ID=sa"), "*** | *** | *** | srv-x | User ID=sa");
}

}  // namespace
}  // namespace lux
