#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/handle.h"

namespace hs {

class Engine;
class SceneObject;

// How the local ads look: interface objects of their own among the objects that survive scene
// loads, above every game canvas, so the interface renderer draws them and a tap (or the
// driver's click) reaches their "CloseButton".

// A full-screen card: "AdCard/Panel/Title", "Countdown", "Progress/Bar" and "CloseButton".
Handle<SceneObject> buildAdCard(Engine& engine, AdKind kind, std::function<void()> onClose);
// Shows the seconds left, or a video's progress.
void updateAdCard(SceneObject& card, AdKind kind, float passed, float length);
// The consent form: "ConsentCard/Panel/Title", "Message", "AcceptButton" and "DeclineButton".
Handle<SceneObject> buildConsentCard(Engine& engine, std::function<void()> onAccept,
                                     std::function<void()> onDecline);
// A banner strip at its anchor: "AdBanner/Strip/Label".
Handle<SceneObject> buildBannerStrip(Engine& engine, BannerSize size, AdPosition position,
                                     const std::string& unit);

}  // namespace hs
