// Rotations in the game's conventions: y up, z forward, degrees; a positive pitch tilts the
// forward axis down, a positive yaw turns it toward +x.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Sine and cosine of 45 degrees, about 0.7071, then the sine and cosine of 30 degrees, 0.5 and
// about 0.8660.
const float kS45 = std::sqrt(0.5f);
const float kS30 = 0.5f;
const float kC30 = std::sqrt(3.0f) / 2;

// Compares each component by itself, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Where two axes end up fixes the whole rotation, since the third follows from their cross
// product. Forward alone would not show a wrong roll.
struct EulerCase {
    Vector3 euler;  // pitch, yaw, roll
    Vector3 forward;
    Vector3 right;
};

TEST(QuaternionTest, EulerFollowsTheGameConventions) {
    // The case {45, 90, 0} pins the order. Pitch first tilts forward to (0, -0.707, 0.707), then
    // yaw swings its z part to +x, giving (0.707, -0.707, 0). With yaw first, forward would lie
    // along +x, the pitch axis, and stay (1, 0, 0).
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{30, 0, 0}, {0, -kS30, kC30}, {1, 0, 0}},  // positive pitch: forward tilts down
        {{-30, 0, 0}, {0, kS30, kC30}, {1, 0, 0}},  // negative pitch: looks up
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // positive yaw: forward turns to +x
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}},
        {{45, 90, 0}, {kS45, -kS45, 0}, {0, 0, -1}},  // yaw applied after pitch
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}},           // roll about forward
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        Quaternion q = Quaternion::Euler(c.euler);
        ExpectNear(q * Vector3::forward(), c.forward);
        ExpectNear(q * Vector3::right(), c.right);
        // A rotation must have unit length; its dot product with itself is the squared length.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1, 1e-5f);
    }
}

TEST(QuaternionTest, EulerAnglesInvertEulerWithin0To360) {
    // The pitches stay inside 90 degrees either way (350 counts as -10). Beyond that the same
    // rotation has a second set of angles, and the comparison by number below would not hold.
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},  {-10, -20, -30}, {80, 300, 5},
                             {45, 180, 90}, {350, 1, 359}, {-89, 90, 0}};
    for (const Vector3& e : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << e.x << ", " << e.y << ", " << e.z << ")");
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0, 0.05f);
        // fmod keeps the sign of its first argument, so -30 stays -30; adding 360 gives 330. The
        // outer fmod brings 0, which has become 360, back to 0.
        auto wrap = [](float d) { return std::fmod(std::fmod(d, 360.0f) + 360.0f, 360.0f); };
        // These compare plain numbers, not angles on a circle: a 0 that came back as 359.99 would
        // fail, though the rotation is nearly the same.
        EXPECT_NEAR(back.x, wrap(e.x), 0.01f);
        EXPECT_NEAR(back.y, wrap(e.y), 0.01f);
        EXPECT_NEAR(back.z, wrap(e.z), 0.01f);
    }
    // Straight down: yaw and roll share an axis; the rotation itself must survive.
    Quaternion down = Quaternion::Euler(90, 30, 0);
    // At this pitch only yaw minus roll matters: (90, 30, 0) and (90, 0, -30) are one rotation. So
    // the rotations are compared, not the angles.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(down.eulerAngles()), down), 0, 0.1f);
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpright) {
    // Several directions are not of unit length, so the length of the argument must not matter.
    // The last is almost straight down, yet leans enough toward +z for a level right axis to
    // exist.
    const Vector3 directions[] = {{0, 0, 1},  {1, 0, 0},    {0, 0, -1},     {-1, 0, 0},
                                  {1, -1, 1}, {0.2f, 3, 1}, {0, -1, 0.001f}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << "toward (" << d.x << ", " << d.y << ", " << d.z << ")");
        Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized(), 1e-4f);
        Vector3 right = q * Vector3::right();
        EXPECT_NEAR(right.y, 0, 1e-4f) << "no roll: right stays level";
        EXPECT_GE((q * Vector3::up()).y, -1e-4f) << "up leans toward the world's up";
    }
    // Two known answers: +x is a yaw of 90, and equal parts down and forward are a pitch of 45.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::LookRotation({1, 0, 0}), Quaternion::Euler(0, 90, 0)), 0,
                0.01f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0)), 0,
                0.01f);
    // Along the up axis any roll will do, but forward must still point there.
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0}, 1e-4f);
    // A zero vector has no direction, so the result is exactly the identity rather than a division
    // by zero length.
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity());
}

