// The catalogue as translators' files fill it: lookups by English text and
// context, English wherever a translation is missing, fuzzy or incomplete, and
// each language's plural forms by its own Plural-Forms rule.
#include "engine/i18n/catalogue.hpp"
#include "engine/base/log.hpp"
#include "engine/i18n/languages.hpp"
#include "engine/i18n/translations.hpp"

#include <gtest/gtest.h>

using namespace engine::i18n;

namespace {

// One entry of each kind the lookup must tell apart: with and without context, fuzzy,
// untranslated, split over lines, and obsolete. "{n} bag" has one form where the header promises
// two, so it counts as incomplete.
const char* kGerman = R"(# German translations.
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#: tools/scenegen/home_scene.py:202
msgid "PLAY"
msgstr "SPIELEN"

msgctxt "a match kind"
msgid "Chase"
msgstr "Fangen"

msgid "Chase"
msgstr "Jagd"

#, fuzzy
msgid "Shop"
msgstr "Geschäft"

msgid "Settings"
msgstr ""

msgid "A very long text "
"across lines, with \"quotes\"\n"
msgstr "Ein sehr langer Text "
"über Zeilen, mit \"Anführungszeichen\"\n"

msgid "Won by {n} point!"
msgid_plural "Won by {n} points!"
msgstr[0] "Mit {n} Punkt gewonnen!"
msgstr[1] "Mit {n} Punkten gewonnen!"

msgid "{n} bag"
msgid_plural "{n} bags"
msgstr[0] "{n} Beutel"

#~ msgid "Old"
#~ msgstr "Alt"
)";

// Parsing and loading are separate steps that can each fail with a problem text. EXPECT is used
// because ASSERT returns without a value, which a function returning a Catalogue does not allow.
Catalogue load(const char* text) {
    PoFile po;
    std::string problem;
    EXPECT_TRUE(parsePo(text, po, problem)) << problem;
    Catalogue c;
    EXPECT_TRUE(c.load(po, problem)) << problem;
    return c;
}

}  // namespace

// A lookup that finds nothing usable gives back the English id itself, so callers have no error to
// handle. The context is part of the key: an unknown one does not fall back to the entry without
// context.
TEST(Catalogue, LooksUpTranslationsAndFallsBackToEnglish) {
    const Catalogue c = load(kGerman);
    const struct {
        std::string id;
        std::string context;
        std::string expected;
    } cases[] = {
        {"PLAY", "", "SPIELEN"},
        {"Chase", "a match kind", "Fangen"},
        {"Chase", "", "Jagd"},
        {"Chase", "another context", "Chase"},  // a context nobody wrote
        {"Shop", "", "Shop"},                   // fuzzy: not trusted yet
        {"Settings", "", "Settings"},           // untranslated
        {"Play", "", "Play"},                   // missing, and case matters
        {"Old", "", "Old"},                     // obsolete
        {"A very long text across lines, with \"quotes\"\n", "",
         "Ein sehr langer Text über Zeilen, mit \"Anführungszeichen\"\n"},
    };
    for (const auto& c2 : cases) EXPECT_EQ(c.text(c2.id, c2.context), c2.expected) << c2.id << " / " << c2.context;
    EXPECT_EQ(c.size(), 5u);  // PLAY, both Chases, the long text, one complete plural
}

// Each case builds a small file from its rule and strings, then asks for chosen counts. The rule's
// result for n is the index of the msgstr to use.
TEST(Catalogue, PluralFormsFollowEachLanguagesRule) {
    const std::string id = "Won by {n} point!", plural = "Won by {n} points!";
    const struct {
        const char* language;
        const char* forms;
        std::vector<std::string> strings;
        std::vector<std::pair<std::uint64_t, std::string>> expected;
    } cases[] = {
        {"de",
         "nplurals=2; plural=(n != 1);",
         {"Mit {n} Punkt gewonnen!", "Mit {n} Punkten gewonnen!"},
         {{0, "Mit {n} Punkten gewonnen!"}, {1, "Mit {n} Punkt gewonnen!"}, {2, "Mit {n} Punkten gewonnen!"}}},
        {"pt_BR",
         "nplurals=2; plural=(n > 1);",
         {"Vitória por {n} ponto!", "Vitória por {n} pontos!"},
         {{0, "Vitória por {n} ponto!"}, {1, "Vitória por {n} ponto!"}, {2, "Vitória por {n} pontos!"}}},
        {"ja", "nplurals=1; plural=0;", {"{n}点差で勝利！"}, {{1, "{n}点差で勝利！"}, {7, "{n}点差で勝利！"}}},
        {"zh_CN", "nplurals=1; plural=0;", {"领先{n}分获胜！"}, {{1, "领先{n}分获胜！"}, {20, "领先{n}分获胜！"}}},
        // Polish's three forms, to hold the expression's precedence and ?: nesting.
        {"pl",
         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {"one", "few", "many"},
         {{1, "one"}, {2, "few"}, {4, "few"}, {5, "many"}, {12, "many"}, {22, "few"}, {25, "many"}, {0, "many"}}},
    };
    // In the Polish rule 12 ends in 2, but 12 % 100 is neither below 10 nor at least 20, so it
    // takes form 2, "many". For 22 the second test holds and form 1, "few", is taken.
    for (const auto& c : cases) {
        // The doubled backslash puts a literal \n escape inside the quoted header, as a real file
        // has it, while the single ones end the lines of the file.
        std::string po = std::string("msgid \"\"\nmsgstr \"Plural-Forms: ") + c.forms + "\\n\"\n\nmsgid \"" + id +
                         "\"\nmsgid_plural \"" + plural + "\"\n";
        for (std::size_t i = 0; i < c.strings.size(); ++i)
            po += "msgstr[" + std::to_string(i) + "] \"" + c.strings[i] + "\"\n";
        const Catalogue cat = load(po.c_str());
        // plural() only picks the form: {n} is still in the text it returns, to be filled in
        // afterwards.
        for (const auto& [n, expected] : c.expected) EXPECT_EQ(cat.plural(id, plural, n), expected) << c.language << n;
    }
    // English (no catalogue): the singular for exactly one.
    const Catalogue english;
    // Without a loaded file the two English texts passed in are the forms, so 0 takes the plural
    // like 3 does.
    EXPECT_EQ(english.plural(id, plural, 1), id);
    EXPECT_EQ(english.plural(id, plural, 0), plural);
    EXPECT_EQ(english.plural(id, plural, 3), plural);
    // A plural entry short of its language's forms is left out, as fuzzy ones are.
    EXPECT_EQ(load(kGerman).plural("{n} bag", "{n} bags", 1), "{n} bag");
}

