/*
 * Keeps the list of enabled markers that the minimap reads. Markers add and remove themselves as
 * they are enabled and disabled, and shown() filters the list again, so a stale handle is skipped.
 */
#include "platform/minimap/minimap_marker.h"

#include <algorithm>
#include <memory>

#include "platform/core/engine.h"

namespace hs {

namespace {

// One list per engine, so that tests with engines of their own never see each other's markers.
struct ShownMarkers {
  std::vector<Handle<MinimapMarker>> markers;

  static ShownMarkers& of(Engine& engine) {
    // The list is made on first use, so no setup call is needed.
    if (ShownMarkers* existing = engine.service<ShownMarkers>()) return *existing;
    return engine.provide(std::make_unique<ShownMarkers>());
  }
};

}  // namespace

void MinimapMarker::Reflect(Reflector<MinimapMarker>& r) {
  r.field("color", &MinimapMarker::color);
}
HS_DEFINE_COMPONENT(MinimapMarker)

std::vector<const MinimapMarker*> MinimapMarker::shown() {
  std::vector<const MinimapMarker*> out;
  if (!Engine::exists()) return out;
  for (const Handle<MinimapMarker>& marker : ShownMarkers::of(Engine::current()).markers)
    if (const MinimapMarker* live = marker.get(); live && live->isActiveAndEnabled())
      out.push_back(live);
  return out;
}

void MinimapMarker::OnEnabled() {
  ShownMarkers::of(Engine::current()).markers.push_back(Handle<MinimapMarker>(this));
}

void MinimapMarker::OnDisabled() {
  auto& markers = ShownMarkers::of(Engine::current()).markers;
  // Handles whose marker is gone are swept out here too, not only this one's.
  std::erase_if(markers, [this](const Handle<MinimapMarker>& m) { return !m || m.get() == this; });
}

}  // namespace hs
