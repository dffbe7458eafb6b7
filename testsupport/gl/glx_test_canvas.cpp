#include "testsupport/gl/glx_test_canvas.hpp"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef GLX_CONTEXT_MAJOR_VERSION_ARB
#define GLX_CONTEXT_MAJOR_VERSION_ARB 0x2091
#define GLX_CONTEXT_MINOR_VERSION_ARB 0x2092
#define GLX_CONTEXT_PROFILE_MASK_ARB 0x9126
#define GLX_CONTEXT_CORE_PROFILE_BIT_ARB 0x00000001
#define GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB 0x00000002
#endif

namespace KelTest {
namespace {

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

// Context creation that the server refuses raises an X error; it must come back as a null
// context, not end the test program.
bool g_xErrorSeen = false;
int RecordXError(Display*, XErrorEvent*)
{
    g_xErrorSeen = true;
    return 0;
}

// One connection for the whole test program: an X server resets when its last client leaves, and
// a canvas opened just then would find no server.
Display* SharedDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

Bool IsMapNotify(Display*, XEvent* event, XPointer arg)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(arg);
}

}  // namespace

GlxTestCanvas::GlxTestCanvas(int width, int height, Profile profile) : width_(width), height_(height)
{
    Display* dpy = SharedDisplay();
    if (dpy == nullptr) {
        error_ = "cannot open the X display (is DISPLAY set, under xvfb-run?)";
        return;
    }
    display_ = dpy;
    const int fbAttribs[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                             GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24,
                             GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), fbAttribs, &count);
    if (configs == nullptr || count == 0) {
        error_ = "no double-buffered RGB frame-buffer configuration with a depth buffer";
        if (configs != nullptr) XFree(configs);
        Close();
        return;
    }
    const GLXFBConfig config = configs[0];
    XFree(configs);
    XVisualInfo* visual = glXGetVisualFromFBConfig(dpy, config);
    if (visual == nullptr) {
        error_ = "no X visual for the frame-buffer configuration";
        Close();
        return;
    }
    const Window root = RootWindow(dpy, visual->screen);
    colormap_ = XCreateColormap(dpy, root, visual->visual, AllocNone);
    XSetWindowAttributes attrs{};
    attrs.colormap = colormap_;
    attrs.event_mask = StructureNotifyMask | ExposureMask;
    attrs.override_redirect = True;  // no window manager may move or decorate it
    window_ = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            visual->depth, InputOutput, visual->visual,
                            CWColormap | CWEventMask | CWOverrideRedirect, &attrs);
    XFree(visual);
    XMapRaised(dpy, window_);
    XEvent event;
    Window mapped = window_;
    XIfEvent(dpy, &event, IsMapNotify, reinterpret_cast<XPointer>(&mapped));

    const auto create = reinterpret_cast<CreateContextAttribs>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    const int major = 4, minor = 5;
    const int mask = profile == Profile::kCore45 ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                                 : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB;
    const int ctxAttribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, major, GLX_CONTEXT_MINOR_VERSION_ARB, minor,
                              GLX_CONTEXT_PROFILE_MASK_ARB, mask, None};
    XSync(dpy, False);
    g_xErrorSeen = false;
    auto* previous = XSetErrorHandler(RecordXError);
    GLXContext ctx = nullptr;
    if (create != nullptr) ctx = create(dpy, config, nullptr, True, ctxAttribs);
    if (ctx == nullptr && profile == Profile::kCompatibility) {
        // A server without a 4.5 compatibility profile still gives a legacy context, which has
        // every fixed-function call the comparisons need.
        g_xErrorSeen = false;
        ctx = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE, nullptr, True);
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (ctx == nullptr || g_xErrorSeen) {
        error_ = profile == Profile::kCore45 ? "cannot create an OpenGL 4.5 core-profile context"
                                             : "cannot create an OpenGL compatibility context";
        if (ctx != nullptr) glXDestroyContext(dpy, ctx);
        Close();
        return;
    }
    context_ = ctx;
}

GlxTestCanvas::~GlxTestCanvas() { Close(); }

void GlxTestCanvas::Close()
{
    auto* dpy = static_cast<Display*>(display_);
    if (dpy == nullptr) return;
    if (context_ != nullptr) {
        if (glXGetCurrentContext() == static_cast<GLXContext>(context_)) glXMakeCurrent(dpy, None, nullptr);
        glXDestroyContext(dpy, static_cast<GLXContext>(context_));
        context_ = nullptr;
    }
    if (window_ != 0) XDestroyWindow(dpy, window_);
    if (colormap_ != 0) XFreeColormap(dpy, colormap_);
    window_ = 0;
    colormap_ = 0;
    XSync(dpy, False);
    display_ = nullptr;
}

bool GlxTestCanvas::MakeCurrent()
{
    if (context_ == nullptr) return false;
    return glXMakeCurrent(static_cast<Display*>(display_), window_, static_cast<GLXContext>(context_)) == True;
}

void GlxTestCanvas::SwapBuffers()
{
    if (context_ == nullptr) return;
    glXSwapBuffers(static_cast<Display*>(display_), window_);
    glFinish();
}

void GlxTestCanvas::MakeNonCurrent()
{
    if (display_ == nullptr) return;
    glXMakeCurrent(static_cast<Display*>(display_), None, nullptr);
}

}  // namespace KelTest
