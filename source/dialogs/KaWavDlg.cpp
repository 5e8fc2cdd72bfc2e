/*
 * Lets the user pick a wave file or the default sound, and hands the result back as a path that is
 * empty for the default. A choice of drive or folder goes to SetDirectory, which refills the file
 * list; the list's current item then sets FSoundPath through FileChanged. The check box only
 * switches the browsing controls, so a picked file is remembered while the box is ticked.
 * ExecuteSoundFinder loads the path, runs the form and reads ChosenPath after OK.
 */
#include "KaWavDlg.h"

#include "KaServices.h"
#include "Sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TFrmSoundDialog::TFrmSoundDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FrmSoundDialog"));
    setWindowTitle(tr("Sound Finder"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(page, tr("Select A Sound"));

    DriveComboBox1 = new QComboBox(page);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // Each item shows the native form of the root but carries Qt's own form as data, because
    // SetDirectory compares that with the folder path. Volumes that are not ready are left out.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveComboBox1->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());

    FFolders = new QFileSystemModel(this);
    FFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FFolders->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(page);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(FFolders);
    // Keeps just the name column of the file system model.
    for (int column = 1; column < FFolders->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();

    FileListBox1 = new QListWidget(page);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));

    PlayButton = new QToolButton(page);
    PlayButton->setObjectName(QStringLiteral("PlayButton"));
    PlayButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    PlayButton->setToolTip(tr("Play"));
    PlayButton->setEnabled(false);

    CBDefault = new QCheckBox(tr("Use the default sound"), page);
    CBDefault->setObjectName(QStringLiteral("CBDefault"));

    auto* grid = new QGridLayout(page);
    grid->addWidget(DriveComboBox1, 0, 0);
    grid->addWidget(DirectoryListBox1, 1, 0);
    grid->addWidget(FileListBox1, 0, 1, 2, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(PlayButton);
    row->addWidget(CBDefault);
    row->addStretch();
    grid->addLayout(row, 2, 0, 1, 2);

    OkBtn = new QPushButton(tr("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    main->addLayout(buttons);
    resize(480, 340);

    // The activated signal comes from a user's choice only, so setCurrentIndex in SetDirectory
    // does not call back here.
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int index) { SetDirectory(DriveComboBox1->itemData(index).toString()); });
    connect(DirectoryListBox1, &QTreeView::activated, this,
            [this](const QModelIndex& index) { SetDirectory(FFolders->filePath(index)); });
    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { SetDirectory(FFolders->filePath(index)); });
    connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] { FileChanged(); });
    connect(PlayButton, &QToolButton::clicked, this, [this] { Play(); });
    connect(CBDefault, &QCheckBox::clicked, this, [this] { DefaultClicked(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        // Cancel and Escape leave the initial 1, which ExecuteSoundFinder takes as no choice.
        FReturnCode = 0;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Moves the tree, the drive box and the file list to one folder together. A relative path is first
// made absolute against the working directory.
void TFrmSoundDialog::SetDirectory(const QString& Directory)
{
    FDirectory = QDir(Directory).absolutePath();
    const QModelIndex index = FFolders->index(FDirectory);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
    // For /home/music, with / listed before /home, both roots match and the box ends on /home.
    for (int i = 0; i < DriveComboBox1->count(); ++i)
        if (FDirectory.startsWith(DriveComboBox1->itemData(i).toString()))
            DriveComboBox1->setCurrentIndex(i);  // the longest root listed last wins
    const QStringList files =
        QDir(FDirectory).entryList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")}, QDir::Files, QDir::Name);
    FileListBox1->clear();
    FileListBox1->addItems(files);
    // The refilled list has no current item, so this clears FSoundPath and disables Play until a
    // file becomes current.
    FileChanged();
}

void TFrmSoundDialog::LoadPath(const QString& Path)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    if (Path.isEmpty()) {
        // setChecked does not emit clicked, which is why DefaultClicked is called directly at the
        // end.
        CBDefault->setChecked(true);
        SetDirectory(programDir);
    } else {
        const QFileInfo file(Path);
        // False for a missing file and also for a folder; both lead to the program's folder.
        if (file.isFile()) {
            SetDirectory(file.absolutePath());
            // The list holds wave files only, so a file of another kind opens its folder with
            // nothing selected.
            const QList<QListWidgetItem*> found = FileListBox1->findItems(file.fileName(), Qt::MatchExactly);
            if (!found.isEmpty())
                FileListBox1->setCurrentItem(found.first());
        } else {
            SetDirectory(programDir);
            FileListBox1->setCurrentRow(-1);
        }
    }
    DefaultClicked();
}

void TFrmSoundDialog::FileChanged()
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (FileListBox1->count() == 0 || !item) {
        FSoundPath.clear();
        PlayButton->setEnabled(false);
        return;
    }
    FSoundPath = QDir(FDirectory).filePath(item->text());
    // Play needs both a current file and an unticked default box; DefaultClicked applies the same
    // rule when the box changes.
    PlayButton->setEnabled(!CBDefault->isChecked());
}

void TFrmSoundDialog::DefaultClicked()
{
    const bool browse = !CBDefault->isChecked();
    DriveComboBox1->setEnabled(browse);
    DirectoryListBox1->setEnabled(browse);
    FileListBox1->setEnabled(browse);
    PlayButton->setEnabled(browse && FileListBox1->currentItem());
}

void TFrmSoundDialog::Play()
{
    // The path is empty while no file is current.
    if (FSoundPath.isEmpty())
        return;
    PlayButton->setEnabled(false);
    KaServices().Sound().PlaySync(FSoundPath);
    PlayButton->setEnabled(true);
}

QString TFrmSoundDialog::ChosenPath() const { return CBDefault->isChecked() ? QString() : FSoundPath; }

bool ExecuteSoundFinder(QString& Path, QWidget* Parent)
{
    TFrmSoundDialog form(Parent);
    form.LoadPath(Path);
    form.exec();
    if (form.ReturnCode() != 0)
        return false;
    Path = form.ChosenPath();
    return true;
}
