#pragma once

#include <vector>

namespace hs {

class GameManager;
class SceneObject;

// The places the player must reach next: every active trigger zone under the current level
// zone that acts when the player walks (or drives) into it. The world markers, the minimap and
// the level bot all read this one list, so what is shown is what the level waits for.
std::vector<SceneObject*> levelGoals(const GameManager& game);

// True for an object that carries an enabled trigger collider and a zone component that reacts
// to the player entering it.
bool isGoalZone(const SceneObject& object);

}  // namespace hs
