// Whether a committed picture still shows what the icon generator draws. Anti-aliased edges and
// gradients come out a level or two apart on different processors (Qt's raster engine picks its
// blending code at run time), so an exact comparison holds only on the machine that drew them.
#pragma once

#include <QImage>
#include <QString>

namespace tq::icon {

// The most any channel of a pixel may differ, in levels of 255, compared premultiplied by alpha:
// a nearly transparent edge pixel then counts for as little as it shows. A shape moved by a pixel
// or a changed colour moves whole edges or areas by far more than this.
inline constexpr int kChannelTolerance = 4;

// Empty when the pictures match within the tolerance; else where and by how much they differ.
QString PictureDifference(const QImage& committed, const QImage& drawn,
                          int tolerance = kChannelTolerance);

} // namespace tq::icon
