/*
 * Chooses one of two ways to put a finished frame into the window and builds it. ChoosePresenter
 * settles the kind from a default and an environment override, and sets the SDL hint that goes
 * with that kind. MakePresenter then creates a presenter that draws into the window's own surface,
 * or one that drives a renderer with a streaming texture. Each Present fits the 4:3 area to the
 * window's current size, so a resize needs no extra call, and each presenter reuses its own
 * ScaledCopy buffer from frame to frame.
 */
#include "hosts/sdl/presenter.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/common/layout.h"

// The one place where the choice is made.
constexpr PresenterKind DefaultPresenter = PresenterKind::WindowSurface;

PresenterKind ChoosePresenter() {
    PresenterKind kind = DefaultPresenter;
    // An unset variable, or any value other than the two exact, case-sensitive names, keeps the
    // default.
    if (const char* wanted = std::getenv("ZYMOLT_PRESENTER")) {
        if (std::strcmp(wanted, "renderer") == 0) kind = PresenterKind::Renderer;
        if (std::strcmp(wanted, "surface") == 0) kind = PresenterKind::WindowSurface;
    }
    if (kind == PresenterKind::WindowSurface) {
        // The plain framebuffer of the window system, not a renderer in disguise.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        // The frame arrives scaled already; the renderer copies it one to one.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    }
    return kind;
}

namespace {

// The frame scaled to the display area, for the ways that cannot scale
// straight into the window's pixels.
class ScaledCopy {
  public:
    const uint32_t* Make(const uint32_t* pixels, int width, int height, const DisplayArea& area) {
        // resize keeps the buffer's capacity, so a window that keeps its size allocates only once;
        // a 960x720 window gives a 960x720 area, 691200 pixels.
        pixels_.resize(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
        // The area starts at 0,0 with a pitch of area.width, so the scaled frame fills the buffer
        // exactly, row after row.
        ScaleEven(pixels, width, height, pixels_.data(), area.width,
                  DisplayArea{0, 0, area.width, area.height});
        return pixels_.data();
    }

  private:
    std::vector<uint32_t> pixels_;
};

// Draws into the window's own surface and hands it to the window system.
class SurfacePresenter : public Presenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    bool Present(const uint32_t* pixels, int width, int height) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        const DisplayArea area = FitDisplayArea(surface->w, surface->h);
        const SDL_PixelFormat* f = surface->format;
        // Only a 32-bit surface that puts red, green and blue where the frame does, with a pitch
        // of whole pixels, can take the scaled pixels as they are; any other layout goes through
        // PresentConverted.
        const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u &&
                            f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu &&
                            surface->pitch % 4 == 0;
        // The surface is locked only when SDL says it must be; a failed lock returns before
        // anything is written.
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        bool ok = true;
        if (direct) {
            auto* dest = static_cast<uint32_t*>(surface->pixels);
            const int pitch = surface->pitch / 4;
            // Black bars, then the picture.
            for (int y = 0; y < surface->h; ++y) {
                // The 64-bit product keeps y * pitch from overflowing int.
                uint32_t* line = dest + static_cast<int64_t>(y) * pitch;
                // Rows outside the area are cleared whole, and rows inside it only at the sides; a
                // 1280x720 window gives an area 960 wide at x=160, which leaves 160 black pixels
                // on each side.
                if (y < area.y || y >= area.y + area.height) {
                    std::memset(line, 0, static_cast<size_t>(surface->w) * 4);
                } else {
                    std::memset(line, 0, static_cast<size_t>(area.x) * 4);
                    const int right = area.x + area.width;
                    std::memset(line + right, 0, static_cast<size_t>(surface->w - right) * 4);
                }
            }
            ScaleEven(pixels, width, height, dest, pitch, area);
        }
        // The unlock comes before PresentConverted, since blitting and filling work on an unlocked
        // surface.
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!direct) ok = PresentConverted(surface, pixels, width, height, area);
        return ok && SDL_UpdateWindowSurface(window_) == 0;
    }

  private:
    // A window surface of another layout: scaled here, converted by SDL.
    bool PresentConverted(SDL_Surface* surface, const uint32_t* pixels, int width, int height,
                          const DisplayArea& area) {
        const uint32_t* scaled = scaled_.Make(pixels, width, height, area);
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(scaled), area.width, area.height, 32, area.width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!source) return false;
        // The whole surface is cleared for the bars, and the blit then places the picture while
        // SDL converts its format.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect dest{area.x, area.y, area.width, area.height};
        const bool ok = SDL_BlitSurface(source, nullptr, surface, &dest) == 0;
        // The wrapper does not own scaled_'s pixels, so freeing it keeps the buffer for the next
        // frame.
        SDL_FreeSurface(source);
        return ok;
    }

    SDL_Window* window_;
    ScaledCopy scaled_;
};

// A streaming texture drawn by SDL's renderer.
class RendererPresenter : public Presenter {
  public:
    explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    // The texture belongs to the renderer, so it is destroyed before the renderer that
    // MakePresenter created.
    ~RendererPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    bool Present(const uint32_t* pixels, int width, int height) override {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
        const DisplayArea area = FitDisplayArea(w, h);
        // An output of zero size has nowhere to draw; this counts as success, not as a failure.
        if (area.width <= 0 || area.height <= 0) return true;  // nothing to show in
        // The texture is the display area's size, filled by the even scaler.
        if (!texture_ || area.width != textureWidth_ || area.height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, area.width, area.height);
            if (!texture_) return false;
            textureWidth_ = area.width;
            textureHeight_ = area.height;
        }
        const uint32_t* scaled = scaled_.Make(pixels, width, height, area);
        if (SDL_UpdateTexture(texture_, nullptr, scaled, area.width * 4) != 0) return false;
        const SDL_Rect dest{area.x, area.y, area.width, area.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // dest has the texture's own size, so the copy is one to one.
        if (SDL_RenderCopy(renderer_, texture_, nullptr, &dest) != 0) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    ScaledCopy scaled_;
};

}  // namespace

std::unique_ptr<Presenter> MakePresenter(PresenterKind kind, SDL_Window* window) {
    if (kind == PresenterKind::Renderer) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return nullptr;
        return std::make_unique<RendererPresenter>(renderer);
    }
    // Checking the surface here makes creation fail with SDL's error set, so every later Present
    // is not left to fail on its own.
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<SurfacePresenter>(window);
}
