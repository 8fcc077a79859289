// The gettext PO format as translators' tools write it (msgfmt, poedit, Weblate):
// entries of an optional msgctxt, a msgid, an optional msgid_plural and one
// msgstr (or msgstr[N] per plural form), with comments, flags ("#, fuzzy") and
// obsolete entries ("#~") that a catalogue leaves out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::i18n {

struct PoEntry {
    std::string context;
    std::string id;
    std::string idPlural;              ///< empty: not a plural entry
    std::vector<std::string> strings;  ///< msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;
    int line = 0;  ///< where its msgid stands, for messages
};

struct PoFile {
    /// The header entry's text (the msgstr of msgid ""): "Language: de\n..."
    std::string header;
    std::vector<PoEntry> entries;

    /// A header field's value ("Plural-Forms"), empty when absent.
    [[nodiscard]] std::string headerField(std::string_view name) const;
};

/// Parses PO `text`. False, with `problem` naming the line and what is wrong,
/// on a line no PO file has or a string left open.
bool parsePo(std::string_view text, PoFile& out, std::string& problem);

}  // namespace engine::i18n
