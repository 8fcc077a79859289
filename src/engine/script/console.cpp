/*
 * Checks and plays two kinds of script action: calling a component's operation and setting one of
 * its fields. checkCall() and checkSet() need only the registry, so they can refuse a bad line
 * before any scene exists; runCall() and runSet() look up real objects and log a warning when
 * something fails. Both halves go through the same helpers, readArg() for arguments and assign()
 * for field values, so a value is read by the same rules each time. Object paths are the
 * exception: they are resolved only when an engine is at hand.
 */
#include "engine/script/console.hpp"

#include "engine/base/data_file.hpp"
#include "engine/base/log.hpp"
#include "engine/base/scene_def.hpp"
#include "engine/objects/engine.hpp"
#include "engine/objects/registry.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <memory>
#include <vector>

namespace engine::script {

namespace {

using nlohmann::json;

std::string_view unquoted(std::string_view s) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Escapes inside the quotes are left as written.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

/// The argument as the operation takes it. An object path is kept in `s` and
/// resolved when the action is played.
bool readArg(Arg::Kind kind, std::string_view written, Arg& out, std::string& error) {
    out = Arg{};
    out.kind = kind;
    switch (kind) {
        case Arg::Kind::None:
            if (written.empty()) return true;
            error = "takes no argument, got '" + std::string(written) + "'";
            return false;
        case Arg::Kind::Int: {
            const auto [ptr, ec] = std::from_chars(written.data(), written.data() + written.size(), out.i);
            // The whole text must be consumed, so "12x" is refused, as are a leading space, a plus
            // sign and a number too large for the field.
            if (!written.empty() && ec == std::errc() && ptr == written.data() + written.size()) return true;
            error = "takes a 32-bit integer, got '" + std::string(written) + "'";
            return false;
        }
        case Arg::Kind::Bool:
            if (written == "true" || written == "false") {
                out.b = written == "true";
                return true;
            }
            error = "takes true or false, got '" + std::string(written) + "'";
            return false;
        case Arg::Kind::String: out.s = std::string(unquoted(written)); return true;
        case Arg::Kind::Object:
            out.s = std::string(unquoted(written));
            // Tested after the quotes are removed, so a quoted empty string is refused like a
            // missing path.
            if (!out.s.empty()) return true;
            error = "takes an object path";
            return false;
    }
    return false;
}

const Operation* findOperation(const ComponentType& type, std::string_view name) {
    auto it = type.operations.find(name);
    return it == type.operations.end() ? nullptr : &it->second;
}

/// References in `set` values are object paths; before the run any path passes.
class ConsoleCodec : public RefCodec {
public:
    explicit ConsoleCodec(Engine* engine) : engine_(engine) {}
    json encode(const ObjectRef& ref) override {
        const GameObject* o = ref.get();
        return o != nullptr ? json(o->path()) : json(nullptr);
    }
    bool decode(const json& value, ObjectRef& ref, std::string& error) override {
        if (value.is_null()) {
            ref.reset();
            return true;
        }
        if (!value.is_string()) {
            error = "expected an object path or null";
            return false;
        }
        // Without an engine there is nothing to search, so the string is accepted and `ref` stays
        // as it was.
        if (engine_ == nullptr) return true;
        GameObject* o = engine_->findByPath(value.get<std::string>());
        if (o == nullptr) {
            error = "no object at path \"" + value.get<std::string>() + "\"";
            return false;
        }
        ref = o->ref();
        return true;
    }

private:
    Engine* engine_;
};

/// Reads `value` into `field` of `component`. False with `error` when the field
/// is not declared or the value does not fit it.
bool assign(Component& component, const std::string& field, const std::string& value, Engine* engine,
            std::string& error) {
    ConsoleCodec codec(engine);
    // Some components check a value only after taking it: keep the fields as they
    // were, to put them back when the new value is refused.
    json before = json::object();
    // The snapshot serves twice: its keys tell which fields the component declares, and its values
    // are what a refused change is rolled back to.
    Reflector save(Reflector::Mode::Write, before, codec);
    component.reflect(save);
    if (!before.contains(field)) {
        error = "has no field " + field;
        return false;
    }
    json doc = json::object();
    std::string problem;
    // The value is JSON text, so a string field needs its quotes. `doc` holds this one field and
    // nothing else.
    if (!parseJson(value, doc[field], problem)) {
        error = field + ": " + problem;
        return false;
    }
    std::vector<LoadError> errors;
    Reflector r(Reflector::Mode::Read, doc, codec, &errors);
    component.reflect(r);
    if (errors.empty()) return true;
    error = field + ": " + errors.front().message;
    // On a 3 x 2 tilemap with six cells, setting columns to 4 stores the 4 and then fails the
    // check, as 4 x 2 is not 6; this pass puts the 3 back.
    Reflector restore(Reflector::Mode::Read, before, codec);
    component.reflect(restore);
    return false;
}

std::string where(const ScriptAction& a) { return "line " + std::to_string(a.line) + ": "; }

}  // namespace

// Splits at the last dot, so "a.b.c" gives "a.b" and "c". The results are views into `member`,
// which has to outlive them; without a dot they are left untouched.
bool splitMember(std::string_view member, std::string_view& component, std::string_view& name) {
    const auto dot = member.rfind('.');
    if (dot == std::string_view::npos) return false;
    component = member.substr(0, dot);
    name = member.substr(dot + 1);
    return !component.empty() && !name.empty();
}

// Checks the type, the operation and the form of the argument. The target path in a.text is not
// looked at, and the parsed argument is thrown away: runCall() reads it again.
bool checkCall(const ScriptAction& a, const Registry& registry, std::string& error) {
    std::string_view component, op;
    splitMember(a.member, component, op);
    const ComponentType* type = registry.find(component);
    if (type == nullptr) {
        error = where(a) + "unknown component type '" + std::string(component) + "'";
        return false;
    }
    const Operation* operation = findOperation(*type, op);
    if (operation == nullptr) {
        error = where(a) + "'" + std::string(component) + "' has no operation '" + std::string(op) + "'";
        return false;
    }
    Arg arg;
    std::string why;
    if (!readArg(operation->arg, a.value, arg, why)) {
        error = where(a) + a.member + " " + why;
        return false;
    }
    return true;
}

bool checkSet(const ScriptAction& a, const Registry& registry, std::string& error) {
    std::string_view component, field;
    splitMember(a.member, component, field);
    // The value is tried on a fresh component with default fields. A rule that ties several fields
    // together is therefore judged against the defaults here, and against the object's current
    // values in runSet().
    std::unique_ptr<Component> probe = registry.make(component);
    if (probe == nullptr) {
        error = where(a) + "unknown component type '" + std::string(component) + "'";
        return false;
    }
    std::string why;
    if (!assign(*probe, std::string(field), a.value, nullptr, why)) {
        error = where(a) + "'" + std::string(component) + "' " + why;
        return false;
    }
    return true;
}

// Repeats the lookups of checkCall() and adds those that need live objects. Each failure is logged
// and ends the action; the caller gets no result.
void runCall(Engine& engine, const ScriptAction& a) {
    auto say = [&](const std::string& what) { engine.log().warning("SCRIPT: " + where(a) + what); };
    std::string_view component, op;
    splitMember(a.member, component, op);
    GameObject* o = engine.findByPath(a.text);
    if (o == nullptr) return say("no object at \"" + a.text + "\"");
    // A button on a switched-off object takes no clicks, so its operation never runs.
    if (!o->activeInHierarchy()) return say(a.text + " is inactive");
    const ComponentType* type = engine.registry().find(component);
    const Operation* operation = type != nullptr ? findOperation(*type, op) : nullptr;
    if (operation == nullptr) return say("no operation " + a.member);
    Binding b;
    b.target = o->ref();
    b.component = std::string(component);
    b.op = std::string(op);
    std::string why;
    if (!readArg(operation->arg, a.value, b.arg, why)) return say(a.member + " " + why);
    // The path becomes a reference only now, so it finds objects created while the script was
    // running. The text is cleared once the reference has taken its place.
    if (b.arg.kind == Arg::Kind::Object) {
        GameObject* argument = engine.findByPath(b.arg.s);
        if (argument == nullptr) return say("no object at \"" + b.arg.s + "\"");
        b.arg.o = argument->ref();
        b.arg.s.clear();
    }
    if (!engine.invoke(b)) say(a.member + " did not run");
}

// Unlike runCall(), this does not ask whether the object is active, so fields of a switched-off
// object can be set too.
void runSet(Engine& engine, const ScriptAction& a) {
    std::string_view component, field;
    splitMember(a.member, component, field);
    GameObject* o = engine.findByPath(a.text);
    if (o == nullptr) {
        engine.log().warning("SCRIPT: " + where(a) + "no object at \"" + a.text + "\"");
        return;
    }
    Component* c = o->findComponent(component);
    if (c == nullptr) {
        engine.log().warning("SCRIPT: " + where(a) + a.text + " has no " + std::string(component));
        return;
    }
    std::string why;
    // Passing the engine makes object paths in the value resolve for real, so a path that
    // checkSet() let through can still be refused here, leaving the old value in place.
    if (!assign(*c, std::string(field), a.value, &engine, why))
        engine.log().warning("SCRIPT: " + where(a) + std::string(component) + " " + why);
}

}  // namespace engine::script
