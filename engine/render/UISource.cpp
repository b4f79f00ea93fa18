/*
 * Turns the UI's draw list into quads in the frame's overlay, keeping the list's order, and
 * appends the transition cover last. Images pass through AddImage, which cuts a filled one down to
 * its visible part, while texts go to the font's layout. The pixels of a sprite are copied once
 * into an Image that the cache shares with later frames, until a lookup finds the sprite gone.
 */
#include <algorithm>
#include <cmath>

#include "engine/content/ScreenTransition.h"
#include "engine/platform/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/Sources.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// Where a ray from the rectangle's centre at angle a (radians, 0 = +x, counter-clockwise) leaves it.
Vec2 RectEdge(const Vec4& r, float a) {
    Vec2 c(r.x + r.z * 0.5f, r.y + r.w * 0.5f), d(std::cos(a), std::sin(a));
    // The ray meets a vertical side after tx and a horizontal one after ty, and the nearer is
    // where it leaves; 1e30 stands for a side it runs parallel to. For a 200 by 100 rectangle at
    // 45 degrees, tx is 141.4 and ty 70.7, so it leaves through the top, 50 right of and 50 above
    // the centre.
    float tx = std::abs(d.x) > 1e-6f ? (r.z * 0.5f) / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? (r.w * 0.5f) / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

// The visible wedge of a radial fill as a fan around the centre (x, y, u, v).
std::vector<Vec4> RadialFan(const Vec4& r, int origin, bool clockwise, float amount) {
    const float startByOrigin[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};  // bottom, right, top, left
    float start = startByOrigin[std::clamp(origin, 0, 3)];
    // Signed, so that a share between 0 and 1 of the sweep means the same in both directions.
    float sweep = amount * 2.0f * math::kPi * (clockwise ? -1.0f : 1.0f);
    // Texture coordinates are taken from the whole rectangle, so the wedge uncovers the image
    // instead of squeezing it.
    auto uvOf = [&](Vec2 p) { return Vec4(p.x, p.y, (p.x - r.x) / r.z, (p.y - r.y) / r.w); };
    std::vector<Vec4> fan{uvOf({r.x + r.z * 0.5f, r.y + r.w * 0.5f})};
    // The start edge, every corner the sweep passes, the end edge: exact for any rectangle.
    std::vector<float> at{0.0f};
    float cornerAngles[4] = {std::atan2(r.w, r.z), std::atan2(r.w, -r.z), std::atan2(-r.w, -r.z), std::atan2(-r.w, r.z)};
    for (float c : cornerAngles) {
        for (float k = -2; k <= 2; ++k) {  // the corner's angle in any turn the sweep may start in
            // The corner's place as a share of the sweep, which must not be zero. A square filled
            // by half from the bottom, counter-clockwise, starts at -90 degrees and sweeps 180:
            // the corners at -45 and 45 degrees give 0.25 and 0.75 and are kept, the one at 135
            // gives 1.25 and is not. The strict bounds keep a corner on the start or end edge from
            // being added twice.
            float tk = (c + k * 2.0f * math::kPi - start) / sweep;
            if (tk > 0 && tk < 1) at.push_back(tk);
        }
    }
    at.push_back(1.0f);
    // The fan's outline has to run round in one direction, and the corners were found in no such
    // order.
    std::sort(at.begin(), at.end());
    for (float t : at) fan.push_back(uvOf(RectEdge(r, start + sweep * t)));
    return fan;
}

void AddImage(const ui::UIDrawItem& item, std::shared_ptr<const Image> image, DrawList& out) {
    ScreenQuad q;
    ui::UIRect rect = item.rect.Normalized();
    q.rect = {rect.min.x, rect.min.y, rect.size.x, rect.size.y};
    q.color = item.color;
    q.image = std::move(image);
    if (item.imageType == ui::ImageType::Filled) {
        float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
        // An empty fill adds no quad at all.
        if (f <= 0) return;
        bool fromEnd = item.fillOrigin == 1;
        switch (item.fillMethod) {
            case ui::FillMethod::Horizontal:
                // uv holds edges, not a size, so only the cut edge moves. With x 10, width 200 and
                // f 0.25 from the end, x becomes 160 and uv.x 0.75. The shift needs the full
                // width, so it comes before the width is scaled to 50.
                if (fromEnd) q.rect.x += q.rect.z * (1 - f), q.uv.x = 1 - f;
                else q.uv.z = f;
                q.rect.z *= f;
                break;
            case ui::FillMethod::Vertical:
                if (fromEnd) q.rect.y += q.rect.w * (1 - f), q.uv.y = 1 - f;
                else q.uv.w = f;
                q.rect.w *= f;
                break;
            case ui::FillMethod::Radial360:
                // A full circle is the plain rectangle and needs no fan; this also keeps the sweep
                // within one turn.
                if (f < 1) q.polygon = RadialFan(q.rect, item.fillOrigin, item.fillClockwise, f);
                break;
        }
    }
    out.overlay.push_back(std::move(q));
}
}  // namespace

std::shared_ptr<const Image> UISource::ImageOf(const std::shared_ptr<const void>& sprite, const uint8_t* rgba, int w,
                                               int h) {
    // Entries of dead sprites are dropped on the way to the match; those behind it wait for a
    // later lookup.
    for (auto it = cache_.begin(); it != cache_.end();) {
        auto held = it->first.lock();
        if (!held) {
            it = cache_.erase(it);
            continue;
        }
        // Matched by identity alone: the pixels are read only when a sprite is first met.
        if (held == sprite) return it->second;
        ++it;
    }
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    img->rgba.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    cache_.emplace_back(sprite, img);
    return img;
}

void UISource::Gather(DrawList& out, Font& font) {
    if (ui::UISystem* ui = ui::UISystem::Find()) {
        for (const ui::UIDrawItem& item : ui->drawList()) {
            if (item.kind == ui::UIDrawItem::Kind::Image) {
                std::shared_ptr<const Image> image;
                const auto& s = item.sprite;
                // A sprite that fails these checks leaves image null, and its quad is added all
                // the same. The size check covers the copy in ImageOf, which reads width x height
                // x 4 bytes.
                if (s && !s->fallback && s->width > 0 && s->height > 0 &&
                    s->rgba.size() >= size_t(s->width) * size_t(s->height) * 4)
                    image = ImageOf(s, s->rgba.data(), s->width, s->height);
                AddImage(item, std::move(image), out);
            } else if (!item.text.empty() && item.fontSize >= 1) {  // text scaled shut is not drawn at the atlas' least size
                ui::UIRect r = item.rect.Normalized();
                font.Layout(item.text, {r.min.x, r.min.y, r.size.x, r.size.y}, int(std::lround(item.fontSize)), item.color,
                            TextAnchor(int(item.alignment)), true, out.overlay);
            }
        }
    }
    TransitionOverlay cover = ScreenTransition::Overlay();
    float a = std::clamp(cover.alpha, 0.0f, 1.0f) * cover.color.a;
    if (cover.visible && a > 0) {
        ScreenQuad q;
        q.rect = {0, 0, float(Screen::width()), float(Screen::height())};
        q.color = {cover.color.r, cover.color.g, cover.color.b, a};
        out.overlay.push_back(q);
    }
}

}  // namespace engine
