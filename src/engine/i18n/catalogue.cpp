/*
 * Stores a PO file's finished translations under a joined context and id, and looks them up with
 * the same key. load() fills the map and the plural rule together, because plural() uses the
 * rule's result as an index into the stored forms. A lookup that finds nothing hands back the
 * caller's own strings. format() is separate and fills named places in whatever text results.
 */
#include "engine/i18n/catalogue.hpp"

namespace engine::i18n {

std::string Catalogue::key(std::string_view context, std::string_view id) {
    // gettext's own joint: the context, an EOT byte, the id.
    std::string k;
    k.reserve(context.size() + 1 + id.size());
    // Without a context the key is the bare id, so it cannot meet the same id stored under a
    // context.
    if (!context.empty()) {
        k += context;
        k += '\x04';
    }
    k += id;
    return k;
}

bool Catalogue::load(const PoFile& po, std::string& problem) {
    // Cleared first, so a failed load leaves no entries and the default rule, not the previous
    // language.
    clear();
    PluralRule rule;
    if (const std::string forms = po.headerField("Plural-Forms"); !forms.empty() && !rule.parse(forms, problem)) {
        problem = "Plural-Forms: " + problem;
        return false;
    }
    for (const PoEntry& e : po.entries) {
        if (e.fuzzy || e.strings.empty()) continue;
        bool complete = true;
        // One empty form drops the whole entry, so a plural is never partly translated.
        for (const std::string& s : e.strings) complete = complete && !s.empty();
        if (!complete) continue;
        // A plural entry must give every form its language has.
        if (!e.idPlural.empty() && static_cast<int>(e.strings.size()) < rule.count()) continue;
        // When a key comes twice, the later entry replaces the earlier one.
        entries_[key(e.context, e.id)] = e.strings;
    }
    rule_ = rule;
    return true;
}

void Catalogue::clear() {
    entries_.clear();
    rule_ = PluralRule();
}

const std::vector<std::string>* Catalogue::find(std::string_view context, std::string_view id) const {
    if (entries_.empty()) return nullptr;
    auto it = entries_.find(key(context, id));
    // The pointer leads into the map and is good only until the next load() or clear().
    return it == entries_.end() ? nullptr : &it->second;
}

const std::string& Catalogue::text(const std::string& id, std::string_view context) const {
    const std::vector<std::string>* found = find(context, id);
    // front() needs no check, as load() skips entries without strings.
    return found != nullptr ? found->front() : id;
}

const std::string& Catalogue::plural(const std::string& id, const std::string& idPlural, std::uint64_t n,
                                     std::string_view context) const {
    if (const std::vector<std::string>* found = find(context, id)) {
        const auto form = static_cast<std::size_t>(rule_.formFor(n));
        // An entry stored without a plural may hold a single string; form 1 then falls through to
        // English.
        if (form < found->size()) return (*found)[form];
    }
    return n == 1 ? id : idPlural;
}

bool Catalogue::has(std::string_view id, std::string_view context) const { return find(context, id) != nullptr; }

std::string format(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find('{', i);
        // A '{' with no '}' after it ends the loop, and the rest is copied as it stands.
        if (open == std::string_view::npos) break;
        const std::size_t close = pattern.find('}', open + 1);
        if (close == std::string_view::npos) break;
        out.append(pattern.substr(i, open - i));
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const std::pair<std::string_view, std::string>* value = nullptr;
        // When a name is given twice, the last value wins.
        for (const auto& v : values)
            if (v.first == name) value = &v;
        if (value != nullptr) out += value->second;
        else out.append(pattern.substr(open, close - open + 1));
        // Goes on after the '}', so braces inside an inserted value are not expanded. For "Save
        // {n}" with n = 3, open is 5, close is 7, and the last append gets an empty tail.
        i = close + 1;
    }
    out.append(pattern.substr(i));
    return out;
}

}  // namespace engine::i18n
