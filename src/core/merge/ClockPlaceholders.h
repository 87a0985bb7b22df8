#pragma once

#include <QString>
#include <array>

namespace kalmora {

class Clock;

// The three placeholders that stand for the clock, in the order they are replaced.
enum class ClockPlaceholder { Date, Time, Timestamp };

struct ClockPlaceholderInfo {
  ClockPlaceholder kind;
  QStringView text;  // with its brackets
};

constexpr std::array<ClockPlaceholderInfo, 3> kClockPlaceholders = {{
    {ClockPlaceholder::Date, u"[Aktuelles Datum]"},
    {ClockPlaceholder::Time, u"[Aktuelle Zeit]"},
    {ClockPlaceholder::Timestamp, u"[Zeitstempel]"},
}};

// The text a placeholder stands for, read from the clock now: the short date, the long time, or
// both with one blank between (the time left out at exactly midnight).
QString clockText(ClockPlaceholder kind, const Clock& clock);

}  // namespace kalmora
