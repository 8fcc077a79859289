/*
 * Turns field values into JSON and back for Reflector::field(). The decoders build on one another:
 * int goes through the 64-bit version, vectors and colours through decodeFloats(), and a binding
 * through those for references, strings, int and bool. A decoder that refuses a value returns
 * false with a message in error, and field() then keeps the old value and reports the message
 * through fail(). References are left to the RefCodec, so nothing here depends on how they are
 * written.
 */
#include "engine/objects/reflect.hpp"
#include "engine/base/scene_def.hpp"

#include <cmath>
#include <limits>

namespace engine {

using nlohmann::json;

// Without an error list the message is dropped and reading goes on. Otherwise the location is the
// component's pointer plus the field, as in "/fields/speed".
void Reflector::fail(const std::string& name, const std::string& message) {
    if (errors_ != nullptr) errors_->push_back({file_, pointer_ + "/fields/" + pointerToken(name), message});
}

json Reflector::encodeValue(float v) {
    // Dumps stay valid JSON even if a value went non-finite.
    if (!std::isfinite(v)) return nullptr;
    // Print the float's own shortest form, not its double widening (0.1f, not 0.100000001).
    return std::stod(nlohmann::json(v).dump());
}

// The argument's kind is carried by the name of its key, and no key is written for None. The
// Binding decoder looks for the same four names, so a new kind has to be added in both places.
json Reflector::encodeValue(const Binding& v) {
    json out = {{"target", refs_.encode(v.target)}, {"component", v.component}, {"op", v.op}};
    switch (v.arg.kind) {
        case Arg::Kind::Int: out["int"] = v.arg.i; break;
        case Arg::Kind::Bool: out["bool"] = v.arg.b; break;
        case Arg::Kind::String: out["string"] = v.arg.s; break;
        case Arg::Kind::Object: out["object"] = refs_.encode(v.arg.o); break;
        case Arg::Kind::None: break;
    }
    return out;
}

bool Reflector::decodeValue(const json& j, bool& v, std::string& error) {
    if (!j.is_boolean()) {
        error = "expected true or false";
        return false;
    }
    v = j.get<bool>();
    return true;
}

// Decodes to 64 bits first so the range can be tested before narrowing. 3000000000 passes the
// first step and is refused here, leaving v unchanged.
bool Reflector::decodeValue(const json& j, int& v, std::string& error) {
    std::int64_t wide = 0;
    if (!decodeValue(j, wide, error)) return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        error = "integer out of 32-bit range";
        return false;
    }
    v = static_cast<int>(wide);
    return true;
}

bool Reflector::decodeValue(const json& j, std::int64_t& v, std::string& error) {
    if (j.is_number_integer()) {
        // The library keeps large positive integers as unsigned, and reading one above INT64_MAX
        // as signed would turn it negative.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            error = "integer out of range";
            return false;
        }
        v = j.get<std::int64_t>();
        return true;
    }
    // A number written with a fraction, even 3.0, is stored as floating point and ends up here.
    error = "expected an integer";
    return false;
}

// Integers are accepted too, so 2 works as well as 2.0. The range is tested on the double because
// converting one beyond float's range is undefined; 1e39 is refused.
bool Reflector::decodeValue(const json& j, float& v, std::string& error) {
    if (!j.is_number()) {
        error = "expected a number";
        return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "number out of range";
        return false;
    }
    v = static_cast<float>(d);
    return true;
}

bool Reflector::decodeValue(const json& j, std::string& v, std::string& error) {
    if (!j.is_string()) {
        error = "expected a string";
        return false;
    }
    v = j.get<std::string>();
    return true;
}

// The length must match exactly; nothing is padded or cut. On a bad item the earlier entries of
// out are already written, so callers pass a local array and copy it only on success.
bool Reflector::decodeFloats(const json& j, float* out, std::size_t n, std::string& error) {
    if (!j.is_array() || j.size() != n) {
        error = "expected an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!decodeValue(j[i], out[i], error)) return false;
    return true;
}

bool Reflector::decodeValue(const json& j, Vec2& v, std::string& error) {
    float f[2];
    if (!decodeFloats(j, f, 2, error)) return false;
    v = {f[0], f[1]};
    return true;
}

bool Reflector::decodeValue(const json& j, Vec3& v, std::string& error) {
    float f[3];
    if (!decodeFloats(j, f, 3, error)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

// Alpha is required: three numbers are an error, not an opaque colour.
bool Reflector::decodeValue(const json& j, Color& v, std::string& error) {
    float f[4];
    if (!decodeFloats(j, f, 4, error)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool Reflector::decodeValue(const json& j, ObjectRef& v, std::string& error) {
    // Null is a valid value that clears the reference, so it never reaches the codec.
    if (j.is_null()) {
        v.reset();
        return true;
    }
    return refs_.decode(j, v, error);
}

bool Reflector::decodeValue(const json& j, Binding& v, std::string& error) {
    if (!j.is_object()) {
        error = "expected a binding object {target, component, op}";
        return false;
    }
    // Filled in aside and moved into v only at the end, so a binding that fails halfway leaves v
    // as it was.
    Binding out;
    // Presence is checked before any indexing, because operator[] on a const json object requires
    // the key to exist.
    for (const char* key : {"target", "component", "op"}) {
        if (!j.contains(key)) {
            error = std::string("binding lacks \"") + key + "\"";
            return false;
        }
    }
    if (!decodeValue(j["target"], out.target, error)) return false;
    if (!decodeValue(j["component"], out.component, error) || !decodeValue(j["op"], out.op, error)) return false;
    int kinds = 0;
    if (j.contains("int")) {
        ++kinds;
        out.arg.kind = Arg::Kind::Int;
        if (!decodeValue(j["int"], out.arg.i, error)) return false;
    }
    if (j.contains("bool")) {
        ++kinds;
        out.arg.kind = Arg::Kind::Bool;
        if (!decodeValue(j["bool"], out.arg.b, error)) return false;
    }
    if (j.contains("string")) {
        ++kinds;
        out.arg.kind = Arg::Kind::String;
        if (!decodeValue(j["string"], out.arg.s, error)) return false;
    }
    if (j.contains("object")) {
        ++kinds;
        out.arg.kind = Arg::Kind::Object;
        if (!decodeValue(j["object"], out.arg.o, error)) return false;
    }
    // Zero keys leave the kind at None. With both "int" and "bool" present, kind would hold just
    // the later one, so the count of 2 is refused.
    if (kinds > 1) {
        error = "a binding takes at most one argument";
        return false;
    }
    // Runs last because the codec's check needs the complete binding; the default one accepts
    // everything.
    if (!refs_.checkBinding(out, error)) return false;
    v = std::move(out);
    return true;
}

}  // namespace engine
