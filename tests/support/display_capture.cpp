/*
 * Reads an X server's root window as one image over a connection of its own and unpacks each pixel
 * into three RGB bytes through the image's colour masks. Built without VELM_TEST_HAVE_X11, it
 * answers nullopt for every display.
 */
#include "support/display_capture.h"

#ifdef VELM_TEST_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <bit>
#include <cstdint>

namespace velm::testing {

#ifdef VELM_TEST_HAVE_X11
namespace {

// One 8-bit component of a pixel under its mask (a 24-bit TrueColor visual, as Xvfb's).
uint8_t Component(unsigned long pixel, unsigned long mask) {
  // countr_zero of 0 is the full width of the type, and a shift that wide is undefined.
  if (mask == 0) return 0;
  // Shifting by the mask's trailing zeros brings the component down to bit 0: pixel 0x123456 under
  // mask 0x00ff00 gives 0x3400 >> 8 = 0x34.
  return static_cast<uint8_t>((pixel & mask) >> std::countr_zero(mask));
}

}  // namespace
#endif

std::optional<Png> CaptureDisplay(const std::string& display) {
#ifdef VELM_TEST_HAVE_X11
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return std::nullopt;
  const Window root = DefaultRootWindow(connection);
  XWindowAttributes attributes{};
  XImage* image = nullptr;
  // If either call yields nothing, `image` stays null, `screen` stays empty and the connection is
  // still closed.
  if (XGetWindowAttributes(connection, root, &attributes) != 0) {
    image = XGetImage(connection, root, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  }
  std::optional<Png> screen;
  if (image != nullptr) {
    Png& shown = screen.emplace();
    shown.width = attributes.width;
    shown.height = attributes.height;
    shown.rgb.reserve(static_cast<size_t>(shown.width) * static_cast<size_t>(shown.height) * 3);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        shown.rgb.push_back(Component(pixel, image->red_mask));
        shown.rgb.push_back(Component(pixel, image->green_mask));
        shown.rgb.push_back(Component(pixel, image->blue_mask));
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(connection);
  return screen;
#else
  (void)display;
  return std::nullopt;
#endif
}

}  // namespace velm::testing
