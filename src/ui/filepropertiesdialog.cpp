/*
 * Builds the properties dialog for one ImageFileEntry. The path and pixel size come from the
 * entry, while size, MIME type and modification time are read from the file system when the dialog
 * is made. Each value goes through AddField, which adds a labelled read-only line edit to a form
 * layout; the Close button rejects the dialog.
 */
#include "ui/filepropertiesdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

#include "imagelist/imagefilelist.h"

using namespace Qt::StringLiterals;

namespace {

// The label is the field's buddy and the caption is its accessible name, so assistive tools
// announce the field by its caption. The object name lets the field be found by name.
void AddField(QFormLayout* form, const QString& caption, const QString& value,
              const QString& objectName) {
    auto* field = new QLineEdit(value);
    field->setReadOnly(true);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    // Puts the cursor at the start, so a long path shows its beginning rather than its end.
    field->setCursorPosition(0);
    auto* label = new QLabel(caption + u":"_s);
    label->setBuddy(field);
    form->addRow(label, field);
}

}  // namespace

FilePropertiesDialog::FilePropertiesDialog(const ImageFileEntry& entry, QWidget* parent)
    : QDialog(parent) {
    const QFileInfo info(entry.path);
    // The system locale formats the size and the date the way the user expects.
    const QLocale locale = QLocale::system();
    setWindowTitle(info.fileName() + u" Properties"_s);
    setObjectName(u"FilePropertiesDialog"_s);

    // What the file system no longer knows (the file was removed meanwhile)
    // stays empty; the path and the size learned when it was added remain.
    QString size, type, modified;
    if (info.exists()) {
        // For a 1536-byte file in an English locale this reads "1.50 KiB (1,536 bytes)".
        size = u"%1 (%2 bytes)"_s.arg(locale.formattedDataSize(info.size()),
                                      locale.toString(info.size()));
        // The MIME type's readable description, matched from the file's name and content.
        type = QMimeDatabase().mimeTypeForFile(info).comment();
        modified = locale.toString(info.lastModified(), QLocale::ShortFormat);
    }

    auto* form = new QFormLayout;
    AddField(form, u"Path"_s, entry.path, u"PathField"_s);
    AddField(form, u"Size"_s, size, u"SizeField"_s);
    AddField(form, u"Type"_s, type, u"TypeField"_s);
    AddField(form, u"Modified"_s, modified, u"ModifiedField"_s);
    // Comes from the entry, so it still shows after the file is gone.
    AddField(form, u"Pixel size"_s, u"%1 x %2"_s.arg(entry.width).arg(entry.height),
             u"PixelSizeField"_s);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // About sixty average characters wide, so long paths show more of themselves.
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}
