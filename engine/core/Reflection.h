#pragma once
// The one registry of component, asset and record types: their designer fields and callable methods.
// The content loader, event lists, delayed calls, animation events and the dump all use it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/MinMaxSliderAttribute.h"
#include "engine/core/Ref.h"

namespace engine {

// The forward declaration is enough for the is_same test in MakeFieldType, but code that registers
// an EventList field needs the full type, since the copy lambda assigns one.
class EventList;
struct TypeInfo;

// Chosen from the C++ type at compile time by MakeFieldType. The kind tells which of FieldType's
// optional function pointers are set; the others stay null.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Enum, ObjectRef, AssetRef, EventList, Array, Record };
enum class TypeKind { Component, Asset, Record, GameObject };
// Narrower than FieldKind: vectors, colours, arrays and records do not compile as method arguments
// (see ArgOf::Kind).
enum class ArgKind { None, Bool, Int, Float, String, Enum, Object, Asset };

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int v) const;
    bool ValueOf(const std::string& n, int& out) const;
};

// Describes the C++ type of a designer field, with type-erased operations on a field's address.
struct FieldType {
    FieldKind kind{};
    // Kept as a type_info, not a TypeInfo, because MakeFieldType does not consult the registry: a
    // field may refer to a type that is registered later.
    const std::type_info* refCpp = nullptr;  // ObjectRef/AssetRef/Record/Enum: the C++ type referred to
    // Points at the static descriptor from FieldTypeOf, so it is not owned; nested vectors chain
    // through it.
    const FieldType* element = nullptr;      // Array element
    // Assigns, so dst must already hold a constructed object. Both addresses are cast unchecked
    // and must be of exactly this field's C++ type.
    void (*copy)(void* dst, const void* src) = nullptr;
    // ObjectRef
    Object* (*getObject)(const void* field) = nullptr;
    // A null target empties the reference and returns true. On a type mismatch the field keeps its
    // old target.
    bool (*setObject)(void* field, Object* target) = nullptr;  // false when target is of another type
    bool (*accepts)(Object* target) = nullptr;
    // AssetRef
    std::shared_ptr<Asset> (*getAsset)(const void* field) = nullptr;
    // Follows setObject: null clears the field, a mismatch leaves it unchanged. On success the
    // field shares ownership of the asset.
    bool (*setAsset)(void* field, std::shared_ptr<Asset> a) = nullptr;
    // Enum
    int (*getInt)(const void* field) = nullptr;
    // Casts v straight to the enum without looking it up among the registered values.
    void (*setInt)(void* field, int v) = nullptr;
    // Array
    size_t (*size)(const void* field) = nullptr;
    // New elements are value-initialised. Growing or shrinking can invalidate addresses obtained
    // earlier from at, so fetch them again afterwards.
    void (*resize)(void* field, size_t n) = nullptr;
    // There is no bounds check: i must be below size.
    void* (*at)(void* field, size_t i) = nullptr;

    const TypeInfo* RefType() const;  // registered type of refCpp (GameObject, Transform, a component, asset, record)
    const EnumInfo* Enum() const;
    std::string Describe() const;  // "float", "Transform reference", "array of ActivityData", ...
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* self)> address;  // self: Object* for objects, T* for records
    // Designer range (MinMaxSliderAttribute): every number of the field (a float, an int, or each
    // float member of a record such as a MinMax pair) must lie in [rangeMin, rangeMax].
    bool hasRange = false;
    float rangeMin = 0, rangeMax = 0;
};

// A tagged argument for MethodInfo::call: kind tells which member is meaningful, and the rest keep
// their defaults.
struct Value {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> obj;
    std::shared_ptr<Asset> asset;

    static Value None() { return {}; }
    static Value Bool(bool v) { Value x; x.kind = ArgKind::Bool; x.b = v; return x; }
    static Value Int(int v) { Value x; x.kind = ArgKind::Int; x.i = v; x.f = float(v); return x; }
    // Fills i as well, truncating toward zero: Float(2.9f) stores i = 2 and Float(-2.9f) stores i
    // = -2. The value has to fit an int for the cast to be defined.
    static Value Float(float v) { Value x; x.kind = ArgKind::Float; x.f = v; x.i = int(v); return x; }
    static Value String(std::string v) { Value x; x.kind = ArgKind::String; x.s = std::move(v); return x; }
    static Value ObjectRef(Object* o) { Value x; x.kind = ArgKind::Object; x.obj = Ref<Object>(o); return x; }
};

