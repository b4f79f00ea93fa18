/*
 * Encodes an object graph into the .NET binary serialization format and returns the bytes.
 * Encoding starts at the root and works through a queue: writing one object schedules the objects
 * it refers to, so only what the root reaches is written, and deep graphs cost queue entries
 * rather than call stack. Marks shared by the methods record what is queued or written, which ends
 * cycles and gives each object one body. A missing object or library, or values that don't fit
 * their declared types, throw, and the bytes gathered so far go away with the encoder.
 */
#include <algorithm>
#include <cstring>
#include <string_view>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"

namespace engine::nrbf {
namespace {

// The stream being written: bytes.size() is room, used is what is written; Take trims it.
class Out {
public:
    // Grows the size, not just the capacity, because Room hands out pointers into existing
    // elements. It never shrinks the buffer and leaves used_ alone.
    void Reserve(size_t n) {
        if (n > bytes_.size()) bytes_.resize(n);
    }
    void U8(uint8_t v) { *Room(1) = v; }
    void I32(int32_t v) { Little(uint32_t(v), Room(4), 4); }
    void I64(int64_t v) { Little(uint64_t(v), Room(8), 8); }
    void Record(RecordType t) { U8(uint8_t(t)); }
    // Length-prefixed UTF-8: the byte length as a 7-bit encoded integer, then the bytes.
    void String(std::string_view s) {
        uint32_t n = uint32_t(s.size());
        // Low seven bits go first, and the high bit says another byte follows: length 300 becomes
        // AC 02. The test comes last so that an empty string still writes its single zero byte.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
    }
    std::vector<uint8_t> Take() {
        bytes_.resize(used_);
        used_ = 0;
        return std::move(bytes_);
    }

private:
    // Claims the next n bytes for the caller to fill. Growing at least doubles the buffer: with 98
    // of 100 bytes used, a request for 10 resizes to 200. The resize may move the storage, so the
    // pointer must be used before the next call.
    uint8_t* Room(size_t n) {
        if (bytes_.size() - used_ < n) bytes_.resize(std::max(2 * bytes_.size(), used_ + n));
        uint8_t* p = bytes_.data() + used_;
        used_ += n;
        return p;
    }
    // Shifting instead of copying memory gives little-endian output on any host; -1 as an I32
    // comes out as FF FF FF FF.
    static void Little(uint64_t u, uint8_t* p, int n) {
        for (int i = 0; i < n; ++i) p[i] = uint8_t(u >> (8 * i));
    }
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// Keeps pointers and string views into the graph, which must stay alive and unchanged until Run
// returns. Marks and queue are not reset, so one encoder serves one Run.
class Encoder {
public:
    // Graphs number their objects densely as a rule; then lookups and marks are plain arrays.
    explicit Encoder(const Graph& g) : g_(g) {
        if (g.objects.empty()) return;
        low_ = g.objects.begin()->first;
        // Taking the first and last entries as the bounds needs objects iterated in id order. The
        // 64-bit arithmetic keeps extreme ids from overflowing. Three objects with ids 1, 2 and 50
        // span 50, within 4 * 3 + 64 = 76, and use the arrays; with 500 as the last id, index_
        // stays empty, which sends every lookup and mark to Find and the sets.
        const int64_t range = int64_t(g.objects.rbegin()->first) - low_ + 1;
        if (range > int64_t(4 * g.objects.size() + 64)) return;
        index_.assign(size_t(range), nullptr);
        for (auto& [id, o] : g.objects) index_[size_t(id - low_)] = &o;
        marks_.assign(size_t(range), 0);
    }

