/*
 * Holds one text to the engine reader's promises and reports the first one broken. Check loads the
 * text, tests every mark of the tree against the line count, then loads it again with yaml-cpp and
 * compares the two trees node by node. The helpers return an empty string for agreement and a
 * reason otherwise, so a failure deep in the recursion comes up unchanged.
 */
#pragma once
// The YAML reader's contract on arbitrary text, shared by the fuzz target and the corpus replay.
#include <algorithm>
#include <cstdio>
#include <string>

#include <yaml-cpp/yaml.h>

#include "engine/content/Yaml.h"

namespace yamlcheck {

// Marks count lines from 0, so the valid ones run from 0 to this count less one. "a\nb" and "a\n"
// both give 2, which lets a mark sit just after a final newline; empty text gives 1.
inline int LineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')) + 1; }

// "" when every mark of the tree lies within the text's lines.
inline std::string MarksInside(const engine::yaml::Node& n, int lines) {
    auto m = n.Mark();
    if (m.line < 0 || m.line >= lines || m.column < 0) return "a node marked at " + std::to_string(m.line) + ":" + std::to_string(m.column);
    if (n.IsSequence())
        for (size_t i = 0; i < n.size(); ++i)
            if (auto w = MarksInside(n[i], lines); !w.empty()) return w;
    if (n.IsMap())
        for (auto it = n.begin(); it != n.end(); ++it) {
            // Keys are nodes with marks of their own, so they are walked as well as the values.
            if (auto w = MarksInside(it->first, lines); !w.empty()) return w;
            if (auto w = MarksInside(it->second, lines); !w.empty()) return w;
        }
    return "";
}

// "" when the trees agree.
inline std::string Same(const engine::yaml::Node& ours, const YAML::Node& theirs) {
    switch (theirs.Type()) {
        case YAML::NodeType::Null: return ours.IsNull() ? "" : "not null";
        case YAML::NodeType::Scalar:
            // Only the text is compared, so a difference in quoting alone does not show.
            return ours.IsScalar() && ours.Scalar() == theirs.Scalar() ? "" : "scalar '" + theirs.Scalar() + "' differs";
        case YAML::NodeType::Sequence:
            if (!ours.IsSequence() || ours.size() != theirs.size()) return "list differs";
            for (size_t i = 0; i < theirs.size(); ++i)
                if (auto w = Same(ours[i], theirs[i]); !w.empty()) return w;
            return "";
        case YAML::NodeType::Map: {
            if (!ours.IsMap() || ours.size() != theirs.size()) return "mapping differs";
            auto mine = ours.begin();
            // Both maps are walked in step, so the order of keys must agree too. The size check
            // above keeps mine from running past its end.
            for (auto it = theirs.begin(); it != theirs.end(); ++it, ++mine) {
                if (!it->first.IsScalar() || mine->first.Scalar() != it->first.Scalar()) return "key differs";
                if (auto w = Same(mine->second, it->second); !w.empty()) return w;
            }
            return "";
        }
        default: return "undefined";
    }
}

inline std::string Check(const std::string& text) {
    const int lines = LineCount(text);
    engine::yaml::Node ours;
    try {
        ours = engine::yaml::Load(text);
    } catch (const engine::yaml::Exception& e) {
        if (e.mark.line < 0 || e.mark.line >= lines || e.mark.column < 0)
            return "refused at " + std::to_string(e.mark.line) + ":" + std::to_string(e.mark.column) + " outside the text: " + e.msg;
        return "";
    }
    // This has to come before MarksInside, which would report the negative line as a fault.
    if (ours.IsNull() && ours.Mark().line < 0) return "";  // an empty document (yaml-cpp's reading of one varies)
    if (auto w = MarksInside(ours, lines); !w.empty()) return w;
    YAML::Node theirs;
    try {
        theirs = YAML::Load(text);
    } catch (const std::exception&) {
        return "";  // our subset reads some text yaml-cpp refuses; only agreement on both-read text is checked
    }
    if (auto w = Same(ours, theirs); !w.empty()) return "differs from yaml-cpp: " + w;
    return "";
}

}  // namespace yamlcheck
