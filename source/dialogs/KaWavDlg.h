#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;

// The sound finder: browse folders for wave files, listen to one, or
// choose the default sound.
class TFrmSoundDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSoundDialog(QWidget* Parent = nullptr);

    // Shows Path's folder with its file selected when the file exists, the
    // program's folder otherwise; an empty path ticks the default sound.
    void LoadPath(const QString& Path);
    // The chosen sound: empty for the default sound.
    QString ChosenPath() const;
    const QString& SoundPath() const { return FSoundPath; }
    int ReturnCode() const { return FReturnCode; }

    // The folder whose wave files are listed.
    const QString& Directory() const { return FDirectory; }
    void SetDirectory(const QString& Directory);

    QTabWidget* PageControl1;
    QComboBox* DriveComboBox1;  // the mounted volumes
    QTreeView* DirectoryListBox1;
    QListWidget* FileListBox1;
    QToolButton* PlayButton;
    QCheckBox* CBDefault;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

private:
    void FileChanged();
    void DefaultClicked();
    void Play();

    QFileSystemModel* FFolders;
    QString FDirectory;
    QString FSoundPath;
    int FReturnCode = 1;
};

// Shows the sound finder for Path. Accepted: Path becomes the chosen file
// (empty for the default sound) and the result is true; otherwise Path
// stays as it was.
bool ExecuteSoundFinder(QString& Path, QWidget* Parent = nullptr);
