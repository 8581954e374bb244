#pragma once

// Animation curve of one parameter: keys at times, linear between them for
// numeric kinds, stepped (the previous key holds) for the others, and the
// nearest key's value outside the keyed range.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace ofxhost::detail {

struct Value {
  std::array<double, 4> n{};
  std::string s;
  bool operator==(const Value&) const = default;
};

enum class Interpolation { Linear, Step };

inline double lerpAt(double t0, double v0, double t1, double v1, double t) {
  return t1 == t0 ? v0 : v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

// Integral over [a, b] (inside [t0, t1]) of the line through (t0, v0), (t1, v1).
inline double lineIntegral(double t0, double v0, double t1, double v1, double a, double b) {
  return 0.5 * (lerpAt(t0, v0, t1, v1, a) + lerpAt(t0, v0, t1, v1, b)) * (b - a);
}

class Keyframes {
 public:
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  const std::map<double, Value>& keys() const { return keys_; }

  void set(double time, Value value) { keys_[time] = std::move(value); }
  bool erase(double time) { return keys_.erase(time) > 0; }
  void clear() { keys_.clear(); }

  std::optional<double> keyTime(std::size_t nth) const;
  // direction 0: a key exactly at time; > 0: the first key after; < 0: the last key before.
  int keyIndex(double time, int direction) const;

  // Requires at least one key. Integer kinds round the linear result.
  Value valueAt(double time, Interpolation mode, int dimension, bool roundToInteger) const;
  // Linear kinds only; zero outside the keyed range and with a single key.
  std::array<double, 4> derivative(double time, int dimension) const;
  std::array<double, 4> integral(double time1, double time2, int dimension) const;

 private:
  std::map<double, Value> keys_;
};

}  // namespace ofxhost::detail