// One entry per registration: registering two overloads under one name gives two entries, which is
// why FindMethods returns a list.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    const std::type_info* argCpp = nullptr;  // Object/Asset/Enum argument type
    // The method's return value is dropped. The kind of arg is not checked here: a String value
    // passed to an int method arrives as i, which is 0 by default.
    std::function<void(void* self, const Value& arg)> call;
    bool Accepts(const Value& v) const;  // whether a literal argument fits this overload
};

struct TypeInfo {
    std::string name;
    TypeKind kind{};
    const std::type_info* cpp = nullptr;
    const TypeInfo* base = nullptr;
    const std::type_info* baseCpp = nullptr;  // Base<B>(); base is set once B is registered (LinkBases)
    uint32_t callbackMask = 0;
    // Records that are aggregates: how many members the C++ struct has (0 otherwise), and how
    // many of them RunTimeMember declared not to be designer fields, so that a member left out of
    // the registration by mistake shows.
    size_t aggregateMembers = 0;
    size_t runTimeMembers = 0;
    std::vector<FieldInfo> fields;  // own fields, in the order the dump writes them
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::shared_ptr<Asset>()> makeAsset;
    std::function<bool(Object*)> isInstance;
    // Assets: a load error inside an asset of this type fails only the component whose field
    // names it (one error line; that component stays disabled), not the whole scene.
    // Components: a reference in its fields to an object that is not there fails only this
    // component the same way.
    bool isolateLoadErrors = false;
    // Components: run once the loader has resolved every reference; a non-empty result is one
    // error line at the component's position in its file, and the component stays disabled.
    std::function<std::string(const Object*)> check;

    bool IsA(const TypeInfo* other) const;
    const FieldInfo* FindField(const std::string& n) const;  // own or inherited
    std::vector<const FieldInfo*> AllFields() const;         // base class fields first
    std::vector<const MethodInfo*> FindMethods(const std::string& n) const;
    std::vector<std::string> FieldNames() const;
};

template <class T>
const FieldType* FieldTypeOf();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* t) : t_(t) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldTypeOf<M>();
        f.address = [member](void* self) -> void* { return &(Self(self)->*member); };
        t_->fields.push_back(std::move(f));
        return *this;
    }
    // The range of the field registered last (see FieldInfo::hasRange).
    TypeBuilder& Range(const MinMaxSliderAttribute& r) {
        t_->fields.back().hasRange = true;
        t_->fields.back().rangeMin = r.Min;
        t_->fields.back().rangeMax = r.Max;
        return *this;
    }
    TypeBuilder& IsolateLoadErrors() {
        t_->isolateLoadErrors = true;
        return *this;
    }
    TypeBuilder& Check(std::string (T::*fn)() const) {
        t_->check = [fn](const Object* o) { return (static_cast<const T*>(o)->*fn)(); };
        return *this;
    }
    template <class B>
    TypeBuilder& Base();
    // A member of a record that is run-time state, left out of the designer fields on purpose.
    template <class M>
    TypeBuilder& RunTimeMember(M T::*) {
        ++t_->runTimeMembers;
        return *this;
    }

    // Matches only non-const member functions; a const one can be wrapped with Call.
    template <class R>
    TypeBuilder& Method(const char* name, R (T::*fn)()) {
        return Add(name, ArgKind::None, nullptr, [fn](void* s, const Value&) { (Self(s)->*fn)(); });
    }
    template <class R, class A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A));
    // A free function taking the object first, for methods the class does not have itself.
    template <class A>
    TypeBuilder& Call(const char* name, std::function<void(T&, A)> fn);
    // A lambda without further template arguments lands here. The overload above cannot deduce A
    // from a lambda, so it needs it spelled out, as in Call<int>(...).
    TypeBuilder& Call(const char* name, std::function<void(T&)> fn) {
        return Add(name, ArgKind::None, nullptr, [fn](void* s, const Value&) { fn(*Self(s)); });
    }

    TypeInfo* info() const { return t_; }

    // For objects the void* must have been made from an Object*, not from a T*. With several base
    // classes the Object part may sit at an offset inside T, and only the cast back through Object
    // corrects for it. Records have no such base and are passed as T* directly.
    static T* Self(void* self) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(static_cast<Object*>(self));
        else
            return static_cast<T*>(self);
    }

