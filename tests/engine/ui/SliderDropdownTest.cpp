/*
 * Checks sliders and dropdowns set from code and by pointer: which values they accept, when they
 * notify and what is drawn. Both clamp a new value to their range and report a change to listeners
 * and to the calls written in the YAML. The slider turns the pointer's x into a value, while the
 * dropdown opens rows on top of the canvas, and the next click either picks a row or closes the
 * list.
 */
#include "UITestFixture.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/ValueEvent.h"

namespace uitest {
namespace {

// A 400 x 20 volume slider (0..1) centred on the screen: x 440..840.
const char* kVolume = R"(
objects:
  - name: Menu
    components: [{type: Canvas}, {type: Probe}]
    children:
      - name: Volume
        components:
          - {type: RectTransform, sizeDelta: [400, 20]}
          - {type: Image}
          - type: Slider
            value: 0.5
            onValueChanged: [Menu:Probe.Count()]
)";

TEST_F(UITest, SliderValuesAreClampedAndEachChangeNotifiesOnce) {
    Load(kVolume);
    auto* slider = Get<Slider>("Menu/Volume");
    std::vector<float> heard;
    slider->AddValueChangedListener([&](float v) { heard.push_back(v); });
    // Starting from 0.5, 2 is clamped to 1 and notifies, 1 again is no change, and -1 is clamped
    // to 0 and notifies, so two events are heard. SetValueWithoutNotify changes only the value.
    slider->SetValue(2.0f);
    slider->SetValue(1.0f);  // unchanged: no event
    slider->SetValue(-1.0f);
    slider->SetValueWithoutNotify(0.3f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(Get<Probe>("Menu")->count, 2);
    EXPECT_FLOAT_EQ(slider->value, 0.3f);

    // With whole numbers the value is rounded, not cut: 6.6 becomes 7.
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->SetValue(6.6f);
    EXPECT_FLOAT_EQ(slider->value, 7.0f);
}

TEST_F(UITest, PressingAndDraggingASliderSetsItFromThePointer) {
    Load(kVolume);
    auto* slider = Get<Slider>("Menu/Volume");
    // The pointer is at (740 - 440) / 400 = 0.75 of the slider's width.
    Input::FeedMouseMove({740, 360}, {0, 0});
    Input::FeedMouseButton(0, true);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    // The drag is still followed outside the slider's rectangle, and the value stops at the
    // minimum.
    Input::FeedMouseMove({100, 360}, {0, 0});  // dragged past the left end
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    Input::FeedMouseButton(0, false);
    Frames(1);

    slider->interactable = false;
    // x 800 would set (800 - 440) / 400 = 0.9 if the slider still took presses.
    Click({840 - 40, 360});
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
}

TEST_F(UITest, AValueEventCallWithEmptyParenthesesReceivesTheNewValue) {
    Load(kVolume);
    auto* slider = Get<Slider>("Menu/Volume");
    // No argument is set on this call, so Take is given the slider's new value.
    PersistentCall take;
    take.target = Ref<GameObject>(Obj("Menu"));
    take.component = "Probe";
    take.method = "Take";
    slider->onValueChanged.AddPersistent(take);
    slider->SetValue(0.25f);
    EXPECT_EQ(Get<Probe>("Menu")->values, (std::vector<float>{0.25f}));
    EXPECT_EQ(Get<Probe>("Menu")->count, 1) << "the call written with no argument still runs as written";
}

// A 300 x 40 dropdown at the screen centre (y 340..380) with a caption; rows open below it.
const char* kChoices = R"(
objects:
  - name: Demo
    components: [{type: Canvas}, {type: Probe}]
    children:
      - name: Ads
        components:
          - {type: RectTransform, sizeDelta: [300, 40]}
          - {type: Image}
          - type: Dropdown
            options: [None, Interstitial, Rewarded]
            captionText: Demo/Ads/Caption:Text
            onValueChanged: [Demo:Probe.Count()]
        children:
          - name: Caption
            components: [{type: RectTransform}, {type: Text}]
      - name: Behind
        components:
          - {type: RectTransform, anchoredPosition: [0, -60], sizeDelta: [300, 40]}
          - {type: Image}
          - {type: Probe}
          - {type: Button, onClick: [Demo/Behind:Probe.Count()]}
)";

TEST_F(UITest, ADropdownOpensOnClickAndAClickOnARowPicksIt) {
    Load(kChoices);
    auto* dd = Get<Dropdown>("Demo/Ads");
    std::vector<int> heard;
    dd->AddValueChangedListener([&](int v) { heard.push_back(v); });
    Frames(1);
    EXPECT_EQ(Get<Text>("Demo/Ads/Caption")->text, "None");

    Click({640, 360});
    // The closed scene draws three items: the images of Ads and Behind, and the caption text.
    ASSERT_TRUE(dd->expanded());
    // Three rows of two items each (background, label) on top of the canvas.
    ASSERT_EQ(ui().drawList().size(), 3u + 6u);
    EXPECT_EQ(ui().drawList().back().text, "Rewarded");
    // The dropdown's lower edge is at y 340 and each row is 40 high, so the third row starts at
    // 340 - 3 x 40 = 220.
    EXPECT_EQ(dd->OptionRect(2), (UIRect{{490, 220}, {300, 40}}));

    Click({640, 240});  // the third row, over the button behind it
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value, 2);
    EXPECT_EQ(heard, (std::vector<int>{2}));
    EXPECT_EQ(Get<Probe>("Demo")->count, 1);
    EXPECT_EQ(Get<Probe>("Demo/Behind")->count, 0) << "the open list takes the press";
    Frames(1);
    EXPECT_EQ(Get<Text>("Demo/Ads/Caption")->text, "Rewarded");
}

TEST_F(UITest, AClickOutsideAnOpenDropdownClosesItWithoutAChoice) {
    Load(kChoices);
    auto* dd = Get<Dropdown>("Demo/Ads");
    Click({640, 360});
    ASSERT_TRUE(dd->expanded());
    // This point lies outside both the dropdown (x 490 to 790) and its rows.
    Click({100, 100});
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(dd->value, 0);
    EXPECT_EQ(Get<Probe>("Demo")->count, 0);
}

TEST_F(UITest, DropdownValuesSetFromCodeStayWithinTheOptions) {
    Load(kChoices);
    auto* dd = Get<Dropdown>("Demo/Ads");
    // Three options give indices 0 to 2, so 7 becomes 2 and -3 becomes 0; both change the value,
    // so Count runs twice.
    dd->SetValue(7);
    EXPECT_EQ(dd->value, 2);
    dd->SetValue(-3);
    EXPECT_EQ(dd->value, 0);
    EXPECT_EQ(Get<Probe>("Demo")->count, 2);
    // With no options left the value stays at 0 and Show leaves the list closed.
    dd->ClearOptions();
    dd->SetValue(1);
    EXPECT_EQ(dd->value, 0);
    dd->Show();
    EXPECT_FALSE(dd->expanded()) << "nothing to choose from";
}

}  // namespace
}  // namespace uitest
