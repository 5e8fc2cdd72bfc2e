// Pictures of Dovetale's four pages with a week of events, three contacts
// and three tasks. With KAMITRA_DOCS_DIR set the files go there; otherwise
// to a private folder.
#include "DovetaleTestSupport.h"

#include "KaContactGrid.h"
#include "KaDayView.h"
#include "KaTaskList.h"

#include <QSlider>

using namespace kamitra::dovetale_test;

namespace {

class DovetaleWindowDocs : public DovetaleFixture {};

TEST_F(DovetaleWindowDocs, PagesScreenshots)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    window->resize(1000, 660);
    AddResource(*window, QStringLiteral("Mara Lindqvist"));
    AddSampleData(*window);
    TKaResource* resource = window->KaBDEDataStore1->Resource();
    resource->SetNotes(QStringLiteral("Product manager, third floor.\nMondays: planning."));
    window->KaBDEDataStore1->PostResources();
    window->TrackBar1->setValue(5);
    window->KaDayView1->SetDate(EncodeDate(2026, 12, 14));
    window->KaDayView1->SetTopHour(h_08);
    window->KaTaskList2->SetActiveTaskIndex(1);

    const QByteArray dir = qgetenv("KAMITRA_DOCS_DIR");
    const QString out = dir.isEmpty() ? kamitra::test::PrivateDir() : QString::fromLocal8Bit(dir);
    const struct {
        int Folder, Item;
        const char* File;
    } pages[] = {
        {0, 0, "dovetale-calendar.png"},
        {0, 1, "dovetale-contacts.png"},
        {0, 2, "dovetale-tasks.png"},
        {1, 0, "dovetale-resources.png"},
    };
    for (const auto& p : pages) {
        ClickFolder(*window, p.Folder);
        ClickItem(*window, p.Item);
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        // The page area is painted, not left blank beside the bar.
        const QPoint probe(window->KaNavBar1->geometry().right() + 60, window->height() / 2);
        EXPECT_NE(picture.pixelColor(probe), QColor(Qt::black)) << p.File;
        ASSERT_TRUE(picture.save(out + QLatin1Char('/') + QLatin1String(p.File))) << p.File;
    }
    // The container folder: the clock and the three counters.
    ClickFolder(*window, 2);
    QApplication::processEvents();
    ASSERT_TRUE(window->KaNavBar1->grab().save(out + QStringLiteral("/dovetale-container.png")));
}

}  // namespace
