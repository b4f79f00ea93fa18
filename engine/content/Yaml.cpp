/*
 * Parses a subset of YAML into a tree of shared NodeData and reads it through Node handles. Split
 * first turns the text into lines with their indentation, comments removed. ParseBlock then picks
 * ParseSequence, ParseMap or ParseInline for what it finds, and they call back into it for nested
 * blocks; ParseInline hands [...] and {...} to Flow. The block parsers share cur_ and leave it on
 * the first line they did not use. Bad input throws an Exception with a 0-based line and column,
 * while a failed lookup on a finished tree just gives an empty Node.
 */
#include "engine/content/Yaml.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

namespace engine::yaml {

// False for an empty Node as well, so a key that is absent can be told from a key whose value is
// null.
bool Node::IsNull() const { return d_ && d_->kind == Kind::Null; }
bool Node::IsScalar() const { return d_ && d_->kind == Kind::Scalar; }
bool Node::IsSequence() const { return d_ && d_->kind == Kind::Sequence; }
bool Node::IsMap() const { return d_ && d_->kind == Kind::Map; }

const std::string& Node::Scalar() const {
    // Static, so the returned reference stays valid when there is no scalar to refer to.
    static const std::string empty;
    return d_ && d_->kind == Kind::Scalar ? d_->scalar : empty;
}

engine::yaml::Mark Node::Mark() const { return d_ ? d_->mark : engine::yaml::Mark{}; }

size_t Node::size() const {
    if (!d_) return 0;
    return d_->kind == Kind::Sequence ? d_->items.size() : d_->kind == Kind::Map ? d_->entries.size() : 0;
}

Node Node::operator[](const std::string& key) const {
    // Anything but a map answers with an empty Node, which answers the same way in turn, so
    // lookups can be chained without checking each step.
    if (!IsMap()) return Node();
    // A linear search in file order. The parser refuses duplicate keys, so in a parsed tree the
    // first match is the only one.
    for (auto& [k, v] : d_->entries)
        if (k->kind == Kind::Scalar && k->scalar == key) return Node(v);
    return Node();
}

Node Node::operator[](size_t index) const {
    if (!IsSequence() || index >= d_->items.size()) return Node();
    return Node(d_->items[index]);
}

Node::Iterator Node::begin() const { return Iterator(d_.get(), 0, d_); }
// size() is 0 for scalars, nulls and empty Nodes, so a loop over them runs no times.
Node::Iterator Node::end() const { return Iterator(d_.get(), size(), d_); }

// An Item is itself a Node: the element in a sequence, the value in a map. Only a map fills first
// and second.
Node::Item Node::Iterator::operator*() const {
    Item it;
    if (d_->kind == Kind::Sequence) {
        static_cast<Node&>(it) = Node(d_->items[i_]);
    } else {
        it.first = Node(d_->entries[i_].first);
        it.second = Node(d_->entries[i_].second);
        static_cast<Node&>(it) = it.second;
    }
    return it;
}

namespace {

using Ptr = std::shared_ptr<NodeData>;

// Blank and comment-only lines are not stored, so an index into lines_ is not a line number;
// errors must use number.
struct Line {
    int number;       // 0-based
    int indent;       // columns of leading spaces
    std::string text; // without indentation and trailing comment/space
};

// Nesting deeper than this is refused: the parser, the trees it makes and their readers recurse
// once per level, so an unbounded depth would overflow the stack.
constexpr int kMaxDepth = kMaxNestingDepth;

class Parser {
public:
    explicit Parser(const std::string& src) { Split(src); }

    Node Parse() {
        Skip();
        // Text with no content is a null document, not an error. This relies on a new NodeData
        // starting as Null, as NullAt and Plain do too.
        if (cur_ >= lines_.size()) return Node(std::make_shared<NodeData>());
        Ptr root = ParseBlock(lines_[cur_].indent, 0);
        Skip();
        // Reached when a line is indented less than the first one: a document starting at column 2
        // ends at a line in column 0.
        if (cur_ < lines_.size()) Fail(lines_[cur_].number, lines_[cur_].indent, "unexpected text after the document (check the indentation)");
        return Node(root);
    }

private:
    [[noreturn]] void Fail(int line, int col, const std::string& what) const { throw Exception({line, col}, what); }

