#include <stdexcept>

#include "engine/serialization/Nrbf.h"

namespace engine::nrbf {

// A text value holds where its text sits in texts: the offset in the high 32 bits, the length in the low.
Value Graph::AddText(PrimitiveType p, std::string_view s) {
    if (texts.size() > UINT32_MAX || s.size() > UINT32_MAX) throw std::length_error("graph texts over 4 GiB");
    Value v;
    v.kind = Value::Kind::Text;
    v.primitive = p;
    v.i = int64_t(uint64_t(texts.size()) << 32 | uint64_t(s.size()));
    texts.append(s);
    return v;
}

std::string_view Graph::Text(const Value& v) const {
    if (v.kind != Value::Kind::Text) return {};
    const uint64_t at = uint64_t(v.i) >> 32, n = uint32_t(uint64_t(v.i));
    if (at > texts.size() || n > texts.size() - at) return {};
    return std::string_view(texts).substr(at, n);
}

}  // namespace engine::nrbf
