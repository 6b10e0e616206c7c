#include <gtest/gtest.h>

#include "app/ini_file.h"
#include "app/settings.h"
#include "common/gbk.h"

namespace plemora {
namespace {

// Any key of [坐标] is a recorded point, whatever its value; a section of nothing but comments, blank lines or
// another section's keys is none.
TEST(RecordedPoints, AnyKeyOfTheSectionIsOne) {
    struct Case {
        const char* file;
        bool recorded;
    };
    const Case cases[] = {
        {"", false},
        {"[批量]\r\n导出超时秒数=600\r\n", false},
        {"[坐标]\r\n", false},
        {"[坐标]\r\n; 注释\r\n\r\n[批量]\r\n第一个草稿=1,2\r\n", false},
        {"[坐标]\r\n导出按钮=540,406,600x500\r\n", true},
        {"[批量]\r\na=1\r\n[ 坐标 ]\r\n文本菜单=\r\n", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const IniFile settings = IniFile::Parse(Utf8ToGbk(k.file));
        EXPECT_EQ(HasRecordedPoints(settings), k.recorded);
        EXPECT_EQ(settings.HasKeys("坐标"), k.recorded);
    }
    IniFile settings;
    settings.Set(kRecordedPointsSection, "导出按钮", "540,406");
    EXPECT_TRUE(HasRecordedPoints(IniFile::Parse(settings.Serialize())));
}

}  // namespace
}  // namespace plemora
