// Field declarations. Every component lists its fields once, in reflect():
//
//     void reflect(Reflector& r) override { r.field("speed", speed); r.field("gmAccess", gmAccess); }
//
// The same declaration loads a scene, copies a template and dumps the live state,
// because a Reflector either reads values out of JSON or writes them into it.
#pragma once

#include "engine/base/math.hpp"
#include "engine/objects/refs.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct LoadError;

/// The optional argument a UI binding passes to its operation.
struct Arg {
    enum class Kind { None, Int, Bool, String, Object };
    Kind kind = Kind::None;
    int i = 0;
    bool b = false;
    std::string s;
    ObjectRef o;
};

/// A UI event binding: call operation `op` of the component `component` on the
/// object `target`, with `arg`.
struct Binding {
    ObjectRef target;
    std::string component;
    std::string op;
    Arg arg;
};

/// How references travel through JSON: by path in scene files and dumps, by id
/// when copying a template.
class RefCodec {
public:
    virtual ~RefCodec() = default;
    virtual nlohmann::json encode(const ObjectRef& ref) = 0;
    /// Returns false with `error` set when the value names no object.
    virtual bool decode(const nlohmann::json& value, ObjectRef& ref, std::string& error) = 0;
    /// Checks a decoded binding (the loader makes sure its component and operation exist).
    virtual bool checkBinding(const Binding& binding, std::string& error) {
        (void)binding;
        (void)error;
        return true;
    }
};

class Reflector {
public:
    enum class Mode { Read, Write };

    /// Read mode assigns each declared field found in `json`; Write mode fills `json`.
    /// `errors` (read mode) collects bad values under `file` and `pointer`.
    Reflector(Mode mode, nlohmann::json& json, RefCodec& refs, std::vector<LoadError>* errors = nullptr,
              std::string file = {}, std::string pointer = {})
        : mode_(mode),
          json_(json),
          refs_(refs),
          errors_(errors),
          file_(std::move(file)),
          pointer_(std::move(pointer)) {}

    [[nodiscard]] Mode mode() const { return mode_; }
    [[nodiscard]] bool reading() const { return mode_ == Mode::Read; }

    template <class T>
    void field(std::string_view name, T& value) {
        if (mode_ == Mode::Write) {
            json_[std::string(name)] = encodeValue(value);
            return;
        }
        visited_.emplace_back(name);
        auto it = json_.find(std::string(name));
        if (it == json_.end()) return;
        std::string error;
        T decoded = value;
        if (decodeValue(*it, decoded, error)) value = std::move(decoded);
        else fail(std::string(name), error);
    }

    template <class T>
    void field(std::string_view name, ComponentRef<T>& ref) {
        field(name, ref.object());
    }

    /// Names read so far (read mode), to report keys that no field declares.
    [[nodiscard]] const std::vector<std::string>& visited() const { return visited_; }
    void fail(const std::string& name, const std::string& message);

private:
    // Encoders.
    nlohmann::json encodeValue(bool v) { return v; }
    nlohmann::json encodeValue(int v) { return v; }
    nlohmann::json encodeValue(std::int64_t v) { return v; }
    nlohmann::json encodeValue(float v);
    nlohmann::json encodeValue(const std::string& v) { return v; }
    nlohmann::json encodeValue(const Vec2& v) { return {encodeValue(v.x), encodeValue(v.y)}; }
    nlohmann::json encodeValue(const Vec3& v) { return {encodeValue(v.x), encodeValue(v.y), encodeValue(v.z)}; }
    nlohmann::json encodeValue(const Color& v) {
        return {encodeValue(v.r), encodeValue(v.g), encodeValue(v.b), encodeValue(v.a)};
    }
    nlohmann::json encodeValue(const ObjectRef& v) { return refs_.encode(v); }
    nlohmann::json encodeValue(const Binding& v);
    template <class T>
    nlohmann::json encodeValue(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(encodeValue(e));
        return out;
    }
    template <class T>
    nlohmann::json encodeValue(const ComponentRef<T>& v) {
        return encodeValue(v.object());
    }

    // Decoders: false with `error` when the JSON value has the wrong shape.
    bool decodeValue(const nlohmann::json& j, bool& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, int& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, std::int64_t& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, float& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, std::string& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, Vec2& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, Vec3& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, Color& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, ObjectRef& v, std::string& error);
    bool decodeValue(const nlohmann::json& j, Binding& v, std::string& error);
    template <class T>
    bool decodeValue(const nlohmann::json& j, ComponentRef<T>& v, std::string& error) {
        return decodeValue(j, v.object(), error);
    }
    template <class T>
    bool decodeValue(const nlohmann::json& j, std::vector<T>& v, std::string& error) {
        if (!j.is_array()) {
            error = "expected an array";
            return false;
        }
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!decodeValue(j[i], out[i], error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        v = std::move(out);
        return true;
    }
    bool decodeFloats(const nlohmann::json& j, float* out, std::size_t n, std::string& error);

    Mode mode_;
    nlohmann::json& json_;
    RefCodec& refs_;
    std::vector<LoadError>* errors_;
    std::string file_;
    std::string pointer_;
    std::vector<std::string> visited_;
};

}  // namespace engine
