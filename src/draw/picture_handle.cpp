/*
 * Forwards a handle's queries to its shared picture and wraps loaded files in handles; a
 * default-constructed handle holds null, so it must not be queried.
 */
#include "draw/picture_handle.h"

#include "draw/picture.h"
#include "draw/surface.h"

namespace draw {

int PictureHandle::width() const {
    return picture_->width();
}

int PictureHandle::height() const {
    return picture_->height();
}

Color PictureHandle::pixel(int x, int y) const {
    return picture_->pixel(x, y);
}

PictureHandle loadPictureHandle(const std::string& path, int width, int height) {
    return PictureHandle(std::make_shared<const Surface>(loadPicture(path, width, height)));
}

}  // namespace draw
