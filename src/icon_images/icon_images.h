// The icon set on the renderer: `icons::Icons` maps an `IconKey` to an image
// handle. World set-up fills it once with the 41 drawn pictures
// (`build_icons`); the unit thumbnails are rendered into their own images
// later and inserted under `IconKey::thumbnail(kind, faction)`, replacing any
// earlier entry. The interface looks pictures up by key and tints them.
#pragma once

#include "engine/render/assets.h"
#include "engine/render/image.h"
#include "icons/icons.h"

namespace brunvalder::icons {

namespace render = brunvalder::engine::render;

using ImageHandle = render::Handle<render::Image>;
using Icons = IconsT<ImageHandle>;

// A drawn canvas as an n x n RGBA8 sRGB image with one mip level: every texel
// white, alpha the coverage.
render::Image icon_image(const IconCanvas& canvas);

// Draws the 41 pictures in their order, adds each image to the store and
// returns the map from key to handle.
Icons build_icons(render::Assets<render::Image>& images);

}  // namespace brunvalder::icons
