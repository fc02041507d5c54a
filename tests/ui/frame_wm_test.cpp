// The windows in a window manager's frame (Openbox on a virtual X display): the main
// window's frame at 67, 43 and 667 x 477, the About box with a fixed dialog frame, an empty
// title and its frame centred on the screen. What the window system holds is read from the
// X server itself, not from the toolkit's idea of it.
#include <xcb/xcb.h>
#include <QScreen>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "UiTestSupport.h"
#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/WindowStyle.h"

using namespace de4;
using namespace de4::test;

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

// A property's type and bytes; nothing when the window does not have it.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
};

std::optional<Property> GetProperty(xcb_window_t window, const char* name) {
    xcb_connection_t* c = Connection();
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<Property> found;
    if (reply->type != XCB_ATOM_NONE) {
        const int length = xcb_get_property_value_length(reply);
        found =
            Property{reply->type,
                     QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length)};
    }
    std::free(reply);
    return found;
}

std::vector<xcb_atom_t> Atoms(xcb_window_t window, const char* name) {
    std::vector<xcb_atom_t> atoms;
    if (const std::optional<Property> p = GetProperty(window, name)) {
        atoms.resize(static_cast<std::size_t>(p->bytes.size()) / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), p->bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    }
    return atoms;
}

bool Has(const std::vector<xcb_atom_t>& atoms, const char* name) {
    return std::find(atoms.begin(), atoms.end(), Atom(name)) != atoms.end();
}

// The window manager's frame of a top-level window: its ancestor just below the root, in
// screen coordinates, border included.
QRect Frame(xcb_window_t window) {
    xcb_connection_t* c = Connection();
    xcb_window_t top = window;
    for (;;) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        if (tree == nullptr) {
            return {};
        }
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) {
            break;
        }
        top = parent;
    }
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
    if (g == nullptr) {
        return {};
    }
    const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return frame;
}

bool WindowManagerRuns() {
    const std::optional<Property> check = GetProperty(Root(), "_NET_SUPPORTING_WM_CHECK");
    return check && check->bytes.size() == sizeof(xcb_window_t);
}

xcb_window_t Id(const QWidget& w) {
    return static_cast<xcb_window_t>(w.winId());
}