TEST(Catalogue, RefusesBrokenFilesWithTheLine) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "line 2"},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", "line 2"},
        {"msgid \"a\"\nmsgstr[0] \"b\"\n", "needs a msgid_plural"},
        {"msgid \"a\"\nmsgstr \"\\q\"\n", "unknown escape"},
        {"\"loose\"\n", "line 1"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n", "unknown keyword"},
        {"msgid \"a\"\n", "no msgstr"},
    };
    for (const auto& c : cases) {
        PoFile po;
        std::string problem;
        EXPECT_FALSE(parsePo(c.text, po, problem)) << c.text;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    // In turn: no plural expression, zero forms, a broken expression, and parentheses nested far
    // deeper than a real rule needs.
    for (const char* forms : {"nplurals=2;", "nplurals=0; plural=0;", "nplurals=2; plural=(n != ;",
                              "nplurals=2; plural=((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
                              "((((n))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))));"}) {
        // A new rule starts out with two forms. The text with nplurals=0 would show 0 here if a
        // refused parse had already stored its count.
        PluralRule rule;
        std::string problem;
        EXPECT_FALSE(rule.parse(forms, problem)) << forms;
        EXPECT_EQ(rule.count(), 2) << "a refused rule leaves the one before";
    }
}

// Placeholders are matched by name, not position. A name without a value and a brace that is never
// closed stay in the text as they are.
TEST(Catalogue, FormatFillsNamedPlaceholders) {
    EXPECT_EQ(format("Score: {bags}/{goal}", {{"bags", "2"}, {"goal", "5"}}), "Score: 2/5");
    EXPECT_EQ(format("{goal} — {bags}", {{"bags", "2"}, {"goal", "5"}}), "5 — 2");  // order is the translation's
    EXPECT_EQ(format("{name} {unknown} {", {{"name", "Zoë"}}), "Zoë {unknown} {");
}

// A stored choice wins if it is shipped; otherwise the system's list is walked in order and the
// first language we have is taken. The region need not match, so pt with PT gives pt_BR, and
// letter case is ignored. English is the last resort.
TEST(Languages, SystemLocalesPickTheNearestShippedLanguage) {
    const struct {
        std::vector<Locale> preferred;
        std::string stored;
        std::string expected;
    } cases[] = {
        {{{"de", "AT"}}, "", "de"},
        {{{"pt", "BR"}}, "", "pt_BR"},
        {{{"pt", "PT"}}, "", "pt_BR"},
        {{{"zh", "CN"}}, "", "zh_CN"},
        {{{"zh", "TW"}}, "", "zh_CN"},
        {{{"JA", ""}}, "", "ja"},
        {{{"fr", "FR"}, {"es", "MX"}}, "", "es"},  // the first one we have
        {{{"fr", "FR"}}, "", "en"},
        {{{"en", "GB"}, {"de", "DE"}}, "", "en"},  // English chosen, not skipped
        {{}, "", "en"},
        {{{"de", "DE"}}, "ja", "ja"},       // the stored choice wins
        {{{"de", "DE"}}, "klingon", "de"},  // a stored value we do not ship is the system's
    };
    for (const auto& c : cases) EXPECT_EQ(resolveLanguage(c.stored, c.preferred), c.expected) << c.stored;
}

TEST(Translations, SwitchingChangesTheGenerationAndBadFilesLeaveEnglish) {
    engine::Log log;
    // Turning the echo off does not stop the recording: contains() still finds the lines below.
    log.setEcho(false);
    Translations t;
    // Generations are compared only for being different, so the test does not depend on how the
    // number moves.
    const auto start = t.generation();
    EXPECT_TRUE(t.useText("de", kGerman, log));
    EXPECT_EQ(t.language(), "de");
    EXPECT_EQ(t.tr("PLAY"), "SPIELEN");
    EXPECT_NE(t.generation(), start);

    // German is in use at this point, so the failed switch has something to undo. use() returns
    // false but still changes the language to English, and the generation must move with it.
    const auto german = t.generation();
    t.setFolder("/nonexistent");
    EXPECT_FALSE(t.use("ja", log));
    EXPECT_EQ(t.language(), "en");
    EXPECT_EQ(t.tr("PLAY"), "PLAY");
    EXPECT_NE(t.generation(), german);
    EXPECT_TRUE(log.contains("TEXT: cannot read /nonexistent/ja.po"));

    // This time the text is at hand but does not parse. The parser's own problem, with its line,
    // is carried into the log message, and lookups go on giving English.
    EXPECT_FALSE(t.useText("de", "msgid \"x\"\n", log));
    EXPECT_TRUE(log.contains("TEXT: the de translations are unreadable (line 1: the last entry has no msgstr"));
    EXPECT_EQ(t.tr("PLAY"), "PLAY");
}
