/*
 * Registers the figure's height as a field, with no further logic.
 */
#include "platform/render_data/figure_renderer.h"

namespace hs {

void FigureRenderer::Reflect(Reflector<FigureRenderer>& r) {
  r.field("height", &FigureRenderer::height);
}
HS_DEFINE_COMPONENT(FigureRenderer)

}  // namespace hs
