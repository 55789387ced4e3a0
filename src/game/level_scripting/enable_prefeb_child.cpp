/*
 * Picks one entry of obj by the current level number at start and activates the objects in it.
 */
#include "game/level_scripting/enable_prefeb_child.h"

#include <fmt/format.h>

#include "game/game_manager.h"
#include "game/level_scripting/switch_objects.h"
#include "platform/core/log.h"

namespace hs {

void EnablePrefebChild::objOnoff::Reflect(Reflector<objOnoff>& r) {
  r.field("objecton", &objOnoff::objecton);
}

void EnablePrefebChild::Reflect(Reflector<EnablePrefebChild>& r) {
  r.field("obj", &EnablePrefebChild::obj);
}
HS_DEFINE_COMPONENT(EnablePrefebChild)

void EnablePrefebChild::OnStarted() {
  const int level = GameManager::Instance->levelID;
  // With three entries, levels 0 to 2 pass and level 3 is logged. The cast keeps the comparison
  // signed.
  if (level < 0 || level >= static_cast<int>(obj.size())) {
    Log::error(fmt::format("EnablePrefebChild on '{}': 'obj' has {} entries, none for level {}",
                           object().path(), obj.size(), level));
    return;
  }
  // The label carries the level, so an empty second slot for level 2 is logged as
  // 'obj[2].objecton[1]'.
  switchObjects(*this, fmt::format("obj[{}].objecton", level), obj[level].objecton, true);
}

}  // namespace hs
