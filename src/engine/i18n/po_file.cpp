/*
 * Reads gettext PO text line by line into a header and a list of entries. parsePo keeps one entry
 * under construction and a `field` saying which string the last keyword opened, so a line starting
 * with a quote is appended to that string. An entry is stored only when something after it ends
 * it: a comment, the next msgctxt or msgid, or the end of the text. Parsing stops at the first bad
 * line, and `out` then still holds the entries stored before it. headerField searches the header
 * text gathered this way.
 */
#include "engine/i18n/po_file.hpp"

#include <cctype>

namespace engine::i18n {

namespace {

// The result is a view into the caller's characters and lives no longer than they do. The casts
// are needed because isspace is undefined for negative values, which a UTF-8 byte in a signed char
// can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

/// Decodes one quoted string ("..." with C escapes) and appends it to `out`.
bool appendQuoted(std::string_view s, std::string& out, std::string& problem) {
    s = trim(s);
    // The size test comes first because a lone quote is both front and back of its string and
    // would pass the other two.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        problem = "expected a string in double quotes";
        return false;
    }
    s = s.substr(1, s.size() - 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            problem = "a double quote inside a string must be written \\\"";
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // An escaped closing quote ends up here: "abc\" loses its outer quotes and leaves abc\,
        // whose backslash has nothing after it.
        if (++i == s.size()) {
            problem = "a string ends in a lone backslash";
            return false;
        }
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            default: problem = std::string("unknown escape \\") + s[i]; return false;
        }
    }
    return true;
}

enum class Field { None, Context, Id, IdPlural, String };

}  // namespace

std::string PoFile::headerField(std::string_view name) const {
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t colon = line.find(':');
        // Splits at the first colon, so a value may contain more of them. The name must match
        // exactly, case included, and the first matching line wins.
        if (colon != std::string_view::npos && trim(line.substr(0, colon)) == name)
            return std::string(trim(line.substr(colon + 1)));
    }
    return {};
}

bool parsePo(std::string_view text, PoFile& out, std::string& problem) {
    out = {};
    PoEntry entry;
    bool started = false;  // the entry has a msgid
    bool fuzzyNext = false;
    Field field = Field::None;
    std::size_t stringIndex = 0;
    int lineNo = 0;

    // Stores the entry if it got a msgid, then resets for the next one. An empty msgid without a
    // context is the header, which goes to `out.header` and not into the entries; with a context
    // it is an ordinary entry.
    auto finish = [&] {
        if (started) {
            if (entry.id.empty() && entry.context.empty()) {
                if (!entry.strings.empty()) out.header = entry.strings[0];
            } else {
                out.entries.push_back(std::move(entry));
            }
        }
        entry = {};
        started = false;
        field = Field::None;
    };
    auto fail = [&](const std::string& what) {
        problem = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };

    while (!text.empty()) {
        ++lineNo;
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank lines do not end an entry: `field` is kept, so a quoted line after one still
        // continues the same string.
        if (line.empty()) continue;
        if (line.front() == '#') {
            // A comment ends the entry before it; "#," carries flags, "#~" an obsolete entry.
            if (field == Field::String) finish();
            // The flag stands before the entry it describes, so it is remembered here until the
            // next msgid takes it and clears it.
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) fuzzyNext = true;
            continue;
        }
        std::string* target = nullptr;
        std::string_view value = line;
        if (line.front() == '"') {
            switch (field) {
                case Field::Context: target = &entry.context; break;
                case Field::Id: target = &entry.id; break;
                case Field::IdPlural: target = &entry.idPlural; break;
                // Looked up again for each line, since adding a form can reallocate `strings` and
                // leave an older pointer dangling.
                case Field::String: target = &entry.strings[stringIndex]; break;
                case Field::None: return fail("a string continues no keyword");
            }
        } else {
            const std::size_t space = line.find_first_of(" \t");
            if (space == std::string_view::npos) return fail("expected a keyword and a string");
            const std::string_view keyword = line.substr(0, space);
            value = line.substr(space);
            // A msgid right after a msgctxt belongs to the same entry, so it must not finish it
            // and lose the context.
            if (keyword == "msgctxt" || (keyword == "msgid" && field != Field::Context)) {
                if (started && entry.strings.empty()) return fail("the entry before has no msgstr");
                finish();
            }
            if (keyword == "msgctxt") {
                field = Field::Context;
                target = &entry.context;
            } else if (keyword == "msgid") {
                field = Field::Id;
                target = &entry.id;
                started = true;
                entry.line = lineNo;
                entry.fuzzy = fuzzyNext;
                fuzzyNext = false;
            } else if (keyword == "msgid_plural") {
                if (field != Field::Id) return fail("msgid_plural must follow a msgid");
                field = Field::IdPlural;
                target = &entry.idPlural;
            } else if (keyword.starts_with("msgstr")) {
                if (field != Field::Id && field != Field::IdPlural && field != Field::String)
                    return fail("msgstr must follow a msgid");
                std::size_t index = 0;
                const std::string_view suffix = keyword.substr(6);
                if (!suffix.empty()) {
                    if (suffix.size() < 3 || suffix.front() != '[' || suffix.back() != ']')
                        return fail("expected msgstr or msgstr[N]");
                    index = 0;
                    // The limit is tested before each digit is added, so the index cannot overflow
                    // however many digits follow. For msgstr[12] it goes 0, 1, 12.
                    for (char c : suffix.substr(1, suffix.size() - 2)) {
                        if (!std::isdigit(static_cast<unsigned char>(c)) || index > 100)
                            return fail("expected msgstr or msgstr[N]");
                        index = index * 10 + static_cast<std::size_t>(c - '0');
                    }
                }
                // The index must equal the number of forms already read, which refuses gaps and
                // repeats alike: after msgstr[0] only msgstr[1] passes, and a second plain msgstr,
                // index 0 against size 1, fails.
                if (index != entry.strings.size()) return fail("msgstr forms must come in order from 0");
                if (entry.idPlural.empty() != suffix.empty())
                    return fail(entry.idPlural.empty() ? "msgstr[N] needs a msgid_plural"
                                                       : "a plural entry takes msgstr[N]");
                entry.strings.emplace_back();
                field = Field::String;
                stringIndex = index;
                target = &entry.strings[index];
            } else {
                return fail("unknown keyword " + std::string(keyword));
            }
        }
        std::string what;
        if (!appendQuoted(value, *target, what)) return fail(what);
    }
    // No later keyword or comment closes the last entry, so the check and the finish are repeated
    // here.
    if (started && entry.strings.empty()) return fail("the last entry has no msgstr");
    finish();
    return true;
}

}  // namespace engine::i18n
