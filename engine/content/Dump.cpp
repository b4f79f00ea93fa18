/*
 * Writes the loaded scenes as one YAML document and saves it to disk. DumpScenes walks each
 * scene's roots, EmitObject writes a map for an object and then goes on to its children, and
 * EmitField turns a reflected field into YAML by its kind, calling itself for arrays and records.
 * RefText and ArgumentText spell references and call arguments in the form the content loader
 * parses. WriteDump builds the whole text first, then puts it in place through a temporary file
 * and a rename.
 */
#include "engine/content/Dump.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <yaml-cpp/yaml.h>

#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

std::string RefText(Object* o) {
    if (!o) return "null";
    if (auto* c = dynamic_cast<Component*>(o)) {
        // The loader gets a Transform from the object's path alone, so it is written without a
        // type. Other components need the suffix, as in Hud/Bar:Label.
        if (dynamic_cast<Transform*>(c)) return c->gameObject()->transform()->Path();
        return c->gameObject()->transform()->Path() + ":" + c->TypeName();
    }
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->transform()->Path();
    return o->DisplayName();
}

// A call's argument as content writes it, so that the dump loads back: an enum by its name, a
// number with a fraction keeps its point.
std::string ArgumentText(const PersistentCall& c) {
    const Value& v = c.argument;
    switch (v.kind) {
        case ArgKind::None: return "";
        case ArgKind::Bool: return v.b ? "true" : "false";
        case ArgKind::Int:
        case ArgKind::Enum:
            // The loader stores an enum argument with kind Int, so the kind alone does not tell.
            // The resolved method shows whether the number stands for an enumerator; without one,
            // or for a value with no name, the number is written.
            if (c.resolved && c.resolved->arg == ArgKind::Enum && c.resolved->argCpp)
                if (const EnumInfo* e = TypeRegistry::Get().FindEnum(*c.resolved->argCpp))
                    if (const std::string* name = e->NameOf(v.i)) return *name;
            return std::to_string(v.i);
        case ArgKind::Float: {
            char buf[32];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // float.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.f);
            std::string s(buf, ec == std::errc() ? end : buf);
            // 3.0f comes out as "3", which the loader would take for an integer, so it becomes
            // "3.0". A text such as "1e+20" already reads as a float and stays as it is.
            if (std::isfinite(v.f) && s.find_first_of(".e") == std::string::npos) s += ".0";
            return s;
        }
        // The quotes make the loader read a string even when the text is 5 or true. Inner quotes
        // need no escape there, since it strips just the outer pair.
        case ArgKind::String: return '"' + v.s + '"';
        case ArgKind::Object: return RefText(v.obj.get());
        case ArgKind::Asset: return v.asset ? v.asset->assetPath() : std::string();
    }
    return "";
}

void EmitFloats(YAML::Emitter& out, std::initializer_list<float> v) {
    // Flow style holds for this one sequence and keeps a vector on one line, as [1, 2, 3].
    out << YAML::Flow << YAML::BeginSeq;
    for (float f : v) out << f;
    out << YAML::EndSeq;
}

// Writes exactly one YAML value, so the caller can emit a key just before the call. The field is
// an untyped address and the casts trust t, so t must describe what is really stored there.
void EmitField(YAML::Emitter& out, void* field, const FieldType* t) {
    switch (t->kind) {
        case FieldKind::Bool: out << *static_cast<bool*>(field); break;
        case FieldKind::Int: out << *static_cast<int*>(field); break;
        case FieldKind::Float: out << *static_cast<float*>(field); break;
        // Quoted, so that text such as null or 12 still reads as a string.
        case FieldKind::String: out << YAML::DoubleQuoted << *static_cast<std::string*>(field); break;
        case FieldKind::Vec2: {
            auto v = *static_cast<Vec2*>(field);
            EmitFloats(out, {v.x, v.y});
            break;
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<Vec3*>(field);
            EmitFloats(out, {v.x, v.y, v.z});
            break;
        }
        case FieldKind::Vec4: {
            auto v = *static_cast<Vec4*>(field);
            EmitFloats(out, {v.x, v.y, v.z, v.w});
            break;
        }
        case FieldKind::Quat: {
            // Written as three Euler angles, not four components, because the loader reads a
            // rotation field as three numbers and passes them to math::Euler.
            auto e = math::ToEuler(*static_cast<Quat*>(field));
            EmitFloats(out, {e.x, e.y, e.z});
            break;
        }
        case FieldKind::Color: {
            auto c = *static_cast<Color*>(field);
            EmitFloats(out, {c.r, c.g, c.b, c.a});
            break;
        }
        case FieldKind::Enum: {
            int v = t->getInt(field);
            const EnumInfo* e = t->Enum();
            // An unregistered enum or a value without a name falls back to the plain number.
            const std::string* n = e ? e->NameOf(v) : nullptr;
            if (n)
                out << *n;
            else
                out << v;
            break;
        }
        // An empty reference is YAML's null, which the loader reads as empty (the text "null" is a path).
        case FieldKind::ObjectRef: {
            Object* o = t->getObject(field);
            if (o)
                out << RefText(o);
            else
                out << YAML::Null;
            break;
        }
        case FieldKind::AssetRef: {
            auto a = t->getAsset(field);
            if (a)
                out << a->assetPath();
            else
                out << YAML::Null;
            break;
        }
        case FieldKind::EventList: {
            auto* list = static_cast<EventList*>(field);
            out << YAML::BeginSeq;
            // Gives the loader's call syntax: Door:Lock.Open(true) with a component,
            // Door.SetActive(false) when the call goes to the object itself.
            for (auto& c : list->calls())
                out << RefText(c.target.get()) + (c.component.empty() ? "" : ":" + c.component) + "." + c.method + "(" +
                           ArgumentText(c) + ")";
            out << YAML::EndSeq;
            break;
        }
        case FieldKind::Array: {
            out << YAML::BeginSeq;
            for (size_t i = 0, n = t->size(field); i < n; ++i) EmitField(out, t->at(field, i), t->element);
            out << YAML::EndSeq;
            break;
        }
        case FieldKind::Record: {
            out << YAML::BeginMap;
            // A record whose type is not registered becomes an empty map, so the key before it
            // still gets a value.
            if (const TypeInfo* r = t->RefType())
                for (auto* f : r->AllFields()) {
                    out << YAML::Key << f->name << YAML::Value;
                    EmitField(out, f->address(field), f->type);
                }
            out << YAML::EndMap;
            break;
        }
    }
}

