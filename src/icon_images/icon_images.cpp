// The drawn icons as renderer images.
#include "icon_images/icon_images.h"

namespace brunvalder::icons {

// Each key in kDrawnIconKeys is drawn as a coverage mask, converted to a square sRGB image and
// stored; the returned map holds only handles.
render::Image icon_image(const IconCanvas& canvas) {
  const auto n = static_cast<uint32_t>(canvas.size);
  return render::rgba8_image(n, n, icon_rgba(canvas), /*srgb=*/true);
}

Icons build_icons(render::Assets<render::Image>& images) {
  Icons icons;
  for (const IconKey& key : kDrawnIconKeys) icons.insert(key, images.add(icon_image(draw_icon(key))));
  return icons;
}

}  // namespace brunvalder::icons
