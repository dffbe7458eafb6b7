#pragma once
// KELView::Camera: the camera of one saved view, copied whole as a value. A default camera looks
// down the z axis from (0, 0, 1) at the origin, y up, with a 35 degree field of view between the
// distances 0.2 and 1.8, in perspective; the saved-views reader starts every camera from it.
// The one camera type of the display and of the saved views; a new display shows the default.
#include "ktools/base/vec.hpp"

namespace KELView {

struct Camera {
    KTools::Vec3D eye{0.0, 0.0, 1.0};     ///< where the eye is
    KTools::Vec3D centre{0.0, 0.0, 0.0};  ///< the point the eye looks at
    KTools::Vec3D up{0.0, 1.0, 0.0};      ///< the up direction
    double fieldOfView = 35.0;            ///< full vertical field of view in degrees (central projection)
    double nearDist = 0.2;                ///< distance of the near plane from the eye
    double farDist = 1.8;                 ///< distance of the far plane from the eye
    bool perspective = true;  ///< false: parallel projection

    bool operator==(const Camera&) const = default;
};

}  // namespace KELView
