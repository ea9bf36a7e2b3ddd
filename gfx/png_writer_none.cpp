// encodeIndexedPng for a web build whose backend has no PNG encoder of its
// own yet (backends/web/web_png.cpp supplies the page's): no picture, so that
// F12 in the page says the picture could not be written instead of the page
// failing to link. Built only while that file is missing (gfx/CMakeLists.txt).
#include "gfx/png_writer.h"

namespace platform {

std::string encodeIndexedPng(const std::uint8_t* /*pixels*/, int /*width*/, int /*height*/) { return {}; }

}  // namespace platform
