// Putting a rendered frame in the window, scaled by the hosts' even scaler
// (hosts/common/layout.h).  Two ways exist: SDL's plain software path (the
// window's own surface, scaled straight into it) and SDL's renderer (a
// streaming texture of the display area's size, copied one to one).  Which
// one the game uses is decided in ChoosePresenter alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

enum class PresenterKind { WindowSurface, Renderer };

// The presenter for this run: the window surface, measured as the cheaper
// of the two on machines without a GPU (see docs/host-sdl.md); the
// environment variable ZYMOLT_PRESENTER=renderer or =surface overrides it
// for measurements.  Call before SDL_Init: it sets the hints that go with it.
PresenterKind ChoosePresenter();

class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows a frame of width x height pixels (0xAARRGGBB), scaled evenly into
    // the 4:3 area of the window with black bars around it.  False on failure
    // (with SDL's error set).
    virtual bool Present(const uint32_t* pixels, int width, int height) = 0;
};

// Null with SDL's error set when the presenter cannot be made.
std::unique_ptr<Presenter> MakePresenter(PresenterKind kind, SDL_Window* window);
