// Reading a JSON document that may hold anything: every access checks the type
// and the range first and, where the data is wrong, records one error naming the
// place (a JSON pointer) and returns empty, so a reader goes on and reports every
// fault of a file at once. The Tiled importer reads maps through it. Internal to
// the importer.
#pragma once

#include "engine/base/scene_def.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::tiled {

using nlohmann::json;

// A whole number read as a size is at most this: our maps are at most 17 x 21 tiles.
constexpr std::int64_t kMaxTilesPerSide = 1024;
// Positions and sizes end up as floats; far beyond any real map, but it keeps
// every conversion defined.
constexpr double kMaxCoordinate = 1.0e7;

// Both overloads add one step to a JSON pointer: at("/layers", 2) gives "/layers/2". Keys pass
// through pointerToken first, while an index is digits and needs no such step.
inline std::string at(const std::string& pointer, std::string_view key) { return pointer + "/" + pointerToken(key); }
inline std::string at(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// The words are chosen to follow "expected ..., found " in a message. The default covers the three
// ways the library stores numbers: signed, unsigned and floating.
inline const char* kindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a bool";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

/// A custom property as the editor stores it: {name, type, value}.
struct Property {
    // Points into the parsed document, so the document must outlive the property and stay
    // unchanged. properties() never stores a null here.
    const json* value = nullptr;
    std::string pointer;       // of the value
    std::string entryPointer;  // of the {name, type, value} entry
};
using Properties = std::map<std::string, Property, std::less<>>;

// A base for readers, which reach the checks through protected members. Errors are collected in
// the caller's list instead of being thrown, so a reader learns from an empty result that one
// value is unusable and from the list whether the document as a whole was good.
class CheckedJson {
public:
    CheckedJson(const std::string& file, std::vector<LoadError>& errors) : file_(file), errors_(errors) {}

protected:
    // Appends and returns normally; the caller has to hand back its own empty value or fallback
    // afterwards. The list is never cleared here, so several readers can share one.
    void fail(const std::string& pointer, std::string message) {
        errors_.push_back(LoadError{file_, pointer, std::move(message)});
    }

    // ---- typed member access; each records one error and returns empty on bad data

    const json* member(const json& object, std::string_view key, const std::string& pointer, bool required) {
        // find() gives end() for a value that is not an object, so such a value reads as if the
        // member were missing. Call expectObject first to have the wrong type named.
        const auto it = object.find(key);
        if (it == object.end()) {
            // The pointer names the place where the member ought to be, although nothing is there.
            if (required) fail(at(pointer, key), "missing required member \"" + std::string(key) + "\"");
            return nullptr;
        }
        // A member written as null is present, so it is returned, and the typed readers below then
        // report "found null" even for an optional member.
        return &*it;
    }

    bool expectObject(const json& value, const std::string& pointer) {
        if (value.is_object()) return true;
        fail(pointer, std::string("expected an object, found ") + kindOf(value));
        return false;
    }

    // Null means absent or of the wrong type. `required` decides only whether absence is an error;
    // a wrong type is recorded either way.
    const json* array(const json& object, std::string_view key, const std::string& pointer, bool required) {
        const json* value = member(object, key, pointer, required);
        if (value == nullptr) return nullptr;
        if (!value->is_array()) {
            fail(at(pointer, key), std::string("expected an array, found ") + kindOf(*value));
            return nullptr;
        }
        return value;
    }

    std::optional<std::string> string(const json& object, std::string_view key, const std::string& pointer,
                                      bool required) {
        const json* value = member(object, key, pointer, required);
        if (value == nullptr) return std::nullopt;
        if (!value->is_string()) {
            fail(at(pointer, key), std::string("expected a string, found ") + kindOf(*value));
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    // Absence is never an error here. Nothing is converted: 0, 1 and "true" in quotes are all
    // refused.
    std::optional<bool> boolean(const json& object, std::string_view key, const std::string& pointer) {
        const json* value = member(object, key, pointer, false);
        if (value == nullptr) return std::nullopt;
        if (!value->is_boolean()) {
            fail(at(pointer, key), std::string("expected a bool, found ") + kindOf(*value));
            return std::nullopt;
        }
        return value->get<bool>();
    }

    // Takes integers as well as fractions, since is_number() covers both.
    std::optional<double> numberValue(const json& value, const std::string& pointer) {
        if (!value.is_number()) {
            fail(pointer, std::string("expected a number, found ") + kindOf(value));
            return std::nullopt;
        }
        const double number = value.get<double>();
        // Needed by the range tests of the callers: every comparison with NaN is false, so NaN
        // would slip past the limit in coordinate().
        if (!std::isfinite(number)) {
            fail(pointer, "expected a finite number");
            return std::nullopt;
        }
        return number;
    }

    std::optional<double> number(const json& object, std::string_view key, const std::string& pointer, bool required) {
        const json* value = member(object, key, pointer, required);
        if (value == nullptr) return std::nullopt;
        return numberValue(*value, at(pointer, key));
    }

    /// A position, size or angle in the editor's pixels or degrees.
    std::optional<double> coordinate(const json& object, std::string_view key, const std::string& pointer,
                                     bool required) {
        const auto value = number(object, key, pointer, required);
        // The limit holds for both signs and includes its end: -1e7 passes, -10000001 does not.
        if (value && std::fabs(*value) > kMaxCoordinate) {
            fail(at(pointer, key), "out of range (at most 1e7 in size)");
            return std::nullopt;
        }
        return value;
    }

    std::optional<double> nonNegative(const json& object, std::string_view key, const std::string& pointer,
                                      bool required) {
        // number() and coordinate() have already recorded their own faults when the value is
        // empty, so one bad member yields one error. Zero passes.
        const auto value = coordinate(object, key, pointer, required);
        if (value && *value < 0) {
            fail(at(pointer, key), "must not be negative");
            return std::nullopt;
        }
        return value;
    }

    std::optional<std::int64_t> integerValue(const json& value, const std::string& pointer) {
        // The parser stores whole numbers without a minus sign as unsigned, so this is the usual
        // branch. It must come first, because is_number_integer() below is true for unsigned
        // values too.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // Without this test 9223372036854775808, one more than the signed maximum, would turn
            // negative in the cast.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                fail(pointer, "integer out of range");
                return std::nullopt;
            }
            return static_cast<std::int64_t>(u);
        }
        if (value.is_number_integer()) return value.get<std::int64_t>();
        // What is left is a floating number or no number at all; numberValue records the latter,
        // so no second error is added here.
        const auto number = numberValue(value, pointer);
        if (!number) return std::nullopt;
        // Hand-edited files sometimes say 32.0; a fraction is a real mistake.
        if (std::trunc(*number) != *number || std::fabs(*number) > 9.0e15) {
            // 32.5 ends here, and so does 1e16. The bound of 9.0e15 lies below 2^53, up to which a
            // double holds each whole number exactly, and it keeps the cast below in range.
            fail(pointer, "expected an integer");
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*number);
    }

    std::optional<std::int64_t> integer(const json& object, std::string_view key, const std::string& pointer,
                                        bool required) {
        const json* value = member(object, key, pointer, required);
        if (value == nullptr) return std::nullopt;
        return integerValue(*value, at(pointer, key));
    }

    /// A whole number in [1, kMaxTilesPerSide]: map and layer sizes, tile sizes.
    std::optional<std::int64_t> size(const json& object, std::string_view key, const std::string& pointer) {
        // Always required, and a missing or fractional value has been recorded by the time this
        // returns empty.
        const auto value = integer(object, key, pointer, true);
        if (!value) return std::nullopt;
        if (*value <= 0) {
            fail(at(pointer, key), "must be positive");
            return std::nullopt;
        }
        // 1024 passes and 1025 fails. With both sides held to this, a width times a height is at
        // most 1048576.
        if (*value > kMaxTilesPerSide) {
            fail(at(pointer, key), "too large (at most " + std::to_string(kMaxTilesPerSide) + ")");
            return std::nullopt;
        }
        return value;
    }

    // ---- custom properties

    Properties properties(const json& owner, const std::string& pointer) {
        Properties out;
        const json* list = array(owner, "properties", pointer, false);
        // No list and an empty list give the same empty result; a list of the wrong type does too,
        // but with an error recorded.
        if (list == nullptr) return out;
        const std::string listPointer = at(pointer, "properties");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& entry = (*list)[i];
            const std::string entryPointer = at(listPointer, i);
            // A bad entry is skipped and the rest are still read.
            if (!expectObject(entry, entryPointer)) continue;
            const auto name = string(entry, "name", entryPointer, true);
            // Both members are read before either is tested, so an entry lacking both gets two
            // errors in one pass.
            const json* value = member(entry, "value", entryPointer, true);
            if (!name || value == nullptr) continue;
            // With a duplicate name the last entry wins. The entry's "type" member is not read;
            // the typed getters below judge the value itself.
            out[*name] = Property{value, at(entryPointer, "value"), entryPointer};
        }
        return out;
    }

    static const Property* find(const Properties& props, std::string_view name) {
        // The map's std::less<> comparator lets a string_view be looked up without building a
        // string.
        const auto it = props.find(name);
        return it == props.end() ? nullptr : &it->second;
    }

    // Empty for an absent property and for one of the wrong type; only the latter adds an error.
    std::optional<std::string> stringProp(const Properties& props, std::string_view name) {
        const Property* p = find(props, name);
        if (p == nullptr) return std::nullopt;
        if (!p->value->is_string()) {
            fail(p->pointer, std::string("expected a string, found ") + kindOf(*p->value));
            return std::nullopt;
        }
        return p->value->get<std::string>();
    }

    // The fallback also stands in for a value of the wrong type, so the reader can go on after the
    // error.
    bool boolProp(const Properties& props, std::string_view name, bool fallback) {
        const Property* p = find(props, name);
        if (p == nullptr) return fallback;
        if (!p->value->is_boolean()) {
            fail(p->pointer, std::string("expected a bool, found ") + kindOf(*p->value));
            return fallback;
        }
        return p->value->get<bool>();
    }

    int intProp(const Properties& props, std::string_view name, int fallback) {
        const Property* p = find(props, name);
        if (p == nullptr) return fallback;
        const auto value = integerValue(*p->value, p->pointer);
        if (!value) return fallback;
        // integerValue works in 64 bits, so the narrower range is tested before the cast. With a
        // 32-bit int, 3000000000 is refused and the fallback returned.
        if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
            fail(p->pointer, "integer out of range");
            return fallback;
        }
        return static_cast<int>(*value);
    }

    // Whole numbers are accepted too. The coordinate limit does not apply here, so a caller that
    // needs a range has to test it.
    double floatProp(const Properties& props, std::string_view name, double fallback) {
        const Property* p = find(props, name);
        if (p == nullptr) return fallback;
        return numberValue(*p->value, p->pointer).value_or(fallback);
    }

    /// Object paths are names joined by "/", so a name may not hold one (as in scenes).
    void checkName(const std::string& name, const std::string& pointer) {
        // `pointer` is that of the object owning the name, since "/name" is added here. The error
        // is only recorded and nothing is returned, so the caller carries on with the name as it
        // is.
        if (name.find('/') != std::string::npos) fail(at(pointer, "name"), "an object name may not contain '/'");
    }

    // Both are references to the caller's objects, which must outlive the reader.
    const std::string& file_;
    std::vector<LoadError>& errors_;
};

}  // namespace engine::tiled
