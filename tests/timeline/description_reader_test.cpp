// The description reader on in-memory texts: versions, scene kinds, parameter
// lines, tags, and malformed input.
#include <gtest/gtest.h>

#include <string>

#include "timeline/description_reader.h"

namespace {

// A version 3 description with every kind of scene, parameter lines with CR LF
// endings and a tag section.
const char* const fullDescription =
    "3\n"
    "2\n"
    "2\n"
    "intro intro.as 0 10 3 0 0\r\n"
    "script_pos_x 2.5\r\n"
    "\r\n"
    "caption hello world\r\n"
    "script_tag_start intro\r\n"
    "fly none 0 -1 0 1 0\n"
    "-1 3 1 2\n"
    "0 0 1 0 0 0 0 0 1 0 1 0 0.1 100 60 1.5\n"
    "1 10 1 10 0 0 0 0 0 0 1 0 0.5 200 30 1\n"
    "1\n"
    "fade none 2 8 0 0 1\n"
    "0 3 0 0 0 0.5 1 0 1 0 0\n"
    "2\n"
    "intro 12.5\n"
    "outro 30\n";

// Traces the full text: version 3, 2 tracks, 2 scenes on track 0, one scene on track 1, then 2
// tags.
TEST(DescriptionReader, ReadsEveryKindOfScene)
{
    DemoDescription d;
    // Each scene line reads name, file, start, end, parameter count, camera-path flag and curve
    // flag. For intro that is 0 to 10, three lines, and neither flag.
    ASSERT_TRUE(parseDescription(fullDescription, d));
    EXPECT_EQ(d.version, 3);
    ASSERT_EQ(d.scenes.size(), 3u);

    const DescribedScene& intro = d.scenes[0];
    EXPECT_EQ(intro.track, 0u);
    EXPECT_EQ(intro.scene.name, "intro");
    EXPECT_EQ(intro.scene.scripletFile, "intro.as");
    EXPECT_FLOAT_EQ(intro.scene.start, 0.0f);
    EXPECT_FLOAT_EQ(intro.scene.end, 10.0f);
    EXPECT_TRUE(intro.scene.isScriplet());
    const std::vector<ParameterLine> expectedLines = {
        {"script_pos_x", "2.5"}, {"caption", "hello world"}, {"script_tag_start", "intro"}};
    // The blank CR LF line between the parameter lines is skipped and does not count as one of the
    // three.
    EXPECT_EQ(intro.parameterLines, expectedLines);

    const DescribedScene& fly = d.scenes[1];
    EXPECT_EQ(fly.track, 0u);
    EXPECT_TRUE(fly.scene.isCameraPath);
    EXPECT_FLOAT_EQ(fly.scene.end, -1.0f);
    // The camera header "-1 3 1 2" is a -1 marker, path version 3, mode 1 and 2 keys.
    EXPECT_EQ(fly.scene.cameraPath.mode, 1);
    ASSERT_EQ(fly.scene.cameraPath.keys.size(), 2u);
    // In each key the eye starts at the fourth number, and it is followed by target, up, near,
    // far, fov and aspect. Key 0 ends "0.1 100 60 1.5".
    EXPECT_FLOAT_EQ(fly.scene.cameraPath.keys[0].fov, 60.0f);
    EXPECT_FLOAT_EQ(fly.scene.cameraPath.keys[0].aspectFactor, 1.5f);
    EXPECT_FLOAT_EQ(fly.scene.cameraPath.keys[1].eye[0], 10.0f);
    EXPECT_FLOAT_EQ(fly.scene.cameraPath.keys[1].farPlane, 200.0f);
    EXPECT_TRUE(fly.parameterLines.empty());

    const DescribedScene& fade = d.scenes[2];
    EXPECT_EQ(fade.track, 1u);
    EXPECT_TRUE(fade.scene.isCurve);
    // The curve line "0 3 ..." reads a leading number and a count of 3, then three triples of
    // time, value and a third number. The second triple is 0.5 1 0.
    ASSERT_EQ(fade.scene.curve.keys.size(), 3u);
    EXPECT_FLOAT_EQ(fade.scene.curve.keys[1].time, 0.5f);
    EXPECT_FLOAT_EQ(fade.scene.curve.keys[1].value, 1.0f);

    // The tag section is read only because the version is 3.
    EXPECT_EQ(d.timeTags, (std::map<std::string, float>{{"intro", 12.5f}, {"outro", 30.0f}}));
}

TEST(DescriptionReader, VersionDecidesTheHeaderAndTheTagSection)
{
    struct Case {
        const char* text;
        bool ok;
        const char* why;
    };
    // The header gives version, then track count, then the first track's scene count. Version 1
    // reads the scene without the curve flag, and only version 3 reads a tag count after the
    // scenes.
    const Case cases[] = {
        {"1 1 1 a a.as 0 5 0 0\n", true, "version 1 has no isCurve field"},
        {"1 1 1 a a.as 0 5 0 0 1\n", true, "version 1 leaves a trailing token unread"},
        {"2 1 1 a a.as 0 5 0 0\n", false, "version 2 needs isCurve"},
        {"2 1 1 a a.as 0 5 0 0 0\n", true, "version 2 without tags"},
        {"2 1 1 a a.as 0 5 0 0 0\n1 intro 3\n", true, "version 2 ignores a tag section"},
        {"3 1 1 a a.as 0 5 0 0 0\n", false, "version 3 needs the tag count"},
        {"3 1 1 a a.as 0 5 0 0 0\n0\n", true, "version 3 with no tags"},
        {"4 0\n", false, "versions above 3 are refused"},
        {"0 0\n", true, "version 0 reads like version 2"},
        {"", false, "empty text"},
        {"x", false, "no version"},
    };
    for (const Case& c : cases) {
        DemoDescription d;
        EXPECT_EQ(parseDescription(c.text, d), c.ok) << c.why;
    }
}

TEST(DescriptionReader, RepeatedTagKeepsTheLastTime)
{
    DemoDescription d;
    // Version 3 with no tracks and 2 tags. Both tags are named a, and the later time 2 replaces 1.
    ASSERT_TRUE(parseDescription("3 0 2 a 1 a 2\n", d));
    EXPECT_FLOAT_EQ(d.timeTags.at("a"), 2.0f);
}

TEST(DescriptionReader, ParameterLineForms)
{
    struct Case {
        const char* lines;
        ParameterLine expected;
    };
    // Leading blank lines and whitespace before the name are skipped, and one separator after the
    // name is consumed. The rest of the line is the value, up to LF or CR.
    const Case cases[] = {
        {"name value\n", {"name", "value"}},
        {"name value\r\n", {"name", "value"}},
        {"name\n", {"name", ""}},
        {"name\r\n", {"name", ""}},
        {"\n\n  name  two  spaces\n", {"name", " two  spaces"}},
        {"name\tx\rjunk after cr\n", {"name", "x"}},
        {"name last-line-without-feed", {"name", "last-line-without-feed"}},
    };
    for (const Case& c : cases) {
        DemoDescription d;
        // The prefix declares one scriplet scene with a parameter count of 1, so exactly one line
        // must be read from c.lines.
        const std::string text = std::string("2 1 1 s s.as 0 1 1 0 0\n") + c.lines;
        ASSERT_TRUE(parseDescription(text, d)) << c.lines;
        ASSERT_EQ(d.scenes.at(0).parameterLines.size(), 1u);
        EXPECT_EQ(d.scenes[0].parameterLines[0], c.expected) << c.lines;
    }
}

TEST(DescriptionReader, OverlongParameterLineFails)
{
    DemoDescription d;
    const std::string head = "2 1 1 s s.as 0 1 1 0 0\nname ";
    // "name " plus 1022 characters is a 1027-character line, which still parses. One more
    // character makes the parse fail.
    EXPECT_TRUE(parseDescription(head + std::string(1022, 'v') + "\n", d));
    EXPECT_FALSE(parseDescription(head + std::string(1023, 'v') + "\n", d));
}

TEST(DescriptionReader, CameraPathHeaderVersions)
{
    // Without the -1 header: mode 0, and fov and aspect keep their defaults.
    DemoDescription d;
    // The "1" after the scene line is read as the key count directly because no -1 marker comes
    // first, and key 0 has eye 1 2 3.
    ASSERT_TRUE(parseDescription("2 1 1 cam x 0 5 0 1 0\n1\n0 0 1 1 2 3 0 0 0 0 1 0 0.1 100\n", d));
    const CameraPath& bare = d.scenes[0].scene.cameraPath;
    EXPECT_EQ(bare.mode, 0);
    ASSERT_EQ(bare.keys.size(), 1u);
    EXPECT_EQ(bare.keys[0].interpolation, 0);
    EXPECT_FLOAT_EQ(bare.keys[0].eye[2], 3.0f);
    EXPECT_FLOAT_EQ(bare.keys[0].fov, 45.0f);
    EXPECT_FLOAT_EQ(bare.keys[0].aspectFactor, 1.0f);

    // Path version 2 reads a field of view but no aspect factor.
    ASSERT_TRUE(parseDescription("2 1 1 cam x 0 5 0 1 0\n-1 2 4 1\n0 0 1 1 2 3 0 0 0 0 1 0 0.1 100 70\n", d));
    const CameraPath& v2 = d.scenes[0].scene.cameraPath;
    EXPECT_EQ(v2.mode, 4);
    EXPECT_FLOAT_EQ(v2.keys.at(0).fov, 70.0f);
    EXPECT_FLOAT_EQ(v2.keys.at(0).aspectFactor, 1.0f);

    // A camera-path scene's parameter count is not followed by lines.
    ASSERT_TRUE(parseDescription("2 1 1 cam x 0 5 7 1 0\n0\n", d));
    EXPECT_TRUE(d.scenes[0].parameterLines.empty());
}

TEST(DescriptionReader, NumbersAndWords)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Numbers must be decimal and fit their type. The scanner reads a number's longest valid
    // prefix and leaves the rest for the next token.
    const Case cases[] = {
        {"2 1 1 s s.as +1.5e1 -1 0 0 0\n", true},
        {"2 1 1 s s.as .5 1. 0 0 0\n", true},
        {"2 1 1 s s.as 1e99 2 0 0 0\n", false},     // out of float range
        {"2 1 1 s s.as inf 2 0 0 0\n", false},      // not a decimal number
        {"2 1 1 s s.as nan 2 0 0 0\n", false},
        {"2 99999999999 0\n", false},                // out of int range
        {"2 1 1 s s.as 0 2 0 0 0x\n", true},         // the x is never read
        {"2 1.5\n", false},                          // the .5 is not a scene count
    };
    for (const Case& c : cases) {
        DemoDescription d;
        EXPECT_EQ(parseDescription(c.text, d), c.ok) << c.text;
    }
    DemoDescription d;
    ASSERT_TRUE(parseDescription("2 1 1 s s.as +1.5e1 -1 0 0 0\n", d));
    // +1.5e1 is 1.5 × 10 = 15.
    EXPECT_FLOAT_EQ(d.scenes[0].scene.start, 15.0f);
}

