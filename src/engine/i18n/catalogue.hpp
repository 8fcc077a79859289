// The texts a player reads, in one language: a PO file's translations keyed by
// the English text (and a context where the same English means two things).
// Whatever the catalogue lacks stays English, so a half-done translation shows
// English for the rest rather than an empty box.
#pragma once

#include "engine/i18n/plural_rule.hpp"
#include "engine/i18n/po_file.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::i18n {

class Catalogue {
public:
    /// Takes the translations of `po`: fuzzy entries and empty translations are
    /// left out (they show English). False, with `problem` saying why, when the
    /// header's Plural-Forms cannot be read; the catalogue is then left empty.
    bool load(const PoFile& po, std::string& problem);
    void clear();

    /// The translation of `id` in `context` ("" for none), or `id` itself.
    /// @warning The result may be `id`: keep `id` alive while it is used.
    [[nodiscard]] const std::string& text(const std::string& id, std::string_view context = {}) const;
    /// The form of `id` / `idPlural` that `n` takes: the translation's form by the
    /// language's rule, or English's (`id` for exactly one) when there is none.
    [[nodiscard]] const std::string& plural(const std::string& id, const std::string& idPlural, std::uint64_t n,
                                            std::string_view context = {}) const;
    [[nodiscard]] bool has(std::string_view id, std::string_view context = {}) const;
    [[nodiscard]] const PluralRule& rule() const { return rule_; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    static std::string key(std::string_view context, std::string_view id);
    const std::vector<std::string>* find(std::string_view context, std::string_view id) const;

    std::unordered_map<std::string, std::vector<std::string>> entries_;
    PluralRule rule_;
};

/// `pattern` with each "{name}" replaced by its value; names not given stay as
/// written, so a translation's slip shows rather than vanishes.
std::string format(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace engine::i18n
