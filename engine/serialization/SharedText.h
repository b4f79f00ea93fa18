#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace engine::nrbf {

// An immutable text that copies share: a class's name repeats for every instance of the class,
// and sharing it makes an instance cost a count instead of a copy. Assigning replaces the text.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string s) : text_(std::make_shared<const std::string>(std::move(s))) {}
    SharedText(std::string_view s) : SharedText(std::string(s)) {}
    SharedText(const char* s) : SharedText(std::string(s)) {}

    const std::string& str() const {
        static const std::string none;
        return text_ ? *text_ : none;
    }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.text_ == b.text_ || a.str() == b.str(); }
    friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const char* b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend std::string operator+(std::string a, const SharedText& b) { return a += b.str(); }
    friend std::string operator+(const SharedText& a, std::string_view b) { return a.str() + std::string(b); }
    friend std::ostream& operator<<(std::ostream& o, const SharedText& t) { return o << t.str(); }

private:
    std::shared_ptr<const std::string> text_;
};

}  // namespace engine::nrbf
