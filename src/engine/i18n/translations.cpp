/*
 * Switches the spoken language by loading a PO file or text into the catalogue. `use` settles
 * English and unknown codes itself and passes the file's text to `useText`; failures in either
 * clear the catalogue and go back to English.
 */
#include "engine/i18n/translations.hpp"
#include "engine/base/data_file.hpp"
#include "engine/base/log.hpp"
#include "engine/i18n/languages.hpp"
#include "engine/objects/engine.hpp"

namespace engine::i18n {

void Translations::speak(std::string code) {
    // Compared before `code` is moved from; falling back to English while already in English
    // leaves the number alone.
    if (code != language_) ++generation_;
    language_ = std::move(code);
}

bool Translations::use(std::string_view code, Log& log) {
    if (code == "en" || code.empty()) {
        catalogue_.clear();
        speak("en");
        // An empty code also gives English, but returns false because it names no language.
        return code == "en";
    }
    if (findLanguage(code) == nullptr) {
        log.warning("TEXT: no language " + std::string(code) + "; English it is");
        catalogue_.clear();
        speak("en");
        return false;
    }
    const std::string file = folder_ + "/" + std::string(code) + ".po";
    std::string text;
    std::string problem;
    if (!readTextFile(file, text, &problem)) {
        log.warning("TEXT: cannot read " + file + " (" + problem + "); English it is");
        catalogue_.clear();
        speak("en");
        return false;
    }
    return useText(code, text, log);
}

bool Translations::useText(std::string_view code, std::string_view poText, Log& log) {
    PoFile po;
    std::string problem;
    if (!parsePo(poText, po, problem) || !catalogue_.load(po, problem)) {
        log.warning("TEXT: the " + std::string(code) + " translations are unreadable (" + problem + "); English it is");
        catalogue_.clear();
        speak("en");
        return false;
    }
    // Moving from en to de raises the generation by two, reloading de by one, so compare it for
    // inequality only.
    speak(std::string(code));
    // A switch to the same language with new texts must still redraw.
    ++generation_;
    return true;
}

Translations& translations(Engine& engine) { return engine.classState<Translations>(); }

}  // namespace engine::i18n
