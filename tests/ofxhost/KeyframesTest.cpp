/*
 * Checks the keyframe curve of an animated value: linear interpolation between keys with the end
 * keys held outside them, rounding for integers, stepped strings, key lookup by direction, and the
 * slope and area of the piecewise line. Most tests use curve(), whose first component is 1, 3 and
 * -1 at times 10, 20 and 40.
 */
#include <gtest/gtest.h>

#include "Keyframes.h"

using ofxhost::detail::Interpolation;
using ofxhost::detail::Keyframes;
using ofxhost::detail::Value;

namespace {

Value num(double a, double b = 0.0) { return Value{{a, b, 0.0, 0.0}, {}}; }
Value text(const char* s) { return Value{{}, s}; }

Keyframes curve() {
  Keyframes k;
  k.set(10.0, num(1.0, 100.0));
  k.set(20.0, num(3.0, 0.0));
  k.set(40.0, num(-1.0, 50.0));
  return k;
}

}  // namespace

TEST(Keyframes, LinearBetweenKeysAndHeldOutside) {
  const Keyframes k = curve();
  struct Case { double t, first, second; };
  const Case cases[] = {
      {0.0, 1.0, 100.0},  {10.0, 1.0, 100.0}, {15.0, 2.0, 50.0}, {20.0, 3.0, 0.0},
      {30.0, 1.0, 25.0},  {40.0, -1.0, 50.0}, {99.0, -1.0, 50.0},
  };
  for (const Case& c : cases) {
    // At t=15, halfway from key 10 to key 20, the result is (1+3)/2=2 and (100+0)/2=50, while t=0
    // and t=99 return the end keys unchanged.
    const Value v = k.valueAt(c.t, Interpolation::Linear, 2, false);
    EXPECT_DOUBLE_EQ(v.n[0], c.first) << "t=" << c.t;
    EXPECT_DOUBLE_EQ(v.n[1], c.second) << "t=" << c.t;
  }
}

TEST(Keyframes, IntegersRoundAndSteppedKindsHoldThePreviousKey) {
  Keyframes ints;
  ints.set(0.0, num(0.0));
  ints.set(4.0, num(3.0));
  // The ramp 0..3 over times 0..4 gives 0.75 at t=1 and 1.5 at t=2, which the integer flag rounds
  // to 1 and 2.
  EXPECT_EQ(ints.valueAt(1.0, Interpolation::Linear, 1, true).n[0], 1.0);  // 0.75
  EXPECT_EQ(ints.valueAt(2.0, Interpolation::Linear, 1, true).n[0], 2.0);  // 1.5

  Keyframes strings;
  strings.set(0.0, text("a"));
  strings.set(10.0, text("b"));
  EXPECT_EQ(strings.valueAt(-5.0, Interpolation::Step, 1, false).s, "a");
  EXPECT_EQ(strings.valueAt(9.99, Interpolation::Step, 1, false).s, "a");
  EXPECT_EQ(strings.valueAt(10.0, Interpolation::Step, 1, false).s, "b");
}

TEST(Keyframes, KeyIndexInAllDirections) {
  const Keyframes k = curve();
  // Direction 0 needs a key exactly at the time, 1 the next key after it and -1 the last key
  // before it; -1 means there is none.
  EXPECT_EQ(k.keyIndex(20.0, 0), 1);
  EXPECT_EQ(k.keyIndex(21.0, 0), -1);
  EXPECT_EQ(k.keyIndex(20.0, 1), 2);
  EXPECT_EQ(k.keyIndex(20.0, -1), 0);
  EXPECT_EQ(k.keyIndex(40.0, 1), -1);
  EXPECT_EQ(k.keyIndex(10.0, -1), -1);
  EXPECT_EQ(k.keyTime(2), 40.0);
  EXPECT_FALSE(k.keyTime(3).has_value());
}

TEST(Keyframes, DerivativeAndIntegralOfThePiecewiseLine) {
  const Keyframes k = curve();
  // The slopes are (3-1)/10 and (-1-3)/20, and outside the keys the held value is flat.
  EXPECT_DOUBLE_EQ(k.derivative(15.0, 1)[0], 0.2);
  EXPECT_DOUBLE_EQ(k.derivative(30.0, 1)[0], -0.2);
  EXPECT_DOUBLE_EQ(k.derivative(5.0, 1)[0], 0.0);
  EXPECT_DOUBLE_EQ(k.derivative(50.0, 1)[0], 0.0);
  // Flat 1 over [0,10], then the ramp 1..3 over [10,20].
  EXPECT_DOUBLE_EQ(k.integral(0.0, 20.0, 1)[0], 10.0 + 20.0);
  EXPECT_DOUBLE_EQ(k.integral(20.0, 0.0, 1)[0], -30.0);
  // Ramp 3..-1 over [20,40] integrates to 20, then flat -1 over [40,50].
  EXPECT_DOUBLE_EQ(k.integral(20.0, 50.0, 1)[0], 20.0 - 10.0);
}
