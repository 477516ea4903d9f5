/*
 * StreamInfoJson turns a StreamFacts into one JSON object, compared here as text so that key
 * order, spacing and number form count, and its helpers JsonString and JsonNumber are tried alone
 * on awkward values.
 */
#include <gtest/gtest.h>

#include "cli/StreamInfoJson.h"

namespace mobirel::cli {
namespace {

TEST(StreamInfoJson, WritesEveryFieldInOrder) {
  StreamFacts facts;
  facts.start = 2;
  facts.length = 50;
  facts.scale = 1001;
  facts.rate = 30000;
  facts.frameRate = 30000.0 / 1001.0;
  facts.width = 640;
  facts.height = 480;
  facts.codec = "mjpeg";
  // 50 * 1001 is an exact integer, 50050; only the division by 30000.0 rounds, which gives the
  // last digit expected below.
  facts.duration = 50 * 1001 / 30000.0;
  EXPECT_EQ(StreamInfoJson(facts),
            "{\"start\":2,\"length\":50,\"scale\":1001,\"rate\":30000,"
            "\"frameRate\":29.97002997002997,\"forced\":false,\"width\":640,\"height\":480,"
            "\"codec\":\"mjpeg\",\"container\":\"AVI\",\"rotation\":0,"
            "\"variableRate\":false,\"duration\":1.6683333333333332}");
}

TEST(StreamInfoJson, WritesAPhoneClipsOrientationAndAnUnknownDuration) {
  StreamFacts facts;
  facts.codec = "h264";
  facts.container = "MP4";
  facts.rotation = 90;
  facts.variableRate = true;
  const std::string json = StreamInfoJson(facts);
  EXPECT_NE(json.find("\"container\":\"MP4\",\"rotation\":90,\"variableRate\":true,"
                      "\"duration\":null}"),
            std::string::npos)
      << json;
}

TEST(StreamInfoJson, KeepsTheOutputValidForAnyCodecText) {
  EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
  EXPECT_EQ(JsonNumber(20.0), "20");
  // Dividing by 0.0 gives infinity, which JSON has no number for.
  EXPECT_EQ(JsonNumber(1.0 / 0.0), "null");
}

}  // namespace
}  // namespace mobirel::cli
