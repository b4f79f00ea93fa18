#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "engine/serialization/Nrbf.h"

namespace engine::nrbf {
namespace {

struct DecodeFailure {
    std::string what;
};

class In {
public:
    In(std::span<const uint8_t> b) : b_(b) {}
    size_t remaining() const { return b_.size() - pos_; }
    size_t pos() const { return pos_; }
    uint8_t U8() {
        Need(1);
        return b_[pos_++];
    }
    int32_t I32() {
        Need(4);
        uint32_t u = uint32_t(b_[pos_]) | uint32_t(b_[pos_ + 1]) << 8 | uint32_t(b_[pos_ + 2]) << 16 | uint32_t(b_[pos_ + 3]) << 24;
        pos_ += 4;
        return int32_t(u);
    }
    int64_t I64() {
        Need(8);
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | b_[pos_ + size_t(i)];
        pos_ += 8;
        return int64_t(u);
    }
    std::string String() {
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("string length takes more than five bytes");
            uint8_t b = U8();
            if (i == 4 && (b & 0xf8)) Fail("string length over 2^31");
            n |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > remaining()) Fail("string length " + std::to_string(n) + " runs past the end");
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw DecodeFailure{"at byte " + std::to_string(pos_) + ": " + what};
    }

private:
    void Need(size_t n) const {
        if (remaining() < n) Fail("unexpected end of data");
    }
    std::span<const uint8_t> b_;
    size_t pos_ = 0;
};

// One object being filled: its member (or element) values come next in the stream.
struct Frame {
    int32_t id;
    size_t next = 0;
    size_t count = 0;
    bool isArray = false;
};

class Decoder {
public:
    Decoder(std::span<const uint8_t> bytes, Graph& g, const DecodeLimits& limits)
        : in_(bytes),
          g_(g),
          limits_(limits),
          budget_(bytes.size() * limits.maxValuesPerByte + 64),
          memory_(std::max(limits.minMemoryBudget, bytes.size() * limits.maxMemoryPerByte)) {}

    void Run() {
        if (RecordType(in_.U8()) != RecordType::SerializedStreamHeader) in_.Fail("no serialization header");
        g_.rootId = in_.I32();
        in_.I32();  // header id
        int32_t major = in_.I32(), minor = in_.I32();
        if (major != 1 || minor != 0) in_.Fail("unsupported version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            if (!stack_.empty()) {
                FillNext();
                continue;
            }
            RecordType t = NextRecord();
            if (t == RecordType::MessageEnd) break;
            if (!TopLevel(t)) in_.Fail("record type " + std::to_string(int(t)) + " cannot stand at the top level");
        }
        if (in_.remaining()) in_.Fail(std::to_string(in_.remaining()) + " bytes after the message end");
        if (!g_.Find(g_.rootId)) throw DecodeFailure{"the root object " + std::to_string(g_.rootId) + " is missing"};
        for (auto& [id, o] : g_.objects) CheckRefs(o);
    }

private:
    void Spend(size_t n) {
        if (n > budget_) in_.Fail("more values than a stream of this size can hold");
        budget_ -= n;
    }
    // Charges bytes of graph against the memory budget before they are allocated.
    void Charge(size_t bytes) {
        if (bytes > memory_) in_.Fail("the decoded graph would need more memory than a stream of this size may use");
        memory_ -= bytes;
    }
    static size_t TextCost(const std::string& s) { return sizeof(std::string) + s.size(); }
    static size_t TypeCost(const MemberType& t) { return sizeof(MemberType) + t.className.size(); }
    RecordType NextRecord() {
        if (++records_ > limits_.maxRecords) in_.Fail("more than " + std::to_string(limits_.maxRecords) + " records");
        return RecordType(in_.U8());
    }
    void AddObject(int32_t id, Object o) {
        if (id == 0) in_.Fail("object id 0");
        Charge(sizeof(Object) + kNodeCost);
        if (!g_.objects.emplace(id, std::move(o)).second) in_.Fail("object id " + std::to_string(id) + " used twice");
    }
    std::string ReadText() {
        std::string s = in_.String();
        Charge(s.size());
        return s;
    }
    void CheckRefs(const Object& o) const {
        auto check = [&](const Value& v) {
            if (v.kind == Value::Kind::Ref && !g_.Find(v.ref))
                throw DecodeFailure{"reference to missing object " + std::to_string(v.ref)};
        };
        if (auto* c = std::get_if<ClassObject>(&o))
            for (auto& v : c->values) check(v);
        if (auto* a = std::get_if<ArrayObject>(&o))
            for (auto& v : a->elements) check(v);
    }

