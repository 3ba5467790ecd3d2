#include "engine/sdl/x11_show.h"

#ifdef GW_HAVE_X11_SHOW

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "engine/core/platform/log.h"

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
// connection mark it failed (the game then draws and shows through SDL); all others go on to
// the handler that was there before (SDL's).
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
            log("window: the X server refused a request (%s); drawing through SDL", text);
        }
        watched->failed = true;
        return 0;
    }
    return watched && watched->before ? watched->before(display, error) : 0;
}

}  // namespace

// A picture of the window's size in memory the server shares.
struct SharedPicture {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
    bool withServer = false;  // sent, and the server's note on it has not come yet
};

struct X11Show::Display {
    SDL_Window* sdlWindow = nullptr;
    ::Display* x = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completion = 0;  // the event type of the server's "done with the picture" note
    // Pictures drawn and sent in turn: while the server reads one, the next frame is drawn
    // into another, one the server read longest ago (the last one's memory is slow to write
    // into while the server's processor still holds it in its cache).
    SharedPicture pictures[kPictures];
    int current = 0;                 // the picture frame() draws into
    SDL_Surface* surface = nullptr;  // over the current picture's pixels
    ErrorWatch errors;

    ~Display() {
        if (!x) return;
        dropPictures();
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
            for (SharedPicture& p : pictures)
                if (p.image && p.segment.shmseg == done.shmseg) p.withServer = false;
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
        waitForServer(p);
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
    }

    void dropPictures() {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        for (SharedPicture& p : pictures) drop(p);
    }

    // `p` as a shared picture of width x height; false when the server cannot take one.
    bool make(SharedPicture& p, int width, int height) {
        p.image =
            XShmCreateImage(x, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &p.segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!p.image) return false;
        // The frame's own layout: 32-bit pixels, blue in the lowest byte, as the game draws.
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

    // The pictures at width x height, and the surface over the first; false (logged) when the
    // server cannot take them.
    bool makePictures(int width, int height) {
        dropPictures();
        current = 0;
        for (SharedPicture& p : pictures)
            if (!make(p, width, height)) {
                log("window: no shared picture of %dx%d for the X server", width, height);
                dropPictures();
                return false;
            }
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pictures[0].image->data, width, height, 32,
                                                     pictures[0].image->bytes_per_line,
                                                     SDL_PIXELFORMAT_RGB888);
        if (!surface) dropPictures();
        return surface != nullptr;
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
    d->sdlWindow = window;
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
    // Pictures made now tell whether the server shares memory with us at all.
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!d->gc || !d->makePictures(std::max(1, width), std::max(1, height))) return nullptr;
    return std::unique_ptr<X11Show>(new X11Show(std::move(d)));
}

SDL_Surface* X11Show::frame(bool& remade) {
    Display& d = *display_;
    remade = false;
    if (d.errors.failed) return nullptr;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(d.sdlWindow, &width, &height);
    width = std::max(1, width), height = std::max(1, height);
    SharedPicture& first = d.pictures[0];
    if (!d.surface || width > first.image->width || height > first.image->height) {
        // A window that grows gets pictures the screen's size at least, so that the sizes
        // after (full screen, a window dragged larger) fit them as well: a new surface means
        // a new renderer, and every picture loaded again for it.
        int screenWidth = width, screenHeight = height;
        if (d.surface) {
            XWindowAttributes root{};
            if (XGetWindowAttributes(d.x, DefaultRootWindow(d.x), &root))
                screenWidth = std::max(width, root.width),
                screenHeight = std::max(height, root.height);
        }
        remade = true;
        if (!d.makePictures(screenWidth, screenHeight)) d.errors.failed = true;
    } else {
        d.waitForServer(d.pictures[d.current]);
    }
    if (d.errors.failed) return nullptr;
    if (d.surface->w != width || d.surface->h != height) {
        // Another size inside the pictures: SDL's software renderer reads the surface's size
        // and pixels as it draws, so the one surface follows the window (its renderer is told
        // to take its viewport from the surface again).
        d.surface->w = width;
        d.surface->h = height;
        SDL_SetClipRect(d.surface, nullptr);
    }
    return d.surface;
}

bool X11Show::show(const SDL_Rect* rects, int count) {
    Display& d = *display_;
    if (d.errors.failed || !d.surface) return false;
    SharedPicture& p = d.pictures[d.current];
    const SDL_Rect whole{0, 0, d.surface->w, d.surface->h};
    if (!rects) rects = &whole, count = 1;
    for (int i = 0; i < count; ++i)
        XShmPutImage(d.x, d.window, d.gc, p.image, rects[i].x, rects[i].y, rects[i].x, rects[i].y,
                     static_cast<unsigned>(rects[i].w), static_cast<unsigned>(rects[i].h),
                     i + 1 == count ? True : False);
    if (count > 0) {
        p.withServer = true;
        XFlush(d.x);
        // The next frame goes into the next picture, which the server is done with or soon.
        d.current = (d.current + 1) % kPictures;
        d.surface->pixels = d.pictures[d.current].image->data;
    }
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
SDL_Surface* X11Show::frame(bool& remade) {
    remade = false;
    return nullptr;
}
bool X11Show::show(const SDL_Rect*, int) {
    return false;
}

}  // namespace engine

#endif
