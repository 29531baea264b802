// Images of the image library as Qt images: the decoded picture's palette indexes
// in their colours, its transparent pixels fully transparent.
#pragma once

#include <QImage>

namespace korval {

class gbitmap;
class gbitmapHashtable;
class gdecodedImage;

QImage pictureImage(const gdecodedImage& picture);
// The image's picture, read from the library on its first use; an image that
// cannot be decoded is drawn as nothing.
QImage libraryImage(gbitmapHashtable& images, gbitmap& image);

}  // namespace korval
