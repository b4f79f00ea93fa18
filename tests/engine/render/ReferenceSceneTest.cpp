/*
 * Renders a fixed scene offscreen and compares the captured frame with a stored PNG, so that an
 * unintended change in the drawing shows up as a failing test. The scene is YAML text that the
 * fixture loads into its engine; the engine then runs three frames and the renderer hands back the
 * image. With QV_UPDATE_REFERENCE set, that image replaces the stored PNG and the test skips;
 * otherwise limits on the share of differing pixels and on the mean channel difference decide the
 * result.
 */
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {
// A camera, a shadowing sun, fog, the six built-in shapes, a textured box and a see-through pane.
const char* kScene = R"(
objects:
  - name: Settings
    components:
      - type: RenderSettings
        ambientLight: [0.3, 0.32, 0.38]
        fog: true
        fogStartDistance: 12
        fogEndDistance: 40
        fogColor: [0.7, 0.75, 0.85]
  - name: Main Camera
    tag: MainCamera
    position: [0, 3.2, -8]
    rotation: [16, 0, 0]
    components:
      - type: Camera
        fieldOfView: 55
        backgroundColor: [0.7, 0.75, 0.85]
  - name: Sun
    rotation: [50, -40, 0]
    components:
      - type: Light
        intensity: 1.1
        shadowStrength: 0.7
  - name: Ground
    components:
      - type: MeshFilter
        mesh: Plane
      - type: MeshRenderer
        material: render/ground
    scale: [3, 1, 3]
  - name: Box
    position: [-2.6, 0.5, 0]
    rotation: [0, 30, 0]
    components:
      - { type: MeshFilter, mesh: Box }
      - { type: MeshRenderer, material: render/red }
  - name: Ball
    position: [-0.9, 0.5, 0.4]
    components:
      - { type: MeshFilter, mesh: Sphere }
      - { type: MeshRenderer, material: render/red }
  - name: Pill
    position: [0.7, 1, 0.6]
    components:
      - { type: MeshFilter, mesh: Capsule }
      - { type: MeshRenderer }
  - name: Post
    position: [2.3, 1, 0.2]
    scale: [0.6, 1, 0.6]
    components:
      - { type: MeshFilter, mesh: Cylinder }
      - { type: MeshRenderer, material: render/red }
  - name: Crate
    position: [1.2, 0.4, -2.2]
    scale: [0.8, 0.8, 0.8]
    components:
      - { type: MeshFilter, mesh: Box }
      - { type: MeshRenderer, material: render/checker }
  - name: Pane
    position: [-1.6, 0.8, -2.4]
    scale: [1.4, 1.4, 1]
    components:
      - { type: MeshFilter, mesh: Quad }
      - { type: MeshRenderer, material: render/glass, castShadows: false }
)";

std::string ReferencePath() { return std::string(QV_TEST_DIR) + "/reference/scene.png"; }
}  // namespace

TEST_F(OffscreenRender, ReferenceSceneMatchesTheStoredImage) {
    REQUIRE_GL();
    Load(kScene);
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60);
    Image frame = renderer->Capture();
    // A wrong size stops the test here, so such a frame cannot be written as the new reference
    // below.
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);

    // Only the presence of the variable counts: any value, even an empty one, rewrites the file.
    if (std::getenv("QV_UPDATE_REFERENCE")) {
        ASSERT_TRUE(WritePng(ReferencePath(), frame));
        GTEST_SKIP() << "reference image rewritten: " << ReferencePath();
    }
    Image reference;
    std::string error;
    ASSERT_TRUE(LoadPng(ReferencePath(), reference, &error)) << error;
    ImageDifference d = CompareImages(frame, reference, 12);
    EXPECT_TRUE(d.sameSize);
    // Same Mesa build: identical; other builds may round differently along edges.
    EXPECT_LE(d.differingPixels, 0.01) << "max channel delta " << d.maxChannelDelta;
    EXPECT_LE(d.meanChannelDelta, 1.5);
    // A failed expectation does not end the test, so this is still reached and leaves the actual
    // frame in the temp directory, to set beside the stored one.
    if (d.differingPixels > 0.01) WritePng(std::string(::testing::TempDir()) + "/scene-actual.png", frame);
}
