/*
 * Remembers at most one object whose entry came while play was waiting, and lets it through on a
 * later stay report.
 */
#include "game/level_scripting/held_enter.h"

#include "game/game_manager.h"
#include "platform/physics/colliders.h"

namespace hs {
namespace {

bool playWaits() {
  const GameManager* game = GameManager::Instance.get();
  return game && game->conversationOrPopupOpen();
}

}  // namespace

bool HeldEnter::admit(const Collider& other) {
  if (!playWaits()) return true;
  waiting_ = &other.object();
  return false;
}

bool HeldEnter::release(const Collider& other) {
  if (!waiting_ || waiting_.get() != &other.object() || playWaits()) return false;
  // Cleared before returning, so later stay reports do not act again.
  waiting_.reset();
  return true;
}

void HeldEnter::exited(const Collider& other) {
  if (waiting_.get() == &other.object()) waiting_.reset();
}

}  // namespace hs
