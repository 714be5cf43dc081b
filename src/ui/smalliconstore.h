#pragma once

#include <QIcon>
#include <QList>

// The small file icons of the image list, one appended for every entry added;
// an entry keeps the index of its icon. Removing entries leaves the icons in
// place; the store is emptied only when the list becomes empty, so the next
// entry starts again at index 0.
class SmallIconStore {
public:
    int Append(const QIcon& icon) {
        icons_.append(icon);
        return static_cast<int>(icons_.size()) - 1;
    }
    QIcon At(int index) const { return icons_.value(index); }
    int Count() const { return static_cast<int>(icons_.size()); }
    void Clear() { icons_.clear(); }

private:
    QList<QIcon> icons_;
};