// What a pager or a taskbar sends to minimise a window (ICCCM 4.1.4: WM_CHANGE_STATE,
// IconicState, to the root window).
void Iconify(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3;  // IconicState
    xcb_send_event(Connection(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(Connection());
}

// The window is mapped and viewable, as the X server sees it.
bool MappedState(xcb_window_t window) {
    xcb_connection_t* c = Connection();
    auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

}  // namespace

class FrameTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || Connection() == nullptr) {
            QSKIP("needs an X display with a window manager: run through with_window_manager");
        }
        QTRY_VERIFY2_WITH_TIMEOUT(WindowManagerRuns(), "no window manager on the display", 10000);
        SetUpApplication();
    }

    void main_window_frame_is_placed_and_sized() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 15000));
        QTRY_COMPARE(Frame(Id(window)), QRect(67, 43, 667, 477));
        // It is a frame: a title bar above the client area, which is smaller.
        QVERIFY(window.height() < 477 - 10);
        QVERIFY(window.minimumSize() != window.maximumSize());
        const std::vector<xcb_atom_t> actions = Atoms(Id(window), "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY(Has(actions, "_NET_WM_ACTION_RESIZE"));  // a sizeable border
    }

    void about_box_frame_title_and_place() {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 15000));
        TAboutForm about(&window);  // as the program makes it
        window.SetAboutForm(&about);
        const QRect screen = about.screen()->availableGeometry();

        for (int opening = 1; opening <= 2; ++opening) {
            QRect frame;
            QString failure;
            std::optional<Property> name;
            std::optional<Property> plainName;
            std::vector<xcb_atom_t> actions;
            std::vector<xcb_atom_t> types;
            std::optional<Property> transientFor;
            std::optional<Property> motif;
            WhenModal([&](QWidget* modal) {
                if (modal != &about) {
                    failure = "another box opened";
                    modal->close();
                    return;
                }
                // Framed and centred: the frame's middle is the screen's (checked below).
                const bool settled = QTest::qWaitFor(
                    [&] {
                        frame = Frame(Id(about));
                        return frame.height() > 213 && frame.center() == screen.center();
                    },
                    5000);
                static_cast<void>(settled);
                // The title, as the window manager sees it while the box is up.
                name = GetProperty(Id(about), "_NET_WM_NAME");
                plainName = GetProperty(Id(about), "WM_NAME");
                actions = Atoms(Id(about), "_NET_WM_ALLOWED_ACTIONS");
                types = Atoms(Id(about), "_NET_WM_WINDOW_TYPE");
                transientFor = GetProperty(Id(about), "WM_TRANSIENT_FOR");
                motif = GetProperty(Id(about), "_MOTIF_WM_HINTS");
                about.accept();
            });
            window.N6Click();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(frame.center(), screen.center());
            QVERIFY2(frame.height() > 213, "the box has a title bar");
            // Nothing in the title: not the program's name either.
            QVERIFY(name.has_value());
            QCOMPARE(name->bytes, QByteArray());
            QVERIFY(!plainName || plainName->bytes.isEmpty());
            // A fixed dialog frame: it can be moved and closed, not resized or maximised.
            QVERIFY(!actions.empty());
            QVERIFY(Has(actions, "_NET_WM_ACTION_CLOSE"));
            QVERIFY(Has(actions, "_NET_WM_ACTION_MOVE"));
            QVERIFY(!Has(actions, "_NET_WM_ACTION_RESIZE"));
            QVERIFY(!Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
            QVERIFY(!Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
            // Asked of the window manager: move and close only (Motif's functions), though
            // Openbox leaves minimising to every dialog all the same.
            QVERIFY(motif.has_value());
            QCOMPARE(motif->bytes.size(), qsizetype(5 * sizeof(std::uint32_t)));
            std::uint32_t hints[5] = {};
            std::memcpy(hints, motif->bytes.constData(), sizeof hints);
            QVERIFY(hints[0] & 1u);                    // the functions are given
            QCOMPARE(hints[1] & (1u | 8u | 16u), 0u);  // not all, no minimise, no maximise
            QVERIFY(hints[1] & 32u);                   // close
            QVERIFY(Has(types, "_NET_WM_WINDOW_TYPE_DIALOG"));
            // It belongs to the main window, which the window manager keeps it with.
            QVERIFY(transientFor.has_value());
            QCOMPARE(transientFor->bytes.size(), qsizetype(sizeof(xcb_window_t)));
            xcb_window_t owner = 0;
            std::memcpy(&owner, transientFor->bytes.constData(), sizeof owner);
            QCOMPARE(owner, Id(window));
        }
        QCOMPARE(about.size(), QSize(298, 213));
    }

    // Minimised by the window manager, the open box comes back, and the main window with
    // it; once it is closed the main window has the keyboard again and takes what is typed.
    void main_window_takes_input_after_the_about_box() {
        ParamSheet sheet;
        TMainForm window(&sheet);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 15000));
        TAboutForm about(&window);
        window.SetAboutForm(&about);
        bool stayedUp = false;
        WhenModal([&](QWidget* modal) {
            if (modal != &about) {
                modal->close();
                return;
            }
            const bool framed =
                QTest::qWaitFor([&] { return Frame(Id(about)).height() > 213; }, 5000);
            Iconify(Id(about));
            QTest::qWait(300);  // the window manager has had its time to act on it
            stayedUp = framed && QTest::qWaitFor([&] {
                           return MappedState(Id(about)) && MappedState(Id(window)) &&
                                  !about.isMinimized();
                       });
            QTest::keyClick(&about, Qt::Key_Return);  // OK has the focus
        });
        window.N6Click();
        QVERIFY2(stayedUp, "the About box was minimised");
        QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 5000);
        window.StringGrid2()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), '4');
        QCOMPARE(sheet.StringGrid2.Cells(1, 2), "4");
    }
};

QTEST_MAIN(FrameTest)
#include "frame_wm_test.moc"
