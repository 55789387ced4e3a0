#pragma once

namespace hs {

class Scene;

// Makes in `into` a copy of every object of `original`, in the same order, with the same
// parents, names, tags, active flags, poses and components. References between the copied
// objects move to the copies. Neither scene may be live.
void copySceneObjects(const Scene& original, Scene& into);

}  // namespace hs
