// ClearNativeTitle: the toolkit names a window without a title after the program, in
// _NET_WM_NAME on X11 and in the window's text on Windows; this writes the empty text
// there instead.
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "ui/FrameFit.h"

#if defined(DE4_HAVE_XCB) && !QT_CONFIG(xcb)
#undef DE4_HAVE_XCB  // a toolkit without X11
#endif
#ifdef DE4_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace de4 {

#ifdef DE4_HAVE_XCB
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void ClearNativeTitle(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // Other platforms may answer for X11 without a connection (offscreen does).
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        const xcb_atom_t atom = Atom(connection, property);
        if (atom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, utf8, 8, 0, nullptr);
        }
    }
    for (const xcb_atom_t atom :
         {xcb_atom_t{XCB_ATOM_WM_NAME}, xcb_atom_t{XCB_ATOM_WM_ICON_NAME}}) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, XCB_ATOM_STRING, 8, 0,
                            nullptr);
    }
    xcb_flush(connection);
}

#elif defined(_WIN32)

void ClearNativeTitle(QWidget& window) {
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    // The text Qt set when it made the window: it sets it again only when the title changes.
    ::SetWindowTextW(reinterpret_cast<HWND>(window.winId()), L"");
}

#else

void ClearNativeTitle(QWidget& /*window*/) {}

#endif

}  // namespace de4
