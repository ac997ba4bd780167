/*
 * Asks the X server directly, through the application's XCB connection, for a window's frame
 * extents and for the position of its client area. Both are read fresh on each call and give
 * nothing if any step fails. When built without QUMA_FORMS_XCB, both always return nothing.
 */
#include "forms/windowframe.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef QUMA_FORMS_XCB
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace forms {

#ifdef QUMA_FORMS_XCB
namespace {

// XCB replies are allocated for the caller; the unique_ptr frees them with free on every return
// path.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connectionFor(const QWidget* window)
{
    // A window not yet created natively has no X window to ask about.
    if (!window || !window->windowHandle() || !window->windowHandle()->handle())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* c)
{
    // The atom is interned once and cached; a failed lookup leaves it NONE, so the next call tries
    // again. Because only_if_exists is 1, the atom is not created and stays NONE where no client
    // has made it.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(sizeof name - 1), name), nullptr), &std::free);
        if (reply)
            atom = reply->atom;
    }
    return atom;
}

} // namespace

std::optional<QMargins> announcedFrame(const QWidget* window)
{
    xcb_connection_t* c = connectionFor(window);
    if (!c)
        return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(c);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr), &std::free);
    // Four 32-bit values, 16 bytes in all, are required; anything else gives nothing.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The property is ordered left, right, top, bottom, while QMargins takes left, top, right,
    // bottom. So the values 1, 1, 28, 1 give left 1, top 28, right 1 and bottom 1.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

std::optional<QPoint> clientPositionOnServer(const QWidget* window)
{
    xcb_connection_t* c = connectionFor(window);
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    // Translating the window's (0, 0) into the first screen's root window gives the client area's
    // top left corner on screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr), &std::free);
    if (!place)
        return std::nullopt;
    return QPoint(place->dst_x, place->dst_y);
}
#else
std::optional<QMargins> announcedFrame(const QWidget*) { return std::nullopt; }
std::optional<QPoint> clientPositionOnServer(const QWidget*) { return std::nullopt; }
#endif

} // namespace forms
