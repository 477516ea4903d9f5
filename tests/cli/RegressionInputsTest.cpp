// Every input that once crashed, hung or leaked in a fuzz target is fed again to the
// RIFF reader and to opening and decoding in memory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz/HostileInput.h"

namespace mobirel::fuzzing {
namespace {

TEST(RegressionInputs, NoLongerBreakTheAviLayer) {
  const QDir folder(QStringLiteral(MOBIREL_REGRESSION_INPUTS));
  ASSERT_TRUE(folder.exists());
  const QStringList names = folder.entryList({QStringLiteral("*.avi")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::span<const std::uint8_t> input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              std::size_t(bytes.size()));
    EXPECT_TRUE(ReadHeaders(input)) << "the file and memory readings differ";
    OpenAndDecode(input);
  }
  RecordProperty("inputs", int(names.size()));
}

}  // namespace
}  // namespace mobirel::fuzzing
