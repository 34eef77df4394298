/*
 * Keeps the database's secrets out of memory and out of outside texts. WipeSecret zeroes a
 * string's whole buffer. PasswordAttributeValues finds the Password=/Pwd= values of a
 * connection-string text. SecretScrubber holds only lengths and hashes of the known secrets, which
 * AddSecrets feeds in after converting each to the provider's encoding. Scrub replaces those
 * secrets first and the attribute values second, so both the known and the unknown passwords come
 * out as "***".
 */
#include "secret_text.h"

#include <algorithm>

namespace lux {

void WipeSecret(std::string& text) {
    text.resize(text.capacity());  // in place: the bytes past the old end count too
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
    // Runs after the zeroing, so the emptied string keeps the zeroed buffer rather than handing it
    // back with the secret in it.
    text.clear();
}

void WipeSecrets(DatabaseSettings& settings) {
    for (std::string* text : {&settings.DatabaseNames, &settings.Server, &settings.ConnectionExtras,
                              &settings.DeadConnection, &settings.DateFormat}) {
        WipeSecret(*text);
    }
}

void WipeSecrets(ConnectionString& connectionString) { WipeSecret(connectionString.settingsText); }

namespace {

char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must already be lower-case, because only the text's letters are lowered; callers keep
// `at` below the text's size so the subtraction cannot wrap.
bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (LowerAsciiChar(text[at + i]) != word[i]) return false;
    }
    return true;
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at;
}

// The end of the value that starts at `at`: past its closing quote, or at the next ';'.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
    if (at < text.size() && (text[at] == '\'' || text[at] == '"')) {
        const char quote = text[at];
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] != quote) continue;
            if (i + 1 < text.size() && text[i + 1] == quote) {
                ++i;  // a doubled quote stands for one
                continue;
            }
            return i + 1;
        }
        return text.size();  // never closed: the rest is the value
    }
    const std::size_t semicolon = text.find(';', at);
    return semicolon == std::string_view::npos ? text.size() : semicolon;
}

std::uint64_t Hash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::vector<AttributeValue> PasswordAttributeValues(std::string_view text) {
    std::vector<AttributeValue> values;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t name = 0;
        // "password" is tried before "pwd", and a match may sit inside a longer name, so
        // "NewPassword=x" also yields x.
        if (StartsWithIgnoringCase(text, at, "password")) name = 8;
        else if (StartsWithIgnoringCase(text, at, "pwd")) name = 3;
        if (name == 0) {
            ++at;
            continue;
        }
        std::size_t equals = SkipSpaces(text, at + name);
        // A name not followed by '=' (spaces allowed between) is not an attribute; the scan
        // resumes after the name.
        if (equals >= text.size() || text[equals] != '=') {
            at += name;
            continue;
        }
        // For "Pwd = 'a''b';x" the value starts at 6 and ValueEnd returns 12, giving {6, 6}, the
        // quoted "'a''b'" whole.
        const std::size_t start = SkipSpaces(text, equals + 1);
        const std::size_t end = ValueEnd(text, start);
        if (end > start) values.push_back({start, end - start});
        // An empty value ("pwd=;") leaves end equal to start, so start + 1 keeps the scan moving.
        at = std::max(end, start + 1);
    }
    return values;
}

void SecretScrubber::Add(std::string_view secret) {
    if (secret.empty()) return;
    const Print print{secret.size(), Hash(secret)};
    // Inserting before the first shorter print keeps prints_ longest first; prints of equal length
    // keep the order they were added in, and duplicates are kept.
    const auto place = std::find_if(prints_.begin(), prints_.end(), [&](const Print& p) { return p.length < print.length; });
    prints_.insert(place, print);
}

std::string SecretScrubber::Scrub(std::string_view text) const {
    // The secrets first, longest first, so one that holds another goes whole.
    std::string scrubbed;
    scrubbed.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto found = std::find_if(prints_.begin(), prints_.end(), [&](const Print& p) {
            // Hashes the window of the text that has this secret's length at the current place;
            // the first print, which is the longest, that matches wins.
            return p.length <= text.size() - at && Hash(text.substr(at, p.length)) == p.hash;
        });
        if (found != prints_.end()) {
            scrubbed += kScrubbedSecret;
            at += found->length;
        } else {
            scrubbed += text[at++];
        }
    }
    // Then every password attribute's value, whatever it is.
    std::string out;
    std::size_t from = 0;
    // The attributes are searched in the text already scrubbed, so "Pwd=abc;" with the secret
    // "abc" becomes "Pwd=***;" and then stays the same.
    for (const AttributeValue& value : PasswordAttributeValues(scrubbed)) {
        out.append(scrubbed, from, value.at - from);
        out += kScrubbedSecret;
        from = value.at + value.length;
    }
    out.append(scrubbed, from, std::string::npos);
    return out;
}

void AddSecrets(SecretScrubber& scrubber, const DatabaseSettings& settings,
                const ConnectionString& connectionString, const DatabaseConnection& connection) {
    const auto add = [&](std::string_view codePageText) {
        std::string text = connection.ProviderText(codePageText);
        scrubber.Add(text);
        WipeSecret(text);
    };
    // Only the values read scrambled from "-x" lines are secrets; a plain Server or extras value
    // is left readable.
    if (settings.ServerScrambled) add(settings.Server);
    if (settings.ConnectionExtrasScrambled) add(settings.ConnectionExtras);
    const std::string_view settingsText = connectionString.settingsText;
    for (const AttributeValue& value : PasswordAttributeValues(settingsText)) {
        std::string_view password = settingsText.substr(value.at, value.length);
        add(password);
        // Its inner text as well, a doubled quote made one: a provider may quote the
        // password as it took it.
        if (password.size() >= 2 && (password.front() == '\'' || password.front() == '"') &&
            password.back() == password.front()) {
            const char quote = password.front();
            // For "'a''b'" the loop takes a, then the first of the doubled quotes while skipping
            // the second, then b, giving "a'b".
            std::string inner;
            for (std::size_t i = 1; i + 1 < password.size(); ++i) {
                inner += password[i];
                if (password[i] == quote && password[i + 1] == quote) ++i;
            }
            add(inner);
            WipeSecret(inner);
        }
    }
}

}  // namespace lux
