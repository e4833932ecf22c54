#pragma once
// InterstitialAdDriver: the scene-side helper of one InterstitialAd. It times the advert's load
// on real time and, while the advert shows, presses its close control when a pointer press lands
// inside closeRect(); in the GUI pass it draws the showing advert's placeholder (a full-screen
// box with its text and a "Close" button over closeRect()) on top of everything else. Created
// and destroyed by the advert only. Main thread only.

#include "engine/core/Component.h"

namespace engine::platform {

class InterstitialAd;

class InterstitialAdDriver : public Component {
public:
    explicit InterstitialAdDriver(InterstitialAd* ad) : ad_(ad) {}
    ~InterstitialAdDriver() override;

    void OnFrame() override;
    void OnGui() override;

private:
    friend class InterstitialAd;
    InterstitialAd* ad_;
};

}  // namespace engine::platform