private:
    TypeBuilder& Add(const char* name, ArgKind k, const std::type_info* cpp, std::function<void(void*, const Value&)> fn) {
        MethodInfo m;
        m.name = name;
        m.arg = k;
        m.argCpp = cpp;
        m.call = std::move(fn);
        t_->methods.push_back(std::move(m));
        return *this;
    }
    TypeInfo* t_;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    TypeBuilder<T> Component(const std::string& name);
    template <class T>
    TypeBuilder<T> Asset(const std::string& name);
    template <class T>
    TypeBuilder<T> Record(const std::string& name);
    template <class E>
    void Enum(const std::string& name, std::vector<std::pair<std::string, int>> values);
    // Sets up neither factories, callback mask nor isInstance, and takes the kind from the caller,
    // which makes it the route here for TypeKind::GameObject.
    template <class T>
    TypeBuilder<T> Plain(const std::string& name, TypeKind kind) {
        bool existed = false;
        return TypeBuilder<T>(Make(name, kind, typeid(T), existed));
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(const std::type_info& t) const;
    const EnumInfo* FindEnum(const std::type_info& t) const;
    const EnumInfo* FindEnum(const std::string& name) const;
    std::string Nearest(const std::string& name, TypeKind kind) const;  // closest registered name, or ""
    std::vector<const TypeInfo*> All() const;

    static std::string NearestOf(const std::string& name, const std::vector<std::string>& candidates);

    // Sets the base of every type whose Base<B>() was declared before B was registered.
    void LinkBases();

private:
    TypeRegistry();
    TypeInfo* Make(const std::string& name, TypeKind kind, const std::type_info& cpp, bool& existed);
    // Owns its entries. Builders, TypeInfo::base and byCpp_ hold raw TypeInfo pointers, so an
    // entry must not be replaced while those are in use.
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byCpp_;
    std::map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
    std::vector<std::unique_ptr<TypeInfo>> scratch_;  // builders of repeated registrations write here
};

// ---- implementation details -------------------------------------------------------------------

template <class T>
struct IsVector : std::false_type {};
// Matches only the default allocator; a vector with another one would fall through to the Record
// branch of MakeFieldType.
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
    using Elem = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class E>
struct IsRef<Ref<E>> : std::true_type {
    using Target = E;
};
template <class T>
struct IsShared : std::false_type {};
template <class E>
struct IsShared<std::shared_ptr<E>> : std::true_type {
    using Target = E;
};

template <class M>
FieldType MakeFieldType();

template <class T>
const FieldType* FieldTypeOf() {
    // One descriptor per C++ type, built on first use and kept until exit, so its address can be
    // stored freely. A vector of vectors of int builds three: the outer vector, the inner vector
    // and int.
    static const FieldType type = MakeFieldType<T>();
    return &type;
}

