// SPDX-License-Identifier: GPL-3.0-or-later
// Watches an X server for a top-level window being mapped, by its caption, through XCB.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class WindowWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects to $DISPLAY and listens for maps of the root window's children before
  // returning, so that no map after it is missed. Throws when there is no display.
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // The moment the map of a window with this caption reached us; nothing when none was
  // mapped before the deadline or stillWaiting() said to stop.
  std::optional<Clock::time_point> WaitForMap(const std::string& caption,
                                              Clock::time_point deadline,
                                              const std::function<bool()>& stillWaiting);

 private:
  // The next event, waiting at most until the deadline; null when none came.
  xcb_generic_event_t* NextEvent(Clock::time_point deadline);
  std::string CaptionOf(xcb_window_t window);

  xcb_connection_t* connection_;
};
