// ReadSceneParameters: the fields each text fills, the shared temporaries, the mirror choice and
// what a faulting camera leaves behind.
#include "scene/read_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace lustrowidy {
namespace {

// Reads the start-up texts with the start-up mirror selection and checks every field against their
// numbers. The camera looks from (0, 4, -4) towards the origin, so the basis's first row is (1, 0,
// 0) and its second row has z = -1/√2 ≈ -0.7071, checked to 1e-15.
TEST(ReadSceneParameters, InitialTextsGiveTheStartUpScene) {
  SceneParameters p;
  // Set before the reading, so that the later check shows the reading leaves this flag as it found
  // it.
  p.coneUpper = true;  // written only by the pass
  ReadSceneParameters(p, SceneTexts::Initial(), MirrorSelection::Initial());
  EXPECT_EQ(mkSphere, p.mirrorKind);
  EXPECT_TRUE(p.coneUpper);
  EXPECT_EQ((Vector3{0, 0, 0}), p.sphereCentre);
  EXPECT_EQ(2.0, p.sphereRadius);
  EXPECT_EQ((Vector3{0, 0, 0}), p.planePoint);
  EXPECT_EQ((Vector3{0, -1, 0}), p.planeNormal);
  EXPECT_EQ(12.0, p.planeScale);
  EXPECT_EQ((Vector3{0, 4, -4}), p.cameraOrigin);
  EXPECT_EQ((Vector3{0, 0, 0}), p.cameraTarget);
  EXPECT_EQ(120.0, p.cameraScale);
  EXPECT_EQ((Vector3{0, 0, 0}), p.cylinderCentre);
  EXPECT_EQ(2.0, p.cylinderRadius);
  EXPECT_EQ((Vector3{0, 4, 0}), p.coneApex);
  EXPECT_EQ(1.0, p.coneTangent);
  // The stored basis rows must be exactly what BuildCameraBasis makes of the camera's origin and
  // target.
  EXPECT_EQ(BuildCameraBasis({0, 4, -4}, {0, 0, 0}), BasisOf(p));
  EXPECT_EQ(1.0, p.basisRow0.x);
  EXPECT_NEAR(-0.7071067811865476, p.basisRow1.z, 1e-15);
}

// Each number is scanned as a 32-bit float and then widened. So 0.1 becomes the float nearest 0.1,
// which is not the double 0.1. 1e39 exceeds the largest float and becomes +infinity. -1e-50
// underflows to -0, and signbit confirms the sign survives.
TEST(ReadSceneParameters, NumbersPassThroughAFloat) {
  SceneParameters p;
  SceneTexts texts = SceneTexts::Initial();
  texts.sphere = "0.1, 0, 0, 1e39";
  texts.plane = "0, 0, 0, 0, -1, 0, -1e-50";
  ReadSceneParameters(p, texts, MirrorSelection::Initial());
  EXPECT_EQ(static_cast<double>(0.1f), p.sphereCentre.x);
  EXPECT_NE(0.1, p.sphereCentre.x);
  EXPECT_EQ(std::numeric_limits<double>::infinity(), p.sphereRadius);
  EXPECT_EQ(0.0, p.planeScale);
  EXPECT_TRUE(std::signbit(p.planeScale));
}

// All the texts share one set of temporaries, filled in the order sphere, plane, camera, cylinder,
// cone. The sphere leaves 1,2,3,4. The plane reads only 5, giving point (5,2,3) and a normal
// starting with 4. The camera leaves 7,8,9,1. The empty cylinder text takes (7,8,9) and radius 1.
// The cone reads 6, stops at ';' and keeps 8, 9 and 1.
TEST(ReadSceneParameters, MissingNumbersTakeThoseOfEarlierTextsOfTheSameReading) {
  SceneParameters p;
  const SceneTexts texts{"1,2,3,4", "5", "7,8,9,1,2,3,4", "", "6;7"};
  ReadSceneParameters(p, texts, MirrorSelection::Initial());
  EXPECT_EQ((Vector3{1, 2, 3}), p.sphereCentre);
  EXPECT_EQ(4.0, p.sphereRadius);
  EXPECT_EQ((Vector3{5, 2, 3}), p.planePoint);
  EXPECT_EQ((Vector3{4, 0, 0}), p.planeNormal);  // numbers 5 to 7 were never read: 0
  EXPECT_EQ(0.0, p.planeScale);
  EXPECT_EQ((Vector3{7, 8, 9}), p.cylinderCentre);
  EXPECT_EQ(1.0, p.cylinderRadius);
  EXPECT_EQ((Vector3{6, 8, 9}), p.coneApex);
  EXPECT_EQ(1.0, p.coneTangent);

  // The temporaries start at 0 again at the next reading.
  const SceneTexts sparse{"", "", "0, 0, -1", "", ""};
  // A new reading starts from zeros. The camera reads 0, 0, -1, so its target and the sphere are
  // all 0, and the cylinder takes the camera's first three numbers.
  ReadSceneParameters(p, sparse, MirrorSelection::Initial());
  EXPECT_EQ((Vector3{0, 0, 0}), p.sphereCentre);
  EXPECT_EQ(0.0, p.sphereRadius);
  EXPECT_EQ((Vector3{0, 0, -1}), p.cameraOrigin);
  EXPECT_EQ((Vector3{0, 0, 0}), p.cameraTarget);
  EXPECT_EQ((Vector3{0, 0, -1}), p.cylinderCentre);
}

// "0,5, 0, 0, 2" is read as the four numbers 0, 5, 0, 0, so the radius is 0 and the 2 is left
// over.
TEST(ReadSceneParameters, DecimalCommaShiftsTheNumbers) {
  SceneParameters p;
  SceneTexts texts = SceneTexts::Initial();
  texts.sphere = "0,5, 0, 0, 2";
  ReadSceneParameters(p, texts, MirrorSelection::Initial());
  EXPECT_EQ((Vector3{0, 5, 0}), p.sphereCentre);
  EXPECT_EQ(0.0, p.sphereRadius);
}

// The steps run in order on the same parameters, so each expectation is the state after the step
// before. With no button checked, the kind stays as it was. Buttons 1 to 4 map to cone V, sphere,
// cone A and cylinder.
TEST(ReadSceneParameters, MirrorChoice) {
  SceneParameters p;
  const SceneTexts texts = SceneTexts::Initial();
  const struct {
    const char* name;
    std::array<bool, 4> checked;
    MirrorKind expected;
  } steps[] = {
      {"none selected keeps the initial 0", {false, false, false, false}, MirrorKind(0)},
      {"RadioButton3", {false, false, true, false}, mkConeA},
      {"none selected keeps the last choice", {false, false, false, false}, mkConeA},
      {"RadioButton1", {true, false, false, false}, mkConeV},
      {"RadioButton4", {false, false, false, true}, mkCylinder},
      {"a later selected button wins", {true, true, false, false}, mkSphere},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ReadSceneParameters(p, texts, MirrorSelection{step.checked});
    EXPECT_EQ(step.expected, p.mirrorKind);
  }
}

TEST(ReadSceneParameters, CameraLookingAtItselfLeavesTheLaterFieldsAsTheyWere) {
  SceneParameters p;
  // This first reading selects cone A, so a kind left unchanged by the faulting reading can be
  // told apart from the cylinder chosen next.
  ReadSceneParameters(p, SceneTexts::Initial(), MirrorSelection{{false, false, true, false}});
  const SceneParameters before = p;

  const SceneTexts texts{"1, 2, 3, 4", "5, 6, 7, 8, 9, 10, 11", "1, 1, 1, 1, 1, 1, 50",
                         "12, 13, 14, 15", "16, 17, 18, 19"};
  try {
    // Origin and target are both (1, 1, 1), so building the basis raises the invalid-operation
    // fault.
    ReadSceneParameters(p, texts, MirrorSelection{{false, false, false, true}});
    FAIL() << "expected the invalid-operation fault";
  } catch (const FloatingPointFault& fault) {
    EXPECT_EQ(FaultKind::InvalidOperation, fault.kind());
  }
  // Read before the basis: the new numbers.
  EXPECT_EQ((Vector3{1, 2, 3}), p.sphereCentre);
  EXPECT_EQ(4.0, p.sphereRadius);
  EXPECT_EQ((Vector3{5, 6, 7}), p.planePoint);
  EXPECT_EQ((Vector3{8, 9, 10}), p.planeNormal);
  EXPECT_EQ(11.0, p.planeScale);
  EXPECT_EQ((Vector3{1, 1, 1}), p.cameraOrigin);
  EXPECT_EQ((Vector3{1, 1, 1}), p.cameraTarget);
  EXPECT_EQ(50.0, p.cameraScale);
  // From the basis on: the previous reading's values.
  EXPECT_EQ(BasisOf(before), BasisOf(p));
  EXPECT_EQ(before.cylinderCentre, p.cylinderCentre);
  EXPECT_EQ(before.cylinderRadius, p.cylinderRadius);
  EXPECT_EQ(before.coneApex, p.coneApex);
  EXPECT_EQ(before.coneTangent, p.coneTangent);
  // The cylinder button was checked, yet the kind is still cone A, so the mirror choice comes
  // after the point of the fault.
  EXPECT_EQ(mkConeA, p.mirrorKind);
}

// A default-constructed reading is all zeros. SphereOf, CylinderOf, ConeOf and PlaneOf build each
// mirror's shape from the matching fields.
TEST(SceneParameters, StartsAtZeroAndHandsTheMirrorsOver) {
  SceneParameters p;
  EXPECT_EQ(MirrorKind(0), p.mirrorKind);
  EXPECT_FALSE(p.coneUpper);
  EXPECT_EQ((Vector3{0, 0, 0}), p.basisRow2);
  EXPECT_EQ(0.0, p.cameraScale);

  p.sphereCentre = {1, 2, 3};
  p.sphereRadius = 4;
  p.cylinderCentre = {5, 6, 7};
  p.cylinderRadius = 8;
  p.coneApex = {9, 10, 11};
  p.coneTangent = 12;
  p.coneUpper = true;
  p.planePoint = {13, 14, 15};
  p.planeNormal = {16, 17, 18};
  EXPECT_EQ(p.sphereCentre, SphereOf(p).centre);
  EXPECT_EQ(4.0, SphereOf(p).radius);
  EXPECT_EQ(p.cylinderCentre, CylinderOf(p).centre);
  EXPECT_EQ(8.0, CylinderOf(p).radius);
  EXPECT_EQ(p.coneApex, ConeOf(p).apex);
  EXPECT_EQ(12.0, ConeOf(p).tangent);
  EXPECT_TRUE(ConeOf(p).upper);
  EXPECT_EQ(p.planePoint, PlaneOf(p).point);
  EXPECT_EQ(p.planeNormal, PlaneOf(p).normal);
}

}  // namespace
}  // namespace lustrowidy
