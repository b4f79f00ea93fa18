#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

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
    // A length-prefixed string's byte range (7-bit encoded length), checked against what is left.
    std::string_view StringView() {
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("string length takes more than five bytes");
            uint8_t b = U8();
            if (i == 4 && (b & 0xf8)) Fail("string length over 2^31");
            n |= uint32_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > remaining()) Fail("string length " + std::to_string(n) + " runs past the end");
        std::string_view s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }
    [[noreturn]] static void FailAt(size_t pos, const std::string& what) {
        throw DecodeFailure{"at byte " + std::to_string(pos) + ": " + what};
    }

private:
    void Need(size_t n) const {
        if (remaining() < n) Fail("unexpected end of data");
    }
    std::span<const uint8_t> b_;
    size_t pos_ = 0;
};

// One object being filled: its member (or element) values come next in the stream. Pointers
// stay valid while the graph grows (table entries, map nodes and deque elements do not move).
struct Frame {
    ValueList* values = nullptr;  // the class's values or the array's elements; null while checking
    const MemberType* members = nullptr;   // a class's member types; null for an array
    const MemberType* item = nullptr;      // an array's element type
    // Counts fit 32 bits: member counts are bounded by the input, element counts are Int32.
    uint32_t next = 0;
    uint32_t count = 0;
    uint32_t paid = 0;  // an array's elements whose memory is charged already
    bool isArray() const { return members == nullptr; }
    const MemberType& type() const { return members ? members[next] : *item; }
};

// Reads a whole stream. Checking builds nothing: it parses every record, applies every limit
// (charging the memory the graph would take), and verifies ids and references. Building runs on
// a stream that passed the check and fills the graph. A large hostile stream is thus refused at
// parsing speed, before anything is allocated for it; small streams do both in one pass.
class Decoder {
public:
    enum class Mode { Check, Build, CheckAndBuild };

    Decoder(std::span<const uint8_t> bytes, Graph& g, const DecodeLimits& limits, Mode mode)
        : in_(bytes),
          g_(g),
          limits_(limits),
          build_(mode != Mode::Check),
          check_(mode != Mode::Build),
          budget_(bytes.size() * limits.maxValuesPerByte + 64),
          memory_(std::max(limits.minMemoryBudget, bytes.size() * limits.maxMemoryPerByte)) {
        // A stream read in one pass starts with room for the objects and references a record of
        // its size usually holds, so that small ones grow nothing; at most some 40 KiB, charged.
        if (mode == Mode::CheckAndBuild) {
            const size_t objects = std::min<size_t>(bytes.size() / 24 + 1, 256);
            Charge(objects * (sizeof(ObjectTable::Entry) + sizeof(void*) + 3 * sizeof(int32_t) + sizeof(IdAt) + sizeof(Frame) / 4));
            g_.objects.reserve(objects);
            ids_.reserve(objects);
            refs_.reserve(2 * objects);
            stack_.reserve(objects / 4);
        }
    }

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
        if (check_) CheckIds();
        // Ids are unique here: checked just now, or by the check that ran before building.
        if (build_) g_.objects.Seal();
    }

    // Objects the stream holds, when a check has counted them: the table is allocated once.
    void ExpectObjects(size_t n) { g_.objects.reserve(n); }
    size_t ObjectsSeen() const { return ids_.size(); }