    std::vector<uint8_t> Run() {
        out_.Reserve(64 + 48 * g_.objects.size());
        queue_.reserve(g_.objects.size());
        out_.Record(RecordType::SerializedStreamHeader);
        out_.I32(g_.rootId);
        out_.I32(-1);  // header id
        out_.I32(1);   // major version
        out_.I32(0);   // minor version
        // Get comes first because it throws for a missing root; Schedule indexes marks_ without a
        // range check.
        Get(g_.rootId);
        Schedule(g_.rootId);
        // Walked by index, since WriteTop appends to queue_ and a reallocation would invalidate
        // iterators.
        for (size_t next = 0; next < queue_.size(); ++next) {
            int32_t id = queue_[next];
            if (Has(id, kWritten)) continue;
            WriteTop(id);
        }
        out_.Record(RecordType::MessageEnd);
        return out_.Take();
    }

private:
    // An id outside the array and a gap inside it both leave o null and end in the same exception.
    // The returned reference points into the graph.
    const Object& Get(int32_t id) const {
        const Object* o = nullptr;
        if (index_.empty()) {
            o = g_.Find(id);
        } else if (int64_t at = int64_t(id) - low_; at >= 0 && at < int64_t(index_.size())) {
            o = index_[size_t(at)];
        }
        if (!o) throw std::invalid_argument("reference to a missing object " + std::to_string(id));
        return *o;
    }
    enum : uint8_t { kWritten = 1, kScheduled = 2 };
    // Marks of an object Get has found.
    bool Has(int32_t id, uint8_t mark) const {
        if (index_.empty()) return (mark == kWritten ? written_ : scheduled_).count(id) != 0;
        return marks_[size_t(int64_t(id) - low_)] & mark;
    }
    void Mark(int32_t id, uint8_t mark) {
        if (index_.empty())
            (mark == kWritten ? written_ : scheduled_).insert(id);
        else
            marks_[size_t(int64_t(id) - low_)] |= mark;
    }
    void Schedule(int32_t id) {
        // Both marks count: a string written inline was never scheduled and carries only kWritten.
        if (!Has(id, kWritten) && !Has(id, kScheduled)) {
            Mark(id, kScheduled);
            queue_.push_back(id);
        }
    }
    // Emits a library's record once, on first use. Callers do this before starting their own
    // record, because a library record can't sit in the middle of a class or array. Id 0 means no
    // library.
    void Library(int32_t libId) {
        if (libId == 0 || libsWritten_.count(libId)) return;
        auto it = g_.libraries.find(libId);
        if (it == g_.libraries.end()) throw std::invalid_argument("unknown library " + std::to_string(libId));
        out_.Record(RecordType::BinaryLibrary);
        out_.I32(libId);
        out_.String(it->second);
        libsWritten_.insert(libId);
    }
    // Writes the extra data that follows a type's tag byte; the kinds under default have none.
    void TypeInfo(const MemberType& t) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: out_.U8(uint8_t(t.primitive)); break;
            case BinaryType::SystemClass: out_.String(t.className); break;
            case BinaryType::Class:
                out_.String(t.className);
                out_.I32(t.libraryId);
                break;
            default: break;
        }
    }
    // Writes the bare value with no tag. A reader knows its width only from the type written
    // earlier, so p must be that declared type.
    void Primitive(const Value& v, PrimitiveType p) {
        switch (p) {
            case PrimitiveType::Boolean: out_.U8(v.i ? 1 : 0); break;
            case PrimitiveType::Byte:
            case PrimitiveType::SByte: out_.U8(uint8_t(v.i)); break;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                out_.U8(uint8_t(v.i));
                out_.U8(uint8_t(v.i >> 8));
                break;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32: out_.I32(int32_t(v.i)); break;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: out_.I64(v.i); break;
            case PrimitiveType::Single: {
                // Values are held as double, so narrow first and then write the four bytes of the
                // float's bit pattern.
                float f = float(v.f);
                uint32_t u;
                std::memcpy(&u, &f, 4);
                out_.I32(int32_t(u));
                break;
            }
            case PrimitiveType::Double: {
                uint64_t u;
                std::memcpy(&u, &v.f, 8);
                out_.I64(int64_t(u));
                break;
            }
            case PrimitiveType::Char:
            case PrimitiveType::Decimal: out_.String(g_.Text(v)); break;
            default: throw std::invalid_argument("cannot write this primitive");
        }
    }
    // A non-primitive member or element: a string inline the first time, else a reference.
    void Reference(const Value& v) {
        if (v.kind == Value::Kind::Null) {
            out_.Record(RecordType::ObjectNull);
            return;
        }
        if (v.kind != Value::Kind::Ref) throw std::invalid_argument("a non-primitive member holds a primitive");
        // Get also proves that the id exists, which Has, Mark and Schedule rely on.
        const Object& o = Get(v.ref);
        if (auto* s = std::get_if<StringObject>(&o); s && !Has(v.ref, kWritten)) {
            out_.Record(RecordType::BinaryObjectString);
            out_.I32(v.ref);
            out_.String(s->value);
            Mark(v.ref, kWritten);
            return;
        }
        // Only the id is written here; the body may come later in the stream, once the queue
        // reaches it.
        out_.Record(RecordType::MemberReference);
        out_.I32(v.ref);
        Schedule(v.ref);
    }
    // Writes one object as a top-level record. Its members add at most inline strings, nulls and
    // references, so object bodies never nest.
    void WriteTop(int32_t id) {
        const Object& o = Get(id);
        Mark(id, kWritten);
        if (auto* c = std::get_if<ClassObject>(&o)) {
            // Checked before any of this object's bytes go out, since the value loop below uses
            // one index for both values and memberTypes.
            if (c->memberNames.size() != c->values.size() || c->memberTypes.size() != c->values.size())
                throw std::invalid_argument("class " + c->name + ": members, types and values differ in number");
            // Only the first object of a class carries names and types. If object 1 wrote them,
            // object 5 of that class writes just its own id, 5, then 1, then its values.
            auto meta = classMeta_.find(c->name);
            if (meta != classMeta_.end()) {
                // The metadata written before names the libraries; this record names none.
                out_.Record(RecordType::ClassWithId);
                out_.I32(id);
                out_.I32(meta->second);
            } else {
                for (auto& t : c->memberTypes)
                    if (t.binary == BinaryType::Class) Library(t.libraryId);
                Library(c->libraryId);
                out_.Record(c->libraryId ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
                out_.I32(id);
                out_.String(c->name);
                out_.I32(int32_t(c->memberNames.size()));
                for (auto& n : c->memberNames) out_.String(n);
                // The format wants all tag bytes together, then all the extra data, so these two
                // loops can't be merged.
                for (auto& t : c->memberTypes) out_.U8(uint8_t(t.binary));
                for (auto& t : c->memberTypes) TypeInfo(t);
                if (c->libraryId) out_.I32(c->libraryId);
                classMeta_[c->name] = id;
            }
            for (size_t i = 0; i < c->values.size(); ++i) {
                if (c->memberTypes[i].binary == BinaryType::Primitive)
                    Primitive(c->values[i], c->memberTypes[i].primitive);
                else
                    Reference(c->values[i]);
            }
        } else if (auto* s = std::get_if<StringObject>(&o)) {
            out_.Record(RecordType::BinaryObjectString);
            out_.I32(id);
            out_.String(s->value);
        } else {
            const auto& a = std::get<ArrayObject>(o);
            if (a.item.binary == BinaryType::Class) Library(a.item.libraryId);
            out_.Record(RecordType::BinaryArray);
            out_.I32(id);
            out_.U8(0);  // single-dimension
            out_.I32(1);
            out_.I32(int32_t(a.elements.size()));
            out_.U8(uint8_t(a.item.binary));
            TypeInfo(a.item);
            // Primitive elements follow each other without record tags, so the null handling below
            // doesn't apply to them.
            if (a.item.binary == BinaryType::Primitive) {
                for (auto& e : a.elements) Primitive(e, a.item.primitive);
                return;
            }
            // Consecutive nulls collapse into one record: 3 nulls become ObjectNullMultiple256
            // with the byte 3, and 300 need ObjectNullMultiple with a 32-bit count, as 255 is the
            // most a byte holds. The index advances by the whole run.
            for (size_t i = 0; i < a.elements.size();) {
                if (a.elements[i].kind == Value::Kind::Null) {
                    size_t run = 0;
                    while (i + run < a.elements.size() && a.elements[i + run].kind == Value::Kind::Null) ++run;
                    if (run == 1) {
                        out_.Record(RecordType::ObjectNull);
                    } else if (run < 256) {
                        out_.Record(RecordType::ObjectNullMultiple256);
                        out_.U8(uint8_t(run));
                    } else {
                        out_.Record(RecordType::ObjectNullMultiple);
                        out_.I32(int32_t(run));
                    }
                    i += run;
                } else {
                    Reference(a.elements[i]);
                    ++i;
                }
            }
        }
    }

    const Graph& g_;
    Out out_;
    std::vector<int32_t> queue_;  // first come, first written
    int32_t low_ = 0;
    std::vector<const Object*> index_;  // by id - low_, when the ids are dense
    std::vector<uint8_t> marks_;
    std::set<int32_t> written_, scheduled_;  // otherwise
    std::unordered_set<int32_t> libsWritten_;
    std::unordered_map<std::string_view, int32_t> classMeta_;  // class name (in the graph) -> object that wrote its metadata
};

}  // namespace

std::vector<uint8_t> Encode(const Graph& graph) { return Encoder(graph).Run(); }

}  // namespace engine::nrbf
