#include <gtest/gtest.h>

#include "app/settings.h"
#include "common/gbk.h"
#include "common/paths.h"
#include "temp_folder.h"
#include "ui_driver/click_points.h"

namespace plemora {
namespace {

// A point counts as recorded only when its [坐标] value can be clicked: an empty or garbled one, a key of another
// section or a comment leaves the 2.3.0 points, and the editor's version is warned of.
TEST(RecordedPoints, OnlyAUsableValueOfTheSectionIsOne) {
    struct Case {
        const char* file;
        bool recorded;
    };
    const Case cases[] = {
        {"", false},
        {"[批量]\r\n导出超时秒数=600\r\n", false},
        {"[坐标]\r\n", false},
        {"[坐标]\r\n; 注释\r\n\r\n[批量]\r\n第一个草稿=1,2,864,582\r\n", false},
        {"[坐标]\r\n导出按钮=540,406,600x500\r\n", false},
        {"[批量]\r\na=1\r\n[ 坐标 ]\r\n文本菜单=\r\n", false},
        {"[坐标]\r\n导出按钮=540,406,1000,600\r\n", true},
        {"[批量]\r\na=1\r\n[ 坐标 ]\r\n文本菜单=155,64,1280,720\r\n", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const testing::TempFolder folder;
        const std::string file = folder.Write("设置.ini", Utf8ToGbk(k.file));
        EXPECT_EQ(AnyPointRecorded(LoadSettings(file).points), k.recorded);
    }
}

}  // namespace
}  // namespace plemora
