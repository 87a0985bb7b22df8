#include "core/merge/MergeTemplate.h"

#include <QStringView>
#include <array>
#include <cstring>
#include <optional>

#include "core/merge/ClockPlaceholders.h"

namespace kalmora {
namespace {

// One piece of the text while a record is merged in.
struct Piece {
  QStringView text;  // what the piece reads now; a placeholder not yet merged reads "[…]"
  bool removed = false;
};

// The piece and position of the character next to piece i, skipping removed and empty pieces.
std::optional<std::pair<std::size_t, qsizetype>> neighbour(const std::vector<Piece>& pieces, std::size_t i,
                                                           int direction) {
  for (auto j = qsizetype(i) + direction; j >= 0 && j < qsizetype(pieces.size()); j += direction) {
    const Piece& piece = pieces[j];
    if (piece.removed || piece.text.isEmpty()) continue;
    return std::pair{std::size_t(j), direction > 0 ? qsizetype(0) : piece.text.size() - 1};
  }
  return std::nullopt;
}

bool blankNextTo(const std::vector<Piece>& pieces, std::size_t i, int direction) {
  const auto at = neighbour(pieces, i, direction);
  return at && pieces[at->first].text[at->second] == u' ';
}

// Takes the blank next to piece i out of its neighbour.
void dropBlankNextTo(std::vector<Piece>& pieces, std::size_t i, int direction) {
  const auto at = neighbour(pieces, i, direction);
  QStringView& text = pieces[at->first].text;
  text = direction > 0 ? text.sliced(1) : text.chopped(1);
}

// The three removal passes of an empty field over its remaining placeholders; each pass decides
// all its matches on the text as it was before the pass, as a replace-all does.
void removeEmptyField(std::vector<Piece>& pieces, const std::vector<int>& placeholders) {
  for (const int direction : {+1, -1}) {
    std::vector<int> matches;
    for (const int i : placeholders) {
      if (!pieces[i].removed && blankNextTo(pieces, i, direction)) matches.push_back(i);
    }
    for (const int i : matches) {
      dropBlankNextTo(pieces, i, direction);
      pieces[i].removed = true;
    }
  }
  for (const int i : placeholders) pieces[i].removed = true;
}

}  // namespace

MergeTemplate::MergeTemplate(QString text, QStringList fieldNames)
    : text_(std::move(text)), fieldNames_(std::move(fieldNames)), segmentsByField_(fieldNames_.size()) {
  for (const QString& name : std::as_const(fieldNames_)) {
    if (hasBracket(name)) usable_ = false;
  }
  if (usable_) parse();
  for (qsizetype cr = text_.indexOf(QChar(u'\r')); cr >= 0 && lineEndsAtLf_; cr = text_.indexOf(QChar(u'\r'), cr + 1)) {
    // at(), not [], so the text stays shared with the caller and is compared by identity later.
    lineEndsAtLf_ = cr + 1 < text_.size() && text_.at(cr + 1) == u'\n';
  }
}

void MergeTemplate::addLiteral(qsizetype start, qsizetype end) {
  if (end > start) segments_.push_back({Kind::Literal, start, end - start, -1});
}

void MergeTemplate::parse() {
  qsizetype literalStart = 0;
  qsizetype open = text_.indexOf(u'[');
  while (open >= 0) {
    const qsizetype close = text_.indexOf(u']', open + 1);
    if (close < 0) break;  // no closing bracket follows: the rest is text
    const qsizetype nextOpen = text_.indexOf(u'[', open + 1);
    if (nextOpen >= 0 && nextOpen < close) {
      usable_ = false;  // "[[Name]]" may form a new placeholder while merging
      return;
    }
    const QStringView name = QStringView(text_).sliced(open + 1, close - open - 1);
    const QStringView placeholder = QStringView(text_).sliced(open, close - open + 1);
    const qsizetype field = fieldNames_.indexOf(name);
    if (field >= 0) {
      addLiteral(literalStart, open);
      segmentsByField_[field].push_back(int(segments_.size()));
      segments_.push_back({Kind::Field, open, close - open + 1, int(field)});
      literalStart = close + 1;
    } else {
      for (std::size_t k = 0; k < kClockPlaceholders.size(); ++k) {
        if (placeholder != kClockPlaceholders[k].text) continue;
        addLiteral(literalStart, open);
        segments_.push_back({Kind::Clock, open, close - open + 1, int(k)});
        literalStart = close + 1;
      }
    }
    open = text_.indexOf(u'[', close + 1);
  }
  addLiteral(literalStart, text_.size());
}

void MergeTemplate::merge(const QStringList& values, const Clock& clock, QString& result) const {
  // The pieces live in a buffer kept between merges; merging happens on one thread.
  thread_local std::vector<Piece> pieces;
  pieces.assign(segments_.size(), Piece{});
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    pieces[i].text = QStringView(text_).sliced(segments_[i].start, segments_[i].length);
  }
  for (std::size_t field = 0; field < segmentsByField_.size(); ++field) {
    const std::vector<int>& placeholders = segmentsByField_[field];
    if (placeholders.empty()) continue;
    const QString& value = values[field];
    if (value.isEmpty()) {
      removeEmptyField(pieces, placeholders);
      continue;
    }
    for (const int i : placeholders) pieces[i].text = value;
  }
  // The clock is read for each placeholder in the order of its replacement step (date, time,
  // timestamp), as the passes read it, whatever the order in the text.
  std::array<bool, kClockPlaceholders.size()> clockUsed{};
  for (const Segment& segment : segments_) {
    if (segment.kind == Kind::Clock) clockUsed[segment.index] = true;
  }
  std::array<QString, kClockPlaceholders.size()> clockTexts;
  for (std::size_t k = 0; k < kClockPlaceholders.size(); ++k) {
    if (clockUsed[k]) clockTexts[k] = clockText(kClockPlaceholders[k].kind, clock);
  }
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    if (segments_[i].kind == Kind::Clock) pieces[i].text = clockTexts[segments_[i].index];
  }
  qsizetype size = 0;
  for (const Piece& piece : pieces) size += piece.removed ? 0 : piece.text.size();
  // Sized once, then copied piece by piece: an append per piece would check and grow each time.
  result.resize(size);
  QChar* out = result.data();
  for (const Piece& piece : pieces) {
    if (piece.removed || piece.text.isEmpty()) continue;
    std::memcpy(out, piece.text.data(), std::size_t(piece.text.size()) * sizeof(QChar));
    out += piece.text.size();
  }
}

}  // namespace kalmora
