/*
 * Turns the canvas hierarchy into flat lists and routes pointers through them. Layout sorts the
 * root canvases, and Visit walks each tree depth first, filling nodes_ for hit tests and draw_ for
 * the renderer, back to front. The pointer methods find a widget through HitNode, keep one Press
 * per pointer id between down and up, and call the widget's handler. Since such a callback can
 * change the UI, they clear layoutValid_ afterwards, and EnsureLayout rebuilds both lists before
 * the next hit test. An index into nodes_ therefore holds only until the next Layout, which
 * serial_ identifies.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/content/ScreenTransition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchControls.h"

namespace engine::ui {
namespace {
const Color kRowColor{1, 1, 1, 1};
const Color kChosenRowColor{0.78f, 0.78f, 0.78f, 1};
const Color kRowTextColor{0.196f, 0.196f, 0.196f, 1};

// Runs a widget callback; an exception becomes one error line naming the widget (built only then).
template <class F>
void Try(const char* what, const Component* c, F&& fn) {
    // Catching here lets the layout walk or input pass go on after one widget fails. The catch
    // blocks still read c, so the component must outlive fn.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " on " + c->DisplayName() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " on " + c->DisplayName() + ": unknown exception");
    }
}

// Starts at the parent, so a canvas never counts itself. A disabled canvas above is ignored, which
// lets an enabled one beneath it act as a root.
bool HasCanvasAbove(const GameObject* go) {
    for (const Transform* t = go->transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}
}  // namespace

UISystem* UISystem::Find() { return Engine::HasCurrent() ? Engine::Current().GetService<UISystem>() : nullptr; }
int UISystem::ScreenWidth() { return Screen::width(); }
int UISystem::ScreenHeight() { return Screen::height(); }

// Adding a canvas twice keeps its first place in the list; that place decides the draw order among
// equal sortingOrder values.
void UISystem::AddCanvas(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.emplace_back(c);
    layoutValid_ = false;
}

void UISystem::RemoveCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
    layoutValid_ = false;
}

void UISystem::SetExpandedDropdown(Dropdown* d) {
    Dropdown* old = expanded_.get();
    // The new dropdown is stored before the old one hides, so a ClearExpandedDropdown(old) made
    // meanwhile no longer matches and leaves d in place.
    expanded_ = Ref<Dropdown>(d);
    if (old && old != d) old->Hide();
    layoutValid_ = false;
}

void UISystem::ClearExpandedDropdown(Dropdown* d) {
    if (expanded_.get() == d) expanded_ = nullptr;
    layoutValid_ = false;
}

// ---- layout -------------------------------------------------------------------------------------

void UISystem::Layout() {
    ++serial_;
    nodes_.clear();
    draw_.clear();
    // The loop below uses each handle without a null check, so dead ones have to go first.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::vector<Canvas*> roots;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // A nested canvas is not a root: Visit reaches it inside its root's tree, where its items
        // get the root's sortingOrder rather than its own.
        if (c->isActiveAndEnabled() && !HasCanvasAbove(c->gameObject())) roots.push_back(c);
    }
    // The sort must be stable: with orders 1, 0, 1 the second canvas goes first and the other two
    // keep the sequence in which they were added.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const int w = Screen::width(), h = Screen::height();
    frameAt_ = frameNode_ = -1;
    framed_ = navigation_.selected();
    canvasIndex_ = 0;
    for (Canvas* c : roots) {
        const float k = c->ComputeScale(w, h);
        Frame root;
        // The root rectangle is the screen in canvas units. At 1920 pixels and k = 2 it is 960
        // units wide, and root.scale brings it back to 1920.
        root.rect = UIRect{{0, 0}, {float(w) / k, float(h) / k}};
        root.scale = Vec2(k);
        Visit(c->gameObject(), root, true, c->sortingOrder);
        // A matching serial means this pass has visited the dropdown, so its layoutNode is a valid
        // index into nodes_. It may have been an earlier root that reached it, hence the owner
        // check before rows are added.
        if (Dropdown* d = expanded_.get(); d && d->layoutSerial == serial_) {
            // Rows of an open list go on top of the root canvas that holds it.
            Canvas* owner = nullptr;
            // The walk does not stop at the first match: the last assignment wins, which yields
            // the outermost enabled canvas.
            for (const Transform* t = d->transform(); t; t = t->parent())
                if (auto* cc = t->gameObject()->GetComponent<Canvas>(); cc && cc->enabled()) owner = cc;
            if (owner == c) AddDropdownRows(d, nodes_[size_t(d->layoutNode)].alpha, c->sortingOrder);
        }
        ++canvasIndex_;
    }
    if (Dropdown* d = expanded_.get(); d && d->layoutSerial != serial_) d->Hide();  // no longer shown
    // Set before Validate, because a query from there that goes through EnsureLayout would
    // otherwise start another Layout inside this one.
    layoutValid_ = true;
    if (navigation_.selected()) {
        navigation_.Validate(*this);
        if (navigation_.selected() && frameAt_ >= 0) AddNavigationFrame();
    }
}

void UISystem::AddNavigationFrame() {
    const Node& n = nodes_[size_t(frameNode_)];
    std::vector<UIDrawItem> frame;
    navigation_.AppendFrame(n.screenRect, n.alpha, frameSortingOrder_, n.object.get(), frame);
    // Inserting shifts everything drawn later, so order is renumbered from there on. With frameAt_
    // = 4 and four frame images, the item that was number 4 becomes number 8.
    draw_.insert(draw_.begin() + frameAt_, std::make_move_iterator(frame.begin()), std::make_move_iterator(frame.end()));
    for (size_t i = size_t(frameAt_); i < draw_.size(); ++i) draw_[i].order = int(i);
}

UIBehaviour* UISystem::AsUI(Component* c) {
    // dynamic_cast compares type names here; the dynamic type's identity answers it once per class.
    const std::type_info* t = &typeid(*c);
    // A linear scan over the classes met so far. Negative answers are stored too, so a component
    // class that is not a UIBehaviour also costs just one dynamic_cast.
    for (const auto& [type, isUI] : uiTypes_)
        if (type == t) return isUI ? static_cast<UIBehaviour*>(c) : nullptr;
    const bool isUI = dynamic_cast<UIBehaviour*>(c) != nullptr;
    uiTypes_.emplace_back(t, isUI);
    return isUI ? static_cast<UIBehaviour*>(c) : nullptr;
}

// Appends this object's node and item, then recurses, so parents precede their children in both
// lists. f starts as a copy of the parent's frame, is adjusted here and is handed to the children.
// An inactive object drops its whole subtree.
void UISystem::Visit(GameObject* go, const Frame& parent, bool isRoot, int sortingOrder) {
    if (!go->activeSelf()) return;
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    PointerHandler* handler = nullptr;
    Frame f = parent;
    for (auto& owned : go->components()) {
        UIBehaviour* u = AsUI(owned.get());
        if (!u || !u->alive()) continue;
        const uint8_t roles = u->uiRoles();
        // Taken before the enabled check, so a disabled RectTransform still places its object; the
        // other roles count only while enabled.
        if ((roles & kRoleRect) && !rt) rt = static_cast<RectTransform*>(u);
        if (!u->enabled()) continue;
        if (roles & kRoleGroup) {
            auto* g = static_cast<CanvasGroup*>(u);
            const float a = std::clamp(g->alpha, 0.0f, 1.0f);
            // A group that ignores its parents replaces the inherited values. Otherwise alphas
            // multiply and flags combine with AND: 0.5 inside 0.5 gives 0.25, and one blocking
            // flag that is off stays off below.
            if (g->ignoreParentGroups) {
                f.alpha = a;
                f.interactable = g->interactable;
                f.blocksRaycasts = g->blocksRaycasts;
            } else {
                f.alpha *= a;
                f.interactable = f.interactable && g->interactable;
                f.blocksRaycasts = f.blocksRaycasts && g->blocksRaycasts;
            }
        }
        if ((roles & kRoleTouchOnly) && !static_cast<TouchControls*>(u)->Shown()) {
            f.alpha = 0;
            f.interactable = false;
            f.blocksRaycasts = false;
        }
        if ((roles & kRoleGraphic) && !graphic) graphic = static_cast<Graphic*>(u);
        if ((roles & kRoleHandler) && !handler) {
            // OnLayout runs before StoreLayout below, so this pass has not yet stored the widget's
            // own rectangle when it is called.
            handler = static_cast<PointerHandler*>(u);
            // A slider places its fill, a dropdown its caption, before the children are laid out.
            Try("UI layout", u, [u] { u->OnLayout(); });
        }
    }

    // The rectangle in the parent's frame, then this node's frame: its local scale applies around its pivot.
    f.rect = isRoot || !rt ? parent.rect : rt->ComputeRect(parent.rect);
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    // A root's local scale is left out, since the scale from ComputeScale is already in its parent
    // frame.
    const Vec2 s = isRoot ? Vec2(1.0f) : Vec2(go->transform()->localScale());
    const Vec2 pivotPoint = f.rect.min + f.rect.size * pivot;
    f.scale = parent.scale * s;
    // Chosen so that the pivot lands on the same pixel with or without the local scale. With
    // parent scale 2, parent offset 0, pivot at 100 and local scale 0.5, f.scale is 1 and the
    // offset 200 - 100 = 100: point 100 still maps to 200, while point 120 maps to 220 instead of
    // 240.
    f.offset = parent.offset + parent.scale * pivotPoint - f.scale * pivotPoint;
    if (rt) rt->StoreLayout(f.rect, f.scale, f.offset, Time::frameCount());

    const int index = int(nodes_.size());
    Node n;
    n.object = Ref<GameObject>(go);
    if (handler) n.handler = Ref<PointerHandler>(handler);
    n.hittable = graphic && graphic->raycastTarget;
    // A negative scale gives a negative size, which Contains could never match, so the rectangle
    // is normalized.
    n.screenRect = UIRect{f.offset + f.scale * f.rect.min, f.scale * f.rect.size}.Normalized();
    n.alpha = f.alpha;
    n.interactable = f.interactable;
    n.blocksRaycasts = f.blocksRaycasts;
    n.canvas = canvasIndex_;
    // Storing the index in f makes this handler the target for the whole subtree until a deeper
    // handler replaces it. The index and serial kept on the handler let GroupsInteractable find
    // this node without a search.
    if (handler) {
        f.handlerNode = index;
        handler->layoutNode = index;
        handler->layoutSerial = serial_;
    }
    n.handlerNode = f.handlerNode;
    nodes_.push_back(n);

    if (graphic) {
        // Alpha decides only whether an item is drawn; the node above is recorded either way and
        // can still take a press.
        const float alpha = graphic->color.a * f.alpha;
        if (alpha > 0) {
            UIDrawItem item;
            item.rect = n.screenRect;
            item.color = graphic->color;
            item.color.a = alpha;
            item.canvasSortingOrder = sortingOrder;
            item.order = int(draw_.size());
            item.object = go;
            if (graphic->graphicKind() == Graphic::Kind::Image) {
                auto* img = static_cast<Image*>(graphic);
                item.kind = UIDrawItem::Kind::Image;
                item.sprite = img->sprite;
                item.imageType = img->type;
                item.fillMethod = img->fillMethod;
                item.fillOrigin = img->fillOrigin;
                item.fillClockwise = img->fillClockwise;
                item.fillAmount = img->clampedFillAmount();
            } else {
                auto* txt = static_cast<Text*>(graphic);
                item.kind = UIDrawItem::Kind::Text;
                item.text = txt->text;
                // The absolute value keeps the size positive when the text is flipped vertically:
                // size 14 at scale -2 gives 28 pixels.
                item.fontSize = float(txt->fontSize) * std::abs(f.scale.y);
                item.alignment = txt->alignment;
            }
            draw_.push_back(std::move(item));
        }
    }

    for (Transform* child : go->transform()->children()) Visit(child->gameObject(), f, false, sortingOrder);
    // Checked after the children, when draw_.size() is one past the subtree's last item; taken
    // earlier, the frame would lie beneath the children.
    if (handler && handler == framed_) {
        frameAt_ = int(draw_.size());
        frameNode_ = index;
        frameSortingOrder_ = sortingOrder;
    }
}

// Appends two items for each option, a background and then its label on the same rectangle. No
// nodes are added, so HitNode never sees the rows; presses find them through OptionAt.
void UISystem::AddDropdownRows(Dropdown* d, float alpha, int sortingOrder) {
    if (alpha <= 0) return;
    float fontSize = 14.0f;
    if (Text* caption = d->captionText.get()) fontSize = float(caption->fontSize);
    // Derives the pixel scale from the dropdown's laid-out height: a rectangle 30 units high shown
    // at 60 pixels turns size 14 into 28. A zero height would divide by zero, so the size then
    // stays unscaled.
    if (auto* rt = d->gameObject()->GetComponent<RectTransform>(); rt && rt->rect().size.y != 0)
        fontSize *= rt->screenRect().size.y / std::abs(rt->rect().size.y);
    const int chosen = d->ClampValue(d->value);
    for (int i = 0; i < int(d->options.size()); ++i) {
        UIDrawItem row;
        row.kind = UIDrawItem::Kind::Image;
        row.rect = d->OptionRect(i);
        row.color = i == chosen ? kChosenRowColor : kRowColor;
        row.color.a *= alpha;
        row.canvasSortingOrder = sortingOrder;
        row.order = int(draw_.size());
        row.object = d->gameObject();
        draw_.push_back(row);
        UIDrawItem label;
        label.kind = UIDrawItem::Kind::Text;
        label.rect = row.rect;
        label.color = kRowTextColor;
        label.color.a *= alpha;
        label.text = d->options[size_t(i)];
        label.fontSize = fontSize;
        label.alignment = TextAnchor::MiddleLeft;
        label.canvasSortingOrder = sortingOrder;
        label.order = int(draw_.size());
        label.object = d->gameObject();
        draw_.push_back(std::move(label));
    }
}

void UISystem::EnsureLayout() {
    if (!layoutValid_) Layout();
}

// ---- hit testing --------------------------------------------------------------------------------

int UISystem::HitNode(const Vec2& screen) {
    EnsureLayout();
    // Nodes are stored back to front, so scanning from the end meets the topmost graphic first. An
    // object destroyed since the layout is passed over in favour of what lies below it.
    for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[size_t(i)];
        if (!n.hittable || !n.blocksRaycasts || !n.screenRect.Contains(screen)) continue;
        if (n.object) return i;
    }
    return -1;
}

GameObject* UISystem::HitTest(const Vec2& screen) {
    const int i = HitNode(screen);
    return i < 0 ? nullptr : nodes_[size_t(i)].object.get();
}

bool UISystem::IsPointerOverUI(const Vec2& screen) {
    if (Dropdown* d = expanded_.get(); d && d->isActiveAndEnabled()) return true;
    return HitNode(screen) >= 0;
}

PointerHandler* UISystem::HandlerAt(const Vec2& screen) {
    if (Dropdown* d = expanded_.get(); d && d->isActiveAndEnabled()) return nullptr;
    const int hit = HitNode(screen);
    if (hit < 0) return nullptr;
    // The graphic hit and the widget pressed may be different objects: a label inside a button is
    // hit, but its handlerNode leads to the button.
    const int hn = nodes_[size_t(hit)].handlerNode;
    return hn < 0 ? nullptr : nodes_[size_t(hn)].handler.get();
}

std::vector<UISystem::NavigableWidget> UISystem::NavigableWidgets() {
    EnsureLayout();
    std::vector<NavigableWidget> out;
    for (const Node& n : nodes_) {
        PointerHandler* h = n.handler.get();
        // The cast below relies on the role bit, so only classes derived from Selectable may set
        // kRoleNavigable. Widgets whose groups forbid interaction are still returned, with the
        // flag saying so.
        if (!h || !(h->uiRoles() & kRoleNavigable)) continue;
        out.push_back({static_cast<Selectable*>(h), n.screenRect, n.canvas, n.interactable});
    }
    return out;
}

// ---- pointer events -----------------------------------------------------------------------------

bool UISystem::GroupsInteractable(PointerHandler* h) {
    // The stored index is trusted only if it comes from the current layout and the node still
    // names this handler. Otherwise the groups are read from the hierarchy.
    if (h->layoutSerial == serial_ && h->layoutNode >= 0 && size_t(h->layoutNode) < nodes_.size() &&
        nodes_[size_t(h->layoutNode)].handler.get() == h)
        return nodes_[size_t(h->layoutNode)].interactable;
    return CanvasGroup::GroupsAllowInteraction(h->gameObject());
}

PointerEvent UISystem::MakeEvent(int pointerId, const Press& p, const Vec2& position, PointerHandler* h) {
    PointerEvent e;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = p.pressPosition;
    // The delta is measured from the press's last position, so callers must build the event before
    // updating it. A pointer pressed at 100, last seen at 110 and now at 115 reports 5, not 15.
    e.delta = position - p.lastPosition;
    e.groupsInteractable = h ? GroupsInteractable(h) : true;
    return e;
}

void UISystem::PointerDown(int pointerId, const Vec2& position) {
    if (pointerId != kNavigationPointer) navigation_.Clear();  // the player went back to the pointer
    if (presses_.count(pointerId)) PointerUp(pointerId, presses_[pointerId].lastPosition, true);
    Press p;
    p.pressPosition = p.lastPosition = position;
    p.movedThisPass = true;  // no drag in the frame of the press
    // An open list takes the press wherever it falls. Only the row is noted here; PointerUp
    // decides whether it is chosen or the list closes.
    if (Dropdown* d = expanded_.get(); d && d->isActiveAndEnabled()) {
        EnsureLayout();
        p.onDropdownList = true;
        p.dropdownRow = d->OptionAt(position);
        presses_[pointerId] = p;
        return;
    }
    const int hit = HitNode(position);
    if (hit >= 0 && nodes_[size_t(hit)].handlerNode >= 0) {
        const Node& hn = nodes_[size_t(nodes_[size_t(hit)].handlerNode)];
        if (PointerHandler* h = hn.handler.get()) {
            PointerEvent e = MakeEvent(pointerId, p, position, h);
            e.groupsInteractable = hn.interactable;
            bool taken = false;
            Try("pointer down", h, [&] { taken = h->OnPointerDown(e); });
            // A handler that declines gets no drag, up or click. The press is recorded all the
            // same, so the pointer counts as held until its release.
            if (taken) p.handler = Ref<PointerHandler>(h);
            layoutValid_ = false;  // the handler may have changed the UI
        }
    }
    presses_[pointerId] = p;
}

void UISystem::PointerMove(int pointerId, const Vec2& position) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press& p = it->second;
    p.movedThisPass = true;
    PointerHandler* h = p.handler.get();
    if (!h) {
        p.lastPosition = position;
        return;
    }
    if (!h->isActiveAndEnabled()) {  // hidden while held: the press ends without a click
        p.handler = nullptr;
        p.lastPosition = position;
        return;
    }
    PointerEvent e = MakeEvent(pointerId, p, position, h);
    // Updated before the callback, which may end this press and erase the entry p refers to; p is
    // not used after it.
    p.lastPosition = position;
    Try("pointer drag", h, [&] { h->OnPointerDrag(e); });
    layoutValid_ = false;
}

void UISystem::PointerUp(int pointerId, const Vec2& position, bool cancelled) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    // The press is copied and erased before any callback runs, so a widget that asks IsPointerHeld
    // already sees the pointer as released.
    Press p = it->second;
    presses_.erase(it);
    if (p.onDropdownList) {
        Dropdown* d = expanded_.get();
        if (!d || cancelled) return;
        EnsureLayout();
        const int row = d->OptionAt(position);
        // The press and release must share a row. Pressing row 2 and releasing on row 3 chooses
        // nothing and leaves the list open.
        if (p.dropdownRow >= 0 && row == p.dropdownRow) {
            Try("dropdown choice", d, [&] { d->PickOption(row); });
        } else if (p.dropdownRow < 0) {
            d->Hide();  // a press outside the open list closes it
        }
        layoutValid_ = false;
        return;
    }
    PointerHandler* h = p.handler.get();
    if (!h || !h->isActiveAndEnabled()) return;
    PointerEvent e = MakeEvent(pointerId, p, position, h);
    Try("pointer up", h, [&] { h->OnPointerUp(e); });
    // OnPointerUp may have moved or hidden widgets, so the click test below works on a fresh
    // layout. A click needs the release to land on the same, still active handler; a cancelled
    // press gets the up event only.
    layoutValid_ = false;
    if (cancelled) return;
    const int hit = HitNode(position);
    if (hit < 0 || nodes_[size_t(hit)].handlerNode < 0) return;
    const Node& hn = nodes_[size_t(nodes_[size_t(hit)].handlerNode)];
    if (hn.handler.get() != h || !h->isActiveAndEnabled()) return;
    e.groupsInteractable = hn.interactable;
    Try("click", h, [&] { h->OnPointerClick(e); });
    layoutValid_ = false;
}

void UISystem::DragHeldPointers() {
    std::vector<std::pair<int, Vec2>> held;
    // Collected first because PointerMove runs widget code that may add or remove presses during
    // the loop.
    for (auto& [id, p] : presses_)
        if (!p.movedThisPass) held.emplace_back(id, p.lastPosition);
    for (auto& [id, pos] : held) PointerMove(id, pos);
    // Cleared for the next pass, so a pointer pressed in this frame starts to get drags in the
    // next one even if it stays still.
    for (auto& [id, p] : presses_) p.movedThisPass = false;
}

void UISystem::ProcessInput() {
    // Scenes may have loaded or widgets gone since the late layout: presses lay out afresh first.
    layoutValid_ = false;
    // Behind a scene change's cover nothing is pressed: a second tap must not run the button again.
    if (ScreenTransition::BlocksInput()) {
        std::vector<int> held;
        // The ids are copied because PointerUp erases from presses_, which would invalidate the
        // iteration.
        for (auto& [id, p] : presses_) held.push_back(id);
        for (int id : held) PointerUp(id, presses_[id].lastPosition, true);
        return;
    }
    const Vec2 mouse = Input::mousePosition();
    const bool held = Input::GetMouseButton(0), up = Input::GetMouseButtonUp(0);
    if (Input::GetMouseButtonDown(0))
        PointerDown(kMousePointer, mouse);
    else if (held)
        PointerMove(kMousePointer, mouse);
    // Tested separately from the press above, so a button pressed and released within one frame
    // still gets both events and can click.
    if (up)
        PointerUp(kMousePointer, mouse);
    else if (!held && IsPointerHeld(kMousePointer))
        PointerUp(kMousePointer, mouse, true);  // the release was lost (focus change)

    std::vector<int> seen;
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        seen.push_back(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: PointerUp(t.fingerId, t.position, true); break;
        }
    }
    std::vector<int> vanished;
    // Except for the mouse, a held pointer missing from this frame's touches is cancelled, so a
    // touch whose end was never reported does not stay held.
    for (auto& [id, p] : presses_)
        if (id != kMousePointer && std::find(seen.begin(), seen.end(), id) == seen.end()) vanished.push_back(id);
    for (int id : vanished) PointerUp(id, presses_[id].lastPosition, true);
    DragHeldPointers();
    // Runs last, so a mouse or touch press delivered above has already cleared the selection
    // before "Submit" is looked at.
    navigation_.ProcessInput(*this, Time::unscaledDeltaTime());
}

}  // namespace engine::ui