// Expects an open sequence in the emitter and appends this object's map to it.
void EmitObject(YAML::Emitter& out, GameObject* go) {
    Transform* t = go->transform();
    Vec3 p = t->position();
    out << YAML::BeginMap;
    out << YAML::Key << "path" << YAML::Value << t->Path();
    out << YAML::Key << "active" << YAML::Value << go->activeSelf();
    out << YAML::Key << "activeInHierarchy" << YAML::Value << go->activeInHierarchy();
    out << YAML::Key << "tag" << YAML::Value << go->tag();
    out << YAML::Key << "layer" << YAML::Value << go->layer();
    out << YAML::Key << "position" << YAML::Value;
    EmitFloats(out, {p.x, p.y, p.z});
    const Vec3 f = t->forward();  // world +z of the object: where a character faces
    out << YAML::Key << "forward" << YAML::Value;
    EmitFloats(out, {f.x, f.y, f.z});
    out << YAML::Key << "components" << YAML::Value << YAML::BeginSeq;
    for (auto& c : go->components()) {
        out << YAML::BeginMap << YAML::Key << "type" << YAML::Value << c->TypeName();
        out << YAML::Key << "enabled" << YAML::Value << c->enabled();
        if (const TypeInfo* ti = c->typeInfo()) {
            auto fields = ti->AllFields();
            if (!fields.empty()) {
                out << YAML::Key << "fields" << YAML::Value << YAML::BeginMap;
                for (auto* f : fields) {
                    out << YAML::Key << f->name << YAML::Value;
                    // address() works on an untyped pointer, so the component is cast to Object*
                    // first, the same base SceneBuilder uses when it writes the fields.
                    EmitField(out, f->address(static_cast<Object*>(c.get())), f->type);
                }
                out << YAML::EndMap;
            }
        }
        out << YAML::EndMap;
    }
    out << YAML::EndSeq << YAML::EndMap;
    // Called after this object's map is closed, so children become later entries of the same flat
    // list. The hierarchy shows in the paths: A, then A/B, then A/B/C.
    for (Transform* ch : t->children()) EmitObject(out, ch->gameObject());
}

}  // namespace

std::string DumpScenes(const Engine& engine) {
    YAML::Emitter out;
    out << YAML::BeginMap << YAML::Key << "scenes" << YAML::Value << YAML::BeginSeq;
    for (Scene* s : engine.loadedScenes()) {
        out << YAML::BeginMap << YAML::Key << "name" << YAML::Value << s->name();
        out << YAML::Key << "objects" << YAML::Value << YAML::BeginSeq;
        for (GameObject* r : s->roots()) EmitObject(out, r);
        out << YAML::EndSeq << YAML::EndMap;
    }
    out << YAML::EndSeq << YAML::EndMap;
    return std::string(out.c_str()) + "\n";
}

bool WriteDump(const Engine& engine, const std::string& file) {
    std::string text = DumpScenes(engine);
    // The temporary file sits beside the target, so the rename stays within one folder.
    std::string tmp = file + ".tmp";
    std::error_code ec;
    // Renaming over a device or a folder would replace it: only a regular file or a new path.
    if (auto st = std::filesystem::status(file, ec); std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        Log::Error("Could not write the dump to '" + file + "': not a regular file");
        return false;
    }
    std::filesystem::remove(tmp, ec);  // a leftover (or planted link) is replaced, never written through
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        // The flush brings a late write error, such as a full disk, to light here. Returning
        // before the rename leaves an earlier dump as it was.
        if (!f || !(f << text) || !f.flush()) {
            Log::Error("Could not write the dump to '" + file + "'");
            return false;
        }
    }
    // The block above has closed the stream by now. The rename puts the finished text in place of
    // an older dump, so the target name does not show a half-written one.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        Log::Error("Could not write the dump to '" + file + "': " + ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
