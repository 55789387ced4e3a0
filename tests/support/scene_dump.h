#pragma once

#include <string>
#include <vector>

namespace hs {
class Scene;
}

namespace hs::testing {

// Every object of `scene` in the order it was made, one line each: path, tag, active flag, local
// pose, and each component with its enabled flag and fields. References are written as paths,
// marked when they lead out of `scene`.
std::vector<std::string> describeScene(const Scene& scene);

}  // namespace hs::testing
