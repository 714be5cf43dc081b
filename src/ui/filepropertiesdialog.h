#pragma once

#include <QDialog>

struct ImageFileEntry;

// A small properties window of one image file, for desktops whose file
// manager offers none: path, size, type, last modified and pixel size, each
// a read-only field named for screen readers by its caption.
class FilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilePropertiesDialog(const ImageFileEntry& entry, QWidget* parent = nullptr);
};