    // One level of nesting for as long as it lives; fails past kMaxDepth.
    struct Deeper {
        Deeper(Parser& p, int line, int col) : p(p) {
            if (++p.depth_ > kMaxDepth) {
                // A constructor that throws gets no destructor call, so the count is taken back by
                // hand here.
                --p.depth_;
                p.Fail(line, col, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
            }
        }
        ~Deeper() { --p.depth_; }
        Parser& p;
    };

    void Split(const std::string& src) {
        if (src.compare(0, 2, "\xFE\xFF") == 0 || src.compare(0, 2, "\xFF\xFE") == 0)
            Fail(0, 0, "the file is UTF-16; save it as UTF-8");
        // A UTF-8 byte-order mark (some editors write one) is not part of the first key.
        std::istringstream in(src.compare(0, 3, "\xEF\xBB\xBF") == 0 ? src.substr(3) : src);
        std::string raw;
        int n = 0;
        bool started = false;  // a "---" was seen
        for (; std::getline(in, raw); ++n) {
            // eof() is set when the last line has no newline; a CR there is not half of a CR LF,
            // so it stays and is refused.
            if (!raw.empty() && raw.back() == '\r' && !in.eof()) raw.pop_back();  // CR LF; a lone CR is refused below
            // The cast matters: where char is signed, the bytes of UTF-8 text above 0x7F would be
            // negative and count as control characters.
            for (size_t k = 0; k < raw.size(); ++k)
                if ((static_cast<unsigned char>(raw[k]) < 0x20 && raw[k] != '\t') || raw[k] == '\x7f')
                    Fail(n, int(k), "a control character (byte " + std::to_string(static_cast<unsigned char>(raw[k])) + ") in the text");
            size_t i = 0;
            while (i < raw.size() && raw[i] == ' ') ++i;
            if (i < raw.size() && raw[i] == '\t') Fail(n, int(i), "tabs cannot indent YAML; use spaces");
            std::string rest = StripComment(raw.substr(i), n, int(i));
            // n has still counted the dropped line, so later positions stay right.
            if (rest.empty()) continue;
            if (i == 0 && (rest == "---" || rest.rfind("--- ", 0) == 0)) {
                if (rest != "---") Fail(n, 4, "put the document on the lines after '---'");
                // lines_ catches a '---' after content, started catches two markers with nothing
                // between them.
                if (!lines_.empty() || started) Fail(n, 0, "a file holds one document; this '---' starts a second");
                started = true;
                continue;
            }
            if (i == 0 && (rest == "..." || rest.rfind("... ", 0) == 0)) {
                if (rest != "...") Fail(n, 4, "nothing may follow '...' on its line");
                // Reading stops here, so text after '...' is neither parsed nor checked.
                break;
            }
            if (rest[0] == '%') Fail(n, int(i), "YAML directives are not supported");
            lines_.push_back({n, int(i), rest});
        }
    }

