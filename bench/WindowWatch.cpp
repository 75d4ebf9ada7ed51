// SPDX-License-Identifier: GPL-3.0-or-later
// Without a window manager, a top-level window is a child of the root window, so
// substructure notification on the root reports its map directly.
#include "bench/WindowWatch.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// The constructor selects events on the root, then WaitForMap draws them one at a time from
// NextEvent and asks CaptionOf for the name of each newly mapped window. All share one connection,
// whose queue keeps events that arrive between calls, so a later wait can still meet an earlier
// map.
WindowWatch::WindowWatch() : connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_)) {
    // Even a failed connection has to be released, and the destructor does not run when the
    // constructor throws.
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot connect to the X server of DISPLAY");
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the selection is in force once the constructor returns.
  xcb_generic_error_t* error = xcb_request_check(
      connection_,
      xcb_change_window_attributes_checked(connection_, screen->root, XCB_CW_EVENT_MASK, &mask));
  if (error) {
    std::free(error);
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot listen to the root window");
  }
}

WindowWatch::~WindowWatch() { xcb_disconnect(connection_); }

std::optional<WindowWatch::Clock::time_point> WindowWatch::WaitForMap(
    const std::string& caption, Clock::time_point deadline,
    const std::function<bool()>& stillWaiting) {
  // Bounds each wait, so that stillWaiting() is asked again even when no event comes.
  constexpr auto checkEvery = std::chrono::milliseconds(50);
  while (Clock::now() < deadline && stillWaiting()) {
    xcb_generic_event_t* event = NextEvent(std::min(deadline, Clock::now() + checkEvery));
    if (!event) continue;
    // Taken before CaptionOf, whose round trip to the server would otherwise count.
    const auto seen = Clock::now();
    // The top bit only marks an event sent by another client.
    const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    const xcb_window_t window =
        isMap ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
    std::free(event);
    if (isMap && CaptionOf(window) == caption) return seen;
  }
  return std::nullopt;
}

xcb_generic_event_t* WindowWatch::NextEvent(Clock::time_point deadline) {
  if (xcb_generic_event_t* queued = xcb_poll_for_event(connection_)) return queued;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  pollfd server{xcb_get_file_descriptor(connection_), POLLIN, 0};
  // The cast cuts fractions off, so 49.6 ms left becomes 49 and waits 50; without the 1, the last
  // fraction of a millisecond would be a busy loop.
  if (::poll(&server, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0) + 1)) <= 0)
    return nullptr;
  return xcb_poll_for_event(connection_);
}

std::string WindowWatch::CaptionOf(xcb_window_t window) {
  // In bytes; the request counts in units of four, so it asks for 64.
  constexpr std::uint32_t longestCaption = 256;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, longestCaption / 4),
                             nullptr);
  // The window may already be gone; its caption then reads as empty.
  if (!reply) return {};
  std::string caption(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return caption;
}
