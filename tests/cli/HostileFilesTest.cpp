// Damaged and hostile AVI files: each gives a clear error or a good result, in bounded
// time and memory, never a crash, in the AVI layer and in the batch tool.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <vector>

#include "cli/HandMadeAvi.h"
#include "cli/ProgramRun.h"
#include "fuzz/HostileInput.h"

namespace mobirel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A RIFF chunk is four characters, a 32-bit size, then its data, so the size sits 4 bytes after
// the name. If the name is absent, the result lies past the end and PutU32 leaves the bytes alone.
std::size_t SizeFieldOf(const Bytes& bytes, std::string_view fourcc) {
  return FindFourcc(bytes, fourcc) + 4;
}
// The size field of the list whose type is `type` ("hdrl", "movi").
std::size_t ListSizeFieldOf(const Bytes& bytes, std::string_view type) {
  // A list is stored as 'LIST', its size, then its type, so the size comes just before the type.
  // The type must be present: a miss would give the offset of the file's last four bytes.
  return FindFourcc(bytes, type) - 4;
}

// Only rcFrame changes; the picture stays 8 by 6. The sides are 16-bit but their differences need
// not be: -32768 to 32767 is 65535 wide, and -32768 to 0 is 32768, one more than a 16-bit integer
// holds.
Bytes WithRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  HandMadeAviRecipe recipe;
  recipe.rect[0] = left;
  recipe.rect[1] = top;
  recipe.rect[2] = right;
  recipe.rect[3] = bottom;
  return HandMadeAvi(recipe);
}

// Starts from a well-formed file so that the mutation is its one defect, beyond what the recipe
// itself states. The mutation works in place and may also shorten the bytes.
Bytes Mutated(const std::function<void(Bytes&)>& mutate, HandMadeAviRecipe recipe = {}) {
  Bytes bytes = HandMadeAvi(recipe);
  mutate(bytes);
  return bytes;
}

