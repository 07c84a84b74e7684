// The scene, time, item and directory services: "LW Scene Info 3", "LW Time Info",
// "LW Item Info 3" and "Directory Info", answered from the active host's scene.
#pragma once

namespace quarn::host {

class GlobalRegistry;
class Scene;

// Offers the four services; the scene's record takes the render-camera function.
void offerSceneServices(GlobalRegistry& globals, Scene& scene);

} // namespace quarn::host
