// Icon resources as Qt pictures: each image of the resource becomes a QImage, and the icon holds
// them all so that every size the window system asks for has its own picture; where the resource
// has finer pictures (PNG), those stand for their sizes.
#pragma once

#include "platform/Icon.h"

#include <QIcon>
#include <QImage>

namespace tq::qt {

// One image of the resource; rows or letters missing from the data read as transparent.
QImage IconToImage(const IconImage& image);
QIcon IconToQIcon(const IconResource& icon);
// The image of the given size, else the largest; a null image when the resource has none.
QImage IconImageOfSize(const IconResource& icon, int size);

} // namespace tq::qt
