// Icon resources as Qt pictures: each image of the resource becomes a QImage, and the icon holds
// them all so that every size the window system asks for has its own picture; where the resource
// has finer pictures, those stand for their sizes.
#pragma once

#include "platform/Icon.h"

#include <QIcon>
#include <QImage>

namespace tq::qt {

// One image of the resource; rows or letters missing from the data read as transparent.
QImage IconToImage(const IconImage& image);
// One finer picture, reading its pixels in place; a null image when its pixels are not
// size x size.
QImage PictureToImage(const IconPicture& picture);
QIcon IconToQIcon(const IconResource& icon);
// The image of the given size, else the largest; a null image when the resource has none.
QImage IconImageOfSize(const IconResource& icon, int size);

} // namespace tq::qt
