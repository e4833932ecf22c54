#pragma once
// DrivoCamManager: the driving levels' camera views, on the object of the vehicle's chase
// camera. Six views in turn: 0 the chase camera, then the fixed views top, left, right, cockpit
// and wheel, posed by the marker components placed in the vehicle (Up_Camera, left_Camera,
// right_Camera, DrivoCockpitCamera, DrivoWheelCamera). A fixed view parents the camera to the
// vehicle at its marker's local pose with a field of view of 60; a view whose marker is missing
// is skipped. Key C moves to the next view; ChangView(n) shows the view after n.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace vehicle {
class ChaseCamera;
class OrbitCamera;
}  // namespace vehicle

namespace gameplay {

class Up_Camera;
class left_Camera;
class right_Camera;
class DrivoCockpitCamera;
class DrivoWheelCamera;

class DrivoCamManager : public engine::Component {
public:
    static constexpr int kViews = 6;
    static constexpr float kFixedViewFieldOfView = 60.0f;

    engine::Handle<vehicle::ChaseCamera> carCamera;
    engine::Handle<vehicle::OrbitCamera> orbitScript;
    engine::Handle<DrivoCockpitCamera> cockpitCamera;
    engine::Handle<Up_Camera> up_camera;
    engine::Handle<left_Camera> left_cam;
    engine::Handle<right_Camera> right_cam;
    engine::Handle<DrivoWheelCamera> wheelCamera;
    bool useOrbitCamera = false;
    float dist = 10.0f;
    float height = 5.0f;
    int cameraChangeCount = 0;
    engine::Handle<engine::SceneObject> target;  // the vehicle

    DrivoCamManager();

    void OnStarted() override;
    void OnFrame() override;

    // Moves to the next view, skipping fixed views whose marker is missing.
    void ChangeCamera();
    // Shows the view after `count` (count + 1, wrapping after 5).
    void ChangView(int count);

private:
    void RefreshMarkers();
    // The stored marker of fixed view `view` (1..5), or nullptr.
    engine::Component* MarkerOf(int view) const;
};

}  // namespace gameplay
