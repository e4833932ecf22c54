#pragma once
// InterstitialAdDriver: the scene-side helper of one InterstitialAd. It times the advert's load
// on real time and, while the advert shows, presses its close control when a pointer press lands
// inside closeRect(). Created and destroyed by the advert only. Main thread only.

#include "engine/core/Component.h"

namespace engine::platform {

class InterstitialAd;

class InterstitialAdDriver : public Component {
public:
    explicit InterstitialAdDriver(InterstitialAd* ad) : ad_(ad) {}
    ~InterstitialAdDriver() override;

    void OnFrame() override;

private:
    friend class InterstitialAd;
    InterstitialAd* ad_;
};

}  // namespace engine::platform