    MemberType ReadTypeInfo(BinaryType bt) {
        MemberType t;
        t.binary = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = PrimitiveType(in_.U8());
                if (t.primitive == PrimitiveType::None || t.primitive == PrimitiveType(4) || uint8_t(t.primitive) > 18 ||
                    t.primitive == PrimitiveType::Null || t.primitive == PrimitiveType::String)
                    in_.Fail("bad primitive type " + std::to_string(int(t.primitive)));
                break;
            case BinaryType::SystemClass: t.className = ReadText(); break;
            case BinaryType::Class:
                t.className = ReadText();
                t.libraryId = in_.I32();
                break;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray: break;
            default: in_.Fail("bad binary type " + std::to_string(int(bt)));
        }
        return t;
    }

    Value ReadPrimitive(PrimitiveType p) {
        Value v;
        v.primitive = p;
        v.kind = Value::Kind::Int;
        switch (p) {
            case PrimitiveType::Boolean: {
                uint8_t b = in_.U8();
                if (b > 1) in_.Fail("a Boolean byte is 0 or 1");
                v.kind = Value::Kind::Bool;
                v.i = b;
                break;
            }
            case PrimitiveType::Byte: v.i = in_.U8(); break;
            case PrimitiveType::SByte: v.i = int8_t(in_.U8()); break;
            case PrimitiveType::Int16: {
                int lo = in_.U8(), hi = in_.U8();
                v.i = int16_t(uint16_t(lo | hi << 8));
                break;
            }
            case PrimitiveType::UInt16: {
                int lo = in_.U8(), hi = in_.U8();
                v.i = uint16_t(lo | hi << 8);
                break;
            }
            case PrimitiveType::Int32: v.i = in_.I32(); break;
            case PrimitiveType::UInt32: v.i = uint32_t(in_.I32()); break;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: v.i = in_.I64(); break;
            case PrimitiveType::Single: {
                uint32_t u = uint32_t(in_.I32());
                float f;
                std::memcpy(&f, &u, 4);
                v.kind = Value::Kind::Float;
                v.f = f;
                break;
            }
            case PrimitiveType::Double: {
                uint64_t u = uint64_t(in_.I64());
                std::memcpy(&v.f, &u, 8);
                v.kind = Value::Kind::Float;
                break;
            }
            case PrimitiveType::Char:
            case PrimitiveType::Decimal:
                v.kind = Value::Kind::Text;
                v.text = ReadText();
                break;
            default: in_.Fail("bad primitive type " + std::to_string(int(p)));
        }
        return v;
    }

    // Class records (all four forms) and ClassWithId: creates the object and a frame for its members.
    int32_t ReadClass(RecordType t) {
        ClassObject c;
        int32_t id = in_.I32();
        if (t == RecordType::ClassWithId) {
            int32_t metaId = in_.I32();
            auto it = meta_.find(metaId);
            if (it == meta_.end()) in_.Fail("ClassWithId refers to unknown class metadata " + std::to_string(metaId));
            const ClassObject& m = it->second;
            // Each instance carries its own copy of the metadata: charge it, or a long member list
            // repeated by ten-byte records would grow without bound.
            size_t cost = TextCost(m.name);
            for (auto& n : m.memberNames) cost += TextCost(n);
            for (auto& mt : m.memberTypes) cost += TypeCost(mt);
            Charge(cost);
            if (m.memberNames.size() > in_.remaining()) in_.Fail("class " + m.name + " has more members than bytes left");
            c.name = m.name;
            c.libraryId = m.libraryId;
            c.memberNames = m.memberNames;
            c.memberTypes = m.memberTypes;
        } else {
            c.name = ReadText();
            int32_t count = in_.I32();
            if (count < 0 || size_t(count) > in_.remaining()) in_.Fail("member count " + std::to_string(count) + " is impossible here");
            Spend(size_t(count) * 3);
            Charge(size_t(count) * (sizeof(std::string) + sizeof(MemberType)));
            for (int32_t i = 0; i < count; ++i) c.memberNames.push_back(ReadText());
            bool typed = t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
            std::vector<BinaryType> bts(size_t(count), BinaryType::Object);
            if (typed)
                for (auto& b : bts) b = BinaryType(in_.U8());
            for (auto b : bts) c.memberTypes.push_back(typed ? ReadTypeInfo(b) : MemberType{});
            if (t == RecordType::ClassWithMembersAndTypes || t == RecordType::ClassWithMembers) {
                c.libraryId = in_.I32();
                if (!g_.libraries.count(c.libraryId)) in_.Fail("class " + c.name + " names an unknown library");
            }
            size_t cost = TextCost(c.name) + kNodeCost;
            for (auto& n : c.memberNames) cost += TextCost(n);
            for (auto& mt : c.memberTypes) cost += TypeCost(mt);
            Charge(cost);
            meta_[id] = ClassObject{c.name, c.libraryId, c.memberNames, c.memberTypes, {}};
        }
        size_t n = c.memberNames.size();
        Spend(n);
        Charge(n * sizeof(Value));
        c.values.resize(n);
        AddObject(id, std::move(c));
        pendingFrame_ = n ? std::optional<Frame>(Frame{id, 0, n, false}) : std::nullopt;
        return id;
    }

    int32_t ReadArray(RecordType t) {
        ArrayObject a;
        int32_t id = in_.I32();
        int64_t length = 0;
        if (t == RecordType::BinaryArray) {
            uint8_t kind = in_.U8();
            int32_t rank = in_.I32();
            if (kind != 0 || rank != 1) in_.Fail("only single-dimension arrays are supported");
            length = in_.I32();
            a.item = ReadTypeInfo(BinaryType(in_.U8()));
        } else {
            length = in_.I32();
            if (t == RecordType::ArraySingleObject) a.item.binary = BinaryType::Object;
            if (t == RecordType::ArraySingleString) a.item.binary = BinaryType::String;
            if (t == RecordType::ArraySinglePrimitive) {
                a.item.binary = BinaryType::Primitive;
                a.item = ReadTypeInfo(BinaryType::Primitive);
            }
        }
        if (length < 0 || size_t(length) > limits_.maxArrayLength) in_.Fail("array length " + std::to_string(length) + " is out of range");
        if (a.item.binary == BinaryType::Primitive && size_t(length) * MinBytes(a.item.primitive) > in_.remaining())
            in_.Fail("array length " + std::to_string(length) + " runs past the end");
        Spend(size_t(length));
        // Elements are stored as they are read, never allocated from the declared length: a run of
        // nulls is the only way to write many elements in few bytes, and it is charged as it comes.
        AddObject(id, std::move(a));
        pendingFrame_ = length ? std::optional<Frame>(Frame{id, 0, size_t(length), true}) : std::nullopt;
        return id;
    }

    bool TopLevel(RecordType t) {
        switch (t) {
            case RecordType::BinaryLibrary: ReadLibrary(); return true;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                ReadClass(t);
                PushPending();
                return true;
            case RecordType::BinaryObjectString: {
                int32_t id = in_.I32();
                AddObject(id, StringObject{ReadText()});
                return true;
            }
            case RecordType::BinaryArray:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::ArraySinglePrimitive:
                ReadArray(t);
                PushPending();
                return true;
            default: return false;
        }
    }

    void ReadLibrary() {
        int32_t id = in_.I32();
        std::string name = ReadText();
        Charge(kNodeCost + sizeof(std::string));
        if (!g_.libraries.emplace(id, std::move(name)).second) in_.Fail("library id " + std::to_string(id) + " used twice");
    }

    void PushPending() {
        if (pendingFrame_) {
            if (stack_.size() >= limits_.maxDepth) in_.Fail("objects nested deeper than " + std::to_string(limits_.maxDepth));
            Charge(sizeof(Frame));
            stack_.push_back(*pendingFrame_);
        }
        pendingFrame_.reset();
    }

    // Stores the next value(s) of the top frame.
    void Store(const Value& v, size_t repeat = 1) {
        Frame& fr = stack_.back();
        Object& obj = g_.objects.at(fr.id);
        if (auto* c = std::get_if<ClassObject>(&obj)) {
            c->values[fr.next++] = v;
            return;
        }
        Charge(repeat * sizeof(Value));
        auto& elements = std::get<ArrayObject>(obj).elements;
        elements.insert(elements.end(), repeat, v);
        fr.next += repeat;
    }

    // Fewest bytes one element of a primitive array takes.
    static size_t MinBytes(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16: return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single: return 4;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: return 8;
            default: return 1;
        }
    }

    // Pops every finished frame; a parent finished while an inline child was read pops after it.
    void PopDone() {
        while (!stack_.empty() && stack_.back().next >= stack_.back().count) stack_.pop_back();
    }

    // The next member or element of the top frame.
    void FillNext() {
        const Frame f = stack_.back();
        const Object& o = g_.objects.at(f.id);
        MemberType type;
        if (auto* c = std::get_if<ClassObject>(&o))
            type = c->memberTypes[f.next];
        else
            type = std::get<ArrayObject>(o).item;
        if (type.binary == BinaryType::Primitive) {
            Store(ReadPrimitive(type.primitive));
            PopDone();
            return;
        }
        RecordType t = NextRecord();
        switch (t) {
            case RecordType::ObjectNull: Store(Value::Null()); break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!f.isArray) in_.Fail("a run of nulls inside a class record");
                size_t run = t == RecordType::ObjectNullMultiple256 ? in_.U8() : size_t(uint32_t(in_.I32()));
                if (run == 0 || run > f.count - f.next) in_.Fail("null run of " + std::to_string(run) + " overruns the array");
                Store(Value::Null(), run);
                break;
            }
            case RecordType::MemberReference: Store(Value::Ref(in_.I32())); break;
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType p = PrimitiveType(in_.U8());
                Store(ReadPrimitive(p));
                break;
            }
            case RecordType::BinaryObjectString: {
                int32_t sid = in_.I32();
                AddObject(sid, StringObject{ReadText()});
                Store(Value::Ref(sid));
                break;
            }
            case RecordType::BinaryLibrary: ReadLibrary(); return;  // the value itself follows
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                // An object written inline: the parent takes a reference now, its members follow.
                Store(Value::Ref(ReadClass(t)));
                PushPending();
                break;
            case RecordType::BinaryArray:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::ArraySinglePrimitive:
                Store(Value::Ref(ReadArray(t)));
                PushPending();
                break;
            default: in_.Fail("record type " + std::to_string(int(t)) + " cannot stand as a member value");
        }
        PopDone();
    }

    static constexpr size_t kNodeCost = 48;  // a map node's links and key, roughly

    In in_;
    Graph& g_;
    DecodeLimits limits_;
    size_t budget_;
    size_t memory_;
    size_t records_ = 0;
    std::vector<Frame> stack_;
    std::map<int32_t, ClassObject> meta_;  // class metadata by the id of the object that declared it
    std::optional<Frame> pendingFrame_;
};

}  // namespace

bool Decode(std::span<const uint8_t> bytes, Graph& out, std::string& error, const DecodeLimits& limits) {
    out = Graph{};
    if (bytes.size() > limits.maxInput) {
        error = "stream of " + std::to_string(bytes.size()) + " bytes is larger than allowed";
        return false;
    }
    try {
        Decoder(bytes, out, limits).Run();
        return true;
    } catch (const DecodeFailure& f) {
        error = f.what;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    out = Graph{};
    return false;
}

}  // namespace engine::nrbf
