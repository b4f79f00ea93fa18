/*
 * Turns the authored controller, where everything is linked by name, into the index-based
 * ControllerData that evaluation reads, and registers the authored types for reflection. Build
 * handles parameters first, then each layer's states, then that layer's transitions, because each
 * step looks up names recorded by the one before; masks wait until every layer is done. It stops
 * at the first problem and returns it as text, with an empty string meaning success. data() runs
 * Build on first use and keeps either the result or the error, so later edits have no effect until
 * Recompile() drops both.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <unordered_set>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/ControllerData.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

// The names match the spellings ParseParamType accepts, so an error message shows a type just as
// it is authored. "?" is reached only by a value outside the enumerators.
const char* ParamTypeName(ParamType t) {
    switch (t) {
        case ParamType::Float: return "Float";
        case ParamType::Int: return "Int";
        case ParamType::Bool: return "Bool";
        case ParamType::Trigger: return "Trigger";
    }
    return "?";
}

namespace {

// The match is exact and case-sensitive: "float" is refused. On failure out keeps its old value,
// so callers must test the result before using it.
bool ParseParamType(const std::string& s, ParamType& out) {
    static const std::pair<const char*, ParamType> kTypes[] = {
        {"Float", ParamType::Float}, {"Int", ParamType::Int}, {"Bool", ParamType::Bool}, {"Trigger", ParamType::Trigger}};
    for (auto& [n, t] : kTypes)
        if (s == n) {
            out = t;
            return true;
        }
    return false;
}

// Knows nothing of the parameter's type: "Equals" parses even for a Bool. Build therefore has to
// call ModeFits once the mode is parsed.
bool ParseMode(const std::string& s, ConditionMode& out) {
    static const std::pair<const char*, ConditionMode> kModes[] = {
        {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
    for (auto& [n, m] : kModes)
        if (s == n) {
            out = m;
            return true;
        }
    return false;
}

// ConditionsHold picks the value to read from the mode and does not check again that the two
// belong together, so a pairing let through here would test a field the parameter's type does not
// use. A new mode or type needs an entry both here and there.
bool ModeFits(ConditionMode m, ParamType t) {
    switch (t) {
        case ParamType::Float: return m == ConditionMode::Greater || m == ConditionMode::Less;
        case ParamType::Int: return m == ConditionMode::Greater || m == ConditionMode::Less || m == ConditionMode::Equals ||
                                    m == ConditionMode::NotEqual;
        case ParamType::Bool: return m == ConditionMode::If || m == ConditionMode::IfNot;
        case ParamType::Trigger: return m == ConditionMode::If;
    }
    return false;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Builds the runtime form or returns the first problem found.
std::string Build(const AnimatorController& c, ControllerData& d) {
    // Parameters come before the layers because states and conditions resolve their names through
    // d.FindParam. Positions in messages count from one.
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const auto& p = c.parameters[i];
        if (p.name.empty()) return "parameter " + std::to_string(i + 1) + " has no name";
        ParamData pd;
        pd.name = p.name;
        if (!ParseParamType(p.type, pd.type))
            return "parameter " + Quoted(p.name) + " has unknown type " + Quoted(p.type) + " (Float, Int, Bool or Trigger)";
        pd.defaultFloat = p.defaultFloat;
        pd.defaultInt = p.defaultInt;
        pd.defaultBool = p.defaultBool;
        // The index is taken before the push, so it is the slot the parameter is about to fill:
        // the third one gets 2. emplace leaves an existing entry alone and reports false, which is
        // how a repeated name shows up.
        if (!d.paramIndex.emplace(p.name, int(d.params.size())).second) return "parameter " + Quoted(p.name) + " is declared twice";
        d.params.push_back(pd);
    }
    // Resolves an optional Float parameter. An empty name is no error and leaves -1, which readers
    // of the index must test for before using it, as RootVelocity does.
    auto floatParam = [&](const std::string& name, const std::string& where, int& out) -> std::string {
        out = -1;
        if (name.empty()) return {};
        out = d.FindParam(name);
        if (out < 0) return where + " names unknown parameter " + Quoted(name);
        if (d.params[size_t(out)].type != ParamType::Float)
            return where + " needs a Float parameter, but " + Quoted(name) + " is " + ParamTypeName(d.params[size_t(out)].type);
        return {};
    };

    if (c.layers.empty()) return "the controller has no layers";
    // Shared by all layers, so a bone path has one slot in d.bones whichever clip names it first.
    // If the first layer's clips bring "Hips" and "Hips/Spine" as 0 and 1, a later layer's curve
    // for "Hips/Spine" binds to 1 again.
    std::unordered_map<std::string, int> boneIndex;
    std::unordered_set<std::string> layerNames;
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const AnimatorLayer& L = c.layers[li];
        std::string lname = L.name.empty() ? "layer " + std::to_string(li + 1) : "layer " + Quoted(L.name);
        // Only given names must differ; any number of layers may be left unnamed.
        if (!L.name.empty() && !layerNames.insert(L.name).second) return lname + " is declared twice";
        LayerData ld;
        // The generated runtime name counts from zero while messages count from one: an unnamed
        // second layer is "layer 2" in an error but "Layer 1" at run time.
        ld.name = L.name.empty() ? (li == 0 ? "Base Layer" : "Layer " + std::to_string(li)) : L.name;
        ld.weight = std::clamp(L.weight, 0.0f, 1.0f);
        if (L.blending == "Override")
            ld.additive = false;
        else if (L.blending == "Additive")
            ld.additive = true;
        else
            return lname + " has unknown blending " + Quoted(L.blending) + " (Override or Additive)";
        // A layer is always in some state, and an empty defaultState means index 0, so at least
        // one state must exist.
        if (L.states.empty()) return lname + " has no states";
        for (size_t si = 0; si < L.states.size(); ++si) {
            const AnimatorState& S = L.states[si];
            if (S.name.empty()) return lname + ": state " + std::to_string(si + 1) + " has no name";
            std::string sname = lname + ", state " + Quoted(S.name);
            // si is also the state's position in ld.states, since a state is either pushed at the
            // end of this loop body or ends the whole build.
            if (!ld.stateIndex.emplace(S.name, int(si)).second) return sname + " is declared twice";
            StateData sd;
            sd.name = S.name;
            sd.tag = S.tag;
            sd.clip = S.clip;
            // ExitReached and Collect divide by this length, so a state without a clip gets one
            // second instead of zero.
            sd.length = S.clip ? S.clip->duration() : 1.0f;
            sd.speed = S.speed;
            sd.loop = S.loop;
            sd.rootMotion = S.rootMotion;
            if (auto e = floatParam(S.speedParameter, sname + " speedParameter", sd.speedParam); !e.empty()) return e;
            if (auto e = floatParam(S.rootMotionParameter, sname + " rootMotionParameter", sd.rootMotionParam); !e.empty())
                return e;
            for (size_t bi = 0; bi < S.behaviours.size(); ++bi) {
                // Empty entries are refused here because evaluation dereferences each behaviour
                // without a null test.
                if (!S.behaviours[bi]) return sname + ": behaviour " + std::to_string(bi + 1) + " is empty";
                sd.behaviours.push_back(S.behaviours[bi]);
            }
            if (S.clip) {
                if (auto e = S.clip->Validate(); !e.empty()) return sname + ": clip " + Quoted(S.clip->assetPath()) + ": " + e;
                for (const BoneCurve& bc : S.clip->curves) {
                    // For a known bone emplace returns the existing entry; for a new one the
                    // current size is the slot filled just below. The bone list and both flag
                    // lists must grow together, as all three share this index.
                    auto [it, added] = boneIndex.emplace(bc.bone, int(d.bones.size()));
                    if (added) {
                        d.bones.push_back(bc.bone);
                        d.boneHasRotation.push_back(0);
                        d.boneHasPosition.push_back(0);
                    }
                    CurveBinding cb;
                    cb.bone = it->second;
                    // Points into the clip's own curves vector, so that vector must not be resized
                    // or replaced while this data is in use.
                    cb.curve = &bc;
                    if (!bc.rotations.empty()) {
                        // One curve in any layer is enough to set the flag. Pose writes only
                        // flagged channels, so a bone with rotation keys alone keeps the local
                        // position it has.
                        d.boneHasRotation[size_t(cb.bone)] = 1;
                        // The first key is the zero point of additive blending: with a first
                        // position key at height 1 and a sample at 1.2, the layer adds 0.2.
                        cb.rotationRef = bc.rotations.front().value;
                    }
                    if (!bc.positions.empty()) {
                        d.boneHasPosition[size_t(cb.bone)] = 1;
                        cb.positionRef = bc.positions.front().value;
                    }
                    sd.curves.push_back(cb);
                }
            }
            ld.states.push_back(std::move(sd));
        }
        if (L.defaultState.empty())
            ld.defaultState = 0;
        else {
            auto it = ld.stateIndex.find(L.defaultState);
            if (it == ld.stateIndex.end()) return lname + " has unknown default state " + Quoted(L.defaultState);
            ld.defaultState = it->second;
        }
        for (size_t ti = 0; ti < L.transitions.size(); ++ti) {
            const AnimatorTransition& T = L.transitions[ti];
            std::string tname = lname + ", transition " + std::to_string(ti + 1) + " (" + T.from + " -> " + T.to + ")";
            TransitionData td;
            // Tested before the state lookup, so this name always means the wildcard, and from
            // stays -1 for it.
            bool any = T.from == AnimatorController::kAnyState;
            int from = -1;
            if (!any) {
                auto it = ld.stateIndex.find(T.from);
                if (it == ld.stateIndex.end())
                    return tname + ": unknown state " + Quoted(T.from) + " (a state of the layer or \"Any State\")";
                from = it->second;
            }
            auto to = ld.stateIndex.find(T.to);
            if (to == ld.stateIndex.end()) return tname + ": unknown state " + Quoted(T.to);
            td.to = to->second;
            // Zero is allowed and means a cut: StartTransition completes it on the spot.
            if (T.duration < 0) return tname + ": negative duration";
            // CheckTransitions never looks at the exit time of an "Any State" transition, so one
            // set here would be ignored.
            if (any && T.hasExitTime) return tname + ": \"Any State\" transitions cannot have an exit time";
            // ConditionsHold is true for an empty list, so such a transition would fire the first
            // time it was checked.
            if (T.conditions.empty() && !T.hasExitTime) return tname + " has neither conditions nor an exit time";
            for (size_t ci = 0; ci < T.conditions.size(); ++ci) {
                const AnimatorCondition& C = T.conditions[ci];
                std::string cname = tname + ", condition " + std::to_string(ci + 1);
                ConditionData cd;
                cd.param = d.FindParam(C.parameter);
                if (cd.param < 0) return cname + ": unknown parameter " + Quoted(C.parameter);
                if (!ParseMode(C.mode, cd.mode))
                    return cname + ": unknown mode " + Quoted(C.mode) + " (If, IfNot, Greater, Less, Equals or NotEqual)";
                ParamType pt = d.params[size_t(cd.param)].type;
                if (!ModeFits(cd.mode, pt))
                    return cname + ": mode " + Quoted(C.mode) + " does not apply to " + ParamTypeName(pt) + " parameter " +
                           Quoted(C.parameter);
                cd.threshold = C.threshold;
                td.conditions.push_back(cd);
            }
            td.hasExitTime = T.hasExitTime;
            td.exitTime = T.exitTime;
            td.duration = T.duration;
            td.fixedDuration = T.fixedDuration;
            td.offset = T.offset;
            td.canTransitionToSelf = T.canTransitionToSelf;
            // Transitions live in one list per layer; anyState and each state hold indices into
            // it. Authored order is kept and acts as priority, because CheckTransitions takes the
            // first that fits.
            int index = int(ld.transitions.size());
            ld.transitions.push_back(std::move(td));
            if (any)
                ld.anyState.push_back(index);
            else
                ld.states[size_t(from)].transitions.push_back(index);
        }
        // An empty runtime mask means no restriction, and Pose then skips the per-bone test.
        ld.mask.clear();
        if (!L.mask.empty()) {
            for (auto& m : L.mask)
                if (m.empty()) return lname + " has an empty mask entry";
        }
        d.layers.push_back(std::move(ld));
    }
    // Masks need the full bone list, known only once every layer's clips are in.
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const auto& mask = c.layers[li].mask;
        if (mask.empty()) continue;
        auto& out = d.layers[li].mask;
        out.assign(d.bones.size(), 0);
        for (size_t b = 0; b < d.bones.size(); ++b)
            for (const std::string& m : mask) {
                const std::string& p = d.bones[b];
                // The character after the prefix must be a slash: "Hips/Spine" selects itself and
                // "Hips/Spine/Neck" but not "Hips/Spine1".
                if (p == m || (p.size() > m.size() && p.compare(0, m.size(), m) == 0 && p[m.size()] == '/')) out[b] = 1;
            }
    }
    if (auto e = ValidateHumanBones(c.humanBones); !e.empty()) return e;
    d.humanBones = c.humanBones;
    return {};
}

}  // namespace

// Recompile comes first so that the check sees the current fields and not a cached result.
std::string AnimatorController::Validate() {
    Recompile();
    data();
    return error_;
}

// built_ is set for failures too, so an invalid controller is not rebuilt on every call. Build
// fills a local object that is published only on success; a half-filled one is never handed out.
std::shared_ptr<const ControllerData> AnimatorController::data() const {
    if (!built_) {
        built_ = true;
        auto d = std::make_shared<ControllerData>();
        error_ = Build(*this, *d);
        if (error_.empty()) data_ = std::move(d);
        else data_.reset();
    }
    return data_;
}

// Releases only this object's share of the data; holders of a pointer from data(), such as a
// running Evaluate, keep theirs intact.
void AnimatorController::Recompile() {
    built_ = false;
    data_.reset();
    error_.clear();
}

namespace {
// Records are listed before those that contain them: conditions before transitions, states and
// transitions before layers. A field added to one of these structs has to be added here as well to
// be known by name.
const TypeRegistrar registrar(kAnimationTypes, "AnimatorController", [](TypeRegistry& r) {
    r.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    r.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("fixedDuration", &AnimatorTransition::fixedDuration)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("tag", &AnimatorState::tag)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("loop", &AnimatorState::loop)
        .Field("rootMotion", &AnimatorState::rootMotion)
        .Field("rootMotionParameter", &AnimatorState::rootMotionParameter)
        .Field("behaviours", &AnimatorState::behaviours);
    r.Record<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("blending", &AnimatorLayer::blending)
        .Field("mask", &AnimatorLayer::mask)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
    // Only authored fields are listed; the cached data, error and built flag are derived from
    // them.
    r.Asset<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers)
        .Field("humanBones", &AnimatorController::humanBones);
});
}  // namespace

}  // namespace engine
