// The clear texts of the host's "-x" values and the connection string built from them carry
// the database's password: luxsetup keeps them only until the database is open, and then
// overwrites them before their memory is given back.
//
// A text from outside (a provider's description of a failure, which some providers make by
// quoting the connection string they were given) may carry them too. Every such text goes
// through a SecretScrubber before it reaches the journal or a message box: the secrets the
// run knows, and the value of every Password= and Pwd= attribute, become "***".
#pragma once

#include "database_connection.h"
#include "database_settings.h"
#include "operator_messages.h"
#include "run_events.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lux {

// Overwrites every byte the text holds (its whole capacity) with zeros and empties it. The
// writes go through a volatile pointer, so the compiler cannot drop them as dead stores.
void WipeSecret(std::string& text);

void WipeSecrets(DatabaseSettings& settings);
void WipeSecrets(ConnectionString& connectionString);

inline constexpr std::string_view kScrubbedSecret = "***";

// The values of the Password= and Pwd= attributes (any case) of a connection string's text:
// a value in quotes ('...' or "...", a doubled quote standing for one) up to its closing
// quote, any other up to the next ';'. Each one's place in `text`, quotes included.
struct AttributeValue {
    std::size_t at;
    std::size_t length;
};
std::vector<AttributeValue> PasswordAttributeValues(std::string_view text);

// Replaces secrets in texts from outside. It keeps no secret itself: for each one only its
// length and a hash of its bytes, which a window of the text is compared with.
class SecretScrubber {
public:
    // Adds a secret in the encoding of the texts it will scrub (UTF-8); an empty one is
    // ignored. The caller wipes its own copy.
    void Add(std::string_view secret);
    // `text` with every secret added and every Password=/Pwd= attribute value as "***".
    std::string Scrub(std::string_view text) const;

private:
    struct Print {
        std::size_t length;
        std::uint64_t hash;
    };
    std::vector<Print> prints_;  // longest first
};

// Adds the secrets of the settings in force and of their connection string: each value
// read from a "-x" line, whole, and each Password=/Pwd= value of the settings text. They are
// turned into the encoding of the provider's texts by `connection` (the settings are in the
// Windows code page); every copy made on the way is wiped.
void AddSecrets(SecretScrubber& scrubber, const DatabaseSettings& settings,
                const ConnectionString& connectionString, const DatabaseConnection& connection);

// The run's events, their details scrubbed.
class ScrubbedEvents final : public RunEvents {
public:
    ScrubbedEvents(RunEvents& events, const SecretScrubber& scrubber) : events_(events), scrubber_(scrubber) {}
    void Record(RunEvent event, std::string_view detail) override { events_.Record(event, scrubber_.Scrub(detail)); }
    void ServeClock(std::uint8_t number) override { events_.ServeClock(number); }

private:
    RunEvents& events_;
    const SecretScrubber& scrubber_;
};

// The operator's messages, scrubbed before they are reported and shown.
class ScrubbedMessages final : public OperatorMessages {
public:
    ScrubbedMessages(OperatorMessages& messages, const SecretScrubber& scrubber)
        : messages_(messages), scrubber_(scrubber) {}
    void ShowError(std::string_view text) override { messages_.ShowError(scrubber_.Scrub(text)); }
    void ShowWarning(std::string_view text) override { messages_.ShowWarning(scrubber_.Scrub(text)); }
    bool Ask(std::string_view question) override { return messages_.Ask(scrubber_.Scrub(question)); }

private:
    OperatorMessages& messages_;
    const SecretScrubber& scrubber_;
};

}  // namespace lux
