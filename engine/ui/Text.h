#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label. The renderer draws the glyphs; sizes here are approximate (half the font size
// per character, one font size per line) and serve layout only.
class Text : public Graphic {
public:
    std::string text;                               // UTF-8; "\n" breaks lines
    int fontSize = 14;                              // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;

    Text() : Graphic(Kind::Text) { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    float preferredWidth() const;   // canvas units: widest line
    float preferredHeight() const;  // canvas units: lines x font size
};

// Characters (code points, not bytes) of a UTF-8 string.
size_t CountCodePoints(const std::string& utf8);

}  // namespace engine::ui
