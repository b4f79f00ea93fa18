#pragma once
// A fast reader for the YAML that designers write: block mappings and sequences, flow [..] and
// {..} collections, plain and quoted scalars, comments. Anchors, aliases, tags and block scalars
// are refused with a clear error. Every node keeps its 0-based line and column. A leading UTF-8
// byte-order mark is skipped; nesting deeper than kMaxNestingDepth is a located error.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::yaml {

// Collections inside collections, counted from the document's top node (a flow [ or { is one level).
constexpr int kMaxNestingDepth = 256;

struct Mark {
    int line = -1, column = -1;  // 0-based; -1 when unknown
};

class Exception : public std::runtime_error {
public:
    Exception(Mark m, std::string message) : std::runtime_error(message), mark(m), msg(std::move(message)) {}
    Mark mark;
    std::string msg;
};

struct NodeData;

class Node {
public:
    Node() = default;
    explicit Node(std::shared_ptr<const NodeData> d) : d_(std::move(d)) {}

    bool IsDefined() const { return bool(d_); }
    bool IsNull() const;
    bool IsScalar() const;
    bool IsSequence() const;
    bool IsMap() const;
    explicit operator bool() const { return IsDefined(); }
    const std::string& Scalar() const;  // "" for anything but a scalar
    template <class T>
    T as() const;
    engine::yaml::Mark Mark() const;
    size_t size() const;
    Node operator[](const std::string& key) const;  // undefined when absent or not a map
    Node operator[](const char* key) const { return (*this)[std::string(key)]; }
    Node operator[](size_t index) const;            // sequence element
    Node operator[](int index) const { return (*this)[size_t(index)]; }

    // Iteration: sequence elements are Nodes; map entries are Items with first (key) and second.
    struct Item;
    class Iterator;
    Iterator begin() const;
    Iterator end() const;

private:
    std::shared_ptr<const NodeData> d_;
};

struct Node::Item : Node {
    Node first, second;
};

class Node::Iterator {
public:
    Iterator(const NodeData* d, size_t i, std::shared_ptr<const NodeData> keep) : d_(d), i_(i), keep_(std::move(keep)) {}
    Item operator*() const;
    struct Arrow {
        Item item;
        const Item* operator->() const { return &item; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    Iterator& operator++() {
        ++i_;
        return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_ || d_ != o.d_; }
    bool operator==(const Iterator& o) const { return !(*this != o); }

private:
    const NodeData* d_;
    size_t i_;
    std::shared_ptr<const NodeData> keep_;
};

enum class Kind { Null, Scalar, Sequence, Map };

struct NodeData {
    Kind kind = Kind::Null;
    engine::yaml::Mark mark;
    std::string scalar;
    std::vector<std::shared_ptr<const NodeData>> items;  // sequence elements
    std::vector<std::pair<std::shared_ptr<const NodeData>, std::shared_ptr<const NodeData>>> entries;  // map
};

template <>
inline std::string Node::as<std::string>() const {
    return Scalar();
}

Node Load(const std::string& text);      // throws Exception
Node LoadFile(const std::string& path);  // throws Exception (mark -1 when the file cannot be read)

}  // namespace engine::yaml
