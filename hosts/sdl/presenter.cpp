#include "hosts/sdl/presenter.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/sdl/layout.h"

// The one place where the choice is made.
constexpr PresenterKind DefaultPresenter = PresenterKind::WindowSurface;

PresenterKind ChoosePresenter() {
    PresenterKind kind = DefaultPresenter;
    if (const char* wanted = std::getenv("ZYMOLT_PRESENTER")) {
        if (std::strcmp(wanted, "renderer") == 0) kind = PresenterKind::Renderer;
        if (std::strcmp(wanted, "surface") == 0) kind = PresenterKind::WindowSurface;
    }
    if (kind == PresenterKind::WindowSurface) {
        // The plain framebuffer of the window system, not a renderer in disguise.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    }
    return kind;
}

namespace {

// Draws into the window's own surface and hands it to the window system.
class SurfacePresenter : public Presenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    bool Present(const uint32_t* pixels, int width, int height) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        const DisplayArea area = FitDisplayArea(surface->w, surface->h);
        const SDL_PixelFormat* f = surface->format;
        const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u &&
                            f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu &&
                            surface->pitch % 4 == 0;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        bool ok = true;
        if (direct) {
            auto* dest = static_cast<uint32_t*>(surface->pixels);
            const int pitch = surface->pitch / 4;
            // Black bars, then the picture.
            for (int y = 0; y < surface->h; ++y) {
                uint32_t* line = dest + static_cast<int64_t>(y) * pitch;
                if (y < area.y || y >= area.y + area.height) {
                    std::memset(line, 0, static_cast<size_t>(surface->w) * 4);
                } else {
                    std::memset(line, 0, static_cast<size_t>(area.x) * 4);
                    const int right = area.x + area.width;
                    std::memset(line + right, 0, static_cast<size_t>(surface->w - right) * 4);
                }
            }
            ScaleNearest(pixels, width, height, dest, pitch, area);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (!direct) ok = PresentConverted(surface, pixels, width, height, area);
        return ok && SDL_UpdateWindowSurface(window_) == 0;
    }

  private:
    // A window surface of another layout: let SDL convert and scale.
    bool PresentConverted(SDL_Surface* surface, const uint32_t* pixels, int width, int height,
                          const DisplayArea& area) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!source) return false;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect dest{area.x, area.y, area.width, area.height};
        const bool ok = SDL_BlitScaled(source, nullptr, surface, &dest) == 0;
        SDL_FreeSurface(source);
        return ok;
    }

    SDL_Window* window_;
};

// A streaming texture drawn by SDL's renderer.
class RendererPresenter : public Presenter {
  public:
    explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~RendererPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    bool Present(const uint32_t* pixels, int width, int height) override {
        if (!texture_ || width != textureWidth_ || height != textureHeight_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture_) return false;
            textureWidth_ = width;
            textureHeight_ = height;
        }
        if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0) return false;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
        const DisplayArea area = FitDisplayArea(w, h);
        const SDL_Rect dest{area.x, area.y, area.width, area.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (SDL_RenderCopy(renderer_, texture_, nullptr, &dest) != 0) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakePresenter(PresenterKind kind, SDL_Window* window) {
    if (kind == PresenterKind::Renderer) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return nullptr;
        return std::make_unique<RendererPresenter>(renderer);
    }
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<SurfacePresenter>(window);
}
