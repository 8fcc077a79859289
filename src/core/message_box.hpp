// The game's message box, as the services that report outcomes see it. The only
// messages the game shows a player (an ad's reward, "No Internet", an offer's
// credits) appear in one box on the shop screen. The shop screen hosts it while it
// lives; everyone else asks for a message through this seam, and when no host is
// alive nothing is shown.
//
//     core::MessageBox::show(*this, "Ad Failure", core::MessageStyle::Failure);
//
// The routine that shows a message runs on the caller's object (the ads service,
// which outlives every scene), not on the host's.
#pragma once

#include "engine/objects/object.hpp"

#include <string>

namespace core {

/// The box's three colour styles.
enum class MessageStyle { Warning, Reward, Failure };

/// How long a message stays up, in game seconds.
inline constexpr float kMessageSeconds = 3.1f;

/// What shows the message box (the shop screen).
class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    /// An unstarted routine that shows `text` in `style`, waits `seconds` and hides
    /// the box again. The caller starts it on its own object.
    /// @warning The routine can outlive the host (the caller survives scene loads
    /// and the host does not): after its first wait it may reach the host's objects
    /// through weak references only (engine::ObjectRef), never through `this`.
    virtual engine::Routine showTheMessage(std::string text, MessageStyle style, float seconds) = 0;
};

class MessageBox {
public:
    /// Makes `host`, a behaviour of `owner`'s kind, the live host of this engine's
    /// message box until clearHost or until its object is destroyed.
    static void setHost(engine::Component& owner, MessageBoxHost& host);
    /// Gives the box up, if `host` still holds it.
    static void clearHost(engine::Engine& engine, const MessageBoxHost& host);
    /// The live host, or nullptr.
    [[nodiscard]] static MessageBoxHost* host(engine::Engine& engine);

    /// Shows `text` through the live host on a routine owned by `caller`. Returns
    /// false, showing nothing, when no host is alive.
    static bool show(engine::Component& caller, std::string text, MessageStyle style, float seconds = kMessageSeconds);
};

}  // namespace core
