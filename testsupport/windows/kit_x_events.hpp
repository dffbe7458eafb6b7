#pragma once
// Pointer and key events put into a window's queue as the X server would send them, for display
// tests that drive a widget by press, motion, release and key. `state` is the X state before the
// event (Button1Mask while dragging with the left button). Each answers whether the server took
// the event; the caller pumps the application afterwards. Include this header after any code that
// names operations KeyPress, ButtonPress and the like: Xlib defines them as macros.
#include <fx.h>

#include <X11/Xlib.h>

namespace KelTest {

inline Display* XDisplayOf(FX::FXWindow* w) { return static_cast<Display*>(w->getApp()->getDisplay()); }

/// A press or release of `button` (Button1...Button5) at (x, y) of `w`.
inline bool SendXButton(FX::FXWindow* w, bool press, unsigned button, int x, int y, unsigned state)
{
    Display* display = XDisplayOf(w);
    XEvent ev{};
    ev.xbutton.type = press ? ButtonPress : ButtonRelease;
    ev.xbutton.display = display;
    ev.xbutton.window = w->id();
    ev.xbutton.root = DefaultRootWindow(display);
    ev.xbutton.time = CurrentTime;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.state = state;
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    return XSendEvent(display, w->id(), True, press ? ButtonPressMask : ButtonReleaseMask, &ev) != 0;
}

/// The pointer moved to (x, y) of `w`.
inline bool SendXMotion(FX::FXWindow* w, int x, int y, unsigned state)
{
    Display* display = XDisplayOf(w);
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.display = display;
    ev.xmotion.window = w->id();
    ev.xmotion.root = DefaultRootWindow(display);
    ev.xmotion.time = CurrentTime;
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    ev.xmotion.state = state;
    ev.xmotion.same_screen = True;
    return XSendEvent(display, w->id(), True, PointerMotionMask, &ev) != 0;
}

/// A press of the key that gives `sym`.
inline bool SendXKey(FX::FXWindow* w, KeySym sym, unsigned state)
{
    Display* display = XDisplayOf(w);
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = display;
    ev.xkey.window = w->id();
    ev.xkey.root = DefaultRootWindow(display);
    ev.xkey.time = CurrentTime;
    ev.xkey.state = state;
    ev.xkey.keycode = XKeysymToKeycode(display, sym);
    ev.xkey.same_screen = True;
    return XSendEvent(display, w->id(), True, KeyPressMask, &ev) != 0;
}

/// The window manager's request to close the top-level window `w` (WM_DELETE_WINDOW), as a
/// window manager sends it when its close button is pressed.
inline bool SendXDeleteWindow(FX::FXWindow* w)
{
    Display* display = XDisplayOf(w);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = w->id();
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, w->id(), False, NoEventMask, &ev) != 0;
}

/// The server's exposure of the whole of `w`, as when a window that covered it goes away: the
/// window gets real Expose events (its pixels are cleared to its background first).
inline void ExposeWindow(FX::FXWindow* w)
{
    Display* display = XDisplayOf(w);
    XClearArea(display, w->id(), 0, 0, 0, 0, True);
    XFlush(display);
}

}  // namespace KelTest
