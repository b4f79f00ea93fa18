#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A loaded scene: owns its objects; roots() keeps the designer's order.
class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    Engine* engine() const { return engine_; }  // the engine that holds it
    bool persistent() const { return persistent_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return owned_.size(); }
    // The scene's source file (for messages), if it came from content.
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    friend class Engine;
    friend class Transform;
    std::string name_;
    std::string path_;
    int handle_;
    Engine* engine_ = nullptr;
    bool persistent_ = false;
    std::vector<std::unique_ptr<GameObject>> owned_;  // every object of the scene, any depth
    std::vector<GameObject*> roots_;
};

}  // namespace engine
