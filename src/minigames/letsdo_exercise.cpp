#include "minigames/letsdo_exercise.h"

#include "platform/core/log.h"

namespace hs {

void LetsdoExercise::Reflect(Reflector<LetsdoExercise>& r) {
  r.field("nxtp", &LetsdoExercise::nxtp)
      .field("dan", &LetsdoExercise::dan)
      .op("setPlyEPos", &LetsdoExercise::setPlyEPos)
      .op("letsDance", &LetsdoExercise::letsDance);
}
HS_DEFINE_COMPONENT(LetsdoExercise)

void LetsdoExercise::setPlyEPos() {
  Log::info("exercise started on '" + object().path() + "'");
}

void LetsdoExercise::letsDance() {
  Log::info("dance started on '" + object().path() + "'");
}

}  // namespace hs
