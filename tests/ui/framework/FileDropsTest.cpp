// The files a drag from the desktop carries: local files by the bytes of their names; a drag with
// anything else, or with a name that holds a NUL byte ("%00" in the address), is not taken.
#include "platform/qt/FileDrops.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

namespace tq::qt {
namespace {

struct DropRow {
    const char* name;
    std::vector<const char*> addresses;
    std::vector<std::string> files; // none: the drag is not taken
};

const DropRow kDropRows[] = {
    {"LocalFile", {"file:///tmp/tone.wav"}, {"/tmp/tone.wav"}},
    {"EncodedByte", {"file:///tmp/t%C3%B6ne%FF.wav"}, {"/tmp/t\xc3\xb6ne\xff.wav"}},
    {"TwoFiles", {"file:///tmp/a.wav", "file:///tmp/b.wav"}, {"/tmp/a.wav", "/tmp/b.wav"}},
    {"NulInName", {"file:///tmp/tone.wav%00.mp4"}, {}},
    {"NulAtTheEnd", {"file:///tmp/tone.wav%00"}, {}},
    {"NulBesideAGoodFile", {"file:///tmp/a.wav", "file:///tmp/tone.wav%00.mp4"}, {}},
    {"WebAddress", {"https://www.varnok.example/loop.wav"}, {}},
};

TEST(FileDropsTest, LocalFilesOfADrag) {
    for (const DropRow& row : kDropRows) {
        SCOPED_TRACE(row.name);
        QList<QUrl> urls;
        for (const char* address : row.addresses) {
            urls << QUrl(QString::fromLatin1(address));
        }
        QMimeData data;
        data.setUrls(urls);
        EXPECT_EQ(FileDrops::LocalFiles(&data), row.files);
    }
}

} // namespace
} // namespace tq::qt