private:
    struct IdAt {
        int32_t id;
        size_t pos;  // where the object's record starts
        bool operator<(const IdAt& o) const { return id < o.id || (id == o.id && pos < o.pos); }
    };

    void Spend(size_t n) {
        if (n > budget_) in_.Fail("more values than a stream of this size can hold");
        budget_ -= n;
    }
    // Charges bytes of graph against the memory budget before they are allocated.
    void Charge(size_t bytes) {
        if (bytes > memory_) in_.Fail("the decoded graph would need more memory than a stream of this size may use");
        memory_ -= bytes;
    }
    static size_t TextCost(std::string_view s) { return sizeof(std::string) + s.size(); }
    RecordType NextRecord() {
        if (++records_ > limits_.maxRecords) in_.Fail("more than " + std::to_string(limits_.maxRecords) + " records");
        return RecordType(in_.U8());
    }

    // Creates the object (when building); make() gives its content. Objects are appended in
    // stream order and sorted at the end; their ids are checked at the end (CheckIds).
    template <class Make>
    Object* AddObject(int32_t id, size_t recordPos, Make&& make) {
        if (id == 0) in_.Fail("object id 0");
        // A growing table's chunks hold up to twice its entries, its pointers and ids up to three
        // times while they grow, and pointers twice more while sealing; a table checked first is
        // reserved exactly.
        Charge(2 * sizeof(ObjectTable::Entry) + 5 * sizeof(void*) + 3 * sizeof(int32_t) + sizeof(IdAt));
        if (check_) ids_.push_back({id, recordPos});
        if (!build_) return nullptr;
        return &g_.objects.Append(id, make()).second;
    }
    std::string ReadText() {
        std::string_view s = in_.StringView();
        Charge(s.size());
        return std::string(s);
    }
    // A string value: kept when building, only measured when checking.
    std::string ReadValueText() {
        std::string_view s = in_.StringView();
        Charge(s.size());
        return build_ ? std::string(s) : std::string();
    }

    // After a checked stream: ids are unique, the root exists and every reference names an
    // object (a bitmap over the ids when they are dense, as writers number them; else a search).
    void CheckIds() {
        auto twice = [](const IdAt& x) { In::FailAt(x.pos, "object id " + std::to_string(x.id) + " used twice"); };
        auto missing = [](int32_t r) { return DecodeFailure{"reference to missing object " + std::to_string(r)}; };
        const std::string noRoot = "the root object " + std::to_string(g_.rootId) + " is missing";
        if (ids_.empty()) throw DecodeFailure{noRoot};
        int64_t low = ids_.front().id, high = low;
        for (const IdAt& x : ids_) {
            low = std::min<int64_t>(low, x.id);
            high = std::max<int64_t>(high, x.id);
        }
        const int64_t range = high - low + 1;
        if (range <= int64_t(4 * ids_.size() + 64)) {
            Charge(size_t(range) / 8);
            std::vector<bool> present(size_t(range), false);
            for (const IdAt& x : ids_) {  // in stream order: the first repeat found is the earliest
                std::vector<bool>::reference slot = present[size_t(x.id - low)];
                if (slot) twice(x);
                slot = true;
            }
            auto exists = [&](int32_t id) { return id >= low && id <= high && present[size_t(id - low)]; };
            if (!exists(g_.rootId)) throw DecodeFailure{noRoot};
            for (int32_t r : refs_)
                if (!exists(r)) throw missing(r);
            return;
        }
        std::vector<IdAt> sorted = ids_;
        std::sort(sorted.begin(), sorted.end());
        const IdAt* firstRepeat = nullptr;
        for (size_t i = 1; i < sorted.size(); ++i)
            if (sorted[i].id == sorted[i - 1].id && (!firstRepeat || sorted[i].pos < firstRepeat->pos)) firstRepeat = &sorted[i];
        if (firstRepeat) twice(*firstRepeat);
        auto exists = [&](int32_t id) {
            return std::binary_search(sorted.begin(), sorted.end(), IdAt{id, 0}, [](const IdAt& a, const IdAt& b) { return a.id < b.id; });
        };
        if (!exists(g_.rootId)) throw DecodeFailure{noRoot};
        for (int32_t r : refs_)
            if (!exists(r)) throw missing(r);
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
            case PrimitiveType::Decimal: {
                std::string_view s = in_.StringView();
                Charge(s.size());
                return g_.AddText(p, s);
            }
            default: in_.Fail("bad primitive type " + std::to_string(int(p)));
        }
        return v;
    }

    // Class records (all four forms) and ClassWithId: creates the object and a frame for its members.
    int32_t ReadClass(RecordType t) {
        const size_t start = in_.pos() - 1;
        int32_t id = in_.I32();
        const ClassObject* meta = nullptr;
        if (t == RecordType::ClassWithId) {
            int32_t metaId = in_.I32();
            auto it = meta_.find(metaId);
            if (it == meta_.end()) in_.Fail("ClassWithId refers to unknown class metadata " + std::to_string(metaId));
            meta = &it->second;
            // Instances share the name and the member lists.
            if (meta->memberNames.size() > in_.remaining()) in_.Fail("class " + meta->name + " has more members than bytes left");
        } else {
            ClassObject c;
            c.name = ReadText();
            int32_t count = in_.I32();
            if (count < 0 || size_t(count) > in_.remaining()) in_.Fail("member count " + std::to_string(count) + " is impossible here");
            Spend(size_t(count) * 3);
            Charge(size_t(count) * (sizeof(std::string) + sizeof(MemberType)));
            c.memberNames.reserve(size_t(count));
            c.memberTypes.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i) c.memberNames.push_back(ReadText());
            bool typed = t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
            // Every member's binary type comes first, then the extra information each one needs.
            for (int32_t i = 0; i < count; ++i) c.memberTypes.push_back(MemberType{typed ? BinaryType(in_.U8()) : BinaryType::Object});
            if (typed)
                for (MemberType& m : c.memberTypes) m = ReadTypeInfo(m.binary);
            if (t == RecordType::ClassWithMembersAndTypes || t == RecordType::ClassWithMembers) {
                c.libraryId = in_.I32();
                if (!g_.libraries.count(c.libraryId)) in_.Fail("class " + c.name + " names an unknown library");
            }
            Charge(TextCost(c.name) + kNodeCost);
            // Frames of open objects point into their metadata: an entry is never replaced.
            auto [it, fresh] = meta_.try_emplace(id, std::move(c));
            if (!fresh) In::FailAt(start, "object id " + std::to_string(id) + " used twice");
            meta = &it->second;
        }
        const size_t n = meta->memberNames.size();
        Spend(n);
        Charge(n * sizeof(Value));
        Object* added = AddObject(id, start, [&] {
            return Object(ClassObject{meta->name, meta->libraryId, meta->memberNames, meta->memberTypes, ValueList(n)});
        });
        ValueList* values = added ? &std::get<ClassObject>(*added).values : nullptr;
        pendingFrame_ = n ? std::optional<Frame>(Frame{values, meta->memberTypes.begin(), nullptr, 0, uint32_t(n)}) : std::nullopt;
        return id;
    }

    int32_t ReadArray(RecordType t) {
        const size_t start = in_.pos() - 1;
        MemberType item;
        int32_t id = in_.I32();
        int64_t length = 0;
        if (t == RecordType::BinaryArray) {
            uint8_t kind = in_.U8();
            int32_t rank = in_.I32();
            if (kind != 0 || rank != 1) in_.Fail("only single-dimension arrays are supported");
            length = in_.I32();
            item = ReadTypeInfo(BinaryType(in_.U8()));
        } else {
            length = in_.I32();
            if (t == RecordType::ArraySingleObject) item.binary = BinaryType::Object;
            if (t == RecordType::ArraySingleString) item.binary = BinaryType::String;
            if (t == RecordType::ArraySinglePrimitive) item = ReadTypeInfo(BinaryType::Primitive);
        }
        if (length < 0 || size_t(length) > limits_.maxArrayLength) in_.Fail("array length " + std::to_string(length) + " is out of range");
        if (item.binary == BinaryType::Primitive && size_t(length) * MinBytes(item.primitive) > in_.remaining())
            in_.Fail("array length " + std::to_string(length) + " runs past the end");
        Spend(size_t(length));
        Charge(sizeof(MemberType));
        // Elements are never allocated from the declared length alone: a run of nulls is the only
        // way to write many elements in few bytes, and it is charged as it comes.
        const MemberType* itemType = nullptr;
        ValueList* values = nullptr;
        size_t paid = 0;
        if (build_) {
            auto& a = std::get<ArrayObject>(*AddObject(id, start, [&] { return Object(ArrayObject{std::move(item), {}}); }));
            itemType = &a.item;
            values = &a.elements;
            // A stream checked whole holds every element it declares, and their memory was charged.
            // Else each element other than a null in a run takes a byte at least: the elements
            // the remaining bytes can hold are reserved (and paid for) now, any more as they come.
            paid = check_ && a.item.binary != BinaryType::Primitive ? std::min(size_t(length), in_.remaining()) : size_t(length);
            if (check_) Charge(paid * sizeof(Value));
            values->reserve(paid);
        } else {
            AddObject(id, start, [] { return Object(); });
            itemType = Keep(std::move(item));
        }
        pendingFrame_ = length ? std::optional<Frame>(Frame{values, nullptr, itemType, 0, uint32_t(length), uint32_t(paid)}) : std::nullopt;
        return id;
    }

    // A lasting copy of an array's element type while checking; plain types share one table.
    const MemberType* Keep(MemberType t) {
        static const std::vector<MemberType> plain = [] {
            std::vector<MemberType> v;
            for (int b = 0; b < 8; ++b)
                for (int p = 0; p < 19; ++p) v.push_back(MemberType{BinaryType(b), PrimitiveType(p), "", 0});
            return v;
        }();
        if (t.className.empty() && t.libraryId == 0 && uint8_t(t.binary) < 8 && uint8_t(t.primitive) < 19)
            return &plain[size_t(t.binary) * 19 + size_t(t.primitive)];
        if (!items_) items_.emplace();
        return &items_->emplace_back(std::move(t));
    }

    // Checks a primitive value and steps over it (checking needs no Value).
    void SkipPrimitive(PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean:
                if (in_.U8() > 1) in_.Fail("a Boolean byte is 0 or 1");
                return;
            case PrimitiveType::Byte:
            case PrimitiveType::SByte: in_.U8(); return;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                in_.U8();
                in_.U8();
                return;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single: in_.I32(); return;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
            case PrimitiveType::Double: in_.I64(); return;
            case PrimitiveType::Char:
            case PrimitiveType::Decimal: Charge(in_.StringView().size()); return;
            default: in_.Fail("bad primitive type " + std::to_string(int(p)));
        }
    }
    // A primitive member or element: stored when building, checked and skipped when checking.
    void StorePrimitive(PrimitiveType p) {
        if (build_) {
            Store(ReadPrimitive(p));
            return;
        }
        SkipPrimitive(p);
        Frame& fr = stack_.back();
        if (fr.isArray()) ChargeElements(fr, 1);
        ++fr.next;
    }

    void ReadString() {
        const size_t start = in_.pos() - 1;
        int32_t id = in_.I32();
        std::string s = ReadValueText();
        AddObject(id, start, [&] { return Object(StringObject{std::move(s)}); });
        lastString_ = id;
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
            case RecordType::BinaryObjectString: ReadString(); return true;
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

    // Charges the next n elements of an array, but for those reserved already.
    void ChargeElements(const Frame& fr, size_t n) {
        const size_t prepaid = fr.paid > fr.next ? std::min<size_t>(n, fr.paid - fr.next) : 0;
        Charge((n - prepaid) * sizeof(Value));
    }

    // Stores the next value(s) of the top frame.
    void Store(Value v, size_t repeat = 1) {
        Frame& fr = stack_.back();
        if (fr.isArray()) ChargeElements(fr, repeat);
        if (check_ && v.kind == Value::Kind::Ref) {
            Charge(sizeof(int32_t));
            refs_.push_back(v.ref);
        }
        if (!build_) {
            fr.next += uint32_t(repeat);
            return;
        }
        if (!fr.isArray())
            (*fr.values)[fr.next] = std::move(v);
        else if (repeat == 1)
            fr.values->push_back(std::move(v));
        else
            fr.values->append(repeat, v);
        fr.next += uint32_t(repeat);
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
        const Frame& f = stack_.back();  // valid until a frame is pushed, which comes last
        if (f.type().binary == BinaryType::Primitive) {
            // Primitive values follow one another with no record between: read the run in one go.
            do StorePrimitive(f.type().primitive);
            while (f.next < f.count && f.type().binary == BinaryType::Primitive);
            PopDone();
            return;
        }
        RecordType t = NextRecord();
        switch (t) {
            case RecordType::ObjectNull: Store(Value::Null()); break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!f.isArray()) in_.Fail("a run of nulls inside a class record");
                size_t run = t == RecordType::ObjectNullMultiple256 ? in_.U8() : size_t(uint32_t(in_.I32()));
                if (run == 0 || run > f.count - f.next) in_.Fail("null run of " + std::to_string(run) + " overruns the array");
                Store(Value::Null(), run);
                break;
            }
            case RecordType::MemberReference: Store(Value::Ref(in_.I32())); break;
            case RecordType::MemberPrimitiveTyped: StorePrimitive(PrimitiveType(in_.U8())); break;
            case RecordType::BinaryObjectString:
                ReadString();
                Store(Value::Ref(lastString_));
                break;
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
    bool build_;  // fill the graph
    bool check_;  // collect references (and, when not building, ids) to verify at the end
    size_t budget_;
    size_t memory_;
    size_t records_ = 0;
    int32_t lastString_ = 0;  // the id of the string just read
    std::vector<IdAt> ids_;      // every object's id (checking)
    std::vector<int32_t> refs_;  // every reference stored (checking)
    std::optional<std::deque<MemberType>> items_;  // arrays' class element types
    std::vector<Frame> stack_;
    std::unordered_map<int32_t, ClassObject> meta_;  // class metadata by the id of the object that declared it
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
        if (bytes.size() <= limits.checkFirstAbove) {
            Decoder(bytes, out, limits, Decoder::Mode::CheckAndBuild).Run();
            return true;
        }
        size_t objects = 0;
        {
            Graph libraries;  // the check fills in only the libraries, which class records name
            Decoder check(bytes, libraries, limits, Decoder::Mode::Check);
            check.Run();
            objects = check.ObjectsSeen();
        }
        Decoder build(bytes, out, limits, Decoder::Mode::Build);
        build.ExpectObjects(objects);
        build.Run();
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
