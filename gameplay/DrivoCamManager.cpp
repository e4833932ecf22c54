/*
 * Cycles one camera object through a chase view and several fixed views. The key and ChangView
 * both end in ChangeCamera, which advances cameraChangeCount, copies the vehicle's camera
 * settings, refreshes the markers and then either frees the camera for the chase component or
 * parents it to the vehicle. Without a target it returns before changing anything; OnStarted takes
 * the target from the chase camera.
 */
#include "gameplay/DrivoCamManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/DrivoCockpitCamera.h"
#include "gameplay/DrivoWheelCamera.h"
#include "gameplay/Up_Camera.h"
#include "gameplay/left_Camera.h"
#include "gameplay/right_Camera.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleCameraConfig.h"

namespace gameplay {

namespace {
// Keeps the stored marker when the vehicle has none of that kind (any more).
template <class Marker>
void Refresh(engine::Handle<Marker>& stored, const engine::SceneObject& vehicle) {
    if (Marker* found = vehicle.GetComponentInChildren<Marker>()) stored = found;
}
}  // namespace

DrivoCamManager::DrivoCamManager() {
    RegisterOperation("ChangeCamera", [this] { ChangeCamera(); });
}

void DrivoCamManager::OnStarted() {
    cameraChangeCount = 0;
    carCamera = object().GetComponent<vehicle::ChaseCamera>();
    target = carCamera ? carCamera->target.get() : nullptr;
    vehicle::OrbitCamera* orbit = object().GetComponent<vehicle::OrbitCamera>();
    orbitScript = orbit ? orbit : &object().AddComponent<vehicle::OrbitCamera>();
}

void DrivoCamManager::OnFrame() {
    if (scene().engine().input().GetKeyDown("c")) ChangeCamera();
}

void DrivoCamManager::ChangView(int count) {
    // The count is stored as if that view were already showing and then advanced, so ChangView(1)
    // asks for view 2 and ChangView(5) wraps to view 0.
    cameraChangeCount = count;
    ChangeCamera();
}

void DrivoCamManager::RefreshMarkers() {
    engine::SceneObject* vehicle = target.get();
    if (!vehicle) return;
    Refresh(up_camera, *vehicle);
    Refresh(left_cam, *vehicle);
    Refresh(right_cam, *vehicle);
    Refresh(cockpitCamera, *vehicle);
    Refresh(wheelCamera, *vehicle);
}

engine::Component* DrivoCamManager::MarkerOf(int view) const {
    // The markers are of different types, so they are returned as their common base, which is
    // enough to read a transform.
    switch (view) {
        case 1:
            return up_camera.get();
        case 2:
            return left_cam.get();
        case 3:
            return right_cam.get();
        case 4:
            return cockpitCamera.get();
        case 5:
            return wheelCamera.get();
        default:
            return nullptr;
    }
}

void DrivoCamManager::ChangeCamera() {
    // Each pass moves on by one view; a fixed view without its marker moves on again. View 0
    // needs no marker, so at most kViews passes are made.
    for (int pass = 0; pass < kViews; ++pass) {
        engine::SceneObject* vehicle = target.get();
        if (!vehicle) return;
        // 4 becomes 5, and 5 becomes 0 because 5 + 1 reaches kViews; a larger count also falls
        // back to 0.
        cameraChangeCount = cameraChangeCount + 1 >= kViews ? 0 : cameraChangeCount + 1;
        vehicle::ChaseCamera* chase = carCamera.get();
        // A vehicle with its own settings updates dist and height on each pass; one without them
        // leaves the previous values in place.
        if (const auto* config = vehicle->GetComponent<vehicle::VehicleCameraConfig>()) {
            dist = config->distance;
            height = config->height;
            if (chase) {
                chase->distance = dist;
                chase->height = height;
            }
        }
        vehicle::OrbitCamera* orbit = orbitScript.get();
        if (useOrbitCamera && orbit) {
            orbit->target = vehicle;
            orbit->distance = dist;
        }
        // The lookup comes before MarkerOf reads the handles, so a marker added to the vehicle
        // since the last change is found.
        RefreshMarkers();
        engine::SceneObject& cam = object();
        if (orbit) orbit->SetEnabled(false);
        if (cameraChangeCount == 0) {
            if (chase) chase->SetEnabled(true);
            // The chase component positions the camera itself; as a child of the vehicle it would
            // also be carried along by the vehicle's own motion.
            cam.SetParent(nullptr);
            return;
        }
        // The chase component has to be off in a fixed view, or it could move the camera away from
        // the marker's pose.
        if (chase) chase->SetEnabled(false);
        cam.SetParent(vehicle);
        // From view 1, with no left and no right marker, the passes try 2 and 3 and stop at 4 if
        // there is a cockpit marker.
        if (engine::Component* marker = MarkerOf(cameraChangeCount)) {
            // Local values are copied unchanged, so they match the marker's place when the marker
            // is a direct child of the vehicle and thus shares the camera's new parent.
            cam.transform().SetLocalPosition(marker->transform().localPosition());
            cam.transform().SetLocalRotation(marker->transform().localRotation());
            if (auto* c = cam.GetComponent<engine::Camera>()) c->fieldOfView = kFixedViewFieldOfView;
            return;
        }
    }
}

}  // namespace gameplay