template <class M>
FieldType MakeFieldType() {
    FieldType t;
    t.copy = [](void* d, const void* s) { *static_cast<M*>(d) = *static_cast<const M*>(s); };
    // The order of the tests matters. bool is also an integral type, so it goes first; strings,
    // math types, Ref, shared_ptr and vector are all classes, so they must be caught before the
    // final Record branch.
    if constexpr (std::is_same_v<M, bool>) t.kind = FieldKind::Bool;
    else if constexpr (std::is_enum_v<M>) {
        t.kind = FieldKind::Enum;
        t.refCpp = &typeid(M);
        t.getInt = [](const void* f) { return int(*static_cast<const M*>(f)); };
        t.setInt = [](void* f, int v) { *static_cast<M*>(f) = M(v); };
    } else if constexpr (std::is_integral_v<M>) t.kind = FieldKind::Int;
    else if constexpr (std::is_floating_point_v<M>) t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) t.kind = FieldKind::String;
    else if constexpr (std::is_same_v<M, Vec2>) t.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>) t.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Vec4>) t.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<M, Quat>) t.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<M, Color>) t.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, EventList>) t.kind = FieldKind::EventList;
    else if constexpr (IsRef<M>::value) {
        using Target = typename IsRef<M>::Target;
        t.kind = FieldKind::ObjectRef;
        t.refCpp = &typeid(Target);
        t.getObject = [](const void* f) -> Object* { return static_cast<const M*>(f)->get(); };
        // Null is accepted because an empty reference is valid. The answer agrees with setObject,
        // but nothing is written.
        t.accepts = [](Object* o) { return o == nullptr || dynamic_cast<Target*>(o) != nullptr; };
        t.setObject = [](void* f, Object* o) {
            if (!o) {
                static_cast<M*>(f)->Reset();
                return true;
            }
            auto* p = dynamic_cast<Target*>(o);
            if (!p) return false;
            static_cast<M*>(f)->Reset(p);
            return true;
        };
    } else if constexpr (IsShared<M>::value) {
        using Target = typename IsShared<M>::Target;
        static_assert(std::is_base_of_v<engine::Asset, Target>, "shared_ptr fields must hold assets");
        t.kind = FieldKind::AssetRef;
        t.refCpp = &typeid(Target);
        t.getAsset = [](const void* f) -> std::shared_ptr<engine::Asset> { return *static_cast<const M*>(f); };
        t.setAsset = [](void* f, std::shared_ptr<engine::Asset> a) {
            if (!a) {
                static_cast<M*>(f)->reset();
                return true;
            }
            auto p = std::dynamic_pointer_cast<Target>(a);
            if (!p) return false;
            *static_cast<M*>(f) = p;
            return true;
        };
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Elem;
        // std::vector<bool> packs its elements into bits, so the at lambda could not return the
        // address of one.
        static_assert(!std::is_same_v<E, bool>, "use std::vector<char> for bool arrays");
        t.kind = FieldKind::Array;
        t.element = FieldTypeOf<E>();
        t.size = [](const void* f) { return static_cast<const M*>(f)->size(); };
        t.resize = [](void* f, size_t n) { static_cast<M*>(f)->resize(n); };
        t.at = [](void* f, size_t i) -> void* { return &(*static_cast<M*>(f))[i]; };
    } else {
        // Only the C++ type is noted here; the record's own fields come from its registration,
        // reached through RefType.
        static_assert(std::is_class_v<M>, "unsupported field type");
        t.kind = FieldKind::Record;
        t.refCpp = &typeid(M);
    }
    return t;
}

// Decay strips const and references, so a const std::string& parameter is handled as std::string.
// Convert returns a temporary that lives until the call ends; a non-const reference parameter
// cannot bind to it and does not compile.
template <class A>
struct ArgOf {
    using D = std::decay_t<A>;
    static ArgKind Kind() {
        if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
        else if constexpr (std::is_enum_v<D>) return ArgKind::Enum;
        else if constexpr (std::is_integral_v<D>) return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
        else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
        else if constexpr (std::is_pointer_v<D>) return ArgKind::Object;
        else if constexpr (IsRef<D>::value) return ArgKind::Object;
        else if constexpr (IsShared<D>::value) return ArgKind::Asset;
        else static_assert(sizeof(D) == 0, "unsupported method argument type");
    }
    static const std::type_info* Cpp() {
        if constexpr (std::is_enum_v<D>) return &typeid(D);
        else if constexpr (std::is_pointer_v<D>) return &typeid(std::remove_pointer_t<D>);
        else if constexpr (IsRef<D>::value) return &typeid(typename IsRef<D>::Target);
        else if constexpr (IsShared<D>::value) return &typeid(typename IsShared<D>::Target);
        else return nullptr;
    }
    // Int and Float convert into each other: a Float of 2.9 reaches an int parameter as 2, and an
    // Int of 3 reaches a float as 3.0. bool reads only b, so Int(1) arrives as false. An object or
    // asset of the wrong type becomes null, which the called method has to expect.
    static D Convert(const Value& v) {
        if constexpr (std::is_same_v<D, bool>) return v.b;
        else if constexpr (std::is_enum_v<D>) return D(v.i);
        else if constexpr (std::is_integral_v<D>) return D(v.kind == ArgKind::Float ? int(v.f) : v.i);
        else if constexpr (std::is_floating_point_v<D>) return D(v.kind == ArgKind::Int ? float(v.i) : v.f);
        else if constexpr (std::is_same_v<D, std::string>) return v.s;
        else if constexpr (std::is_pointer_v<D>) return dynamic_cast<D>(v.obj.get());
        else if constexpr (IsRef<D>::value) return D(dynamic_cast<typename IsRef<D>::Target*>(v.obj.get()));
        else if constexpr (IsShared<D>::value) return std::dynamic_pointer_cast<typename IsShared<D>::Target>(v.asset);
    }
};

