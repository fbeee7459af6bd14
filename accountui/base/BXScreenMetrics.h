#pragma once
// The fixed heights screens lay themselves out by. This host has no home
// indicator, so each pair takes its smaller value: navigation area 64 (a
// 20-point status strip and the 44-point bar), bottom bar 49, bottom gap 0,
// top of the user centre's tab strips 85.
namespace zelo::BXScreenMetrics {

inline constexpr double kStatusHeight = 20;
inline constexpr double kBarHeight = 44;
inline constexpr double kNavigationAreaHeight = kStatusHeight + kBarHeight;
inline constexpr double kBottomBarHeight = 49;
inline constexpr double kBottomGap = 0;
inline constexpr double kTabStripTop = 85;

} // namespace zelo::BXScreenMetrics
