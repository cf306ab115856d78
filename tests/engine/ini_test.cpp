/*
 * Drives IniFile through strings alone: parse() reads a text, setReal() changes single values in
 * it, and serialize() gives the text to write back. A number must come back exactly as it was set,
 * and lines that were not set keep their place and spelling. Reading is lenient: a value that is
 * no number makes only its own lookup come back empty.
 */
#include "engine/ini.h"
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(Ini, RealsReadBackExactly) {
    for (double v : {0.15, 0.1, 1.0 / 3, 1e-300, 123456789.125, -2.5, 0.0, 3.0, 0.8,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        IniFile ini;
        ini.setReal("Settings", "k", v);
        const IniFile back = IniFile::parse(ini.serialize());
        ASSERT_TRUE(back.real("Settings", "k").has_value()) << v;
        EXPECT_EQ(*back.real("Settings", "k"), v);
    }
    EXPECT_EQ(formatReal(0.15), "0.15");
    EXPECT_EQ(formatReal(3), "3");
}

TEST(Ini, WhatIsNotAFiniteNumberReadsAsMissing) {
    bool ok = false;
    // Spaces, quotes and the carriage return around a number are dropped, so b gives 2, but the
    // value must be a number to its end: 12abc is not read as 12. The junk line does not stop the
    // parse, as [Other] after it is still found.
    const IniFile ini = IniFile::parse(
        "; a comment\n[Settings]\n a = 1.5 \nb=\"2\"\nc=hello\nd=nan\ne=inf\nf=12abc\ng=\nh=-0.25\r\n"
        "this line is junk\n[Other]\na=7\n",
        &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ini.real("Settings", "a"), 1.5);
    EXPECT_EQ(ini.real("Settings", "b"), 2);
    EXPECT_EQ(ini.real("Settings", "h"), -0.25);
    for (const char* k : {"c", "d", "e", "f", "g", "zz"})
        EXPECT_FALSE(ini.real("Settings", k).has_value()) << k;
    // has() asks whether the key is there, real() whether its value is a finite number, so c=hello
    // passes the one and fails the other.
    EXPECT_TRUE(ini.has("Settings", "c"));
    EXPECT_FALSE(ini.has("Settings", "zz"));
    EXPECT_EQ(ini.real("Other", "a"), 7);
    EXPECT_EQ(ini.real("Missing", "a", 4), 4);
    IniFile::parse("[Settings]\nx=1\n", &ok);
    EXPECT_TRUE(ok);
}

TEST(Ini, SerializeKeepsTheOrderAndOverwritesInPlace) {
    IniFile ini = IniFile::parse("[Settings]\nb=1\na=2\n");
    ini.setReal("Settings", "c", 3);
    ini.setReal("Settings", "b", 0.5);
    ini.setReal("Extra", "z", 1);
    EXPECT_EQ(ini.serialize(), "[Settings]\nb=0.5\na=2\nc=3\n[Extra]\nz=1\n");
}

// A settings file swollen to hundreds of thousands of lines (keys and sections alike) must
// still load at once rather than hang start-up; a repeated key or section keeps its first
// place and takes the last value.
TEST(Ini, AHugeFileParsesWholeAndRepeatsMerge) {
    // The text comes to some 300,000 lines. Finding each of the 100,000 keys by scanning those
    // before it would take about 5 billion comparisons, so lookups while parsing have to stay
    // cheap as the file grows.
    constexpr int kLines = 100000;
    std::string text = "[Settings]\ncurrency=1\n";
    for (int i = 0; i < kLines; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    for (int i = 0; i < kLines; ++i) text += "[s" + std::to_string(i) + "]\nv=" + std::to_string(i) + "\n";
    text += "[Settings]\ncurrency=9\n[s7]\nv=70\n";
    bool ok = false;
    const IniFile ini = IniFile::parse(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ini.real("Settings", "currency"), 9);
    EXPECT_EQ(ini.real("Settings", "k0"), 0);
    EXPECT_EQ(ini.real("Settings", "k" + std::to_string(kLines - 1)), kLines - 1);
    EXPECT_EQ(ini.real("s7", "v"), 70);
    EXPECT_EQ(ini.real("s" + std::to_string(kLines - 1), "v"), kLines - 1);
    const std::string out = ini.serialize();
    // rfind() from position 0 can match only at the start, so a result of 0 means the text begins
    // this way. The search from 1 below then skips that first header and must find no second one.
    EXPECT_EQ(out.rfind("[Settings]\ncurrency=9\nk0=0\n", 0), 0u);
    EXPECT_EQ(out.find("[Settings]", 1), std::string::npos);
}

// Rewriting a file changes only the lines of the keys set: comments, blank lines, other keys
// (quoted values too), lines it cannot read and the file's own spacing stay byte for byte.
TEST(Ini, LinesNotSetSurviveARewriteByteForByte) {
    const std::string text = "; made by hand\n"
                             "\n"
                             "[Settings]\n"
                             "# volumes\n"
                             "  sfxVolume = 0.5  \r\n"
                             "k=\"\"x\"\"\n"
                             "name = \"a = b\" ; not a comment here\n"
                             "junk without equals\n"
                             "currency=3\n"
                             "\n"
                             "[Other]\n"
                             "z=1\n";
    IniFile ini = IniFile::parse(text);
    ini.setReal("Settings", "currency", 7);
    // A key the section lacks goes after its last key and before the blank line, so the gap still
    // parts this section from [Other].
    ini.setReal("Settings", "highscore", 2);
    const std::string once = ini.serialize();
    EXPECT_EQ(once, "; made by hand\n\n[Settings]\n# volumes\n  sfxVolume = 0.5  \r\nk=\"\"x\"\"\n"
                    "name = \"a = b\" ; not a comment here\njunk without equals\ncurrency=7\nhighscore=2\n\n"
                    "[Other]\nz=1\n");
    IniFile again = IniFile::parse(once);
    again.setReal("Settings", "currency", 7);
    EXPECT_EQ(again.serialize(), once);
    EXPECT_EQ(again.real("Settings", "sfxVolume"), 0.5);
}

TEST(Ini, AByteOrderMarkIsPassedOver) {
    bool ok = false;
    // EF BB BF is the mark in UTF-8. Left in, it would stand before the bracket, and the first
    // line would not begin as a section header does. It is not written back.
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[Settings]\ncurrency=42\n", &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(ini.hasSection("Settings"));
    EXPECT_EQ(ini.real("Settings", "currency"), 42);
    EXPECT_EQ(ini.serialize(), "[Settings]\ncurrency=42\n");
    // Marked twice (an editor added its own): still the same file, read the same once written.
    const IniFile twice = IniFile::parse("\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\ncurrency=42\n", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(twice.real("Settings", "currency"), 42);
    EXPECT_EQ(twice.serialize(), "[Settings]\ncurrency=42\n");
}
