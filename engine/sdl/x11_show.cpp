#include "engine/sdl/x11_show.h"

#ifdef GW_HAVE_X11_SHOW

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/platform/log.h"
#include "engine/sdl/tile_marks.h"

// Xlib's headers define short macros (None, Bool, Status...): they come last, here only.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace engine {
namespace {

// How long a frame may stay with the server before it is taken as lost: a server that stops
// answering must not stop the game.
constexpr int kLongestWaitMs = 250;
// A server busy with the last frame is usually done within a fraction of a millisecond: the
// wait asks again and again that long before it sleeps, as waking up a sleeping thread (on a
// virtual machine above all) can cost more than the whole wait.
constexpr Uint64 kSpinUs = 500;

// X errors come to one handler for the whole process. While a show lives, errors of its own
// connection mark it failed (the game then shows through SDL); all others go on to the
// handler that was there before (SDL's).
struct ErrorWatch {
    ::Display* display = nullptr;
    bool failed = false;
    XErrorHandler before = nullptr;
};
ErrorWatch* watched = nullptr;

int onXError(::Display* display, XErrorEvent* error) {
    if (watched && display == watched->display) {
        if (!watched->failed) {
            char text[128] = {};
            XGetErrorText(display, error->error_code, text, sizeof text - 1);
            log("window: the X server refused a frame (%s); showing through SDL", text);
        }
        watched->failed = true;
        return 0;
    }
    return watched && watched->before ? watched->before(display, error) : 0;
}

bool isFrameLayout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == 0xff0000 && f.Gmask == 0xff00 && f.Bmask == 0xff;
}

}  // namespace

// A picture of the window's size in memory the server shares.
struct SharedPicture {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    bool withServer = false;  // sent, and the server's note on it has not come yet
    bool holdsFrame = false;  // has been filled whole since it was made
};

struct X11Show::Display {
    ::Display* x = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completion = 0;  // the event type of the server's "done with the picture" note
    // Holds the frame last sent. One is enough: the server is done with it while the next
    // frame is drawn, unless that frame is drawn in less time than the server takes to show.
    SharedPicture picture;
    ErrorWatch errors;

    ~Display() {
        if (!x) return;
        waitForServer(picture);
        drop(picture);
        if (gc) XFreeGC(x, gc);
        XCloseDisplay(x);
        if (watched == &errors) {
            XSetErrorHandler(errors.before);
            watched = nullptr;
        }
    }

    // Takes the server's notes come so far (each names the segment it is done with).
    void takeNotes() {
        while (XEventsQueued(x, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type != completion) continue;
            const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
            if (picture.image && picture.segment.shmseg == done.shmseg) picture.withServer = false;
        }
    }

    // Waits (a while at most) for the note on `p`: until then the server may still read it.
    void waitForServer(SharedPicture& p) {
        if (!p.withServer) return;
        const Uint64 start = SDL_GetTicks64();
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 spinUntil = SDL_GetPerformanceCounter() + frequency * kSpinUs / 1000000;
        while (p.withServer && !errors.failed) {
            takeNotes();
            if (!p.withServer || errors.failed) break;
            if (SDL_GetPerformanceCounter() < spinUntil) continue;
            const int left = kLongestWaitMs - static_cast<int>(SDL_GetTicks64() - start);
            pollfd connection{ConnectionNumber(x), POLLIN, 0};
            if (left <= 0 || poll(&connection, 1, left) <= 0) {
                log("window: the X server did not take a frame within %d ms", kLongestWaitMs);
                break;
            }
        }
        p.withServer = false;
    }

    void drop(SharedPicture& p) {
        if (!p.image) return;
        if (p.attached) {
            XShmDetach(x, &p.segment);
            XSync(x, False);
        }
        p.image->data = nullptr;  // the segment is ours to free, not Xlib's
        XDestroyImage(p.image);
        p.image = nullptr;
        shmdt(p.segment.shmaddr);
        p.segment = {};
        p.attached = false;
        p.holdsFrame = false;
    }

    // `p` as a shared picture of width x height; false when the server cannot take one.
    bool make(SharedPicture& p, int width, int height) {
        waitForServer(p);
        drop(p);
        p.image =
            XShmCreateImage(x, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &p.segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!p.image) return false;
        const bool layout = p.image->bits_per_pixel == 32 && p.image->byte_order == LSBFirst &&
                            p.image->red_mask == 0xff0000 && p.image->green_mask == 0xff00 &&
                            p.image->blue_mask == 0xff;
        p.segment.shmid =
            layout ? shmget(IPC_PRIVATE, static_cast<size_t>(p.image->bytes_per_line) * height,
                            IPC_CREAT | 0600)
                   : -1;
        void* memory = p.segment.shmid >= 0 ? shmat(p.segment.shmid, nullptr, 0) : nullptr;
        if (memory == reinterpret_cast<void*>(-1)) memory = nullptr;
        if (p.segment.shmid >= 0 && !memory) shmctl(p.segment.shmid, IPC_RMID, nullptr);
        if (!memory) {
            XDestroyImage(p.image);
            p.image = nullptr;
            p.segment = {};
            return false;
        }
        p.segment.shmaddr = p.image->data = static_cast<char*>(memory);
        p.segment.readOnly = False;
        p.attached = XShmAttach(x, &p.segment) != 0;
        XSync(x, False);
        // Gone once both sides let go of it, even if the game ends abruptly.
        shmctl(p.segment.shmid, IPC_RMID, nullptr);
        if (!p.attached || errors.failed) {
            p.attached = false;
            drop(p);
            return false;
        }
        return true;
    }

