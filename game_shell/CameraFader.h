#pragma once
// CameraFader: a full-screen texture drawn in the GUI pass whose opacity fades in or out over
// `fadeTime` seconds; can load a scene by name half way through a fade-out. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game_shell {

class CameraFader : public engine::Component {
public:
    std::string fadeOutTexture;  // texture resource drawn over the screen
    float fadeTime = 2.5f;
    int drawDepth = -1000;
    float alpha = 1.0f;
    float fadeDir = -1.0f;

    CameraFader();

    void OnStarted() override;
    void OnGui() override;

    void fadeIn();
    void fadeOut();
    void fadeOutAndLoadScene(const std::string& levelName);

private:
    engine::Sequence WaitAndLoadLevel(std::string levelName);
};

}  // namespace game_shell