    std::string StripComment(const std::string& s, int line, int col) const {
        // Quote and bracket state covers this one line. A '#' starts a comment only outside quotes
        // and at the start or after a space: "a#b" stays whole, "a #b" becomes "a".
        char quote = 0;
        int flow = 0;  // [ and { open on this line, outside quotes
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (quote) {
                if (c == quote) {
                    // A doubled '' inside single quotes is an escaped quote, so the string goes
                    // on.
                    if (quote == '\'' && i + 1 < s.size() && s[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    quote = 0;
                } else if (c == '\\' && quote == '"') {
                    // Steps over the escaped character, so \" does not end the string.
                    ++i;
                }
                continue;
            }
            // A quote opens only where a value starts; inside plain text ("Don't fall",
            // Hint("x")) it is an ordinary character, and " #" there starts a comment as in YAML.
            if ((c == '"' || c == '\'') && ValueStartsAt(s, i, flow)) quote = c;
            else if ((c == '[' || c == '{') && (flow > 0 || ValueStartsAt(s, i, flow))) ++flow;
            else if ((c == ']' || c == '}') && flow > 0) --flow;
            else if (c == '#' && (i == 0 || s[i - 1] == ' ')) return RTrim(s.substr(0, i));
            // YAML reads a tab as a space in some places and as text in others: only spaces.
            else if (c == '\t') Fail(line, col + int(i), "a tab outside quotes; use spaces");
        }
        return RTrim(s);
    }
    // Whether a value may begin at s[i]: the line's start, after ": " or a "- " that itself stands
    // where a value may begin, and inside [...] or {...} (flow > 0) also after "[", "{" and ",".
    static bool ValueStartsAt(const std::string& s, size_t i, int flow) {
        size_t j = i;
        while (j > 0 && s[j - 1] == ' ') --j;
        if (j == 0) return true;
        char p = s[j - 1];
        if (flow > 0 && (p == '[' || p == '{' || p == ',')) return true;
        if (j == i) return false;  // no space before: inside a word
        if (p == ':') return true;
        // The dash must itself be a list marker. In "- - 'x'" the recursion walks back to the
        // line's start and the quote opens a string; in "a - 'x'" it meets the "a" and the quote
        // is plain text.
        return p == '-' && ValueStartsAt(s, j - 1, flow);
    }
    static std::string RTrim(std::string s) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        return s;
    }

    void Skip() {}

    // The space is required, so "-5" is a scalar and not a list item.
    static bool IsSeqItem(const std::string& t) { return t == "-" || t.rfind("- ", 0) == 0; }

    // Where "key: value" splits: the first ':' outside quotes and brackets followed by space or end.
    static size_t KeyColon(const std::string& t) {
        // A line that opens with a bracket is a flow collection, never a key.
        if (t.empty() || t[0] == '[' || t[0] == '{') return std::string::npos;
        char quote = 0;
        size_t start = 0;
        // For a quoted key only the colon after the closing quote counts: "a: b": 1, quotes
        // included, splits at offset 6, not at the colon inside.
        if (t[0] == '"' || t[0] == '\'') {
            quote = t[0];
            for (size_t i = 1; i < t.size(); ++i) {
                if (t[i] == '\\' && quote == '"') {
                    ++i;
                    continue;
                }
                if (t[i] == quote) {
                    if (quote == '\'' && i + 1 < t.size() && t[i + 1] == '\'') {
                        ++i;
                        continue;
                    }
                    start = i + 1;
                    break;
                }
            }
            // A closing quote puts start at 2 or more, so 0 means the quote is never closed.
            // ParseBlock then passes the text to ParseInline, where Quoted reports it.
            if (start == 0) return std::string::npos;
            size_t j = start;
            while (j < t.size() && t[j] == ' ') ++j;
            return j < t.size() && t[j] == ':' && (j + 1 == t.size() || t[j + 1] == ' ') ? j : std::string::npos;
        }
        // A colon inside a word does not split: "a:b: c" has the key "a:b".
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == ':' && (i + 1 == t.size() || t[i + 1] == ' ')) return i;
        return std::string::npos;
    }

    // A block node whose first line is lines_[cur_], starting at column col (within that line
    // the node begins at text offset off).
    Ptr ParseBlock(int col, size_t off) {
        const Line& l = lines_[cur_];
        std::string t = l.text.substr(off);
        if (IsSeqItem(t)) {
            // The guard is held until the nested parser returns, so depth_ counts the open levels
            // and not the collections seen so far.
            Deeper guard(*this, l.number, col);
            return ParseSequence(col, off);
        }
        if (KeyColon(t) != std::string::npos) {
            Deeper guard(*this, l.number, col);
            return ParseMap(col, off);
        }
        // A scalar or flow collection standing alone.
        size_t line = cur_;
        // ParseInline moves line to the last line a flow collection covers, so cur_ continues
        // after it.
        Ptr n = ParseInline(t, l.number, col, line);
        cur_ = line + 1;
        return n;
    }

