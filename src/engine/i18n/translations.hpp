// The run's language: the catalogue of the language the game speaks now, read
// from its PO file (po/<code>.po beside the scenes), and a generation number that
// changes with every switch so that texts on screen follow without a restart.
//
//     label.setText(i18n::tr(engine, "Colors"));
//     hint.setText(i18n::format(i18n::trn(engine, "{n} bag", "{n} bags", count), {{"n", std::to_string(count)}}));
//
// Log lines, stored values and identifiers are never passed through it.
#pragma once

#include "engine/i18n/catalogue.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace engine::i18n {

class Translations {
public:
    /// The folder of the PO files.
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    [[nodiscard]] const std::string& folder() const { return folder_; }

    /// Speaks `code` from now on ("en", the source, needs no file). A language we do
    /// not ship, or whose file is missing or unreadable, leaves English, with one
    /// TEXT: line in `log`. Returns whether `code` is now spoken.
    bool use(std::string_view code, Log& log);
    /// Speaks the PO text given (tests, and a build that carries its catalogues in code).
    bool useText(std::string_view code, std::string_view poText, Log& log);

    [[nodiscard]] const std::string& language() const { return language_; }
    /// Changes whenever the language does.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }
    [[nodiscard]] const Catalogue& catalogue() const { return catalogue_; }

    [[nodiscard]] std::string tr(const std::string& id, std::string_view context = {}) const {
        return catalogue_.text(id, context);
    }
    [[nodiscard]] std::string trn(const std::string& id, const std::string& idPlural, std::uint64_t n,
                                  std::string_view context = {}) const {
        return catalogue_.plural(id, idPlural, n, context);
    }

private:
    void speak(std::string code);

    std::string folder_;
    std::string language_ = "en";
    std::uint64_t generation_ = 0;
    Catalogue catalogue_;
};

/// The engine's translations (English until the game picks a language).
Translations& translations(Engine& engine);

// The marked lookups: tools/i18n.py collects the English of every call of these
// into the catalogue template, so pass the English as a literal.

/// `english` in the player's language.
inline std::string tr(Engine& engine, const std::string& english) { return translations(engine).tr(english); }
/// `english` in the player's language, where `context` tells two meanings of it apart.
inline std::string trc(Engine& engine, std::string_view context, const std::string& english) {
    return translations(engine).tr(english, context);
}
/// The form for `n` of a text that shows a number: `one` and `many` are English's two.
inline std::string trn(Engine& engine, const std::string& one, const std::string& many, std::uint64_t n) {
    return translations(engine).trn(one, many, n);
}
/// Marks an English text that is translated where it is shown, not where it is
/// written (a table's labels): it gives back the English.
constexpr const char* N_(const char* english) { return english; }

}  // namespace engine::i18n