    // Copies `frame`'s pixels [x0, x0 + w) x [y, y + h) into `p`.
    static void copy(const SDL_Surface& frame, SharedPicture& p, int x0, int y, int w, int h) {
        const auto* from = static_cast<const char*>(frame.pixels) +
                           static_cast<ptrdiff_t>(y) * frame.pitch + x0 * 4;
        const int pitch = p.image->bytes_per_line;
        char* to = p.image->data + static_cast<ptrdiff_t>(y) * pitch + x0 * 4;
        for (int row = 0; row < h; ++row)
            std::memcpy(to + static_cast<ptrdiff_t>(row) * pitch,
                        from + static_cast<ptrdiff_t>(row) * frame.pitch,
                        static_cast<size_t>(w) * 4);
    }

    void send(SharedPicture& p, int x0, int y, int w, int h, bool last) {
        XShmPutImage(x, window, gc, p.image, x0, y, x0, y, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), last ? True : False);
        if (last) p.withServer = true;
    }
};

X11Show::X11Show(std::unique_ptr<Display> display) : display_(std::move(display)) {}
X11Show::~X11Show() = default;

std::unique_ptr<X11Show> X11Show::open(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0 || watched) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto d = std::make_unique<Display>();
    // A connection of our own: its notes reach us, not SDL's event loop.
    d->x = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!d->x) return nullptr;
    d->window = info.info.x11.window;
    d->errors.display = d->x;
    d->errors.before = XSetErrorHandler(onXError);
    watched = &d->errors;
    XWindowAttributes attributes{};
    if (!XShmQueryExtension(d->x) || !XGetWindowAttributes(d->x, d->window, &attributes))
        return nullptr;
    d->visual = attributes.visual;
    d->depth = attributes.depth;
    d->completion = XShmGetEventBase(d->x) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    d->gc = XCreateGC(d->x, d->window, GCGraphicsExposures, &values);
    // Pictures made now tell whether the server can share memory with us at all.
    const int width = std::max(1, attributes.width), height = std::max(1, attributes.height);
    if (!d->gc || !d->make(d->picture, width, height)) return nullptr;
    return std::unique_ptr<X11Show>(new X11Show(std::move(d)));
}

bool X11Show::show(const SDL_Surface& frame, const SDL_Rect* rects, int count,
                   const TileMarks* changed, bool& shownWhole) {
    Display& d = *display_;
    SharedPicture& p = d.picture;
    if (d.errors.failed || !frame.format || !isFrameLayout(*frame.format) || frame.w <= 0 ||
        frame.h <= 0)
        return false;
    const bool resized = !p.image || p.image->width != frame.w || p.image->height != frame.h;
    if (resized && !d.make(p, frame.w, frame.h)) {
        d.errors.failed = true;
        return false;
    }
    shownWhole = !p.holdsFrame || !rects || !changed || changed->all() ||
                 changed->width() != frame.w || changed->height() != frame.h;
    if (!shownWhole && count == 0) return true;  // nothing changed
    d.waitForServer(p);
    if (d.errors.failed) return false;
    if (shownWhole) {
        Display::copy(frame, p, 0, 0, frame.w, frame.h);
        d.send(p, 0, 0, frame.w, frame.h, true);
        p.holdsFrame = true;
    } else {
        // The picture holds the frame last sent: only what changed since is copied.
        changed->forEachRect(
            [&](int x, int y, int w, int h) { Display::copy(frame, p, x, y, w, h); });
        for (int i = 0; i < count; ++i)
            d.send(p, rects[i].x, rects[i].y, rects[i].w, rects[i].h, i + 1 == count);
    }
    XFlush(d.x);
    return !d.errors.failed;
}

}  // namespace engine

#else  // built without Xlib: SDL shows every window

namespace engine {

struct X11Show::Display {};
X11Show::X11Show(std::unique_ptr<Display> display) : display_(std::move(display)) {}
X11Show::~X11Show() = default;
std::unique_ptr<X11Show> X11Show::open(SDL_Window*) {
    return nullptr;
}
bool X11Show::show(const SDL_Surface&, const SDL_Rect*, int, const TileMarks*, bool&) {
    return false;
}

}  // namespace engine

#endif
