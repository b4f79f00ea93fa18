#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace game {

class Ads;

// The ad test screen: each option list calls one facade operation when its value changes, and
// BuildName shows which store the build is for.
class Demo : public engine::Component {
public:
    engine::Ref<engine::ui::Dropdown> IndividualDropDown;     // 1 interstitial, 2 rewarded interstitial, 3 rewarded video
    engine::Ref<engine::ui::Dropdown> InHouseDropDown;        // no operation
    engine::Ref<engine::ui::Dropdown> BannerDropDown;         // 0 destroy all, 1 top, 2 smart at the top, 3 custom
    engine::Ref<engine::ui::Dropdown> RewardedvideoDropDown;  // 3 rewarded video
    engine::Ref<engine::ui::Dropdown> DevOpsDropDown;         // 1 ShowAds, 2 rating, 3 more games, 4 rate-us prompt
    engine::Ref<engine::ui::Text> BuildName;

    void Start() override;

    void DropDownForIndividualAds(int value);
    void DropDownForInHouseAds(int value);
    void DropDownForBanners(int value);
    void DropDownForDevOps(int value);
    void DropDownForRewardedvideos(int value);

private:
    static Ads* Facade();  // Calling, or nullptr after one warning
    void Listen(const engine::Ref<engine::ui::Dropdown>& list, void (Demo::*handler)(int));
};

}  // namespace game
