#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

#include "core/ReferenceFrame.h"
#include "widgets/FrameView.h"

namespace mobirel {

// How long the drawn axes are, in pixels.
inline constexpr double kAxisLength = 80.0;

// The axes of `frame` as the frame view draws them: from the origin (the screen's top-left
// when none is placed), +x along the tilted axis or the rows, +y a quarter turn from it,
// counter-clockwise on the screen when y points up, clockwise when it points down; each
// `length` long, in the view's pixels, the view's top-left lying at `viewOrigin` on the
// screen. An arrow that would leave a non-empty `room` (the view's size) with its name is
// shortened to stay in it, down to a third of `length`, so that an origin placed near an
// edge still shows where both axes go. Empty for the screen's own frame, which needs no
// drawing.
[[nodiscard]] std::optional<AxesShape> AxesOf(const ReferenceFrame& frame, QPoint viewOrigin,
                                              double length = kAxisLength, QSize room = {});

}  // namespace mobirel