// 'RIFF' 'AVI ' followed by lists inside lists, each claiming more than the file holds.
Bytes EndlesslyNestedLists() {
  // The RIFF size is little-endian: F0 FF FF FF reads as 0xFFFFFFF0, just under 4 GiB.
  Bytes bytes = {'R', 'I', 'F', 'F', 0xF0, 0xFF, 0xFF, 0xFF, 'A', 'V', 'I', ' '};
  // Each level adds 12 bytes, so the file is about 2.4 MB, yet a reader that called itself once
  // per list would go 200,000 calls deep.
  for (int depth = 0; depth < 200000; ++depth) {
    // The view is built from a C string and stops at the first zero byte, so the size written here
    // must not contain one. It reads as 0x7FFFFFF0.
    for (const char c : std::string_view("LIST\xF0\xFF\xFF\x7Fhdrl"))
      bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return bytes;
}

// A header list of nothing but empty chunks and empty lists.
Bytes ZeroSizeChunksEverywhere() {
  Bytes bytes = HandMadeAvi({});
  for (const std::string_view fourcc : {"avih", "strh", "strf", "00db", "idx1"}) {
    // Patches each occurrence, since every frame has its own '00db'. The old data stays in place,
    // so a reader that moves on by the zero size meets that data where it expects a chunk header.
    for (std::size_t at = FindFourcc(bytes, fourcc); at < bytes.size();
         at = FindFourcc(bytes, fourcc, at + 4))
      PutU32(bytes, at + 4, 0);
  }
  return bytes;
}

Bytes ManyEmptyJunkChunks() {
  Bytes bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ',
                 'L', 'I', 'S', 'T', 0, 0, 0, 0, 'h', 'd', 'r', 'l'};
  for (int i = 0; i < 100000; ++i)
    bytes.insert(bytes.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
  // The sizes can be written once the chunks are in. A size leaves out its own field and the four
  // characters before it: with 800,024 bytes in all, the list holds 800,004 and the RIFF 800,016.
  PutU32(bytes, 16, static_cast<std::uint32_t>(bytes.size() - 20));
  PutU32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
  return bytes;
}

HandMadeAviRecipe EmptyRectSpec() {
  HandMadeAviRecipe recipe;
  std::fill(std::begin(recipe.rect), std::end(recipe.rect), std::int16_t{0});
  return recipe;
}

struct HostileCase {
  const char* name;
  // A function rather than the bytes, so that the multi-megabyte files are built when their test
  // runs and not while the table is set up.
  std::function<Bytes()> make;
  // The batch tool's verdict on an analysis: 0 a result, 1 a clear error, -1 either.
  int analyseStatus;
  // Test reports name the case instead of dumping its bytes.
  friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
};

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

// Sends the same bytes through the AVI layer in this process, then through a file to the batch
// tool, once for --info and once for a full analysis.
TEST_P(HostileFiles, GiveAClearErrorOrAGoodResult) {
  const Bytes bytes = GetParam().make();
  EXPECT_TRUE(fuzzing::ReadHeaders(bytes)) << "the file and memory readings differ";
  // Nothing is returned to check: the step passes if the call comes back without a crash or an
  // exception.
  fuzzing::OpenAndDecode(bytes);

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("hostile.avi"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
            qint64(bytes.size()));
  // QFile buffers its writes, so the file must be closed before another process reads it, or that
  // process could see a shorter one.
  file.close();

  const ProgramResult info = RunAnalyseProgram({path, QStringLiteral("--info")});
  ASSERT_TRUE(info.finished) << "--info crashed or hung";
  // Either status will do even where the table fixes the analysis's verdict, because reading the
  // headers can succeed on a file whose frames cannot be analysed.
  EXPECT_TRUE(info.status == 0 || info.status == 1) << info.status;
  if (info.status == 1) {
    EXPECT_TRUE(info.err.contains(QStringLiteral("Le fichier a provoquer une erreur:")))
        << info.err.toStdString();
  }

  // The colour is the recipe's B, G, R bytes 50, 100, 200 given as R, G, B, so every pixel of an
  // undamaged frame matches it, and 2,2 lies inside the 8 by 6 picture.
  const ProgramResult analysis =
      RunAnalyseProgram({path, QStringLiteral("--colour"), QStringLiteral("200,100,50"),
                         QStringLiteral("--start"), QStringLiteral("2,2")});
  ASSERT_TRUE(analysis.finished) << "the analysis crashed or hung";
  if (GetParam().analyseStatus >= 0) {
    EXPECT_EQ(analysis.status, GetParam().analyseStatus) << analysis.err.toStdString();
  } else {
    EXPECT_TRUE(analysis.status == 0 || analysis.status == 1) << analysis.status;
  }
  if (analysis.status == 1) {
    EXPECT_FALSE(analysis.err.isEmpty());
  } else {
    EXPECT_TRUE(analysis.out.startsWith(QStringLiteral("Temps(s),"))) << analysis.out.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    AviLayer, HostileFiles,
    ::testing::Values(
        HostileCase{"WellFormed", [] { return HandMadeAvi({}); }, 0},
        HostileCase{"Empty", [] { return Bytes{}; }, 1},
        HostileCase{"NotRiff", [] { return Bytes(300, 'x'); }, 1},
        HostileCase{"RiffHeaderOnly",
                    [] { return Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}; }, 1},
        HostileCase{"HugeRiffSize",
                    [] { return Mutated([](Bytes& b) { PutU32(b, 4, 0xFFFFFFFFu); }); }, -1},
        HostileCase{"HeaderListPastTheEnd",
                    [] {
                      return Mutated(
                          [](Bytes& b) { PutU32(b, ListSizeFieldOf(b, "hdrl"), 0x7FFFFFF0u); });
                    },
                    -1},
        HostileCase{"StreamHeaderPastTheEnd",
                    [] {
                      return Mutated(
                          [](Bytes& b) { PutU32(b, SizeFieldOf(b, "strh"), 0xFFFFFFF0u); });
                    },
                    1},
        HostileCase{"HugeFormat",
                    [] {
                      return Mutated(
                          [](Bytes& b) { PutU32(b, SizeFieldOf(b, "strf"), 0x7FFFFFFFu); });
                    },
                    -1},
        HostileCase{
            "GigabyteFrameChunk",
            [] { return Mutated([](Bytes& b) { PutU32(b, SizeFieldOf(b, "00db"), 1u << 30); }); },
            -1},
        HostileCase{"MoviListPastTheEnd",
                    [] {
                      return Mutated(
                          [](Bytes& b) { PutU32(b, ListSizeFieldOf(b, "movi"), 0xFFFFFFF0u); });
                    },
                    -1},
        HostileCase{"IndexPastTheEnd",
                    [] {
                      return Mutated([](Bytes& b) {
                        const std::size_t idx1 = FindFourcc(b, "idx1");
                        PutU32(b, idx1 + 4, 0xFFFFFFF0u);
                        // Index entries are 16 bytes long and start after the 8-byte chunk header.
                        // Bytes 8 to 11 of an entry hold the frame's offset and bytes 12 to 15 its
                        // size; both are sent far past the end.
                        for (std::size_t entry = idx1 + 8; entry + 16 <= b.size(); entry += 16) {
                          PutU32(b, entry + 8, 0xFFFFFF00u);
                          PutU32(b, entry + 12, 0x7FFFFFFFu);
                        }
                      });
                    },
                    -1},
        HostileCase{"TruncatedInTheFrames",
                    [] { return Mutated([](Bytes& b) { b.resize(FindFourcc(b, "00db") + 60); }); },
                    -1},
        HostileCase{"EndlesslyNestedLists", EndlesslyNestedLists, 1},
        HostileCase{"ZeroSizeChunksEverywhere", ZeroSizeChunksEverywhere, -1},
        HostileCase{"ManyEmptyJunkChunks", ManyEmptyJunkChunks, 1},
        HostileCase{"RectAllMinimum", [] { return WithRect(-32768, -32768, -32768, -32768); }, 1},
        HostileCase{"RectInverted", [] { return WithRect(0, 0, -32768, -32768); }, 1},
        HostileCase{"RectFullRange", [] { return WithRect(-32768, -32768, 32767, 32767); }, 1},
        HostileCase{"RectWiderThanAnyFrame", [] { return WithRect(-32768, 0, 0, 6); }, 1},
        HostileCase{"HugeFormatSizeEmptyRect",
                    [] {
                      return Mutated(
                          [](Bytes& b) {
                            // The format data starts 8 bytes after 'strf' with its own size, then
                            // width at 12 and height at 16. As a signed number 0xC0000000 is
                            // -1,073,741,824, a top-down picture as tall as it is wide, whose
                            // pixel count of 2 to the power 60 overflows 32 bits.
                            const std::size_t strf = FindFourcc(b, "strf");
                            PutU32(b, strf + 12, 1u << 30);
                            PutU32(b, strf + 16, 0xC0000000u);
                          },
                          EmptyRectSpec());
                    },
                    1},
        HostileCase{"HugeLength",
                    [] {
                      HandMadeAviRecipe recipe;
                      recipe.length = 0x7FFFFFFFu;
                      return HandMadeAvi(recipe);
                    },
                    -1},
        HostileCase{"StartPastAnyPosition",
                    [] {
                      HandMadeAviRecipe recipe;
                      // Adding the default length of 3 still fits in 32 unsigned bits, but the
                      // start is beyond any signed 32-bit position, where it would read as -16.
                      recipe.start = 0xFFFFFFF0u;
                      return HandMadeAvi(recipe);
                    },
                    1},
        HostileCase{"NoRate",
                    [] {
                      HandMadeAviRecipe recipe;
                      // Rate over scale is 0 / 0 here, yet the analysis is expected to give a
                      // result and not an error.
                      recipe.scale = 0;
                      recipe.rate = 0;
                      return HandMadeAvi(recipe);
                    },
                    0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
