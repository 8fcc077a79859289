#include "core/message_box.hpp"

#include "engine/objects/engine.hpp"

namespace core {

namespace {

/// The engine's one slot for the live host. The object reference makes a host
/// whose object was destroyed read as gone even if it never cleared the slot.
struct HostSlot {
    engine::ObjectRef object;
    MessageBoxHost* host = nullptr;
};

HostSlot& slot(engine::Engine& engine) { return engine.classState<HostSlot>(); }

}  // namespace

void MessageBox::setHost(engine::Component& owner, MessageBoxHost& host) {
    HostSlot& s = slot(owner.engine());
    s.object = owner.gameObject().ref();
    s.host = &host;
}

void MessageBox::clearHost(engine::Engine& engine, const MessageBoxHost& host) {
    HostSlot& s = slot(engine);
    if (s.host != &host) return;
    s.object.reset();
    s.host = nullptr;
}

MessageBoxHost* MessageBox::host(engine::Engine& engine) {
    HostSlot& s = slot(engine);
    engine::GameObject* o = s.object.get();
    if (o == nullptr || o->pendingDestroy()) return nullptr;
    return s.host;
}

bool MessageBox::show(engine::Component& caller, std::string text, MessageStyle style, float seconds) {
    MessageBoxHost* live = host(caller.engine());
    if (live == nullptr) return false;
    caller.startRoutine(live->showTheMessage(std::move(text), style, seconds));
    return true;
}

}  // namespace core
