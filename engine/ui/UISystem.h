#pragma once
// The UI of one engine: layout, group opacity, the draw list and pointer routing.
//
// Every frame, in the input phase (after input is sampled) it delivers the pointer and touch
// events of the frame to the widgets, laying out every canvas first when a press or release needs
// a hit test; in the late phase (after tweens) it lays out, so drawList() shows this frame's state.
//
// For the renderer: drawList() holds the visible widgets back to front: canvases by sortingOrder
// (ties in the order they were enabled), inside a canvas parents before children and siblings in
// order (later on top), an open dropdown's option rows last in their canvas. Each item carries its
// screen rectangle in pixels (origin bottom-left), its colour with the canvas groups' alpha
// already multiplied in, and for images the sprite (null = plain white) and fill, for texts the
// string, the font size in pixels and the alignment. Items whose resolved alpha is 0 are left out.
// The list is rebuilt on every layout; read it in the render phase of the same frame.
//
// Hit testing: the topmost graphic with raycastTarget under the point, skipping subtrees whose
// groups do not block raycasts, takes the press (alpha does not matter, as with an invisible touch
// area). The press goes to the nearest enabled PointerHandler on that object or its ancestors; a
// hit with no handler above it is still consumed.
//
// While a screen transition's overlay is up and its settings block input, nothing is delivered:
// held presses are cancelled (no click) and navigation waits.
//
// Pads and keyboards operate buttons through navigation() (UINavigation.h), run in the input
// phase after the pointers; the selected button's frame (four images flagged navigationFrame) is
// in the draw list right after the button's subtree.
#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UINavigation.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

class Canvas;
class Dropdown;
class Graphic;
class RectTransform;
class Selectable;

class UISystem : public EngineService {
public:
    static UISystem* Find();  // the current engine's, or nullptr when the UI is not installed
    static int ScreenWidth();
    static int ScreenHeight();

    // Lays out every canvas now and rebuilds the draw list.
    void Layout();
    const std::vector<UIDrawItem>& drawList() const { return draw_; }
    size_t nodeCount() const { return nodes_.size(); }

    // Reads this frame's mouse and touches from Input and delivers them (the input-phase hook).
    void ProcessInput();
    // Pointer events in screen pixels; the mouse is kMousePointer, touches use their finger id
    // (0 or more). ProcessInput calls these; tools and bots may call them directly.
    static constexpr int kMousePointer = -1;
    static constexpr int kNavigationPointer = -2;  // "Submit" on the selected button; other pointers drop the selection
    void PointerDown(int pointerId, const Vec2& position);
    void PointerMove(int pointerId, const Vec2& position);
    void PointerUp(int pointerId, const Vec2& position, bool cancelled = false);
    // Every held pointer gets a drag at its last position (ProcessInput does this once a frame).
    void DragHeldPointers();
    bool IsPointerHeld(int pointerId) const { return presses_.count(pointerId) > 0; }

    // The object whose graphic takes a press at this point, or nullptr; as laid out last (in this
    // frame's input or late phase), skipping widgets destroyed since.
    GameObject* HitTest(const Vec2& screen);
    // Whether a press at this point would go to the UI (a widget, or an open dropdown's list).
    bool IsPointerOverUI(const Vec2& screen);
    // The handler a press at this point would go to now: nullptr over no handler, and while a
    // dropdown list is open (it takes every press).
    PointerHandler* HandlerAt(const Vec2& screen);

    // The navigable widgets (Buttons) as laid out now, in draw order, for UINavigation.
    struct NavigableWidget {
        Selectable* widget = nullptr;
        UIRect screenRect;
        int canvas = 0;                   // root canvas in draw order (higher = on top)
        bool groupsInteractable = true;
    };
    std::vector<NavigableWidget> NavigableWidgets();
    UINavigation& navigation() { return navigation_; }

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void SetExpandedDropdown(Dropdown* d);
    void ClearExpandedDropdown(Dropdown* d);
    Dropdown* expandedDropdown() const { return expanded_.get(); }

private:
    // Handles, not pointers: queries between layouts must stay safe when widgets are destroyed.
    struct Node {
        Ref<GameObject> object;
        Ref<PointerHandler> handler;        // first enabled handler, if any
        bool hittable = false;              // has an enabled raycast-target graphic
        int handlerNode = -1;               // this or the nearest ancestor node with a handler
        UIRect screenRect;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        int canvas = 0;  // root canvas in draw order
    };
    struct Frame {  // a node's frame: screen = offset + scale * point
        UIRect rect;
        Vec2 scale{1.0f};
        Vec2 offset{0.0f};
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        int handlerNode = -1;
    };
    struct Press {
        Ref<PointerHandler> handler;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        bool onDropdownList = false;
        int dropdownRow = -1;
        bool movedThisPass = false;
    };

    UIBehaviour* AsUI(Component* c);
    void Visit(GameObject* go, const Frame& parent, bool isRoot, int sortingOrder);
    void AddDropdownRows(Dropdown* d, float alpha, int sortingOrder);
    void EnsureLayout();
    void AddNavigationFrame();
    int HitNode(const Vec2& screen);
    PointerEvent MakeEvent(int pointerId, const Press& p, const Vec2& position, PointerHandler* h);
    bool GroupsInteractable(PointerHandler* h);

    std::vector<std::pair<const std::type_info*, bool>> uiTypes_;  // component class -> is a UIBehaviour
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;
    std::vector<UIDrawItem> draw_;
    std::map<int, Press> presses_;
    Ref<Dropdown> expanded_;
    UINavigation navigation_;
    int canvasIndex_ = 0;  // the root canvas being laid out
    const PointerHandler* framed_ = nullptr;  // the selection as this layout began
    // Where this layout puts the selected button's frame: after its subtree's items (-1: not laid out).
    int frameAt_ = -1;
    int frameNode_ = -1;
    int frameSortingOrder_ = 0;
    long serial_ = 0;
    bool layoutValid_ = false;  // false after a widget callback ran: lay out again before the next hit test
};

}  // namespace engine::ui