TEST(QuaternionTest, SlerpFollowsTheShorterArcAndClampsT) {
    Quaternion a = Quaternion::Euler(0, 0, 0);
    Quaternion b = Quaternion::Euler(0, 90, 0);
    struct Case {
        float t;
        float yaw;
    };
    // Values of t outside 0 to 1 give the nearer end: -1 yields yaw 0 and 2 yields yaw 90.
    for (Case c : {Case{0, 0}, Case{0.25f, 22.5f}, Case{0.5f, 45}, Case{1, 90}, Case{-1, 0}, Case{2, 90}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, c.t), Quaternion::Euler(0, c.yaw, 0)), 0,
                    0.01f);
    }
    // The same rotation written with all signs flipped: still the 90 degree way, not 270.
    Quaternion flipped{-b.x, -b.y, -b.z, -b.w};
    // Both signs describe one rotation, but blending toward the flipped one as it stands would go
    // the long way round, with its middle at yaw 225 instead of 45.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, flipped, 0.5f), Quaternion::Euler(0, 45, 0)), 0,
                0.01f);
    // From 350 to 10 degrees goes through 0.
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                          Quaternion::identity()),
        0, 0.01f);
    // Nearly equal rotations stay unit length.
    Quaternion near = Quaternion::Slerp(a, Quaternion::Euler(0, 0.01f, 0), 0.5f);
    // The slerp formula divides by the sine of the angle between the two, which is nearly zero
    // here; a poor result would show up as a length other than 1.
    EXPECT_NEAR(Quaternion::Dot(near, near), 1, 1e-5f);
}

TEST(QuaternionTest, AngleBetweenRotations) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // The angle is the shortest one, from 0 to 180: 350 to 10 is 20, not 340, and 0 to 270 is 90.
    const Case cases[] = {{{0, 0, 0}, {0, 90, 0}, 90},   {{0, 0, 0}, {0, 180, 0}, 180},
                          {{0, 350, 0}, {0, 10, 0}, 20}, {{30, 0, 0}, {30, 0, 0}, 0},
                          {{0, 0, 0}, {45, 0, 0}, 45},   {{0, 0, 0}, {0, 270, 0}, 90}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(c.from), Quaternion::Euler(c.to)), c.degrees, 0.01f);
    }
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // Negating all four components leaves the rotation the same, so the angle must be 0, not 360.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0, 1e-3f);
}

TEST(QuaternionTest, CompositionAppliesTheRightFactorFirst) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
    Vector3 v{0, 0, 1};
    ExpectNear((yaw * pitch) * v, yaw * (pitch * v));
    // Pitch first turns forward to straight down, which yaw about the up axis leaves alone. In the
    // other order yaw turns forward to +x, which is the pitch axis, so the pitch changes nothing.
    ExpectNear((yaw * pitch) * v, {0, -1, 0});
    ExpectNear((pitch * yaw) * v, {1, 0, 0});
    ExpectNear((yaw * yaw.inverse()) * v, v);
    // AngleAxis normalises its axis.
    ExpectNear(Quaternion::AngleAxis(90, {0, 5, 0}) * v, {1, 0, 0});
}

TEST(VectorTest, BasicOperations) {
    // Cross products follow the cycle x, y, z: up with forward gives right. Swapping the arguments
    // would flip the sign.
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5);
    ExpectNear(Vector3(0, 0, 7).normalized(), {0, 0, 1});
    // Normalising a zero vector returns zero, compared exactly, instead of dividing by its length.
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
    ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), {1, 2, 3});
    // The points differ by (0, 3, 4), a 3-4-5 triangle.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5);
    ExpectNear(Vector3::Scale({1, 2, 3}, {2, 2, 0}), {2, 4, 0});
}

TEST(ColorTest, HexAndLerp) {
    // constexpr makes the build fail if FromHex can no longer run at compile time. Bytes are red,
    // green, blue: 0x80 is 128, so green is 128 / 255, about 0.502. Alpha is not in the number and
    // comes out as 1.
    constexpr engine::Color c = engine::Color::FromHex(0xFF8000);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 1);
    engine::Color mid = engine::Color::Lerp(engine::Color::black(), engine::Color::clear(), 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    // Compared exactly: at t = 1 the end colour must be hit without a rounding error.
    EXPECT_EQ(engine::Color::Lerp(engine::Color::white(), engine::Color::black(), 1), engine::Color::black());
}

}  // namespace
