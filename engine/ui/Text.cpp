/*
 * Estimates a label's size from its character and line counts, without measuring glyphs.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/UIModule.h"

namespace engine::ui {

size_t CountCodePoints(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;  // continuation bytes do not start a character
    return n;
}

float Text::preferredWidth() const {
    size_t widest = 0, start = 0;
    // For "ab\ncde" the lines start at 0 and 3 and the widest has 3 characters, so font size 14
    // gives a width of 21. The last line sets start to size + 1, which ends the loop, also for
    // empty text.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        widest = std::max(widest, CountCodePoints(text.substr(start, end - start)));
        start = end + 1;
    }
    return float(fontSize) * 0.5f * float(widest);
}

float Text::preferredHeight() const {
    // Empty text takes no height, although the formula below would count one line. A trailing
    // newline does add a line: "a\n" at size 14 gives 28.
    if (text.empty()) return 0;
    return float(fontSize) * float(1 + std::count(text.begin(), text.end(), '\n'));
}

namespace {
const TypeRegistrar registrar(kUITypes, "Text", [](TypeRegistry& r) {
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                      {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                      {"LowerRight", 8}});
    r.Component<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
});
}  // namespace

}  // namespace engine::ui