    Ptr ParseSequence(int col, size_t off) {
        auto seq = std::make_shared<NodeData>();
        seq->kind = Kind::Sequence;
        seq->mark = {lines_[cur_].number, col};
        bool first = true;
        while (cur_ < lines_.size()) {
            const Line& l = lines_[cur_];
            // The first item may start in the middle of a line, at off; later items must be on
            // lines of their own whose indentation equals col.
            size_t o = first ? off : 0;
            int c = first ? col : l.indent;
            // A line at the same column that is no item ends the list without an error: after
            // "items:" and "- a", a line "next: 1" goes back to the enclosing map.
            if (c != col || !IsSeqItem(l.text.substr(o))) {
                if (l.indent > col) Fail(l.number, l.indent, "bad indentation in a list");
                break;
            }
            first = false;
            std::string rest = l.text.substr(o + 1);
            size_t sp = 0;
            while (sp < rest.size() && rest[sp] == ' ') ++sp;
            if (sp == rest.size()) {
                // "-" alone: the item is on the following, deeper lines (or empty).
                ++cur_;
                if (cur_ < lines_.size() && lines_[cur_].indent > col)
                    seq->items.push_back(ParseBlock(lines_[cur_].indent, 0));
                else
                    seq->items.push_back(NullAt(l.number, c + 1));
            } else {
                // What follows the dash is a block of its own. For "- a: 1" at column 0 it starts
                // at column 2, so a next line "b: 2" indented by 2 joins the same map.
                seq->items.push_back(ParseBlock(c + 1 + int(sp), o + 1 + sp));
            }
        }
        return seq;
    }

    Ptr ParseMap(int col, size_t off) {
        auto map = std::make_shared<NodeData>();
        map->kind = Kind::Map;
        map->mark = {lines_[cur_].number, col};
        std::unordered_set<std::string> seen;
        bool first = true;
        while (cur_ < lines_.size()) {
            const Line& l = lines_[cur_];
            size_t o = first ? off : 0;
            int c = first ? col : l.indent;
            std::string t = l.text.substr(o);
            if (c != col) {
                if (c > col) Fail(l.number, c, "bad indentation in a mapping");
                // A shallower line is left for the enclosing node, or for Parse to refuse.
                break;
            }
            if (IsSeqItem(t)) break;  // a list at the key's level belongs to the enclosing node
            size_t colon = KeyColon(t);
            if (colon == std::string::npos) Fail(l.number, c, "expected 'key: value' here");
            first = false;
            size_t line = cur_;
            std::string keyText = RTrim(t.substr(0, colon));
            Ptr key = ParseInline(keyText, l.number, c, line);
            // An unquoted null or ~ as a key comes back as a Null node and is refused here; in
            // quotes it is an ordinary name.
            if (key->kind != Kind::Scalar) Fail(l.number, c, "a key must be a plain or quoted name");
            // Compares the parsed names, so a and "a" are the same key.
            if (!seen.insert(key->scalar).second) Fail(l.number, c, "duplicate key '" + key->scalar + "'");
            std::string rest = t.substr(colon + 1);
            size_t sp = 0;
            while (sp < rest.size() && rest[sp] == ' ') ++sp;
            Ptr value;
            if (sp == rest.size()) {
                ++cur_;
                // The value may be deeper than the key, or a list at the key's own column, as in
                // "items:" followed by "- a". Anything else leaves the key null.
                if (cur_ < lines_.size() && (lines_[cur_].indent > col || (lines_[cur_].indent == col && IsSeqItem(lines_[cur_].text))))
                    value = ParseBlock(lines_[cur_].indent, 0);
                else
                    value = NullAt(l.number, c + int(colon) + 1);
            } else {
                int vcol = c + int(colon) + 1 + int(sp);
                std::string vt = rest.substr(sp);
                // Refuses "a: b: c". A quoted value is let through because ParseInline reports
                // text after the closing quote itself.
                if (KeyColon(vt) != std::string::npos && vt[0] != '"' && vt[0] != '\'')
                    Fail(l.number, vcol, "a mapping cannot start on the line of its key; put it on the next line or use {...}");
                value = ParseInline(vt, l.number, vcol, line);
                // line has moved if a flow value ran over several lines; cur_ must skip all of
                // them.
                cur_ = line + 1;
            }
            map->entries.emplace_back(key, value);
        }
        return map;
    }