TEST(DescriptionReader, EveryTruncationAtATokenFails)
{
    const std::string text = fullDescription;
    // Every prefix that ends just before a token, including the empty text at cut 0, lacks a token
    // the parser needs.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        // A cut is a token start when its character is not whitespace and the one before it is.
        const bool tokenStart = !std::isspace(static_cast<unsigned char>(text[cut])) &&
                                (cut == 0 || std::isspace(static_cast<unsigned char>(text[cut - 1])));
        if (!tokenStart)
            continue;
        DemoDescription d;
        EXPECT_FALSE(parseDescription(text.substr(0, cut), d)) << "cut at " << cut;
    }
}

TEST(DescriptionReader, HugeCountsEndAtTheFirstMissingToken)
{
    // Each text sets one count to 2147483647: tracks, scenes, parameter lines, curve keys, camera
    // keys with and without header, and tags. Parsing must then fail once the input runs out.
    const char* const texts[] = {
        "3 2147483647\n",
        "3 1 2147483647 a a.as 0 1 0 0 0\n",
        "3 1 1 a a.as 0 1 2147483647 0 0\nx 1\n",
        "3 1 1 c x 0 1 0 0 1 0 2147483647 0 0 0\n",
        "3 1 1 p x 0 1 0 1 0 -1 3 0 2147483647\n",
        "3 1 1 p x 0 1 0 1 0 2147483647\n",
        "3 0 2147483647 a 1\n",
    };
    for (const char* text : texts) {
        DemoDescription d;
        EXPECT_FALSE(parseDescription(text, d)) << text;
    }
}

} // namespace
