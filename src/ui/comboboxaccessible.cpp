/*
 * Replaces Qt's accessible interface for non-editable combo boxes through a factory that is
 * installed once. The interface names the list like other controls, reports its current text as
 * its value, exposes the pop-up view as its single child and toggles the pop-up for either action.
 */
#include "ui/comboboxaccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

namespace ui {
namespace {

// What Qt's interface of a combo box offers (its pop-up list as its one
// child, the actions that open and close it), named as any other control.
class DropDownListAccessible : public QAccessibleWidget {
public:
    explicit DropDownListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return List()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == List()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return;
        // Either action toggles the pop-up: it is closed if open, opened if closed.
        if (List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
    }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(object()); }
};

QAccessibleInterface* DropDownListFactory(const QString& className, QObject* object) {
    // Qt calls the factory for each object's class name. Returning null leaves other classes, and
    // editable lists, to Qt's own interfaces.
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || list->isEditable()) return nullptr;
    return new DropDownListAccessible(list);
}

}  // namespace

void NameDropDownListsByTheirLabels() {
    // The function-local static runs the lambda once, so the factory is installed a single time
    // however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(DropDownListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace ui
