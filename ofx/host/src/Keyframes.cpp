/*
 * Answers queries on one parameter's keys, held in a std::map from time to Value so they stay
 * sorted by time with at most one key per time. Ordinal lookups walk the map from the start, so
 * they are linear in the index. valueAt and derivative find the segment around a time with
 * lower_bound and upper_bound respectively. integral sums trapezoids over each segment, with the
 * end values held flat beyond the keys.
 */
#include "Keyframes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace ofxhost::detail {

std::optional<double> Keyframes::keyTime(std::size_t nth) const {
  // Map iterators are not random access, so reaching the nth key walks nth steps from the first.
  if (nth >= keys_.size()) return std::nullopt;
  return std::next(keys_.begin(), static_cast<std::ptrdiff_t>(nth))->first;
}

// The result is the key's position in time order, or -1 when no key qualifies.
int Keyframes::keyIndex(double time, int direction) const {
  auto indexOf = [&](std::map<double, Value>::const_iterator it) {
    return static_cast<int>(std::distance(keys_.begin(), it));
  };
  if (direction == 0) {
    auto it = keys_.find(time);
    return it == keys_.end() ? -1 : indexOf(it);
  }
  if (direction > 0) {
    // upper_bound skips a key exactly at time: with keys at 1, 2, 3, keyIndex(2, +1) is 2 (time
    // 3), and keyIndex(2, -1) is 0 (time 1).
    auto it = keys_.upper_bound(time);
    return it == keys_.end() ? -1 : indexOf(it);
  }
  auto it = keys_.lower_bound(time);
  return it == keys_.begin() ? -1 : indexOf(std::prev(it));
}

Value Keyframes::valueAt(double time, Interpolation mode, int dimension, bool roundToInteger) const {
  auto after = keys_.lower_bound(time);
  // Past the last key the last value holds; with no keys, prev of end is invalid, hence the
  // header's precondition.
  if (after == keys_.end()) return std::prev(after)->second;
  if (after->first == time || after == keys_.begin()) return after->second;
  auto before = std::prev(after);
  if (mode == Interpolation::Step) return before->second;
  // Starting from the earlier key keeps its string and any components at or beyond dimension.
  Value v = before->second;
  for (int d = 0; d < dimension; ++d) {
    // Keys (0, 10) and (4, 30) at time 1 give 10 + 20 * 1 / 4 = 15.
    v.n[d] = lerpAt(before->first, before->second.n[d], after->first, after->second.n[d], time);
    if (roundToInteger) v.n[d] = std::round(v.n[d]);
  }
  return v;
}

std::array<double, 4> Keyframes::derivative(double time, int dimension) const {
  std::array<double, 4> slope{};
  // At a key's exact time this picks the segment that starts there; at the last key's time it
  // finds end and yields zero.
  auto after = keys_.upper_bound(time);
  if (after == keys_.begin() || after == keys_.end()) return slope;
  auto before = std::prev(after);
  for (int d = 0; d < dimension; ++d)
    slope[d] = (after->second.n[d] - before->second.n[d]) / (after->first - before->first);
  return slope;
}

std::array<double, 4> Keyframes::integral(double time1, double time2, int dimension) const {
  std::array<double, 4> sum{};
  if (keys_.empty() || time1 == time2) return sum;
  // Swapped bounds integrate the same span and negate the result.
  const double sign = time2 < time1 ? -1.0 : 1.0;
  const double a = std::min(time1, time2), b = std::max(time1, time2);
  // The curve as points, extended flat to cover [a, b].
  std::vector<std::pair<double, const Value*>> points;
  // The extra first and last points copy the end values, making the curve flat outside the keys;
  // when they coincide with a key, the zero-length segment is skipped below.
  points.emplace_back(std::min(a, keys_.begin()->first), &keys_.begin()->second);
  for (const auto& [t, v] : keys_) points.emplace_back(t, &v);
  points.emplace_back(std::max(b, keys_.rbegin()->first), &keys_.rbegin()->second);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double t0 = points[i].first, t1 = points[i + 1].first;
    // Each segment is clipped to [a, b]; a single key of 5 at time 2 over [0, 4] gives 5 * 2 + 5 *
    // 2 = 20.
    const double lo = std::max(a, t0), hi = std::min(b, t1);
    if (hi <= lo) continue;
    for (int d = 0; d < dimension; ++d)
      sum[d] += lineIntegral(t0, points[i].second->n[d], t1, points[i + 1].second->n[d], lo, hi);
  }
  for (int d = 0; d < dimension; ++d) sum[d] *= sign;
  return sum;
}

}  // namespace ofxhost::detail