    Ptr NullAt(int line, int col) {
        auto n = std::make_shared<NodeData>();
        // The mark lets a reader of the tree point at the place where a value is absent.
        n->mark = {line, col};
        return n;
    }

    // A scalar or flow collection starting at text t (line `line` of lines_, column col). Flow
    // collections may continue on the following lines; `line` is advanced to where it ended.
    Ptr ParseInline(const std::string& t, int lineNo, int col, size_t& line) {
        // Empty text gives 0, matches none of the cases below and ends as a null in Plain.
        char c0 = t.empty() ? 0 : t[0];
        if (c0 == '&' || c0 == '*' || c0 == '!') Fail(lineNo, col, "YAML anchors, aliases and tags are not supported");
        if (c0 == '|' || c0 == '>') Fail(lineNo, col, "block scalars (| and >) are not supported; use a quoted string");
        if (c0 == '[' || c0 == '{') {
            Flow f{this, line, size_t(0), col - 0};
            f.base = col;
            f.text = t;
            Ptr n = f.Value();
            f.SkipSpace();
            // Comments are already gone, so anything left on the closing line is real text.
            if (!f.AtEnd()) Fail(f.LineNo(), f.Col(), "unexpected text after a closing bracket");
            line = f.line;
            return n;
        }
        if (c0 == '"' || c0 == '\'') {
            size_t end = 0;
            std::string v = Quoted(t, 0, end, lineNo, col);
            if (!RTrim(t.substr(end)).empty()) Fail(lineNo, col + int(end), "unexpected text after a quoted string");
            auto n = std::make_shared<NodeData>();
            n->kind = Kind::Scalar;
            n->scalar = v;
            n->mark = {lineNo, col};
            return n;
        }
        return Plain(RTrim(t), lineNo, col);
    }

    Ptr Plain(const std::string& v, int line, int col) {
        auto n = std::make_shared<NodeData>();
        n->mark = {line, col};
        // Only unquoted text gets here, so "null" in quotes stays a string. Numbers and booleans
        // are kept as written, with no conversion.
        if (v.empty() || v == "~" || v == "null" || v == "Null" || v == "NULL") return n;
        // Characters YAML reserves at the start of a plain value.
        if (std::string(",]}@`%").find(v[0]) != std::string::npos || v == "?" || v.rfind("? ", 0) == 0)
            Fail(line, col, std::string("a plain value cannot start with '") + v[0] + "'; put it in quotes");
        n->kind = Kind::Scalar;
        n->scalar = v;
        return n;
    }

    std::string Quoted(const std::string& t, size_t start, size_t& end, int line, int col) const {
        // start is an offset into t, and col is the column of t[0], not of the quote. end is set
        // just past the closing quote.
        char q = t[start];
        std::string out;
        for (size_t i = start + 1; i < t.size(); ++i) {
            char c = t[i];
            if (c == q) {
                if (q == '\'' && i + 1 < t.size() && t[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                    continue;
                }
                end = i + 1;
                return out;
            }
            if (c == '\\' && q == '"') {
                // A backslash as the last character leaves the loop and ends in the error for an
                // unclosed string.
                if (++i >= t.size()) break;
                switch (t[i]) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case '0': out += '\0'; break;
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'u': {
                        unsigned cp = Hex4(t, i + 1, line, col);
                        // Leaves i on the last digit; the loop's own ++i then moves past the
                        // escape.
                        i += 4;
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            // A surrogate pair: the low half must follow as a second \u escape.
                            if (i + 2 >= t.size() || t[i + 1] != '\\' || t[i + 2] != 'u')
                                Fail(line, col + int(i) + 1, "a \\u escape of a high surrogate must be followed by its low half");
                            unsigned lo = Hex4(t, i + 3, line, col);
                            if (lo < 0xDC00 || lo > 0xDFFF) Fail(line, col + int(i) + 1, "bad \\u escape: not a low surrogate");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                            i += 6;
                        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                            // i is on the last digit, so i - 5 is the backslash, where the error
                            // should point.
                            Fail(line, col + int(i) - 5, "bad \\u escape: a low surrogate alone");
                        }
                        AppendUtf8(out, cp);
                        break;
                    }
                    default: Fail(line, col + int(i), std::string("unknown escape \\") + t[i]);
                }
                continue;
            }
            out += c;
        }
        Fail(line, col + int(start), "a quoted string is not closed on its line");
    }

