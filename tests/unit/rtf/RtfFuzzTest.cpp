// The reader takes body files from anywhere: cut-off and damaged RTF must neither crash nor
// hang it. Bounded: every sample, cut at about a hundred places and damaged a hundred times
// with a fixed seed.
#include <gtest/gtest.h>

#include <random>

#include "RtfTestSupport.h"
#include "core/platform/errors.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

namespace kalmora {
namespace {

bool startsAsRtf(const QByteArray& bytes) { return bytes.trimmed().startsWith("{\\rtf"); }

// Reads the bytes; what the reader makes of them must be a document our writer can write and
// read again. Input that is no RTF may only be refused with a FormatError.
void readDamaged(const QByteArray& bytes) {
  try {
    const auto document = RtfReader::read(bytes);
    RtfReader::read(RtfWriter::write(*document));
  } catch (const FormatError&) {
    EXPECT_FALSE(startsAsRtf(bytes)) << "refused: " << bytes.left(80).toStdString();
  }
}

// Pieces that stress the syntax: broken escapes, huge or negative numbers, binary lengths that
// run past the end, destinations and groups out of place.
const char* const kPieces[] = {
    "{",
    "}",
    "\\",
    "\\'",
    "\\'f",
    "\\'zz",
    "\\u-1",
    "\\u",
    "\\u9999999999",
    "\\uc9999 ",
    "\\uc-3 ",
    "\\bin2147483647 ",
    "\\bin-5 ",
    "\\bin3 ",
    "{\\*",
    "\\fonttbl",
    "\\colortbl",
    "\\f-3 ",
    "\\fs99999999 ",
    "\\cf-1 ",
    "\\cf99999 ",
    "{\\pn",
    "\\ls1 ",
    "\\par",
    "\\cell",
    "\\row",
    "\\'ff",
    "\xff",
    "\0",
    "\\red999 ",
    "\\deff-1 ",
    "\\ansicpg65001 ",
    "\\fcharset999 ",
    "\\plain",
    "\\pard",
    "{\\field{\\*\\fldinst ",
    "{\\listtext ",
    "\\"
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz99999999999999 ",
};

std::vector<QByteArray> inputs() {
  std::vector<QByteArray> result;
  for (const QString& file : test::sampleFiles()) result.push_back(test::sample(file));
  // A body of our own, with bullets, colours and a second font.
  result.push_back(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard"
      "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\qc\\cf1\\b\\f0\\fs24 "
      "Gr\\'fc\\'dfe\\u322?\\par\r\n}");
  return result;
}

TEST(RtfFuzz, CutOffInputIsReadOrRefused) {
  for (const QByteArray& input : inputs()) {
    const qsizetype step = std::max<qsizetype>(1, input.size() / 100);
    for (qsizetype length = 0; length < input.size(); length += step) readDamaged(input.left(length));
  }
}

TEST(RtfFuzz, DamagedInputIsReadOrRefused) {
  std::mt19937 random(20261212);
  for (const QByteArray& input : inputs()) {
    for (int round = 0; round < 100; ++round) {
      QByteArray damaged = input;
      const int edits = 1 + int(random() % 4);
      for (int e = 0; e < edits; ++e) {
        const qsizetype at = qsizetype(random() % std::uint32_t(damaged.size() + 1));
        switch (random() % 3) {
          case 0: {
            const char* piece = kPieces[random() % std::size(kPieces)];
            damaged.insert(at, QByteArray(piece, *piece ? qsizetype(std::strlen(piece)) : 1));
            break;
          }
          case 1:
            damaged.remove(at, qsizetype(random() % 16));
            break;
          default:
            if (at < damaged.size()) damaged[at] = char(random() % 256);
        }
      }
      readDamaged(damaged);
    }
  }
}

}  // namespace
}  // namespace kalmora
