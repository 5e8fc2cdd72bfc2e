#pragma once
// What the Dovetale window tests share: a window over a fresh folder with
// a fixed clock, scripted boxes, the library's services, and the user's
// ways of reaching its parts.
#include "DovetaleU1.h"

#include "ExKaRptSetup.h"

#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "ImageList.h"
#include "KaBDEDS.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaDlgServices.h"
#include "KaNavBar.h"
#include "KaPrtFmt.h"
#include "KaResEditDlg.h"
#include "ResourceMaintenance.h"
#include "SampleWeek.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace kamitra::dovetale_test {

class DovetaleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        Folder = kamitra::test::PrivateDir() + QStringLiteral("/dovetale-%1").arg(++Counter);
        // The report setup lives as long as the program: each test starts afresh.
        ReportData = {};
    }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }

    std::unique_ptr<TMainForm> Start()
    {
        auto form = OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
        if (form) {
            form->show();
            QApplication::setActiveWindow(form.get());
            // Started: painted once, and the pages not shown made after that.
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->PanelContacts != nullptr; }));
        } else {
            for (const TMessageRequest& box : Dialogs.Asked())
                ADD_FAILURE() << box.Text.toStdString();
        }
        return form;
    }

    // The resource dialog from the maintenance page's Add button.
    static void AddResource(TMainForm& Window, const QString& Name)
    {
        WhenShownModal<TResEditForm>([Name](TResEditForm* Form) {
            QTest::keyClicks(Form->DescriptionEdit, Name);
            QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
        });
        Window.PanelMaintResources->BtnAddRes->click();
    }

    template <typename Form>
    static void WhenShownModal(std::function<void(Form*)> Step)
    {
        kamitra::test::WhenShown([Step] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            Step(form);
        });
    }

    static void Click(QWidget* Widget, QPoint P)
    {
        QTest::mouseMove(Widget, P);
        QTest::mouseClick(Widget, Qt::LeftButton, {}, P);
    }
    static void ClickFolder(TMainForm& Window, int Folder)
    {
        if (Window.KaNavBar1->ActiveFolder() != Folder)
            Click(Window.KaNavBar1, Window.KaNavBar1->Layout().FolderRects[static_cast<size_t>(Folder)].center());
    }
    static void ClickItem(TMainForm& Window, int Item)
    {
        Click(Window.KaNavBar1, Window.KaNavBar1->Layout().Items[static_cast<size_t>(Item)].IconRect.center());
    }

    static QStringList MenuTexts(const QMenu* Menu)
    {
        QStringList texts;
        for (const QAction* action : Menu->actions())
            texts << action->text();
        return texts;
    }

    // Opens the menu bar's menu that holds Item with a click, and clicks Item.
    static void ChooseFromMenu(TMainForm& Window, QAction* Item)
    {
        QMenuBar* bar = Window.MainMenu1;
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu || !menu->actions().contains(Item))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Item).center());
            return;
        }
        ADD_FAILURE() << "no menu holds " << Item->text().toStdString();
    }

    // The pages of a PDF file and their text (poppler's tools); -1 and an
    // empty text when a tool is missing.
    static int PdfPages(const QString& File)
    {
        const QString info = kamitra::test::RunTool(QStringLiteral("pdfinfo"), {File});
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    static QStringList PdfPageTexts(const QString& File)
    {
        // pdftotext ends each page with a form feed.
        QStringList pages =
            kamitra::test::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")})
                .split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    static bool HavePdfTools()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    }

    QString PdfPath(const QString& Name) const { return Folder + QStringLiteral("-%1.pdf").arg(Name); }
    // A print dialog that sends the job to a PDF file and records it ran.
    std::function<bool(QPrinter&, QWidget*)> PdfPrintDialog(const QString& File)
    {
        return [this, File](QPrinter& Printer, QWidget*) {
            ++PrintDialogs;
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(File);
            return true;
        };
    }

    // A week of events from Monday 14 December 2026, three contacts and
    // three tasks for the current resource, posted.
    void AddSampleData(TMainForm& Window)
    {
        TKaCustomDataStore* store = Window.KaBDEDataStore1;
        TKaResource* resource = store->Resource();
        ASSERT_NE(resource, nullptr);
        AddSampleWeek(*store, true);
        const struct {
            const char *First, *Last, *Company, *Phone, *City;
        } people[] = {
            {"Priya", "Raman", "Northwind Books", "555-0142", "Portland"},
            {"Tomas", "Berg", "Bergs Bikes", "555-0177", "Seattle"},
            {"Alice", "Okafor", "Okafor & Sons", "555-0123", "Boise"},
        };
        for (const auto& p : people) {
            TKaContact* contact = resource->Contacts()->AddContact(store->GetNextID(QStringLiteral("Contacts")));
            contact->SetFirstName(QString::fromLatin1(p.First));
            contact->SetLastName(QString::fromLatin1(p.Last));
            contact->SetCompany(QString::fromLatin1(p.Company));
            contact->SetPhone(1, QString::fromLatin1(p.Phone));
            contact->SetCity(QString::fromLatin1(p.City));
        }
        AddSampleTasks(*store);
        store->PostEvents();
        store->PostContacts();
        store->PostTasks();
        store->RefreshEvents();
    }

    static inline int Counter = 0;
    QString Folder;
    int PrintDialogs = 0;
    TFixedClock Clock{EncodeDate(2026, 12, 15) + EncodeTime(9, 0, 0, 0)};
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    TKaLibraryServices Services;
    TScopedService<TKaServices> ServicesScope{Services};
    kamitra::test::TLocaleScope Locale{"en_US"};
};

}  // namespace kamitra::dovetale_test