    // Four hex digits at t[at..at+3] (a \\u escape), or a located error.
    unsigned Hex4(const std::string& t, size_t at, int line, int col) const {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Past the end the digit reads as '\0', which is not hex, so a cut-off escape fails
            // instead of reading outside the string.
            char h = at + k < t.size() ? t[at + k] : '\0';
            int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) Fail(line, col + int(at) - 2, "bad \\u escape: expected four hex digits, as in \\u00e9");
            v = v * 16 + unsigned(d);
        }
        return v;
    }

    static void AppendUtf8(std::string& out, unsigned cp) {
        // Writes the shortest form, so 0xE9 becomes the bytes C3 A9. The caller has ruled out lone
        // surrogates, and a pair reaches 0x10FFFF at most, so four bytes suffice.
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Flow collections, possibly over several lines.
    struct Flow {
        Parser* p;
        size_t line;    // index into lines_
        size_t pos;     // offset into text
        int base;       // column of text[0]
        // A copy. On the first line it may hold only the rest after a key or dash, which is why
        // base is kept apart from the line's indentation.
        std::string text;

        int LineNo() const { return p->lines_[line].number; }
        int Col() const { return base + int(pos); }
        bool AtEnd() const { return pos >= text.size(); }
        void SkipSpace() {
            while (pos < text.size() && text[pos] == ' ') ++pos;
        }
        // Past the end of this line: continue on the next (flow collections may span lines).
        void Next() {
            // On return text[pos] exists and is not a space, or an error was thrown. The code
            // below reads text[pos] without a bounds check on the strength of this.
            SkipSpace();
            while (pos >= text.size()) {
                if (line + 1 >= p->lines_.size()) p->Fail(LineNo(), Col(), "a [ or { is never closed");
                ++line;
                text = p->lines_[line].text;
                // The indentation of a continuation line only serves error columns; inside
                // brackets it has no meaning.
                base = p->lines_[line].indent;
                pos = 0;
                SkipSpace();
            }
        }
        Ptr Value() {
            Next();
            char c = text[pos];
            int l = LineNo(), col = Col();
            if (c == '[' || c == '{') return Collection(c, l, col);
            return Scalar(false);
        }
        Ptr Collection(char c, int l, int col) {
            // Flow nesting does not pass through ParseBlock, so it takes its own guard; both kinds
            // add to the same depth_.
            Deeper guard(*p, l, col);
            if (c == '[') {
                auto n = std::make_shared<NodeData>();
                n->kind = Kind::Sequence;
                n->mark = {l, col};
                ++pos;
                Next();
                if (text[pos] == ']') {
                    ++pos;
                    return n;
                }
                for (;;) {
                    Next();
                    // Catches "[,a]" and "[a,,b]"; without it Value would return a null for the
                    // gap.
                    if (text[pos] == ',') p->Fail(LineNo(), Col(), "an empty entry in a [...] list");
                    n->items.push_back(Value());
                    Next();
                    if (text[pos] == ',') {
                        ++pos;
                        Next();
                        if (text[pos] == ']') {  // a trailing comma
                            ++pos;
                            return n;
                        }
                        continue;
                    }
                    if (text[pos] == ']') {
                        ++pos;
                        return n;
                    }
                    // "[a: 1]" ends here: the scalar stops at the colon, and a bare pair inside a
                    // list is not accepted.
                    p->Fail(LineNo(), Col(), "expected ',' or ']' in a list");
                }
            }
            if (c == '{') {
                auto n = std::make_shared<NodeData>();
                n->kind = Kind::Map;
                n->mark = {l, col};
                std::unordered_set<std::string> seen;
                ++pos;
                Next();
                if (text[pos] == '}') {
                    ++pos;
                    return n;
                }
                for (;;) {
                    Next();
                    // Taken before Scalar moves pos, so key errors point at the key's start.
                    int kl = LineNo(), kc = Col();
                    Ptr key = Scalar(true);
                    // An empty key, as in "{: 1}", or a bracket in the key's place comes back from
                    // Scalar as Null and is refused here.
                    if (key->kind != Kind::Scalar) p->Fail(kl, kc, "a key must be a name");
                    if (!seen.insert(key->scalar).second) p->Fail(kl, kc, "duplicate key '" + key->scalar + "'");
                    Next();
                    // A quoted key needs no space after its colon, so {"a":1} is accepted, while
                    // Scalar refuses the unquoted {a:1}.
                    if (text[pos] != ':') p->Fail(LineNo(), Col(), "expected ':' after a key");
                    ++pos;
                    Next();
                    // "{a:, b: 1}" gives a null for a. The colon itself is required, so "{a}" is
                    // an error.
                    Ptr v = (text[pos] == ',' || text[pos] == '}') ? p->NullAt(LineNo(), Col()) : Value();
                    n->entries.emplace_back(key, v);
                    Next();
                    if (text[pos] == ',') {
                        ++pos;
                        Next();
                        if (text[pos] == '}') {  // a trailing comma
                            ++pos;
                            return n;
                        }
                        continue;
                    }
                    if (text[pos] == '}') {
                        ++pos;
                        return n;
                    }
                    p->Fail(LineNo(), Col(), "expected ',' or '}' in a mapping");
                }
            }
            return nullptr;  // unreachable: c is '[' or '{'
        }
        Ptr Scalar(bool isKey) {
            int l = LineNo(), col = Col();
            char c = text[pos];
            if (c == '&' || c == '*' || c == '!') p->Fail(l, col, "YAML anchors, aliases and tags are not supported");
            if (c == '"' || c == '\'') {
                size_t end = 0;
                // Passes base and not col: Quoted adds offsets within text, so col would count pos
                // twice.
                std::string v = p->Quoted(text, pos, end, l, base);
                pos = end;
                auto n = std::make_shared<NodeData>();
                n->kind = Kind::Scalar;
                n->scalar = v;
                n->mark = {l, col};
                return n;
            }
            size_t start = pos;
            while (pos < text.size()) {
                char d = text[pos];
                // These characters end plain text here, so a value containing one must be quoted
                // inside brackets.
                if (d == ',' || d == ']' || d == '}' || d == '[' || d == '{') break;
                // A colon inside a value is kept, so "{t: 10:30}" gives the text "10:30".
                if (d == ':' && (pos + 1 == text.size() || std::string(" ,]}").find(text[pos + 1]) != std::string::npos)) break;
                // "{a:1}" is one key "a:1" to YAML, which is never what was meant: refuse it.
                if (d == ':' && isKey) p->Fail(LineNo(), Col(), "put a space after ':' in a {...} mapping");
                ++pos;
            }
            // Trims the spaces before the delimiter: "[a , b]" gives "a", while spaces between
            // words stay.
            return p->Plain(RTrim(text.substr(start, pos - start)), l, col);
        }
    };

    // Filled by the constructor and not changed afterwards, so the references to lines held during
    // parsing stay valid.
    std::vector<Line> lines_;
    // Index of the next line to parse, not a line number.
    size_t cur_ = 0;
    int depth_ = 0;
};

}  // namespace

// The tree owns copies of its text, so it outlives both the parser and the source string.
Node Load(const std::string& text) { return Parser(text).Parse(); }

Node LoadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, so Split sees the same line endings on all
    // platforms.
    std::ifstream f(path, std::ios::binary);
    // There is no position to report for a file that does not open, so both numbers are -1.
    if (!f) throw Exception({-1, -1}, "cannot read the file");
    std::ostringstream ss;
    ss << f.rdbuf();
    return Load(ss.str());
}

}  // namespace engine::yaml