template <class T>
template <class R, class A>
TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, R (T::*fn)(A)) {
    // Kind and type are worked out once, at registration; Convert runs on each call.
    return Add(name, ArgOf<A>::Kind(), ArgOf<A>::Cpp(),
               [fn](void* s, const Value& v) { (Self(s)->*fn)(ArgOf<A>::Convert(v)); });
}

template <class T>
template <class A>
TypeBuilder<T>& TypeBuilder<T>::Call(const char* name, std::function<void(T&, A)> fn) {
    return Add(name, ArgOf<A>::Kind(), ArgOf<A>::Cpp(),
               [fn](void* s, const Value& v) { fn(*Self(s), ArgOf<A>::Convert(v)); });
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    t_->baseCpp = &typeid(B);
    t_->base = TypeRegistry::Get().Find(typeid(B));  // null until B registers, then LinkBases
    return *this;
}

template <class T>
TypeBuilder<T> TypeRegistry::Component(const std::string& name) {
    // The engine:: prefix is needed because inside TypeRegistry plain Component names this member
    // template.
    static_assert(std::is_base_of_v<engine::Component, T>);
    bool existed = false;
    TypeInfo* t = Make(name, TypeKind::Component, typeid(T), existed);
    // A repeated registration skips the setup but still returns a usable builder, so chained calls
    // need no test.
    if (!existed) {
        t->callbackMask = CallbackMaskOf<T>();
        // Lets an abstract class be registered as a base for others; without the test, new T()
        // would not compile for it.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->makeComponent = [] { return std::unique_ptr<engine::Component>(new T()); };
        t->isInstance = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    }
    return TypeBuilder<T>(t);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(const std::string& name) {
    static_assert(std::is_base_of_v<engine::Asset, T>);
    bool existed = false;
    TypeInfo* t = Make(name, TypeKind::Asset, typeid(T), existed);
    if (!existed) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->makeAsset = [] { return std::shared_ptr<engine::Asset>(std::make_shared<T>()); };
        t->isInstance = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    }
    return TypeBuilder<T>(t);
}

// How many members an aggregate has: the most initialisers T{...} accepts.
struct AnyMember {
    template <class M>
    operator M() const;
};
template <class T, class... A>
constexpr size_t AggregateMemberCount() {
    if constexpr (requires { T{A{}..., AnyMember{}}; })
        return AggregateMemberCount<T, A..., AnyMember>();
    else
        return sizeof...(A);
}

template <class T>
TypeBuilder<T> TypeRegistry::Record(const std::string& name) {
    bool existed = false;
    TypeInfo* t = Make(name, TypeKind::Record, typeid(T), existed);
    if constexpr (std::is_aggregate_v<T>)
        if (!existed) t->aggregateMembers = AggregateMemberCount<T>();
    return TypeBuilder<T>(t);
}

template <class E>
void TypeRegistry::Enum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
    // Keyed by C++ type, and the first registration wins: a later call for the same enum drops its
    // name and values.
    auto& slot = enums_[std::type_index(typeid(E))];
    if (!slot) slot = std::make_unique<EnumInfo>(EnumInfo{name, std::move(values)});
}

// Registers GameObject, Transform and the other core types. Safe to call more than once.
void RegisterCoreTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kCoreTypes = "Core";

}  // namespace engine
