#pragma once
// The one place where the project's pictures meet the toolkit's: the window shows and
// loads QImage, the libraries draw into and read Imaging pictures.
#include "imaging/picture.h"

#include <QImage>
#include <QRect>

namespace PictureAdapter {

// A copy in Format_RGB888; the null picture for a null one.
QImage ToQImage(const Imaging::RgbPicture& picture);

// A copy of any picture's colours (alpha dropped); the null picture for a null one.
Imaging::RgbPicture FromQImage(const QImage& image);

// The picture's own pixels as map words, written in place: image must be Format_RGB32
// (a null view otherwise). The view is valid while image is neither changed in size nor
// copied on write, so take it right before drawing.
Imaging::MapView MapViewOf(QImage& image);

Imaging::PixelRect ToPixelRect(const QRect& rect);

} // namespace PictureAdapter
