/*
 * Checks the path helpers against tables of inputs and expected results: CleanPath runs as one
 * named test per row, IsAbsolutePath as a loop within a single test.
 */
#include "settings/FolderPaths.h"

#include <gtest/gtest.h>

namespace {

struct TCleanCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString path;
    // The separator asked for. Rooted paths can keep their own: C:\temp\x with "/" still ends in a
    // backslash.
    QString delimiter;
    QString expected;
};

// Each row names the fault it would catch when the normalisation goes wrong.
const TCleanCase cleanCases[] = {
    {"blank_gives_empty", "   ", "/", ""},
    {"relative_backslashes_become_delimiter", "logs\\2020", "/", "logs/2020/"},
    {"windows_absolute_keeps_backslashes", "C:\\temp\\x", "/", "C:\\temp\\x\\"},
    {"forward_slash_drive_is_not_absolute", "C:/temp//x", "/", "C:/temp/x/"},
    {"unc_keeps_leading_backslashes", "\\\\server\\share", "/", "\\\\server\\share\\"},
    {"upload_folder_doubled_trailing", "uploads\\files\\\\", "/", "uploads/files/"},
    {"posix_absolute_keeps_slashes", "/srv/data", "/", "/srv/data/"},
    {"posix_absolute_with_backslash_delimiter", "/srv//data/", "\\", "/srv/data/"},
    {"posix_root_stays_root", "/", "/", "/"},
    {"double_quotes_removed", "\"my dir\\sub\"", "/", "my dir/sub/"},
    {"single_inside_double_removed", "\"'a''b'\"", "/", "a'b/"},
    {"trailing_delimiters_collapse", "a///", "/", "a/"},
    {"url_double_slash_after_colon_kept", "http://host/x", "/", "http://host/x/"},
    {"backslash_delimiter_for_mappath", "data/files", "\\", "data\\files\\"},
    {"long_prefix_drive", "\\\\?\\C:\\x", "/", "\\\\?\\C:\\x\\"},
    {"trimmed_first", "  logs  ", "/", "logs/"},
};

class CleanPathTest : public testing::TestWithParam<TCleanCase>
{
};

TEST_P(CleanPathTest, normalises)
{
    const TCleanCase &c = GetParam();
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(Settings::CleanPath(c.path, c.delimiter).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanPathTest, testing::ValuesIn(cleanCases),
                         [](const testing::TestParamInfo<TCleanCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(IsAbsolutePathTest, recognisesTheRootedForms)
{
    // A drive counts as rooted only as a letter, a colon and a backslash: C:\x is, while C:/x, C:x
    // and 1:\x are not. A single leading backslash is not enough either.
    const std::pair<QString, bool> cases[] = {
        {"", false},    {"C:\\x", true},         {"c:\\", true},         {"C:/x", false},
        {"C:x", false}, {"\\\\server\\s", true}, {"\\\\?\\C:\\x", true}, {"\\\\?\\UNC\\s\\x", true},
        {"/srv", true}, {"srv/data", false},     {"\\x", false},         {"1:\\x", false},
    };
    for (const auto &[path, expected] : cases) {
        // Names the path in a failure message, since each pass fails at the same line.
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Settings::IsAbsolutePath(path), expected);
    }
}

} // namespace
