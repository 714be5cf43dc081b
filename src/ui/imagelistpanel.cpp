// A throwaway stand-in for the image list panel, so that the main window can
// be built and tested before the real panel lands: a plain tree view, files
// added synchronously, no move buttons, no pop-up menu.
#include "ui/imagelistpanel.h"

#include <QFileInfo>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "imagelist/addimages.h"
#include "imagelist/imageextensions.h"
#include "ui/messagebox.h"

namespace {

QString CountText(int n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

}  // namespace

struct ImageListPanelData {
    ImageFileList list;
    QStandardItemModel* model = nullptr;
};

static QHash<const ImageListPanel*, ImageListPanelData*>& Data() {
    static QHash<const ImageListPanel*, ImageListPanelData*> data;
    return data;
}

ImageListPanel::ImageListPanel(QWidget* parent) : QWidget(parent) {
    auto* d = new ImageListPanelData;
    Data().insert(this, d);
    d->model = new QStandardItemModel(0, 3, this);
    d->model->setHorizontalHeaderLabels(
        {QStringLiteral("Image Files"), QStringLiteral("Width"), QStringLiteral("Height")});
    auto* view = new QTreeView(this);
    view->setObjectName(QStringLiteral("ListView1"));
    view->setAccessibleName(QStringLiteral("Image Files"));
    view->setRootIsDecorated(false);
    view->setModel(d->model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

ImageListPanel::~ImageListPanel() {
    delete Data().take(this);
}

void ImageListPanel::AddFiles(const QStringList& paths) {
    ImageListPanelData* d = Data().value(this);
    AddImageFiles(
        d->list, paths,
        [this](const QString& path, const QString& reason) {
            ui::ShowMessageBox(this, QMessageBox::Critical, AddFailureText(path, reason),
                               QStringLiteral("ERROR"));
        },
        [this, d] {
            while (d->model->rowCount() < d->list.Count()) {
                const ImageFileEntry& e = d->list.At(d->model->rowCount());
                d->model->appendRow({new QStandardItem(e.path),
                                     new QStandardItem(QString::number(e.width)),
                                     new QStandardItem(QString::number(e.height))});
            }
            emit CountTextChanged(CountText(d->list.Count()));
        });
}

void ImageListPanel::AddFolders(const QStringList& folders) {
    QStringList files;
    for (const QString& folder : folders) {
        ImageFileList found;
        AddAllFilesInDir(found, folder, {});
        for (const ImageFileEntry& e : found.Entries()) files << e.path;
    }
    AddFiles(files);
}

void ImageListPanel::DropFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && !QFileInfo(path).isDir() && IsSupportedImageFile(path))
            files << path;
    }
    AddFiles(files);
}

const ImageFileList& ImageListPanel::Entries() const {
    return Data().value(this)->list;
}

bool ImageListPanel::IsAdding() const {
    return false;
}

void ImageListPanel::CancelAdding() {}
